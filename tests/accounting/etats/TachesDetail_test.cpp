// The tax-form detail tasks on the accounting test dossier: the 2053 and 2035 details drawn from
// its entries, the annexes from a review database, the 2079 totals, the templates and the
// statements context they need.
#include "../DossierCompta.h"
#include "CheminsConstruits.h"

#include "CodePage.h"
#include "EGestion.h"
#include "U_DataModuleBDDGuideRev.h"
#include "U_TachesDetail.h"
#include "U_InitialisationBasesEnvironnement.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBValSQL.h"

#include <QDir>

namespace {

// Root of both the templates the tasks copy (under Etats) and the reference outputs they are
// compared with (under attendus).
const QString Fixtures = CheminConstruit("MELIX_TEST_DATA", "/detail");

// Each test starts from the same eight entries in a Jet dossier, with the settings pointing at a
// working folder for the output and at the fixtures for the templates. The review database is not
// opened here, because one test needs it closed first.
class TachesDetail : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        DossierCompta<ContexteJet>::SetUp();
        // GoogleTest carries on after a skip or a fatal failure in a called function, so the base
        // result has to be tested by hand before its database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        OuvrirDossier();
        InstallerInitialisationBases();
        TParametrageCommun& p = ParametrageCommun();
        // The settings object is shared between tests, so it is emptied before being filled;
        // TearDown empties it again.
        p.Vider();
        p.RepCompta = FDossier.filePath(QStringLiteral("Donnees"));
        p.RepEtat = Fixtures + QStringLiteral("/Etats");
        RepDossier = QDir(p.RepCompta).filePath(QStringLiteral("A123"));
        ASSERT_TRUE(QDir().mkpath(RepDossier));
        EcrireEcritures();
    }
    void TearDown() override
    {
        // The connection is reached through a shared accessor and its file lies under FDossier, so
        // it is closed before the base class tears the dossier down. This also runs in tests that
        // never opened it.
        DataModuleBDDGuideRev().DatabaseD_REVISION->Close();
        ParametrageCommun().Vider();
        DossierCompta<ContexteJet>::TearDown();
    }

    void CompteLibelle(const QString& Code, const QString& Libelle, const QString& Assimile = QString())
    {
        // The three values are passed in one arg call, so a label containing a "%1" of its own
        // would not be taken for a placeholder.
        Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG, CPT_ASSIMILE) VALUES (%1, %2, 'G', %3)")
                .arg(ZUBValSQLJet::Texte(Code), ZUBValSQLJet::Texte(Libelle), ZUBValSQLJet::Texte(Assimile)));
    }
    void LigneLibelle(int Code, const QString& Compte, TDateTime Date, const QString& Debit, const QString& Credit,
                      const QString& Libelle)
    {
        // Ligne takes no label, so the label is set afterwards through LE_CODE. Code must
        // therefore be unique within the dossier, or the update would relabel another entry.
        Ligne(Code, Compte, Date, Debit, Credit);
        Sql(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LIB = %1 WHERE LE_CODE = %2")
                .arg(ZUBValSQLJet::Texte(Libelle), QString::number(Code)));
    }
    // Extraordinary charges and products of 2024, one on an account assimilated to 671, one
    // before the exercise and one outside the forms' accounts.
    void EcrireEcritures()
    {
        // The ";" is deliberate here and in the label of entry 1: it is the field separator of the
        // .det files, so leaving it in would shift the columns.
        CompteLibelle(QStringLiteral("671000"), QStringLiteral("Pénalités; amendes"));
        CompteLibelle(QStringLiteral("658000"), QStringLiteral("Charges diverses"), QStringLiteral("671000"));
        CompteLibelle(QStringLiteral("675000"), QStringLiteral("Valeurs cédées"));
        CompteLibelle(QStringLiteral("771000"), QStringLiteral("Produits exceptionnels"));
        CompteLibelle(QStringLiteral("797000"), QStringLiteral("Transferts"));
        CompteLibelle(QStringLiteral("706000"), QStringLiteral("Prestations"));
        LigneLibelle(1, QStringLiteral("671000"), EncodeDate(2024, 3, 10), QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("Amende; retard"));
        LigneLibelle(2, QStringLiteral("658000"), EncodeDate(2024, 4, 1), QStringLiteral("40"), QStringLiteral("0"), QStringLiteral("Pénalité assimilée"));
        // A charge account with only a credit: this is the case that must come out negative, as
        // -150.
        LigneLibelle(3, QStringLiteral("675000"), EncodeDate(2024, 5, 1), QStringLiteral("0"), QStringLiteral("150"), QStringLiteral("Cession"));
        LigneLibelle(4, QStringLiteral("771000"), EncodeDate(2024, 6, 1), QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("Dédit"));
        LigneLibelle(5, QStringLiteral("797000"), EncodeDate(2024, 7, 1), QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("Transfert"));
        // The day before the 2024 exercise begins, with an amount large enough to stand out if the
        // lower bound let it through.
        LigneLibelle(6, QStringLiteral("671000"), EncodeDate(2023, 12, 31), QStringLiteral("999"), QStringLiteral("0"), QStringLiteral("Hors période"));
        LigneLibelle(7, QStringLiteral("706000"), EncodeDate(2024, 2, 1), QStringLiteral("0"), QStringLiteral("500"), QStringLiteral("Ventes"));
        // A second 2024 entry on 671000, so that the sums per account differ from the single
        // lines: 100 + 10.5 = 110.5, without the 999 of 2023.
        LigneLibelle(8, QStringLiteral("671000"), EncodeDate(2024, 8, 1), QStringLiteral("10.5"), QStringLiteral("0"), QStringLiteral("Amende"));
    }

    // Runs the registered task under that name with that Param.
    static void Executer(const QString& Classe, const QString& Param)
    {
        // Registration comes before the lookup by name. Tests call this helper several times, so
        // registering again has to be harmless.
        EnregistrerTachesDetail();
        std::unique_ptr<TExecuter> tache = CreerExecuter(Classe);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(tache) << Classe.toStdString();
        tache->SetParam(Param);
        // Exceptions are left to reach the caller, since the refusal tests catch EGestion around
        // this helper.
        tache->Executer();
    }
    // The vintage is fixed to 2024; a test on another year has to build its path itself.
    QString Detail(const QString& Nom) const { return QDir(RepDossier).filePath(Nom + QStringLiteral("_2024.det")); }
    static QByteArray Octets(const QString& Fichier)
    {
        QFile f(Fichier);
        // The marker tells a file that can't be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
    QStringList Lignes(const QString& Nom) const
    {
        // Empty parts are skipped so that the final CRLF does not count as a line.
        return CodePage::DecoderAnsi(Octets(Detail(Nom))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // A review database with the annex rows (type, label, amount, account, start, end).
    void OuvrirRevision()
    {
        const QString fichier = FDossier.filePath(QStringLiteral("D_REVISION.MDB"));
        ASSERT_TRUE(CreerFichierJet(fichier, QStringLiteral("D_REVISION")));
        OuvrirJet(*DataModuleBDDGuideRev().DatabaseD_REVISION, fichier, QStringLiteral("D_REVISION"));
    }
    void Annexe(int Type, const QString& Libelle, const QString& Montant, const QString& Compte, const QString& Dates)
    {
        // Montant and Dates go into the SQL as they are: Montant needs a decimal point, and Dates
        // must hold two expressions separated by a comma, for the start and end columns.
        ZUBBdd::ExecuterSQL(*DataModuleBDDGuideRev().DatabaseD_REVISION,
                            QStringLiteral("INSERT INTO CENTRAL_ANNEXE_ORI (CAO_ANNEXE, CAO_LIB, CAO_MT, CPT_CODE, CAO_DATE_DEB, "
                                           "CAO_DATE_FIN) VALUES ('%1', %2, %3, %4, %5)")
                                .arg(QString::number(Type), ZUBValSQLJet::Texte(Libelle), Montant, ZUBValSQLJet::Texte(Compte), Dates));
    }

    // Folder where the tasks write their .det files, set and created by SetUp.
    QString RepDossier;
};

// The 2053 detail replaces the dossier's former file by the template and one line per entry line
// of the period (an account assimilated to 671 included, a credit-only charge negated, ";" of the
// labels blanked, the products' 797 read), or one line per account with its sums.
TEST_F(TachesDetail, Detail2053EtSoldesConformesAuxFichiersDeReference)
{
    // A file already holding a typed line: the byte comparison below fails if the task appends to
    // it or keeps any of it.
    QFile ancien(Detail(QStringLiteral("2053_DET1-1")));
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write("ligne saisie\r\n");
    ancien.close();

    Executer(QStringLiteral("TRecup2053Detail"), QStringLiteral("2024"));
    EXPECT_EQ(Octets(Detail(QStringLiteral("2053_DET1-1"))), Octets(Fixtures + QStringLiteral("/attendus/2053_DET1-1_2024.det")));

    // Runs over the file the previous task has just written, so it also shows that the sums
    // replace the detail lines.
    Executer(QStringLiteral("TRecup2053Soldes"), QStringLiteral("2024"));
    EXPECT_EQ(Octets(Detail(QStringLiteral("2053_DET1-1"))),
              Octets(Fixtures + QStringLiteral("/attendus/2053_DET1-1_2024.soldes.det")));

    // A closing date before the end of the exercise stops the period there.
    Executer(QStringLiteral("TRecup2053Detail"), QStringLiteral("2024;") + DateToStr(EncodeDate(2024, 6, 30)));
    // The header plus entries 1 to 4, dated 10 March to 1 June. Entries 5 (1 July) and 8 (1
    // August) fall after the closing date.
    EXPECT_EQ(Lignes(QStringLiteral("2053_DET1-1")).size(), 5);
}

TEST_F(TachesDetail, Details2035ParFichier)
{
    // Attendu leaves out the header, which the loop puts in front; an empty list means that only
    // the header is expected. The second case also fixes the order by account, the decimal comma
    // (10.5 gives "10,5") and the ";" turned into a space, hence the double space in "Amende
    // retard".
    const struct {
        const char* Classe;
        const char* Fichier;
        QStringList Attendu;
    } cas[] = {
        {"TRecup2035ADet1", "2035A_DET1-1", {QStringLiteral("771000 - Dédit;300;"), QStringLiteral("797000 - Transfert;20;")}},
        {"TRecup2035ADet2", "2035A_DET2-1",
         {QStringLiteral("658000 - Pénalité assimilée;40;"), QStringLiteral("671000 - Amende  retard;100;"),
          QStringLiteral("671000 - Amende;10,5;")}},
        {"TRecup2035BDet2", "2035B_DET2-1", {}},
    };
    for (const auto& c : cas) {
        Executer(QString::fromLatin1(c.Classe), QStringLiteral("2024"));
        EXPECT_EQ(Lignes(QString::fromLatin1(c.Fichier)), QStringList{QStringLiteral("LIBELLE;MONTANT;")} + c.Attendu) << c.Classe;
    }
}

// Without the statements' vintage (the database path an "EXE=" line hands) or without a template
// the task refuses and writes nothing.
TEST_F(TachesDetail, SansMillesimeOuSansModeleRienNEstEcrit)
{
    // In turn a database path, an empty parameter, and a valid vintage with an impossible month;
    // all three must end in the same refusal.
    for (const QString& param : {QStringLiteral("/donnees/A123/D_COMPTA.MDB"), QString(), QStringLiteral("2024;31/13/2024")}) {
        try {
            Executer(QStringLiteral("TRecup2053Detail"), param);
            // Reached only if the task did not throw.
            ADD_FAILURE() << param.toStdString();
        } catch (const EGestion& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Aucun document d'états ouvert"))) << e.Message().toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(Detail(QStringLiteral("2053_DET1-1"))));
    try {
        // The vintage is well formed this time, so the refusal comes from the template lookup and
        // names the state.
        Executer(QStringLiteral("TRecup2053Detail"), QStringLiteral("2023"));
        ADD_FAILURE();
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Etat \"2053_DET1-1\": Fichier non trouvé !"));
    }
    EXPECT_FALSE(QFile::exists(QDir(RepDossier).filePath(QStringLiteral("2053_DET1-1_2023.det"))));
}

// The annexes: the review database required, the period read from Param, the columns by account.
TEST_F(TachesDetail, AnnexesDeLaRevision)
{
    // Must come before OuvrirRevision, as the refusal depends on the review database being closed.
    try {
        Executer(QStringLiteral("TRecupAnnexeCCA"), QStringLiteral("2024;31/12/2024"));
        ADD_FAILURE();
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Récupération impossible. ORI non installés !"));
    }
    OuvrirRevision();

    const struct {
        const char* Param;
        // Expected number of months from the given date to the end of the vintage: 30/06/2024
        // gives 6 and 31/12/2023 gives 12. The value -1 marks a parameter that must be refused.
        int Periode;
    } periodes[] = {{"2024;31/12/2024", 0}, {"2024;30/06/2024", 6}, {"2024;31/12/2023", 12}, {"2024;", -1}, {"x;31/12/2024", -1}};
    for (const auto& p : periodes) {
        // Built directly instead of through Executer, because Periode() is read from the task
        // after it has run.
        TRecupAnnexeCCA tache;
        tache.SetParam(QString::fromLatin1(p.Param));
        if (p.Periode >= 0) {
            tache.Executer();
            EXPECT_EQ(tache.Periode(), p.Periode) << p.Param;
            continue;
        }
        // A wrong parameter must be refused, not run with some period.
        try {
            tache.Executer();
            ADD_FAILURE() << "accepted: " << p.Param;
        } catch (const EGestion& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Paramètre de millésime ou de période incorrecte !")) << p.Param;
        }
    }
    // No row of the annex: the copied template stays as it is.
    EXPECT_EQ(Lignes(QStringLiteral("CA20CHAAVA_DET1-1")).size(), 1);

    Annexe(0, QStringLiteral("Loyer; 1er trimestre"), QStringLiteral("1200"), QStringLiteral("486000"),
           QStringLiteral("DateSerial(2025, 1, 1), DateSerial(2025, 3, 31)"));
    Annexe(0, QStringLiteral("Assurance"), QStringLiteral("300.5"), QStringLiteral("4866"), QStringLiteral("NULL, NULL"));
    // Same type as the two rows above but on a 401 account, so the type alone must not be enough
    // to select a row.
    Annexe(0, QStringLiteral("Hors annexe"), QStringLiteral("50"), QStringLiteral("401000"), QStringLiteral("NULL, NULL"));
    // Type 2 belongs to the TRecupAnnexeCAP run below, whose single expected line also shows that
    // the type 0 rows stay out of it.
    Annexe(2, QStringLiteral("Honoraires"), QStringLiteral("800"), QStringLiteral("408100"), QStringLiteral("NULL, NULL"));
    Executer(QStringLiteral("TRecupAnnexeCCA"), QStringLiteral("2024;31/12/2024"));
    EXPECT_EQ(Octets(Detail(QStringLiteral("CA20CHAAVA_DET1-1"))),
              Octets(Fixtures + QStringLiteral("/attendus/CA20CHAAVA_DET1-1_2024.det")));
    Executer(QStringLiteral("TRecupAnnexeCAP"), QStringLiteral("2024;31/12/2024"));
    EXPECT_EQ(Lignes(QStringLiteral("CA18CHAPAY_DET1-1")), (QStringList{QStringLiteral("LIBELLE;MONTANT"), QStringLiteral("Honoraires;800")}));
    try {
        Executer(QStringLiteral("TRecupAnnexePAR"), QStringLiteral("2024;31/12/2024"));
        ADD_FAILURE();
    } catch (const EGestion& e) {
        // Only the start is compared, since the message goes on with a quoted file text.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Etat \"CA17PROREC_DET1-1\": Fichier \""))) << e.Message().toStdString();
    }
}

// The 2079 totals add (A - B) x T / 100 of each line after the header, a rate of 0 adding nothing;
// a missing file gives 0.
TEST_F(TachesDetail, Totaux2079)
{
    QFile detail(Detail(QStringLiteral("2079CICE1_DET1-1")));
    ASSERT_TRUE(detail.open(QIODevice::WriteOnly));
    // The amounts are the seventh to ninth fields: (1000 - 200) x 10 / 100 = 80, then 0 for the
    // zero rate, then 33.33 x 7.5 / 100 = 2.49975, kept as 2.4998 at Currency's four decimals. The
    // total is 82.4998.
    detail.write("ENTETE;A;B;T\r\n1;2;3;4;5;6;1000;200;10\r\n1;2;3;4;5;6;500;0;0\r\n1;2;3;4;5;6;33,33;0;7,5\r\n");
    detail.close();
    EnregistrerTachesDetail();
    for (const char* classe : {"TValid2079CICE1", "TValid2079CIOP1"}) {
        // The task is created here because the Executer helper destroys its own on return, and the
        // total has to be read afterwards.
        std::unique_ptr<TExecuter> tache = CreerExecuter(QString::fromLatin1(classe));
        tache->SetParam(QStringLiteral("2024"));
        tache->Executer();
        // Only the CICE1 file was written, so TValid2079CIOP1 covers the missing file and expects
        // zero.
        const Currency attendu = QLatin1String(classe) == QLatin1String("TValid2079CICE1") ? Mt("82.4998") : Currency();
        // TotMt is reached through TCalculDetailPointDet; casting to a reference throws if the
        // registered class does not derive from it, which fails the test.
        EXPECT_EQ(dynamic_cast<TCalculDetailPointDet&>(*tache).TotMt(), attendu) << classe;
    }
}

} // namespace
