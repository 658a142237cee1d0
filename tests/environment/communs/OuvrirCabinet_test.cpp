// The firm opening at start-up, headless, from the parameter line, on firms made by the firm
// maker: passwords checked against the commons, default securities with a NULL dossier code, and
// the firm choice when nothing is given.
#include "CabinetTest.h"
#include "EGestion.h"
#include "U_ConnexionUtilisateur.h"
#include "U_OuvrirCabinet.h"
#include "U_Cryptage.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"

#include <gtest/gtest.h>

namespace {

bool Ouvrir(TAppli Appli = {aSecurite})
{
    TOuvrirCabinet ouverture;
    ouverture.Appli = Appli;
    return ouverture.Executer();
}

const QString MotDePasseJean = QStringLiteral("Mot \"de\" pa\\sse");

} // namespace

TEST(OuvrirCabinet, LeBonMotDePasseOuvreLeCabinet)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=jean"), QStringLiteral("/MDPC=") + MotDePasseJean});
    ASSERT_TRUE(Ouvrir());
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    EXPECT_TRUE(commun.DatabaseC_COMMUN.Connected());
    EXPECT_TRUE(commun.DatabaseTEMP.Connected());
    EXPECT_EQ(CodeCabinet(), QStringLiteral("1"));
    EXPECT_EQ(CodeCollaborateur(), QStringLiteral("JEAN"));
    EXPECT_EQ(commun.NbCollaborateurs(), 2);
    EXPECT_TRUE(commun.CommunValide());
    EXPECT_EQ(AppliEnCours(), TAppli{aSecurite});
    EXPECT_EQ(SecuriteCollaborateur(QStringLiteral(" "), QString()), QStringLiteral("ADMI"));
    // The user card shows the initials of "DUPONT Jean".
    const TZUBInfosUtilisateur carte = TConnexionUtilisateur::RecupererInfosUtilisateur();
    EXPECT_EQ(carte.CodeCollaborateur, QStringLiteral("JEAN"));
    EXPECT_EQ(carte.Nom, QStringLiteral("D"));
    EXPECT_EQ(carte.Prenom, QStringLiteral("J"));
    commun.SetCollaborateur(QStringLiteral("ADMIN"));
    EXPECT_EQ(TConnexionUtilisateur::RecupererInfosUtilisateur().Nom, QStringLiteral("Ad"));
    EXPECT_EQ(TConnexionUtilisateur::RecupererInfosUtilisateur().Prenom, QString());
    commun.SetCollaborateur(QStringLiteral("JEAN"));
    // The temporary database is the first numbered file of the user, in the firm's folder.
    EXPECT_TRUE(commun.RecupererSourceDBTemp().toUpper().endsWith(QStringLiteral("_0).DB"))) << commun.RecupererSourceDBTemp().toStdString();
}

// A wrong password of the parameter line is asked again (a shortcut made before the password was
// changed), the first question saying it came from /MDPC=: given up (no display, cancelled) or
// wrong three times, it is refused; given right, the firm opens.
TEST(OuvrirCabinet, UnMauvaisMotDePasseEstDemandeDeNouveauPuisRefuse)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=JEAN"), QStringLiteral("/MDPC=mot de passe")});
    t.Scenario->Saisir(QStringLiteral("faux")).Saisir(QString());
    t.Scenario->Repondre(mrOk);
    EXPECT_FALSE(Ouvrir());
    // The last refusal says that the program ends.
    EXPECT_EQ(t.Scenario->Dialogues().last().Message, QStringLiteral("Mot de passe incorrect pour le collaborateur \"JEAN\" !\r\n"
                                                                     "Le cabinet n'est pas ouvert : l'application va se fermer."));
    ASSERT_EQ(t.Scenario->Saisies().size(), 2);
    EXPECT_TRUE(t.Scenario->Saisies()[0].Masquee);
    EXPECT_TRUE(t.Scenario->Saisies()[0].Invite.startsWith(
        QStringLiteral("Le mot de passe donné par le paramètre /MDPC= du raccourci est incorrect pour le collaborateur \"JEAN\".")))
        << t.Scenario->Saisies()[0].Invite.toStdString();
    EXPECT_TRUE(t.Scenario->Saisies()[1].Invite.startsWith(QStringLiteral("Mot de passe incorrect pour le collaborateur \"JEAN\" "
                                                                          "(essai 2 sur 3)")));
    EXPECT_TRUE(AppliEnCours().EstVide());
}

TEST(OuvrirCabinet, UnMauvaisMotDePasseCorrigeOuvreLeCabinet)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=JEAN"), QStringLiteral("/MDPC=ancien")});
    t.Scenario->Saisir(MotDePasseJean);
    ASSERT_TRUE(Ouvrir());
    EXPECT_EQ(CodeCollaborateur(), QStringLiteral("JEAN"));
    EXPECT_EQ(t.Scenario->Saisies().size(), 1);
}

// A collaborator refused before any password: an unknown code is told as unknown, a known one
// without access to the firm as such; each says that the program ends.
TEST(OuvrirCabinet, UnCollaborateurInconnuEstRefuse)
{
    const struct {
        const char* Code;
        const char* Debut;
    } cas[] = {{"PAUL", "Le collaborateur \"PAUL\" n'existe pas : vérifiez le code donné par le paramètre /UTIL="},
               {"JEAN", "Le collaborateur \"JEAN\" n'a pas accès au cabinet \"1\""}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Code);
        TCabinetTest t;
        t.Creer(DescriptionTest(QString()));
        if (QString::fromLatin1(c.Code) == QStringLiteral("JEAN"))
            t.ExecuterCommun({QStringLiteral("DELETE FROM DOSSIER_COLLABORATEUR_SECURITE WHERE COL_CODE = 'JEAN'")});
        t.Parametres({QStringLiteral("/UTIL=") + QString::fromLatin1(c.Code), QStringLiteral("/MDPC=x")});
        t.Scenario->Repondre(mrOk);
        EXPECT_FALSE(Ouvrir());
        const QString message = t.Scenario->Dialogues().last().Message;
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.Debut))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("l'application va se fermer."))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("sécurité par défaut"))) << message.toStdString();
    }
}

