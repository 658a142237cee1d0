// The suspense account 471 of the interface import, through the whole import on each engine and
// each generator pair: a block of more than 30 000 lines goes on in a continuation entry through
// it, created once on a chart that lacks it, where both generators and the balance rebuild know
// of it; an entry that cannot be balanced on it is left out whole; the balance mark is cleared
// only by a rebuild that succeeded.

#include "DossierImport.h"

#include "D_BDDCommun.h"
#include "JetConnexion.h"
#include "U_GenEcrLocal.h"
#include "U_ZUBBdd.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <QFile>

namespace {

constexpr int LignesParEcriture = 30000;

// One "2" line of the journal "LG" (not in the chart), on 15 March 2024, 1.00 on the account.
QString LigneLongue(const char* Compte, const char* Sens)
{
    return Enregistrement(COMPTA_ENREG_TYPE_2, {{"INT_JAL", QStringLiteral("LG")},
                                                {"INT_TJL", QStringLiteral("4")},
                                                {"INT_DAT", QStringLiteral("240315")},
                                                {"INT_CPT", QString::fromLatin1(Compte)},
                                                {"INT_DC", QString::fromLatin1(Sens)},
                                                {"INT_MT", QStringLiteral("100")},
                                                {"INT_LIB", QStringLiteral("Ligne")}});
}

// A block of Paires lines debiting 606100 and crediting 512000 alike, then the lines of Fin.
QStringList Bloc(int Paires, const QStringList& Fin)
{
    const QString debit = LigneLongue("G606100", "0");
    const QString credit = LigneLongue("G512000", "1");
    QStringList lignes{QStringLiteral("1")};
    lignes.reserve(2 * Paires + Fin.size() + 2);
    for (int i = 0; i < Paires; ++i)
        lignes << debit << credit;
    lignes << Fin << QStringLiteral("3");
    return lignes;
}

} // namespace

template <class Contexte>
class ReportBordereau : public DossierImport<Contexte> {
protected:
    void SetUp() override
    {
        DossierImport<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        auto import = std::make_unique<TImportFichierEssai>();
        import->OuvrirBaseSynchro = &DossierEcritures<Contexte>::OuvrirBaseSynchroPrivee;
        Observe = import.get();
        this->Import = std::move(import);
        this->Import->SetErreurs(&this->CompteRendu);
    }
    void TearDown() override
    {
        DataModuleBDDCommun().SetGenerationEcritureLocale(false);
        DossierImport<Contexte>::TearDown();
    }

    // Imports the block through the pair, then checks what every long block must leave: each
    // line of the file once, in two entries of the new journal, each balanced, the suspense
    // account created once with its movements in the balance, the balance equal to the lines and
    // its mark cleared only at the end; Reequilibrage says whether the last entry was balanced
    // on 471.
    void ImporterEtVerifier(bool EnMemoire, const QStringList& Lignes, int Debits, int Credits, bool Reequilibrage)
    {
        DataModuleBDDCommun().SetGenerationEcritureLocale(EnMemoire);
        this->ImporterFichier(Lignes);
        const QString rapport = this->CompteRendu.ToStringList().join(u'\n');
        EXPECT_FALSE(rapport.contains(QStringLiteral("erreur"), Qt::CaseInsensitive)) << rapport.toStdString();
        EXPECT_FALSE(QFile::exists(this->FDossier.filePath(QStringLiteral("A123IN.ERR")))) << rapport.toStdString();
        EXPECT_EQ(rapport.contains(QStringLiteral("Ajout de 1 lignes de rééquilibrage d'écriture.")), Reequilibrage)
            << rapport.toStdString();

        EXPECT_EQ(this->Compter(QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE = 'LG'")), 1);
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("JNL_CODE = 'LG'")), 2);
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 2);
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = '606100' AND LE_DEB_ORG = 1")),
                  Debits);
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = '512000' AND LE_CRE_ORG = 1")),
                  Credits);
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"),
                                QStringLiteral("CPT_CODE = '471' AND LE_LIB = 'Report du bordereau d''import'")),
                  2);
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = '471'")),
                  Reequilibrage ? 3 : 2);
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), Debits + Credits + (Reequilibrage ? 3 : 2));
        EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE = '471'")), 1);
        EXPECT_NE(this->Compter(QStringLiteral("BALANCE"), QStringLiteral("CPT_CODE = '471'")), 0);
        this->VerifierCoherence();

        EXPECT_EQ(Observe->MarquesPendantLImport.value(0), QStringLiteral("O"));
        EXPECT_EQ(this->Texte(QStringLiteral("SELECT PAR_RECALCULER_BALANCE FROM PARAMETRE_COMPTA")), QStringLiteral("N"));
    }

    // 30 001 lines short of 1.00 of credit: the split after the last line, then the
    // continuation balanced on 471.
    void ImporterBlocDesequilibre(bool EnMemoire)
    {
        const int paires = LignesParEcriture / 2;
        ImporterEtVerifier(EnMemoire, Bloc(paires, {LigneLongue("G606100", "0")}), paires + 1, paires, true);
    }
    // 30 002 balanced lines: the split after the 30 001st line, its credit in the continuation.
    void ImporterBlocEquilibre(bool EnMemoire)
    {
        const int paires = LignesParEcriture / 2 + 1;
        ImporterEtVerifier(EnMemoire, Bloc(paires, {}), paires, paires, false);
    }

    TImportFichierEssai* Observe = nullptr;
};

