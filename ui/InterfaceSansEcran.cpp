/*
 * Turns what would appear on a screen into one line, sent to both ZUBLog and standard error, and
 * works out the answer from the request alone. Dialogs, brief dialogs and countdowns go through
 * Signaler; the wait window and the visual styles leave no line.
 */
#include "InterfaceSansEcran.h"

#include "FenetreCompteARebours.h"

#include <TexteMontrable.h>
#include <U_ZUBLog.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

QString NomReponse(int Reponse)
{
    // Relies on the TMsgDlgBtn values from mbYes to mbClose following one another; a result that
    // matches none of them is written as its number.
    for (int b = mbYes; b <= mbClose; ++b)
        if (ResultatBouton(static_cast<TMsgDlgBtn>(b)) == Reponse) return NomBouton(static_cast<TMsgDlgBtn>(b));
    return QString::number(Reponse);
}

} // namespace

int TInterfaceSansEcran::ReponseAutomatique(const TDemandeDialogue& Demande)
{
    // Defaut is returned only when one of the buttons gives it, so the caller never receives a
    // result its dialog could not produce. Zero means no preference.
    for (TMsgDlgBtn bouton : Demande.Boutons.Liste())
        if (Demande.Defaut != 0 && ResultatBouton(bouton) == Demande.Defaut) return Demande.Defaut;
    return ResultatBouton(BoutonParDefaut(Demande.Boutons));
}

void TInterfaceSansEcran::Signaler(const QString& Ligne)
{
    ZUBLog::Signaler(Ligne);
    std::fprintf(stderr, "%s\n", LignesMontrables(Ligne).toLocal8Bit().constData());
}

int TInterfaceSansEcran::AfficherDialogue(const TDemandeDialogue& Demande)
{
    const int reponse = ReponseAutomatique(Demande);
    Signaler(QStringLiteral("%1 (sans affichage) : %2 -> réponse automatique : %3")
                 .arg(NomTypeDialogue(Demande.Type), Demande.Message, NomReponse(reponse)));
    return reponse;
}

void TInterfaceSansEcran::MontrerDialogueBref(const TDemandeDialogue& Demande, int Reponse, int Millisecondes)
{
    Signaler(QStringLiteral("%1 (sans affichage) : %2 -> réponse de la macro : %3")
                 .arg(NomTypeDialogue(Demande.Type), Demande.Message, NomReponse(Reponse)));
}

bool TInterfaceSansEcran::MontrerCompteARebours(IFenetreCompteARebours& Fenetre)
{
    Signaler(QStringLiteral("%1 (sans affichage) : %2 -> %3")
                 .arg(Fenetre.Caption(), Fenetre.TexteConseil(), Fenetre.CaptionReessayer()));
    // Ends only when SecondeEcoulee returns true, by which time the action is done.
    // DemandeFermeture is not called, so the answer here is never false.
    for (;;) {
        if (AttendreSeconde)
            AttendreSeconde();
        else
            std::this_thread::sleep_for(std::chrono::seconds(1));
        if (Fenetre.SecondeEcoulee()) return true;
    }
}

void TInterfaceSansEcran::MontrerAttente(TAttente& Attente, const std::function<void()>& Traitement)
{
    // Runs on the calling thread with no catch, so an exception reaches the caller.
    Traitement();
}

void TInterfaceSansEcran::RafraichirAttente(TAttente& Attente)
{
}

void TInterfaceSansEcran::ChargerStylesVisuels()
{
}
