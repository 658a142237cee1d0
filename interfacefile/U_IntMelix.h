#pragma once
// The fixed-width interface file: field definitions, the record layouts and the
// extraction of a field's value from a line.

#include <QHash>
#include <QString>

#include <span>

enum TTypeValeurChamp { tvcAlphaNumerique, tvcNumerique, tvcDate };

// One field of a fixed-width layout. Only Src, Taille and Dest are read by the
// import; the other attributes describe the format and are not enforced.
struct TChamp {
    const char* Src;               // name in the file, unique within its layout
    const char* Dest;              // database column fed by the field, or ""
    int Taille;                    // width in characters
    TTypeValeurChamp TypeValeur;
    const char* Fmt;               // date format: "yymmdd", "yyyymmdd", "yyyymm"
    const char* ValDef;            // value assumed when the field is blank
    const char* Regexp;            // pattern of the allowed values
    bool Obligatoire;
    const char* ObligatoireSaufSi; // "FIELD=value" under which a required field may be blank
};

// A layout: the ordered fields of one record type, without separators.
using TEnregistrement = std::span<const TChamp>;

struct TPositionLigne {
    int Debut = 0;   // 1-based start column
    int Taille = 0;
};

using TDictionnairePositions = QHash<QString, TPositionLigne>;

extern const TChamp COMPTA_ENREG_TYPE_2[66];
extern const TChamp COMPTA_ENREG_TYPE_4[56];
extern const TChamp COMPTA_ENREG_TYPE_6[84];
extern const TChamp COMPTA_ENREG_TYPE_7[27];
extern const TChamp COMPTA_ENREG_TYPE_8[9];
extern const TChamp COMPTA_ENREG_TYPE_9[28];
extern const TChamp COMPTA_ENREG_TYPE_N[4];
extern const TChamp COMPTA_ENREG_TYPE_D[1];
extern const TChamp COMPTA_ENREG_TYPE_U[3];
extern const TChamp COMPTA_ENREG_TYPE_E[4];
extern const TChamp COMPTA_ENREG_TYPE_B[21];
extern const TChamp COMPTA_ENREG_TYPE_L[3];
extern const TChamp COMPTA_ENREG_TYPE_R[3];
extern const TChamp COMPTA_ENREG_TYPE_Q[8];
extern const TChamp COMPTA_ENREG_TYPE_G[5];
extern const TChamp COMPTA_ENREG_TYPE_T[26];
extern const TChamp COMPTA_ENREG_TYPE_I[20];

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

// The field at the 0-based Index of the layout; empty past the layout's end.
void ExtraireChampParPosition(const QString& Ligne, int Index, TEnregistrement Enreg,
                              QString& Valeur, bool OEM);
void ExtraireChampParPositionOEM(const QString& Ligne, int Index, TEnregistrement Enreg,
                                 QString& Valeur);
// The first field whose Src equals Nom (exact, case-sensitive); empty when none.
void ExtraireChampParNom(const QString& Ligne, const QString& Nom, TEnregistrement Enreg,
                         QString& Valeur, bool OEM);
