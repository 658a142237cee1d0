/*
 * Shows the configuration dialog through the installed windows, or ends the program when none can
 * be shown. Executer compares the active environment before and after the dialog and leaves the
 * result in NombreAffichages and DernierAffichageModifiant. SeraReproposee reads both to decide
 * whether a failed opening deserves another showing, and SuiteErreurEnvironnement puts that
 * decision into words.
 */
#include "F_Configuration.h"

#include "EGestion.h"
#include "U_ConfigRep.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "ZubMessageDlg.h"

namespace {

std::unique_ptr<IFenetresConfiguration>& ConfigurationInstallee()
{
    // Created on first use, so windows can be installed at any point of the start-up.
    static std::unique_ptr<IFenetresConfiguration> fenetres;
    return fenetres;
}

// Why the dialog cannot be shown: the program runs without windows when it is unattended or when
// no display is there to show them.
QString RaisonSansFenetres()
{
    // The display is tested first: a run with neither display nor /AUTO windows is told about the
    // display. A variable that is set but empty counts as missing.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("aucun affichage n'est disponible (ni DISPLAY ni WAYLAND_DISPLAY)");
    if (ZUBParametre::Existe(QStringLiteral("/AUTO")))
        return QStringLiteral("le programme est lancé sans fenêtres (/AUTO)");
    return QStringLiteral("ce programme s'exécute sans fenêtres");
}

// The active environment as its one-line text.
QString EnvironnementActif()
{
    // Executer compares two of these texts, so a change counts only if it shows in Texte.
    TConfigRep active;
    active.NumConfig = -1;
    active.Lire();
    return active.Texte();
}

} // namespace

IFenetresConfiguration::~IFenetresConfiguration() = default;

void IFenetresConfiguration::MontrerConfiguration(const TConfiguration&)
{
    // The default only logs the request and returns at once; nothing is shown.
    ZUBLog::Signaler(QStringLiteral("Fenêtre \"Gestion des environnements\" (sans affichage) : refusée"));
}

void IFenetresConfiguration::MontrerInfoConfig(const TConfigRep&, const QString&)
{
    ZUBLog::Signaler(QStringLiteral("Fenêtre \"Paramètres de connexion\" (sans affichage) : refusée"));
}

IFenetresConfiguration& FenetresConfiguration()
{
    // Also restores the default after nullptr was installed. The reference holds only until the
    // next DefinirFenetresConfiguration, which destroys the previous windows.
    if (!ConfigurationInstallee()) ConfigurationInstallee() = std::make_unique<IFenetresConfiguration>();
    return *ConfigurationInstallee();
}

void DefinirFenetresConfiguration(std::unique_ptr<IFenetresConfiguration> Fenetres)
{
    ConfigurationInstallee() = std::move(Fenetres);
}

void TConfiguration::Executer()
{
    IFenetresConfiguration& fenetres = FenetresConfiguration();
    if (fenetres.Disponible()) {
        // Read before the dialog opens, as the dialog may change the active environment.
        const QString avant = EnvironnementActif();
        ++NombreAffichages;
        fenetres.MontrerConfiguration(*this);
        // Reset after the showing, because the window receives this object and reads its first tab
        // from it.
        AffichageOnglet = 0;
        DernierAffichageModifiant = EnvironnementActif() != avant;
        // A mended environment is loaded whole: the folders of the one that failed would
        // otherwise stay in force.
        if (DernierAffichageModifiant) ParametrageCommun().OublierRepertoiresEnvironnement();
        // Returns normally even when nothing was changed; DernierAffichageModifiant tells the
        // caller which it was.
        return;
    }
    AffichageOnglet = 0;
    const QString message = QStringLiteral("Aucun environnement n'est configuré sur ce poste.\r\nLa gestion des "
                                           "environnements ne peut pas s'afficher : %1. Indiquez le fichier de "
                                           "configuration par le paramètre /FICHIERCONFIG=.\r\n\r\nL'application va "
                                           "se fermer.")
                                .arg(RaisonSansFenetres());
    // Logged before the message is shown, so the reason is on record even if nobody sees the
    // message.
    ZUBLog::Signaler(message);
    ZubMessageDlg::Afficher(message, mtError, {mbOK});
    throw EArretApplication(1, message);
}

bool TConfiguration::SeraReproposee() const
{
    // With ReproposerApresErreur set and no configuration file, a failure before any showing gives
    // true; after one showing closed unchanged it gives false, which stops an endless round of
    // dialogs.
    return ReproposerApresErreur && (NombreAffichages == 0 || DernierAffichageModifiant) && FenetresConfiguration().Disponible()
           && !ZUBParametre::Existe(QStringLiteral("/FICHIERCONFIG")) && !ZUBFichier::Existe(FichierAutoConfig());
}

QString TConfiguration::SuiteErreurEnvironnement() const
{
    // Ask for this text before calling Executer again, since a new showing can change the answer.
    return SeraReproposee() ? QStringLiteral("La gestion des environnements va s'afficher pour corriger les répertoires, "
                                             "puis l'ouverture sera tentée de nouveau.")
                            : QStringLiteral("L'application va se fermer.");
}
