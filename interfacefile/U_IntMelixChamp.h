#pragma once
// A field of a fixed-width interface layout, a layout, and where a field lies on a line.

#include <span>
#include <string_view>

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

// The position of the field Nom of a layout, found when the program is compiled: a name the
// layout lacks does not compile.
consteval TPositionLigne PositionChamp(TEnregistrement Enreg, std::string_view Nom)
{
    int debut = 1;
    for (const TChamp& champ : Enreg) {
        if (std::string_view(champ.Src) == Nom)
            return TPositionLigne{debut, champ.Taille};
        debut += champ.Taille;
    }
    throw "champ absent de l'enregistrement";
}
