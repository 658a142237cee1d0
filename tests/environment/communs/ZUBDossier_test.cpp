// A dossier's applications and its deletion on a firm made by the firm maker: dossiers DUPONT,
// MARTIN (the firm's own accounting dossier), DUP and DUPO, whose payroll schema names share a
// prefix. The accounting commons are the template's file, opened as DB_C_COMPTA.
#include "AideProcessus.h"
#include "CabinetTest.h"
#include "CheminsConstruits.h"
#include "EGestion.h"
#include "U_ModulesDonnees.h"
#include "U_OuvrirCabinet.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_ZUBDossier.h"
#include "U_ZUBException.h"
#include "U_ZUBQuery.h"
#include "UqaClientFactice.h"

#include <QDir>

#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Stands in for the accounting commons module: it opens the given file under the name DB_C_COMPTA
// and keeps it open for its whole life, so that SQL addressed to that name reaches this file.
class TCommunCompta : public TModuleCompta {
public:
    explicit TCommunCompta(const QString& Fichier) : Base(QStringLiteral("DatabaseC_COMPTA"))
    {
        Base.SetDatabaseName(QStringLiteral("DB_C_COMPTA"));
        Base.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
        Base.SetNomFichierStruct(QStringLiteral("DB_C_COMPTA.STRUCT"));
        Base.CreerMoteur(TTypeMoteurZUB::Jet, Fichier);
        Base.Open();
        // The template's rows are replaced by one naming MARTIN as the accounting dossier of firm
        // 1. The deletion controls rely on it to answer aesdErrDosCabinet. Both statements find
        // the base by its name, so they must follow Open.
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMPTA"), QStringLiteral("DELETE FROM CABINET_PARAMETRE"));
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMPTA"),
                            QStringLiteral("INSERT INTO CABINET_PARAMETRE (CAB_CODE, CAB_DOS_CODE) VALUES (\"1\", \"MARTIN\")"));
        CabinetParametre.SetDatabaseName(QStringLiteral("DB_C_COMPTA"));
        CabinetParametre.SetTableName(QStringLiteral("CABINET_PARAMETRE"));
        CabinetParametre.Open();
    }
    ~TCommunCompta() override
    {
        // The table is closed before the base it reads from.
        CabinetParametre.Close();
        Base.Close();
    }
    // The method is const but callers get a table they can modify, which is why CabinetParametre
    // is mutable.
    TZUBTable* TableCABINET_PARAMETRE() const override { return &CabinetParametre; }
    // Nothing to do: the constructor has already opened the base.
    void OuvrirCommun(bool) override {}

    TZUBDataBase Base;
    mutable TZUBTable CabinetParametre;
};

