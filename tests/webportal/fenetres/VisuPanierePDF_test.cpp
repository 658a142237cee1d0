// The basket's viewer and the send window in client-access mode, against a loopback portal: the
// documents of a type listed (reserved and non-PDF ones left out), a PDF downloaded and drawn, the
// zoom capped, the archiving into the store, and the sending of files with its count and refusals.
#include "../PortailLocal.h"
#include "FenetresPortail.h"

#include "D_BDDCommun.h"
#include "F_AjouterDocBoxvane.h"
#include "F_VisuPanierePDF.h"
#include "InterfaceQt.h"
#include "InterfaceScenario.h"
#include "U_Theme.h"
#include "U_ZUBParametre.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <atomic>

namespace {

// A PDF of Pages pages, each with its number written large.
QByteArray Pdf(int Pages)
{
    // The buffer has to be open for writing before the writer is built on it, since QPdfWriter
    // sends its output there as the pages are drawn.
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&tampon);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    QPainter peintre(&pdf);
    for (int i = 1; i <= Pages; ++i) {
        // The writer already has its first page when painting begins, so a new one is asked for
        // only from the second on: Pdf(3) calls newPage twice, Pdf(1) not at all.
        if (i > 1) pdf.newPage();
        QFont police = peintre.font();
        police.setPointSize(28);
        peintre.setFont(police);
        peintre.drawText(QRect(0, 0, pdf.width(), pdf.height() / 4), Qt::AlignCenter,
                         QStringLiteral("Facture Dupont — page %1").arg(i));
        peintre.drawRect(QRect(200, 200, pdf.width() - 400, pdf.height() - 400));
    }
    // Ending the painter finishes the PDF; the bytes read before that would be an incomplete file.
    peintre.end();
    return tampon.data();
}

// Each test gets its own portal, answered by Repondre, and its own scripted interface, which
// answers the dialogs in place of the user. The mode, the parameters and the interface are shared
// by the whole program, so TearDown undoes what SetUp installs.
class VisuPaniere : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application();
        DataModuleBDDCommun().SetModeAccesClient(true);
        // The port is known only at run time: Portail, a member, is built before SetUp runs, so
        // its number can go into the address.
        ZUBParametre::Initialiser({QStringLiteral("/URLWEBVANE=http://127.0.0.1:%1/comptabilite/webvane/").arg(Portail.Port),
                                   QStringLiteral("/UUID=u1"), QStringLiteral("/CNX=cab")});
        auto scenario = std::make_unique<TInterfaceScenario>();
        // ADD_FAILURE marks the test as failed without stopping it, so TearDown and the remaining
        // checks still run.
        scenario->SurEchec = [](const QString& Message) { ADD_FAILURE() << Message.toStdString(); };
        // The plain pointer is taken before the move, which leaves the local unique_ptr empty; the
        // tests use it to queue answers and read the dialogs.
        Scenario = scenario.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
        Portail.Repondre([this](const TRequeteLocale& r) { return Repondre(r); });
    }
    void TearDown() override
    {
        // Scenario points to the object handed to Garde, so it must not be used from here on.
        Garde.reset();
        ZUBParametre::Finaliser();
        // The mode is set back through the module before the module is released; the other order
        // would call the accessor after the release.
        DataModuleBDDCommun().SetModeAccesClient(false);
        LibererDataModuleBDDCommun();
    }

    // The answer is chosen by the end of the path, so the address's prefix does not matter; a path
    // that matches nothing gets 404.
    TReponseLocale Repondre(const TRequeteLocale& r)
    {
        if (r.Chemin.endsWith(u"/panieres/types"))
            return {200, R"([{"Id":3,"Libelle":"Factures d'achat","Famille":"_TYPE_FACTURES_ACHAT"},)"
                         R"({"Id":5,"Libelle":"Factures de vente","Famille":"_TYPE_FACTURES_VENTE"}])"};
        // Of these four documents only 11 and 14 can be listed: 12 is a picture and 13 carries a
        // reservation.
        if (r.Chemin.endsWith(u"/panieres/types/3"))
            return {200, R"([{"Id":11,"Nom":"facture dupont.pdf","Commentaire":"Reçue le 3 mars"},)"
                         R"({"Id":12,"Nom":"ticket.jpg"},{"Id":13,"Nom":"avoir.pdf","IdAdresseReservation":8},)"
                         R"({"Id":14,"Nom":"facture martin.pdf"}])"};
        // Every document downloads as the same three pages, whatever its id, hence the "/ 3" the
        // viewer is expected to show.
        if (r.Chemin.endsWith(u"/fichier"))
            return {200, Pdf(3), QStringLiteral("attachment; filename=\"facture.pdf\""), QStringLiteral("application/pdf")};
        if (r.Chemin.endsWith(u"/reserver")) return {200, "true"};
        if (r.Chemin.endsWith(u"/transferer")) return {200, "901"};
        // The value tested is the count before this request: the first sees 0 and gets 201, the
        // second sees 1 and gets 500, a third would see 2 and get 201.
        if (r.Chemin.endsWith(u"/panieres/documents")) return {Envois++ == 1 ? 500 : 201, R"({"Id":1})"};
        return {404, ""};
    }

    TPortailLocal Portail;
    // Counts the sends received, the refused one included.
    std::atomic<int> Envois{0};
    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
};

} // namespace

