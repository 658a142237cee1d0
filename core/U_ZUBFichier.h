#pragma once
// File helpers. Every path may be a stored Windows path: it goes through the
// path layer (CheminWindows) before reaching the disk.

#include "RechercheRepertoire.h"

#include <QString>
#include <QStringList>

class QFileDevice;
class TStringList;

class ZUBFichier {
public:
    ZUBFichier() = delete;

    // The characters a file name may not hold, in this order.
    static const QString& CaracteresInterdits();

    // With a "*": a search of that pattern finds any entry (files, hidden
    // files and folders, "." and ".." included, as a directory search lists
    // them). Otherwise: Fichier is an existing file, not a folder.
    static bool Existe(const QString& Fichier);
    // The whole file is valid UTF-8 holding at least one byte above 127. A file that cannot be
    // opened (absent too) or read raises EInOutError, its cause in French: unread, it is no more
    // ANSI than UTF-8.
    static bool EstFichierUTF8(const QString& Fichier);
    // The same for a file already opened for reading (Nom for the messages), read from its start
    // and put back there.
    static bool EstFichierUTF8(QFileDevice& Fichier, const QString& Nom);
    // Fichier without the extension of its file name; the folder stays.
    static QString ExtraireNomSansExtension(const QString& Fichier);
    // The file's lines, read as ANSI text, joined with CR LF; empty when the
    // file does not exist.
    static QString LireFichier(const QString& S);
    // The number of text lines; 0 when the file does not exist.
    static int CompterNombreLignes(const QString& CheminFichier);
    // The same count over a file's bytes already read.
    static int CompterNombreLignes(const QByteArray& Octets);

    // Appends Repertoire + "\" + name of every entry matching the pattern
    // Fichiers whose attributes pass the filter Attributs.
    static void Chercher(const QString& Repertoire, const QString& Fichiers, int Attributs, TStringList& Liste);
    // Plain files, hidden and system ones included, no folders.
    static void Chercher(const QString& Repertoire, const QString& Fichiers, TStringList& Liste);
    // The same, then every listed name (earlier ones too) whose extension,
    // dot included, is one of ExtNonAutorisees ignoring case is removed.
    static void Chercher(const QString& Repertoire, const QString& Fichiers, TStringList& Liste,
                         const QStringList& ExtNonAutorisees);

    // Deletes every entry matching "*." + Extension (a leading "." dropped);
    // true when nothing matched or every deletion succeeded. An empty
    // extension raises ERangeError.
    static bool SupprimerSelonExtension(const QString& Repertoire, const QString& Extension);
    static bool SupprimerSelonExtension(const QString& Repertoire, const QStringList& Extensions);
    static bool SupprimerSelonExtension(const QString& Repertoire, int Attributs, const QString& Extension);
    static bool SupprimerSelonExtension(const QString& Repertoire, int Attributs, const QStringList& Extensions);
    static bool SupprimerSelonExtension(const QString& Repertoire, const char* Extension)
    {
        return SupprimerSelonExtension(Repertoire, QString::fromUtf8(Extension));
    }

    // Deletes every entry matching the pattern Fichier in Repertoire (an
    // absolute pattern is used alone; a character invalid in a path, wildcards
    // apart, raises EArgumentException), failures ignored; then, when asked,
    // removes the folder if it is empty.
    static void SupprimerFichiers(const QString& Repertoire, const QString& Fichier, bool SuppRepEnCoursSiVide);

    static QString RemplacerCaracteresInterdit(const QString& Fichier, const QString& CaractereRemplacement);
    // Forbidden characters removed, then every CR LF pair.
    static QString SupprimerCaracteresInterdit(const QString& FileName);
};
