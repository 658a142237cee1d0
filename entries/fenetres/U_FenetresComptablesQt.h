#pragma once
// The accounting windows of a windowed run: the account card on an account a generator has just
// created (shown until the person saves it) and the analytic breakdown form for the lines the
// generators ask it for.

#include "U_FenetresComptables.h"

#include <functional>

class TFormModifCompte;

class TFenetresComptablesQt : public IFenetresComptables {
public:
    bool EditeurCompteAffiche() const override { return true; }
    bool SaisieAnalytiqueAffichee() const override { return true; }
    bool ModifierCompteCree(const QString& CptCode, bool AutoriserCreationSansFct) override;
    void SaisirAnalytique(TDemandeSaisieAnalytique& Demande) override;

    // Runs on the account card once it is on screen (scripted runs and tests).
    std::function<void(TFormModifCompte&)> SurCarteCompte;
};

// Installs them unless SansEcran (no display, or /AUTO); says whether it did.
bool InstallerFenetresComptablesQt(bool SansEcran);
