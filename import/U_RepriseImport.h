#pragma once
// The progress record of a run of the multi-dossier import, which lets a run stopped in the
// middle (killed, crashed, machine stopped, server lost, a dossier failed) be resumed by running
// the same entries file again, without importing anything twice.
//
// A run is named after the firm and the content of the entries file ("IMPORT_<firm>_<digest>").
// Its record "IMPORT.ETAT" lives in a folder of that name in the firm's import folder (beside its
// commons, where every collaborator of the firm sees it, whatever temporary folder each one has),
// and the run holds that folder's lock file "IMPORT.LCK" (a flock, which dies with the process) for
// its whole life; its interface files are work files of its own, in a folder of the same name in
// the temporary folder. The record is written line by line and flushed to disk before the run
// goes on:
//   EMPREINTE;<SHA-256 of the entries file>
//   FICHIER;<the entries file, its absolute path with links resolved>
//   NUMERO;<the run's number>    carried by every entry the run writes (U_ReperesDossier.h)
//   DATE;<when the run began>    ISO 8601
//   EFFACEMENT                   the run deletes the movements of years N and N+1 first (its
//                                resume does too, whatever it is asked)
//   DEBUT;<dossier>;<marks>      before the import writes into the dossier
//   INTEGRE;<dossier>            once the dossier's last commit is done
//   LAISSE;<dossier>             a dossier left for the rerun before the import wrote into it
//                                (locked by another run, not opened, the run cancelled)
//   FIN                          once the entries file is set aside (renamed)
// A run of a file whose folder holds a record resumes it, under the same number; a folder whose
// lock is held belongs to a run of the same file still alive, which the new run leaves alone. The
// file is known by what it is, not by the name it was given: a symbolic link or a relative name
// resolves to the file itself, whose path the record keeps and which the run sets aside. A
// byte-identical copy of the file under another name is refused while the stopped run's own file
// is still there as it was: resumed and set aside under the copy's name, the stopped run would
// leave its file looking unfinished, and the run of that file the user is told to make would
// import everything again.
// Once the entries file has been set aside, the record and the lock file are removed. A record
// that says "FIN" (the run stopped between the renaming and the removal) is a finished run too:
// it holds no other file back, is never reported as waiting, and the next run of its content is a
// new run. What a finished run brought into each dossier is known by the dossier's lines
// (U_LignesImportees.h). A record that is there and cannot be read stops the run (EInOutError):
// taken for no record, it would have a stopped run's dossiers imported a second time. So does the
// firm's import folder that cannot be listed, and a run's lock that cannot be checked where its
// answer decides (the run of a file of its name, a file that shares its dossiers): taken for a
// live run's, a stopped run's dossiers would be imported again by another file and its abandon
// would then remove them; taken for a stopped run's, a live run's folder would be removed under it.
// A run's folder is removed only with its lock held by the remover.
//
// One run is pending per entries file name: a run finds the records pending in the firm's import
// folder (any content) before it makes its own, and refuses to start when one of them is of a
// file of the same name with another content (the file was changed after the stop), before any
// dossier is touched; that run is either resumed with the file as it was, or abandoned. A record
// that never began a dossier holds nothing back and goes. A stopped run also guards its dossiers
// against every other file: a run whose file holds a dossier a stopped run of another content
// integrated, was cutting or left for its rerun is refused once the file is split, before any
// dossier (an edited copy saved under a new name would import that run's dossiers a second time,
// and the stopped run's rerun them a third). The runs are looked at again once a run holds a
// dossier's lock (a run alive at its start may have stopped since): a stopped run that holds the
// dossier, or any run that began it without integrating it, refuses the file for that dossier,
// which is left for the rerun. A record is read whole or is an error.
//
// Main thread.

#include "Exceptions.h"
#include "U_ReperesDossier.h"
#include "U_ZUBBddJet_Fichiers.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Another program is importing the same entries file.
MELIX_EXCEPTION(EFichierEnCoursImport, Exception);

// What a record in the temporary folder tells of its run.
struct TExecutionEnAttente {
    QString Repertoire;   // the folder of the run's record, local form
    QString Empreinte;
    QString Fichier;      // the entries file as the run named it
    qint32 Numero = 0;    // 0: a record of an earlier version, whose entries carry no number
    QDateTime Debut;
    bool Vivante = false; // a live run holds its lock
    // Why its lock could not be checked, empty when it was: the run is then taken neither for
    // alive nor for stopped (Vivante false), and what it guards stays guarded.
    QString VerrouIllisible;
    bool Termine = false; // the file set aside: the run finished (a line of the list, or a record left by a stop)
    // Why the run could not be found finished when its record does not say so, in French (a file it
    // may have been set aside under that cannot be read); empty when nothing stood in the way. The
    // run is then taken for unfinished: what it guards stays guarded.
    QString FinIllisible;
    QStringList Integres; // in the order they were integrated
    // The dossiers begun and not integrated, with their first marks, in the order they were begun.
    QStringList Commences;
    QHash<QString, TReperesDossier> Reperes;
    // The dossiers left for the rerun before the import wrote into them, neither begun nor
    // integrated since.
    QStringList Laisses;
    // The run deleted the movements of years N and N+1 of each dossier before its import.
    bool EffacementMouvements = false;

