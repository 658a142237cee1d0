#pragma once
// The fixed-width interface file: field definitions, the record layouts and the
// extraction of a field's value from a line.

#include "U_IntMelixEnregistrements.h"

#include <QHash>
#include <QString>

#include <span>

using TDictionnairePositions = QHash<QString, TPositionLigne>;

// A layout with its name ("COMPTA_ENREG_TYPE_2" ...).
struct TTypeEnregistrement {
    const char* Nom;
    TEnregistrement Champs;
};

// The seventeen layouts of the accounting interface file.
std::span<const TTypeEnregistrement> ComptaEnregTypes();

// Sum of the widths: the length of a complete record.
int LongueurEnregistrement(TEnregistrement Enreg);

// Src -> start column (from 1, growing by each width) and width.
TDictionnairePositions CreerDictionnairePositions(TEnregistrement Enreg);

// The characters of Ligne from Debut over Taille (1-based; what is present when
// the line ends inside the field, empty when it ends before), trailing blanks
// removed, leading blanks kept; with OEM true a non-empty value is read back as
// OEM (code page 850) text.
QString ExtraireValeur(const QString& Ligne, TPositionLigne Position, bool OEM);
// The same cut, trailing blanks removed, as a view of Ligne, not read as OEM: for a value only
// tested for emptiness, compared with ASCII or read as digits, which the OEM reading leaves alike
// (it turns a character past ASCII into another one past ASCII, or into "?").
QStringView CouperValeur(const QString& Ligne, TPositionLigne Position);

// The field at the 0-based Index of the layout; empty past the layout's end.
void ExtraireChampParPosition(const QString& Ligne, int Index, TEnregistrement Enreg,
                              QString& Valeur, bool OEM);
void ExtraireChampParPositionOEM(const QString& Ligne, int Index, TEnregistrement Enreg,
                                 QString& Valeur);
// The first field whose Src equals Nom (exact, case-sensitive); empty when none.
void ExtraireChampParNom(const QString& Ligne, const QString& Nom, TEnregistrement Enreg,
                         QString& Valeur, bool OEM);
