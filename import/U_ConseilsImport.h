#pragma once
// What the import tells its user to do next, in one place: how to go on from a stopped run that
// waits for its rerun, the question that offers to give it up, and how to import the lines a run
// left (a dossier refused or left for a rerun, lines refused). A second import of the same file,
// corrected or not, is the way: the entries a run already integrated into a dossier are not
// imported into it a second time.

#include <QString>
#include <QVector>

struct TExecutionEnAttente;

namespace ConseilsImport {

// Lines of the user's file, by their numbers, ascending, with runs of following numbers written
// "9 à 12": "4, 9 à 12"; 0 (a line of no user's line) is left out.
QString DecrireLignes(QVector<int> Lignes);

// Why importing a file again is harmless.
QString DejaIntegreesUneFois();

// How to run the same file again, beginning lowercase: the same command for a run started by one;
// in the window, where the user ran no command, the file imported again there (Fenetre).
QString Relancer(bool Fenetre);
// The report's line when the entries file keeps its name for Cause: run it again once the problem
// is dealt with, the dossiers integrated are not integrated twice.
QString GardeSonNom(const QString& Cause, bool Fenetre);
// A dossier left because another program imported it past the wait.
QString DossierImporteAilleurs(const QString& Dossier, bool Fenetre);

// The end of a waiting run's description: rerun its file as it was, or give the run up, and what
// follows the abandon. Fichier: the run's entries file.
QString PourContinuer(bool EffacementMouvements, const QString& Fichier);

// Once a run is given up: import its file Fichier again, named; when the run deleted the movements
// of years N and N+1, what became of them.
QString ApresAbandon(bool EffacementMouvements, const QString& Fichier);

// The question that offers to give up the stopped run Execution, which refused this run for
// Raison: what the abandon removes, what it leaves, and how to import the lines left. "Non" is
// meant to leave everything as it is.
QString QuestionAbandon(const QString& Raison, const TExecutionEnAttente& Execution);
// The same as the window shows it: the file's name kept whole where the text wraps.
QString QuestionAbandonAffichee(const QString& Raison, const TExecutionEnAttente& Execution);

// A dossier the abandoned run had integrated.
QString DossierIntegreAbandonne(const QString& Dossier);

// How to import the lines of a dossier the firm refuses: absent, protected by a password.
QString DossierAbsent();
QString DossierProtege();
// How to import the lines of a dossier whose folder is missing.
QString RepertoireDossierAbsent();
// How to import the lines of a dossier left for the rerun of the same file (refused by the
// import's checks, failed).
QString DossierLaisse();
// How to import the lines an integrated dossier's import refused.
QString LignesRefusees();

// The line that opens the report of a run resuming a stopped one: what it does to the movements of
// years N and N+1 (EffacementExecution, as the stopped run was asked), and, when this run was asked
// otherwise (EffacementDemande), that its request is not followed and how to have it.
QString Reprise(bool EffacementExecution, bool EffacementDemande);

// A file changed while it was imported: the lines added or changed since were not imported.
QString FichierModifiePendantImport(const QString& Fichier);
// Cause (a live run of the file holds it), then that nothing was imported nor deleted and what to do.
QString FichierEnCoursImport(const QString& Cause, bool Fenetre);

} // namespace ConseilsImport
