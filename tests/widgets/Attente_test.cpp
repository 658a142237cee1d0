// The wait window on screen: its treatment runs once after it is shown, a failure is shown once
// and the silent abort raised, wait windows nest, and dialogs opened by the treatment are answered.
#include "Fenetres.h"

#include <Exceptions.h>
#include <F_Attente.h>
#include <TAttente.h>
#include <ZubMessageDlg.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <thread>

namespace {

class AttenteFenetreTest : public FenetresTest {
protected:
    TAttente Attente{"AttenteImportation"};
};

TEST_F(AttenteFenetreTest, TraitementUneFoisFenetreAffichee)
{
    int appels = 0;
    bool visible = false;
    bool barreAvant = true;
    bool barreApres = false;
    QString texte;
    Attente.SurTraitement = [&](TAttente* Sender) {
        ++appels;
        TFormAttente* fenetre = Interface->FenetreAttente(Attente);
        ASSERT_NE(fenetre, nullptr);
        visible = fenetre->isVisible();
        barreAvant = fenetre->AdvProgressBar->isVisible();
        Sender->SetValeurMax(10);
        Sender->SetPosition(4);
        Sender->SetTexte("Dossier 4");
        barreApres = fenetre->AdvProgressBar->isVisible();
        texte = fenetre->LabelAttente->text();
        // A question answered: the treatment goes on and is not started again.
        Repondeur.Repondre("Oui");
        EXPECT_EQ(ZubMessageDlg::Afficher("Continuer ?", mtConfirmation, mbYesNo), mrYes);
    };
    Attente.Executer();
    EXPECT_EQ(appels, 1);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(barreAvant);
    EXPECT_TRUE(barreApres);
    EXPECT_EQ(texte, "Dossier 4");
    EXPECT_EQ(Interface->FenetreAttente(Attente), nullptr);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Boutons, (QStringList{"Oui", "Non"}));
}

// A cancellable wait window shows its heading and "Annuler"; a click, taken while the treatment
// refreshes the window, is a request the treatment reads; the next run starts without it.
TEST_F(AttenteFenetreTest, EnteteEtAnnulationDemandeeParLeBouton)
{
    Attente.SetAnnulable(true);
    bool demandeAvant = true, demandeApres = false, boutonVisible = false;
    QString entete;
    int hauteur = 0;
    Attente.SurTraitement = [&](TAttente* Sender) {
        TFormAttente* fenetre = Interface->FenetreAttente(Attente);
        ASSERT_NE(fenetre, nullptr);
        Sender->SetEntete(QStringLiteral("Dossier \"DUPONT\" (1/2)"));
        entete = fenetre->LabelEntete->isVisible() ? fenetre->LabelEntete->text() : QString();
        boutonVisible = fenetre->BoutonAnnuler->isVisible();
        hauteur = fenetre->height();
        demandeAvant = Sender->AnnulationDemandee();
        fenetre->BoutonAnnuler->click();
        Sender->SetTexte(QStringLiteral("Ligne 1 sur 2"));
        demandeApres = Sender->AnnulationDemandee();
        EXPECT_FALSE(fenetre->BoutonAnnuler->isEnabled());
    };
    Attente.Executer();
    EXPECT_EQ(entete, QStringLiteral("Dossier \"DUPONT\" (1/2)"));
    EXPECT_TRUE(boutonVisible);
    EXPECT_GT(hauteur, 65);
    EXPECT_FALSE(demandeAvant);
    EXPECT_TRUE(demandeApres);
    Attente.SurTraitement = [&](TAttente* Sender) { demandeAvant = Sender->AnnulationDemandee(); };
    Attente.Executer();
    EXPECT_FALSE(demandeAvant);
}

TEST_F(AttenteFenetreTest, EchecMontreUneFoisPuisAbandonSilencieux)
{
    Attente.SurTraitement = [](TAttente*) { throw EConvertError("'x' n'est pas un nombre"); };
    Repondeur.Repondre("OK");
    EXPECT_THROW(Attente.Executer(), EAbort);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "'x' n'est pas un nombre");
    EXPECT_EQ(Repondeur.Messages()[0].Titre, "Erreur");

    // The treatment's own abort: no message.
    Attente.SurTraitement = [](TAttente*) { throw EAbort("abandon"); };
    EXPECT_THROW(Attente.Executer(), EAbort);
    EXPECT_EQ(Repondeur.Messages().size(), 1);
}

TEST_F(AttenteFenetreTest, FenetresImbriquees)
{
    TAttente interne("Interne");
    bool deuxFenetres = false;
    interne.SurTraitement = [&](TAttente*) {
        TFormAttente* dehors = Interface->FenetreAttente(Attente);
        TFormAttente* dedans = Interface->FenetreAttente(interne);
        deuxFenetres = dehors && dedans && dehors != dedans && dehors->isVisible() && dedans->isVisible();
    };
    Attente.SurTraitement = [&](TAttente*) { interne.Executer(); };
    Attente.Executer();
    EXPECT_TRUE(deuxFenetres);

    // The same component inside itself: shown once, the caller gets the silent abort.
    Attente.SurTraitement = [this](TAttente*) { Attente.Executer(); };
    Repondeur.Repondre("OK");
    EXPECT_THROW(Attente.Executer(), EAbort);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "TAttente.Executer() : AttenteImportation s'appelle lui-même");
}

TEST_F(AttenteFenetreTest, HorsDuFilPrincipalSansFenetre)
{
    TAttente* emetteur = &Attente;
    Attente.SurTraitement = [&](TAttente* Sender) {
        emetteur = Sender;
        Attente.SetTexte("stocké");
    };
    std::thread([&] { Attente.Executer(); }).join();
    EXPECT_EQ(emetteur, nullptr);
    EXPECT_EQ(Attente.Texte(), "stocké");
    EXPECT_TRUE(Repondeur.Messages().isEmpty());
}

} // namespace