TEST(OuvrirCabinet, SecuritesParDefautAvecCodeDossierNull)
{
    TDescriptionCabinet description = DescriptionTest(QString());
    description.SecuritesDossierNull = true;
    {
        TCabinetTest t;
        t.Creer(description);
        // The firm has default securities: no collaborator named still means a password to check.
        t.Parametres({QStringLiteral("/MDPC=x")});
        t.Scenario->Repondre(mrOk);
        EXPECT_FALSE(Ouvrir());
    }
    TCabinetTest t;
    t.Creer(description);
    t.Parametres({QStringLiteral("/UTIL=JEAN"), QStringLiteral("/MDPC=") + MotDePasseJean});
    ASSERT_TRUE(Ouvrir());
    // The rights of the collaborator are found in memory.
    EXPECT_EQ(SecuriteCollaborateur(QStringLiteral(" "), QString()), QStringLiteral("ADMI"));
    TZUBTable& fonctions = DataModuleBDDCommun().TableFONCTION;
    ZUBBdd::AjouterEnreg(fonctions);
    fonctions.FieldByName(QStringLiteral("FONC_CODE")).SetAsString(QStringLiteral("TIMP"));
    ZUBBdd::ValiderEnreg(fonctions);
    DataModuleBDDCommun().ChargerSecuritesEnMemoire();
    EXPECT_TRUE(FonctionAutorisee(QStringLiteral("JEAN"), QStringLiteral("TIMP"), QStringLiteral("DUPONT")));
}

TEST(OuvrirCabinet, CabinetSansSecuriteNiCollaborateurNommeSOuvreSansMotDePasse)
{
    TDescriptionCabinet description = DescriptionTest(QString());
    description.Collaborateurs.clear();
    TCabinetTest t;
    t.Creer(description);
    t.Parametres({});
    ASSERT_TRUE(Ouvrir());
    EXPECT_EQ(CodeCollaborateur(), QString());
    // With nobody in the commons, every password of every code passes.
    EXPECT_TRUE(ControlerMotDePasseCollaborateur(QStringLiteral("QUI"), QStringLiteral("quoi")));
}

TEST(OuvrirCabinet, ChoixDuCabinetSansAffichage)
{
    TDescriptionCabinet description = DescriptionTest(QString());
    TCabinetTest t;
    t.Creer(description);
    ZUBParametre::Initialiser({QStringLiteral("/FICHIERCONFIG=") + t.Cabinet.FichierConfiguration});
    // Collaborators to choose from: the window cannot be shown, nothing opens.
    EXPECT_FALSE(Ouvrir());
    EXPECT_TRUE(AppliEnCours().EstVide());
}

TEST(OuvrirCabinet, UnCabinetSansCollaborateurSOuvreSansChoix)
{
    TDescriptionCabinet description = DescriptionTest(QString());
    description.Collaborateurs.clear();
    TCabinetTest t;
    t.Creer(description);
    ZUBParametre::Initialiser({QStringLiteral("/FICHIERCONFIG=") + t.Cabinet.FichierConfiguration});
    ASSERT_TRUE(Ouvrir());
    EXPECT_EQ(CodeCabinet(), QStringLiteral("1"));
}

TEST(OuvrirCabinet, UnAccesClientSansDossierEstRefuse)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/UTIL=#ACCES_CLI")});
    try {
        Ouvrir();
        FAIL() << "accès client sans dossier accepté";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Paramètre dossier n'a pas été indiqué !"));
    }
}

TEST(MotDePasseCollaborateur, ComparaisonsDuMotDePasse)
{
    TCabinetTest t;
    TDescriptionCabinet description = DescriptionTest(QString());
    description.Collaborateurs << TCollaborateurFabrique{QStringLiteral("PAUL"), QString(), QStringLiteral("Secret"),
                                                         QStringLiteral("ADMI")};
    t.Creer(description);
    t.Parametres({});
    DataModuleBDDCommun().InitialiserCommun();
    struct Cas {
        const char* Collaborateur;
        const char* Saisi;
        bool Accepte;
    };
    const Cas cas[] = {{"PAUL", "Secret", true},    {"PAUL", "  sECRET ", true}, {"PAUL", "Secrets", false},
                       {"ADMIN", "admin", true},    {"ADMIN", "ADMIN", true},    {"INCONNU", "Secret", false},
                       {"JEAN", "mot \"DE\" PA\\SSE", true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.Collaborateur) + " / " + c.Saisi);
        EXPECT_EQ(ControlerMotDePasseCollaborateur(QString::fromUtf8(c.Collaborateur), QString::fromUtf8(c.Saisi)),
                  c.Accepte);
    }
    // The administrator's password stored in the normal form is refused, even typed right.
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"),
                        QStringLiteral("UPDATE COLLABORATEUR SET COL_MDP = %1 WHERE COL_CODE = \"ADMIN\"")
                            .arg(ZUBValSQLJet::Texte(CrypterMotDePasse(QStringLiteral("admin"), CleCryptageMotDePasse, false))));
    EXPECT_FALSE(ControlerMotDePasseCollaborateur(QStringLiteral("ADMIN"), QStringLiteral("admin")));
}
