// Function rights in a firm and its dossiers (firm default, "*" default, dossier row, security
// evolution, client access), and the mirror of a collaborator known to the client platform.
#include "CabinetTest.h"
#include "EGestion.h"
#include "U_OuvrirCabinet.h"
#include "U_SecuriteCollaborateur.h"

#include <gtest/gtest.h>

namespace {

// Gives PAUL a different profile at each level: COMPTA under "*", ADMI in firm 1, RIEN in dossier
// MARTIN, and ADMI turned into COMPTA in DUPONT. COMPTA is granted TIMP but not TRST, so the
// answers on these two functions tell which level was applied.
const QStringList DroitsPaul = {
    QStringLiteral("INSERT INTO SECURITE (SECU_CODE, SECU_LIB) VALUES (\"COMPTA\", \"Comptable\")"),
    QStringLiteral("INSERT INTO COLLABORATEUR (COL_CODE, COL_LIB, COL_MDP) VALUES (\"PAUL\", \"Paul\", \"\")"),
    QStringLiteral("INSERT INTO DOSSIER_COLLABORATEUR_SECURITE (COL_CODE, CAB_CODE, DOS_CODE, SECU_CODE) VALUES (\"PAUL\", \"*\", \"\", \"COMPTA\")"),
    QStringLiteral("INSERT INTO DOSSIER_COLLABORATEUR_SECURITE (COL_CODE, CAB_CODE, DOS_CODE, SECU_CODE) VALUES (\"PAUL\", \"1\", \"\", \"ADMI\")"),
    QStringLiteral("INSERT INTO DOSSIER_COLLABORATEUR_SECURITE (COL_CODE, CAB_CODE, DOS_CODE, SECU_CODE) VALUES (\"PAUL\", \"1\", \"MARTIN\", \"RIEN\")"),
    QStringLiteral("INSERT INTO DOSSIER_SECU_EVOLUTION (CAB_CODE, DOS_CODE, SECU_CODE, DSE_SECU_EVO) VALUES (\"1\", \"DUPONT\", \"ADMI\", \"COMPTA\")"),
    QStringLiteral("INSERT INTO FONCTION (FONC_CODE, FONC_LIB) VALUES (\"TIMP\", \"Import\")"),
    QStringLiteral("INSERT INTO FONCTION (FONC_CODE, FONC_LIB) VALUES (\"TRST\", \"Restauration\")"),
    QStringLiteral("INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (\"COMPTA\", \"TIMP\")"),
    QStringLiteral("INSERT INTO INST_FONCTION (FONC_CODE, FONC_LIB, FONC_ACCESCLIENT) VALUES (\"TIMP\", \"Import\", TRUE)"),
    QStringLiteral("INSERT INTO INST_FONCTION (FONC_CODE, FONC_LIB, FONC_ACCESCLIENT) VALUES (\"TRST\", \"Restauration\", TRUE)"),
};

// Sets the switches, then opens the firm for security alone. The user and password travel through
// the switches, so they must be set before Executer. The result is returned for the caller to
// assert, since the tests are meaningless without an open firm.
bool OuvrirSecurite(const QStringList& Parametres, TCabinetTest& t)
{
    t.Parametres(Parametres);
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aSecurite};
    return ouverture.Executer();
}

// Shortens the calls below. An empty dossier asks for the right at firm level, and the firm is "1"
// unless another is given.
bool Droit(const char* Collaborateur, const char* Fonction, const char* Dossier, const char* Cabinet = "1")
{
    return FonctionAutoriseeCabinet(QString::fromLatin1(Collaborateur), QString::fromLatin1(Fonction),
                                    QString::fromLatin1(Dossier), QString::fromLatin1(Cabinet));
}

} // namespace

