// The environment's OuvrirDossier and FermerDossier on a firm made by the firm maker, on files and
// on the MariaDB test server. The accounting data module is played by a small module that opens
// the dossier's accounting database through OuvrirBaseDossier and records the connected user, as
// the real one does.
#include "CabinetTest.h"
#include "EGestion.h"
#include "U_ConnexionUtilisateur.h"
#include "U_ModulesDonnees.h"
#include "U_OuvrirCabinet.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "UqaClientFactice.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The public members are the tests' controls on this module: Refuser makes an opening fail,
// Ouvertures counts the attempts and Etapes keeps their order.
class TModuleComptaTest : public TModuleApplication {
public:
    // Connectes() queries the database by the name DB_D_COMPTA, so the name set here and the one
    // in that query must stay the same.
    TModuleComptaTest() : Base(QStringLiteral("DatabaseD_COMPTA")) { Base.SetDatabaseName(QStringLiteral("DB_D_COMPTA")); }
    bool OuvrirDossier(const QString& DosCode, bool Script, bool, bool, bool) override
    {
        // Counted before the refusal is looked at, so a refused opening counts as an attempt too.
        ++Ouvertures;
        if (Refuser) return false;
        if (!OuvrirBaseDossier(CodeCabinet(), DosCode, ParametrageCommun().RepCompta, QStringLiteral("D_COMPTA.MDB"), Base,
                               Script))
            return false;
        // The user is recorded once the base is open. Both returns of false come earlier, so a
        // failed opening records no user through this module and adds no step.
        TConnexionDossier::ConnecterUtilisateur();
        Etapes << QStringLiteral("compta");
        return true;
    }
    void ModulesDossierOuverts() override { Etapes << QStringLiteral("modules ouverts"); }
    void FermerDossier(bool) override
    {
        // The user's row is in the dossier's own database, so it has to be removed while Base is
        // still open. With the two lines swapped, the row would have no open base to be removed
        // from.
        TConnexionDossier::DeConnecterUtilisateur();
        Base.Close();
    }
    TZUBDataBase Base;
    bool Refuser = false;
    int Ouvertures = 0;
    // The steps of the openings, the other modules' included.
    QStringList Etapes;
};

// A module opened beside the accounting one, which only tells its opening.
class TModuleAnnexeTest : public TModuleApplication {
public:
    // Etapes is kept by reference and not copied: the list belongs to the accounting module, which
    // has to stay alive as long as this module can be opened.
    TModuleAnnexeTest(QString Nom, QStringList& Etapes) : FNom(std::move(Nom)), FEtapes(Etapes) {}
    bool OuvrirDossier(const QString&, bool, bool, bool, bool) override
    {
        FEtapes << FNom;
        return true;
    }

private:
    QString FNom;
    QStringList& FEtapes;
};

// The accounting commons, which this test does not carry.
class TCommunsComptaTest : public TModuleCompta {
public:
    void OuvrirCommun(bool) override {}
};

// Registers a new accounting module and its commons, and returns the module for the test to steer.
// It comes before the firm opening in each test here.
TModuleComptaTest& InstallerModules()
{
    auto module = std::make_unique<TModuleComptaTest>();
    // Taken before the move: moving a unique_ptr hands over ownership without moving the object,
    // so the reference stays good as long as the registered module lives.
    TModuleComptaTest& reference = *module;
    DefinirModuleApplication(aCompta, std::move(module));
    DefinirModuleCompta(std::make_unique<TCommunsComptaTest>());
    return reference;
}

// The collaborator and the password come from the parameter line, so the test has to call
// Parametres() first.
bool OuvrirLeCabinet()
{
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aCompta};
    return ouverture.Executer();
}

