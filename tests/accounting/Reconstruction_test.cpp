// The balance rebuilt from the entries: the totals of N, N+1 and of the revision equal the sum of
// the lines, accounts without movements lose their row while those with archives or history keep
// one at zero, reviews to redo clear their visas, accounts with movements are marked active, and
// the accounts' "active" mark can be recomputed whole; a rebuild refused half-way leaves the
// balance as it was. The lines read once for every period give the totals the per-period
// statements give.
#include "DossierCompta.h"

#include "D_BDDCompta_BalArc.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBDateHeure.h"

namespace {

template <class Contexte>
class Reconstruction : public DossierCompta<Contexte> {
protected:
    void SetUp() override
    {
        DossierCompta<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->SqlCommun(QStringLiteral("INSERT INTO CYCLE (CYC_CODE, CYC_AUTRES) VALUES ('G', FALSE)"));
        this->SqlCommun(QStringLiteral("INSERT INTO RACINE_CYCLE (CYC_CODE, RC_RACINE) VALUES ('G', '6')"));
        for (const char* compte : {"401000", "512000", "606000", "607000", "701000", "218000", "445660"})
            this->Compte(QString::fromLatin1(compte));
        this->Compte(QStringLiteral("CDUPONT"), QStringLiteral("41 A"));
        this->Compte(QStringLiteral("41 A"), QString(), true);
        this->Journal(QStringLiteral("OD"));
        this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (DATESERIAL(2024, 6, 30))"));
    }
};

TYPED_TEST_SUITE(Reconstruction, Moteurs);

// The in-memory balance the rebuild computes (its settings and periods), every period's debit and
// credit per account, read once for all periods or once per period.
QStringList BalanceDeLaReconstruction(bool UneLecture, bool ExclureJnxODS = false)
{
    const std::unique_ptr<TCreationTableBalArc> calcul = PreparerReconstructionBalance();
    calcul->GestionSansAttente = true;
    calcul->UneLectureDesLignes = UneLecture;
    calcul->ExclureJnxODS = ExclureJnxODS;
    calcul->Executer();
    QStringList lignes;
    TTableMemBalArc& table = calcul->TableMemBalArc();
    for (int i = 0; i < table.Count(); ++i)
        for (int p = 0; p < 4; ++p)
            lignes << QStringLiteral("%1 P%2 %3 %4")
                          .arg(table[i], QString::number(p), QString::number(table.Lire(i, p, cdcDebit).ToDouble(), 'f', 4),
                               QString::number(table.Lire(i, p, cdcCredit).ToDouble(), 'f', 4));
    return lignes;
}

// Whatever the revision date (none, inside N, at either end of N, after N), reading the lines once
// gives every account the totals of the per-period statements: dates at the periods' edges, beyond
// 24 months and before N, simulation entries (out of N, in the periods after N), an entry of a
// journal the dossier lacks, a line of an account the chart lacks, a day past the month's end, accounts whose lines are all zero (kept
// when active), a third party under its collective, an amount left empty, a line without account, and a code ending with a blank
// (another account on a Jet file, the account itself on a server whose comparison pads with blanks).
TYPED_TEST(Reconstruction, UneLectureDonneLesTotauxDesLecturesParPeriode)
{
    const struct {
        int Code;
        const char* Compte;
        TDateTime Date;
        const char* Debit;
        const char* Credit;
        const char* Journal;
        const char* Ref;
    } lignes[] = {
        {1, "606000", EncodeDate(2024, 1, 1), "100.01", "0", "OD", ""},
        {2, "606000", EncodeDate(2024, 6, 30), "0.02", "0", "OD", ""},
        {3, "606000", EncodeDate(2024, 7, 1), "5", "1", "OD", ""},
        {4, "606000", EncodeDate(2025, 1, 1), "7.5", "0", "OD", ""},
        {5, "CDUPONT", EncodeDate(2024, 6, 30), "0", "40.5", "OD", ""},
        {6, "701000", EncodeDate(2024, 12, 31), "0", "1000", "OD", ""},
        {7, "701000", EncodeDate(2026, 12, 31), "0", "3", "OD", ""},
        {8, "701000", EncodeDate(2027, 1, 1), "0", "7", "OD", ""},
        {9, "401000", EncodeDate(2023, 12, 31), "0", "9", "OD", ""},
        {10, "607000", EncodeDate(2024, 3, 15), "0", "0", "OD", ""},
        {11, "607000", EncodeDate(2024, 3, 16), "0", "0", "OD", ""},
        {12, "512000", EncodeDate(2024, 3, 15), "0", "0", "OD", ""},
        {13, "512000", EncodeDate(2025, 3, 16), "0", "0", "OD", ""},
        {14, "445660", EncodeDate(2024, 5, 20), "3", "0", "OD", "SIMU_1"},
        {15, "445660", EncodeDate(2025, 2, 20), "4", "0", "OD", "SIMU_2"},
        {16, "445660", EncodeDate(2024, 5, 21), "6", "0", "OD", "SIMU1"},
        {17, "218000", EncodeDate(2024, 4, 2), "8", "0", "XX", ""},
        {18, "999000", EncodeDate(2024, 4, 3), "11", "0", "OD", ""},
        {19, "218000 ", EncodeDate(2024, 4, 5), "13", "0", "OD", ""},
    };
    for (const auto& l : lignes)
        this->Ligne(l.Code, QString::fromLatin1(l.Compte), l.Date, QString::fromLatin1(l.Debit),
                    QString::fromLatin1(l.Credit), QString::fromLatin1(l.Journal), QString::fromLatin1(l.Ref));
    // The 31st of June is the 1st of July for the dates of the statements.
    this->Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_REF) VALUES (30, 'OD', 2024, 6, '')"));
    this->Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR, LE_DEB_PIV, LE_CRE_PIV) VALUES "
                             "(30, 30, '218000', 31, 2, NULL)"));
    this->Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_REF) VALUES (31, 'OD', 2024, 4, '')"));
    this->Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR, LE_DEB_PIV, LE_CRE_PIV) VALUES "
                             "(31, 31, NULL, 6, 17, 0)"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ACT = 'O' WHERE CPT_CODE = '512000'"));
    this->OuvrirDossier();
    TZUBTable& parametre = DataModuleBDDCompta().TablePARAMETRE();
    for (const TDateTime revision : {TDateTime(), EncodeDate(2024, 6, 30), EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31),
                                     EncodeDate(2025, 3, 31)}) {
        parametre.Edit();
        parametre.FieldByName(QStringLiteral("PAR_REV_DATE")).SetAsDateTime(revision);
        parametre.Post();
        const QStringList uneLecture = BalanceDeLaReconstruction(true);
        EXPECT_EQ(uneLecture, BalanceDeLaReconstruction(false)) << DateToStr(revision).toStdString();
        EXPECT_TRUE(uneLecture.contains(QStringLiteral("606000 P0 105.0300 1.0000"))) << uneLecture.join(u'\n').toStdString();
        EXPECT_TRUE(uneLecture.contains(QStringLiteral("512000 P1 0.0000 0.0000")));
        EXPECT_FALSE(uneLecture.join(u' ').contains(QStringLiteral("607000")));
        EXPECT_FALSE(uneLecture.join(u' ').contains(QStringLiteral("999000")));
    }
}

