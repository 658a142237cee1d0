// The rich-text editor window: what each mode shows, the tools of the Outils menu, the text as
// printed (codes answered, synthesis then note) leaving the text shown unchanged, bookmarks made
// from a selection, the size check and the save proposal at close.

#include "../impression/OutilsPDF.h"

#include "F_DialoguesEditeurRTF.h"
#include "F_EditeurRTFEtendu.h"
#include "InterfaceScenario.h"
#include "U_Theme.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTextTable>
#include <QTimer>
#include <QTextEdit>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class OutilCompte : public TOutilsEditeurRTF {
public:
    int Appels = 0;
    void Executer(TFormEditeurRTFEtendu&) override { ++Appels; }
};

// The captions of the toolbar's commands, in order.
QStringList Barre(TFormEditeurRTFEtendu& Fenetre)
{
    QStringList textes;
    for (QAction* action : Fenetre.BarreOutils().actions())
        if (!action->isSeparator())
            textes << action->text().remove(u'&');
    return textes;
}

// The mean lightness (0 to 255) of the drawn pixels of an icon at 22 pixels.
int Clarte(const QIcon& Icone)
{
    const QImage image = Icone.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    long total = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > 128) {
                total += c.lightness();
                ++n;
            }
    return n ? int(total / n) : -1;
}

bool Visible(const TFormEditeurRTFEtendu& Fenetre, const char* Texte)
{
    QAction* action = Fenetre.Action(QString::fromUtf8(Texte));
    return action && action->isVisible();
}

} // namespace

TEST(EditeurRTF, ModesDUtilisation)
{
    const struct {
        TModeUtilisation Mode;
        bool Nouveau, Enregistrer, EnregistrerSous, LectureSeule;
        QStringList DebutBarre;  // the toolbar up to its printing command
    } cas[] = {{TModeUtilisation::tmuVisuSeul, false, false, false, true, {"Imprimer..."}},
               {TModeUtilisation::tmuSansFichier, false, false, false, false, {"Imprimer..."}},
               {TModeUtilisation::tmuUnFichier, false, true, false, false, {"Enregistrer...", "Imprimer..."}},
               {TModeUtilisation::tmuPlusieurFichier, true, true, true, false,
                {"Nouveau...", "Ouvrir...", "Enregistrer...", "Imprimer..."}}};
    for (const auto& c : cas) {
        TFormEditeurRTFEtendu fenetre;
        fenetre.SetModeUtilisation(c.Mode);
        EXPECT_EQ(Visible(fenetre, "Nouveau..."), c.Nouveau) << int(c.Mode);
        EXPECT_EQ(Visible(fenetre, "Enregistrer..."), c.Enregistrer) << int(c.Mode);
        EXPECT_EQ(Visible(fenetre, "Enregistrer sous..."), c.EnregistrerSous) << int(c.Mode);
        EXPECT_TRUE(Visible(fenetre, "Imprimer...")) << int(c.Mode);
        EXPECT_EQ(fenetre.Editeur().isReadOnly(), c.LectureSeule) << int(c.Mode);
        const QStringList barre = Barre(fenetre);
        EXPECT_EQ(barre.mid(0, c.DebutBarre.size()), c.DebutBarre) << int(c.Mode);
        // A read-only window prints, previews and copies, nothing more (no page setup either); the
        // others format the text.
        EXPECT_EQ(barre.contains("Gras"), !c.LectureSeule) << int(c.Mode);
        EXPECT_TRUE(Visible(fenetre, "Aperçu avant impression")) << int(c.Mode);
        EXPECT_EQ(Visible(fenetre, "Mise en page..."), !c.LectureSeule) << int(c.Mode);
        if (c.LectureSeule) {
            EXPECT_EQ(barre, QStringList({"Imprimer...", "Aperçu avant impression", "Copier"}));
        }
    }
    TFormEditeurRTFEtendu lecture;
    lecture.SetModeUtilisation(TModeUtilisation::tmuVisuSeul);
    EXPECT_EQ(lecture.windowTitle(), QStringLiteral("Editeur de texte formaté Document non modifiable."));
}

// Shown, the window puts the pictures of the theme's set on its commands: the dark set (light
// pictures) under a dark theme, the light set otherwise, the process-wide marker telling which.
TEST(EditeurRTF, ImagesDeLaBarreSelonLeTheme)
{
    const struct {
        bool Sombre;
        const char* Ressource;
        int Marqueur;
        bool ImagesClaires;
    } cas[] = {{true, "WP_LISTE_SVG_SOMBRE", 1, true}, {false, "WP_LISTE_SVG_CLAIR", 0, false}};
    for (const auto& c : cas) {
        AppliquerTheme(tasCompta, c.Sombre);
        TFormEditeurRTFEtendu fenetre;
        EXPECT_TRUE(fenetre.Action("Gras")->icon().isNull());
        fenetre.show();
        EXPECT_EQ(fenetre.ImagesBarre().Ressource, c.Ressource);
        EXPECT_EQ(ImagesWPSombres(), c.Marqueur);
        EXPECT_EQ(fenetre.ImagesBarre().Images.size(), NomsImagesWP().size());
        for (const char* commande : {"Gras", "Imprimer...", "Insérer un tableau..."}) {
            const QIcon icone = fenetre.Action(QString::fromUtf8(commande))->icon();
            ASSERT_FALSE(icone.isNull()) << commande;
            EXPECT_EQ(Clarte(icone) > 128, c.ImagesClaires) << commande << " " << Clarte(icone);
        }
        fenetre.close();
    }
    RetirerTheme();
}

