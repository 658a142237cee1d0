// Posting to the service: the cache of the last Select, the retries with longer time-outs, the
// connection-problem window and the fatal error dialog.
#include "U_ZUBMoteurWebService.h"

#include "FilPrincipal.h"
#include "TAttente.h"
#include "U_WebPostService.h"
#include "U_ZUBLog.h"
#include "ZubMessageDlg.h"

TZUBMoteurWebService::TReponsePost TZUBMoteurWebService::PosterDirect(TWebPostService& Canal, const QString& Action,
                                                                      const QString& Corps)
{
    // The sender thread may be posting, or re-opening the connection on this very channel.
    std::lock_guard verrou(SCPoster);
    Canal.SetAction(FActionWebPost + Action);
    Canal.SetMethode(TMethode::Post);
    Canal.SetRenvoiAutomatique(true);
    Canal.SetBody(Corps);
    try {
        Canal.Execute();
    } catch (const Exception&) {
        // The channel's state tells the failure; each caller decides what it means.
    }
    return {Canal.PostResult(), Canal.PostErreur()};
}

namespace {

bool EstActionLecture(const QString& Action)
{
    const QString action = Action.toUpper();
    return action == u"SELECT" || action == u"EXISTE";
}

} // namespace

QString ErreurServeur(const QString& Texte)
{
    return QStringLiteral("Le serveur à renvoyé une erreur: \r\n\"%1\"").arg(Texte);
}

void TZUBMoteurWebService::LeverErreurAsynchrone()
{
    std::lock_guard erreur(SCErreurAsynchrone);
    if (FErreurAsynchrone.isEmpty())
        return;
    const QString texte = FErreurAsynchrone;
    FErreurAsynchrone.clear();
    throw TZUBDALException(ErreurServeur(texte));
}

TZUBMoteurWebService::TReponsePost TZUBMoteurWebService::Poster(TMethode Methode, const QString& Action, bool Synchrone,
                                                                const QString& Corps, bool Lecture, bool SansReprise)
{
    std::lock_guard verrou(SCPoster);
    if (!FWebPostSynchrone || !Connecte())
        throw TZUBDALException(QStringLiteral("La base de données n'est pas connectée !"));
    // 1. An error left by the sender thread is raised by the next post.
    LeverErreurAsynchrone();
    // 2. The same Select again: the answer of the last post.
    if (Corps == DernierMessage && Action.toUpper() == u"SELECT")
        return {DernierResultat, false};
    // 3. The channel and its settings for this post.
    DernierMessage = Corps;
    WebPost = Synchrone ? FWebPostSynchrone.get() : FWebPostAsynchrone.get();
    Tracer(QStringLiteral("ZUBMoteurWebService.Poster"), QStringLiteral("Serveur: ") + WebPost->Server());
    WebPost->SetAction(FActionWebPost + Action);
    WebPost->SetMethode(Methode);
    // A write is never sent twice by the library either: its answer lost, the caller decides.
    WebPost->SetRenvoiAutomatique(Lecture || EstActionLecture(Action));
    const int timeOutInitial = WebPost->TimeOut();
    if (VolumeImportantActif || BlocTransactionnelActif())
        WebPost->SetTimeOut(TimeOutLong);
    // 4. Posts until one succeeds or the loop gives up.
    bool premierEssai = true;
    int nbErreursCache = 0;
    do {
        ReponseDlg = 7;
        try {
            EssayerPost(*WebPost, Corps, premierEssai, Synchrone);
            premierEssai = false;
        } catch (const Exception& e) {
            premierEssai = false;
            DernierMessage.clear();
            if (WebPost->PostResult().contains(QStringLiteral("ERREUR CACHE"), Qt::CaseInsensitive)) {
                if (++nbErreursCache == 1) {
                    ReinitialiserConnexion();
                    ReponseDlg = 6;
                } else {
                    AfficherErreurFatale(WebPost->PostResult());
                }
            } else if (PremiereConnexion && (Lecture || EstActionLecture(Action))) {
                // One silent retry after an opening, for a read only: a write whose answer was
                // lost may have been applied, and would be applied twice.
                ReponseDlg = 6;
                PremiereConnexion = false;
            } else if (SansReprise) {
                // The service's refusal is raised; any other failure lost the answer of a write
                // that may have been applied: it goes back to the caller, who checks before
                // posting it again.
                if (WebPost->StatusCode() == u"400") {
                    WebPost->SetTimeOut(timeOutInitial);
                    throw TZUBDALException(e.Message());
                }
            } else if (Synchrone && Action.toUpper() != u"SELECT") {
                WebPost->SetTimeOut(timeOutInitial);
                throw TZUBDALException(e.Message());
            } else if (!Synchrone && WebPost->TimeOut() != timeOutInitial) {
                // A write that already waited with a longer time-out stops here; its error flag
                // reaches the caller.
            } else {
                GererErreurServeur(*WebPost, e.Message());
            }
        }
    } while (ReponseDlg != 7);
    // 5. End of the post. One that never left keeps the window's count of tries: its caller shows
    // the window again before posting it anew (AttendreReprise), up to the window's last try.
    WebPost->SetTimeOut(timeOutInitial);
    if (FermerAppli)
        Arreter();
    if (EstFilPrincipal() && FFormErreurServeur && !WebPost->RequeteNonEmise())
        FFormErreurServeur->Reinitialiser();
    PremiereConnexion = false;
    // 6. The answer.
    TReponsePost reponse{WebPost->PostResult(), WebPost->PostErreur(), WebPost->RequeteNonEmise()};
    if (reponse.Erreur)
        DernierMessage.clear();
    else
        DernierResultat = reponse.Resultat;
    return reponse;
}

