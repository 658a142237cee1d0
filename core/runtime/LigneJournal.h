#pragma once
// One line of a log file: Windows-1252 text ended by CR LF, the file opened
// and closed around the line, as the error report and the timestamped logs
// are written.
#include <QString>

// Appends Ligne to Fichier (created when absent), or with Remplacer starts the
// file with it. False with the reason in Erreur, in French, when the line is not written.
bool AjouterLigneJournal(const QString& Fichier, const QString& Ligne, bool Remplacer, QString& Erreur);