// Lines whose account code is spelt in another letter case (accented letters too) belong to the
// account: reading the lines once gives it the totals of all its spellings under the code the
// chart holds, and the rebuild writes one balance row for it.
TYPED_TEST(Reconstruction, UneLectureRegroupeLesCodesEcritsDansUneAutreCasse)
{
    this->Compte(QStringLiteral("CAÉ"));
    this->Ligne(5, QStringLiteral("caé"), EncodeDate(2024, 4, 1), QStringLiteral("3"), QStringLiteral("0"));
    this->Ligne(1, QStringLiteral("CDUPONT"), EncodeDate(2024, 1, 10), QStringLiteral("10"), QStringLiteral("0"));
    this->Ligne(2, QStringLiteral("cdupont"), EncodeDate(2024, 2, 29), QStringLiteral("5"), QStringLiteral("1"));
    this->Ligne(3, QStringLiteral("CDupont"), EncodeDate(2025, 1, 1), QStringLiteral("2"), QStringLiteral("0"));
    this->Ligne(4, QStringLiteral("cdupont"), EncodeDate(2024, 3, 1), QStringLiteral("7"), QStringLiteral("0"),
                QStringLiteral("OD"), QStringLiteral("SIMU_1"));
    this->OuvrirDossier();
    const QStringList uneLecture = BalanceDeLaReconstruction(true);
    EXPECT_EQ(uneLecture, (QStringList{QStringLiteral("CAÉ P0 3.0000 0.0000"), QStringLiteral("CAÉ P1 0.0000 0.0000"),
                                       QStringLiteral("CAÉ P2 3.0000 0.0000"), QStringLiteral("CAÉ P3 0.0000 0.0000"),
                                       QStringLiteral("CDUPONT P0 15.0000 1.0000"), QStringLiteral("CDUPONT P1 2.0000 0.0000"),
                                       QStringLiteral("CDUPONT P2 15.0000 1.0000"), QStringLiteral("CDUPONT P3 2.0000 0.0000")}))
        << uneLecture.join(u'\n').toStdString();
    DataModuleBDDCompta().CreerBalance();
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE")), 2);
    EXPECT_EQ(this->Solde("CAÉ", "BAL_DEB_N"), Mt("3"));
    EXPECT_EQ(this->Solde("CDUPONT", "BAL_DEB_N"), Mt("15"));
    EXPECT_EQ(this->Solde("CDUPONT", "BAL_DEB_NP1"), Mt("2"));
}

