#pragma once
// The dossier's quantity units (table UNITE) as the units and transfer windows read and write
// them: the list in code order, one unit, its write (added or replaced), its deletion when no
// entry line uses it, the rewrite of the web copy's list and the transfer of every entry line
// from one unit to another. Failures towards the web copy are warnings and undo nothing.

#include "U_ControleUnite.h"

#include <optional>
#include <vector>

std::vector<TUnite> LireUnites();
std::optional<TUnite> LireUnite(const QString& Code);
// Adds the unit or replaces the row of its code.
void EnregistrerUnite(const TUnite& Unite);
// An entry line refers to the unit (first or second unit of the line).
bool UniteUtilisee(const QString& Code);
void SupprimerUnite(const QString& Code);
// Rewrites the copy's UNITE in one block when the dossier is published.
void CopierUnitesWeb();
// Every entry line of Source (first unit only) moves to Destination, and the history lines too
// with Historique, in the dossier and in its web copy when published.
void TransfererUnite(const QString& Source, const QString& Destination, bool Historique);
