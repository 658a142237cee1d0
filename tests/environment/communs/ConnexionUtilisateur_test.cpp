// The connected users of a dossier, on a Jet file and on the MariaDB test server: registration
// with the collaborator, refresh of the time, the presence window, the purge, the warnings, an
// unreadable table, and the presence refreshed by the background thread while a writer holds the
// file.
#include "D_BDDCommun.h"
#include "DossierTest.h"
#include "InterfaceScenario.h"
#include "U_ConnexionUtilisateur.h"
#include "U_PresenceDossier.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBParametre.h"
#include "U_ZUBLog.h"
#include "U_ZUBSysteme.h"

#include <gtest/gtest.h>

namespace {

// Runs the same presence scenarios on a Jet file and on a MariaDB server, with the engine as test
// parameter. ConnecterUtilisateur writes this program's row in UTILISATEUR and starts the
// heartbeat of TPresenceDossier, which renews the row's time. Tests that check registration alone
// stop the heartbeat straight away; those on the heartbeat age the row, wake the thread and wait
// for its signal. The user interface, the parameter line and the commons module are shared by the
// process, so SetUp prepares them and TearDown releases them.
enum class TMoteur { Jet, MySQL };

class ConnexionUtilisateur : public ::testing::TestWithParam<TMoteur> {
protected:
    void SetUp() override
    {
        // Asked before any state is set or any dossier created.
        if (GetParam() == TMoteur::MySQL) EXIGER_SERVEUR_MARIADB();
        ZUBParametre::Initialiser(QStringList());
        auto scenario = std::make_unique<TInterfaceScenario>();
        // The guard takes ownership below; this plain pointer stays usable until TearDown resets
        // Garde.
        Scenario = scenario.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
        // The collaborator that registration must write in UTI_COL_CODE.
        DataModuleBDDCommun().SetCollaborateur(QStringLiteral("JEAN"));
        if (GetParam() == TMoteur::Jet)
            Dossier.CreerJet(Repertoire.filePath(QStringLiteral("D_COMPTA.MDB")));
        else
            Dossier.CreerMySQL(QStringLiteral("presence"));
    }
    void TearDown() override
    {
        // The heartbeat stops first, since its thread must not run on while the commons module and
        // the dossier are taken down.
        TPresenceDossier::Arreter();
        Garde.reset();
        LibererDataModuleBDDCommun();
        ZUBParametre::Finaliser();
    }
    // Rows of this program seen within the presence window.
    int Present()
    {
        // The condition comes from the production code, in the SQL of the engine under test. A row
        // that exists but is too old counts as 0.
        return Dossier.Compter(QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR WHERE (UTI_CODE = %1) AND %2")
                                   .arg(ZUBValSQLJet::Texte(TConnexionUtilisateur::NomConnexion()),
                                        TConnexionDossier::ConditionPresence(GetParam() == TMoteur::MySQL)));
    }
    // Has no WHERE clause: every row of the table gets the same age, not just this program's.
    void Vieillir(int Secondes)
    {
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("UPDATE UTILISATEUR SET UTI_DATE_HEURE = %1")
                                                               .arg(TDossierComptaTest::LitteralMoment(IlYA(Secondes))));
    }

    // Declared before Dossier, so the folder is removed only after the dossier using its file is
    // destroyed.
    QTemporaryDir Repertoire;
    TDossierComptaTest Dossier;
    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
};

} // namespace