// Builds a new firm for each test, opens it for accounting and gives the four dossiers the same
// letters, "CP". DUP and DUPO are there as neighbours: a deletion that matched DUP as a prefix
// would also hit DUPO. Payroll folders exist for these two alone, which the tests on folders
// depend on.
struct Dossiers : ::testing::Test {
    void SetUp() override
    {
        TDescriptionCabinet description = DescriptionTest(QString());
        for (const char* code : {"DUP", "DUPO"})
            description.Dossiers << TDossierFabrique{QString::fromLatin1(code), QStringLiteral("SARL ") + code, QString(), QString(), {}};
        cabinet.Creer(description);
        cabinet.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
        // The template is copied when the firm maker has not already put a file there; QFile::copy
        // does not overwrite and would fail on an existing one.
        if (!QFile::exists(cabinet.Chemin(QStringLiteral("Commun/C_COMPTA.MDB")))) {
            ASSERT_TRUE(QFile::copy(CheminConstruit("MELIX_REPBASE", "/C_COMPTA.MDB"), cabinet.Chemin(QStringLiteral("Commun/C_COMPTA.MDB"))));
        }
        // The module opens the file in its constructor, so it comes after the copy, and it is in
        // place before the firm is opened.
        DefinirModuleCompta(std::make_unique<TCommunCompta>(cabinet.Chemin(QStringLiteral("Commun/C_COMPTA.MDB"))));
        TOuvrirCabinet ouverture;
        ouverture.Appli = {aCompta};
        ASSERT_TRUE(ouverture.Executer());
        // The payroll files are empty: their presence is enough for the controls and the deletion,
        // and a later test needs them to be unreadable as databases.
        for (const char* paie : {"Paie/1DUP", "Paie/1DUPO"}) {
            ASSERT_TRUE(QDir().mkpath(cabinet.Chemin(QString::fromLatin1(paie))));
            QFile vide(cabinet.Chemin(QString::fromLatin1(paie) + QStringLiteral("/D_PAIE2024.mdb")));
            ASSERT_TRUE(vide.open(QIODevice::WriteOnly));
        }
        // The letters are written by SQL rather than through ZUBDossier, so the starting state
        // does not depend on the code under test.
        for (const char* dossier : {"DUPONT", "MARTIN", "DUP", "DUPO"})
            Ecrire(dossier, "CP");
    }
    // Runs before the fixture's members are destroyed, so the module is withdrawn while the firm's
    // folder, held by cabinet, is still there.
    void TearDown() override { DefinirModuleCompta(nullptr); }

    static void Ecrire(const char* Dossier, const char* Applis)
    {
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"), QStringLiteral("UPDATE DOSSIER SET DOS_APPLI = \"%1\" WHERE DOS_CODE = \"%2\"")
                                                              .arg(QString::fromLatin1(Applis), QString::fromLatin1(Dossier)));
    }
    static QString Applis(const char* Dossier)
    {
        return ZUBDossier::ObtenirChaineApplisDepuisCodeDos(QStringLiteral("1"), QString::fromLatin1(Dossier));
    }
    // Compares the whole code, so the rows of DUPO are never counted for DUP.
    static int Lignes(const QString& Base, const char* Table, const char* Dossier)
    {
        return ZUBBdd::CompterNbEnregRequete(Base, QStringLiteral("SELECT * FROM %1 WHERE DOS_CODE = \"%2\"")
                                                       .arg(QString::fromLatin1(Table), QString::fromLatin1(Dossier)));
    }
    // Commons rows of the dossier in every table the deletion touches.
    void AjouterLignes(const char* Dossier)
    {
        const QString d = QString::fromLatin1(Dossier);
        // One row goes into each of the two commons bases, so that a deletion, or its
        // cancellation, can be checked in both.
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"),
                            QStringLiteral("INSERT INTO BANQUE (CAB_CODE, DOS_CODE, BQE_LIB) VALUES (\"1\", \"%1\", \"B\")").arg(d));
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMPTA"),
                            QStringLiteral("INSERT INTO ZUB_BANQUE (CAB_CODE, DOS_CODE) VALUES (\"1\", \"%1\")").arg(d));
    }
    TZUBEtatSupprDossier Controler(const char* Dossier, TListeAppli Appli)
    {
        return ZUBDossier::ControlerPossibiliteSuppressionDonnees(QStringLiteral("1"), QString::fromLatin1(Dossier), Appli);
    }

    TCabinetTest cabinet;
};

} // namespace

