#include "InterfaceScenario.h"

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
    throw EScenarioDialogue(Message);
}

int TInterfaceScenario::AfficherDialogue(const TDemandeDialogue& Demande)
{
    FDialogues.append(Demande);
    if (FReponses.isEmpty())
        Echouer(QStringLiteral("Scénario de dialogues : aucune réponse prévue pour le message \"%1\"")
                    .arg(Demande.Message));
    const int reponse = FReponses.takeFirst();
    // A dialog given no buttons shows OK, as every implementation does.
    const QList<TMsgDlgBtn> boutons = Demande.Boutons.EstVide() ? QList<TMsgDlgBtn>{mbOK} : Demande.Boutons.Liste();
    for (TMsgDlgBtn bouton : boutons)
        if (ResultatBouton(bouton) == reponse) return reponse;
    Echouer(QStringLiteral("Scénario de dialogues : la réponse %1 n'est pas un bouton du message \"%2\"")
                .arg(reponse)
                .arg(Demande.Message));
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
    if (texte.isNull())
        return false;
    Valeur = texte;
    return true;
}