// Counts the rows of collaborator ADMIN in the dossier's UTILISATEUR table. The query goes through
// the database name, so the module's Base must be open at the time of the call.
int Connectes(TModuleComptaTest& Module)
{
    return ZUBBdd::CompterNbEnregRequete(QStringLiteral("DB_D_COMPTA"),
                                         QStringLiteral("SELECT UTI_CODE FROM UTILISATEUR WHERE UTI_COL_CODE = \"ADMIN\""));
}

} // namespace

TEST(OuvertureDossier, DossierDeFichiers)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    TModuleComptaTest& compta = InstallerModules();
    ASSERT_TRUE(OuvrirLeCabinet());
    EXPECT_EQ(TitreFichePrincipale(), QStringLiteral("Ledvane - Aucun dossier ouvert"));

    // A dossier that lost its files gets the empty templates.
    const QString dossier = t.Chemin(QStringLiteral("Donnees/1DUPONT"));
    ASSERT_TRUE(QFile::remove(dossier + QStringLiteral("/D_COMPTA.MDB")));
    // The accounting application is the one asked for below, yet the fixed assets file is expected
    // back as well: the templates do not depend on the list of applications.
    ASSERT_TRUE(QFile::remove(dossier + QStringLiteral("/D_IMMO.MDB")));
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta}, false, false, true, false, false);
    EXPECT_TRUE(DossierOuvert());
    EXPECT_EQ(CodeDossier(), QStringLiteral("DUPONT"));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/D_COMPTA.MDB")));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/D_IMMO.MDB")));
    // One row, written by the module's ConnecterUtilisateur() during the opening.
    EXPECT_EQ(Connectes(compta), 1);
    // The compared text stops after the day and month, so the test does not depend on the year of
    // the accounting period.
    EXPECT_TRUE(TitreFichePrincipale().startsWith(QStringLiteral("Ledvane - 1 DUPONT SARL DUPONT - Exercice du 01/01/")))
        << TitreFichePrincipale().toStdString();
    EXPECT_EQ(TitreApplication(), QStringLiteral("1 DUPONT SARL DUPONT"));

    // Another dossier cannot open while this one is active; the same one opens again.
    try {
        OuvrirDossier(QStringLiteral("MARTIN"), {aCompta}, false, false, true, false, false);
        FAIL() << "deux dossiers ouverts";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Le dossier \"MARTIN\" ne peut être ouvert car le dossier \"DUPONT\" est déjà actif !"));
    }
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta}, false, false, true, false, false);
    // The first opening of DUPONT gives 1 and its reopening 2. MARTIN adds nothing, which shows
    // that it was refused before the accounting module was called.
    EXPECT_EQ(compta.Ouvertures, 2);

    FermerDossier(TAppli(), false);
    EXPECT_FALSE(DossierOuvert());
    EXPECT_EQ(TitreFichePrincipale(), QStringLiteral("Ledvane - Aucun dossier ouvert"));
    // FermerDossier() has closed Base through the module, so the test opens it again by itself to
    // read the table. A count of 0 shows that the closing removed the row which had been counted
    // as 1.
    compta.Base.Open();
    EXPECT_EQ(Connectes(compta), 0);
    compta.Base.Close();
}

TEST(OuvertureDossier, RefusEtModuleQuiNOuvrePas)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    TModuleComptaTest& compta = InstallerModules();
    ASSERT_TRUE(OuvrirLeCabinet());
    // Refuser is still false here: it is the empty list of applications that throws, not the
    // module.
    EXPECT_THROW(OuvrirDossier(QStringLiteral("DUPONT"), TAppli(), false, false, true, false, false), EGestion);
    // From here the module returns false before it touches its database, and OuvrirDossier() has
    // to turn that into an exception with its own message.
    compta.Refuser = true;
    try {
        OuvrirDossier(QStringLiteral("DUPONT"), {aCompta}, false, false, true, false, false);
        FAIL() << "dossier annoncé ouvert";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible d'ouvrir le dossier !"));
    }
    // A failed opening must not leave the dossier marked as active, as an active dossier keeps the
    // others from opening.
    EXPECT_FALSE(DossierOuvert());
}