TEST_P(ConnexionUtilisateur, EnregistrementAvecLeCollaborateurEtRafraichissement)
{
    TConnexionDossier::ConnecterUtilisateur();
    // Stopped at once, otherwise a heartbeat could renew the time after Vieillir and hide what the
    // second registration does.
    TPresenceDossier::Arreter();
    EXPECT_EQ(Present(), 1);
    EXPECT_EQ(Dossier.Compter(QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR WHERE UTI_COL_CODE = \"JEAN\"")), 1);
    // A second registration is a sign of life: the time moves, no second row.
    Vieillir(300);
    // 300 seconds is beyond the window of 135, so the row is there but not present.
    EXPECT_EQ(Present(), 0);
    TConnexionDossier::ConnecterUtilisateur();
    TPresenceDossier::Arreter();
    EXPECT_EQ(Present(), 1);
    EXPECT_EQ(Dossier.Compter(QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR")), 1);

    TConnexionDossier::DeConnecterUtilisateur();
    EXPECT_EQ(Dossier.Compter(QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR")), 0);
    EXPECT_FALSE(TPresenceDossier::Active());
}

TEST_P(ConnexionUtilisateur, LaPurgeRetireLesLignesDePlusDeDouzeHeures)
{
    // The limit is 43200 seconds; 46860 is over it and 39600 under it. Registering is what
    // triggers the purge.
    Dossier.AjouterUtilisateur(QStringLiteral("ANCIEN@x"), QStringLiteral("A"), IlYA(13 * 3600 + 60));
    Dossier.AjouterUtilisateur(QStringLiteral("RECENT@x"), QStringLiteral("B"), IlYA(11 * 3600));
    TConnexionDossier::ConnecterUtilisateur();
    TPresenceDossier::Arreter();
    EXPECT_EQ(Dossier.Compter(QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR WHERE UTI_CODE = \"ANCIEN@x\"")), 0);
    EXPECT_EQ(Dossier.Compter(QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR WHERE UTI_CODE = \"RECENT@x\"")), 1);
}

TEST_P(ConnexionUtilisateur, FenetreDePresenceEtAvertissements)
{
    // Afficher asks for the warning dialogue, and Tous makes this program's own row count too. The
    // other arguments stay fixed.
    const auto verifier = [](bool Afficher, bool Tous) {
        return TConnexionDossier::VerifierUtilisateursConnectes(Afficher, true, QString(), QString(), Tous, true);
    };
    Dossier.AjouterUtilisateur(QStringLiteral("#AC@client"), QString(), IlYA(10));
    // Queues the answer for one dialogue; the check on ReponsesRestantes at the end proves that
    // each queued answer was used.
    Scenario->Repondre(mrOk);
    EXPECT_TRUE(verifier(true, false));
    EXPECT_EQ(Scenario->Dialogues().last().Message,
              QStringLiteral("Un ou plusieurs utilisateurs Webvane sont actuellement connectés sur ce dossier"));
    // The portal row is still there, yet the message now lists collaborators only.
    Dossier.AjouterUtilisateur(QStringLiteral("POSTE@paul"), QStringLiteral("PAUL"), IlYA(10));
    Scenario->Repondre(mrOk);
    EXPECT_TRUE(verifier(true, false));
    EXPECT_EQ(Scenario->Dialogues().last().Message,
              QStringLiteral("Un ou plusieurs collaborateurs sont actuellement connectés sur ce dossier :\r\nPOSTE@paul"));

    // The window of 135 seconds, and this program's own row.
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("DELETE * FROM UTILISATEUR"));
    // 130 and 140 seconds frame the limit, with five seconds of margin on each side for the test's
    // own running time.
    Dossier.AjouterUtilisateur(QStringLiteral("POSTE@paul"), QStringLiteral("PAUL"), IlYA(130));
    EXPECT_TRUE(verifier(false, false));
    Vieillir(140);
    EXPECT_FALSE(verifier(false, false));
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("DELETE * FROM UTILISATEUR"));
    // Being alone on the dossier is not a reason to warn, unless all rows are asked for.
    Dossier.AjouterUtilisateur(TConnexionUtilisateur::NomConnexion(), QStringLiteral("JEAN"), IlYA(5));
    EXPECT_FALSE(verifier(false, false));
    EXPECT_TRUE(verifier(false, true));
    EXPECT_EQ(Scenario->ReponsesRestantes(), 0);
}

TEST_P(ConnexionUtilisateur, UneTableIlliseCompteCommeUnUtilisateurPossible)
{
    // Dropping the table makes the read fail. The answer is then true, because a connected user
    // cannot be ruled out.
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("DROP TABLE UTILISATEUR"));
    EXPECT_TRUE(TConnexionDossier::VerifierUtilisateursConnectes(false, true, QString(), QString(), false, true));
    Scenario->Repondre(mrOk);
    EXPECT_TRUE(TConnexionDossier::VerifierUtilisateursConnectes(true, true, QString(), QString(), false, true));
    EXPECT_TRUE(Scenario->Dialogues().last().Message.startsWith(
        QStringLiteral("Impossible de vérifier les utilisateurs connectés sur ce dossier")));
    // The web-user test and the list never raise.
    EXPECT_FALSE(TConnexionDossier::RecupererUtilisateursEntrepriseConnecte());
    // Failure shows as a null list, so callers must test the pointer before reading it.
    EXPECT_EQ(TConnexionDossier::RecupererListeUtilisateursConnectes(), nullptr);
}

TEST_P(ConnexionUtilisateur, AccesClient)
{
    DataModuleBDDCommun().SetModeAccesClient(true);
    // The name is cut to 30 characters, prefix included; the ordinary name further down obeys the
    // same limit.
    EXPECT_EQ(TConnexionUtilisateur::NomConnexion(), (QStringLiteral("#AC@") + ZUBSysteme::ObtenirNomUtilisateur()).left(30));
    // With the table gone, any attempt to read it would answer true, as in the previous test; the
    // false below proves that no read took place.
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("DROP TABLE UTILISATEUR"));
    // Without control of the client access, nothing is read.
    EXPECT_FALSE(TConnexionDossier::VerifierUtilisateursConnectes(true, true, QString(), QString(), false, false));
    DataModuleBDDCommun().SetModeAccesClient(false);
    EXPECT_LE(TConnexionUtilisateur::NomConnexion().size(), 30);
}

