#pragma once
// How the firm opening shows its windows: the portal log-in (TFormAccesEntreprise), the firm and
// collaborator choice (TFormOuvrirCabinet) and the firm choice of a platform log-in
// (TFormSelectionCabinet). Each form keeps its rules here, in the logic library; the windowed
// program installs the Qt windows that show them, tests install scripted ones. Without a display
// nobody can answer: the default refuses every window (a line in the error report, the modal
// result "cancel"), so an unattended run never waits for a person.
//
// A window shows its form: it calls the form's FormShow, lets the person fill the form's fields,
// calls the form's button handlers, and returns when the form's ModalResult is set.

#include <memory>

class TFormAccesEntreprise;
class TFormAProposDetailsConnexions;
class TFormOuvrirCabinet;
class TFormSelectionCabinet;

class IFenetresEnvironnement {
public:
    virtual ~IFenetresEnvironnement();
    // Each shows the form modally and returns its modal result.
    virtual int Montrer(TFormAccesEntreprise& Fiche);
    virtual int Montrer(TFormOuvrirCabinet& Fiche);
    virtual int Montrer(TFormSelectionCabinet& Fiche);
    // Shows "Détail connexions" modally; false when there is no window to show it (the caller
    // then says it in a message).
    virtual bool Montrer(TFormAProposDetailsConnexions& Fiche);
};

IFenetresEnvironnement& FenetresEnvironnement();
// Installs the windows; nullptr gives back the refusing default.
void DefinirFenetresEnvironnement(std::unique_ptr<IFenetresEnvironnement> Fenetres);