// The journals of nature 5 left out, and the lines of a journal the dossier lacks, as the
// per-period statements leave them out.
TYPED_TEST(Reconstruction, UneLectureSansLesJournauxExclus)
{
    this->Journal(QStringLiteral("SI"), 5);
    this->Ligne(1, QStringLiteral("606000"), EncodeDate(2024, 3, 10), QStringLiteral("4"), QStringLiteral("0"));
    this->Ligne(2, QStringLiteral("606000"), EncodeDate(2024, 3, 11), QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("SI"));
    this->Ligne(3, QStringLiteral("701000"), EncodeDate(2025, 3, 11), QStringLiteral("0"), QStringLiteral("16"), QStringLiteral("si"));
    this->Ligne(4, QStringLiteral("701000"), EncodeDate(2024, 3, 12), QStringLiteral("0"), QStringLiteral("32"), QStringLiteral("XX"));
    // A journal without nature (left out with those of nature 5), and an entry without journal.
    this->Sql(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB, JNL_NATURE) VALUES ('NN', 'Journal NN', NULL)"));
    this->Ligne(5, QStringLiteral("607000"), EncodeDate(2024, 3, 13), QStringLiteral("64"), QStringLiteral("0"), QStringLiteral("NN"));
    this->Ligne(6, QStringLiteral("607000"), EncodeDate(2024, 3, 14), QStringLiteral("128"), QStringLiteral("0"));
    this->Sql(QStringLiteral("UPDATE ECRITURE SET JNL_CODE = NULL WHERE ECR_CODE = 6"));
    this->OuvrirDossier();
    for (const bool exclure : {false, true}) {
        const QStringList uneLecture = BalanceDeLaReconstruction(true, exclure);
        EXPECT_EQ(uneLecture, BalanceDeLaReconstruction(false, exclure)) << exclure;
        EXPECT_EQ(uneLecture.contains(QStringLiteral("606000 P0 12.0000 0.0000")), !exclure) << uneLecture.join(u'\n').toStdString();
        EXPECT_EQ(uneLecture.contains(QStringLiteral("701000 P1 0.0000 16.0000")), !exclure);
        EXPECT_EQ(uneLecture.contains(QStringLiteral("607000 P0 64.0000 0.0000")), !exclure);
        EXPECT_FALSE(uneLecture.join(u' ').contains(QStringLiteral("32.0000")));
        EXPECT_FALSE(uneLecture.join(u' ').contains(QStringLiteral("128.0000")));
    }
}

// A Jet file does not hold a text column to its width: an account whose code was written longer
// than 255 characters, in the chart and in the lines, keeps its lines when they are read once, as
// the per-period statements keep them; a code sharing only its beginning adds nothing to it.
class ReconstructionJet : public Reconstruction<ContexteJet> {};

TEST_F(ReconstructionJet, UneLectureGardeLesCodesPlusLongsQueLaColonne)
{
    const QString code = u'1' + QString(300, u'0');
    Compte(code);
    Ligne(1, code, EncodeDate(2024, 3, 10), QStringLiteral("4"), QStringLiteral("0"));
    Ligne(2, code + u'1', EncodeDate(2024, 3, 11), QStringLiteral("8"), QStringLiteral("0"));
    OuvrirDossier();
    const QStringList uneLecture = BalanceDeLaReconstruction(true);
    EXPECT_EQ(uneLecture, BalanceDeLaReconstruction(false));
    // The statements' text fields give 255 characters of the code.
    EXPECT_TRUE(uneLecture.contains(code.left(255) + QStringLiteral(" P0 4.0000 0.0000"))) << uneLecture.join(u'\n').toStdString();
}

