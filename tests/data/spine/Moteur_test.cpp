// The engine contract (time-outs, the layer's exception, the transaction flag, the fill without
// handlers) and the engine chosen for a database path.
#include "MoteurEnregistreur.h"
#include "TDataSource.h"
#include "U_ZUBLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the whole current error report as Latin-1. A report that cannot be opened gives an empty
// string, so the test that searches it fails on its count of 1 instead of stopping here.
QString LireRapport()
{
    QFile f(ZUBLog::ObtenirNomFichierErreurEnCours());
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

TEST(Moteur, TimeOutAppliqueSeulementQuandIlChange)
{
    TMoteurEnregistreur moteur;
    moteur.SetTimeOut(tmCourt);
    // A new engine already stands at tmCourt, so setting tmCourt again records no call.
    EXPECT_TRUE(moteur.Appels.isEmpty());
    moteur.SetTimeOut(tmTresLong);
    moteur.SetTimeOut(tmTresLong);
    moteur.SetTimeOut(tmNormal);
    moteur.SetTimeOut(tmLong);
    // Four calls leave three records: the second tmTresLong equals the value in force and is
    // dropped. The drop from 90000 to 30000 is applied just like the rise to 60000, so the test is
    // for a difference and not for a longer delay.
    EXPECT_EQ(moteur.Appels, QStringList({"AppliquerTimeOut 90000", "AppliquerTimeOut 30000", "AppliquerTimeOut 60000"}));
    EXPECT_EQ(moteur.TimeOut(), tmLong);
}

TEST(Moteur, ExceptionEcritSonMessageAuRapportSaufSiBlanc)
{
    QTemporaryDir dossier;
    ZUBLog::Initialiser();
    ASSERT_TRUE(ZUBLog::CreerFichierLog(dossier.path(), "erreurs_test.rpt", true));
    { TZUBDALException nonLevee(QStringLiteral("Table absente")); }
    { TZUBDALException blanche(QStringLiteral("   ")); }
    // Neither exception above is thrown or caught. The text found in the report comes from the
    // life of the object alone, and the count of 1 also rules out a second write at its
    // destruction.
    const QString rapport = LireRapport();
    EXPECT_EQ(rapport.count(QStringLiteral("Table absente")), 1);
    // The report is cut at its CRLF line ends, and filter keeps the lines that contain three
    // spaces in a row. A line written for the blank message would be one of them.
    EXPECT_EQ(rapport.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).filter(QStringLiteral("   ")).size(), 0);
    // ZUBLog is reached through static calls, so its state outlasts this test, while the directory
    // that holds the report is removed when the test ends.
    ZUBLog::Initialiser();
}

TEST(Moteur, BlocTransactionnelDejaActif)
{
    TMoteurEnregistreur moteur;
    moteur.ActiverBlocTransactionnel();
    try {
        // The flag is already set by the first call, so this one has to throw. If it returned,
        // FAIL would leave the test at once, before the last check.
        moteur.ActiverBlocTransactionnel();
        FAIL() << "un second bloc doit être refusé";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), "Bloc transactionnel est déjà actif !");
    }
    // The refusal must not clear the flag: the first block is still open after the failed second
    // call.
    EXPECT_TRUE(moteur.BlocTransactionnelActif());
}

TEST(Moteur, OperationNonGereeNommeOperationEtMoteur)
{
    TMoteurEnregistreur moteur;
    TTableTest table("LIGNE", "DB_SANS_BASE");
    try {
        moteur.DetruireTable(table);
        FAIL();
    } catch (const TZUBDALException& e) {
        // The message is built from two names, the operation called and the engine that received
        // it, so a caller can tell which engine lacks which operation.
        EXPECT_EQ(e.Message(), "\"DetruireTable\" - n'est pas géré par le moteur \"TMoteurEnregistreur\" !");
    }
}

