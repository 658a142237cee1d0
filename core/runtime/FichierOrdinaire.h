#pragma once
// A file the program is given by name (a configuration, a log, a list) opened without ever waiting:
// a named pipe would block the open until another program takes its other end, and a device or a
// pipe read would never end. Only a regular file is opened, or, to be written, a character device
// (/dev/null); anything else is refused with its cause.
#include <QFile>

// Opens the local path Chemin in Fichier for Mode (ReadOnly, or WriteOnly with Append or
// Truncate, the file made when absent). False, Fichier closed and Erreur the cause in French, when
// the system refuses it or when it is none of those (nothing was then truncated); CodeErreur, when
// given, then receives the system's errno (ENOENT: nothing of that name), 0 for no regular file.
bool OuvrirFichierOrdinaire(QFile& Fichier, const QString& Chemin, QIODevice::OpenMode Mode, QString& Erreur,
                            int* CodeErreur = nullptr);

// The cause OuvrirFichierOrdinaire gives for what is no regular file.
QString CausePasFichierOrdinaire();