// A tool added twice is listed once; at close the tools that are not persistent leave the menu.
TEST(EditeurRTF, OutilsDuMenu)
{
    TFormEditeurRTFEtendu fenetre;
    fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    auto outil = std::make_shared<OutilCompte>();
    outil->Libelle = QStringLiteral("Ajout de champs dynamiques...");
    auto garde = std::make_shared<OutilCompte>();
    garde->Libelle = QStringLiteral("Persistant");
    garde->Persistant = true;
    fenetre.AjouterOutil(outil);
    fenetre.AjouterOutil(outil);
    fenetre.AjouterOutil(garde);
    ASSERT_EQ(fenetre.MenuOutils().actions().size(), 2);
    fenetre.MenuOutils().actions().first()->trigger();
    EXPECT_EQ(outil->Appels, 1);
    fenetre.show();
    EXPECT_TRUE(fenetre.close());
    ASSERT_EQ(fenetre.MenuOutils().actions().size(), 1);
    EXPECT_EQ(fenetre.MenuOutils().actions().first()->text(), QStringLiteral("Persistant"));
    fenetre.SupprimerOutil();
    EXPECT_TRUE(fenetre.MenuOutils().actions().isEmpty());
}

// Printed: the synthesis, then the note with its codes answered (brackets of an answer dropped);
// the text shown keeps its codes. Without a handler a code prints as typed.
TEST(EditeurRTF, ImpressionDesCodesSansToucherAuTexte)
{
    TFormEditeurRTFEtendu fenetre;
    fenetre.Editeur().setPlainText(QStringLiteral("Dossier [NOM_DOSSIER], solde [SOLDE]"));
    std::unique_ptr<QTextDocument> brut = fenetre.DocumentImprime();
    EXPECT_EQ(brut->toPlainText(), QStringLiteral("Dossier [NOM_DOSSIER], solde [SOLDE]"));

    fenetre.SetNoteAuto(QByteArray("{\\rtf1\\ansi {\\b CYCLE F - Fournisseurs}\\par Point en suspens}"));
    fenetre.SetAfficherNoteAuto(true);
    fenetre.SurCodeCommentaire = [](QTextCursor&, int, const QString& Code) {
        return Code == QLatin1String("NOM_DOSSIER") ? QStringLiteral("[DUPONT]") : QStringLiteral("#REF");
    };
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("note.pdf"));
    fenetre.ExporterPDF(pdf);
    const QString texte = TextePDF(pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("CYCLE F - Fournisseurs"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Dossier DUPONT, solde #REF"))) << texte.toStdString();
    EXPECT_LT(texte.indexOf(QStringLiteral("CYCLE F")), texte.indexOf(QStringLiteral("Dossier DUPONT")));
    EXPECT_EQ(fenetre.Editeur().toPlainText(), QStringLiteral("Dossier [NOM_DOSSIER], solde [SOLDE]"));
}

// A selection becomes a bookmark named by its text in plain capitals; one name is used once.
TEST(EditeurRTF, SignetDeLaSelection)
{
    TFormEditeurRTFEtendu fenetre;
    fenetre.Editeur().setPlainText(QStringLiteral("Voir la conclusion générale"));
    QTextCursor curseur = fenetre.Editeur().textCursor();
    curseur.setPosition(8);
    curseur.setPosition(27, QTextCursor::KeepAnchor);
    fenetre.Editeur().setTextCursor(curseur);
    fenetre.CreerSignetSelection();
    EXPECT_EQ(SignetsDocument(fenetre.Editeur()), QStringList{QStringLiteral("CONCLUSION GENERALE")});
    CreerSignet(fenetre.Editeur(), QStringLiteral("CONCLUSION GENERALE"), true);
    EXPECT_EQ(fenetre.Editeur().toPlainText().count(QStringLiteral(" CONCLUSION GENERALE ")), 1);

    TFormRTFAjoutSignet nom;
    nom.Edit().setText(QString());
    for (const char* touche : {"a", "b", " ", "c"})
        nom.Edit().insert(QString::fromLatin1(touche));
    EXPECT_EQ(nom.Signet(), QStringLiteral("AB_C"));
}

// Above 1,000,000 characters the close asks whether to leave without saving; a changed text is
// proposed for saving in cycle-note mode.
TEST(EditeurRTF, TailleEtEnregistrementALaFermeture)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    fenetre.SetExercices({QStringLiteral("N (01/01/2024 - 31/12/2024)"), QStringLiteral("N+1 (01/01/2025 - 31/12/2025)")}, 0);
    int enregistrements = 0;
    fenetre.SurEnregistrerNote = [&enregistrements](TFormEditeurRTFEtendu&) { ++enregistrements; };
    fenetre.show();
    // Lines of 100 characters: one paragraph of a million would take minutes to lay out.
    QString longue;
    for (qsizetype i = 0; i < TFormEditeurRTFEtendu::TailleMaximale / 100; ++i)
        longue += QString(99, u'x') + u'\n';
    fenetre.Editeur().setPlainText(longue);
    scenario->Repondre(mrNo);
    EXPECT_FALSE(fenetre.close());
    EXPECT_FALSE(fenetre.TexteRTFCorrecte());
    EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(QStringLiteral("Le texte saisi dépasse la taille maximale")));

    fenetre.Editeur().setPlainText(QStringLiteral("Note revue"));
    scenario->Repondre(mrYes);
    EXPECT_TRUE(fenetre.close());
    EXPECT_TRUE(fenetre.TexteRTFCorrecte());
    EXPECT_EQ(scenario->Dialogues().last().Message, QStringLiteral("Voulez-vous enregistrer les modifications ?"));
    EXPECT_EQ(enregistrements, 1);
}

