/*
 * Sends a wrapper's error to the single display function held for the process, or to the error
 * report when none is installed.
 */
#include "U_ErreurUqaClient.h"

#include "ScriptMacro.h"
#include "U_ZUBLog.h"

namespace {

TAfficheurErreurUqaClient& AfficheurInstalle()
{
    static TAfficheurErreurUqaClient afficheur;
    return afficheur;
}

} // namespace

void DefinirAfficheurErreurUqaClient(TAfficheurErreurUqaClient Afficheur)
{
    AfficheurInstalle() = std::move(Afficheur);
}

QString DetailErreurUqaClient(const QString& MessageErreur, const QString& MessageErreurComplet)
{
    const QString complet = MessageErreurComplet.trimmed();
    return complet.isEmpty() ? MessageErreur.trimmed() : complet;
}

void AfficherErreurAvance(const TDialogueUqaClient& Dialogue, const QString& LibErreurBase)
{
    // Tested before anything else, so a replay leaves no line in the error report either.
    if (MacroEnCours())
        return;
    const QString complet = Dialogue.GetMessageErreurComplet();
    const QString court = Dialogue.GetMessageErreur();
    if (AfficheurInstalle()) {
        AfficheurInstalle()(LibErreurBase, court, complet);
        return;
    }
    const QString detail = DetailErreurUqaClient(court, complet);
    // The separator is left out when both error texts are blank, so the main text stands alone.
    ZUBLog::Signaler(detail.isEmpty() ? LibErreurBase : LibErreurBase + QStringLiteral(" : ") + detail);
}