TEST_F(VisuPaniere, DocumentsDuPanierAffichesEtArchives)
{
    TFormVisuPanierePDF fenetre;
    fenetre.resize(1000, 720);
    // Preparing is enough to load the list, select the first document and draw its page: the
    // checks below run before the window is shown.
    fenetre.Preparer(1, TModeAffichage::maDefaut);
    EXPECT_EQ(fenetre.windowTitle(), u"Panière Achat");
    ASSERT_EQ(fenetre.ComboBoxType->count(), 1);
    EXPECT_EQ(fenetre.ComboBoxType->itemText(0), u"Factures d'achat");
    ASSERT_EQ(fenetre.ListBoxDocument->count(), 2) << "reserved and non-PDF documents are not listed";
    EXPECT_EQ(fenetre.ListBoxDocument->item(0)->text(), u"facture dupont.pdf (PDF)");
    EXPECT_EQ(fenetre.LabelNbDocument->text(), u"2 document(s) à saisir");
    EXPECT_EQ(fenetre.DocIdSelectionne(), 11);
    EXPECT_EQ(fenetre.CommentaireDocEnCours(), u"Reçue le 3 mars");
    EXPECT_EQ(fenetre.LabelNbPage->text(), u"/ 3");
    EXPECT_FALSE(fenetre.ImagePage->pixmap().isNull());
    fenetre.show();
    fenetre.AjusterPage();
    Capturer(fenetre, "VisuPanierePDF");

    fenetre.PageSuivante();
    EXPECT_EQ(fenetre.EditPage->text(), u"2");
    // 800 is above the limit, so both the kept zoom and the combo box must read 500.
    fenetre.DefinirZoom(800);
    EXPECT_EQ(fenetre.GarderZoom, 500);
    EXPECT_EQ(fenetre.ComboBoxZoom->currentText(), u"500 %");
    // The next document after 11 is 14, since 12 and 13 never entered the list.
    fenetre.DocumentSuivant();
    EXPECT_EQ(fenetre.DocIdSelectionne(), 14);
    EXPECT_EQ(fenetre.FamilleDocEnCours(3), 1);

    // The result is the number the portal gives for "/transferer", 901. The invalid QTime makes Qt
    // take midnight.
    const int id = fenetre.Archiver(31, QDateTime(QDate(2024, 3, 1), QTime()), QStringLiteral("AC-F12"), true);
    EXPECT_EQ(id, 901);
    EXPECT_EQ(fenetre.ListBoxDocument->count(), 1) << "the reserved document leaves the list";
    fenetre.close();
}

