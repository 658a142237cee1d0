// Deleting and reversing stored entries: the locks that refuse, the reversal of a validated
// entry, and a deletion that fails halfway, which leaves the dossier as it was.

#include "DossierEcritures.h"

#include "PanneDisque.h"
#include "U_GenEcrSuppression.h"
#include "U_ZUBDALPerte.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBMoteurFichier.h"

#include <cstdlib>
#include <string>
#include <type_traits>

namespace {

template <class Contexte>
class Suppression : public DossierEcritures<Contexte> {
protected:
    // A balanced entry of two lines written through the generator; its code.
    int Ecrire(int Mois, const char* Journal = "OD", const QString& Reference = QStringLiteral("R1"),
               const char* Compte = "606100")
    {
        auto g = this->NouveauGenerateur();
        EXPECT_EQ(g->InitEcriture(2024, static_cast<quint8>(Mois), u'E', QString::fromLatin1(Journal), false, Reference,
                                  QString(), tesDefaut, 0, 0),
                  eeOk);
        EXPECT_EQ(this->Ligne(*g, 15, "512000", "0", "80"), eeOk);
        EXPECT_EQ(this->Ligne(*g, 15, Compte, "80", "0"), eeOk);
        EXPECT_EQ(g->Valider(true), eeOk);
        return g->Ecriture().ECR_CODE;
    }
};

TYPED_TEST_SUITE(Suppression, Moteurs);

TYPED_TEST(Suppression, LEcritureEtSesDependancesDisparaissent)
{
    this->Ouvrir();
    const int ecriture = this->Ecrire(4);
    this->Sql(QStringLiteral("INSERT INTO ECHEANCE (LE_CODE, ECH_MONTANT) SELECT LE_CODE, 80 FROM LIGNE_ECRITURE"));
    this->Sql(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_REF) VALUES ('OD', 2024, 4, '>R1')"));
    EXPECT_EQ(SupprimerOuExtournerEcriture(ecriture, false, true, {}, true, false, true, false), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecriture)), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE_SUPPRIMEE"), QStringLiteral("ECR_CODE = %1").arg(ecriture)), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_REF = '>R1'")), 0);
    this->VerifierCoherence();
}

// The second line's account is unknown to the chart: its balance cannot move, the deletion fails
// there, and everything done before is undone.
TYPED_TEST(Suppression, UnEchecEnCoursLaisseLeDossierInchange)
{
    this->Compte(QStringLiteral("658000"));
    this->Ouvrir();
    const int ecriture = this->Ecrire(4, "OD", QStringLiteral("R1"), "658000");
    const Currency avant = this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_CRE_N"));
    this->Sql(QStringLiteral("DELETE FROM COMPTE WHERE CPT_CODE = '658000'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableCOMPTE()});
    this->Dialogues->Repondre(mrOk);
    EXPECT_EQ(SupprimerOuExtournerEcriture(ecriture, false, true, {}, true, false, true, false), eeFichier);
    ASSERT_EQ(this->Dialogues->Dialogues().size(), 1);
    EXPECT_TRUE(this->Dialogues->Dialogues()[0].Message.contains(QStringLiteral("658000")));
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE = %1").arg(ecriture)), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE_SUPPRIMEE")), 0);
    EXPECT_EQ(this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_CRE_N")), avant);
    EXPECT_EQ(DataModuleBDDCompta().TableBALANCEBrute().FindKey({Variant(QStringLiteral("512000"))}), true);
    EXPECT_EQ(DataModuleBDDCompta().TableBALANCEBrute().FieldByName(QStringLiteral("BAL_CRE_N")).AsCurrency(), avant);
}

