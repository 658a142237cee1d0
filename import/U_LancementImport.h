#pragma once
// The start of the import program and its import runs, whatever shows them: the switches read
// (/FICHIER=, /AUTO, /FICHIER_LOG=), the firm opened for the program's applications, and one run
// of the import of an entries file in the wait window, its report in the timestamped log of an
// unattended run or else in the caller's list.
//
// Exit codes: 1 the firm was not opened; 2 the entries file is missing, the run stopped on an
// error or a dossier was not integrated; 0 otherwise. A SIGTERM during a run (TArretSysteme) stops
// it between two entries as "Annuler" does, and the report ends on the line that tells to run the
// same command again, written once to the run's own report (one log header a run); before the
// run it is not started. A run asked to end the program
// (EArretApplication) raises it again once its wait window is closed. Main thread.
//
// An unattended run always leaves its log: when it stops before its import (the firm not opened,
// no entries file), the reasons it showed are written to the log of /FICHIER_LOG=, followed by
// the line that says the run stopped. The closing line of an upgrade that the firm's or a
// dossier's opening ran with commands in error is written to that log as well.

#include "TAttente.h"
#include "U_Appli.h"
#include "U_ImportMultiDossier.h"
#include "U_RepriseImport.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCoreApplication;

class TLancementImport {
public:
    static constexpr int SortieCabinetNonOuvert = 1;

    TLancementImport();
    TLancementImport(const TLancementImport&) = delete;
    TLancementImport& operator=(const TLancementImport&) = delete;

    QString FichierImport;
    QString FichierLog;
    bool ModeAuto = false;
    // /ABANDONNER_REPRISE: a run abandons the stopped runs of the entries file instead of importing it.
    bool AbandonnerReprise = false;
    // The runs are started from the program's window: what to do next is said for the window, where
    // the user ran no command.
    bool Fenetre = false;
    // A run refused by a stopped run waiting for its rerun shows no error: its caller asks whether to
    // give that run up (RepriseRefusee).
    bool ProposerAbandon = false;
    TAppli Appli{aCompta, aImmo, aPlaq, aORI, aSecurite};
    TAttente AttenteImportation;
    // The import of one dossier's file (tests put theirs); by default the accounting interface
    // import, its passes timed on Chrono.
    TImporterFichier ImporterFichier;
    // The time of each phase of the runs; written after each run to the file that
    // MELIX_CHRONO_IMPORT names, when it names one.
    TChronoImport Chrono;

    // FichierImport, ModeAuto, FichierLog and AbandonnerReprise from the parameter line.
    void LireParametres();
    // The firm opening; false when it was not opened. An error of the opening (a configuration
    // or a client library missing, a server refusing...) is shown and means the firm was not
    // opened. An end of the program asked during the opening (EArretApplication) travels on,
    // its reasons logged first. With windows, an environment saved earlier that does not open
    // the firm's commons has "Gestion des environnements" shown again, and the opening is tried
    // once more with what it saved.
    bool OuvrirCabinet();
    // The log of an unattended run stopped before its import: the reasons, one line each, then
    // "*** Traitement interrompu : <Conclusion> ***". Nothing without /AUTO or a log name.
    void ConsignerArret(const QStringList& Raisons, const QString& Conclusion) const;
    // Lines written to the log of an unattended run (nothing without /AUTO or a log name).
    void Consigner(const QStringList& Lignes) const;
    // One run over Fichier; the exit code. RapportFenetre receives the report when not ModeAuto.
    int Importer(const QString& Fichier, bool EffacementMouvements, IRapportImport& RapportFenetre);
    // The run of /ABANDONNER_REPRISE over the stopped run's file: that run, and any other stopped
    // run of a file of its name, given up; nothing imported. The exit code.
    int Abandonner(TExecutionEnAttente Execution, IRapportImport& RapportFenetre);

    // The last run: the name the entries file was set aside under, the dossiers not integrated.
    const QString& FichierSauvegarde() const { return FSauvegarde; }
    const QStringList& DossiersNonIntegres() const { return FNonIntegres; }
    // Whether the system asked the program to end (SIGTERM) during the last run.
    bool ArreteParLeSysteme() const { return FArreteParLeSysteme; }
    // With ProposerAbandon, the refusal of the last run by a stopped run waiting for its rerun.
    const std::optional<ERepriseEnAttente>& RepriseRefusee() const { return FRepriseRefusee; }

private:
    bool OuvrirCabinetUneFois();
    static bool CommunsAccessiblesEnEcriture();
    // The commons were not reached with an environment of the registry this start did not ask
    // for, and the dialog can be shown.
    static bool EnvironnementACorriger();
    void EcrireChrono() const;
    int Executer(QString Fichier, bool EffacementMouvements, IRapportImport& RapportFenetre, bool Abandon);

    QString FSauvegarde;
    QStringList FNonIntegres;
    bool FArreteParLeSysteme = false;
    // A run of this session has begun: a later one takes a lost error report up again.
    bool FUneExecution = false;
    std::optional<ERepriseEnAttente> FRepriseRefusee;
};

// The report of a run without a list window: nobody reads a list, so it is printed on the
// standard output.
class TRapportSortie : public IRapportImport {
public:
    void Ajouter(const QString& Ligne) override;
    int LignesPerdues() const override { return FLignesPerdues; }

private:
    int FLignesPerdues = 0;
};

// The usage the program prints for "/?" or "--help": its switches, its exit codes, the settings
// it reads from the environment.
QString AideProgrammeImport(const QString& Programme);

// The first argument the program does not take (an unknown switch, or any argument that is not a
// switch, but for the options Qt's windows take), as given up to its "=" included; empty when every
// one is known. AutresParametres adds switches a program of its own reads, written as the known
// ones are ("/NOM", or "/NOM=" for a switch with a value).
QString ParametreInconnu(const QStringList& Arguments, const QStringList& AutresParametres = {});

// An import program's process: "/?" or "--help" prints the usage and ends with 0; an argument it
// does not take is named on the error output, in the log of /FICHIER_LOG= when one is given and, in
// a windowed start, in a message box, and ends it with 2 before anything starts; otherwise log,
// switches and the platform's services; SIGTERM is taken as a request from the first instant
// (TArretSysteme), for the whole process; the application object CreerApplication makes; the
// services a run needs, then Executer; whatever ends the run turned into the exit code; the
// windows and what the run left open closed, in order, before the application goes.
int ExecuterProgrammeImport(int& argc, char* argv[],
                            const std::function<std::unique_ptr<QCoreApplication>(int&, char**)>& CreerApplication,
                            const std::function<int(QCoreApplication&)>& Executer,
                            const QStringList& AutresParametres = {});
