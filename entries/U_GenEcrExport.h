#pragma once
// Export of entries to the interface file: in export mode the database generator writes nothing to
// the dossier database and, when Valider succeeds, appends the entry to its interface file in the
// fixed-width format the interface import reads (the type-2 layout). One entry is a line "1", for
// each of its lines a line record (692 characters) followed by one analytic record (516
// characters) per analytic row, then a line "3"; every line is written in the OEM code page and
// ended by CR LF. Each value is left-justified and cut or padded with blanks to its field's width.

#include "U_GenEcr.h"

#include <QString>

#include <vector>

// The line record. NatureJournal: the journal's nature letter ("O" when the journal is unknown);
// LibelleCompte: the account's label, written in INT_INT.
QString EnregistrementLigneIN(const TEcriture& Ecriture, const TLigneEcriture& Ligne, QChar NatureJournal,
                              const QString& LibelleCompte);
// The record of one analytic row of a line.
QString EnregistrementAnalytiqueIN(const TEcriture& Ecriture, const TLigneEcriture& Ligne,
                                   const TAnalytique& Analytique);
// Appends the block of lines to the file (created when missing); input and output errors raise
// EInOutError naming the file.
void AjouterBlocIN(const QString& Fichier, const QStringList& Enregistrements);
// Appends the entry to the file: "1", each line's record followed by its analytic rows' records,
// "3". The journal's nature and each account's label come from the open dossier ("O" and none
// when the journal is unknown there); an account written "code;label" in a line without a label
// is split, in Lignes too.
void ExporterEcritureIN(const QString& Fichier, const TEcriture& Ecriture, std::vector<TLigneEcriture>& Lignes);
