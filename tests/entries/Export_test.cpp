// The export of entries to the interface file: two entries exported by the database generator
// match a golden file byte for byte, and every record reads back through the interface layout.

#include "CheminsConstruits.h"
#include "DossierEcritures.h"

#include "CodePage.h"
#include "U_GenEcrLocal.h"
#include "U_IntMelix.h"

#include <QFile>

namespace {

template <class Contexte>
class Export : public DossierEcritures<Contexte> {};

TYPED_TEST_SUITE(Export, Moteurs);

QString Champ(const QString& Enregistrement, const char* Nom)
{
    QString valeur;
    ExtraireChampParNom(Enregistrement, QString::fromLatin1(Nom), COMPTA_ENREG_TYPE_2, valeur, false);
    return valeur;
}

// The two entries of the golden file, written by either generator in export mode.
void EcrireEcrituresReference(IGenererEcriture& G)
{
    ASSERT_EQ(G.InitEcriture(2024, 5, u'E', QStringLiteral("AC"), false, QStringLiteral("FAC-001"), QString(),
                              tesDefaut, 0, 0),
              eeOk);
    ASSERT_EQ(G.AjouterLigne(7, QStringLiteral("P0001"), QString(), QStringLiteral("Fournitures été"), Mt("100"),
                              Currency(), QStringLiteral("606100"), QStringLiteral("T20"), 1.0, TDateTime(), u'C',
                              Currency(), QString(), QString(), QString(), false, Currency(), QString(), QString()),
              eeOk);
    G.AjouterAnalytique(0, QStringLiteral("S1"), QString(), QString(), QString(), Mt("60"), Currency(), false,
                         Currency(), Currency());
    G.AjouterAnalytique(0, QStringLiteral("S2"), QString(), QString(), QString(), Mt("40"), Currency(), false,
                         Currency(), Currency());
    ASSERT_EQ(G.AjouterLigne(7, QStringLiteral("P0001"), QString(), QStringLiteral("TVA"), Mt("20"), Currency(),
                              QStringLiteral("445660"), QString(), 1.0, TDateTime(), u'C', Currency(), QString(),
                              QString(), QString(), false, Currency(), QString(), QString()),
              eeOk);
    ASSERT_EQ(G.AjouterLigne(7, QStringLiteral("P0001"), QString(), QStringLiteral("Fournisseur"), QStringLiteral("AB"),
                              true, TDateTime(), TDateTime(), Currency(), Mt("120"), QStringLiteral("F0001"), 0, 0, 0,
                              0, u'C', QString(), Currency(), QString(), QString(), QString(), 1.0, TDateTime(),
                              QString(), false, QString(), QString(), Currency(), QString(), TDateTime(), QString(), -1),
              eeOk);
    G.AjouterEcheance(2, EncodeDate(2024, 6, 30), Mt("120"), 0, 0, 0, u'C', false);
    ASSERT_EQ(G.Valider(true), eeOk);

    G.SetControles(false);
    ASSERT_EQ(G.InitEcriture(2024, 6, u'E', QStringLiteral("ZZ"), true, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(G.AjouterLigne(15, QString(), QString(), QStringLiteral("Avoir"), Currency(), Mt("-150"),
                              QStringLiteral("999;Divers"), QString(), 1.0, TDateTime(), u' ', Currency(), QString(),
                              QString(), QString(), false, Currency(), QString(), QString()),
              eeOk);
    ASSERT_EQ(G.AjouterLigne(15, QString(), QString(), QStringLiteral("Avoir"), Mt("-150"), Currency(),
                              QStringLiteral("512000"), QString(), 1.0, TDateTime(), u' ', Currency(), QString(),
                              QString(), QString(), false, Currency(), QString(), QString()),
              eeOk);
    ASSERT_EQ(G.Valider(true), eeOk);
    EXPECT_EQ(G.LLignes(0).CPT_CODE, QStringLiteral("999"));
}

TYPED_TEST(Export, FichierDeReference)
{
    this->Ouvrir();
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("EXPORT.IN"));
    auto g = this->NouveauGenerateur();
    g->SetFichierIN(fichier);
    EcrireEcrituresReference(*g);
    if (this->HasFatalFailure()) return;
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);

    QFile obtenu(fichier);
    QFile attendu(CheminConstruit("MELIX_TEST_DATA", "/entries/EXPORT.IN"));
    ASSERT_TRUE(obtenu.open(QIODevice::ReadOnly));
    ASSERT_TRUE(attendu.open(QIODevice::ReadOnly));
    const QByteArray octets = obtenu.readAll();
    EXPECT_EQ(octets, attendu.readAll());

    const QStringList lignes = CodePage::DecoderOem(octets).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 11);
    EXPECT_EQ(lignes[0], QStringLiteral("1"));
    EXPECT_EQ(lignes[6], QStringLiteral("3"));
    EXPECT_EQ(lignes[7], QStringLiteral("1"));
    EXPECT_EQ(lignes[10], QStringLiteral("3"));
    EXPECT_EQ(Champ(lignes[1], "INT_LIB"), QStringLiteral("Fournitures été"));
    EXPECT_EQ(Champ(lignes[1], "INT_CPT"), QStringLiteral("G606100"));
    EXPECT_EQ(Champ(lignes[1], "INT_TJL"), QStringLiteral("1"));
    EXPECT_EQ(Champ(lignes[1], "INT_TVA"), QStringLiteral("T20"));
    EXPECT_EQ(Champ(lignes[2], "INT_LONG_ANA1"), QStringLiteral("S1"));
    EXPECT_EQ(Champ(lignes[3], "INT_MT"), QStringLiteral("000000004000"));
    EXPECT_EQ(Champ(lignes[5], "INT_ECH"), QStringLiteral("240630"));
    EXPECT_EQ(Champ(lignes[5], "INT_LP1"), QStringLiteral("*"));
    EXPECT_EQ(Champ(lignes[5], "INT_LET_CODE"), QStringLiteral("AB"));
    EXPECT_EQ(Champ(lignes[8], "INT_CPT"), QStringLiteral("G999"));
    EXPECT_EQ(Champ(lignes[8], "INT_INT"), QStringLiteral("DIVERS"));
    EXPECT_EQ(Champ(lignes[8], "INT_DC"), QStringLiteral("3"));
    EXPECT_EQ(Champ(lignes[8], "INT_TJL"), QStringLiteral("O"));
    EXPECT_EQ(Champ(lignes[9], "INT_DC"), QStringLiteral("2"));
    EXPECT_EQ(Champ(lignes[9], "INT_EXT"), QStringLiteral("O"));
}

// The in-memory generator exports the same entries to the same bytes, and keeps, queues and
// writes nothing of them.
TYPED_TEST(Export, GenerateurEnMemoireIdentique)
{
    this->Ouvrir();
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("EXPORT.IN"));
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetMethodeErreurEcriture([](TErreurEcriture& e) {
        if (e == eeSupN) e = eeOk;
    });
    g.SetFichierIN(fichier);
    EcrireEcrituresReference(g);
    if (this->HasFatalFailure()) return;
    EXPECT_EQ(g.LLignes(0).LE_CODE, CodeExportIN);
    EXPECT_TRUE(g.RienASynchroniser());
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);
    QFile obtenu(fichier);
    QFile attendu(CheminConstruit("MELIX_TEST_DATA", "/entries/EXPORT.IN"));
    ASSERT_TRUE(obtenu.open(QIODevice::ReadOnly));
    ASSERT_TRUE(attendu.open(QIODevice::ReadOnly));
    EXPECT_EQ(obtenu.readAll(), attendu.readAll());
}

} // namespace