TEST_F(Dossiers, LettresDesApplications)
{
    EXPECT_EQ(ZUBDossier::ObtenirApplisDepuisChaineApplis(QStringLiteral("CIPO")), (TAppli{aCompta, aImmo, aPaie, aORI}));
    EXPECT_EQ(ZUBDossier::ObtenirApplisDepuisChaineApplis(QString()), TAppli());
    // Statements share the accounting letter; applications without a letter are not written.
    EXPECT_EQ(ZUBDossier::ChaineApplis({aCompta, aPlaq}), QStringLiteral("CC"));
    // The reading gives a set, so the repeated letter counts once. Writing and reading back
    // therefore loses aPlaq.
    EXPECT_EQ(ZUBDossier::ObtenirApplisDepuisChaineApplis(QStringLiteral("CC")), TAppli{aCompta});
    // The letters do not follow the order of the list given: payroll comes before fixed assets
    // here, yet the text is "IP".
    EXPECT_EQ(ZUBDossier::ChaineApplis({aSecurite, aPaie, aLiaisonExcel, aImmo}), QStringLiteral("IP"));
    try {
        // One unknown letter fails the whole reading, even after a valid one; the message quotes
        // the letter at fault.
        ZUBDossier::ObtenirApplisDepuisChaineApplis(QStringLiteral("CX"));
        FAIL() << "lettre acceptée";
    } catch (const EZUBException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ZUBDossier.ObtenirAppliDepuisCodeAppli() : Le code application \"X\" est "
                                              "invalide ou non reconnu"));
    }
    try {
        ZUBDossier::PossedeCompta(QStringLiteral("1"), QStringLiteral("INCONNU"));
        FAIL() << "dossier inconnu";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Dossier \"INCONNU\" non trouvé !"));
    }
    // aSecurite has no letter and vanishes without an error, so the column receives "CO" and not
    // three letters.
    ZUBDossier::MettreAJourApplisDossier(QStringLiteral("1"), QStringLiteral("DUPONT"), {aCompta, aSecurite, aORI});
    EXPECT_EQ(Applis("DUPONT"), QStringLiteral("CO"));
    EXPECT_EQ(ObtenirApplisDossier(QStringLiteral("1"), QStringLiteral("DUPONT")), (TAppli{aCompta, aORI}));
    EXPECT_TRUE(ZUBDossier::PossedeCompta(QStringLiteral("1"), QStringLiteral("DUPONT")));
    EXPECT_FALSE(ZUBDossier::PossedePaie(QStringLiteral("1"), QStringLiteral("DUPONT")));
    EXPECT_FALSE(ZUBDossier::PossedeZUBPaie(QStringLiteral("ADR1")));
    // The value comes from the opening done in SetUp with aCompta.
    EXPECT_EQ(ZUBDossier::ObtenirAppliEnCours(), aCompta);
}

TEST_F(Dossiers, ApplicationsRecalculeesDepuisLesRepertoires)
{
    // The recomputation keeps installed applications only, so the expected sets are built from the
    // same list; fixed letters would make the test depend on the installation.
    const TAppli installees = ApplisInstallees();
    TAppli compta;
    for (TListeAppli a : {aCompta, aImmo, aORI})
        if (installees.Contient(a)) compta += a;
    TAppli comptaPaie = compta;
    if (installees.Contient(aPaie)) comptaPaie += aPaie;
    // Each dossier now shows a different case. DUPONT has lost its data folder and must end with
    // no letter. MARTIN has data but no payroll folder, so it loses the P written by SetUp. DUP
    // has both folders and keeps payroll if it is installed.
    ASSERT_TRUE(QDir(cabinet.Chemin(QStringLiteral("Donnees/1DUPONT"))).removeRecursively());
    ZUBDossier::SynchroniserApplisDossiers();
    EXPECT_EQ(Applis("DUPONT"), QString());
    EXPECT_EQ(Applis("MARTIN"), ZUBDossier::ChaineApplis(compta));
    EXPECT_EQ(Applis("DUP"), ZUBDossier::ChaineApplis(comptaPaie));
    // A dossier without any folder gets its empty text written again.
    ASSERT_TRUE(QDir(cabinet.Chemin(QStringLiteral("Donnees/1DUP"))).removeRecursively());
    ASSERT_TRUE(QDir(cabinet.Chemin(QStringLiteral("Paie/1DUP"))).removeRecursively());
    ZUBDossier::SynchroniserApplisDossier(QStringLiteral("1"), QStringLiteral("DUP"), TAppli());
    EXPECT_EQ(Applis("DUP"), QString());
    // A letter outside the table stops the recomputation.
    Ecrire("MARTIN", "Z");
    EXPECT_THROW(ZUBDossier::SynchroniserApplisDossiers(), EZUBException);
}