// A validated entry is reversed when deleted without a user: a new entry "EXT-" + reference with
// the amounts swapped; the old entry's reference takes the same prefix.
TYPED_TEST(Suppression, LEcritureValideeEstExtournee)
{
    this->Ouvrir();
    const int ecriture = this->Ecrire(4);
    this->Sql(QStringLiteral("UPDATE ECRITURE SET ECR_DATE_VAL = DATESERIAL(2024, 5, 1), ECR_COL_VAL = 'COL1'"));
    EXPECT_EQ(SupprimerOuExtournerEcriture(ecriture, false, false, {}, true, false, true, false), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("ECR_REF = 'EXT-R1'")), 2);
    EXPECT_EQ(this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_CRE_N")), Mt("80"));
    EXPECT_EQ(this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_DEB_N")), Mt("80"));
    this->VerifierCoherence();
}

// Locks: a journal locked up to the entry's date, a blocked entry, the definitive edition.
TYPED_TEST(Suppression, LesVerrousRefusent)
{
    this->Ouvrir();
    const int ecriture = this->Ecrire(4);
    this->Sql(QStringLiteral("UPDATE JOURNAL SET JNL_DATE_BLOQ = DATESERIAL(2024, 4, 30) WHERE JNL_CODE = 'OD'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableJOURNAL()});
    this->Dialogues->Repondre(mrOk);
    EXPECT_EQ(SupprimerOuExtournerEcriture(ecriture, false, true, {}, true, false, true, false), eeJournalBloque);
    EXPECT_TRUE(this->Dialogues->Dialogues().last().Message.startsWith(QStringLiteral("Suppression impossible !")));
    this->Sql(QStringLiteral("UPDATE JOURNAL SET JNL_DATE_BLOQ = 0"));
    this->Sql(QStringLiteral("UPDATE ECRITURE SET ECR_COL_BLOQUE = '#PAS'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableJOURNAL()});
    this->Dialogues->Repondre(mrOk);
    EXPECT_EQ(SupprimerOuExtournerEcriture(ecriture, false, true, {}, true, false, true, false), eeEcritureBloquee);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 2);
    // Forced, the block no longer stands.
    EXPECT_EQ(SupprimerOuExtournerEcriture(ecriture, true, true, {}, true, false, true, false), eeOk);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 0);
}

// A header without lines goes, reported as an entry that does not exist.
TYPED_TEST(Suppression, EnteteSansLigne)
{
    this->Ouvrir();
    this->Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS) VALUES (77, 'OD', 2024, 4)"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableECRITURE()});
    EXPECT_EQ(SupprimerOuExtournerEcriture(77, false, true, {}, true, false, true, false), eeEcritureInexistante);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 0);
    EXPECT_EQ(SupprimerOuExtournerEcriture(-5, false, true, {}, true, false, true, false), eeOk);
}

// A journal locked on the last day of the entry's month refuses to start an entry there; one
// locked the day before does not.
TYPED_TEST(Suppression, JournalBloqueALaSaisie)
{
    this->Ouvrir();
    this->Sql(QStringLiteral("UPDATE JOURNAL SET JNL_DATE_BLOQ = DATESERIAL(2024, 4, 30) WHERE JNL_CODE = 'OD'"));
    this->Sql(QStringLiteral("UPDATE JOURNAL SET JNL_DATE_BLOQ = DATESERIAL(2024, 4, 29) WHERE JNL_CODE = 'AC'"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableJOURNAL()});
    auto g = this->NouveauGenerateur();
    EXPECT_EQ(g->InitEcriture(2024, 4, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0),
              eeJournalBloque);
    EXPECT_EQ(g->InitEcriture(2024, 4, u'E', QStringLiteral("AC"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
}

// The dossier's file fails its next write (a full disk) inside a write transaction its caller
// holds: each deletion raises the loss to that caller, whose transaction it is, rather than
// answering a refusal the caller would go on after. Holding no transaction of a caller, the
// deletion is the owner and answers its failure; the dossier is unchanged either way.
TYPED_TEST(Suppression, LaPerteDeLaTransactionDeLAppelantLuiRevient)
{
    if constexpr (!std::is_same_v<TypeParam, ContexteJet>) {
        GTEST_SKIP() << "the failing disk is a file's";
    } else {
        this->Ouvrir();
        const int ecriture = this->Ecrire(4);
        TZUBDataBase& dossier = DataModuleBDDCompta().DatabaseD_COMPTA();
        setenv("MELIX_PANNE_BASE", this->FContexteSuite.Chemin.toUtf8().constData(), 1);
        const auto retablir = qScopeGuard([] {
            unsetenv("MELIX_PANNE_ECRITURE");
            unsetenv("MELIX_PANNE_BASE");
        });
        MelixInstallerPanneDisque();
        // Reopened through the failing disk.
        dynamic_cast<TZUBMoteurFichier&>(*dossier.Moteur()).FermerConnexion();
        const auto panneSuivante = [] { setenv("MELIX_PANNE_ECRITURE", std::to_string(MelixPannesComptees() + 1).c_str(), 1); };
        const std::function<bool()> suppressions[] = {
            [ecriture] { return SupprimerOuExtournerEcriture(ecriture, false, false, {}, true, false, true, false) != eeOk; },
            [ecriture] { return SupprimerEcriture(ecriture, true, true, {}, false); },
        };
        for (const auto& supprimer : suppressions) {
            {
                TZUBTransactionEcriture transaction(dossier);
                panneSuivante();
                EXPECT_THROW(supprimer(), TZUBDALTransactionPerdue);
            }
            panneSuivante();
            EXPECT_TRUE(supprimer());
            unsetenv("MELIX_PANNE_ECRITURE");
            EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 2);
        }
        this->VerifierCoherence();
    }
}

} // namespace
