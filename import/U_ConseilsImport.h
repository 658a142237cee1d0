#pragma once
// What the import tells its user to do next, in one place: how to go on from a stopped run that
// waits for its rerun, the question that offers to give it up, and how to import the lines a run
// left (a dossier refused or left for a rerun, lines refused). A second import of the same file,
// corrected or not, is the way: the entries a run already integrated into a dossier are not
// imported into it a second time.

#include <QString>

struct TExecutionEnAttente;

namespace ConseilsImport {

// Why importing a file again is harmless.
QString DejaIntegreesUneFois();

// The end of a waiting run's description: rerun its file as it was, or give the run up, and what
// follows the abandon.
QString PourContinuer(bool EffacementMouvements);

// Once a run is given up: import the file again; when the run deleted the movements of years N
// and N+1, what became of them.
QString ApresAbandon(bool EffacementMouvements);

// The question that offers to give up the stopped run Execution, which refused this run for
// Raison: what the abandon removes, what it leaves, and how to import the lines left. "Non" is
// meant to leave everything as it is.
QString QuestionAbandon(const QString& Raison, const TExecutionEnAttente& Execution);

// A dossier the abandoned run had integrated.
QString DossierIntegreAbandonne(const QString& Dossier);

// How to import the lines of a dossier the firm refuses: absent, protected by a password.
QString DossierAbsent();
QString DossierProtege();
// How to import the lines of a dossier left for the rerun of the same file (refused by the
// import's checks, failed).
QString DossierLaisse();
// How to import the lines an integrated dossier's import refused.
QString LignesRefusees();

// A file changed while it was imported: the lines added or changed since were not imported.
QString FichierModifiePendantImport(const QString& Fichier);

} // namespace ConseilsImport