TEST_F(Dossiers, ControlesAvantSuppression)
{
    // DUPO is published for accounting and for payroll, so the control has to report the error
    // belonging to the application asked for.
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"), QStringLiteral("UPDATE DOSSIER SET DOS_PUBLI_WEB = TRUE, DOS_PUBLI_WEB_PAIE = TRUE "
                                                                       "WHERE DOS_CODE = \"DUPO\""));
    // The temporary QFile creates the lock file and closes it at once, so it exists without being
    // held by a program.
    const QString verrou = cabinet.Chemin(QStringLiteral("Paie/1DUPO/D_PAIE2024.ldb"));
    QFile(verrou).open(QIODevice::WriteOnly);
    // The year differs from that of the payroll file in the folder, 2024: a lock file counts even
    // with no data file of the same year.
    const QString verrouDup = cabinet.Chemin(QStringLiteral("Paie/1DUP/D_PAIE2023.ldb"));
    QFile(verrouDup).open(QIODevice::WriteOnly);
    struct Cas {
        const char* Dossier;
        TListeAppli Appli;
        TZUBEtatSupprDossier Attendu;
    };
    // Answers for the two payroll controls of DUP: the first refuses to go on, the second accepts.
    cabinet.Scenario->Repondre(mrNo).Repondre(mrYes);
    // MARTIN is stopped as the firm's own dossier even for payroll. DUPO gives one publication
    // error per application. DUP has a lock file and the answer No, so the deletion is given up.
    // DUPONT has no obstacle.
    for (const Cas& c : {Cas{"MARTIN", aPaie, aesdErrDosCabinet}, Cas{"DUPO", aCompta, aesdErrDosPubCompta},
                         Cas{"DUPO", aPaie, aesdErrDosPubPaie}, Cas{"DUP", aPaie, aesdAbandonVerouillePaie},
                         Cas{"DUPONT", aCompta, aesdOk}, Cas{"DUPONT", aImmo, aesdOk}})
        EXPECT_EQ(Controler(c.Dossier, c.Appli), c.Attendu) << c.Dossier << " " << c.Appli;
    // A stale lock file is removed whatever the answer; asked again, the user goes on.
    EXPECT_FALSE(QFile::exists(verrouDup));
    // The lock file has to be made again, since the first control removed it; without it no
    // question would be asked and the second answer would remain unused.
    QFile(verrouDup).open(QIODevice::WriteOnly);
    EXPECT_EQ(Controler("DUP", aPaie), aesdOk);
    // Both dialogues concern DUP. DUPO also had a lock file, but its publication error is returned
    // without asking the user.
    EXPECT_EQ(cabinet.Scenario->Dialogues().size(), 2);
    EXPECT_EQ(cabinet.Scenario->Dialogues().last().Message,
              QStringLiteral("Dossier actuellement verrouillé par un autre utilisateur en paie.\r\nVoulez-vous continuer ?"));
    // The published payroll's lock files are removed all the same.
    EXPECT_FALSE(QFile::exists(verrou));
    EXPECT_EQ(ZUBDossier::ControlerPossibiliteSuppressionDossier(QStringLiteral("1"), QStringLiteral("MARTIN")), aesdErrDosCabinet);

    // A second program working in the dossier.
    TProcessusAide aide({QStringLiteral("semaphore"), cabinet.Chemin(QStringLiteral("Donnees/1DUPONT/D_COMPTA.MDB")),
                         QStringLiteral("PAUL")});
    // Waits until the other program says it holds the semaphore; controlling earlier could find
    // the dossier still free.
    ASSERT_EQ(aide.LireLigne(), QStringLiteral("PRIS"));
    EXPECT_EQ(Controler("DUPONT", aCompta), aesdAbandonVerouilleCompta);
    EXPECT_EQ(ZUBDossier::ControlerPossibiliteSuppressionDossier(QStringLiteral("1"), QStringLiteral("DUPONT")),
              aesdAbandonVerouilleCompta);
    // Supprimer makes the same controls itself and gives back their state instead of raising an
    // exception. The dossier's row is still there afterwards.
    EXPECT_EQ(ZUBDossier::Supprimer(QStringLiteral("1"), QStringLiteral("DUPONT")), aesdAbandonVerouilleCompta);
    EXPECT_EQ(Lignes(QStringLiteral("DB_C_COMMUN"), "DOSSIER", "DUPONT"), 1);
    // The answer LIBERE is awaited, so the other program has let go of the dossier before the test
    // ends.
    aide.EcrireLigne(QStringLiteral("FIN"));
    EXPECT_EQ(aide.LireLigne(), QStringLiteral("LIBERE"));
    aide.EcrireLigne(QStringLiteral("FIN"));
}

