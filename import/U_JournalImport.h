#pragma once
// The log of an unattended run (/FICHIER_LOG=) judged before anything is written to it: a log is a
// text file or a character device (/dev/null, a terminal), never one of the firm's data. A log named
// as a dossier's database, the commons, a run's record or an interface file would have the run's
// lines appended to that file, and the data it held damaged.
//
// The file is judged on what was opened (non-blocking, then fstat): the same file under another
// name or through a link is caught by its device and inode. The run's log is judged on the
// descriptor it is then written through (TZUBLogHorodatage's judge), so that a name swapped after
// the check receives nothing; RefusJournal judges a name before the program starts.
#include <QString>
#include <QStringList>

// Why the log Journal (a local path) cannot take the run's lines, in French; empty when it can. A
// log not made yet can. Refused: what is neither a regular file nor a character device, a database
// (told by its first bytes, never by what a text may hold), and the files Fichiers, and those under the folders Repertoires, by
// their device and inode. Noms tells what each of Fichiers is, for the message ("/FICHIER=").
struct TDonneesInterditesJournal {
    QStringList Fichiers;
    QStringList Noms;
    QStringList Repertoires;
};
QString RefusJournal(const QString& Journal, const TDonneesInterditesJournal& Donnees);
// The same judgement of the log Journal opened as Descripteur (readable or not), which is left open.
QString JugerJournal(int Descripteur, const QString& Journal, const TDonneesInterditesJournal& Donnees);
