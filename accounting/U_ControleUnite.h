#pragma once
// The rules of a quantity unit: the check run before its row is written, the bounds a decimal
// count imposes on a zero quantity, the values of a new unit, whether a transfer between two
// units keeps their quantities, and the statements that rewrite the web copy's list of units.

#include "Currency.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TUnite {
    QString UN_CODE;
    QString UN_LIB;
    int UN_DEC = 4;
    Currency UN_MINQTE;
    Currency UN_MAXQTE;
    Currency UN_MINPRIXUNI;
    Currency UN_MAXPRIXUNI;
};

// A new unit: 4 decimals, quantities and unit prices from 0.0001 to 999999.9999.
TUnite NouvelleUnite(const QString& Code);

enum class TChampUnite { Libelle, MinQte, MinPrixUni };
struct TRefusUnite {
    QString Message;
    TChampUnite Champ;
};
// The first failing rule, in the order the window checks them, with the field to go back to.
std::optional<TRefusUnite> ControlerUnite(const TUnite& Unite);
// The smallest quantity a unit of Decimales (0, 2 or 4) decimals can take: 1, 0.01 or 0.0001.
Currency QuantiteMinimale(int Decimales);
// A transfer moves every line of one unit to another: refused when the destination shows fewer
// decimals than the source, since the quantities would lose theirs.
bool UnitesCompatibles(int DecimalesSource, int DecimalesDestination);
// "DELETE FROM UNITE" then one INSERT per unit, texts quoted as Jet literals (the copy's engine
// rewrites them with its escapes) and the
// bounds written as numbers with four decimals.
QStringList InstructionsCopieUnites(const std::vector<TUnite>& Unites);