TEST_F(Dossiers, SuppressionDUnDossier)
{
    // DUPO receives the same rows as DUP and serves as the witness that the deletion stays within
    // one code.
    AjouterLignes("DUP");
    AjouterLignes("DUPO");
    EXPECT_EQ(ZUBDossier::Supprimer(QStringLiteral("1"), QStringLiteral("DUP")), aesdOk);
    for (const char* table : {"DOSSIER", "BANQUE", "DOSSIER_COLLABORATEUR_SECURITE"}) {
        EXPECT_EQ(Lignes(QStringLiteral("DB_C_COMMUN"), table, "DUP"), 0) << table;
    }
    EXPECT_EQ(Lignes(QStringLiteral("DB_C_COMPTA"), "ZUB_BANQUE", "DUP"), 0);
    EXPECT_FALSE(QDir(cabinet.Chemin(QStringLiteral("Donnees/1DUP"))).exists());
    EXPECT_FALSE(QDir(cabinet.Chemin(QStringLiteral("Paie/1DUP"))).exists());
    // The neighbour keeps everything.
    EXPECT_EQ(Lignes(QStringLiteral("DB_C_COMMUN"), "DOSSIER", "DUPO"), 1);
    EXPECT_EQ(Lignes(QStringLiteral("DB_C_COMMUN"), "BANQUE", "DUPO"), 1);
    EXPECT_EQ(Lignes(QStringLiteral("DB_C_COMPTA"), "ZUB_BANQUE", "DUPO"), 1);
    EXPECT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("Paie/1DUPO/D_PAIE2024.mdb"))));
    // With no lock file and no publication the deletion runs without a question; asking the user
    // for confirmation is left to the caller.
    EXPECT_TRUE(cabinet.Scenario->Dialogues().isEmpty());
    try {
        // An unknown dossier raises an exception, whereas a refused deletion returns a state:
        // callers have both to handle.
        ZUBDossier::Supprimer(QStringLiteral("1"), QStringLiteral("DUP"));
        FAIL() << "dossier supprimé deux fois";
    } catch (const EZUBException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ZUBDossier.Supprimer() : Dossier \"DUP\" non trouvé !"));
    }
    // The only application of a dossier: the whole dossier goes.
    Ecrire("DUPONT", "C");
    // SetUp had written "CP"; with "C" alone, accounting is the last application left, and
    // removing its data takes the dossier's row as well.
    EXPECT_EQ(ZUBDossier::SupprimerDonneesAppli(QStringLiteral("1"), QStringLiteral("DUPONT"), aCompta), aesdOk);
    EXPECT_EQ(Lignes(QStringLiteral("DB_C_COMMUN"), "DOSSIER", "DUPONT"), 0);
    // One of two: its files only.
    EXPECT_EQ(ZUBDossier::SupprimerDonneesAppli(QStringLiteral("1"), QStringLiteral("DUPO"), aPaie), aesdOk);
    EXPECT_FALSE(QDir(cabinet.Chemin(QStringLiteral("Paie/1DUPO"))).exists());
    EXPECT_TRUE(QDir(cabinet.Chemin(QStringLiteral("Donnees/1DUPO"))).exists());
    // The letters are not rewritten by this call: DUPO still reads "CP" although its payroll
    // folder is gone.
    EXPECT_EQ(Applis("DUPO"), QStringLiteral("CP"));
}

