#pragma once
// One run of the multi-dossier import, without windows: the entries file split into one interface
// file per dossier, then each dossier closed, looked up in the firm's commons, locked, opened and
// given its file, its report appended to the run's report.
//
// A run imports each dossier exactly once, whatever stops it: it works in a folder of its own
// with a progress record (U_RepriseImport.h), and a second run of the same file resumes it,
// removing what the stopped run had written into the dossier it was cutting (U_ReperesDossier.h)
// and skipping the dossiers it had integrated. Only one run imports a dossier at a time
// (U_VerrouDossierImport.h): a dossier another program keeps locked is left for a rerun.
//
// A dossier that cannot be opened or whose import fails does not stop the run: its message is
// reported, what it wrote is removed, its interface file is kept beside the others with the
// extension ".ERR" and the loop goes on. The import never makes a dossier's folder: a dossier
// whose folder is not there (a share not mounted, a folder renamed) is refused for good, a base
// missing from its folder is made from the model and named in its report. Once every dossier is
// integrated or finally refused (absent from the commons, protected by a password, its folder
// missing), the entries file is set aside with the
// extension ".SAV" (under a free name when that one is taken; the file itself, when it was named by
// a symbolic link), so that a second run does not import it again; while a dossier is left for a
// rerun (failed, refused by the import's checks, locked by another program) the file keeps its
// name and the progress record stays. A line an earlier run wrote into a dossier, and that the
// dossier still holds, is not imported again, whatever file brings it (U_LignesImportees.h): it is
// named in the dossier's report and counted apart; the rest of the dossier imports, and a dossier
// that holds every line of its file already is integrated. Beside an entry an earlier import wrote
// under the same journal, date and reference, the report says what each new line and each 471 line
// is in the dossier's terms (U_LignesVoisines.h). A run that deletes the movements
// (EffacementMouvements) imports every line.
//
// A stopped run is abandoned rather than resumed with AbandonnerReprise: what it wrote into the
// dossiers it had begun goes, the dossiers it integrated stay as they are, and its folder goes;
// nothing is imported and the entries file keeps its name.
// A cancel asked in the run's wait window stops the dossier being imported between two entries
// (what it wrote is removed) and leaves it and the dossiers after it for a rerun. The report ends
// with one closing line: the dossiers integrated, left for a rerun and refused, the lines imported,
// refused and waiting, the name the entries file was set aside under, the run's date and duration.
//
// Exit codes: 0 every dossier integrated (refused lines and lines already there are in the
// report); 2 the run stopped on an error, or a dossier was left for a rerun: the file keeps its
// name; 3 the file was set aside, every dossier integrated but those the firm refuses for good
// (absent, protected, its folder missing). An EArretApplication raised during the run reaches the caller with its own
// code. Main thread.

#include "TStringList.h"
#include "U_FichiersInterfaceLus.h"
#include "U_IntMelixImportation.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TAttente;
class TRepriseImport;
struct TExecutionEnAttente;
struct TReperesDossier;
struct TRetraitDossier;
class TVerrouDossierImport;
class TZUBDataBase;
class TZUBLogHorodatage;

// Where the run's report lines go: the error list of the window, or the log of an unattended run.
class IRapportImport {
public:
    virtual ~IRapportImport() = default;
    virtual void Vider() {}
    virtual void Ajouter(const QString& Ligne) = 0;
    // The lines that could not be written where the report goes (a disk full, a share gone).
    virtual int LignesPerdues() const { return 0; }
    // Why the last line lost was lost, in French (memory exhausted, a disk full...); empty when
    // unknown.
    virtual QString CausePerte() const { return {}; }
};

// The report of an unattended run: every line to the timestamped log FichierLog. An empty name
// raises "Veuillez indiquer le chemin et nom du fichier Log !", a log that cannot be written, or
// that Juge refuses once opened (given its descriptor), EInOutError.
class TRapportLog : public IRapportImport {
public:
    explicit TRapportLog(const QString& FichierLog, std::function<QString(int)> Juge = {});
    ~TRapportLog() override;
    void Ajouter(const QString& Ligne) override;
    int LignesPerdues() const override;
    QString CausePerte() const override;

private:
    std::unique_ptr<TZUBLogHorodatage> FLog;
};

// The report kept in a list (tests, callers that show it afterwards).
class TRapportListe : public IRapportImport {
public:
    void Vider() override { Lignes.clear(); }
    void Ajouter(const QString& Ligne) override { Lignes << Ligne; }
    QStringList Lignes;
};

// The interface import of one dossier's file into the open dossier: the file, the dossier's report
// list and the deletion of the movements of years N and N+1 first. True once the dossier is
// integrated, false when the import's checks refused the file (nothing imported, the reason in
// the report); raises when the import failed.
// Origine tells the entries file's line behind each line of the file, for the report. Attente, when
// given, is the run's wait window, already shown: the import shows its progress there. Bilan
// receives the count of refused lines.
struct TBilanFichier {
    int LignesRefusees = 0;
    // The accounts of the file renamed by the import (a code that is not an account's, put on a
    // 471 account).
    int ComptesRenommes = 0;
    // The lines moved to the exercise's first day.
    int LignesDeplacees = 0;
};
// The origin is the import's own while it runs: its identities (16 bytes a line) are never held twice.
using TImporterFichier = std::function<bool(const QString& Fichier, TOrigineLignes Origine, TStringList& Rapport,
                                            bool EffacementMouvements, TAttente* Attente, TBilanFichier& Bilan)>;

