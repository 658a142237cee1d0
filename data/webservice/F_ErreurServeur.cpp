/*
 * Runs the countdown between two tries of a post: Afficher arms it, SecondeEcoulee takes off one
 * second per call, and Reessayer counts the next try and lets the window close. ShowModal arms it
 * before handing the window over, then turns the boolean it gets back into the outcome.
 */
#include "F_ErreurServeur.h"

#include "InterfaceUtilisateur.h"
#include "ZubMessageDlg.h"

TFormErreurServeur::TFormErreurServeur()
{
    FMaxEssais = 5;
    FTimerActif = false;
    Reinitialiser();
}

QString TFormErreurServeur::CaptionReessayer() const
{
    return QStringLiteral("Réessayer [%1]").arg(FTempsRestant);
}

void TFormErreurServeur::Afficher()
{
    FCaption = QStringLiteral("Problème de connexion (%1/%2)").arg(QString::number(FNbEssai), QString::number(FMaxEssais));
    FTempsRestant = DelaiSecondes;
    FTimerActif = true;
    AutoriserFermeture = false;
}

bool TFormErreurServeur::SecondeEcoulee()
{
    if (!FTimerActif)
        return false;
    // From 30, the first 29 calls return false; the 30th reaches 0 and retries.
    --FTempsRestant;
    if (FTempsRestant > 0)
        return false;
    Reessayer();
    return true;
}

void TFormErreurServeur::Reessayer()
{
    ++FNbEssai;
    FTimerActif = false;
    AutoriserFermeture = true;
}

bool TFormErreurServeur::DemandeFermeture()
{
    if (AutoriserFermeture)
        return true;
    // SecondeEcoulee ignores its calls while the question is open, so no retry starts behind it.
    FTimerActif = false;
    // No is the default, so that nobody's answer never closes the application.
    const int reponse = ZubMessageDlg::Afficher(QStringLiteral("Etes-vous sûr de vouloir fermer l'application ?"),
                                                mtConfirmation, mbYesNo, 0, mrNo);
    if (reponse == mrYes)
        return true;
    FTimerActif = true;
    return false;
}

TIssueErreurServeur TFormErreurServeur::ShowModal()
{
    Afficher();
    return InterfaceUtilisateur().MontrerCompteARebours(*this) ? TIssueErreurServeur::Reessayer
                                                                : TIssueErreurServeur::FermerApplication;
}
