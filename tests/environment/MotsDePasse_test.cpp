// Dossier passwords: the gate every dossier database opens through, its questions through the
// user-interface seam, and the binding of a dossier database to its dossier.
#include "ContexteCabinet.h"

#include "U_UtilsGestion_Connexion.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

namespace {

class MotsDePasse : public ContexteCabinet {
protected:
    void SetUp() override
    {
        ContexteCabinet::SetUp();
        Communs = &Base(QStringLiteral("DB_C_COMMUN"));
        InitBDD(Communs, QDir(Commun).filePath(QStringLiteral("C_COMMUN.MDB")), false);
        CreerDossier(*Communs, QStringLiteral("A"), QStringLiteral("123"), QString());
        CreerDossier(*Communs, QStringLiteral("A"), QStringLiteral("777"), QStringLiteral("SECRET"));
        Module->Cabinet[QStringLiteral("CAB_CODE")] = QStringLiteral("A");
    }

    QString Fichier(const QString& Dossier, const QString& Nom) const
    {
        return QDir(Donnees).filePath(QStringLiteral("A") + Dossier + u'/' + Nom);
    }

    static QString MotDePasseJet(TZUBDataBase& Base)
    {
        return dynamic_cast<TZUBMoteurJet&>(*Base.Moteur()).MotDePasse();
    }

    TZUBDataBase* Communs = nullptr;
};

TEST_F(MotsDePasse, UnDossierSansMotDePasseOuvreSansDemander)
{
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    EXPECT_TRUE(InitBDDDossier(QStringLiteral("A"), QStringLiteral("123"), &compta, false, Fichier("123", "D_COMPTA.MDB")));
    EXPECT_TRUE(compta.Connected());
    EXPECT_TRUE(MotDePasseJet(compta).isEmpty());
    EXPECT_TRUE(Scenario->Saisies().isEmpty());
    EXPECT_FALSE(DossierAvecMotDePasse(QStringLiteral("A"), QStringLiteral("123")));
}

TEST_F(MotsDePasse, LeMotDePasseEstDemandeUneFoisEtSaisiEnMinusculesIlEstAccepte)
{
    Scenario->Saisir(QStringLiteral("secret"));
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    EXPECT_TRUE(InitBDDDossier(QStringLiteral("A"), QStringLiteral("777"), &compta, false, Fichier("777", "D_COMPTA.MDB")));
    EXPECT_EQ(MotDePasseJet(compta), QString::fromLatin1(MotDePasseJetDossier));
    ASSERT_EQ(Scenario->Saisies().size(), 1);
    EXPECT_TRUE(Scenario->Saisies()[0].Masquee);
    EXPECT_TRUE(Scenario->Saisies()[0].Titre.startsWith(QStringLiteral("Dossier : \"777\"")));
    TZUBDataBase& immo = Base(QStringLiteral("DB_D_IMMO"));
    EXPECT_TRUE(InitBDDDossier(QStringLiteral("A"), QStringLiteral("777"), &immo, false, Fichier("777", "D_IMMO.MDB")));
    EXPECT_TRUE(MotDePasseJet(immo).isEmpty());
    EXPECT_EQ(Scenario->Saisies().size(), 1);
}

// An opening reads the stored password once for all its bases; the next opening reads it again
// and sees it changed. An unknown dossier is refused at every question, never remembered.
TEST_F(MotsDePasse, UneOuvertureLitLeMotDePasseUneFoisLaSuivanteLeRelit)
{
    Scenario->Saisir(QStringLiteral("secret"));
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    TZUBDataBase& immo = Base(QStringLiteral("DB_D_IMMO"));
    {
        const TMotsDePasseLusOuverture ouverture;
        ASSERT_TRUE(InitBDDDossier(QStringLiteral("A"), QStringLiteral("777"), &compta, false, Fichier("777", "D_COMPTA.MDB")));
        ZUBBddExecuter(*Communs, QStringLiteral("UPDATE DOSSIER SET DOS_MDP = \"%1\" WHERE DOS_CODE = \"777\"")
                                     .arg(CrypterMotDePasse(QStringLiteral("AUTRE"), CleCryptageMotDePasse, false)));
        const TMotsDePasseLusOuverture imbriquee;
        EXPECT_TRUE(InitBDDDossier(QStringLiteral("A"), QStringLiteral("777"), &immo, false, Fichier("777", "D_IMMO.MDB")));
        EXPECT_TRUE(ControlerMotDePasseDossier(QStringLiteral("A"), QStringLiteral("777"), QStringLiteral("SECRET")));
        for (int fois = 0; fois < 2; ++fois)
            EXPECT_THROW(MotDePasseDossier(QStringLiteral("A"), QStringLiteral("999")), EGestion);
    }
    EXPECT_TRUE(ControlerMotDePasseDossier(QStringLiteral("A"), QStringLiteral("777"), QStringLiteral("AUTRE")));
    immo.Close();
    const TMotsDePasseLusOuverture suivante;
    try {
        InitBDDDossier(QStringLiteral("A"), QStringLiteral("777"), &immo, false, Fichier("777", "D_IMMO.MDB"));
        ADD_FAILURE() << "le mot de passe changé devait être lu";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erreur \"Sécurité Dossier\" : mot de passe invalide !"));
    }
    EXPECT_EQ(Scenario->Saisies().size(), 1);
}

