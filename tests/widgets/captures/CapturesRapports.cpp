// Pictures of the report windows: the preview of a text report, the print choice, the preview of
// a report window's report (header from the firm and dossier, an amount in the billions shrunk to
// its label, an icon), the wait for the mail program over the preview it was sent from, on the whole
// screen, the rich-text editor with its toolbar in the light and dark themes, and over it, on the
// whole screen, the refusals of a paste past the note's size and the question of a close that
// cannot save, and a stored note with a word past the bound of what is inserted.

#include "Capture.h"

#include "E_QRTexte.h"
#include "F_EditeurRTFEtendu.h"
#include "F_ChoixImpression.h"
#include "F_PrevisuGen.h"
#include "InterfaceQt.h"
#include "InterfaceUtilisateur.h"
#include "TAttente.h"
#include "U_EditionDossier.h"
#include "U_FicheBDDEdition.h"
#include "U_ApplicationZUB.h"
#include "U_Theme.h"
#include "U_ZUBDessiner.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTimer>
#include <QCheckBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTextEdit>

namespace {

class TEditionCapture : public IEditionDossier {
public:
    QString RaisonSocialeCabinet() const override
    {
        return QStringLiteral("Cabinet Durand et associés, expertise comptable, commissariat aux comptes et audit");
    }
    QString CodeCabinetDossier() const override { return QStringLiteral("CAB01DOS7"); }
    QString LibelleDossier() const override { return QStringLiteral("Boulangerie Martin"); }
    bool AfficherDateEdition() const override { return true; }
    QString EmailDossier() const override { return QStringLiteral("compta@boulangerie-martin.fr"); }
    bool DossierOuvert() const override { return true; }
};

// A balance as its designer laid it out: the header's three frames, one line per account.
std::shared_ptr<TEtatComposants> Balance()
{
    auto etat = std::make_shared<TEtatComposants>();
    etat->ReportTitle = QStringLiteral("Balance générale");
    TBandeComposants& entete = etat->AjouterBande(QStringLiteral("EnTete"), 0, 60, true);
    etat->AjouterComposant(entete, TGenreComposant::Forme, QStringLiteral("Shape1"), 0, 0, 200, 20);
    etat->AjouterComposant(entete, TGenreComposant::Forme, QStringLiteral("Shape2"), 210, 0, 150, 20);
    etat->AjouterComposant(entete, TGenreComposant::Forme, QStringLiteral("Shape3"), 600, 0, 105, 20);
    etat->AjouterComposant(entete, TGenreComposant::Label, QStringLiteral("QRLabelNomCabinet"), 2, 2, 50, 15);
    etat->AjouterComposant(entete, TGenreComposant::Label, QStringLiteral("QRLabelNomDossier"), 212, 2, 50, 15);
    etat->AjouterComposant(entete, TGenreComposant::Label, QStringLiteral("QRLabelPage"), 640, 3, 40, 15,
                           QStringLiteral("Page :"));
    TComposantEtat& page =
        etat->AjouterComposant(entete, TGenreComposant::DonneeSysteme, QStringLiteral("QRSysDataPage"), 680, 3, 20, 15);
    page.Donnee = TDonneeSysteme::NumeroPage;
    etat->AjouterComposant(entete, TGenreComposant::DonneeSysteme, QStringLiteral("QRSysDataDate"), 630, 20, 70, 15);
    TComposantEtat& icone = etat->AjouterComposant(entete, TGenreComposant::Image, QStringLiteral("QRImage1"), 560, 4, 28, 28);
    ZUBDessiner::DessinerIconeQRImage(icone.Picture, 0, 28, 28);
    const QStringList comptes{QStringLiteral("401000 Fournisseurs"), QStringLiteral("512000 Banque"),
                              QStringLiteral("601000 Achats de matières")};
    const QStringList montants{QStringLiteral("12 450,00"), QStringLiteral("3 456 789 012,34"),
                               QStringLiteral("987,10")};
    for (int i = 0; i < comptes.size(); ++i) {
        TBandeComposants& ligne = etat->AjouterBande(QStringLiteral("Detail%1").arg(i), 80, 22);
        etat->AjouterComposant(ligne, TGenreComposant::Label, QStringLiteral("QRLabelCompte"), 10, 3, 300, 16, comptes[i]);
        TComposantEtat& m =
            etat->AjouterComposant(ligne, TGenreComposant::Label, QStringLiteral("QRLabelMontant"), 560, 3, 90, 16, montants[i]);
        m.AutoSize = false;
        m.Alignement = Qt::AlignRight;
        m.Police.setPointSize(10);
    }
    return etat;
}

// Once a dialog is up: the screen saved as Nom, then the dialog answered by Return, its default.
void CapturerDialogue(const QString& Dossier, const QString& Nom)
{
    auto* minuteur = new QTimer;
    minuteur->setInterval(50);
    QObject::connect(minuteur, &QTimer::timeout, [minuteur, Dossier, Nom] {
        QWidget* dialogue = QApplication::activeModalWidget();
        if (!dialogue)
            return;
        minuteur->stop();
        minuteur->deleteLater();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        const QString chemin = QDir(Dossier).filePath(Nom + QStringLiteral(".png"));
        if (!QGuiApplication::primaryScreen()->grabWindow(0).save(chemin))
            std::fprintf(stderr, "échec : %s\n", qPrintable(chemin));
        std::printf("%s\n", qPrintable(chemin));
        QWidget* cible = dialogue->focusWidget() ? dialogue->focusWidget() : dialogue;
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(cible, &appui);
        QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(cible, &relache);
    });
    minuteur->start();
}

// A photograph's grain of 800 by 800 pixels as a page copies it: HTML, the picture in its address.
QString PhotoHtml()
{
    QImage image(800, 800, QImage::Format_RGB32);
    QRandomGenerator hasard(3);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, hasard.generate() | 0xFF000000u);
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return QStringLiteral("<p>Photo <img src=\"data:image/png;base64,%1\"></p>").arg(QString::fromLatin1(png.toBase64()));
}

