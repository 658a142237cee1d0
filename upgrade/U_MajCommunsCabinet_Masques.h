#pragma once
// The title masks of the documents filed under each function of the firm commons, in the order
// the mask step writes them. A mask is a French title whose bracketed placeholders the filing
// code replaces ([DATE_DEB], [SAL_NOM] ...).

#include <array>

struct TMasqueTitre {
    const char* Fonction;
    const char* Masque;  // UTF-8
};

inline constexpr int NombreMasquesTitres = 125;

const std::array<TMasqueTitre, NombreMasquesTitres>& MasquesTitres();