TEST_F(MotsDePasse, UneSaisieAnnuleeOuTroisFoisFausseRefuseLOuverture)
{
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    Scenario->Saisir(QString());
    EXPECT_FALSE(InitBDDDossier(QStringLiteral("A"), QStringLiteral("777"), &compta, false, Fichier("777", "D_COMPTA.MDB")));
    EXPECT_TRUE(Scenario->Dialogues().isEmpty());
    Scenario->Saisir(QStringLiteral("un")).Repondre(mrOk).Saisir(QStringLiteral("deux")).Repondre(mrOk);
    Scenario->Saisir(QStringLiteral("trois")).Repondre(mrOk);
    EXPECT_FALSE(InitBDDDossier(QStringLiteral("A"), QStringLiteral("777"), &compta, false, Fichier("777", "D_COMPTA.MDB")));
    ASSERT_EQ(Scenario->Dialogues().size(), 3);
    EXPECT_EQ(Scenario->Dialogues()[0].Message, QStringLiteral("Mot de passe incorrect !  3 essais maximum !"));
    EXPECT_FALSE(compta.Connected());
}

TEST_F(MotsDePasse, SansEcranLaSaisieEstRefuseeEtConsignee)
{
    Garde.reset();
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    EXPECT_FALSE(InitBDDDossier(QStringLiteral("A"), QStringLiteral("777"), &compta, false, Fichier("777", "D_COMPTA.MDB")));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Saisie (sans affichage)")));
}

TEST_F(MotsDePasse, RefusDeLaPorte)
{
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    const auto message = [&](const QString& Cab, const QString& Dos) {
        try {
            InitBDDDossier(Cab, Dos, &compta, false, Fichier("123", "D_COMPTA.MDB"));
        } catch (const EGestion& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(QString(), QStringLiteral("123")), QStringLiteral("Erreur \"Sécurité Dossier\" : code cabinet non renseigné !"));
    EXPECT_EQ(message(QStringLiteral("A"), QString()), QStringLiteral("Erreur \"Sécurité Dossier\" : code dossier non renseigné !"));
    EXPECT_EQ(message(QStringLiteral("A"), QStringLiteral("999")), QStringLiteral("Dossier \"A999\" non trouvé !"));
    Communs->Close();
    EXPECT_EQ(message(QStringLiteral("A"), QStringLiteral("123")),
              QStringLiteral("Erreur \"Sécurité Dossier\" : les communs ne sont pas ouverts !"));
}

TEST_F(MotsDePasse, LiaisonDeLaBaseAuDossier)
{
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    ASSERT_TRUE(InitBDDDossier(QStringLiteral("A"), QStringLiteral("123"), &compta, false, Fichier("123", "D_COMPTA.MDB")));
    ZUBBdd::ExecuterSQL(compta, QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_CABDOS) VALUES (\"\")"));
    TZUBTable parametre;
    parametre.SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
    parametre.SetTableName(QStringLiteral("PARAMETRE_COMPTA"));
    parametre.Open();
    EXPECT_TRUE(VerifierLiaisonBaseDossier(parametre, QStringLiteral("123")));
    LierBaseAuDossier(parametre, QStringLiteral("123"));
    EXPECT_TRUE(VerifierLiaisonBaseDossier(parametre, QStringLiteral("123")));
    Scenario->Repondre(mrOk);
    EXPECT_FALSE(VerifierLiaisonBaseDossier(parametre, QStringLiteral("777")));
    // The password copy: the same empty password matches; a dossier unknown to the commons is no
    // longer taken for "no password stored" and closes the dossier.
    EXPECT_TRUE(VerifierMDPDossierBDD(parametre, QStringLiteral("123")));
    Scenario->Repondre(mrOk);
    EXPECT_FALSE(VerifierMDPDossierBDD(parametre, QStringLiteral("999")));
    EXPECT_TRUE(Scenario->Dialogues().last().Message.contains(QStringLiteral("Dossier \"A999\" non trouvé !")));
}

TEST_F(MotsDePasse, LeMotDePasseEstTransfereDansLaBaseDuDossier)
{
    const QString crypte = CrypterMotDePasse(QStringLiteral("SECRET"), CleCryptageMotDePasse, false);
    EXPECT_TRUE(TransfererMDPDossierDansBDD(Fichier("777", "D_COMPTA.MDB"), QString(), crypte));
    TZUBDataBase& compta = Base(QStringLiteral("DB_D_COMPTA"));
    InitBDD(&compta, Fichier("777", "D_COMPTA.MDB"), false);
    EXPECT_EQ(ZUBBdd::CreerRequete(compta, QStringLiteral("SELECT PAR_MDP FROM PARAMETRE_COMPTA"), true)
                  ->FieldByName(QStringLiteral("PAR_MDP"))
                  .AsString(),
              crypte);
    compta.Close();
    EXPECT_FALSE(TransfererMDPDossierDansBDD(Fichier("777", "D_COMPTA.MDB"), QStringLiteral("AUTRE"), QStringLiteral("X")));
}

// The document store's firm-code rule, on the letters a commons may hold: a firm made without
// the column filled (empty) is "not forced", never an error.
TEST_F(MotsDePasse, ForcerLeCodeCabinetSelonLeDossier)
{
    struct TCas {
        const char* Valeur;
        bool Attendu;
    };
    for (const TCas& cas : {TCas{"", false}, TCas{"N", false}, TCas{"O", true}, TCas{"X", false}}) {
        ZUBBddExecuter(*Communs, QStringLiteral("UPDATE DOSSIER SET DOS_FORCER_CAB_CODE = \"%1\" WHERE DOS_CODE = \"123\"")
                                     .arg(QLatin1String(cas.Valeur)));
        EXPECT_EQ(ForcerCodeCabinet(QStringLiteral("A"), QStringLiteral("123")), cas.Attendu) << cas.Valeur;
    }
    EXPECT_THROW(ForcerCodeCabinet(QStringLiteral("A"), QStringLiteral("999")), EGestionErreur);
}

} // namespace