// The note editor, and over it the refusal of a paste past the note's size (a text of lines, a
// picture in HTML) and the question of a close that cannot save, each answered by Return.
void CapturerRefusEditeur(const QString& Dossier)
{
    auto avant = DefinirInterfaceUtilisateur(std::make_unique<TInterfaceQt>());
    TFormEditeurRTFEtendu editeur;
    editeur.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    editeur.setGeometry(60, 60, 900, 640);
    editeur.SetTexteRTF("{\\rtf1\\ansi {\\b Note de synth\\'e8se}\\par Le dossier pr\\'e9sente un r\\'e9sultat en hausse.\\par}");
    editeur.show();
    editeur.Editeur().moveCursor(QTextCursor::End);
    QString lignes;
    while (lignes.size() < 990000)
        lignes += QString(99, u'x') + u'\n';
    QApplication::clipboard()->setText(lignes);
    CapturerDialogue(Dossier, QStringLiteral("EditeurRTF-collage-refuse"));
    editeur.Editeur().paste();
    auto* html = new QMimeData;
    html->setHtml(PhotoHtml());
    QApplication::clipboard()->setMimeData(html);
    CapturerDialogue(Dossier, QStringLiteral("EditeurRTF-image-html-refusee"));
    editeur.Editeur().paste();
    QApplication::clipboard()->clear();
    // A text past the size, as an edit other than a paste may leave it: the close asks, Return keeps it.
    editeur.Editeur().setPlainText(lignes + lignes.left(100000));
    CapturerDialogue(Dossier, QStringLiteral("EditeurRTF-fermeture-sans-enregistrer"));
    if (editeur.close())
        std::fprintf(stderr, "échec : la fenêtre s'est fermée sur Entrée\n");
    // A stored note with a word past the bound of what is inserted: read whole, broken at the line's end.
    QByteArray motLong = "{\\rtf1\\ansi Empreintes des pi\\'e8ces :\\par ";
    for (int i = 0; i < 12000; ++i)
        motLong += char('a' + i % 26);
    editeur.SetTexteRTF(motLong + "\\par Fin de la note.\\par}");
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    const QString chemin = QDir(Dossier).filePath(QStringLiteral("EditeurRTF-note-au-mot-long.png"));
    if (!editeur.grab().save(chemin))
        std::fprintf(stderr, "échec : %s\n", qPrintable(chemin));
    std::printf("%s\n", qPrintable(chemin));
    editeur.Editeur().setPlainText(QStringLiteral("x"));
    editeur.MemoriserTexte();
    editeur.close();
    DefinirInterfaceUtilisateur(std::move(avant));
}

} // namespace