// The accounting module hears that the modules opened beside it are open once they all are (what
// waited for their databases is done then), and only after its own opening succeeded.
TEST(OuvertureDossier, ModulesAnnexesOuvertsApresLaComptabilite)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    TModuleComptaTest& compta = InstallerModules();
    // Both side modules write to the accounting module's list, so a single list gives the order
    // across the three modules.
    DefinirModuleApplication(aImmo, std::make_unique<TModuleAnnexeTest>(QStringLiteral("immo"), compta.Etapes));
    DefinirModuleApplication(aORI, std::make_unique<TModuleAnnexeTest>(QStringLiteral("révision"), compta.Etapes));
    ASSERT_TRUE(OuvrirLeCabinet());
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta, aImmo, aORI}, false, false, true, false, false);
    // Each module adds its name as it opens, in the order of the list passed above. The last entry
    // comes from ModulesDossierOuverts(), called on the accounting module after "révision".
    EXPECT_EQ(compta.Etapes, (QStringList{"compta", "immo", "révision", "modules ouverts"}));
    FermerDossier(TAppli(), false);

    // The same module object serves again, so the four steps of the first opening have to go
    // before the second one is judged.
    compta.Etapes.clear();
    compta.Refuser = true;
    // The third flag is false here, where the refusal test passes true: the refused opening comes
    // back without an exception. The empty list then shows that "immo" was not opened after the
    // refusal and that ModulesDossierOuverts() was not called.
    OuvrirDossier(QStringLiteral("DUPONT"), {aCompta, aImmo}, false, false, false, false, false);
    EXPECT_EQ(compta.Etapes, QStringList());
}

TEST(OuvertureDossier, ApplicationsDuDossier)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    InstallerModules();
    ASSERT_TRUE(OuvrirLeCabinet());
    // Reads DOS_APPLI from the commons at each call, so the checks see what was stored and not a
    // value kept from before.
    const auto applis = [] {
        return ZUBBdd::RecupererValeurChampStr(QStringLiteral("DB_C_COMMUN"), QStringLiteral("DOSSIER"),
                                               QStringLiteral("DOS_CODE"), QStringLiteral("DUPONT"),
                                               QStringLiteral("DOS_APPLI"));
    };
    AjouterApplisDossier(QStringLiteral("1"), QStringLiteral("DUPONT"), {aCompta, aPlaq});
    EXPECT_EQ(applis(), QStringLiteral("CI"));
    // The applications are added to those already stored: "CI" becomes "CIP", with the earlier
    // letters kept. aImmo brings no further letter, so four applications passed in two calls give
    // three letters.
    AjouterApplisDossier(QStringLiteral("1"), QStringLiteral("DUPONT"), {aPaie, aImmo});
    EXPECT_EQ(applis(), QStringLiteral("CIP"));
    // A dossier code that is not in the commons throws instead of being passed over.
    EXPECT_THROW(AjouterApplisDossier(QStringLiteral("1"), QStringLiteral("INCONNU"), {aPaie}), EGestion);
}

