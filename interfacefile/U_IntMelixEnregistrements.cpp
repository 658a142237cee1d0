// The seventeen layouts of the accounting interface file by name.

#include "U_IntMelix.h"

#include <array>

namespace {
// Feeds the import engine its table of record layouts: the TImportation constructor walks it to
// build one position dictionary per name, and ExtraireChamp gives an empty value, not an error,
// for a name absent here. The size must follow the rows: a row too few leaves a value-initialised
// entry at the end.
const std::array<TTypeEnregistrement, 17> TypesEnregistrement = {{
    {"COMPTA_ENREG_TYPE_2", COMPTA_ENREG_TYPE_2},
    {"COMPTA_ENREG_TYPE_4", COMPTA_ENREG_TYPE_4},
    {"COMPTA_ENREG_TYPE_6", COMPTA_ENREG_TYPE_6},
    {"COMPTA_ENREG_TYPE_7", COMPTA_ENREG_TYPE_7},
    {"COMPTA_ENREG_TYPE_8", COMPTA_ENREG_TYPE_8},
    {"COMPTA_ENREG_TYPE_9", COMPTA_ENREG_TYPE_9},
    {"COMPTA_ENREG_TYPE_N", COMPTA_ENREG_TYPE_N},
    {"COMPTA_ENREG_TYPE_D", COMPTA_ENREG_TYPE_D},
    {"COMPTA_ENREG_TYPE_U", COMPTA_ENREG_TYPE_U},
    {"COMPTA_ENREG_TYPE_E", COMPTA_ENREG_TYPE_E},
    {"COMPTA_ENREG_TYPE_B", COMPTA_ENREG_TYPE_B},
    {"COMPTA_ENREG_TYPE_L", COMPTA_ENREG_TYPE_L},
    {"COMPTA_ENREG_TYPE_R", COMPTA_ENREG_TYPE_R},
    {"COMPTA_ENREG_TYPE_Q", COMPTA_ENREG_TYPE_Q},
    {"COMPTA_ENREG_TYPE_G", COMPTA_ENREG_TYPE_G},
    {"COMPTA_ENREG_TYPE_T", COMPTA_ENREG_TYPE_T},
    {"COMPTA_ENREG_TYPE_I", COMPTA_ENREG_TYPE_I},
}};
} // namespace

std::span<const TTypeEnregistrement> ComptaEnregTypes()
{
    // The span views the static array without copying it, so it stays valid after the return.
    return TypesEnregistrement;
}
