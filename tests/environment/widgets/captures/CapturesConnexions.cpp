// Shows "Détail connexions" over the commons of a firm made in a temporary folder, in its plain
// and its upgrade mode, and the firm and collaborator choice, and saves their pictures as PNG files in the folder given as first
// argument.
#include "../../../widgets/captures/Capture.h"

#include "D_BDDCommun.h"
#include "F_AProposDetailsConnexions.h"
#include "F_OuvrirCabinet.h"
#include "U_FabriqueCabinet.h"
#include "U_FenetreDetailsConnexions.h"
#include "U_FenetresEnvironnementQt.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBParametre.h"
#include "U_ZUBValSQL.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Adds one row to UTILISATEUR through DB_C_COMMUN, which must be open by then. Code and Appli go
// between double quotes as they are, so neither may hold one; Moment gets its Jet form from
// DateHeure.
void Connecter(const char* Code, const char* Appli, TDateTime Moment)
{
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"),
                        QStringLiteral("INSERT INTO UTILISATEUR (UTI_CODE, UTI_APPLI, UTI_DATE_HEURE) VALUES (\"%1\", \"%2\", %3)")
                            .arg(QString::fromLatin1(Code), QString::fromLatin1(Appli), ZUBValSQLJet::DateHeure(Moment)));
}

// Mode and base name are set before the window is built on the form. The form is declared first,
// so it is destroyed last and outlives the window that was given it.
void Capturer(bool ModeMajBase, const QString& Dossier, const QString& Nom)
{
    TFormAProposDetailsConnexions fiche;
    fiche.ModeMajBase = ModeMajBase;
    fiche.NomBase = QStringLiteral("C_COMMUN");
    TFenetreAProposDetailsConnexions fenetre(fiche);
    fenetre.show();
    EnregistrerCapture(fenetre, Dossier, Nom);
    fenetre.hide();
}

} // namespace

int main(int argc, char** argv)
{
    ZUBLog::Initialiser();
    // Qt needs the application object before the first widget is made.
    QApplication application(argc, argv);
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dossier);
    // Both folders, with the firm made in the second, are deleted when main returns.
    QTemporaryDir registre, cabinet;
    // Set ahead of the calls below, so that they run with this variable in place.
    qputenv("MELIX_REGISTRE", QFile::encodeName(registre.path()));
    EnregistrerMoteursFichiers();
    TDescriptionCabinet description = DescriptionParDefaut(cabinet.filePath(QStringLiteral("cabinet")));
    const TCabinetFabrique fabrique = CreerCabinet(description);
    ZUBParametre::Initialiser({QStringLiteral("/FICHIERCONFIG=") + fabrique.FichierConfiguration});
    DataModuleBDDCommun().InitialiserCommun();
    // Leaves only the three rows added next; their fixed times, such as 2 March 2026 at 08:41:12,
    // do not change from run to run.
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_COMMUN"), QStringLiteral("DELETE FROM UTILISATEUR"));
    Connecter("POSTE-COMPTA1@mdurand", "C", EncodeDateTime(2026, 3, 2, 9, 5, 0, 0));
    Connecter("POSTE-PAIE@lbernard", "P", EncodeDateTime(2026, 3, 2, 8, 41, 12, 0));
    Connecter("PORTABLE7@jmartin", "C", EncodeDateTime(2026, 3, 1, 17, 30, 0, 0));
    Capturer(false, dossier, QStringLiteral("DetailsConnexions"));
    Capturer(true, dossier, QStringLiteral("DetailsConnexionsMiseAJour"));
    {
        // The firm and collaborator choice of a start given /UTIL=ADMIN /MDPC=admin.
        ZUBParametre::Initialiser({QStringLiteral("/FICHIERCONFIG=") + fabrique.FichierConfiguration,
                                   QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
        TFormOuvrirCabinet fiche;
        // The tables are opened before the window is built on the form.
        fiche.OuvrirTables();
        TFenetreOuvrirCabinet fenetre(fiche);
        fenetre.show();
        EnregistrerCapture(fenetre, dossier, QStringLiteral("ChoixCabinetUtilisateur"));
        fenetre.hide();
    }
    // Comes after the block, whose end has already destroyed the window and its form.
    LibererDataModuleBDDCommun();
    ZUBParametre::Finaliser();
    return 0;
}
