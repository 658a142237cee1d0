#pragma once
// The log of an unattended run (/FICHIER_LOG=) judged before anything is written to it: a log is a
// text file or a character device (/dev/null, a terminal), never one of the firm's data. A log named
// as a dossier's database, the commons, a run's record or an interface file would have the run's
// lines appended to that file, and the data it held damaged.
//
// The file is judged on what was opened (non-blocking, then fstat): the same file under another
// name or through a link is caught by its device and inode, and a name swapped after the check is
// not what gets judged.
#include <QString>
#include <QStringList>

// Why the log Journal (a local path) cannot take the run's lines, in French; empty when it can. A
// log not made yet can. Refused: what is neither a regular file nor a character device, a file that
// is not text (a database), and the files Fichiers, and those under the folders Repertoires, by
// their device and inode. Noms tells what each of Fichiers is, for the message ("/FICHIER=").
struct TDonneesInterditesJournal {
    QStringList Fichiers;
    QStringList Noms;
    QStringList Repertoires;
};
QString RefusJournal(const QString& Journal, const TDonneesInterditesJournal& Donnees);
