#include "F_Configuration.h"

#include "EGestion.h"
#include "U_ConfigRep.h"
#include "U_ZUBLog.h"
#include "ZubMessageDlg.h"

namespace {

std::unique_ptr<IFenetresConfiguration>& Installees()
{
    static std::unique_ptr<IFenetresConfiguration> fenetres;
    return fenetres;
}

} // namespace

IFenetresConfiguration::~IFenetresConfiguration() = default;

void IFenetresConfiguration::MontrerConfiguration(const TConfiguration&)
{
    ZUBLog::Signaler(QStringLiteral("Fenêtre \"Gestion des environnements\" (sans affichage) : refusée"));
}

void IFenetresConfiguration::MontrerInfoConfig(const TConfigRep&, const QString&)
{
    ZUBLog::Signaler(QStringLiteral("Fenêtre \"Paramètres de connexion\" (sans affichage) : refusée"));
}

IFenetresConfiguration& FenetresConfiguration()
{
    if (!Installees()) Installees() = std::make_unique<IFenetresConfiguration>();
    return *Installees();
}

void DefinirFenetresConfiguration(std::unique_ptr<IFenetresConfiguration> Fenetres)
{
    Installees() = std::move(Fenetres);
}

void TConfiguration::Executer()
{
    IFenetresConfiguration& fenetres = FenetresConfiguration();
    if (fenetres.Disponible()) {
        fenetres.MontrerConfiguration(*this);
        AffichageOnglet = 0;
        return;
    }
    AffichageOnglet = 0;
    const QString message = QStringLiteral("Aucun environnement n'est configuré sur ce poste.\r\nLa gestion des "
                                           "environnements n'est pas disponible dans ce programme : indiquez le fichier "
                                           "de configuration par le paramètre /FICHIERCONFIG=.\r\n\r\nL'application va "
                                           "se fermer.");
    ZUBLog::Signaler(message);
    ZubMessageDlg::Afficher(message, mtError, {mbOK});
    throw EArretApplication(1, message);
}