// The fill sees no handler, no master link, no index upkeep and no read-only flag, and the dataset
// gets all of them back afterwards, also when the fill fails.
TEST(Moteur, RemplirSansEvenementsRestaureToutMemeEnEchec)
{
    // The datasets, the handler and the engine are built inside the loop, so the failing pass
    // starts from fresh objects and inherits nothing from the successful one.
    for (bool echec : {false, true}) {
        TMemDataSet maitre("Maitre");
        maitre.AddField("CODE", ftString, 5);
        maitre.Open();
        TDataSource source(&maitre, "SourceMaitre");
        TMemDataSet detail("Detail");
        detail.AddField("CODE", ftString, 5);
        TField& montant = detail.AddField("MONTANT", ftInteger);
        // Both read-only flags are set, on the field and on the dataset, because the fill below
        // writes 5 into MONTANT. Each flag must be lifted for the fill and put back separately.
        montant.ReadOnly = true;
        detail.ReadOnly = true;
        int appelsAfterPost = 0;
        // The fill posts one row, so a handler left attached would bring this counter to 1.
        detail.Events().AfterPost = [&](TMemDataSet&) { ++appelsAfterPost; };
        detail.SetIndexFieldNames("CODE");
        detail.SetMasterSource(&source);
        detail.SetMasterFields("CODE");
        detail.Open();

        // A local engine replaces the fill itself, which lets the test look at the dataset in the
        // middle of RemplirDataSetSansEvenements, between the moment the settings are removed and
        // the moment they come back.
        class TMoteurFill : public TMoteurEnregistreur {
        public:
            bool Echec = false;
            bool VuSansMaitre = false;
            void RemplirDataSet(TMemDataSet& ds, bool) override
            {
                // Kept in a flag because these conditions hold during the fill only: the checks
                // made after the call expect the opposite of each one.
                VuSansMaitre = ds.MasterSource() == nullptr && !ds.IndexesEnabled() && !ds.ReadOnly;
                ds.Append();
                ds.FieldByName("CODE").SetAsString("A");
                ds.FieldByName("MONTANT").SetAsInteger(5);
                ds.Post();
                // The failure comes after the post, so the restoration is tried on a dataset that
                // has already received a row.
                if (Echec)
                    throw TZUBDALException("lecture interrompue");
            }
        } moteur;
        moteur.Echec = echec;
        if (echec)
            EXPECT_THROW(moteur.RemplirDataSetSansEvenements(detail, false), TZUBDALException);
        else
            moteur.RemplirDataSetSansEvenements(detail, false);
        EXPECT_TRUE(moteur.VuSansMaitre);
        EXPECT_EQ(appelsAfterPost, 0);
        EXPECT_TRUE(detail.Events().AfterPost != nullptr);
        EXPECT_EQ(detail.MasterSource(), &source);
        EXPECT_TRUE(detail.IndexesEnabled());
        EXPECT_TRUE(detail.ReadOnly);
        EXPECT_TRUE(detail.FieldByName("MONTANT").ReadOnly);
    }
}

// Maps the drive X: to a temporary directory through an environment variable, so that Windows
// paths can be resolved on a machine without such a drive.
class TypeMoteur : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Folders are created but no database file, so the tests below can depend on the folder
        // and the form of the path, not on the file.
        ASSERT_TRUE(QDir(Dossier.path()).mkpath("Dossiers/2024"));
        qputenv("MELIX_LECTEURS", ("X:=" + Dossier.path()).toUtf8());
    }
    // The variable belongs to the process. Left in place, it would map X: to a directory already
    // removed for the tests that run later.
    void TearDown() override { qunsetenv("MELIX_LECTEURS"); }
    QTemporaryDir Dossier;
};

