#pragma once
// What the user chose to do with a previewed document.

enum TChoixUtilImpressionItem {
    cuiAucun, cuiImprimer, cuiPDF, cuiEMail, cuiGEDAuto, cuiGEDManuelle, cuiGEDParam, cuiGEDAutreDossier
};

struct TChoixUtilImpression {
    unsigned Bits = 1u << cuiAucun;
    bool Contient(TChoixUtilImpressionItem i) const { return (Bits & (1u << i)) != 0; }
    void Ajouter(TChoixUtilImpressionItem i) { Bits |= 1u << i; }
    bool EstAucun() const { return Bits == (1u << cuiAucun); }
};
