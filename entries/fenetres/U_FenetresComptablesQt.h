#pragma once
// The accounting windows of a windowed run: the analytic breakdown form for the lines the
// generators ask it for. The account editor is not among them yet: a created account keeps the
// generator's values and is reported, as without windows.

#include "U_FenetresComptables.h"

class TFenetresComptablesQt : public IFenetresComptables {
public:
    bool SaisieAnalytiqueAffichee() const override { return true; }
    void SaisirAnalytique(TDemandeSaisieAnalytique& Demande) override;
};

// Installs them unless SansEcran (no display, or /AUTO); says whether it did.
bool InstallerFenetresComptablesQt(bool SansEcran);