TEST(SecuriteCollaborateur, DroitsParDossierEtParCabinet)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    // The rows are written before the firm is opened, because rights are then answered from a copy
    // in memory that would not see later inserts.
    t.ExecuterCommun(DroitsPaul);
    ASSERT_TRUE(OuvrirSecurite({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}, t));

    EXPECT_TRUE(Droit("JEAN", "TRST", "MARTIN"));
    // A function code that does not exist is refused, even to a collaborator who is allowed to
    // restore.
    EXPECT_FALSE(Droit("JEAN", "XXXX", "MARTIN"));
    // The firm's default wins over "*", a dossier row over the firm's default, and the dossier's
    // evolution changes the profile.
    EXPECT_TRUE(Droit("PAUL", "TRST", ""));
    EXPECT_FALSE(Droit("PAUL", "TRST", "MARTIN"));
    // PAUL has no row of his own for DUPONT, so the firm's ADMI applies first and the evolution
    // then makes it COMPTA: TRST is lost, while TIMP is allowed through COMPTA.
    EXPECT_FALSE(Droit("PAUL", "TRST", "DUPONT"));
    EXPECT_TRUE(Droit("PAUL", "TIMP", "DUPONT"));
    // PAUL has no row for firm 2, so the "*" default applies: COMPTA, with TIMP only.
    EXPECT_FALSE(Droit("PAUL", "TRST", "", "2"));
    EXPECT_TRUE(Droit("PAUL", "TIMP", "", "2"));
    // An empty collaborator code does not raise the error that the unknown "LUC" raises below.
    EXPECT_TRUE(Droit("", "TRST", "DUPONT"));
    try {
        // A collaborator with no default security is an error to report and not a plain refusal:
        // the call throws and does not return false.
        Droit("LUC", "TIMP", "");
        FAIL() << "collaborateur sans sécurité autorisé";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erreur: collaborateur \"LUC\" ne comporte pas de sécurité par défaut !"));
    }
    EXPECT_EQ(SecuriteCollaborateur(QStringLiteral("2"), QStringLiteral("PAUL")), QStringLiteral("COMPTA"));
    EXPECT_EQ(LibelleFonction(QStringLiteral("TIMP")), QStringLiteral("Import"));

    // A client access reaches only the installed functions open to clients; a portal session
    // never restores nor saves.
    DataModuleBDDCommun().SetModeAccesClient(true);
    DataModuleBDDCommun().TableINST_FONCTION.Open();
    EXPECT_TRUE(Droit("#ACCES_CLI", "TIMP", "DUPONT"));
    EXPECT_TRUE(Droit("#ACCES_CLI", "TRST", "DUPONT"));
    // Both functions are open to clients in INST_FONCTION, so both passed above. This switch is
    // the only thing that changes before TRST is refused.
    ZUBParametre::Ajouter(QStringLiteral("/UUID="), QStringLiteral("u-1"));
    EXPECT_FALSE(Droit("#ACCES_CLI", "TRST", "DUPONT"));
}

