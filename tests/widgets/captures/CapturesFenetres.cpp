// Shows each window of the framework with sample content and saves its picture as a PNG file in
// the folder given as first argument.
#include "Capture.h"

#include <F_AjoutEnreg.h>
#include <F_CompteARebours.h>
#include <F_Erreurs.h>
#include <FenetreCompteARebours.h>
#include <InterfaceQt.h>
#include <JetConnexion.h>
#include <F_Attente.h>
#include <TAttente.h>
#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>
#include <U_DBGrid.h>
#include <U_DoubleBarreProgression.h>
#include <U_FeuilleProgression.h>
#include <U_FicheBDD.h>
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>
#include <ZubMessageDlg.h>
#include <mdBUTTONS.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Set once in main before the first window is shown. It sits at namespace scope because handlers
// that capture nothing, such as the one of double_, and the event filter below reach it without
// being given the folder.
QString Dossier;

void Enregistrer(QWidget* Fenetre, const QString& Nom)
{
    EnregistrerCapture(*Fenetre, Dossier, Nom);
}

// Pictures the modal window that the next call opens, then closes it with Fermer.
void QuandModal(const QString& Nom, std::function<void(QWidget*)> Fermer)
{
    // The zero timer fires only when an event loop runs, so QuandModal must be called before the
    // blocking call whose own loop will run it. Nom and Fermer are copied because the lambda
    // outlives this call.
    QTimer::singleShot(0, [Nom, Fermer] {
        QWidget* fenetre = QApplication::activeModalWidget();
        // No modal window yet: the timer is armed again for the next turn of the loop, and so on
        // until one is up.
        if (!fenetre) return QuandModal(Nom, Fermer);
        Enregistrer(fenetre, Nom);
        // Fermer has to end the modal loop, otherwise the call that opened the window never
        // returns and the captures stop there.
        Fermer(fenetre);
    });
}

struct TCompte : IFenetreCompteARebours {
    QString Caption() const override { return QStringLiteral("Problème de connexion (2/5)"); }
    QString TexteConseil() const override { return QStringLiteral("Patientez quelques secondes avant de réessayer."); }
    QString CaptionReessayer() const override { return QStringLiteral("Réessayer [%1]").arg(Restant); }
    // Decrements first, then tests: from 30, the first call leaves 29 and answers false, and the
    // thirtieth leaves 0 and answers true. CaptionReessayer reads the same counter, so the button
    // text follows it.
    bool SecondeEcoulee() override { return --Restant <= 0; }
    void Reessayer() override {}
    bool DemandeFermeture() override { return true; }
    int Restant = 30;
};

void Attente(TInterfaceQt& Interface)
{
    TAttente attente(QStringLiteral("AttenteImport"));
    attente.SetTitre(QStringLiteral("Import multi-dossiers"));
    // The values are set before the picture is taken in the same handler, so the file shows the
    // bar at 5 of 12 with its text.
    attente.SurTraitement = [&](TAttente* Sender) {
        Sender->SetValeurMax(12);
        Sender->SetPosition(5);
        Sender->SetTexte(QStringLiteral("Intégration du dossier 0005..."));
        Enregistrer(Interface.FenetreAttente(attente), QStringLiteral("attente"));
    };
    attente.Executer();
}

// The screen itself, not a window drawn for the picture, once the wait window has been painted
// Apres times inside the statement: what the user sees while the statement runs.
class TEcranPendantInstruction : public QObject {
public:
    // Stays false while the treatment sets its title, position and text, so that paints caused by
    // those calls are not counted.
    bool Actif = false;
    int Apres = 3;
    bool eventFilter(QObject* Objet, QEvent* Evenement) override
    {
        // The order of the tests matters: Apres goes down only for a paint seen while Actif. From
        // 3, the third such paint reaches 0 and takes the picture; later ones go below 0, so there
        // is one picture per object.
        if (Actif && Evenement->type() == QEvent::Paint && --Apres == 0) {
            const QString chemin = QDir(Dossier).filePath(QStringLiteral("attente_instruction.png"));
            // The cast holds because the filter is installed on the wait window only. A filter
            // runs before its target handles the event, so the screen read here shows the result
            // of the earlier paints.
            if (!static_cast<QWidget*>(Objet)->screen()->grabWindow(0).save(chemin))
                std::fprintf(stderr, "échec : %s\n", qPrintable(chemin));
            std::printf("%s\n", qPrintable(chemin));
        }
        // The event must go on to the window: returning true would swallow the paint and leave the
        // window undrawn.
        return false;
    }
};

