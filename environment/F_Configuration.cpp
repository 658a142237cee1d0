#include "F_Configuration.h"

#include "EGestion.h"
#include "U_ZUBLog.h"
#include "ZubMessageDlg.h"

void TConfiguration::Executer()
{
    AffichageOnglet = 0;
    const QString message = QStringLiteral("Aucun environnement n'est configuré sur ce poste.\r\nLa gestion des "
                                           "environnements n'est pas disponible dans ce programme : indiquez le fichier "
                                           "de configuration par le paramètre /FICHIERCONFIG=.\r\n\r\nL'application va "
                                           "se fermer.");
    ZUBLog::Signaler(message);
    ZubMessageDlg::Afficher(message, mtError, {mbOK});
    throw EArretApplication(1, message);
}