TYPED_TEST_SUITE(ReportBordereau, Moteurs);

TYPED_TEST(ReportBordereau, BlocDesequilibreParLesGenerateursEnBase)
{
    this->ImporterBlocDesequilibre(false);
}

TYPED_TEST(ReportBordereau, BlocDesequilibreParLesGenerateursEnMemoire)
{
    this->ImporterBlocDesequilibre(true);
}

TYPED_TEST(ReportBordereau, BlocEquilibreParLesGenerateursEnBase)
{
    this->ImporterBlocEquilibre(false);
}

TYPED_TEST(ReportBordereau, BlocEquilibreParLesGenerateursEnMemoire)
{
    this->ImporterBlocEquilibre(true);
}

// The suspense account refused by the database: the entry that needed it is reported and left
// out whole by either pair, never kept unbalanced; the next entry is imported.
TYPED_TEST(ReportBordereau, CompteAttenteRefuseEcritureEcartee)
{
    for (const bool enMemoire : {false, true}) {
        SCOPED_TRACE(enMemoire ? "en mémoire" : "en base");
        this->CompteRendu.Clear();
        DataModuleBDDCommun().SetGenerationEcritureLocale(enMemoire);
        Refuser471(this->FContexteSuite, true, QStringLiteral("COMPTE"));
        this->ImporterFichier({QStringLiteral("1"), LigneLongue("G606100", "0"), LigneLongue("G606100", "0"),
                               LigneLongue("G512000", "1"), QStringLiteral("3"), QStringLiteral("1"),
                               LigneLongue("G606100", "0"), LigneLongue("G512000", "1"), QStringLiteral("3")});
        Refuser471(this->FContexteSuite, false, QStringLiteral("COMPTE"));
        const QString rapport = this->CompteRendu.ToStringList().join(u'\n');
        EXPECT_TRUE(rapport.contains(QStringLiteral("refus du 471"))) << rapport.toStdString();
        EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 1) << rapport.toStdString();
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 2) << rapport.toStdString();
        this->VerifierCoherence();
        this->Sql(QStringLiteral("DELETE FROM LIGNE_ECRITURE"));
        this->Sql(QStringLiteral("DELETE FROM ECRITURE"));
    }
}

// The balance rebuild refused at the end of the file: the mark stays "O", so the next opening
// rebuilds the balance, and the former rows stay as they were (the rebuild's reset and removal
// belong to the end of the file's transaction, committed nowhere before it).
TYPED_TEST(ReportBordereau, MarqueConserveeSiLaBalanceNEstPasReconstruite)
{
    this->Sql(QStringLiteral("INSERT INTO BALANCE (CPT_CODE, CPT_CATEG, CYC_CODE, BAL_REV, BAL_REV_NP1, BAL_DEB_N, BAL_CRE_N, "
                             "BAL_DEB_NP1, BAL_CRE_NP1, BAL_DEB_N_REV, BAL_CRE_N_REV, BAL_DEB_NP1_REV, BAL_CRE_NP1_REV) "
                             "VALUES ('512000', 'G', '', 'N', 'N', 7, 0, 0, 0, 0, 0, 0, 0)"));
    Refuser471(this->FContexteSuite, true, QStringLiteral("BALANCE"));
    this->Dialogues->Repondre(mrOk);
    this->ImporterFichier({QStringLiteral("1"), LigneLongue("G606100", "0"), QStringLiteral("3")});
    Refuser471(this->FContexteSuite, false, QStringLiteral("BALANCE"));
    ASSERT_EQ(this->Dialogues->Dialogues().size(), 1);
    EXPECT_TRUE(this->Dialogues->Dialogues()[0].Message.contains(QStringLiteral("refus du 471")));
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE"), QStringLiteral("CPT_CODE = '471'")), 0);
    EXPECT_EQ(this->Lignes(QStringLiteral("SELECT CPT_CODE, CPT_CATEG, BAL_DEB_N FROM BALANCE")), QStringList{"512000|G|7"});
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT PAR_RECALCULER_BALANCE FROM PARAMETRE_COMPTA")), QStringLiteral("O"));
}