TEST(OuvertureDossier, DossierSurLeServeurMariaDB)
{
    EXIGER_SERVEUR_MARIADB();
    // The same "host:port" text goes into the firm's description and into the client platform
    // below, so that the platform knows the server under the name the firm uses.
    const QString serveur = VariableTest("MELIX_TEST_MYSQL_HOST") + u':' + VariableTest("MELIX_TEST_MYSQL_PORT");
    TCabinetTest t;
    TDescriptionCabinet description = DescriptionTest(QString());
    description.ServeurSQL = serveur;
    description.UtilisateurSQL = VariableTest("MELIX_TEST_MYSQL_USER");
    description.MotDePasseSQL = VariableTest("MELIX_TEST_MYSQL_PASSWORD");
    // The process number in the code gives each run its own accounting database on a server that
    // several runs may share.
    description.Dossiers = {{QStringLiteral("DUP%1").arg(getpid()), QStringLiteral("SARL DUPONT"), QString(), QString()}};
    t.Creer(description);
    // The client platform knows the server: the MariaDB checks of the commons and dossiers pass.
    auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
    plateforme->AjouterServeur({serveur, description.UtilisateurSQL, description.MotDePasseSQL, true});
    // Ownership passes to the environment here, before the firm opens, because the opening already
    // makes the MariaDB checks.
    DefinirBibliothequeUqaClient(std::move(plateforme));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    TModuleComptaTest& compta = InstallerModules();
    ASSERT_TRUE(OuvrirLeCabinet());
    // Shows that the commons really are on the server: without this check the test could pass on
    // files.
    EXPECT_EQ(DataModuleBDDCommun().DatabaseC_COMMUN.Moteur()->NomMoteur(), QStringLiteral("MySQL"));

    const QString code = description.Dossiers[0].Code;
    OuvrirDossier(code, {aCompta}, false, false, true, false, false);
    EXPECT_TRUE(DossierOuvert());
    EXPECT_EQ(compta.Base.Moteur()->NomMoteur(), QStringLiteral("MySQL"));
    EXPECT_EQ(Connectes(compta), 1);
    FermerDossier(TAppli(), false);
    EXPECT_FALSE(DossierOuvert());

    // The commons are closed before their database is dropped, and the two drops go through a
    // connection made for them.
    FermerCommun(AppliEnCours(), nullptr);
    auto serveurSQL = ZUBBdd::CreerConnexionMariaDB(QString(), VariableTest("MELIX_TEST_MYSQL_HOST"),
                                                    VariableTest("MELIX_TEST_MYSQL_PORT"), description.UtilisateurSQL,
                                                    description.MotDePasseSQL, QString(), QString(), true);
    serveurSQL->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE prod_commun"));
    // The accounting database is named after the dossier, "compta_" followed by its code, so the
    // drop uses the code built above from the process number.
    serveurSQL->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE compta_") + code);
}

TEST(OuvertureDossier, UtilisateursDUnDossierFerme)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    InstallerModules();
    ASSERT_TRUE(OuvrirLeCabinet());
    // The dossier is the one argument that changes between the calls; the firm stays "1" and the
    // flags are the same.
    const auto verifier = [](const char* Dossier) {
        return TConnexionDossier::VerifierUtilisateursConnectes(true, false, QStringLiteral("1"),
                                                                QString::fromLatin1(Dossier), false, true);
    };
    EXPECT_FALSE(verifier("DUPONT"));
    {
        // The block ends the life of this object, and of its hold on the file, before the check
        // below opens the same dossier.
        TDossierComptaTest dossier(QStringLiteral("DB_TEST_DUPONT"));
        dossier.Base.CreerMoteur(TTypeMoteurZUB::Jet, t.Chemin(QStringLiteral("Donnees/1DUPONT/D_COMPTA.MDB")));
        dossier.Base.Open();
        dossier.AjouterUtilisateur(QStringLiteral("POSTE9@paul"), QStringLiteral("PAUL"), IlYA(5));
    }
    // Two answers for the two checks that follow: one for the list of connected users, one for the
    // missing file.
    t.Scenario->Repondre(mrOk).Repondre(mrOk);
    EXPECT_TRUE(verifier("DUPONT"));
    EXPECT_TRUE(t.Scenario->Dialogues().last().Message.endsWith(QStringLiteral("\r\nPOSTE9@paul")));
    ASSERT_TRUE(QFile::remove(t.Chemin(QStringLiteral("Donnees/1MARTIN/D_COMPTA.MDB"))));
    // False is also the answer when the accounting file is missing. The message is what tells this
    // case from a dossier with nobody connected.
    EXPECT_FALSE(verifier("MARTIN"));
    EXPECT_EQ(t.Scenario->Dialogues().last().Message, QStringLiteral("Le fichier D_COMPTA du dossier MARTIN est introuvable !"));
}