TEST_P(ConnexionUtilisateur, UtilisateursDuPortailEtListe)
{
    Dossier.AjouterUtilisateur(QStringLiteral("#AC@client"), QString(), IlYA(10));
    // 5000 seconds is far outside the window, but the row stays in the list: it gets the value 1,
    // against 2 for a present user.
    Dossier.AjouterUtilisateur(QStringLiteral("POSTE@paul"), QStringLiteral("PAUL"), IlYA(5000));
    EXPECT_TRUE(TConnexionDossier::RecupererUtilisateursEntrepriseConnecte());
    const auto liste = TConnexionDossier::RecupererListeUtilisateursConnectes();
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(liste->ValeurCle(QStringLiteral("#AC@client")), QStringLiteral("2"));
    EXPECT_EQ(liste->ValeurCle(QStringLiteral("POSTE@paul")), QStringLiteral("1"));
    Vieillir(500);
    EXPECT_FALSE(TConnexionDossier::RecupererUtilisateursEntrepriseConnecte());
}

TEST_P(ConnexionUtilisateur, LaPresenceSeRafraichitPendantQuUnAutreEcrit)
{
    TConnexionDossier::ConnecterUtilisateur();
    ASSERT_TRUE(TPresenceDossier::Active());
    // The heartbeat is left running here, unlike in the registration tests, because its own
    // refresh must bring the row back.
    Vieillir(300);
    EXPECT_EQ(Present(), 0);
    // Read before the wake-up, so the single extra signal can be checked exactly.
    const int avant = TPresenceDossier::NombreSignaux();
    if (GetParam() == TMoteur::Jet) {
        // A write transaction of another connection holds the file while the heartbeat is asked.
        JetConnexion ecrivain;
        ASSERT_TRUE(ecrivain.Ouvrir(Repertoire.filePath(QStringLiteral("D_COMPTA.MDB"))));
        ASSERT_TRUE(ecrivain.DebutTransaction());
        ASSERT_GE(ecrivain.Executer(QStringLiteral("INSERT INTO SEMAPHORE (SE_CODE, SE_VAL) VALUES (\"IMPORT\", \"X\")")), 0);
        // Woken between the write and its commit, so the heartbeat meets a busy file and must
        // still succeed once the writer has finished.
        TPresenceDossier::Reveiller();
        ASSERT_TRUE(ecrivain.Valider());
    } else {
        TPresenceDossier::Reveiller();
    }
    ASSERT_TRUE(TPresenceDossier::AttendreSignaux(1));
    TStringList trace;
    // The last trace lines go into the failure message, to show what the thread met.
    ZUBLog::RetournerFinTracer(trace, 5);
    EXPECT_EQ(TPresenceDossier::NombreSignaux(), avant + 1) << trace.Text().toStdString();
    EXPECT_EQ(Present(), 1);
}

// The tests of what only a server has: sessions.
class ConnexionUtilisateurServeur : public ConnexionUtilisateur {};

// On the server the heartbeat's own session is logged in by its first heartbeat, not by the
// opening, and it keeps that session for the next ones.
TEST_P(ConnexionUtilisateurServeur, LaSessionDePresenceNaitAuPremierSignal)
{
    // The sessions there before, an earlier test's closing ones included, are left out: the server
    // may still list a session its client closed.
    QString sessions = QStringLiteral("SELECT ID FROM INFORMATION_SCHEMA.PROCESSLIST WHERE DB = DATABASE()");
    // Dossier.Base has a session of its own, so this list cannot be empty; an empty one would also
    // make the NOT IN () below invalid SQL.
    QStringList anciennes;
    for (const auto vue = ZUBBdd::CreerRequete(Dossier.Base, sessions, true); !vue->Eof(); vue->Next())
        anciennes << vue->Fields(0).AsString();
    ASSERT_FALSE(anciennes.isEmpty());
    sessions += QStringLiteral(" AND ID NOT IN (%1)").arg(anciennes.join(u','));
    TConnexionDossier::ConnecterUtilisateur();
    ASSERT_TRUE(TPresenceDossier::Active());
    // The registration itself went through the connection already open, so no new session appears
    // yet.
    EXPECT_EQ(Dossier.Compter(sessions), 0);
    Vieillir(300);
    // AttendreSignaux takes the running total, 1 then 2. One new session after both signals shows
    // that the second did not add another.
    for (int signal = 1; signal <= 2; ++signal) {
        TPresenceDossier::Reveiller();
        ASSERT_TRUE(TPresenceDossier::AttendreSignaux(signal));
        EXPECT_EQ(TPresenceDossier::NombreSignaux(), signal);
        EXPECT_EQ(Present(), 1);
        EXPECT_EQ(Dossier.Compter(sessions), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ConnexionUtilisateur, ::testing::Values(TMoteur::Jet, TMoteur::MySQL),
                         [](const auto& Info) { return Info.param == TMoteur::Jet ? "Jet" : "MySQL"; });
// Only the server engine is given, since a Jet file has no process list to query.
INSTANTIATE_TEST_SUITE_P(Moteurs, ConnexionUtilisateurServeur, ::testing::Values(TMoteur::MySQL),
                         [](const auto&) { return "MySQL"; });
