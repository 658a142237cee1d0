#pragma once
// The workstation configuration dialog as the commons see it: the component the commons module
// holds, which shows "Gestion des environnements" when no usable environment is configured. This
// program does not carry the dialog: Executer refuses with a French message, written to the error
// report and shown, and the program ends (EArretApplication, exit code 1).

class TConfiguration {
public:
    bool BoutonAnnuler = false;
    bool BoutonsParamDefaut = true;
    bool AutoriserConnexionSQL = false;
    // The tab shown first; back to 0 after each showing.
    int AffichageOnglet = 0;

    [[noreturn]] void Executer();
};
