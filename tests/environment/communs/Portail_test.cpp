// The client access through the web portal against a loopback portal over TLS: the silent log-in
// of /LOGIN= and /MDPC= opening the client's dossier, three tries in the log-in window, and the
// portal session handed over by /UUID=. The bodies are JSON: a quote and a backslash in the
// password reach the portal as typed.
#include "CabinetTest.h"
#include "F_AccesEntreprise.h"
#include "PortailFactice.h"
#include "U_OuvrirCabinet.h"
#include "U_UtilsGestion_Acces.h"

#include <gtest/gtest.h>

namespace {

// A successful log-in. ADR_CODE has to match the AdrCode that CabinetClient() gives its dossier,
// and DOSSCOMPTA is the dossier the tests expect to find selected.
const QByteArray ReponseConnexion =
    R"({"UUID":"u-123","VariablesSession":{"ADR_CODE":"ADR42","CABCOMPTA":"1","DOSSCOMPTA":"DUPONT"}})";

TDescriptionCabinet CabinetClient()
{
    TDescriptionCabinet description = DescriptionTest(QString());
    description.AccesEntreprise = true;
    description.Dossiers[0].AdrCode = QStringLiteral("ADR42");
    return description;
}

// The port is known once the portal is constructed, so the portal has to exist before the
// parameters are built.
QString UrlPortail(int Port)
{
    return QStringLiteral("/URLWEBVANE=https://127.0.0.1:%1/comptabilite/webvane/").arg(Port);
}

// The log-in window played by a person who types these passwords, one per try.
class TFenetresSaisie : public IFenetresEnvironnement {
public:
    explicit TFenetresSaisie(QStringList MotsDePasse) : FMotsDePasse(std::move(MotsDePasse)) {}
    int Montrer(TFormAccesEntreprise& Fiche) override
    {
        // Called by hand, as no real window is shown to trigger it.
        Fiche.FormShow();
        // Stops as soon as the window sets a result, even with passwords left. If they run out
        // first, the result returned is still 0.
        while (Fiche.ModalResult == 0 && !FMotsDePasse.isEmpty()) {
            Fiche.EditLogin = QStringLiteral("CLIENT");
            Fiche.EditMDP = FMotsDePasse.takeFirst();
            Fiche.BitBtnOkClick();
        }
        return Fiche.ModalResult;
    }

private:
    QStringList FMotsDePasse;
};

} // namespace

// The log-in and the password are both on the parameter line, so the opening needs no window and
// sends a single request.
TEST(Portail, ConnexionSilencieuseOuvreLeDossierDuClient)
{
    TPortailFactice portail([](const TRequetePortail&) { return TPortailFactice::TReponse{ReponseConnexion}; });
    TCabinetTest t;
    t.Creer(CabinetClient());
    // A quote, a backslash and a space: characters that would break a body or a parameter put
    // together without escaping.
    const QString motDePasse = QStringLiteral("a\"b\\c d");
    ZUBParametre::Initialiser({QStringLiteral("/FICHIERCONFIG=") + t.Cabinet.FichierConfiguration, UrlPortail(portail.Port),
                               QStringLiteral("/LOGIN=CLIENT"), QStringLiteral("/MDPC=") + motDePasse});
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aSecurite};
    ASSERT_TRUE(ouverture.Executer());

    const auto requetes = portail.Requetes();
    ASSERT_EQ(requetes.size(), 1u);
    EXPECT_TRUE(requetes[0].Chemin.endsWith(QStringLiteral("/api/v1/authentification"))) << requetes[0].Chemin.toStdString();
    EXPECT_EQ(requetes[0].Json.value(QStringLiteral("Identifiant")).toString(), QStringLiteral("CLIENT"));
    // Compared after the portal has parsed the JSON, so the escaping has been undone and the text
    // must equal what was typed.
    EXPECT_EQ(requetes[0].Json.value(QStringLiteral("MotDePasse")).toString(), motDePasse);

    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    EXPECT_TRUE(commun.ModeAccesClient());
    EXPECT_EQ(commun.CodeDossierAccesClient(), QStringLiteral("DUPONT"));
    // The client works under this shared code and not under the log-in CLIENT.
    EXPECT_EQ(CodeCollaborateur(), QStringLiteral("#ACCES_CLI"));
    // Neither /DOSSIER nor /UUID was given above: the opening writes them to the parameters from
    // the portal's answer.
    EXPECT_EQ(ZUBParametre::Lire(QStringLiteral("/DOSSIER")), QStringLiteral("DUPONT"));
    EXPECT_EQ(ZUBParametre::Lire(QStringLiteral("/UUID")), QStringLiteral("u-123"));
    EXPECT_EQ(ZUBParametre::Lire(QStringLiteral("/MDPC")), motDePasse);
}

