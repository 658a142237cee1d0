// How the programs make a client-platform wrapper: client-access refusal, the library's trace file,
// and a construction the platform refuses, on a workstation configured for it or not.

#include "EGestion.h"
#include "U_FabriqueUqaClient.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsDivers.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBRegistre.h"
#include "UqaClientFactice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Replaces the common module so that a test can switch client access on or off at will. Any
// cabinet field other than CAB_CODE reads as "O".
class TCommunFabrique : public TModuleCommun {
public:
    bool AccesClient = false;
    bool ModeAccesClient() const override { return AccesClient; }
    Variant ChampCabinet(const QString& Champ) const override
    {
        return Champ == u"CAB_CODE" ? Variant(QStringLiteral("A")) : Variant(QStringLiteral("O"));
    }
};

class FabriqueUqaClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Redirects the registry to a temporary folder, so the keys written by Section do not
        // touch the user's settings. It has to precede the first registry access.
        qputenv("MELIX_REGISTRE", FRegistre.path().toUtf8());
        auto commun = std::make_unique<TCommunFabrique>();
        // The raw pointers are taken before ownership is handed over, and let a test change the
        // module and the platform once installed. They dangle after TearDown.
        FCommun = commun.get();
        DefinirModuleCommun(std::move(commun));
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        FPlateforme = &bibliotheque->Plateforme();
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
        ZUBParametre::Initialiser(QStringList{QStringLiteral("test")});
        // Installing the factory also clears its once-only marks, so a test does not depend on
        // what an earlier one already reported.
        InstallerFabriqueUqaClient();
    }
    void TearDown() override
    {
        DesinstallerFabriqueUqaClient();
        DefinirBibliothequeUqaClient(nullptr);
        DefinirModuleCommun(nullptr);
        ZUBLog::DefinirSiActive(false);
        ZUBParametre::Initialiser(QStringList{QStringLiteral("test")});
        qunsetenv("MELIX_REGISTRE");
    }
    // The word sandbox in the detail is what separates this failure from an ordinary refused
    // construction, which gives a null wrapper without any error.
    void Sandbox() { FPlateforme->Echecs.insert(QStringLiteral("TIConnexion.Create"), {QString(), QStringLiteral("Installation refusée (sandbox)")}); }
    // Writes the server and base names under one subkey of the global key. Empty texts leave a
    // section that exists but names nothing, a different case from a missing section.
    void Section(const QString& SousCle, const QString& Serveur, const QString& Base)
    {
        const QString cle = CleRegistreGlobal() + u'\\' + SousCle;
        ZUBRegistre::Ecrire(HKEY_CURRENT_USER, cle, QStringLiteral("DocvaneServeur"), Serveur);
        ZUBRegistre::Ecrire(HKEY_CURRENT_USER, cle, QStringLiteral("DocvaneBase"), Base);
    }

    QTemporaryDir FRegistre;
    TCommunFabrique* FCommun = nullptr;
    TPlateformeFactice* FPlateforme = nullptr;
};

TEST_F(FabriqueUqaClient, LAccesClientRefuseToutAppel)
{
    FCommun->AccesClient = true;
    try {
        // The refusal is an exception and not a null pointer, and comes whatever wrapper type is
        // asked for.
        InstancierDialogueUqaClient<TDossierClient>();
        FAIL() << "no refusal";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erreur : l'appel à la DLL COM est impossible dans l'utilisation de Bizvane Web !"));
    }
}

TEST_F(FabriqueUqaClient, LeFichierDeTraceEstCommenceUneFoisPuisComplete)
{
    ASSERT_NE(InstancierDialogueUqaClient<TIConnexion>(), nullptr);
    EXPECT_TRUE(FPlateforme->Journal.filter(QStringLiteral("setLog")).isEmpty()) << "trace off: no trace file";

    ZUBLog::DefinirSiActive(true);
    ASSERT_NE(InstancierDialogueUqaClient<TIConnexion>(), nullptr);
    ASSERT_NE(InstancierDialogueUqaClient<TDossierClient>(), nullptr);  // its construction assigns none
    ASSERT_NE(InstancierDialogueUqaClient<TIConnexion>(), nullptr);
    const QString fichier = FichierTraceUqaClient();
    EXPECT_TRUE(fichier.endsWith(QStringLiteral("/ZUBUqaClientCOM.rpt")));
    // Four wrappers were made but two lines are expected. The first connection ran with the trace
    // off, the dossier client sets no trace, and the last two connections start the file (true)
    // and then continue it (false). Starting it twice would erase the earlier lines.
    EXPECT_EQ(FPlateforme->Journal.filter(QStringLiteral("setLog")),
              (QStringList{QStringLiteral("TIConnexion.setLog(%1, true)").arg(fichier),
                           QStringLiteral("TIConnexion.setLog(%1, false)").arg(fichier)}));

    // A library that refuses the trace file gives no wrapper.
    FPlateforme->Echecs.insert(QStringLiteral("setLog"), {});
    EXPECT_EQ(InstancierDialogueUqaClient<TIConnexion>(), nullptr);
}