TEST_F(TypeMoteur, CheminsConnus)
{
    // A blank path, an .MDB file and a plain folder give Jet; .db gives SQLite in either case; an
    // http or https prefix gives the web service, also in either case. What has no folder part is
    // taken as a host, which is why TEMP.DB alone is MySQL while the same name under a folder is
    // SQLite.
    const struct {
        QString chemin;
        TTypeMoteurZUB type;
    } cas[] = {
        {"", TTypeMoteurZUB::Jet},
        {"   ", TTypeMoteurZUB::Jet},
        {Dossier.path() + "/D_COMPTA.MDB", TTypeMoteurZUB::Jet},
        {Dossier.path() + "/TEMP.db", TTypeMoteurZUB::SQLite},
        {Dossier.path() + "/Dossiers/2024", TTypeMoteurZUB::Jet},
        {"X:\\DOSSIERS\\2024\\D_COMPTA.MDB", TTypeMoteurZUB::Jet},  // drive mapped, folder found in another case
        {"X:\\Dossiers\\Base.DB", TTypeMoteurZUB::SQLite},
        {"srv", TTypeMoteurZUB::MySQL},
        {"mariadb.cabinet.local:3307", TTypeMoteurZUB::MySQL},
        {"TEMP.DB", TTypeMoteurZUB::MySQL},  // a bare name has no folder: a host name
        {"Http://donnees.cabinet.fr/ws", TTypeMoteurZUB::WebService},
        {"HTTPS://donnees.cabinet.fr/ws", TTypeMoteurZUB::WebService},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ObtenirTypeMoteur(c.chemin), c.type) << c.chemin.toStdString();
}

// A file path whose folder cannot be reached is an error that names it, never a MySQL host.
TEST_F(TypeMoteur, CheminIntrouvableEstUneErreurQuiLeNomme)
{
    // Two kinds of failure are told apart. Q: and the network share have no mapping at all,
    // whereas X: is mapped and fails later, on the folder Absent.
    const struct {
        QString chemin;
        QString message;
    } cas[] = {
        {"Q:\\Dossiers\\D_COMPTA.MDB", "\"Q:\\Dossiers\\D_COMPTA.MDB\" est sur un lecteur ou un partage sans correspondance"},
        {"\\\\serveur\\partage\\D_COMPTA.MDB", "\"\\\\serveur\\partage\\D_COMPTA.MDB\" est sur un lecteur ou un partage sans correspondance"},
        {"X:\\Absent\\D_COMPTA.MDB", "Le dossier \"X:\\Absent\" de la base de données \"X:\\Absent\\D_COMPTA.MDB\" n'existe pas !"},
        {Dossier.path() + "/absent/TEMP.DB", "Le dossier \"" + Dossier.path() + "/absent\""},
    };
    for (const auto& c : cas) {
        try {
            ObtenirTypeMoteur(c.chemin);
            ADD_FAILURE() << "aucune erreur pour " << c.chemin.toStdString();
        } catch (const TZUBDALException& e) {
            // The text is searched for inside the message, since the last case gives only its
            // beginning.
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
        }
    }
}

TEST(FabriqueMoteurs, EnregistrementEtAbsence)
{
    // A null creator removes the registration, so the refusal below does not depend on what ran
    // before in the same process.
    TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::SQLite, nullptr);
    try {
        TZUBFabriqueMoteurs::Creer(TTypeMoteurZUB::SQLite);
        FAIL();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), "Le moteur \"TZUBMoteurSQLite\" n'est pas disponible !");
    }
    TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::SQLite, [] { return std::make_unique<TMoteurEnregistreur>("SQLite"); });
    auto moteur = TZUBFabriqueMoteurs::Creer(TTypeMoteurZUB::SQLite);
    EXPECT_EQ(TypeMoteurDe(*moteur), TTypeMoteurZUB::SQLite);
    EXPECT_EQ(moteur->NbEnregLecture(), 50);
    // The registry is static: without this line, later code asking for SQLite in this process
    // would be given the recording engine.
    TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::SQLite, nullptr);
    EXPECT_FALSE(TZUBFabriqueMoteurs::EstEnregistre(TTypeMoteurZUB::SQLite));
}