TEST_F(Dossiers, EchecEnCoursLaisseLeDossierEntier)
{
    AjouterLignes("DUP");
    {
        // The commons refuse the removal of the dossier's row, the last of the block.
        sqlite3* base = nullptr;
        // The firm's commons are an SQLite file despite the MDB extension, so the test can open a
        // second connection to it. The trigger is stored in the file and thus applies to the
        // program's own connection too.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(cabinet.Chemin(QStringLiteral("Commun/C_COMMUN.MDB"))).constData(), &base),
                  SQLITE_OK);
        // RAISE(ABORT) makes the DELETE fail and undoes that statement alone. The rows removed
        // earlier in the same transaction come back only if the caller rolls it back, which is
        // what the counts below check.
        EXPECT_EQ(sqlite3_exec(base, "CREATE TRIGGER REFUS BEFORE DELETE ON DOSSIER BEGIN SELECT RAISE(ABORT, 'refus'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before the deletion starts, so this connection cannot hold a lock in its way.
        sqlite3_close(base);
    }
    EXPECT_ANY_THROW(ZUBDossier::Supprimer(QStringLiteral("1"), QStringLiteral("DUP")));
    EXPECT_EQ(Lignes(QStringLiteral("DB_C_COMMUN"), "DOSSIER", "DUP"), 1);
    // BANQUE and ZUB_BANQUE are in two different bases, so the cancellation must cover both and
    // not just the one that refused.
    EXPECT_EQ(Lignes(QStringLiteral("DB_C_COMMUN"), "BANQUE", "DUP"), 1);
    EXPECT_EQ(Lignes(QStringLiteral("DB_C_COMPTA"), "ZUB_BANQUE", "DUP"), 1);
    // Files cannot be brought back by a rollback, so the folders must not be touched until the
    // rows have been removed successfully.
    EXPECT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("Donnees/1DUP/D_COMPTA.MDB"))));
    EXPECT_TRUE(QFile::exists(cabinet.Chemin(QStringLiteral("Paie/1DUP/D_PAIE2024.mdb"))));
}

TEST(SchemasPaie, NomsExacts)
{
    // A name is kept when it is exactly "pvpaie_", the code, "_" and four digits. The others each
    // break one part: a longer code, five digits, letters for the year, another prefix.
    // "pvpaie_DUPX2024" would get through an SQL LIKE, where "_" stands for any character.
    const QStringList schemas = {"pvpaie_DUP_2024", "pvpaie_DUPO_2024", "pvpaie_DUP_20245", "pvpaie_DUPX2024",
                                 "pvpaie_DUP_abcd", "pvpaie_DUP_2023", "compta_DUP"};
    // The result keeps the order of the list received, 2024 before 2023; it is not sorted.
    EXPECT_EQ(ZUBDossier::SchemasPaieDossier(QStringLiteral("DUP"), schemas),
              (QStringList{"pvpaie_DUP_2024", "pvpaie_DUP_2023"}));
}