void TZUBMoteurWebService::EssayerPost(TWebPostService& Canal, const QString& Corps, bool PremierEssai, bool Synchrone)
{
    Canal.SetBody(Corps);
    if (PremierEssai || !Synchrone) {
        Canal.Execute();
        return;
    }
    // A later try of a read runs under the wait window; its failure is read from the channel.
    AttenteEnvoiAuServeur->SurTraitement = [&Canal](TAttente*) {
        try {
            Canal.Execute();
        } catch (const Exception&) {
            // Read from the channel's state below.
        }
    };
    AttenteEnvoiAuServeur->Executer();
    if (Canal.PostErreur())
        throw TZUBDALException(Canal.PostResult());
}

void TZUBMoteurWebService::GererErreurServeur(TWebPostService& Canal, const QString& Message)
{
    if (Canal.StatusCode() == u"400" || !EstFilPrincipal() || !FFormErreurServeur)
        throw TZUBDALException(Message);
    TFormErreurServeur& fenetre = *FFormErreurServeur;
    ReponseDlg = 7;
    if (fenetre.NbEssai() > fenetre.MaxEssais() || BlocTransactionnelActif()) {
        AfficherErreurFatale(Message);
        return;
    }
    if (Canal.TimeOut() == 10000) {
        AppliquerTimeOut(30000);
        ReponseDlg = 6;
        return;
    }
    if (fenetre.NbEssai() == fenetre.MaxEssais())
        AppliquerTimeOut(90000);
    else if (fenetre.NbEssai() == 3)
        AppliquerTimeOut(Canal.TimeOut() == 30000 ? 60000 : 90000);
    if (fenetre.ShowModal() == TIssueErreurServeur::FermerApplication) {
        FermerAppli = true;
        ReponseDlg = 7;
    } else {
        ReponseDlg = 6;
    }
}

void TZUBMoteurWebService::AfficherErreurFatale(const QString& Message)
{
    // The dialog's one button closes the application.
    ZubMessageDlg::Afficher(Message, mtError, {mbClose}, 0, mrClose);
    FermerAppli = true;
    ReponseDlg = 7;
}
