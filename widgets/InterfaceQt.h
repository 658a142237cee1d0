#pragma once
// The user interface on a display: message dialogs with French buttons, the
// wait window, the countdown window. Needs a QApplication.

#include <InterfaceUtilisateur.h>

#include <QHash>

class TFormAttente;

class TInterfaceQt : public IInterfaceUtilisateur {
public:
    int AfficherDialogue(const TDemandeDialogue& Demande) override;
    void MontrerDialogueBref(const TDemandeDialogue& Demande, int Reponse, int Millisecondes) override;
    bool MontrerCompteARebours(IFenetreCompteARebours& Fenetre) override;
    void MontrerAttente(TAttente& Attente, const std::function<void()>& Traitement) override;
    void RafraichirAttente(TAttente& Attente) override;
    void ChargerStylesVisuels() override;
    // A small centred dialog with one edit, masked for a password.
    bool SaisirTexte(const TDemandeSaisie& Demande, QString& Valeur) override;

    // The wait window of Attente while it is shown; null otherwise.
    TFormAttente* FenetreAttente(const TAttente& Attente) const { return FAttentes.value(&Attente); }

private:
    QHash<const TAttente*, TFormAttente*> FAttentes;
};