// The interface import of the accounting dossiers.
bool ImporterFichierCompta(const QString& Fichier, TOrigineLignes Origine, TStringList& Rapport,
                           bool EffacementMouvements, TAttente* Attente, TBilanFichier& Bilan);
// The same import, the time of its passes added to Chrono (not owned) when there is one.
TImporterFichier ImportComptaChronometre(TChronoImport* Chrono);

class TImportMultiDossier {
public:
    static constexpr int SortieIntegre = 0;
    static constexpr int SortieErreur = 2;
    // Every dossier integrated but those refused for good (absent from the firm, protected by a
    // password): the file was set aside, as 0 says, and their lines are to be imported again once
    // corrected, as 2 would not say.
    static constexpr int SortieDossiersRefuses = 3;

    TImportMultiDossier(IRapportImport& Rapport, const QString& RepTemporaire);
    ~TImportMultiDossier();

    // Deletes the movements of years N and N+1 of every dossier before its import. A run that
    // resumes a stopped one does what that run was asked instead, and its report says so.
    bool EffacementMouvements = false;
    // Executer abandons the stopped runs of the entries file's name instead of importing it.
    bool AbandonnerReprise = false;
    // The wait window of the run, when there is one.
    TAttente* Attente = nullptr;
    // The run was started from the program's window, where the user ran no command: the report
    // tells how to import the file again there.
    bool Fenetre = false;
    // The import of one dossier's file (the program gives ImporterFichierCompta).
    TImporterFichier ImporterFichier;
    // Where the time of the splitting and of the dossiers' opening goes (not owned), when given.
    TChronoImport* Chrono = nullptr;

    // Runs the import of the entries file. A missing file or an error that stops the run (the
    // splitting of a bad entries file) is reported and raised again; the exit code says it.
    void Executer(const QString& FichierEntrees);

    int CodeSortie() const { return FCodeSortie; }
    // The dossiers not integrated in the last run.
    const QStringList& DossiersNonIntegres() const { return FNonIntegres; }
    // Of those, the dossiers left for a rerun of the same file.
    const QStringList& DossiersAReprendre() const { return FAReprendre; }
    // Seconds a dossier locked by another program is waited for.
    int AttenteVerrou = 0;
    // The name the entries file was set aside under; empty when it was not.
    const QString& FichierSauvegarde() const { return FSauvegarde; }

    // The firm's folder of import records, beside its commons ("IMPORT_<firm>"), seen by every
    // collaborator whatever their temporary folder: the progress records of its runs.
    static QString RepertoireCabinet();

    // The free name beside Fichier with the extension ".SAV": "<name>.SAV", else "<name>_2.SAV" ...
    static QString NomSauvegardeLibre(const QString& Fichier);

private:
    void ExecuterTraitement(const QString& FichierEntrees);
    void VerifierAvantDossiers(const QString& FichierEntrees, const TStringList& ListeIN);
    // The entry lines of a dossier's file: those left to import, and those that went as already in
    // the dossier (taken out of the file and of Origine).
    struct TLignesDuFichier {
        int Nouvelles = 0;
        int Ecartees = 0;
    };
    TLignesDuFichier EcarterDejaImportees(const QString& Fichier, const QString& CodeDossier, TOrigineLignes& Origine);
    void ReconnaitreLecturesAnciennes(TZUBDataBase& Base, const QString& CodeDossier, const TLignesFichier& Lignes,
                                      const std::vector<qsizetype>& Absentes, const TOrigineLignes& Origine, QVector<bool>& Ecartes,
                                      QVector<int>& Origines);
    void OublierLignesEcartees(const QVector<int>& Lignes, bool Toutes, const QString& CodeDossier);
    void RapporterDejaImportees(const QVector<int>& Lignes, const QString& FichierEntrees);
    void DireVoisinage(const QString& CodeDossier);
    void TraiterFichier(const QString& Fichier, const QString& CodeDossier, const TOrigineLignes& Origine);
    static QStringList CodesDossiersCabinet();
    // False when the firm refuses the dossier (absent, protected), reported; Conseil then says how
    // to import its lines.
    bool DossierImportable(const QString& CodeDossier, QString& Conseil);
    bool RepertoireDossierPresent(const QString& CodeDossier, const TOrigineLignes& Origine);
    // False when another run holds the dossier whose lock this run just took: reported, left for the rerun.
    bool AucuneExecutionNeLeTient(const QString& CodeDossier, const TOrigineLignes& Origine);
    void NoterBasesCreees(const QStringList& Bases);
    static QString BaseCreee(const QString& Base);
    void RapporterLignesNonImportees(const TOrigineLignes& Origine);
    void DireAttenteVerrou(const QString& CodeDossier);
    bool Annulee() const;
    void LaisserPourReprise(const QString& CodeDossier, const TOrigineLignes& Origine);
    void LaisserDossier(const QString& CodeDossier);
    void CompterLaissesParArret();
    void Conclure();
    void ImporterDossier(const QString& Fichier, const QString& CodeDossier, const TOrigineLignes& Origine);
    TRetraitDossier RetirerEcritsInterrompus(const TReperesDossier& Reperes, qint32 Numero);
    void Abandonner(const QString& FichierEntrees);
    void AbandonnerExecution(const TExecutionEnAttente& Execution);
    bool RetirerDossierAbandonne(const TExecutionEnAttente& Execution, const QString& CodeDossier);
    QString RetirerApresEchec(const QString& CodeDossier);
    void SignalerEchec(const QString& Fichier, const QString& CodeDossier, const TOrigineLignes& Origine, const QString& Message);
    enum class TArret { Systeme, Utilisateur, DossierTenu };
    void SignalerArret(const QString& CodeDossier, const TOrigineLignes& Origine, TArret Cause);
    static QString RepertoireDossierImporte(const QString& CodeDossier);
    void FermerDossierImporte();
    void FermerEtDire();
    void SupprimerFichiersInterface(const QStringList& Fichiers);
    bool MettreDeCote();
    std::optional<bool> FichierDeLExecution(const QString& Chemin);
    bool GarderFichierChange(const QString& Sauvegarde);
    bool RendreSonNom(const QString& Sauvegarde, const QString& Cause);
    bool RapportEntier();
    void DireRapportErreursPerdu();
    void Tirets();
    void OuvrirPartieDossier();
    void EnteteDossier(const QString& CodeDossier);
    void DireAttente(const QString& CodeDossier, const QString& Phrase);
    void RapportDossier(const QString& CodeDossier);

