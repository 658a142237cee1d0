#pragma once
// Whether an account of the open dossier carries entries that can no longer follow a change of its
// number: lines of validated entries, lines of the history. Main thread.

#include <QString>

bool CompteAEcrituresValidees(const QString& CptCode);
bool CompteAEcrituresHistorique(const QString& CptCode);