int main(int argc, char* argv[])
{
    TApplicationZUB application(argc, argv);
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    TContexteImpression contexte;
    TDonneesEtatTexte donnees;
    donnees.Titre = QStringLiteral("Contrôles");
    donnees.Gestion = true;
    donnees.NomCabinet = QStringLiteral("Cabinet Durand");
    donnees.LigneDossier = QStringLiteral(" CAB01DOS7 - Boulangerie Martin");
    for (int i = 1; i <= 12; ++i)
        donnees.Lignes << QStringLiteral("Dossier 0007 : ligne %1 refusée, compte 4011%2 inconnu")
                              .arg(QString::number(i * 3), QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')));
    {
        TFormPrevisuGen previsu(contexte);
        previsu.AjouterEtat(EtatTexte(donnees));
        previsu.show();
        EnregistrerCapture(previsu, dossier, QStringLiteral("FormPrevisuGen"));
        TFormChoixImpression* choix = previsu.FormChoixImpression();
        choix->SetNomDocument(donnees.Titre);
        choix->SetEmailDossier(QStringLiteral("compta@boulangerie-martin.fr"));
        choix->CheckBoxPdf->setChecked(true);
        choix->show();
        EnregistrerCapture(*choix, dossier, QStringLiteral("FormChoixImpression"));
    }
    {
        // The list of the controls, its report's preview over it (modal), the mail sent from the
        // preview: the screen as the user sees it while the mail program is open.
        auto avant = DefinirInterfaceUtilisateur(std::make_unique<TInterfaceQt>());
        QListWidget liste;
        liste.setWindowTitle(donnees.Titre);
        liste.addItems(donnees.Lignes);
        liste.setGeometry(20, 20, 1000, 760);
        liste.show();
        TFormPrevisuGen previsu(contexte);
        previsu.AjouterEtat(EtatTexte(donnees));
        previsu.setWindowModality(Qt::ApplicationModal);
        previsu.setGeometry(140, 90, 900, 700);
        previsu.show();
        TAttente attente(QStringLiteral("AttenteMessagerie"));
        attente.SetTitre(QStringLiteral("Messagerie"));
        attente.SetTexte(QStringLiteral("Le programme de messagerie est ouvert : le programme attend que le message y soit "
                                        "envoyé ou fermé. « Annuler » vous rend la main sans attendre."));
        attente.SetAnnulable(true);
        attente.SurTraitement = [&](TAttente*) {
            // Every window painted before the screen is read.
            for (int i = 0; i < 10; ++i) QApplication::processEvents();
            const QString chemin = QDir(dossier).filePath(QStringLiteral("attente-sur-apercu.png"));
            if (!QGuiApplication::primaryScreen()->grabWindow(0).save(chemin)) std::fprintf(stderr, "échec : %s\n", qPrintable(chemin));
            std::printf("%s\n", qPrintable(chemin));
        };
        attente.Executer();
        previsu.close();
        DefinirInterfaceUtilisateur(std::move(avant));
    }
    {
        ActiverIconesTheme(false);
        auto avant = DefinirEditionDossier(std::make_unique<TEditionCapture>());
        TFicheBDDEdition fiche(contexte);
        fiche.FctCode = QStringLiteral("EBAL");
        fiche.GestionMilliard = true;
        fiche.DefinirQuickRep(Balance());
        TFormPrevisuGen* previsu = fiche.Previsualiser();
        EnregistrerCapture(*previsu, dossier, QStringLiteral("FicheBDDEdition-apercu"));
        previsu->close();
        DefinirEditionDossier(std::move(avant));
    }
    for (const bool sombre : {false, true}) {
        AppliquerTheme(tasCompta, sombre);
        TFormEditeurRTFEtendu editeur;
        editeur.SetModeUtilisation(TModeUtilisation::tmuPlusieurFichier);
        editeur.Editeur().setHtml(QStringLiteral("<p><b>Note de synthèse</b></p><p>Le dossier de la Boulangerie Martin "
                                                  "présente un résultat en hausse de 12 %.</p>"));
        editeur.show();
        EnregistrerCapture(editeur, dossier, sombre ? QStringLiteral("EditeurRTF-sombre") : QStringLiteral("EditeurRTF-clair"));
        editeur.Editeur().document()->setModified(false);
        editeur.MemoriserTexte();
        editeur.close();
    }
    RetirerTheme();
    CapturerRefusEditeur(dossier);
    return 0;
}