    // Whether the run wrote into a dossier (a dossier begun or integrated).
    bool AEcrit() const { return !Integres.isEmpty() || !Commences.isEmpty(); }
    // The message that says the run waits and how to go on.
    QString Description() const;
    // The run's start as the messages tell it.
    QString TexteDebut() const;
    // Dossiers as the messages name them: between quotes, separated by commas; "aucun" for none.
    static QString TexteDossiers(const QStringList& Dossiers);
    // Takes the run's lock into Verrou, the lock file made when absent: false when a live run
    // holds it; EInOutError, with its cause in French, when it cannot be opened or tried.
    bool PrendreVerrou(ZUBBddJetFichiers::TVerrou& Verrou) const;
    // Removes the folder and what it holds while Verrou, taken by PrendreVerrou, is held (only a
    // run whose lock was taken is known to be over), then lets it go; false when it was not held
    // or the folder could not be removed.
    bool Supprimer(ZUBBddJetFichiers::TVerrou& Verrou) const;
    // A refusal for a lock that could not be checked: Raison, then the run and the lock's cause.
    QString VerrouIllisibleDit(const QString& Raison) const;
};

// The Rang-th name an entries file Fichier is set aside under, the first free one taken:
// "<name>.SAV", then "<name>_2.SAV", "<name>_3.SAV" ...
QString NomSauvegarde(const QString& Fichier, int Rang);

// A stopped run of a file of the same name, with another content, or of any file that wrote into a
// dossier of this one, waits to be resumed or abandoned: the message is the reason of the refusal,
// then the run's description.
class ERepriseEnAttente : public Exception {
public:
    ERepriseEnAttente(const QString& Raison, const TExecutionEnAttente& Execution);
    QString ClassName() const override { return QStringLiteral("ERepriseEnAttente"); }
    // Why this run was refused, without the stopped run's description.
    const QString& Raison() const { return FRaison; }
    // The stopped run that holds this one back.
    const TExecutionEnAttente& Execution() const { return FExecution; }

private:
    QString FRaison;
    TExecutionEnAttente FExecution;
};

class TRepriseImport {
public:
    // Days a pending record is kept before every run reports it.
    static constexpr int JoursConservation = 30;

    // The run's record in RepEtats (the firm's import folder, a local path) and its work folder
    // under RepTemporaire (a Windows-form path, as the environment gives it), made or taken over.
    // Raises EFichierEnCoursImport when a live run holds it (or a live run of a file of the same
    // name), ERepriseEnAttente when a stopped run of a file of the same name and another content
    // is pending, EInOutError when the entries file cannot be read or the record cannot be written
    // or its lock file made. EffacementMouvements is what a new run is asked to do; a run resumed
    // does what its record says (EffacementMouvements()), whatever it is asked now.
    TRepriseImport(const QString& RepEtats, const QString& RepTemporaire, const QString& CodeCabinet, const QString& FichierEntrees,
                   bool EffacementMouvements = false);
    ~TRepriseImport();
    TRepriseImport(const TRepriseImport&) = delete;
    TRepriseImport& operator=(const TRepriseImport&) = delete;

    // The run's work folder, where its interface files go, in the form RepTemporaire was given.
    const QString& Repertoire() const { return FRepertoire; }
    // A record of an earlier run of the same file was found.
    bool Reprise() const { return FReprise; }
    // The number the run's entries carry.
    qint32 Numero() const { return FNumero; }
    // The digest of the entries file the run was made for.
    const QString& EmpreinteFichier() const { return FEmpreinte; }
    // The entries file as opened once when the run was made, whose content gave the digest: the
    // split reads it through this descriptor, whatever its name points to by now.
    QFile& Entrees() { return FEntrees; }
    // The digest of what Entrees() holds now, read again from its start: another than
    // EmpreinteFichier() when lines were added to it since (a file still being written).
    QString EmpreinteRelue();
    // The entries file itself: its absolute local path, links resolved (FichierResolu).
    const QString& Fichier() const { return FFichier; }
    // When the run (or the run it resumes) began.
    const QDateTime& Debut() const { return FDebut; }
    // Lines for the report: the records of the firm pending for longer than JoursConservation.
    const QStringList& Avertissements() const { return FAvertissements; }

