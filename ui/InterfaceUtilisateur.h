#pragma once
// The user interface as the rest of the program sees it: message dialogs, the
// wait window and the start-up of the visual styles. One implementation is in
// force for the whole process, reached through InterfaceUtilisateur(); it is
// the headless one until another is installed (the windowed one by the
// program when a display is present, the scripted one by tests).

#include "ZubMessageDlg.h"

class IFenetreCompteARebours;

#include <functional>
#include <memory>

class TAttente;

// One message dialog to show.
struct TDemandeDialogue {
    QString Message;
    TMsgDlgType Type = mtInformation;
    TMsgDlgButtons Boutons;
    int HelpCtx = 0;
    std::uint16_t Defaut = 0;
};

// One text to ask (a password: masked).
struct TDemandeSaisie {
    QString Titre;
    QString Invite;
    bool Masquee = false;
};

class IInterfaceUtilisateur {
public:
    virtual ~IInterfaceUtilisateur() = default;

    // Shows the dialog modally; returns the modal result chosen.
    virtual int AfficherDialogue(const TDemandeDialogue& Demande) = 0;
    // Shows the dialog for a moment without waiting for anybody: its answer,
    // Reponse, came from the macro script being replayed.
    virtual void MontrerDialogueBref(const TDemandeDialogue& Demande, int Reponse, int Millisecondes) = 0;
    // Shows the countdown window modally; true when it closed with its action
    // (by its button or at the end of the countdown).
    virtual bool MontrerCompteARebours(IFenetreCompteARebours& Fenetre) = 0;
    // Shows the wait window of Attente and runs Traitement once from it;
    // returns when the window is closed. Traitement throws only what a
    // dialog it opens throws.
    virtual void MontrerAttente(TAttente& Attente, const std::function<void()>& Traitement) = 0;
    // A property of Attente changed while its window is shown.
    virtual void RafraichirAttente(TAttente& Attente) = 0;
    // Start-up: loads the platform's visual styles (skipped with /THEME-).
    virtual void ChargerStylesVisuels() = 0;
    // Asks one line of text; false when it is not given (cancelled). An interface that cannot
    // ask (no display) refuses: the request goes to the error report and the answer is false.
    virtual bool SaisirTexte(const TDemandeSaisie& Demande, QString& Valeur);
};

// The implementation in force.
IInterfaceUtilisateur& InterfaceUtilisateur();
// Puts Nouvelle in force (the headless one when null) and returns the one it
// replaces.
std::unique_ptr<IInterfaceUtilisateur> DefinirInterfaceUtilisateur(std::unique_ptr<IInterfaceUtilisateur> Nouvelle);

// Puts an implementation in force for one scope and restores the previous one.
class TGardeInterfaceUtilisateur {
public:
    explicit TGardeInterfaceUtilisateur(std::unique_ptr<IInterfaceUtilisateur> Nouvelle);
    ~TGardeInterfaceUtilisateur();
    TGardeInterfaceUtilisateur(const TGardeInterfaceUtilisateur&) = delete;
    TGardeInterfaceUtilisateur& operator=(const TGardeInterfaceUtilisateur&) = delete;

private:
    std::unique_ptr<IInterfaceUtilisateur> FPrecedente;
};