    IRapportImport& FRapport;
    QString FRepTemporaire;
    // What the run does to the movements: as asked, or as the run it resumes was asked.
    bool FEffacement = false;
    int FCodeSortie = SortieIntegre;
    QStringList FNonIntegres;
    QStringList FAReprendre;
    // The dossiers of the file under way, once split: those a stop of the run did not reach.
    QStringList FDossiersDuFichier;
    QString FSauvegarde;
    // The current dossier's part of the report is begun (its dashes), and its heading written.
    bool FPartieOuverte = false;
    bool FEnteteDite = false;
    // The error report's loss was told in this run's report.
    bool FRapportErreursPerduDit = false;
    TStringList FSLListeRapportIN;
    // The labels of the current dossier's lines the splitter's cleaning changed.
    int FLibellesModifies = 0;
    // The user's lines whose labels changed, those that lost a separator, and the file's name.
    QVector<int> FLignesLibelles;
    QVector<int> FLignesSeparateurs;
    QVector<int> FLignesLibellesCoupes[2]; // label A, label B
    QString FFichierEntrees;
    // The current dossier's journal codes the splitter cut to four characters, as its report says them.
    QStringList FJournauxCoupes;
    // The current dossier's lines of the user's file whose journal or reference the splitter cut.
    QHash<int, QString> FLignesCoupees;
    // The current dossier held imported lines: the identities (LE_IMPORT text) of its file's lines
    // left to import, with their lines of the user's file, and of those it held already, counted.
    bool FVoisinsPossibles = false;
    QHash<QString, QVector<int>> FLignesNouvelles;
    QHash<QString, int> FEmpreintesPrises;
    // What the run's closing line counts: the lines of the user's file of each dossier, the
    // dossiers integrated (by this run, by an earlier one), the lines refused by their import, the
    // accounts it renamed and the journal codes cut.
    struct TBilanExecution {
        QHash<QString, int> Lignes;
        QStringList Integres;
        QStringList DejaIntegres;
        // The lines of each dossier an earlier run had brought into it already.
        QHash<QString, int> DejaImportees;
        QHash<QString, int> Refusees;
        QHash<QString, int> ComptesRenommes;
        QHash<QString, int> LignesDeplacees;
        QHash<QString, int> JournauxCoupes;
    };
    TBilanExecution FBilan;
    QElapsedTimer FDuree;
    QDateTime FDebut;
    // The closing lines of the upgrades the dossier's opening ran with commands in error.
    QStringList FBilansMiseAJour;
    // The bases of the dossier its opening made from the model, told in its report.
    QStringList FBasesCreees;
    // What a resumed dossier's earlier rows were, told in its report.
    QStringList FLignesReprise;
    // The lines of the dossier's file it held already, told in its report.
    QStringList FLignesDejaImportees;
    // The origins of the dossier's lines left to import once those it held are taken out.
    std::optional<TOrigineLignes> FOrigineRestante;
    // The interface files of the run, each read while the dossier before it is imported.
    std::unique_ptr<TFichiersInterfaceLus> FFichiersLus;
    std::unique_ptr<TRepriseImport> FReprise;
    // The lock of the dossier opened last, held until it is closed.
    std::unique_ptr<TVerrouDossierImport> FVerrou;
};