    bool Integre(const QString& Dossier) const { return FIntegres.contains(Dossier); }
    // The run (or the run it resumes) wrote into a dossier: one integrated, or begun.
    bool AEcrit() const { return !FIntegres.isEmpty() || !FReperes.isEmpty(); }
    // The marks of a dossier an earlier run began and did not finish.
    std::optional<TReperesDossier> Reperes(const QString& Dossier) const;

    // Raises ERepriseEnAttente when a stopped run of another content (not alive) integrated, began
    // or left for its rerun one of Dossiers (letter case aside); its message names that run and
    // how to go on.
    void VerifierDossiersEnAttente(const QStringList& Dossiers) const;
    // The same for Dossier once the run holds its lock, read again then: a run alive at the start
    // may have stopped since. Raises ERepriseEnAttente too for a stopped run that began it, and
    // EFichierEnCoursImport for a live run that began it without integrating it (what such a run
    // wrote there is removed by its rerun or its abandon: lines counted here as already imported
    // would go with them); EInOutError when a record or a lock cannot be read.
    void VerifierDossierAuVerrou(const QString& Dossier) const;

    // The run deletes the movements of years N and N+1 before each dossier's import: as a new run
    // was asked, or as the run it resumes was. Recorded with the record's first lines, so that a
    // resume does what the stopped run began, and its abandon can tell what became of them.
    bool EffacementMouvements() const { return FEffacement; }
    void DebutDossier(const QString& Dossier, const TReperesDossier& Reperes);
    void FinDossier(const QString& Dossier);
    // The dossier is left for the rerun: recorded when the import never wrote into it (neither
    // begun nor integrated), so that the run's guard holds it as it holds the one it was cutting.
    void LaisserDossier(const QString& Dossier);
    // The entries file has just been set aside: written at once, so that a stop before Terminer
    // holds back no other file (the next file of its name is a new one).
    void Achever();
    // The run is over and the entries file set aside: the record and the lock file go, and the
    // folder too when nothing else (a kept ".ERR" file) is left in it. Also called when a new run stops before any dossier.
    void Terminer();

    // The SHA-256 of the file's content, in hexadecimal.
    static QString Empreinte(const QString& FichierLocal);
    // The records of the firm's runs in RepEtats, oldest first.
    static std::vector<TExecutionEnAttente> EnAttente(const QString& RepEtats, const QString& CodeCabinet);
    // The pending runs of files named like FichierEntrees (the name without its folder, letter case
    // aside, links resolved); finished runs are not pending.
    static std::vector<TExecutionEnAttente> EnAttenteDuFichier(const QString& RepEtats, const QString& CodeCabinet,
                                                              const QString& FichierEntrees);
    // The stopped run a run of FichierEntrees (a local path) would resume: the pending record of its
    // content, whatever its name. EInOutError when the file cannot be read.
    static std::optional<TExecutionEnAttente> RepriseDuFichier(const QString& RepEtats, const QString& CodeCabinet,
                                                              const QString& FichierEntrees);
    // The absolute local path of the entries file, links resolved when it exists.
    static QString FichierResolu(const QString& FichierEntrees);
    // Why a run could not make its folders in RepEtats (a local path) and under RepTemporaire (a
    // Windows-form path), in the words of the run's own refusal; empty when a folder can be made in
    // each. Asks nothing of anyone and leaves nothing behind.
    static QString RefusRepertoires(const QString& RepEtats, const QString& RepTemporaire);

private:
    void VerifierAutresExecutions(const QString& CodeCabinet, const QString& Empreinte);
    QStringList DossiersGardes(const TExecutionEnAttente& Execution, const QStringList& Dossiers) const;
    void LireEtat(const QString& Empreinte, const QString& FichierEntrees);
    void Ajouter(const QString& Ligne);
    void SupprimerFichiersInterface();

    QString FRepEtats;
    QString FCodeCabinet;
    QFile FEntrees;
    QString FEmpreinte;
    QString FFichier;
    QDateTime FDebut;
    QString FRepertoire;
    QString FLocalTravail; // the work folder, local
    QString FLocal;        // the record's folder
    bool FReprise = false;
    bool FEffacement = false;
    qint32 FNumero = 0;
    QStringList FAvertissements;
    QSet<QString> FIntegres;
    QHash<QString, TReperesDossier> FReperes;
    ZUBBddJetFichiers::TVerrou FVerrou;
};