TEST(Portail, TroisEssaisDansLaFenetreDeConnexion)
{
    // Answers by the password: "bon" gets the session, the others a 401 with a message in the
    // body.
    TPortailFactice portail([](const TRequetePortail& Requete) {
        return Requete.Json.value(QStringLiteral("MotDePasse")).toString() == QStringLiteral("bon")
                   ? TPortailFactice::TReponse{ReponseConnexion}
                   : TPortailFactice::TReponse{R"({"Message":"Identifiants incorrects"})", 401};
    });
    TCabinetTest t;
    t.Creer(CabinetClient());
    ZUBParametre::Initialiser({QStringLiteral("/FICHIERCONFIG=") + t.Cabinet.FichierConfiguration, UrlPortail(portail.Port)});
    // The fourth password is the right one. A fourth try would open the firm, so the failure below
    // and the three requests prove that the window stops at three.
    DefinirFenetresEnvironnement(std::make_unique<TFenetresSaisie>(QStringList{"x", "y", "z", "bon"}));
    // One answer for each of the three error messages; the last message also states the limit.
    t.Scenario->Repondre(mrOk).Repondre(mrOk).Repondre(mrOk);
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aSecurite};
    EXPECT_FALSE(ouverture.Executer());
    ASSERT_EQ(t.Scenario->Dialogues().size(), 3);
    EXPECT_EQ(t.Scenario->Dialogues()[0].Message, QStringLiteral("Login ou mot de passe incorrect !"));
    EXPECT_EQ(t.Scenario->Dialogues()[2].Message, QStringLiteral("Login ou mot de passe incorrect ! 3 essais maximum !"));
    EXPECT_EQ(portail.Requetes().size(), 3u);
}

// Calls OuvrirConnexionWebvane() directly, so no firm is made: the session alone gives the address
// code and the collaborator.
TEST(Portail, SessionTransmiseParUUID)
{
    TPortailFactice portail([](const TRequetePortail&) {
        return TPortailFactice::TReponse{R"({"VariablesSession":{"ADR_CODE":"ADR42","CABCOMPTA":"1","DOSSCOMPTA":"DUPONT",)"
                                         R"("USER_ID":7},"Identite":{"Type":"Collaborateur","Code":"paul"}})"};
    });
    TCabinetTest t;
    // The quote and the backslash in the identifier check the escaping on this path too.
    ZUBParametre::Initialiser({QStringLiteral("/UUID=abc\"\\"), QStringLiteral("/CNX=webvane")});
    // No /URLWEBVANE= is given here. The portal's address comes from the web service address of
    // the commons, and the request is expected under "webvane/" although this address ends in
    // "ws/".
    DataModuleBDDCommun().DatabaseC_COMMUN.CreerMoteur(
        TTypeMoteurZUB::WebService, QStringLiteral("https://127.0.0.1:%1/comptabilite/ws/").arg(portail.Port));
    QString adrCode, collaborateur;
    TOuvrirCabinet ouverture;
    ASSERT_TRUE(ouverture.OuvrirConnexionWebvane(adrCode, collaborateur));
    EXPECT_EQ(adrCode, QStringLiteral("ADR42"));
    // The portal answers "paul"; the code comes back in capitals.
    EXPECT_EQ(collaborateur, QStringLiteral("PAUL"));
    EXPECT_TRUE(DataModuleBDDCommun().AccesCollabBizvaneWeb());
    EXPECT_EQ(DataModuleBDDCommun().CodeDosProdDeUqaClient(), QStringLiteral("DUPONT"));
    const auto requetes = portail.Requetes();
    ASSERT_EQ(requetes.size(), 1u);
    EXPECT_TRUE(requetes[0].Chemin.endsWith(QStringLiteral("webvane/api/v1/authentification/uuid")));
    EXPECT_EQ(requetes[0].Json.value(QStringLiteral("UUID")).toString(), QStringLiteral("abc\"\\"));
    // Without "LOG", the trace is off for the rest of the run.
    EXPECT_FALSE(ZUBLog::EstActive());
}

TEST(Portail, UneSessionExpireeEstSignalee)
{
    // A default answer: status 200 with an empty body. The expired session is thus recognised by
    // the missing content and not by an HTTP error.
    TPortailFactice portail([](const TRequetePortail&) { return TPortailFactice::TReponse{}; });
    TCabinetTest t;
    ZUBParametre::Initialiser({QStringLiteral("/UUID=abc"), QStringLiteral("/CNX=webvane")});
    DataModuleBDDCommun().DatabaseC_COMMUN.CreerMoteur(
        TTypeMoteurZUB::WebService, QStringLiteral("https://127.0.0.1:%1/comptabilite/ws/").arg(portail.Port));
    t.Scenario->Repondre(mrOk);
    QString adrCode, collaborateur;
    TOuvrirCabinet ouverture;
    EXPECT_FALSE(ouverture.OuvrirConnexionWebvane(adrCode, collaborateur));
    EXPECT_EQ(t.Scenario->Dialogues().last().Message,
              QStringLiteral("La connexion au dossier a expiré, veuillez vous reconnecter !"));
}

TEST(Portail, CorpsEcritsParLeRedacteurJSON)
{
    // A"B must be written as A\"B, and c\d" as c\\d\". The expected values are raw strings, so
    // their backslashes are the ones really in the body.
    EXPECT_EQ(TFormAccesEntreprise::CorpsAuthentification(QStringLiteral("A\"B"), QStringLiteral("c\\d\"")),
              QStringLiteral(R"({"Identifiant":"A\"B","MotDePasse":"c\\d\""})"));
    EXPECT_EQ(TOuvrirCabinet::CorpsSessionUUID(QStringLiteral("x\"y")), QStringLiteral(R"({"UUID":"x\"y"})"));
}
