// The connection handed over by a sibling program, the commons opening treatment, database
// locations and the settings of an environment.
#include "ContexteCabinet.h"

#include "Registre.h"
#include "U_EnvironnementZUB.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_UtilsGestion_OuvrirCommun.h"
#include "U_ZUBMoteurWebService.h"
#include "UqaClientFactice.h"

namespace {

// The tests below install a platform client, an accounting module and a payroll module that the
// base fixture does not know about, so this class adds their removal to its teardown.
class Connexions : public ContexteCabinet {
protected:
    void TearDown() override
    {
        // The recording modules keep a reference to a TAppels local to the test body, already
        // destroyed when teardown runs. They are dropped first, before the base teardown can reach
        // them.
        DefinirBibliothequeUqaClient(nullptr);
        DefinirModuleCompta(nullptr);
        DefinirModulePaie(nullptr);
        ContexteCabinet::TearDown();
    }
};

TEST_F(Connexions, LaChaineDeConnexionDevientLesParametresDeLOuverture)
{
    auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
    // The second value is left empty on purpose: the test expects no /PASSCRYPTE parameter at all,
    // rather than an empty one.
    plateforme->AjouterChaineConnexion(QStringLiteral("XYZ"), {QStringLiteral("COL1"), QString(), QStringLiteral("srv"),
                                                               QStringLiteral("base"), QStringLiteral("DOS7")});
    DefinirBibliothequeUqaClient(std::move(plateforme));
    // An old /SERVER is given beside the connection so that reading back "srv" proves the
    // connection's value replaces one already present.
    ZUBParametre::Initialiser(QStringList{QStringLiteral("-CONNEXION=XYZ"), QStringLiteral("/SERVER=ancien")});
    TraiterParametreConnexion();
    EXPECT_EQ(ZUBParametre::Lire(QStringLiteral("/UTIL")), QStringLiteral("COL1"));
    EXPECT_FALSE(ZUBParametre::Existe(QStringLiteral("/PASSCRYPTE=")));
    EXPECT_EQ(ZUBParametre::Lire(QStringLiteral("/SERVER")), QStringLiteral("srv"));
    EXPECT_EQ(ZUBParametre::Lire(QStringLiteral("/BASE")), QStringLiteral("base"));
    // The platform cannot be reached: the dossier is not set.
    EXPECT_FALSE(ZUBParametre::Existe(QStringLiteral("/DOSSIER=")));
    // Initialiser must drop the earlier parameters: /UTIL was COL1 a moment ago, and the last
    // check expects it to be gone.
    ZUBParametre::Initialiser(QStringList{QStringLiteral("-CONNEXION=INCONNUE")});
    // The answer is queued before the call because the message box opens, and needs its reply,
    // during TraiterParametreConnexion.
    Scenario->Repondre(mrOk);
    TraiterParametreConnexion();
    // Index 0 also shows that the valid connection above opened no dialog.
    EXPECT_EQ(Scenario->Dialogues()[0].Message, QStringLiteral("Chaîne de connexion invalide"));
    EXPECT_FALSE(ZUBParametre::Existe(QStringLiteral("/UTIL=")));
}

// The modules the commons opening calls, each noting its call.
struct TAppels {
    QStringList Liste;
};

// Holds the list by reference, so the TAppels must outlive every call made through the module.
class TCommunAppels : public TModuleCommunTest {
public:
    explicit TCommunAppels(TAppels& A) : Appels(A) {}
    void OuvrirCommunGeneral(const QString& Cab, const QString&, TAppli, TAttente& Attente) override
    {
        // The wait text is read at the moment of the call, which lets a test check what was
        // displayed while each module was opening.
        Appels.Liste << QStringLiteral("commun ") + Cab + u' ' + Attente.Texte();
    }
    TAppels& Appels;
};

class TComptaAppels : public TModuleCompta {
public:
    explicit TComptaAppels(TAppels& A) : Appels(A) {}
    // The flag is written as a number, so false gives "compta 0".
    void OuvrirCommun(bool GestionAttente) override { Appels.Liste << QStringLiteral("compta %1").arg(GestionAttente); }
    TAppels& Appels;
};

class TPaieAppels : public TModulePaie {
public:
    explicit TPaieAppels(TAppels& A) : Appels(A) {}
    void OuvrirCommun(TAttente* Attente) override { Appels.Liste << QStringLiteral("paie ") + Attente->Texte(); }
    TAppels& Appels;
};

TEST_F(Connexions, LOuvertureDesCommunsSuitLesApplications)
{
    TAppels appels;
    // This replaces the module made by the fixture, whose Module pointer must not be used from
    // here on.
    DefinirModuleCommun(std::make_unique<TCommunAppels>(appels));
    DefinirModuleCompta(std::make_unique<TComptaAppels>(appels));
    DefinirModulePaie(std::make_unique<TPaieAppels>(appels));
    TAttenteOuvrirCommun paie;
    paie.SetCabinetOuverture(QStringLiteral("A"));
    paie.SetAppliOuverture(TAppli{aPaie});
    paie.OuvertureCommun();
    // The list keeps call order: the commons open first under the general text, then payroll once
    // the text has changed to its own.
    EXPECT_EQ(appels.Liste, (QStringList{QStringLiteral("commun A Ouverture des communs..."),
                                         QStringLiteral("paie Ouverture des communs (Payvane)...")}));
    // The same modules serve both runs, so the payroll lines have to be removed before the
    // accounting run.
    appels.Liste.clear();
    TAttenteOuvrirCommun compta;
    compta.SetCabinetOuverture(QStringLiteral("A"));
    compta.SetAppliOuverture(TAppli{aCompta});
    compta.OuvertureCommun();
    // Accounting is called with GestionAttente false, and payroll is not called since only aCompta
    // was set.
    EXPECT_EQ(appels.Liste, (QStringList{QStringLiteral("commun A Ouverture des communs..."), QStringLiteral("compta 0")}));
}

TEST_F(Connexions, EmplacementsDesBases)
{
    InitBDD(&Base(QStringLiteral("DB_C_COMMUN")), QDir(Commun).filePath(QStringLiteral("C_COMMUN.MDB")), false);
    EXPECT_TRUE(ServeurDonneesAbsent());
    // The name is accepted with or without its .MDB extension. C_COMMUN is found because the
    // fixture copied it, while D_IMMO is absent because no dossier was created.
    EXPECT_TRUE(ExisteBase(QStringLiteral("C_COMMUN"), QStringLiteral("A"), QStringLiteral("1")));
    EXPECT_FALSE(ExisteBase(QStringLiteral("D_IMMO.MDB"), QStringLiteral("A"), QStringLiteral("1")));
    // A name that is neither a commons nor a dossier base raises an exception instead of answering
    // false.
    EXPECT_THROW(ExisteBase(QStringLiteral("X_AUTRE"), QStringLiteral("A"), QStringLiteral("1")), Exception);
    EXPECT_EQ(TypeMoteurDossier(QStringLiteral("1")), TTypeMoteurZUB::Jet);
    // Only the text of the path counts here; the folder does not exist.
    ParametrageCommun().RepCommun = QStringLiteral("C:\\Melix\\Commun\\REPLICAS\\POSTE01");
    EXPECT_TRUE(CommunsRepliques());
    // RepCommun still names the replica folder, yet a data server address is enough to turn the
    // answer to false.
    ParametrageCommun().WinAdrSrvDonnees = QStringLiteral("https://donnees.exemple.fr/ws");
    EXPECT_FALSE(CommunsRepliques());
    TZUBMoteurWebService service;
    EXPECT_EQ(NomBaseSurServeur(service, QStringLiteral("C_COMMUN.MDB"), QStringLiteral("C1"), QString()), QStringLiteral("C_COMMUN"));
    // The firm and dossier codes go between a lowercased prefix and the rest of the name:
    // D_COMPTA.MDB with C1 and DOS7 gives d_C1_DOS7_COMPTA. The commons base above only loses its
    // extension.
    EXPECT_EQ(NomBaseSurServeur(service, QStringLiteral("D_COMPTA.MDB"), QStringLiteral("C1"), QStringLiteral("DOS7")),
              QStringLiteral("d_C1_DOS7_COMPTA"));
    EXPECT_TRUE(service.NomBaseRenomme);
    DefinirAppliEnCours(TAppli{aImmo});
    EXPECT_THROW(RepertoireAppDataProduit(false), EGestion);
}

TEST_F(Connexions, UnProgrammeDePaieSeuleNePrendPasLesServeursDeLEnvironnement)
{
    RegCle cle;
    // The 0 ending the key name matches the /CONFIG:0 given below. The writes that follow need an
    // open key, hence the fatal check.
    ASSERT_EQ(cle.Creer(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\Global\\Repertoires0")), ERROR_SUCCESS);
    cle.EcrireChaine(QStringLiteral("Libelle"), QStringLiteral("Production"));
    cle.EcrireChaine(QStringLiteral("WinAdrSrvDonnees"), QStringLiteral("srv-communs"));
    cle.EcrireChaine(QStringLiteral("WinCompta"), Donnees);
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/CONFIG:0")});
    // SetUp already put Donnees in RepCompta, so without this the check on that folder would pass
    // even if nothing were loaded.
    ParametrageCommun().Vider();
    ChargerParametrageCommun();
    EXPECT_EQ(ParametrageCommun().WinAdrSrvDonnees, QStringLiteral("srv-communs"));
    // WinAdrSrvDossiers is not written in the key: it takes the value of WinAdrSrvDonnees.
    EXPECT_EQ(ParametrageCommun().WinAdrSrvDossiers, QStringLiteral("srv-communs"));
    EXPECT_EQ(ParametrageCommun().RepCompta, Donnees);
    // Emptied again so that the address from the first load cannot linger. The key and parameters
    // stay the same, and only the set of applications changes.
    ParametrageCommun().Vider();
    DefinirAppliEnCours(TAppli{aPaie});
    ChargerParametrageCommun();
    EXPECT_TRUE(ParametrageCommun().WinAdrSrvDonnees.isEmpty());
}

} // namespace

namespace {

TEST_F(Connexions, LeCompteSystemeVientDesParametresOuDeLaPlateforme)
{
    // A plain TModuleCommun is needed because the fixture's module overrides GetCompteSysteme and
    // would hide the search under test.
    DefinirModuleCommun(std::make_unique<TModuleCommun>());
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/UTIL_SQL=maint"), QStringLiteral("/MDPC_SQL=secret")});
    QString login, motDePasse;
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    EXPECT_EQ(login, QStringLiteral("maint"));
    EXPECT_EQ(motDePasse, QStringLiteral("secret"));
    // A new module ensures that nothing obtained by the first one can answer here.
    DefinirModuleCommun(std::make_unique<TModuleCommun>());
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/UTIL_SQL=maint")});
    // A login without its password is not enough, and with no platform client installed there is
    // nowhere else to look.
    EXPECT_THROW(ModuleCommun().GetCompteSysteme(login, motDePasse), EGestion);
    auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
    plateforme->SetCompteSysteme(QStringLiteral("systeme"), QStringLiteral("mdp"));
    DefinirBibliothequeUqaClient(std::move(plateforme));
    // The module that just failed is asked again and now succeeds, so a failure is not kept. The
    // platform's account is used although /UTIL_SQL still says "maint".
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    EXPECT_EQ(login, QStringLiteral("systeme"));
}

} // namespace
