#pragma once
// The user interface of a run without a display: a dialog is written to the
// error report and to standard error and answered by itself (the caller's
// Defaut when it names one of the buttons, else the dialog's default button);
// a wait window runs its treatment directly; a countdown window lets its
// countdown run out and does its action. Nothing waits for a person.

#include "InterfaceUtilisateur.h"

class TInterfaceSansEcran : public IInterfaceUtilisateur {
public:
    int AfficherDialogue(const TDemandeDialogue& Demande) override;
    void MontrerDialogueBref(const TDemandeDialogue& Demande, int Reponse, int Millisecondes) override;
    bool MontrerCompteARebours(IFenetreCompteARebours& Fenetre) override;
    void MontrerAttente(TAttente& Attente, const std::function<void()>& Traitement) override;
    void RafraichirAttente(TAttente& Attente) override;
    void ChargerStylesVisuels() override;

    // The answer a dialog gets when nobody is there to choose.
    static int ReponseAutomatique(const TDemandeDialogue& Demande);

    // A line for the error report and the error output, when nothing is asked of anybody.
    static void Signaler(const QString& Ligne);

    // Waits one second of a countdown (tests put theirs).
    std::function<void()> AttendreSeconde;
};