// A rebuild refused half-way (one account's row refused by the database) leaves the balance as it
// was, in the dossier and in the module's table: no row emptied, none left unclassed, the
// semaphore free.
TEST_F(ReconstructionJet, UneReconstructionInterrompueLaisseLaBalanceIntacte)
{
    Ligne(1, QStringLiteral("606000"), EncodeDate(2024, 3, 10), QStringLiteral("10"), QStringLiteral("0"));
    Ligne(2, QStringLiteral("701000"), EncodeDate(2024, 3, 10), QStringLiteral("0"), QStringLiteral("20"));
    LigneBalance(QStringLiteral("606000"), QStringLiteral("10"));
    LigneBalance(QStringLiteral("701000"), QStringLiteral("0"), QStringLiteral("20"));
    {
        JetConnexion connexion;
        ASSERT_TRUE(connexion.Ouvrir(FContexteSuite.Chemin));
        connexion.DefinirTraduction(false);
        ASSERT_GE(connexion.Executer(QStringLiteral("CREATE TRIGGER essai_balance BEFORE UPDATE ON BALANCE WHEN NEW.CPT_CODE = "
                                                    "'701000' AND NEW.BAL_CRE_N <> 0 BEGIN SELECT RAISE(ABORT, 'refus'); END")),
                  0)
            << connexion.DerniereErreur().toStdString();
    }
    OuvrirDossier();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    EXPECT_ANY_THROW(module.CreerBalance());
    EXPECT_EQ(Solde(QStringLiteral("606000"), QStringLiteral("BAL_DEB_N")), Mt("10"));
    EXPECT_EQ(Solde(QStringLiteral("701000"), QStringLiteral("BAL_CRE_N")), Mt("20"));
    EXPECT_EQ(Compter(QStringLiteral("BALANCE"), QStringLiteral("CPT_CATEG = 'G'")), 2);
    EXPECT_EQ(Compter(QStringLiteral("SEMAPHORE")), 0);
    TZUBTable& balance = module.TableBALANCEBrute();
    ASSERT_TRUE(balance.FindKey({Variant(QStringLiteral("606000"))}));
    EXPECT_EQ(balance.FieldByName(QStringLiteral("BAL_DEB_N")).AsCurrency(), Mt("10"));
}

TYPED_TEST(Reconstruction, LaBalanceEgaleLaSommeDesLignes)
{
    const struct {
        int Code;
        const char* Compte;
        TDateTime Date;
        const char* Debit;
        const char* Credit;
    } lignes[] = {
        {1, "606000", EncodeDate(2024, 3, 10), "100.01", "0"},
        {2, "606000", EncodeDate(2024, 8, 1), "0.02", "0"},
        {3, "606000", EncodeDate(2025, 2, 1), "5", "1"},
        {4, "CDUPONT", EncodeDate(2024, 6, 30), "0", "40.5"},
        {5, "701000", EncodeDate(2024, 12, 31), "0", "1000"},
        {6, "701000", EncodeDate(2027, 1, 2), "0", "7"},
    };
    for (const auto& l : lignes)
        this->Ligne(l.Code, QString::fromLatin1(l.Compte), l.Date, QString::fromLatin1(l.Debit), QString::fromLatin1(l.Credit));
    // A stale row, a row without any movement, and a review to redo on 606000.
    this->LigneBalance(QStringLiteral("606000"), QStringLiteral("999"));
    this->Sql(QStringLiteral("UPDATE BALANCE SET BAL_REV = 'O', COL_CODE_SUP = 'SUP' WHERE CPT_CODE = '606000'"));
    this->LigneBalance(QStringLiteral("607000"), QStringLiteral("3"));
    this->Sql(QStringLiteral("INSERT INTO COMPTE_DEREVISE (CPT_CODE, CD_N, CD_NP1) VALUES ('606000', TRUE, FALSE)"));
    // Accounts known only by their archive or their history keep a row at zero.
    this->Sql(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_MOIS, ARC_ANNEE, CPT_CODE, ARC_DEB_CUM) VALUES (12, 2023, '218000', 10)"));
    this->Sql(QStringLiteral("INSERT INTO HISTO_ECRITURE (HE_CODE, JNL_CODE, HE_ANNEE, HE_MOIS) VALUES (1, 'OD', 2023, 5)"));
    this->Sql(QStringLiteral("INSERT INTO HISTO_LIGNE_ECRITURE (HLE_CODE, HE_CODE, CPT_CODE, HLE_JOUR, HLE_DEB_PIV) VALUES "
                             "(1, 1, '445660', 3, 8)"));
    this->OuvrirDossier();
    DataModuleBDDCompta().CreerBalance();

    EXPECT_EQ(this->Solde("606000", "BAL_DEB_N"), Mt("100.03"));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_NP1"), Mt("5"));
    EXPECT_EQ(this->Solde("606000", "BAL_CRE_NP1"), Mt("1"));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_N_REV"), Mt("100.01"));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_NP1_REV"), Mt("5.02"));
    EXPECT_EQ(this->Solde("CDUPONT", "BAL_CRE_N_REV"), Mt("40.5"));
    EXPECT_EQ(this->TexteBalance(QStringLiteral("CDUPONT"), QStringLiteral("CPT_CATEG")), QStringLiteral("C"));
    // Beyond 24 months after N the lines are not counted.
    EXPECT_EQ(this->Solde("701000", "BAL_CRE_NP1"), Currency());
    EXPECT_EQ(this->Solde("701000", "BAL_CRE_N"), Mt("1000"));
    EXPECT_EQ(this->TexteBalance(QStringLiteral("606000"), QStringLiteral("BAL_REV")), QStringLiteral("N"));
    EXPECT_EQ(this->TexteBalance(QStringLiteral("606000"), QStringLiteral("COL_CODE_SUP")), QString());
    EXPECT_EQ(this->TexteBalance(QStringLiteral("606000"), QStringLiteral("CYC_CODE")), QStringLiteral("G"));
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE"), QStringLiteral("CPT_CODE = '607000'")), 0);
    for (const char* compte : {"218000", "445660"}) {
        EXPECT_EQ(this->Compter(QStringLiteral("BALANCE"), QStringLiteral("CPT_CODE = '%1'").arg(QString::fromLatin1(compte))), 1)
            << compte;
        EXPECT_EQ(this->Solde(QString::fromLatin1(compte), QStringLiteral("BAL_DEB_N")), Currency()) << compte;
        EXPECT_EQ(this->TexteBalance(QString::fromLatin1(compte), QStringLiteral("CPT_CATEG")), QStringLiteral("G"));
    }
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE")), 5);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE_DEREVISE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_ACT = 'O'")), 5);
    EXPECT_EQ(this->Compter(QStringLiteral("SEMAPHORE")), 0);
    // The module's tables show the rebuilt balance.
    TZUBTable& balance = DataModuleBDDCompta().TableBALANCEBrute();
    ASSERT_TRUE(balance.FindKey({Variant(QStringLiteral("606000"))}));
    EXPECT_EQ(balance.FieldByName(QStringLiteral("BAL_DEB_N")).AsCurrency(), Mt("100.03"));
    EXPECT_FALSE(balance.FindKey({Variant(QStringLiteral("607000"))}));
}

