// Document links of imported entries: for a firm without the client platform a "G" record does
// nothing and the entry is imported; where a document store was expected (the platform, or the
// portal in client-access mode) the report says the document was not filed.

#include "DossierImport.h"

#include "U_UtilsGestion_Parametrage.h"
#include "U_IdentifiantsUqaClient.h"
#include "UqaClientFactice.h"

#include <QTemporaryDir>

namespace {

template <class Contexte>
class Documents : public DossierImport<Contexte> {
protected:
    static QString LigneG(const QString& Chemin, const char* El = "E", const char* Plan = "")
    {
        return Enregistrement(COMPTA_ENREG_TYPE_G, {{"ING_EL", QString::fromLatin1(El)}, {"ING_PIECE", Chemin},
                                                    {"ING_ARBO_ID", QString::fromLatin1(Plan)}});
    }
    static QString Ligne2(const char* Compte, const char* Sens)
    {
        return Enregistrement(COMPTA_ENREG_TYPE_2,
                              {{"INT_JAL", QStringLiteral("OD")}, {"INT_DAT", QStringLiteral("240315")},
                               {"INT_CPT", QString::fromLatin1(Compte)}, {"INT_DC", QString::fromLatin1(Sens)},
                               {"INT_MT", QStringLiteral("12000")}, {"INT_LIB", QStringLiteral("Facture")}});
    }
};

TYPED_TEST_SUITE(Documents, Moteurs);

TYPED_TEST(Documents, SansPlateformeLeDocumentEstIgnoreEtLEcritureImportee)
{
    this->ImporterFichier({this->Ligne2("G606100", "0"), this->LigneG(QStringLiteral("C:\\Pieces\\facture 12.pdf")),
                           this->Ligne2("G401000", "1")});
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 2);
    EXPECT_FALSE(this->Import->TypeGOk);
    EXPECT_FALSE(this->Import->PremierPassGed);
    EXPECT_FALSE(this->CompteRendu.Text().contains(QStringLiteral("GED"), Qt::CaseInsensitive))
        << this->CompteRendu.Text().toStdString();
    this->VerifierCoherence();
}

TYPED_TEST(Documents, UneGedAttendueMaisInaccessibleEstSignalee)
{
    // A firm working with the client platform: its document store cannot be reached here.
    this->FCommun->Cabinet[QStringLiteral("CAB_UQA_CLIENT")] = QStringLiteral("O");
    ParametrageCommun().UqaClientSQLServeur = QStringLiteral("serveur");
    this->Import->PremierPassageGED();
    ParametrageCommun().UqaClientSQLServeur.clear();
    EXPECT_FALSE(this->Import->TypeGOk);
    EXPECT_FALSE(this->Import->PremierPassGed);
    ASSERT_EQ(this->Import->ListeErr.Count(), 1);
    EXPECT_TRUE(this->Import->ListeErr[0].startsWith(QStringLiteral("LIAISON GED : \"")));

    // Client-access mode: the link of the entry is reported as not made.
    auto g = this->NouveauGenerateur();
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesImport, 0, 0), eeOk);
    this->Import->ImporterLienGED(this->LigneG(QStringLiteral("C:\\Pieces\\facture 12.pdf")), *g);
    ASSERT_EQ(this->Import->ListeErr.Count(), 2);
    EXPECT_TRUE(this->Import->ListeErr[1].startsWith(QStringLiteral("Liaison GED : Fichier \"facture 12\" non envoyé")))
        << this->Import->ListeErr[1].toStdString();
    EXPECT_TRUE(this->Import->ListeErr[1].contains(QStringLiteral("journal OD")));
}

TYPED_TEST(Documents, SurLaPlateformeLeDocumentEstClasseEtLie)
{
    // A firm working with the client platform, whose store knows the dossier.
    this->FCommun->Cabinet[QStringLiteral("CAB_UQA_CLIENT")] = QStringLiteral("O");
    ParametrageCommun().UqaClientSQLServeur = QStringLiteral("serveur");
    auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
    TPlateformeFactice& plateforme = bibliotheque->Plateforme();
    plateforme.Ged.Dossiers << QStringLiteral("123");
    plateforme.Ged.Exercices.insert(QStringLiteral("2024"), QStringLiteral("EX24"));
    DefinirBibliothequeUqaClient(std::move(bibliotheque));
    DefinirIdentifiantsSessionUqaClient([] { return TIdentifiantsUqaClient{QStringLiteral("COL1"), QString(), QStringLiteral("serveur"), QString()}; });
    QTemporaryDir pieces;
    const QString facture = pieces.filePath(QStringLiteral("facture 12.pdf"));
    QFile fichier(facture);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("%PDF");
    fichier.close();

    this->ImporterFichier({this->Ligne2("G606100", "0"), this->LigneG(facture, "E", "7"), this->Ligne2("G401000", "1"),
                           this->LigneG(facture, "L", "7"),
                           this->LigneG(pieces.filePath(QStringLiteral("absente.pdf")), "E", "7")});
    ParametrageCommun().UqaClientSQLServeur.clear();
    DefinirBibliothequeUqaClient(nullptr);
    DefinirIdentifiantsSessionUqaClient(nullptr);

    EXPECT_TRUE(this->Import->TypeGOk);
    EXPECT_EQ(VarToStr(this->Valeur(QStringLiteral("SELECT ECR_GED FROM ECRITURE"))), QStringLiteral("GED;1"));
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_GED = 'GED;1'")), 1)
        << "the second record reuses the identifier of the file already filed";
    EXPECT_EQ(plateforme.Journal.filter(QStringLiteral("ZUBGed.ajouteDocumentAuto(")).size(), 1) << plateforme.Journal.join(u'\n').toStdString();
    EXPECT_TRUE(plateforme.Journal.contains(QStringLiteral("ZUBGed.SetCodeDossier(123)")));
    ASSERT_EQ(this->Import->ListeErr.Count(), 2) << this->Import->ListeErr.Text().toStdString();
    EXPECT_EQ(this->Import->ListeErr[0], QStringLiteral("Liaison GED : Fichier \"absente\" non envoyé dans la GED car il est introuvable : "));
    EXPECT_EQ(this->Import->ListeErr[1], QStringLiteral("  ") + pieces.filePath(QStringLiteral("absente.pdf")));
    this->VerifierCoherence();
}

}   // namespace
