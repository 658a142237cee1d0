#pragma once
// The error report of the program and its trace.
//
// ZUBLog::Signaler writes one timestamped line ("dd/mm/yyyy hh:nn:ss:zzz text")
// to the run's error report "erreurs_<program>-<pid>.rpt" of the user's own temporary folder;
// ZUBLog::Ecrire writes one trace line, to that file when the trace is on,
// otherwise to a small in-memory cache of the last lines, so that the steps
// before an error can still be reported. The cache keeps what it was given and
// makes the lines' text only when it is read: a trace that is off costs a copy
// of the caller's texts, not a text per call. The file is Windows-1252 text with
// CR LF line ends, opened and closed for every line.
//
// Writing the report never throws into the caller: when a line cannot be
// written (full disk, folder not writable) the report is switched off with one
// line on standard error and the program goes on; EchecEcriture then says it,
// for the program to tell in its own report, where its user looks.
//
// Every operation may be called from any thread.

#include "TDateTime.h"

#include <QString>

#include <functional>
#include <memory>

class QFile;
class TStringList;

class ZUBLog {
public:
    ZUBLog() = delete;

    // Most trace lines kept in memory while the trace is off.
    static constexpr int TailleCacheTrace = 30;

    // Start of the program: trace cache ready, no report file, trace off.
    static void Initialiser();
    // End of the program: the cache is dropped and the report closed; later
    // calls write nothing.
    static void Finaliser();

    // Opens the error report in Repertoire, named NomFichier or, when empty,
    // "erreurs_<program>-<process id>.rpt"; an existing file is overwritten unless Forcer
    // is false and the running module is a library loaded by another program.
    // True when a report file is now active.
    static bool CreerFichierLog(const QString& Repertoire, const QString& NomFichier = QString(),
                                bool Forcer = false);
    static void Signaler(const QString& Chaine);
    static void Ecrire(const QString& Methode, const QString& Chaine = QString());
    // The same line for a method of a class, "Classe.Methode": the name is joined only when the
    // line is written out.
    static void Ecrire(const QString& Classe, const QString& Methode, const QString& Chaine);
    // The three lines identifying the program: version, path, file date.
    static void EcrireInfoAppli();

    static void Activer();
    static void Desactiver();
    static void DefinirSiActive(bool Valeur);
    static bool EstActive();

    static bool EstFichierErreurActif();
    // The failure of a write that switched the report off since Initialiser, in French:
    // "Le rapport d'erreurs "<file>" n'a pas pu être écrit : <cause>"; empty while none did.
    static QString EchecEcriture();
    // The report switched off by a failed write written to again (the disk has room again): true
    // once it is on, its loss told in it and EchecEcriture empty; false, and nothing changed, while
    // it still cannot be written or when there was no report.
    static bool Reprendre();
    static QString ObtenirNomFichierErreurEnCours();

    // Appends the cached trace lines ("TRACE|..."), oldest first.
    static void AjouterErreursEnCache(TStringList& Liste);
    // Fills Liste with the last Limite trace lines: the end of the report
    // file when the trace is on, the cache otherwise.
    static void RetournerFinTracer(TStringList& Liste, int Limite);
};

// The log of an unattended run: every line carries the date and time, and at
// the first line of a new day the file is archived into "<file>_J-1.zub",
// the former archives moving up to "_J-7.zub" (the oldest kept). A failure of
// this log is written to the error report and never stops the run. One
// object is used by one thread. The file is opened once (without waiting on a
// pipe: a regular file or a character device, anything else refused) and every
// line is written through that descriptor, so that a name swapped afterwards
// receives nothing; the archiving renames the file only while its name is
// still the file opened, then opens the new one the same way.
class TZUBLogHorodatage {
public:
    using THorloge = std::function<TDateTime()>;
    // The judge of a log once opened, given its descriptor: why it must take no line, in French;
    // empty when it may.
    using TJuge = std::function<QString(int Descripteur)>;

    // Raises an exception when FichierLog is empty, and EInOutError with the judge's cause when
    // Juge refuses the file opened (nothing written to it); otherwise writes an empty line,
    // "Activation des logs du programme <program>" and an empty line. Horloge gives the current
    // local date and time (Now when not given).
    explicit TZUBLogHorodatage(const QString& FichierLog, THorloge Horloge = THorloge(), TJuge Juge = TJuge());
    ~TZUBLogHorodatage();

    void Ecrire(const QString& Texte);
    // The lines Ecrire could not write: a caller whose log is its only report tells the loss.
    int LignesPerdues() const { return FLignesPerdues; }
    // Why the last line lost was lost, in French; empty while none was.
    const QString& CausePerte() const { return FCausePerte; }
    const QString& FichierLogHorodatage() const { return FFichierLogHorodatage; }
    // The name of archive n (1: the latest).
    QString FichierArchive(int n) const;

private:
    void Ouvrir(const QString& Fichier);
    void EcrireLigne(const QString& Ligne);
    void VerifierArchivage(const QString& Fichier, TDateTime Maintenant);
    TDateTime LireDateFichier() const;
    bool NomEstLeFichierOuvert(const QString& Fichier) const;
    void Archiver(const QString& Fichier, TDateTime Maintenant);

    TDateTime FDateFichierLogHorodatage = 0;
    int FLignesPerdues = 0;
    QString FCausePerte;
    QString FFichierLogHorodatage;
    THorloge FHorloge;
    TJuge FJuge;
    // The file written, once opened.
    std::unique_ptr<QFile> FSortie;
};
