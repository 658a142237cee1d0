#pragma once
// Zip archives and gzip files.
//
// Every archive the class writes uses the same settings: Zip64 records only
// when an archive needs them, deflate at level 5, classic PKZip encryption
// when a password is given (the password as ANSI bytes). Names are stored
// with "/" separators, in UTF-8 (flagged as such) when they hold characters
// outside ASCII; the archive comment is UTF-8 as well.
//
// Reading operations show their warning through AfficherMessage and answer
// false or an empty text; creating an archive raises. Extraction never writes
// outside its target folder: an archive holding an absolute name or a ".."
// component is refused before anything is written.

#include <QString>

#include <functional>

class TStringList;
class QBuffer;

class ZUBZip {
public:
    ZUBZip() = delete;

    // Progress of the whole archive being written, 0 to 100. Setting Annuler
    // stops the work with EAbort and leaves any former archive in place.
    using TProgressionGlobale = std::function<void(double Progression, bool& Annuler)>;
    // Progress of the file being written into the archive, 0 to 100.
    using TProgressionFichier = std::function<void(const QString& NomFichier, double Progression, bool& Annuler)>;
    // A file that cannot be added. Ignorer false (the default) stops the work
    // with "Compression du fichier impossible !"; true leaves the file out.
    using TEchecFichier = std::function<void(const QString& NomFichier, const QString& Erreur, bool& Ignorer)>;

    static QString GetZipExtension();
    static QString AjouterExtensionZip(const QString& NomFichier);
    // The file's first two bytes are "PK". A file that cannot be opened
    // raises EInOutError.
    static bool EstFichierZip(const QString& Fichier);

    // Creates FichierZip (replacing any file of that name once the new
    // archive is complete) from the files matching each line of
    // ListeFichiersArch, in order, except those matching a line of
    // FichiersAExclure. Folders are not searched recursively. Stored names
    // hold their path relative to CheminRelatif (to the root of their drive
    // when it is empty) when ArchiverRepertoire, else the file name alone.
    static bool ArchiverFichiers(const QString& FichierZip, const TStringList& ListeFichiersArch,
                                 const QString& MotDePasse, const QString& Commentaire,
                                 const QString& CheminRelatif, bool ArchiverRepertoire,
                                 const TStringList* FichiersAExclure = nullptr,
                                 const TProgressionGlobale& ProgressionGlobale = {},
                                 const TProgressionFichier& ProgressionFichier = {},
                                 const TEchecFichier& EchecFichier = {});
    static bool ArchiverFichier(const QString& FichierZip, const QString& FichierAArchiver,
                                const QString& MotDePasse, const QString& Commentaire,
                                const QString& CheminRelatif, bool ArchiverRepertoire);

    // Extracts every file of the archive into CheminDecompression (created
    // with its parents when missing), in its stored folders when
    // AvecArborescence; existing files are replaced.
    static bool ExtraireArchive(const QString& FichierZip, const QString& CheminDecompression,
                                const QString& MotDePasse, bool AvecArborescence);
    // Refuses, raising Exception with the archive's name and the reason, an archive whose entries
    // would expand past 256 MB in all, or holding an entry of 1 MB or more that expands more than
    // 200 times (a file made to fill the disk or the memory of whoever opens it, not a document:
    // a template or a workbook compresses some ten times). A file that is no archive passes.
    static void VerifierExpansion(const QString& FichierZip);
    // Not supported: says so and answers false.
    static bool ExtraireArchiveEnMemoire(const QString& FichierZip, QBuffer& Stream, const QString& MotDePasse);

    // The name, without its folder, of the archive's first file.
    static QString RetournerNomFichierDansZip(const QString& FichierZip);
    // Whether MotDePasse opens the archive's first file (true for an archive
    // holding no file, false for a missing file or no archive).
    static bool TesterMotDePasseZip(const QString& FichierZip, const QString& MotDePasse);
    // Writes the archive NomFichierSource + Extension holding the one file
    // NomFichierSource, stored relative to SourceEnregistrement.
    static void CompresserFichier(const QString& NomFichierSource, const QString& SourceEnregistrement,
                                  const QString& Extension);
    // Writes NomFichierDest as a gzip file of the whole source.
    static void CompresserFichierGZIP(const QString& NomFichierSource, const QString& NomFichierDest);
    // The archive holds a file whose name matches "*.gz*".
    static bool VerifierPresenceGZ(const QString& FichierZip);
};
