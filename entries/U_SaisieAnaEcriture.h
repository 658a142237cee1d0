#pragma once
// The analytic breakdown form's reads and writes, which its window calls: the line asked for
// loaded into the model (its quantities spread over rows that lack them), a distribution key and
// an origin line read, and, on an accepted close, the rows written back through the generator:
// the database generator's ANALYTIQUE rows of the line rewritten in one block with the review
// marks of the sections touched cleared, the in-memory generator's entry synchronised when the
// form was asked to; then the line's rows in the web copy.

#include "U_SaisieAnaModele.h"

#include <QStringList>

#include <vector>

class TDemandeSaisieAna;

// The model of the asked line (partial load completed, analytic list created when absent).
TModeleSaisieAna ChargerSaisieAna(TDemandeSaisieAna& Demande);
// The rows of a distribution key, in the database's order, and whether it is automatic.
std::vector<TLigneCleRepartition> LireCleRepartition(const QString& CrCode, bool* Automatique = nullptr);
// The analytic rows of the dossier line LeCode.
std::vector<TLigneSaisieAna> LireAnalytiqueLigne(int LeCode);
// Writes the model's rows back; SectionsADereviser hold "N1/N2/N3" of the sections whose review
// marks go.
void EcrireSaisieAna(TDemandeSaisieAna& Demande, const TModeleSaisieAna& Modele, const QStringList& SectionsADereviser);
// The analytic rows of dossier line LeCode rewritten in the web copy's line of that origin
// (nothing when the copy lacks the line), in one block of the copy.
void CopierAnalytiqueLigneMySQL(int LeCode);
