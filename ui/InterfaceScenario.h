#pragma once
// A user interface driven by a test: every dialog takes the next answer given
// with Repondre, in order, and is recorded. A dialog with no answer left, or
// answered with a button it does not offer, fails loudly: SurEchec is called
// (by default: the message on standard error and the process aborted, so a
// test cannot pass over it), then EScenarioDialogue is raised.
//
// A countdown window takes answers too: mrRetry presses its action button,
// mrCancel (or mrClose) asks to close it and takes the next answer when the
// closing is refused, mrNone lets the countdown run out at once. Dialogs shown
// for a moment with the macro script's answer take no answer; they are
// recorded apart.

#include "InterfaceUtilisateur.h"

#include <Exceptions.h>

#include <QList>
#include <QStringList>

MELIX_EXCEPTION(EScenarioDialogue, Exception);

class TInterfaceScenario : public IInterfaceUtilisateur {
public:
    TInterfaceScenario();

    // Queues the answer (a modal result) of the next dialog.
    TInterfaceScenario& Repondre(int Reponse);
    // Queues the text typed in the next text request; a null text cancels it.
    TInterfaceScenario& Saisir(const QString& Texte);
    // Called with a French message when the scenario is broken.
    std::function<void(const QString&)> SurEchec;

    const QList<TDemandeDialogue>& Dialogues() const { return FDialogues; }
    const QList<TDemandeDialogue>& DialoguesBrefs() const { return FDialoguesBrefs; }
    // The captions of the countdown windows shown.
    const QStringList& ComptesARebours() const { return FComptesARebours; }
    int ReponsesRestantes() const { return static_cast<int>(FReponses.size()); }
    int NombreAttentes() const { return FNombreAttentes; }
    bool StylesVisuelsCharges() const { return FStylesVisuels; }

    int AfficherDialogue(const TDemandeDialogue& Demande) override;
    void MontrerDialogueBref(const TDemandeDialogue& Demande, int Reponse, int Millisecondes) override;
    bool MontrerCompteARebours(IFenetreCompteARebours& Fenetre) override;
    void MontrerAttente(TAttente& Attente, const std::function<void()>& Traitement) override;
    void RafraichirAttente(TAttente& Attente) override;
    void ChargerStylesVisuels() override;
    bool SaisirTexte(const TDemandeSaisie& Demande, QString& Valeur) override;
    const QList<TDemandeSaisie>& Saisies() const { return FSaisies; }

private:
    [[noreturn]] void Echouer(const QString& Message);

    QList<int> FReponses;
    int ProchaineReponse(const QString& Message);

    QList<TDemandeDialogue> FDialogues;
    QList<TDemandeDialogue> FDialoguesBrefs;
    QStringList FComptesARebours;
    QList<QString> FTextes;
    QList<TDemandeSaisie> FSaisies;
    int FNombreAttentes = 0;
    bool FStylesVisuels = false;
};