// The wait window over a main window in the middle of one long statement (a large dossier's
// update): both painted, the bar where the treatment left it.
void AttenteInstruction(TInterfaceQt& Interface)
{
    // Declared before base so that it is destroyed after it: the connection goes first, then the
    // folder and the database file in it are removed.
    QTemporaryDir dossier;
    JetConnexion base;
    // The table is created only if the opening succeeded, and a negative result from Executer
    // counts as a failure. Either failure prints the error and leaves without a picture.
    if (!base.Ouvrir(dossier.filePath(QStringLiteral("D_COMPTA.MDB")), true) || base.Executer(QStringLiteral("CREATE TABLE T (A INTEGER)")) < 0)
        return void(std::fprintf(stderr, "échec : %s\n", qPrintable(base.DerniereErreur())));
    QWidget principale;
    principale.setWindowTitle(QStringLiteral("Import multi-dossiers"));
    auto* liste = new QListWidget(&principale);
    liste->addItems({QStringLiteral("Dossier 0001 : 152 lignes intégrées"), QStringLiteral("Dossier 0002 : mise à jour de la base...")});
    liste->resize(600, 400);
    principale.resize(600, 400);
    principale.move(40, 40);
    principale.show();
    TAttente attente(QStringLiteral("AttenteImport"));
    attente.SetTitre(QStringLiteral("Import multi-dossiers"));
    // Lives in this function, beyond the handler that installs it; when it is destroyed, Qt
    // removes it from the window it was filtering.
    TEcranPendantInstruction ecran;
    attente.SurTraitement = [&](TAttente* Sender) {
        Interface.FenetreAttente(attente)->installEventFilter(&ecran);
        Sender->SetValeurMax(12);
        Sender->SetPosition(2);
        Sender->SetTexte(QStringLiteral("Mise à jour du dossier 0002..."));
        ecran.Actif = true;
        // One statement that generates the numbers 1 to 5000000, long enough for several paints.
        // Nothing in this handler processes events meanwhile, so the paints counted are those
        // delivered from inside Executer.
        if (base.Executer(QStringLiteral("INSERT INTO T (A) SELECT X FROM (WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL "
                                         "SELECT X + 1 FROM N WHERE X < 5000000) SELECT X FROM N)")) < 0)
            std::fprintf(stderr, "échec : %s\n", qPrintable(base.DerniereErreur()));
        ecran.Actif = false;
    };
    attente.Executer();
}

void Messages()
{
    // Armed one at a time: the second QuandModal comes after the first Afficher has returned,
    // since two pending timers would both take the same window. The answer is not used, so done(0)
    // is enough to close.
    QuandModal(QStringLiteral("message_question"), [](QWidget* f) { static_cast<QDialog*>(f)->done(0); });
    ZubMessageDlg::Afficher(QStringLiteral("Voulez-vous supprimer les mouvements des exercices N et N+1 ?"),
                            mtConfirmation, mbYesNoCancel);
    QuandModal(QStringLiteral("message_erreur"), [](QWidget* f) { static_cast<QDialog*>(f)->done(0); });
    ZubMessageDlg::Afficher(QStringLiteral("Importer : le fichier \"ECRITURES.TXT\" est illisible"), mtError, {mbOK});
}

void CompteARebours()
{
    // Declared before the window, which is built on it and therefore destroyed first.
    TCompte logique;
    TFormCompteARebours fenetre(logique);
    QuandModal(QStringLiteral("connexion"), [&](QWidget*) { fenetre.XPBitBtnReessayer->click(); });
    fenetre.Executer();
}

void Erreurs()
{
    TFormErreurs fenetre;
    fenetre.ListBoxErreurs->addItems(
        {QStringLiteral("Dossier 0001 : 152 lignes intégrées"),
         QStringLiteral("Dossier 0002 : ligne 14, compte 4010000 absent du plan comptable"),
         QStringLiteral("Dossier 0003 : dossier protégé par un mot de passe, non traité")});
    fenetre.SetBoutonContinuer(true);
    // The window is left through its own button, so BitBtnContinuer is set up before this and
    // before the window runs.
    QuandModal(QStringLiteral("erreurs"), [&](QWidget*) { fenetre.BitBtnContinuer->click(); });
    fenetre.AfficherFeuille();
}

