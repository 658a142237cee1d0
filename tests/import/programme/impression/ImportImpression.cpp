// The import program's windowed run (the same start, firm opening, import and windows as
// ZUBImportMultiDossier) in which a user, played from inside the program's own event loop, answers
// its windows:
// - "Gestion des environnements" (a start without a configuration file): "&Modifier", every folder
//   set to the firm's folder of MELIX_ENVIRONNEMENT_CABINET (at its first showing, the programs
//   folder to MELIX_PROGRAMMES_ERRONES and the commons folder to MELIX_COMMUNS_ERRONES when they
//   are given, as a user's mistake), "&Valider", "&Fermer" (with MELIX_FERMER_SANS_VALIDER, at its
//   first showing "&Fermer" alone); each showing written to the error output ("environnements");
// - the main window, when the program was started without /FICHIER=: the file of
//   MELIX_FICHIER_SAISI typed in (the deletion of the movements ticked with
//   MELIX_SUPPRIMER_MOUVEMENTS, and its question answered "Oui") and "&OK" once, then "&Fermer"; with MELIX_FERMER_PENDANT_IMPORT,
//   the window's close button (the window manager's request) as soon as the wait window shows,
//   and "Oui" to the question that follows;
// - the integration-error list: with MELIX_PDF_RAPPORT, the run's report printed to that PDF file
//   ("&Imprimer...", in the preview "Imprimer", in the print choice the PDF file and "Générer",
//   then "Fermer" and "Fermer"); without it, "&Fermer".
// With MELIX_CAPTURES_ECRAN, the screen is saved there (PNG) each time a message box, the
// environment dialog or the integration-error list waits for the user, before the user answers.
// Each click is posted as an event, as a user's is. A message box that shows is written to the
// error output ("message : ...") and answered by its default button. Everything else is the
// program's: switches, windows, exit code.
#include "ChoixInterface.h"
#include "F_Attente.h"
#include "F_ChoixImpression.h"
#include "F_FormConfiguration.h"
#include "F_IntErreurs.h"
#include "F_PrevisuGen.h"
#include "F_ZUBImportMultiDossier.h"
#include "U_FenetresImportQt.h"
#include "U_LancementImport.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

// The whole screen, as the user sees it, in the folder of MELIX_CAPTURES_ECRAN; with Fenetre, that
// window alone too (a window not yet drawn on the screen).
void Capturer(const QString& Nom, QWidget* Fenetre = nullptr)
{
    const QString dossier = qEnvironmentVariable("MELIX_CAPTURES_ECRAN");
    if (dossier.isEmpty()) return;
    static int numero = 0;
    const QString chemin = QStringLiteral("%1/%2-%3").arg(dossier, QString::number(++numero), Nom);
    QGuiApplication::primaryScreen()->grabWindow(0).save(chemin + QStringLiteral(".png"));
    if (Fenetre) Fenetre->grab().save(chemin + QStringLiteral("-fenetre.png"));
}

void Cliquer(QAbstractButton* Bouton)
{
    QMetaObject::invokeMethod(Bouton, &QAbstractButton::click, Qt::QueuedConnection);
}

xcb_atom_t Atome(xcb_connection_t* Connexion, const char* Nom)
{
    xcb_intern_atom_reply_t* reponse =
        xcb_intern_atom_reply(Connexion, xcb_intern_atom(Connexion, 0, uint16_t(std::strlen(Nom)), Nom), nullptr);
    const xcb_atom_t atome = reponse ? reponse->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reponse);
    return atome;
}

// What the window manager sends when the user clicks a window's close button.
void DemanderFermeture(QWidget& Fenetre)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* connexion = x11->connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(Fenetre.winId());
    message.type = Atome(connexion, "WM_PROTOCOLS");
    message.data.data32[0] = Atome(connexion, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connexion, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connexion);
}

// The user's steps, taken on the window that waits for them.
class TUtilisateur : public QObject {
public:
    explicit TUtilisateur(QObject* Parent) : QObject(Parent)
    {
        auto* minuterie = new QTimer(this);
        connect(minuterie, &QTimer::timeout, this, &TUtilisateur::Agir);
        minuterie->start(300);
        if (!qEnvironmentVariableIsEmpty("MELIX_FERMER_PENDANT_IMPORT")) qApp->installEventFilter(this);
    }

protected:
    // The wait window of the run shows: the main window's close button, at once.
    bool eventFilter(QObject* Objet, QEvent* Evenement) override
    {
        if (Evenement->type() == QEvent::Show && qobject_cast<TFormAttente*>(Objet) && !FFermetureDemandee)
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* principale = qobject_cast<TFormZUBImportMultiDossier*>(widget); principale && FFichierImporte) {
                    FFermetureDemandee = true;
                    DemanderFermeture(*principale);
                }
        return QObject::eventFilter(Objet, Evenement);
    }