// The same deletion with the data in schemas of a MariaDB server instead of files: the dossier's
// accounting schema and its payroll schema of each year must go, and those of the neighbour must
// stay.
TEST(DossiersMariaDB, SuppressionSansToucherAuVoisin)
{
    EXIGER_SERVEUR_MARIADB();
    const QString serveur = VariableTest("MELIX_TEST_MYSQL_HOST") + u':' + VariableTest("MELIX_TEST_MYSQL_PORT");
    TCabinetTest t;
    TDescriptionCabinet description = DescriptionTest(QString());
    description.ServeurSQL = serveur;
    description.UtilisateurSQL = VariableTest("MELIX_TEST_MYSQL_USER");
    description.MotDePasseSQL = VariableTest("MELIX_TEST_MYSQL_PASSWORD");
    // Two dossiers whose payroll schema names share a prefix.
    const QString dup = QStringLiteral("D%1").arg(getpid());
    const QString dupo = dup + u'O';
    description.Dossiers = {{dup, QStringLiteral("SARL DUP"), QString(), QString()},
                            {dupo, QStringLiteral("SARL DUPO"), QString(), QString()}};
    t.Creer(description);
    auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
    // The server is declared with the same address and account as the firm's description. This has
    // to be done before std::move, which leaves plateforme empty.
    plateforme->AjouterServeur({serveur, description.UtilisateurSQL, description.MotDePasseSQL, true});
    DefinirBibliothequeUqaClient(std::move(plateforme));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    const QString communCompta = t.Chemin(QStringLiteral("Commun/C_COMPTA.MDB"));
    if (!QFile::exists(communCompta)) {
        ASSERT_TRUE(QFile::copy(CheminConstruit("MELIX_REPBASE", "/C_COMPTA.MDB"), communCompta));
    }
    DefinirModuleCompta(std::make_unique<TCommunCompta>(communCompta));
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aCompta};
    ASSERT_TRUE(ouverture.Executer());

    // A connection of the test's own, used to create the payroll schemas, to see what remains and
    // to clean up, apart from the connections opened by the program.
    auto serveurSQL = ZUBBdd::CreerConnexionMariaDB(QString(), VariableTest("MELIX_TEST_MYSQL_HOST"),
                                                    VariableTest("MELIX_TEST_MYSQL_PORT"), description.UtilisateurSQL,
                                                    description.MotDePasseSQL, QString(), QString(), true);
    // Two years for the dossier to delete show that the deletion does not stop at one schema; the
    // neighbour's 2024 is the one that must survive.
    const QStringList paie = {QStringLiteral("pvpaie_%1_2024").arg(dup), QStringLiteral("pvpaie_%1_2025").arg(dup),
                              QStringLiteral("pvpaie_%1_2024").arg(dupo)};
    for (const QString& schema : paie)
        serveurSQL->Moteur()->EnvoyerRequete(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + schema);
    const auto existe = [&](const QString& Schema) { return serveurSQL->Moteur()->BaseDeDonneesExiste(Schema); };
    // Checked beforehand, so that its absence later proves the deletion and not a schema that was
    // never created.
    ASSERT_TRUE(existe(QStringLiteral("compta_") + dup));
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"),
                        QStringLiteral("UPDATE DOSSIER SET DOS_APPLI = 'CP' WHERE DOS_CODE IN ('%1', '%2')").arg(dup, dupo));

    EXPECT_EQ(ZUBDossier::Supprimer(QStringLiteral("1"), dup), aesdOk);
    EXPECT_EQ(ZUBBdd::CompterNbEnregRequete(QStringLiteral("DB_C_COMMUN"),
                                            QStringLiteral("SELECT * FROM DOSSIER WHERE DOS_CODE = '%1'").arg(dup)),
              0);
    EXPECT_FALSE(existe(QStringLiteral("compta_") + dup));
    EXPECT_FALSE(existe(paie[0]));
    EXPECT_FALSE(existe(paie[1]));
    EXPECT_TRUE(existe(paie[2]));
    EXPECT_TRUE(existe(QStringLiteral("compta_") + dupo));
    EXPECT_EQ(ZUBBdd::CompterNbEnregRequete(QStringLiteral("DB_C_COMMUN"),
                                            QStringLiteral("SELECT * FROM DOSSIER WHERE DOS_CODE = '%1'").arg(dupo)),
              1);
    EXPECT_TRUE(t.Scenario->Dialogues().isEmpty());

    // The firm's commons and the accounting module are let go before their schemas are dropped.
    FermerCommun(AppliEnCours(), nullptr);
    DefinirModuleCompta(nullptr);
    // The accounting schema of the deleted dossier should already be gone; IF EXISTS lets the loop
    // pass over it and still cleans up after a failed expectation.
    for (const QString& schema : {QStringLiteral("prod_commun"), QStringLiteral("compta_") + dup, QStringLiteral("compta_") + dupo, paie[2]})
        serveurSQL->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE IF EXISTS ") + schema);
}

