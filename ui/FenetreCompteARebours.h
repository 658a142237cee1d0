#pragma once
// A modal window that counts seconds down before doing its action by itself,
// and that the user may close after a confirmation. Its logic lives with its
// owner (the web-service engine's connection-problem window); the user
// interface in force shows it (IInterfaceUtilisateur::MontrerCompteARebours).

#include <QString>

class IFenetreCompteARebours {
public:
    virtual ~IFenetreCompteARebours() = default;

    virtual QString Caption() const = 0;
    virtual QString TexteConseil() const = 0;
    // The action button's caption, which shows the seconds left.
    virtual QString CaptionReessayer() const = 0;
    // One second went by; true when the countdown reached 0 and did the action.
    virtual bool SecondeEcoulee() = 0;
    // The action button was pressed.
    virtual void Reessayer() = 0;
    // Any other closing; true when the window may close (without the action).
    virtual bool DemandeFermeture() = 0;
};
