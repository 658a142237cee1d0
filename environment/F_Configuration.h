#pragma once
// The workstation configuration dialog as the commons see it: the component the commons module
// holds, which shows "Gestion des environnements" when no usable environment is configured, and
// the seam through which the windowed program shows that dialog and the read-only window of a
// configuration. Without a display nobody can answer: Executer refuses with a French message,
// written to the error report and shown, and the program ends (EArretApplication, exit code 1).

#include <QString>

#include <memory>

class TConfigRep;
class TConfiguration;

// The windows of the workstation configuration; the default stands for a run without display.
class IFenetresConfiguration {
public:
    virtual ~IFenetresConfiguration();
    // Whether the dialog can be shown (a display and its windows).
    virtual bool Disponible() const { return false; }
    // Shows "Gestion des environnements" modally on the tab Onglet.
    virtual void MontrerConfiguration(const TConfiguration& Configuration);
    // Shows "Paramètres de connexion" for a configuration, its file label TitreFichier.
    virtual void MontrerInfoConfig(const TConfigRep& Config, const QString& TitreFichier);
};

IFenetresConfiguration& FenetresConfiguration();
// Installs the windows; nullptr gives back the default.
void DefinirFenetresConfiguration(std::unique_ptr<IFenetresConfiguration> Fenetres);

class TConfiguration {
public:
    bool BoutonAnnuler = false;
    bool BoutonsParamDefaut = true;
    bool AutoriserConnexionSQL = false;
    // The tab shown first; back to 0 after each showing.
    int AffichageOnglet = 0;
    // How many times the dialog was shown in this process.
    int NombreAffichages = 0;
    // Its last showing left another active environment than it found (a user who mends it).
    bool DernierAffichageModifiant = false;

    // Set by a program that, after a failed opening, offers the dialog once more so that the
    // environment can be mended, and tries again.
    bool ReproposerApresErreur = false;

    // Shows the dialog; without a display, refuses and ends the program.
    void Executer();
    // Whether a failed opening now brings the dialog back rather than the program's end: a program
    // that offers it again, a display, no configuration file, and the dialog not shown yet or its
    // last showing changed the environment (a user closing it unchanged gives up).
    bool SeraReproposee() const;
    // The closing words of a message on an environment that does not open: what happens next.
    QString SuiteErreurEnvironnement() const;
};