namespace {

void Capturer(QWidget& Fenetre, const char* Nom)
{
    if (qEnvironmentVariableIsSet("MELIX_CAPTURES"))
        Fenetre.grab().save(qEnvironmentVariable("MELIX_CAPTURES") + QStringLiteral("/%1.png").arg(QLatin1String(Nom)));
}

} // namespace

// Cells selected in a table merge into one, kept so in the note's text; the preview shows the
// printed pages in the page setup's orientation; the page setup dialog opens on that layout.
TEST(EditeurRTF, CellulesFusionneesApercuEtMiseEnPage)
{
    TFormEditeurRTFEtendu fenetre;
    fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    fenetre.show();
    QTextCursor curseur(fenetre.Editeur().document());
    curseur.insertText(QStringLiteral("Tableau des comptes"));
    curseur.insertBlock();
    QTextTable* table = curseur.insertTable(3, 3);
    const QStringList textes{QStringLiteral("Comptes fournisseurs"), QString(), QStringLiteral("Solde"), QStringLiteral("401000"),
                             QStringLiteral("Fournisseurs"), QStringLiteral("1 200,00"), QStringLiteral("408100"),
                             QStringLiteral("Factures non parvenues"), QStringLiteral("350,00")};
    for (int i = 0; i < textes.size(); ++i)
        table->cellAt(i / 3, i % 3).firstCursorPosition().insertText(textes[i]);
    QTextCursor selection = table->cellAt(0, 0).firstCursorPosition();
    selection.setPosition(table->cellAt(0, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    fenetre.Editeur().setTextCursor(selection);
    ASSERT_TRUE(fenetre.Action(QStringLiteral("Fusionner les cellules"))->isEnabled());
    fenetre.Action(QStringLiteral("Fusionner les cellules"))->trigger();
    EXPECT_EQ(table->cellAt(0, 1).column(), 0);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_TRUE(fenetre.TexteRTF().contains("\\clmgf"));
    Capturer(fenetre, "editeur-cellules-fusionnees");

    QTextCursor fin(fenetre.Editeur().document());
    fin.movePosition(QTextCursor::End);
    QTextBlockFormat saut;
    saut.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    fin.insertBlock(saut);
    fin.insertText(QStringLiteral("Deuxième page"));
    int pages = 0;
    QPageLayout::Orientation sens = QPageLayout::Portrait;
    QString titre;
    fenetre.SurApercu = [&](QDialog& Apercu) {
        auto* vue = Apercu.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(vue, nullptr);
        vue->updatePreview();
        pages = vue->pageCount();
        sens = vue->orientation();
        titre = Apercu.windowTitle();
        Capturer(Apercu, sens == QPageLayout::Portrait ? "editeur-apercu" : "editeur-apercu-paysage");
        Apercu.reject();
    };
    fenetre.Action(QStringLiteral("Aperçu avant impression"))->trigger();
    EXPECT_EQ(titre, QStringLiteral("Aperçu avant impression"));
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(sens, QPageLayout::Portrait);
    fenetre.SetMiseEnPage(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    fenetre.Apercu();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(sens, QPageLayout::Landscape);

    // The page setup opens on the layout in force; cancelled, the layout stays.
    QString miseEnPage;
    QTimer::singleShot(0, &fenetre, [&miseEnPage] {
        if (auto* dialogue = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            miseEnPage = dialogue->windowTitle();
            Capturer(*dialogue, "editeur-mise-en-page");
            dialogue->reject();
        }
    });
    fenetre.Action(QStringLiteral("Mise en page..."))->trigger();
    EXPECT_EQ(miseEnPage, QStringLiteral("Mise en page"));
    EXPECT_EQ(fenetre.PageImprimee().orientation(), QPageLayout::Landscape);
    fenetre.close();
}