// "Deux pages" shows the current page and the next side by side, fitted together to the window;
// fitting one page goes back to one; the help icon lists the keys, one line each.
TEST_F(VisuPaniere, DeuxPagesEtAideDesTouches)
{
    TFormVisuPanierePDF fenetre;
    fenetre.resize(1000, 720);
    fenetre.Preparer(1, TModeAffichage::maDefaut);
    fenetre.show();
    fenetre.AjusterPage();
    // Kept to compare with the two-page zoom, which must be smaller because two widths share the
    // same window.
    const int zoomUnePage = fenetre.GarderZoom;
    EXPECT_LT(fenetre.ImagePage->pixmap().width(), fenetre.ImagePage->pixmap().height());

    fenetre.findChild<QToolButton*>(QStringLiteral("ToolButtonDeuxPages"))->click();
    EXPECT_TRUE(fenetre.DeuxPages());
    EXPECT_LT(fenetre.GarderZoom, zoomUnePage);
    const QPixmap paire = fenetre.ImagePage->pixmap();
    // Two portrait pages side by side are wider than high.
    EXPECT_GT(paire.width(), paire.height());
    Capturer(fenetre, "VisuPanierePDF_DeuxPages");
    // Two steps from page 1 reach page 3, the last, which has no next page to set beside it.
    fenetre.PageSuivante();
    fenetre.PageSuivante();
    EXPECT_EQ(fenetre.EditPage->text(), u"3");
    EXPECT_LT(fenetre.ImagePage->pixmap().width(), fenetre.ImagePage->pixmap().height()) << "the last page stands alone";
    fenetre.AjusterPage();
    EXPECT_FALSE(fenetre.DeuxPages());

    // The answer is queued before the click because the dialog opens, and is answered, during the
    // click itself.
    Scenario->Repondre(mrOk);
    fenetre.findChild<QToolButton*>(QStringLiteral("ToolButtonAide"))->click();
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    const QStringList lignes = Scenario->Dialogues()[0].Message.split(u'\n');
    ASSERT_EQ(lignes.size(), 14);
    EXPECT_EQ(lignes.first(), u"Premier document: Ctrl + Début");
    EXPECT_EQ(lignes.last(), u"Déplacement en bas dans le document: Ctrl + Flèche bas");
    EXPECT_EQ(Scenario->Dialogues()[0].Type, mtInformation);
    // The picture of the help as the program shows it.
    if (!qEnvironmentVariableIsEmpty("MELIX_CAPTURES")) {
        // For this block the real Qt interface replaces the scripted one, so that there is a
        // window to capture.
        const TGardeInterfaceUtilisateur qt(std::make_unique<TInterfaceQt>());
        // The timer is started before the help opens: the modal dialog holds the call below, and
        // its event loop runs this function, which takes the picture and closes it.
        QTimer::singleShot(200, [] {
            if (QWidget* aide = QApplication::activeModalWidget()) {
                Capturer(*aide, "VisuPanierePDF_Aide");
                static_cast<QDialog*>(aide)->done(0);
            }
        });
        TFormVisuPanierePDF::MontrerRaccourcis();
    }
    fenetre.close();

    // Shown without waiting in client access on a single screen: the left half of the screen.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    fenetre.AfficherFeuille(1, nullptr, TModeAffichage::maDefaut);
    const QRect ecran = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(fenetre.geometry().topLeft(), QPoint(1, 1));
    // Half the screen's width unless the window cannot be that narrow.
    EXPECT_EQ(fenetre.geometry().width(), qMax(ecran.width() / 2, fenetre.minimumSizeHint().width()));
    fenetre.close();
}

TEST_F(VisuPaniere, EnvoiDeFichiersAuPanier)
{
    QTemporaryDir dossier;
    QStringList fichiers;
    for (const char* nom : {"a.pdf", "b.pdf", "c.pdf"}) {
        fichiers << dossier.filePath(QString::fromLatin1(nom));
        // The file object dies at the end of each turn, which flushes and closes the file before
        // the window reads it.
        QFile fichier(fichiers.last());
        fichier.open(QIODevice::WriteOnly);
        fichier.write(Pdf(1));
    }
    TFormAjouterDocBoxvane fenetre(QStringLiteral("http://127.0.0.1:%1/comptabilite/webvane/").arg(Portail.Port));
    fenetre.Preparer();
    EXPECT_EQ(fenetre.LabelNbDocument->text(), u"0 document");
    ASSERT_EQ(fenetre.ComboBoxType->count(), 2);
    fenetre.ChoisirFichiers(fichiers.mid(0, 1));
    EXPECT_EQ(fenetre.LabelNbDocument->text(), u"1 document");
    // a.pdf is chosen a second time along with the two others: the count is 3, not 4.
    fenetre.ChoisirFichiers(fichiers);
    EXPECT_EQ(fenetre.LabelNbDocument->text(), u"3 documents");
    fenetre.show();
    Capturer(fenetre, "AjouterDocBoxvane");

    // The second file is refused: the first stays sent, the third is not sent.
    Scenario->Repondre(mrOk);
    fenetre.BitBtnValiderClick();
    // a.pdf is accepted, b.pdf refused, and the sending stops there: two requests, not three.
    EXPECT_EQ(Envois, 2);
    EXPECT_EQ(Scenario->Dialogues().last().Message, u"Erreur lors de l'envoi des documents dans Boxvane !");
    // The failure empties the whole list, c.pdf included, so the next click finds nothing to send.
    EXPECT_EQ(fenetre.LabelNbDocument->text(), u"0 document");

    Scenario->Repondre(mrOk);
    fenetre.BitBtnValiderClick();
    EXPECT_EQ(Scenario->Dialogues().last().Message, u"Aucun document à déposer");
    // With an empty list the window only shows its message; the unchanged count proves that no
    // request left.
    EXPECT_EQ(Envois, 2);
}