TEST_F(Dossiers, IdentiteDUnDossierCopieVidee)
{
    const QString fichier = cabinet.Chemin(QStringLiteral("Donnees/1DUP/D_COMPTA.MDB"));
    // Opens, reads and closes the file at each call, so it shows what is really stored. "<aucune>"
    // tells a table without a row from a row whose value is empty.
    const auto identite = [&] {
        TZUBDataBase base(QStringLiteral("DB_TEST_CABDOS"));
        base.SetDatabaseName(QStringLiteral("DB_TEST_CABDOS"));
        base.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
        base.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        base.CreerMoteur(TTypeMoteurZUB::Jet, fichier);
        base.Open();
        auto requete = ZUBBdd::CreerRequete(base, QStringLiteral("SELECT PAR_CABDOS FROM PARAMETRE_COMPTA"), true);
        const QString valeur = requete->IsEmpty() ? QStringLiteral("<aucune>") : requete->Fields(0).AsString();
        // The query runs on base and must be released before base is closed.
        requete.reset();
        base.Close();
        return valeur;
    };
    {
        // The block ends the life of this base before identite opens another one under the same
        // name.
        TZUBDataBase base(QStringLiteral("DB_TEST_CABDOS"));
        base.SetDatabaseName(QStringLiteral("DB_TEST_CABDOS"));
        base.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
        base.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        base.CreerMoteur(TTypeMoteurZUB::Jet, fichier);
        base.Open();
        // DUP's file now carries the identity of DUPONT, the firm's code, a space and the
        // dossier's code, as it would after being copied from DUPONT's folder.
        ZUBBdd::ExecuterSQL(base, QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_CABDOS) VALUES (\"1 DUPONT\")"));
        base.Close();
    }
    ASSERT_EQ(identite(), QStringLiteral("1 DUPONT"));
    // Neither application: nothing changes.
    EXPECT_FALSE(ZUBDossier::ReinitialiserDuParCabDos(TAppli{aImmo}, QStringLiteral("1"), QStringLiteral("DUPONT"),
                                                      QStringLiteral("1"), QStringLiteral("DUP")));
    EXPECT_EQ(identite(), QStringLiteral("1 DUPONT"));
    // The payroll file of the fixture is not a database: its failure is reported and the
    // accounting step still runs.
    EXPECT_TRUE(ZUBDossier::ReinitialiserDuParCabDos(TAppli{aPaie, aCompta}, QStringLiteral("1"), QStringLiteral("DUPONT"),
                                                     QStringLiteral("1"), QStringLiteral("DUP")));
    // The row is kept and its value emptied: without a row, identite would give "<aucune>". The
    // new dossier's own identity is not written in its place.
    EXPECT_EQ(identite(), QString());
    // With payroll alone the unreadable file leaves nothing reset and the result is false, which
    // shows that the true above came from the accounting step.
    EXPECT_FALSE(ZUBDossier::ReinitialiserDuParCabDos(TAppli{aPaie}, QStringLiteral("1"), QStringLiteral("DUPONT"),
                                                      QStringLiteral("1"), QStringLiteral("DUP")));
}
