/*
 * Replays a prepared conversation in place of a person. Repondre and Saisir fill two separate
 * queues; dialogs and countdown windows draw on the first, text requests on the second. Each
 * request is recorded before its answer is taken, so one that fails is still in the lists when
 * SurEchec runs.
 */
#include "InterfaceScenario.h"

#include "FenetreCompteARebours.h"

#include <cstdio>
#include <cstdlib>

TInterfaceScenario::TInterfaceScenario()
    : SurEchec([](const QString& Message) {
          std::fprintf(stderr, "%s\n", Message.toLocal8Bit().constData());
          std::abort();
      })
{
}

TInterfaceScenario& TInterfaceScenario::Repondre(int Reponse)
{
    FReponses.append(Reponse);
    return *this;
}

void TInterfaceScenario::Echouer(const QString& Message)
{
    if (SurEchec) SurEchec(Message);
    // SurEchec may be replaced by a function that returns, or be empty. The throw keeps the
    // [[noreturn]] promise, on which ProchaineReponse relies to avoid takeFirst on an empty list
    // and AfficherDialogue to end without a return.
    throw EScenarioDialogue(Message);
}

int TInterfaceScenario::ProchaineReponse(const QString& Message)
{
    if (FReponses.isEmpty())
        Echouer(QStringLiteral("Scénario de dialogues : aucune réponse prévue pour le message \"%1\"").arg(Message));
    return FReponses.takeFirst();
}

int TInterfaceScenario::AfficherDialogue(const TDemandeDialogue& Demande)
{
    FDialogues.append(Demande);
    const int reponse = ProchaineReponse(Demande.Message);
    // A dialog given no buttons shows OK, as every implementation does.
    const QList<TMsgDlgBtn> boutons = Demande.Boutons.EstVide() ? QList<TMsgDlgBtn>{mbOK} : Demande.Boutons.Liste();
    // The answer has already left the queue here, even when it turns out to match no button.
    for (TMsgDlgBtn bouton : boutons)
        if (ResultatBouton(bouton) == reponse) return reponse;
    Echouer(QStringLiteral("Scénario de dialogues : la réponse %1 n'est pas un bouton du message \"%2\"")
                .arg(QString::number(reponse), Demande.Message));
}

void TInterfaceScenario::MontrerDialogueBref(const TDemandeDialogue& Demande, int Reponse, int Millisecondes)
{
    FDialoguesBrefs.append(Demande);
}

bool TInterfaceScenario::MontrerCompteARebours(IFenetreCompteARebours& Fenetre)
{
    FComptesARebours.append(Fenetre.Caption());
    for (;;) {
        const int reponse = ProchaineReponse(Fenetre.Caption());
        if (reponse == mrRetry) {
            Fenetre.Reessayer();
            return true;
        }
        if (reponse == mrNone) {
            // Seconds pass without waiting. A countdown that ends on its 30th call returns at
            // seconde 29; the limit of 3600 calls makes an endless one fail instead of hanging the
            // test.
            for (int seconde = 0; seconde < 3600; ++seconde)
                if (Fenetre.SecondeEcoulee()) return true;
            Echouer(QStringLiteral("Scénario de dialogues : le compte à rebours de la fenêtre \"%1\" ne finit pas")
                        .arg(Fenetre.Caption()));
        }
        if (reponse != mrCancel && reponse != mrClose)
            Echouer(QStringLiteral("Scénario de dialogues : la réponse %1 ne convient pas à la fenêtre \"%2\"")
                        .arg(QString::number(reponse), Fenetre.Caption()));
        // A refused closing loops for another answer: with mrCancel then mrRetry queued, the
        // second turn presses the action button and returns true.
        if (Fenetre.DemandeFermeture()) return false;
    }
}

void TInterfaceScenario::MontrerAttente(TAttente& Attente, const std::function<void()>& Traitement)
{
    ++FNombreAttentes;
    Traitement();
}

void TInterfaceScenario::RafraichirAttente(TAttente& Attente)
{
}

void TInterfaceScenario::ChargerStylesVisuels()
{
    FStylesVisuels = true;
}

TInterfaceScenario& TInterfaceScenario::Saisir(const QString& Texte)
{
    FTextes.append(Texte);
    return *this;
}

bool TInterfaceScenario::SaisirTexte(const TDemandeSaisie& Demande, QString& Valeur)
{
    FSaisies.append(Demande);
    if (FTextes.isEmpty())
        Echouer(QStringLiteral("Scénario de dialogues : aucune saisie prévue pour \"%1\"").arg(Demande.Invite));
    const QString texte = FTextes.takeFirst();
    // Only a null text cancels, leaving Valeur untouched; an empty but non-null text counts as
    // typed.
    if (texte.isNull())
        return false;
    Valeur = texte;
    return true;
}
