#pragma once
// What the opening and closing of a dossier and of the commons ask of each application's data
// module: the accounting data (aCompta, which also serves aPlaq), the fixed assets (aImmo), the
// review guide (aORI), the statements (aPlaq) and the payroll (aPaie). Each module installs its
// own when it starts (DefinirModuleApplication); until then the default answers as a module that
// has nothing open: its dossier does not open, and closing does nothing.
//
// Main thread.

#include "U_Appli.h"

#include <QString>

#include <memory>

class TModuleApplication {
public:
    TModuleApplication() = default;
    virtual ~TModuleApplication();
    TModuleApplication(const TModuleApplication&) = delete;
    TModuleApplication& operator=(const TModuleApplication&) = delete;

    // Opens the module's databases of the dossier; true when open. The accounting module opens its
    // web copy when OuvrirDossierNetvane allows it, and raises "Impossible d'ouvrir le dossier !"
    // instead of answering false when LeverErreurSiPasOuvert.
    virtual bool OuvrirDossier(const QString& DosCode, bool Script, bool OuvrirDossierNetvane,
                               bool LeverErreurSiPasOuvert, bool VerifierReparerCompacterSiBesoin);
    // Why the last OuvrirDossier answered false, in the user's words; empty when it did not say.
    virtual QString CauseEchecOuverture() const;
    // Accounting module: the dossier's opening has opened the other modules it asked for (fixed
    // assets, review guide), whose databases its own opening could not reach yet; what waited for
    // them is done here.
    virtual void ModulesDossierOuverts();
    virtual void FermerDossier(bool GererAvancement);
    // Closes the module's commons.
    virtual void FermerCommun();
    // Accounting module: the dossier uses the new chart of accounts.
    virtual bool UtiliserNPC() const;
};

// The module of an application (aCompta, aImmo, aPlaq, aORI or aPaie).
TModuleApplication& ModuleApplication(TListeAppli Appli);
// Installs the module of an application; nullptr gives back the default.
void DefinirModuleApplication(TListeAppli Appli, std::unique_ptr<TModuleApplication> Module);