TEST(SecuriteCollaborateur, CollaborateurDeLaPlateformeRecopieDansLesCommuns)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    // Marks the firm as using the client platform; the settings added below say where to reach it.
    // Both must be in place before the opening.
    t.ExecuterCommun({QStringLiteral("UPDATE CABINET SET CAB_UQA_CLIENT = \"O\""),
                      QStringLiteral("INSERT INTO SECURITE (SECU_CODE, SECU_LIB) VALUES (\"COMPTA\", \"Comptable\")")});
    t.AjouterConfiguration(QStringLiteral("UqaClientSQLServeur=plateforme"));
    t.AjouterConfiguration(QStringLiteral("UqaClientSqlBase=uqa"));
    auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
    TCollaborateurFactice marc =
        CollaborateurPlateforme(QStringLiteral("MARC"), QStringLiteral("DURAND"), QStringLiteral("Marc"), QStringLiteral("m"));
    // MARC's security code exists in the commons, thanks to the insert above. LEA's, "INCONNUE",
    // does not, which prepares the fallback tested at the end.
    marc.Collaborateur.CodeSecuCompta = QStringLiteral("COMPTA");
    TCollaborateurFactice lea =
        CollaborateurPlateforme(QStringLiteral("LEA"), QStringLiteral("PETIT"), QStringLiteral("Léa"), QStringLiteral("l"));
    lea.Collaborateur.Securites << TSecuriteUqa{QStringLiteral("INCONNUE")};
    // The platform receives copies, so lea can still be used below once the library has been moved
    // away.
    plateforme->Plateforme().Collaborateurs << marc << lea;
    DefinirBibliothequeUqaClient(std::move(plateforme));

    ASSERT_TRUE(OuvrirSecurite({QStringLiteral("/UTIL=MARC"), QStringLiteral("/MDPC=m")}, t));
    // The opening itself created the row: MARC was known only to the platform. The label is the
    // name followed by the first name.
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(QStringLiteral("DB_C_COMMUN"), QStringLiteral("COLLABORATEUR"),
                                              QStringLiteral("COL_CODE"), QStringLiteral("MARC"), QStringLiteral("COL_LIB")),
              QStringLiteral("DURAND Marc"));
    EXPECT_EQ(SecuriteCollaborateur(QStringLiteral("1"), QStringLiteral("MARC")), QStringLiteral("COMPTA"));
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(QStringLiteral("DB_C_COMMUN"), QStringLiteral("CONTROLESECU")), 1);
    // The platform's password is "m" and "M" is accepted: the check ignores case.
    EXPECT_TRUE(ControlerMotDePasseCollaborateur(QStringLiteral("MARC"), QStringLiteral("M")));

    // A new collaborator whose platform security the commons do not know gets "RIEN".
    auto collaborateur = std::make_unique<TCollaborateurUqa>(lea.Collaborateur);
    // Called directly, with no opening for LEA, so the rows are written but the rights already in
    // memory stay as they were.
    MettreAJourCollaborateurUqa(*collaborateur, QStringLiteral("l"), QStringLiteral("1"));
    EXPECT_EQ(SecuriteCollaborateur(QStringLiteral("1"), QStringLiteral("LEA")), QString());  // memory not reloaded
    // The table and its copy in memory are both closed, which makes the next request load the rows
    // again and see the one just written.
    DataModuleBDDCommun().TableDOSSIER_COLLABORATEUR_SECURITE.Close();
    DataModuleBDDCommun().kbmMemTableDOSSIER_COLLABORATEUR_SECURITE.Close();
    EXPECT_EQ(SecuriteCollaborateur(QStringLiteral("1"), QStringLiteral("LEA")), QStringLiteral("RIEN"));
}

TEST(SecuriteCollaborateur, PlateformeInjoignableLeMotDePasseEstVerifieDansLesCommuns)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.ExecuterCommun({QStringLiteral("UPDATE CABINET SET CAB_UQA_CLIENT = \"O\"")});
    t.AjouterConfiguration(QStringLiteral("UqaClientSQLServeur=plateforme"));
    auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
    // Set before the move, while the test still holds the object.
    plateforme->SetJoignable(false);
    DefinirBibliothequeUqaClient(std::move(plateforme));
    // Asked directly, the authentication raises the connection error. The opening below meets the
    // same unreachable platform and must succeed all the same, by checking the password kept in
    // the commons.
    EXPECT_THROW(AuthentifierCollaborateurUqa(QStringLiteral("JEAN"), QStringLiteral("x"), QStringLiteral("1")), EConnexionUqa);
    // The password holds spaces, double quotes and a single backslash (doubled only for C++), so
    // the switch must carry them unchanged to the comparison.
    ASSERT_TRUE(OuvrirSecurite({QStringLiteral("/UTIL=JEAN"), QStringLiteral("/MDPC=Mot \"de\" pa\\sse")}, t));
    EXPECT_EQ(CodeCollaborateur(), QStringLiteral("JEAN"));
}