TYPED_TEST(Reconstruction, ComptesActifsRecadres)
{
    this->Ligne(1, QStringLiteral("606000"), EncodeDate(2024, 3, 10), QStringLiteral("1"), QStringLiteral("0"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ACT = 'O' WHERE CPT_CODE IN ('401000', '512000')"));
    this->Sql(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_MOIS, ARC_ANNEE, CPT_CODE) VALUES (12, 2023, '512000')"));
    this->OuvrirDossier();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    EXPECT_TRUE(module.DossierAvecCompteActif());
    module.RecadrerCompteActiveDesactive();
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_ACT = 'O'")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("(CPT_ACT = 'O') AND (CPT_CODE IN ('606000', '512000'))")), 2);
}

// The reviews to redo are read at each rebuild and emptied at its end, in the dossier and in the
// module's table, whether that table was found empty (the emptying then reads nothing back) or not.
TYPED_TEST(Reconstruction, ComptesARevoirVidesApresChaqueReconstruction)
{
    this->Ligne(1, QStringLiteral("606000"), EncodeDate(2024, 3, 10), QStringLiteral("1"), QStringLiteral("0"));
    this->OuvrirDossier();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    module.CreerBalance();
    EXPECT_TRUE(module.TableCOMPTE_DEREVISE().IsEmpty());
    this->Sql(QStringLiteral("UPDATE BALANCE SET BAL_REV = 'O', COL_CODE_SUP = 'SUP' WHERE CPT_CODE = '606000'"));
    this->Sql(QStringLiteral("INSERT INTO COMPTE_DEREVISE (CPT_CODE, CD_N, CD_NP1) VALUES ('606000', TRUE, FALSE)"));
    module.CreerBalance();
    EXPECT_EQ(this->TexteBalance(QStringLiteral("606000"), QStringLiteral("BAL_REV")), QStringLiteral("N"));
    EXPECT_EQ(this->TexteBalance(QStringLiteral("606000"), QStringLiteral("COL_CODE_SUP")), QString());
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE_DEREVISE")), 0);
    EXPECT_TRUE(module.TableCOMPTE_DEREVISE().IsEmpty());
}

} // namespace