private:
    void Agir()
    {
        QWidget* fenetre = QApplication::activeModalWidget();
        if (auto* boite = qobject_cast<QMessageBox*>(fenetre)) {
            QTextStream(stderr) << "message : " << boite->text().simplified() << '\n';
            Capturer(QStringLiteral("message"), boite);
            QAbstractButton* bouton = boite->defaultButton() ? boite->defaultButton() : boite->buttons().value(0);
            const bool arreter = FFermetureDemandee && boite->text().startsWith(QStringLiteral("Arrêter l'import ?"));
            const bool supprimer = !qEnvironmentVariableIsEmpty("MELIX_SUPPRIMER_MOUVEMENTS")
                                   && boite->text().startsWith(QStringLiteral("Les mouvements des exercices N et N+1"));
            if (arreter || supprimer)
                for (QAbstractButton* oui : boite->buttons())
                    if (boite->buttonRole(oui) == QMessageBox::AcceptRole) bouton = oui;
            if (bouton) Cliquer(bouton);
        } else if (auto* choix = qobject_cast<TFormChoixImpression*>(fenetre)) {
            choix->CheckBoxPdf->setChecked(true);
            choix->EditCheminNomPDF->setText(qEnvironmentVariable("MELIX_PDF_RAPPORT"));
            // With MELIX_RAPPORT_PAR_MAIL, "Envoyer par e-mail" too.
            if (!qEnvironmentVariableIsEmpty("MELIX_RAPPORT_PAR_MAIL")) choix->CheckBoxMail->setChecked(true);
            Cliquer(choix->XPBitBtnGenerer);
            FPdfDemande = true;
        } else if (auto* apercu = qobject_cast<TFormPrevisuGen*>(fenetre)) {
            if (FPdfDemande)
                Cliquer(apercu->ToolButtonFermer);
            else if (apercu->ToolButtonImprimer->isEnabled())
                Cliquer(apercu->ToolButtonImprimer);
        } else if (auto* liste = qobject_cast<TFormIntErreurs*>(fenetre)) {
            Capturer(QStringLiteral("liste"));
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
        Capturer(QStringLiteral("environnements"), &Fiche);
        QTextStream(stderr) << "environnements\n";
        const QString cabinet = qEnvironmentVariable("MELIX_ENVIRONNEMENT_CABINET");
        const bool premier = FAffichagesConfiguration++ == 0;
        // The folder of the variable Nom at the first showing when it is given, else Juste.
        const auto dossier = [&](const char* Nom, const QString& Juste) {
            const QString errone = qEnvironmentVariable(Nom);
            return premier && !errone.isEmpty() ? errone : Juste;
        };
        if (!Fiche.EstModifEnCours) Fiche.BitBtnModifier->click();
        const QList<std::pair<const char*, QString>> champs = {
            {"EditRepProgrammes", dossier("MELIX_PROGRAMMES_ERRONES", cabinet + QStringLiteral("/Programme"))},
            {"EditRepCommuns", dossier("MELIX_COMMUNS_ERRONES", cabinet + QStringLiteral("/Commun"))},
            {"EditRepCompta", cabinet + QStringLiteral("/Donnees")},
            {"EditRepPaie", cabinet + QStringLiteral("/Paie")},
            {"EditRepEtats", cabinet + QStringLiteral("/Etats")},
            {"EditRepImages", cabinet + QStringLiteral("/Etats")},
            {"EditRepTransfert", cabinet + QStringLiteral("/Transfert")},
            {"EditRepTemporaire", cabinet + QStringLiteral("/Temp")}};
        for (const auto& [nom, valeur] : champs) Fiche.Edit(QString::fromLatin1(nom))->setText(valeur);
        // A message "&Valider" shows is answered from a timer of its own: the periodic one waits
        // for this step to end.
        QTimer::singleShot(500, this, [this] {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) Agir();
        });
        if (!premier || qEnvironmentVariableIsEmpty("MELIX_FERMER_SANS_VALIDER")) Fiche.XPBitBtnEnregistrer->click();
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
                // With MELIX_SUPPRIMER_MOUVEMENTS, the deletion of the movements ticked first.
                principale->CheckBoxSuppN_N1->setChecked(!qEnvironmentVariableIsEmpty("MELIX_SUPPRIMER_MOUVEMENTS"));
                Capturer(QStringLiteral("principale"));
                Cliquer(principale->XPBitBtnOk);
            } else {
                Cliquer(principale->XPBitBtnFermer);
            }
        }
    }

    bool FPdfDemande = false;
    bool FFichierImporte = false;
    bool FFermetureDemandee = false;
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
