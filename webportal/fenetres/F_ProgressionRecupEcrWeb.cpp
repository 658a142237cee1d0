/*
 * Runs a treatment inside a modal window showing three label-and-bar pairs, and registers the
 * factories through which the integration opens its windows. Executer stores the treatment and
 * enters the modal loop; showEvent queues it, so it starts from that loop and leaves its outcome
 * in FReussi. The treatment occupies the GUI thread, which is why the setters end in Rafraichir to
 * get their change painted.
 */
#include "F_ProgressionRecupEcrWeb.h"
#include "D_BDDCompta.h"
#include "F_ListeSocieteUqa.h"
#include "U_Docvane.h"
#include "F_RecupEcrWeb.h"

#include "F_ControlRecupWeb.h"
#include "U_ControleIntegrationWeb.h"
#include "U_ModulesDonnees.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TFormProgressionRecupEcrWeb::TFormProgressionRecupEcrWeb(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormProgressionRecupEcrWeb"));
    setWindowTitle(QStringLiteral("Intégration des données d'Webvane dans ")
                   + (ModuleCommun().ModeAccesClient() ? QStringLiteral("Bizvane Web") : QStringLiteral("Ledvane")));
    setFixedSize(474, 202);
    auto* fond = new QVBoxLayout(this);
    auto* groupe = new QGroupBox(this);
    fond->addWidget(groupe);
    auto* colonne = new QVBoxLayout(groupe);
    // Label and Barre are references to the members, which are filled here. The range starts at 0
    // to 1 because Qt draws a 0 to 0 range as a busy indicator.
    const auto barre = [this, colonne](QLabel*& Label, QProgressBar*& Barre, const QString& Nom, const QString& Texte) {
        Label = new QLabel(Texte, this);
        Label->setObjectName(QStringLiteral("Label") + Nom);
        Barre = new QProgressBar(this);
        Barre->setObjectName(QStringLiteral("AdvProgressBar") + Nom);
        Barre->setRange(0, 1);
        Barre->setTextVisible(true);
        colonne->addWidget(Label);
        colonne->addWidget(Barre);
    };
    barre(LabelEcritures, AdvProgressBarEcritures, QStringLiteral("Ecritures"), QStringLiteral("Intégration des écritures..."));
    barre(LabelSynchroLettrage, AdvProgressBarLettrage, QStringLiteral("Lettrage"),
          QStringLiteral("Synchronisation du lettrage..."));
    barre(LabelSynchroRapp, AdvProgressBarRapp, QStringLiteral("Rapp"),
          QStringLiteral("Synchronisation du rapprochement bancaire..."));
    // The helper named these two labels LabelLettrage and LabelRapp; the bars keep the short
    // suffix.
    LabelSynchroLettrage->setObjectName(QStringLiteral("LabelSynchroLettrage"));
    LabelSynchroRapp->setObjectName(QStringLiteral("LabelSynchroRapp"));
}

void TFormProgressionRecupEcrWeb::Rafraichir()
{
    // processEvents also delivers waiting user input, so a slot of the window can run between two
    // steps of the treatment.
    repaint();
    QApplication::processEvents();
}

void TFormProgressionRecupEcrWeb::SetPositionBarreEcritures(int Valeur)
{
    // Qt ignores a value outside the range, so the maximum has to come first: with the initial
    // range, position 5 would leave the bar unchanged.
    AdvProgressBarEcritures->setValue(Valeur);
    Rafraichir();
}

void TFormProgressionRecupEcrWeb::SetMaxBarreEcritures(int Valeur)
{
    AdvProgressBarEcritures->setMaximum(Valeur);
    Rafraichir();
}

void TFormProgressionRecupEcrWeb::SetPositionBarreLet(int Valeur)
{
    AdvProgressBarLettrage->setValue(Valeur);
    Rafraichir();
}

void TFormProgressionRecupEcrWeb::SetMaxBarreLet(int Valeur)
{
    AdvProgressBarLettrage->setMaximum(Valeur);
    Rafraichir();
}

void TFormProgressionRecupEcrWeb::SetPositionBarreRapp(int Valeur)
{
    AdvProgressBarRapp->setValue(Valeur);
    Rafraichir();
}

void TFormProgressionRecupEcrWeb::SetMaxBarreRapp(int Valeur)
{
    AdvProgressBarRapp->setMaximum(Valeur);
    Rafraichir();
}

void TFormProgressionRecupEcrWeb::SetIntituleLettrage(const QString& Valeur)
{
    LabelSynchroLettrage->setText(Valeur);
    Rafraichir();
}

void TFormProgressionRecupEcrWeb::SetIntituleRapp(const QString& Valeur)
{
    LabelSynchroRapp->setText(Valeur);
    Rafraichir();
}

int TFormProgressionRecupEcrWeb::PositionBarreEcritures() const { return AdvProgressBarEcritures->value(); }
int TFormProgressionRecupEcrWeb::PositionBarreLet() const { return AdvProgressBarLettrage->value(); }
int TFormProgressionRecupEcrWeb::PositionBarreRapp() const { return AdvProgressBarRapp->value(); }

bool TFormProgressionRecupEcrWeb::Executer(const std::function<void()>& Traitement)
{
    FTraitement = Traitement;
    FReussi = false;
    // Returns once the window closes. FReussi was cleared beforehand, so a window closed before
    // the treatment ran gives false.
    exec();
    FTraitement = nullptr;
    return FReussi;
}

void TFormProgressionRecupEcrWeb::showEvent(QShowEvent* Event)
{
    TFicheMacro::showEvent(Event);
    if (!FTraitement)
        return;
    // The zero delay lets the show event finish first; the treatment then runs from the event
    // loop.
    QTimer::singleShot(0, this, [this] {
        // Taken out of the member before running, so that a later show event finds nothing to
        // start again.
        const std::function<void()> traitement = std::move(FTraitement);
        FTraitement = nullptr;
        FReussi = ExecuterTraitementProgression(traitement);
        // Closes whatever the outcome; failure is told by FReussi, not by the dialog result.
        accept();
    });
}

void InstallerFenetresIntegrationWeb()
{
    // Describing a dossier to the document store asks for its platform company when unknown.
    DefinirChoixSocieteUqa([] {
        // Accepting the list is not enough: a company code must also be present in the data module
        // afterwards.
        TFormListeSocieteUQA liste;
        return liste.AfficherFeuille() && !DataModuleBDDCompta().CodeSocieteUqa.isEmpty();
    });
    DefinirRevueIntegrationWeb([] { return std::make_unique<TFormRecupEcrWeb>(); });
    DefinirProgressionIntegrationWeb([] { return std::make_unique<TFormProgressionRecupEcrWeb>(); });
    DefinirFenetreControleIntegrationWeb([](const TControleIntegrationWeb& Controle) {
        TFormControlRecupWeb fenetre;
        fenetre.Remplir(Controle);
        fenetre.exec();
    });
}