TEST_F(FabriqueUqaClient, LesLignesDuWrapperVontAuRapportDErreurs)
{
    QTemporaryDir rapport;
    ASSERT_TRUE(ZUBLog::CreerFichierLog(rapport.path(), QStringLiteral("fabrique.rpt"), true));
    TCollaborateurFactice collaborateur;
    collaborateur.Collaborateur.Code = QStringLiteral("C1");
    collaborateur.MotDePasse = QStringLiteral("pw");
    FPlateforme->Collaborateurs << collaborateur;
    // The base used to connect below is listed among the nomad ones, which is what makes the
    // wrapper write OUI in its line.
    FPlateforme->BasesNomades = {QStringLiteral("UQA_LOCALE")};
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    ASSERT_NE(connexion, nullptr);
    ASSERT_TRUE(connexion->Connecter(QStringLiteral("C1"), QStringLiteral("pw"), QStringLiteral("srv"), QStringLiteral("UQA_LOCALE")));
    QFile fichier(rapport.filePath(QStringLiteral("fabrique.rpt")));
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(fichier.readAll()).contains(QStringLiteral("TIConnexionBaseBase:UqaClientNomade=OUI")));
    ZUBLog::Finaliser();  // the report's folder goes with the test
}

TEST_F(FabriqueUqaClient, UneConstructionOrdinaireEnEchecNeDonneRien)
{
    FPlateforme->Echecs.insert(QStringLiteral("TIConnexion.Create"), {QString(), QStringLiteral("Bibliothèque introuvable")});
    // Repeated to show that an ordinary failure stays silent each time, unlike the sandbox one,
    // whose first occurrence raises an error on a configured workstation.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(InstancierDialogueUqaClient<TIConnexion>(), nullptr);
}

TEST_F(FabriqueUqaClient, SandboxSurUnPosteReliEstSignaleUneSeuleFois)
{
    Sandbox();
    // A server and a base in the default section mean that this workstation is supposed to reach
    // the platform, so the failure deserves an error.
    Section(QStringLiteral("Repertoires"), QStringLiteral("srv"), QStringLiteral("uqa"));
    try {
        InstancierDialogueUqaClient<TIConnexion>();
        FAIL() << "no connection error";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erreur lors de communication avec UQAClient, la liaison ne peut pas être établie !\n"
                                              "Installation refusée (sandbox)"));
    }
    EXPECT_EQ(InstancierDialogueUqaClient<TIConnexion>(), nullptr) << "the second time is silent";
}

TEST_F(FabriqueUqaClient, SandboxSelonLaSectionDeLEnvironnementEtLaLigneDeCommande)
{
    Sandbox();
    struct Cas {
        QStringList Parametres;
        bool Erreur;
    };
    // The default section exists but is empty, and section 2 is complete. The result then depends
    // on the command line: /CONFIG:2 selects Repertoires2, and /SERVER with /BASE stand in for the
    // section's values, whereas /SERVER alone is not enough.
    Section(QStringLiteral("Repertoires"), QString(), QString());
    Section(QStringLiteral("Repertoires2"), QStringLiteral("srv"), QStringLiteral("uqa"));
    const Cas cas[] = {
        {{}, false},                                                             // the section names no server
        {{QStringLiteral("/SERVER=srv")}, false},                                 // one switch only
        {{QStringLiteral("/SERVER=srv"), QStringLiteral("/BASE=uqa")}, true},     // both switches
        {{QStringLiteral("/CONFIG:2")}, true},                                    // environment 2's section
    };
    for (const Cas& c : cas) {
        // Without this the error raised by the third case would already be marked as reported, and
        // the fourth would wrongly stay silent.
        InstallerFabriqueUqaClient();  // fresh marks
        ZUBParametre::Initialiser(QStringList{QStringLiteral("test")} + c.Parametres);
        bool erreur = false;
        try {
            EXPECT_EQ(InstancierDialogueUqaClient<TIConnexion>(), nullptr);
        } catch (const EGestion&) {
            erreur = true;
        }
        EXPECT_EQ(erreur, c.Erreur) << c.Parametres.join(u' ').toStdString();
    }

    // A section that does not exist is said, with its full path.
    InstallerFabriqueUqaClient();
    // Repertoires7 was never written, so the reading of the configuration itself fails, and that
    // error replaces the connection one.
    ZUBParametre::Initialiser(QStringList{QStringLiteral("test"), QStringLiteral("/CONFIG:7")});
    try {
        InstancierDialogueUqaClient<TIConnexion>();
        FAIL() << "no registry error";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible de lire la clé de registre \"%1\\Repertoires7\" !").arg(CleRegistreGlobal()));
    }
}

} // namespace
