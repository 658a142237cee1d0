// The import program's windowed run (the same start, firm opening, import and windows as
// ZUBImportMultiDossier) in which a user, played from inside the program's own event loop, prints
// the run's report to a PDF file: in the integration-error list "&Imprimer...", in the preview
// "Imprimer", in the print choice the PDF file named by MELIX_PDF_RAPPORT and "Générer", then
// "Fermer" and "Fermer". Each click is posted as an event, as a user's is. A message box that
// shows is written to the error output ("message : ...") and answered by its default button.
// Everything else is the program's: switches, windows, exit code.
#include "ChoixInterface.h"
#include "F_ChoixImpression.h"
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

namespace {

void Cliquer(QAbstractButton* Bouton)
{
    QMetaObject::invokeMethod(Bouton, &QAbstractButton::click, Qt::QueuedConnection);
}

// The user's steps, taken on the window that waits for them.
class TUtilisateur : public QObject {
public:
    TUtilisateur()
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
            Cliquer(FPdfDemande ? liste->BitBtnFermer : liste->BitBtnImprimer);
        }
    }

    bool FPdfDemande = false;
};

int Executer(QCoreApplication& Application)
{
    InstallerFenetresImportQt(InterfaceSansEcranRequise());
    const TUtilisateur utilisateur;
    return ExecuterFenetreImport(Application);
}

} // namespace

int main(int argc, char* argv[])
{
    return ExecuterProgrammeImport(argc, argv, CreerApplication, Executer);
}