void Progressions()
{
    TFeuilleProgression feuille;
    feuille.SetTitre(QStringLiteral("Génération des états"));
    feuille.SetTexte(QStringLiteral("Bilan actif"));
    feuille.SetBoutonAnnuler(true);
    feuille.SetValeurMaxi(5);
    feuille.SurIncrementationValeur = [](TFeuilleProgression* Sender) {
        // Pictures a single step, 3 of the 5 set as maximum, so that the bar is partly filled.
        if (Sender->Valeur() == 3) Enregistrer(Sender->Form(), QStringLiteral("progression"));
    };
    feuille.Executer();

    // The trailing underscore is needed because double is a C++ keyword.
    TDoubleBarreProgression double_;
    double_.SetTitre(QStringLiteral("Synchronisation des écritures"));
    double_.SetIntituleHaut(QStringLiteral("Ecritures : 80 / 120"));
    double_.SetIntituleBas(QStringLiteral("Historique : 10 / 40"));
    double_.SurTraitement = [](TFormDoubleBarreProgression* Sender) {
        // Each maximum precedes its position; 80 of 120 and 10 of 40 repeat the figures written in
        // the two captions.
        Sender->SetMaxBarreHaut(120);
        Sender->SetPositionBarreHaut(80);
        Sender->SetMaxBarreBas(40);
        Sender->SetPositionBarreBas(10);
        Enregistrer(Sender, QStringLiteral("double_barre"));
    };
    double_.Executer();
}

class TFormComptes : public TFicheBDD {
public:
    TFormComptes()
    {
        setObjectName(QStringLiteral("FormComptes"));
        setWindowTitle(QStringLiteral("Plan comptable - DUPONT"));
        resize(520, 300);
        TMemDataSet& comptes = CreerMemTable(QStringLiteral("MemComptes"), -2);
        comptes.AddField(QStringLiteral("CPT_CODE"), ftString, 10).DisplayLabel = QStringLiteral("Compte");
        comptes.AddField(QStringLiteral("CPT_LIB"), ftString, 50).DisplayLabel = QStringLiteral("Libellé");
        comptes.Open();
        // Each std::pair deduces two const char*, whatever the length of the literals, which gives
        // the list a single element type. The literals are plain ASCII, so fromLatin1 reads them
        // correctly.
        for (const auto& [code, libelle] : {std::pair{"401000", "Fournisseurs"}, std::pair{"411000", "Clients"},
                                            std::pair{"512000", "Banque"}, std::pair{"607000", "Achats"}}) {
            comptes.Append();
            comptes.FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QString::fromLatin1(code));
            comptes.FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QString::fromLatin1(libelle));
            comptes.Post();
        }
        auto* pages = new QTabWidget(this);
        // Created without a parent: addTab gives it one, and the buttons below get theirs when
        // their layout joins the one set on this form.
        auto* grille = new TDBGrid;
        grille->SetDataSource(&CreerDataSource(QStringLiteral("DataSourceComptes"), &comptes));
        pages->addTab(grille, QStringLiteral("Comptes"));
        pages->addTab(new QLabel(QStringLiteral("Paramètres")), QStringLiteral("Paramètres"));
        auto* boutons = new QHBoxLayout;
        boutons->addStretch();
        boutons->addWidget(new TXPBitBtn(QStringLiteral("&Ajouter")));
        boutons->addWidget(new TXPBitBtn(QStringLiteral("&Supprimer")));
        boutons->addWidget(new TXPBitBtn(QStringLiteral("&Fermer")));
        auto* disposition = new QVBoxLayout(this);
        disposition->addWidget(pages);
        disposition->addLayout(boutons);
    }
};

void FicheBDD()
{
    TFormComptes fenetre;
    // Both windows use show(), which returns at once, so they are pictured directly, without
    // QuandModal.
    fenetre.show();
    Enregistrer(&fenetre, QStringLiteral("fiche_bdd"));
    TFormAjoutEnreg ajout;
    ajout.LabelClePrimaire->setText(QStringLiteral("Compte"));
    ajout.SetCode(QStringLiteral("445660"));
    ajout.show();
    Enregistrer(&ajout, QStringLiteral("ajout_enreg"));
}

} // namespace

int main(int argc, char** argv)
{
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(argc, argv);
    QApplication application(argc, argv);
    Dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(Dossier);
    // The plain pointer is kept for FenetreAttente, which the first two captures call on the
    // concrete type. Ownership passes to the unique_ptr on the next line, so it must not be
    // deleted here nor used once the interface has been withdrawn.
    auto* interface = new TInterfaceQt;
    DefinirInterfaceUtilisateur(std::unique_ptr<IInterfaceUtilisateur>(interface));
    Attente(*interface);
    AttenteInstruction(*interface);
    Messages();
    CompteARebours();
    Erreurs();
    Progressions();
    FicheBDD();
    // Withdrawn while application still exists, since widgets must not outlive the QApplication.
    DefinirInterfaceUtilisateur(nullptr);
    return 0;
}
