#pragma once
// The grouping codes of the open dossier (REGROUPEMENT) as their window manages them: a code
// added or relabelled after its checks, a code removed (from the accounts too when asked), the
// list read for the window and its printout, and the web copy's list rewritten after a change.
// Questions and refusals go through the message dialog, so a run without display never waits.

#include <QString>

#include <utility>
#include <vector>

using TRegroupements = std::vector<std::pair<QString, QString>>;

// The codes and labels in code order.
TRegroupements LireRegroupements();
// Adds Code (as typed: see SaisirCodeRegroupement) with its label; false, after telling why,
// for a blank code ("Opération annulée, la saisie d'un code regroupement est obligatoire") or
// one that exists ("Code déjà existant, veuillez modifier votre saisie.").
bool AjouterRegroupement(const QString& Code, const QString& Libelle);
void ModifierLibelleRegroupement(const QString& Code, const QString& Libelle);
// Removes Code; when accounts use it, asks whether to go on (No: false, nothing removed) and
// whether to remove it from those accounts.
bool SupprimerRegroupement(const QString& Code);
// The copy's list rewritten in one block of the copy when the dossier is published; a failure is
// a warning and changes nothing in the dossier.
void CopierRegroupementsWeb();
