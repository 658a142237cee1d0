#pragma once
// A platform error shown to the user: a main text, and as detail the wrapper's full error text (its
// short one when the full one is blank). The windowed programs install the error window; without
// it (an unattended run) the error goes to the error report, so that nothing waits for a person.
// Nothing is shown during a macro replay.

#include "UqaClient.h"

#include <functional>

using TAfficheurErreurUqaClient =
    std::function<void(const QString& MessageBase, const QString& MessageErreur, const QString& MessageErreurComplet)>;
void DefinirAfficheurErreurUqaClient(TAfficheurErreurUqaClient Afficheur);

void AfficherErreurAvance(const TDialogueUqaClient& Dialogue, const QString& LibErreurBase);

// The detail of an error: the full text trimmed when not empty, else the short one trimmed.
QString DetailErreurUqaClient(const QString& MessageErreur, const QString& MessageErreurComplet);
