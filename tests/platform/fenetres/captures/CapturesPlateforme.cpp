// Pictures of the client-platform bridge's windows, filled from the platform's stand-in, saved as
// PNG files in the folder given as first argument.
#include "../../../widgets/captures/Capture.h"

#include "F_ListeSocieteUqa.h"
#include "F_MessageZUBUqaClientCom.h"
#include "UqaClientFactice.h"

#include <TraductionsQt.h>
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>

// Sets up the log, the parameters and Qt, installs a fake platform with one connected collaborator
// and three firms, then fills, shows, captures and hides two windows in turn. The firm list reads
// its content from the installed library, while the error window is given its texts directly. The
// library is removed before the parameters and the log are closed, in the reverse order of their
// opening.
int main(int argc, char** argv)
{
    ZUBLog::Initialiser();
    // Called before QApplication is built, because Qt removes the options it recognises from argc
    // and argv.
    ZUBParametre::Initialiser(argc, argv);
    QApplication application(argc, argv);
    InstallerTraductionsQt(application);
    // Without an argument, the pictures go to the current folder.
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dossier);

    auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
    // Taken before the library is moved away below; it refers to the platform's own state, so the
    // firms set here are those the window lists.
    TPlateformeFactice& plateforme = bibliotheque->Plateforme();
    TCollaborateurFactice collaborateur;
    collaborateur.Collaborateur.Code = QStringLiteral("COL1");
    plateforme.Collaborateurs << collaborateur;
    plateforme.CollaborateurConnecte = QStringLiteral("COL1");
    plateforme.CabinetsAutorises = {CabinetAutoriseFactice(QStringLiteral("NORD"), QStringLiteral("Expertise comptable du Nord"), QStringLiteral("N1")),
                                    CabinetAutoriseFactice(QStringLiteral("SUD"), QStringLiteral("Cabinet Sud Conseil"), QStringLiteral("S1")),
                                    CabinetAutoriseFactice(QStringLiteral("EST"), QStringLiteral("Audit et gestion de l'Est"), QStringLiteral("E1"))};
    DefinirBibliothequeUqaClient(std::move(bibliotheque));

    TFormListeSocieteUQA liste;
    liste.Remplir();
    liste.show();
    EnregistrerCapture(liste, dossier, QStringLiteral("ListeSocieteUqa"));
    liste.hide();

    TFormMessageZUBUqaClientCom erreur;
    erreur.Remplir(QStringLiteral("Le tableau de bord de la plateforme n'a pas pu être mis à jour."), QStringLiteral("Refusé"),
                   QStringLiteral("Refusé : le dossier n'est pas autorisé pour ce collaborateur."));
    erreur.show();
    EnregistrerCapture(erreur, dossier, QStringLiteral("MessageZUBUqaClientCom"));
    erreur.hide();
    DefinirBibliothequeUqaClient(nullptr);
    ZUBParametre::Finaliser();
    ZUBLog::Finaliser();
    return 0;
}
