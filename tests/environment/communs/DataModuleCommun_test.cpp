// The commons data module: the firm's platform flag, the activity of the windows recorded in the
// commons, the closing that lets the temporary database go, and the firm and collaborator choice
// window with its three tries and the last choice remembered.
#include "CabinetTest.h"
#include "CheminWindows.h"
#include "F_OuvrirCabinet.h"
#include "U_ConnexionUtilisateur.h"
#include "U_ModulesDonnees.h"
#include "U_OuvrirCabinet.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBRegistre.h"

#include <gtest/gtest.h>

namespace {

bool OuvrirCompta(TCabinetTest& t, const QStringList& Parametres)
{
    t.Parametres(Parametres);
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aCompta};
    return ouverture.Executer();
}

// The accounting commons, which these tests do not carry.
class TCommunsComptaVides : public TModuleCompta {
public:
    void OuvrirCommun(bool) override {}
};

// The firm window played by a person: each try types one password and presses OK.
class TFenetreCabinet : public IFenetresEnvironnement {
public:
    explicit TFenetreCabinet(QStringList MotsDePasse) : FMotsDePasse(std::move(MotsDePasse)) {}
    int Montrer(TFormOuvrirCabinet& Fiche) override
    {
        Fiche.FormShow();
        Collaborateurs = Fiche.ComboBoxCollaborateur.Items;
        Choisi = Fiche.Collaborateur();
        while (Fiche.ModalResult == 0 && !FMotsDePasse.isEmpty()) {
            Fiche.EditMDP = FMotsDePasse.takeFirst();
            Fiche.BitBtnOkClick();
        }
        return Fiche.ModalResult;
    }
    QStringList Collaborateurs;
    QString Choisi;

private:
    QStringList FMotsDePasse;
};

} // namespace

TEST(DataModuleCommun, DrapeauPlateformeDuCabinet)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.ExecuterCommun({QStringLiteral("UPDATE CABINET SET CAB_UQA_CLIENT = \"\"")});
    DefinirModuleCompta(std::make_unique<TCommunsComptaVides>());
    ASSERT_TRUE(OuvrirCompta(t, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}));
    EXPECT_TRUE(DataModuleBDDCommun().EnregCabinet().CAB_UQA_CLIENT.isNull());
    EXPECT_FALSE(DataModuleBDDCommun().CrochetActiviteInstalle());
    DefinirModuleCompta(nullptr);
}

TEST(DataModuleCommun, PlateformeInjoignableLeCabinetNeLUtilisePas)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.ExecuterCommun({QStringLiteral("UPDATE CABINET SET CAB_UQA_CLIENT = \"O\"")});
    t.AjouterConfiguration(QStringLiteral("UqaClientSQLServeur=plateforme"));
    auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
    plateforme->Plateforme().MySqlAccessible = false;
    DefinirBibliothequeUqaClient(std::move(plateforme));
    DefinirModuleCompta(std::make_unique<TCommunsComptaVides>());
    ASSERT_TRUE(OuvrirCompta(t, {QStringLiteral("/UTIL=JEAN"), QStringLiteral("/MDPC=Mot \"de\" pa\\sse")}));
    EXPECT_EQ(DataModuleBDDCommun().EnregCabinet().CAB_UQA_CLIENT, QChar(u'N'));
    DefinirModuleCompta(nullptr);
}

TEST(DataModuleCommun, ActiviteDesFenetresEtFermeture)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.ExecuterCommun({QStringLiteral("UPDATE PARAMETRES_APPLICATION SET PAR_UTILISATION = %1")
                          .arg(TDossierComptaTest::LitteralMoment(IlYA(12 * 3600))),
                      QStringLiteral("INSERT INTO UTILISATEUR (UTI_CODE, UTI_APPLI) VALUES (%1, \"C\")")
                          .arg(ZUBValSQLJet::Texte(TConnexionUtilisateur::NomConnexion()))});
    DefinirModuleCompta(std::make_unique<TCommunsComptaVides>());
    ASSERT_TRUE(OuvrirCompta(t, {QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}));
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    ASSERT_TRUE(commun.CrochetActiviteInstalle());
    commun.ChangementFenetreActive(QStringLiteral("Import \"multi\" dossiers"), QStringLiteral("FormImport"), false);
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(QStringLiteral("DB_C_COMMUN"), QStringLiteral("UTILISATEUR"),
                                              QStringLiteral("UTI_APPLI"), QStringLiteral("C"), QStringLiteral("UTI_FICHE")),
              QStringLiteral("Import \"multi\" dossiers"));

    const QString temporaire = commun.RecupererSourceDBTemp();
    ASSERT_FALSE(temporaire.isEmpty());
    FermerCommun(AppliEnCours(), nullptr);
    EXPECT_TRUE(AppliEnCours().EstVide());
    EXPECT_FALSE(commun.DatabaseC_COMMUN.Connected());
    EXPECT_FALSE(QFile::exists(CheminWindows::VersLocal(temporaire)));
    DefinirModuleCompta(nullptr);
}

TEST(DataModuleCommun, FenetreDeChoixDuCabinet)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\Global\\Autres"), QStringLiteral("ColCode"),
                        QStringLiteral("jean"));
    ZUBParametre::Initialiser({QStringLiteral("/FICHIERCONFIG=") + t.Cabinet.FichierConfiguration});
    DataModuleBDDCommun().InitialiserCommun();

    auto refus = std::make_unique<TFenetreCabinet>(QStringList{"a", "b", "c"});
    TFenetreCabinet& fenetre = *refus;
    DefinirFenetresEnvironnement(std::move(refus));
    t.Scenario->Repondre(mrOk).Repondre(mrOk).Repondre(mrOk);
    TInfosConnexionCabinet infos;
    EXPECT_FALSE(ZUBCabinet::SelectionnerCabinet(infos));
    EXPECT_EQ(fenetre.Collaborateurs, (QStringList{"ADMIN Administrateur", "JEAN DUPONT Jean"}));
    EXPECT_EQ(fenetre.Choisi, QStringLiteral("JEAN"));
    EXPECT_EQ(t.Scenario->Dialogues().last().Message, QStringLiteral("Mot de passe incorrect ! 3 essais maximum !"));

    DefinirFenetresEnvironnement(std::make_unique<TFenetreCabinet>(QStringList{"x", "MOT \"DE\" PA\\SSE"}));
    t.Scenario->Repondre(mrOk);
    ASSERT_TRUE(ZUBCabinet::SelectionnerCabinet(infos));
    EXPECT_EQ(infos.CodeCabinet, QStringLiteral("1"));
    EXPECT_EQ(infos.CodeCollaborateur, QStringLiteral("JEAN"));
    EXPECT_EQ(ZUBRegistre::Lire(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\Global\\Autres"),
                                QStringLiteral("CabCode")),
              QStringLiteral("1"));
}
