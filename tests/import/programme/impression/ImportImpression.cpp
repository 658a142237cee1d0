// The import program's windowed run (the same start, firm opening, import and windows as
// ZUBImportMultiDossier) in which a user, played from inside the program's own event loop, answers
// its windows:
// - "Gestion des environnements" (a start without a configuration file): "&Modifier", every folder
//   set to the firm's folder of MELIX_ENVIRONNEMENT_CABINET (the programs folder at its first
//   showing to MELIX_PROGRAMMES_ERRONES when that is given, as a user's mistake), "&Valider",
//   "&Fermer";
// - the main window, when the program was started without /FICHIER=: the file of
//   MELIX_FICHIER_SAISI typed in and "&OK" once, then "&Fermer";
// - the integration-error list: with MELIX_PDF_RAPPORT, the run's report printed to that PDF file
//   ("&Imprimer...", in the preview "Imprimer", in the print choice the PDF file and "Générer",
//   then "Fermer" and "Fermer"); without it, "&Fermer".
// Each click is posted as an event, as a user's is. A message box that shows is written to the
// error output ("message : ...") and answered by its default button. Everything else is the
// program's: switches, windows, exit code.
#include "ChoixInterface.h"
#include "F_ChoixImpression.h"
#include "F_FormConfiguration.h"
#include "F_IntErreurs.h"
#include "F_PrevisuGen.h"
#include "F_ZUBImportMultiDossier.h"
#include "U_FenetresImportQt.h"
#include "U_LancementImport.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

void Cliquer(QAbstractButton* Bouton)
{
    QMetaObject::invokeMethod(Bouton, &QAbstractButton::click, Qt::QueuedConnection);
}

// The user's steps, taken on the window that waits for them.
class TUtilisateur : public QObject {
public:
    explicit TUtilisateur(QObject* Parent) : QObject(Parent)
    {
        auto* minuterie = new QTimer(this);
        connect(minuterie, &QTimer::timeout, this, &TUtilisateur::Agir);
        minuterie->start(300);
    }

private:
    void Agir()
    {
        QWidget* fenetre = QApplication::activeModalWidget();
        if (auto* boite = qobject_cast<QMessageBox*>(fenetre)) {
            QTextStream(stderr) << "message : " << boite->text().simplified() << '\n';
            if (QAbstractButton* bouton = boite->defaultButton() ? boite->defaultButton() : boite->buttons().value(0)) Cliquer(bouton);
        } else if (auto* choix = qobject_cast<TFormChoixImpression*>(fenetre)) {
            choix->CheckBoxPdf->setChecked(true);
            choix->EditCheminNomPDF->setText(qEnvironmentVariable("MELIX_PDF_RAPPORT"));
            Cliquer(choix->XPBitBtnGenerer);
            FPdfDemande = true;
        } else if (auto* apercu = qobject_cast<TFormPrevisuGen*>(fenetre)) {
            if (FPdfDemande)
                Cliquer(apercu->ToolButtonFermer);
            else if (apercu->ToolButtonImprimer->isEnabled())
                Cliquer(apercu->ToolButtonImprimer);
        } else if (auto* liste = qobject_cast<TFormIntErreurs*>(fenetre)) {
            const bool imprimer = !qEnvironmentVariableIsEmpty("MELIX_PDF_RAPPORT") && !FPdfDemande;
            Cliquer(imprimer ? liste->BitBtnImprimer : liste->BitBtnFermer);
        } else if (auto* configuration = qobject_cast<TFormConfiguration*>(fenetre)) {
            Configurer(*configuration);
        } else if (!fenetre) {
            AgirSurFenetrePrincipale();
        }
    }

    // The folders of the firm typed in, then saved and the dialog closed.
    void Configurer(TFormConfiguration& Fiche)
    {
        const QString cabinet = qEnvironmentVariable("MELIX_ENVIRONNEMENT_CABINET");
        const QString errones = qEnvironmentVariable("MELIX_PROGRAMMES_ERRONES");
        const bool erreur = FAffichagesConfiguration++ == 0 && !errones.isEmpty();
        if (!Fiche.EstModifEnCours) Fiche.BitBtnModifier->click();
        const QList<std::pair<const char*, QString>> champs = {
            {"EditRepProgrammes", erreur ? errones : cabinet + QStringLiteral("/Programme")},
            {"EditRepCommuns", cabinet + QStringLiteral("/Commun")},
            {"EditRepCompta", cabinet + QStringLiteral("/Donnees")},
            {"EditRepPaie", cabinet + QStringLiteral("/Paie")},
            {"EditRepEtats", cabinet + QStringLiteral("/Etats")},
            {"EditRepImages", cabinet + QStringLiteral("/Etats")},
            {"EditRepTransfert", cabinet + QStringLiteral("/Transfert")},
            {"EditRepTemporaire", cabinet + QStringLiteral("/Temp")}};
        for (const auto& [nom, valeur] : champs) Fiche.Edit(QString::fromLatin1(nom))->setText(valeur);
        Fiche.XPBitBtnEnregistrer->click();
        Cliquer(Fiche.XPBitBtnFermer);
    }

    // Started without /FICHIER=: the file typed in and imported once, then the window closed.
    void AgirSurFenetrePrincipale()
    {
        const QStringList arguments = QCoreApplication::arguments();
        if (std::any_of(arguments.cbegin(), arguments.cend(),
                        [](const QString& a) { return a.startsWith(QStringLiteral("/FICHIER="), Qt::CaseInsensitive); }))
            return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* principale = qobject_cast<TFormZUBImportMultiDossier*>(widget);
            if (!principale || !principale->isVisible() || !principale->isEnabled()) continue;
            const QString fichier = qEnvironmentVariable("MELIX_FICHIER_SAISI");
            if (!FFichierImporte && !fichier.isEmpty()) {
                FFichierImporte = true;
                principale->EditFichierImportation->setText(fichier);
                Cliquer(principale->XPBitBtnOk);
            } else {
                Cliquer(principale->XPBitBtnFermer);
            }
        }
    }

    bool FPdfDemande = false;
    bool FFichierImporte = false;
    int FAffichagesConfiguration = 0;
};

// The windowed application with its user, from its first window on (a refused command line
// shows its message box before any run).
std::unique_ptr<QCoreApplication> CreerAvecUtilisateur(int& argc, char** argv)
{
    std::unique_ptr<QCoreApplication> application = CreerApplication(argc, argv);
    if (qobject_cast<QApplication*>(application.get())) new TUtilisateur(application.get());
    return application;
}

int Executer(QCoreApplication& Application)
{
    InstallerFenetresImportQt(InterfaceSansEcranRequise());
    return ExecuterFenetreImport(Application);
}

} // namespace

int main(int argc, char* argv[])
{
    return ExecuterProgrammeImport(argc, argv, CreerAvecUtilisateur, Executer);
}
