// The rich-text editor window: what each mode shows, the tools of the Outils menu, the text as
// printed (codes answered, synthesis then note) leaving the text shown unchanged, bookmarks made
// from a selection, the size check and the save proposal at close.

#include "../impression/OutilsPDF.h"

#include "F_DialoguesEditeurRTF.h"
#include "F_DialoguesFormatRTF.h"
#include "F_EditeurRTFEtendu.h"
#include "Registre.h"
#include "U_BordsTable.h"
#include "U_BorduresParagrapheRTF.h"
#include "U_DocumentNote.h"
#include "U_EcritureRTF.h"
#include "U_HauteurLigneRTF.h"
#include "U_PiedPageRTF.h"
#include "U_TablesJointesRTF.h"
#include "U_TexteMasqueRTF.h"
#include "U_TexteRiche.h"
#include "InterfaceScenario.h"
#include "U_Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFile>
#include <QDropEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextList>
#include <QMenu>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>
#include <QTimer>
#include <QTextEdit>
#include <QToolBar>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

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
            EXPECT_EQ(barre, QStringList({"Imprimer...", "Aperçu avant impression", "Copier", "Zoom"}));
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
        for (const char* commande : {"Gras", "Imprimer...", "Aperçu avant impression", "Insérer un tableau..."}) {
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

// A bookmark made beside hidden text or a page field (the caret's format is theirs) is written as
// its own text: it neither repeats the hidden text nor becomes fields, and they stay as they were.
TEST(EditeurRTF, SignetAcoteDuTexteMasqueOuDUnChamp)
{
    struct TCas {
        const char* Note;
        int Position;
        const char* Garde;
    };
    const TCas cas[] = {
        {"{\\rtf1\\ansi {\\v cache}Suite}", 0, "\\v cache}"},
        {"{\\rtf1\\ansi Voir{\\v cache} suite}", 5, "\\v cache}"},
        {"{\\rtf1\\ansi Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} suite}", 6, "fldinst PAGE"},
    };
    for (const TCas& c : cas) {
        TFormEditeurRTFEtendu fenetre;
        fenetre.SetTexteRTF(c.Note);
        QTextCursor curseur = fenetre.Editeur().textCursor();
        curseur.setPosition(c.Position);
        fenetre.Editeur().setTextCursor(curseur);
        CreerSignet(fenetre.Editeur(), QStringLiteral("FIN"), false);
        const QByteArray rtf = fenetre.TexteRTF();
        EXPECT_TRUE(rtf.contains("{\\*\\bkmkstart FIN}{\\plain\\f0\\fs24  FIN }")) << rtf.constData();
        EXPECT_EQ(rtf.count(c.Garde), 1) << rtf.constData();
    }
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

// Rich text of that many page breaks, each before a paragraph of its own.
QByteArray NoteDeSauts(int Sauts)
{
    QByteArray note = "{\\rtf1\\ansi p";
    for (int i = 0; i < Sauts; ++i)
        note += "\\page p";
    return note + '}';
}

// The text put into the editor as typed: that many page breaks, each before a paragraph.
void TaperSauts(QTextEdit& Editeur, int Sauts)
{
    QTextCursor curseur(Editeur.document());
    curseur.movePosition(QTextCursor::End);
    QTextBlockFormat saut;
    saut.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    curseur.beginEditBlock();
    for (int i = 0; i < Sauts; ++i) {
        curseur.insertBlock(saut);
        curseur.insertText(QStringLiteral("p"));
    }
    curseur.endEditBlock();
}

} // namespace

// What the editor stores, it reads again: a note of more pages than the reading takes (12 000 page
// breaks, well under the characters stored) is refused at close before it is stored, and a save
// says why; the recipient's note is not handed on. A note the reading takes closes as ever.
TEST(EditeurRTF, NoteIlisibleRefuseeAvantStockage)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    fenetre.show();
    int stockees = 0;
    fenetre.SurFermetureFenetre = [&stockees](TFormEditeurRTFEtendu&) { ++stockees; };
    TaperSauts(fenetre.Editeur(), 12000);
    ASSERT_LT(fenetre.TexteRTF().size(), TFormEditeurRTFEtendu::TailleMaximale);
    scenario->Repondre(mrOk);
    EXPECT_FALSE(fenetre.TexteEnregistrable());
    EXPECT_EQ(scenario->Dialogues().last().Message, QStringLiteral("La note compte plus de 10 000 pages : elle ne peut pas être "
                                                                   "lue.\r\nImpossible d'enregistrer les données."));
    scenario->Repondre(mrNo);
    EXPECT_FALSE(fenetre.close());
    EXPECT_FALSE(fenetre.TexteRTFCorrecte());
    EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(
        QStringLiteral("La note compte plus de 10 000 pages : elle ne peut pas être lue.\r\nImpossible d'enregistrer")));
    // Refused for another cause, the refusal names it: a word of more formats than a word may have.
    fenetre.Editeur().clear();
    QTextCursor mot(fenetre.Editeur().document());
    for (int i = 0; i <= PlusDeFormatsParMotRTF; ++i) {
        QTextCharFormat format;
        format.setFontWeight(i % 2 ? QFont::Bold : QFont::Normal);
        mot.insertText(QStringLiteral("x"), format);
    }
    scenario->Repondre(mrNo);
    EXPECT_FALSE(fenetre.close());
    EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(
        QStringLiteral("La note compte un mot de plus de 1 000 mises en forme : elle ne peut pas être lue.\r\nImpossible d'enregistrer")));
    scenario->Repondre(mrYes);
    EXPECT_TRUE(fenetre.close());
    EXPECT_EQ(stockees, 0);

    // Shortened under the bound, it is stored and read again.
    fenetre.show();
    fenetre.SetTexteRTF(NoteDeSauts(100));
    TaperSauts(fenetre.Editeur(), 50);
    const QByteArray stockee = fenetre.TexteRTF();
    EXPECT_TRUE(fenetre.close());
    EXPECT_TRUE(fenetre.TexteRTFCorrecte());
    EXPECT_EQ(stockees, 1);
    QTextDocument relue;
    ChargerRTF(relue, stockee);
    EXPECT_EQ(relue.blockCount(), 151);
}

// A save refused when the editor proposes it leaves the text a change: the next save is refused
// too and the file keeps what it held (taken for saved, the text was written by the next save).
TEST(EditeurRTF, EnregistrementRefuseResteAEnregistrer)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("note.rtf"));
    const QByteArray avant = "{\\rtf1\\ansi Note}";
    {
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        ASSERT_EQ(fichier.write(avant), avant.size());
    }
    const auto contenu = [&chemin] {
        QFile fichier(chemin);
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    };
    TFormEditeurRTFEtendu fenetre;
    fenetre.SetModeUtilisation(TModeUtilisation::tmuUnFichier);
    fenetre.SetDocument(chemin);
    fenetre.show();
    TaperSauts(fenetre.Editeur(), 12000);
    scenario->Repondre(mrYes).Repondre(mrOk);
    fenetre.ProposerEnregistrement();
    EXPECT_EQ(contenu(), avant);
    EXPECT_TRUE(fenetre.TexteModifie());
    scenario->Repondre(mrOk);
    fenetre.Action(QStringLiteral("Enregistrer..."))->trigger();
    EXPECT_EQ(contenu(), avant);
    EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(QStringLiteral("La note compte plus de 10 000 pages")));
    scenario->Repondre(mrYes);
    EXPECT_TRUE(fenetre.close());
    EXPECT_EQ(contenu(), avant);
}

namespace {

// The editor shown without a file, 600 by 400, its showing over.
void MontrerSansFichier(TFormEditeurRTFEtendu& Fenetre)
{
    Fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    Fenetre.resize(600, 400);
    Fenetre.show();
    QApplication::processEvents();
}

} // namespace

// A text the reading refuses, dropped or pasted, leaves the note as it was: no text taken out, no
// step to undo, the view still laid out; the refusal is said. Without it, the drop takes the text in.
TEST(EditeurRTF, DeposeOuColleRefuseLaisseLaNote)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    MontrerSansFichier(fenetre);
    fenetre.SetTexteRTF("{\\rtf1\\ansi Premier paragraphe\\par Second paragraphe}");
    TEditeurNote& editeur = fenetre.Editeur();
    editeur.document()->clearUndoRedoStacks();
    QTextCursor selection(editeur.document());
    selection.setPosition(0);
    selection.setPosition(7, QTextCursor::KeepAnchor);
    editeur.setTextCursor(selection);
    const QByteArray avant = fenetre.TexteRTF();

    const auto deposer = [&](const QByteArray& Note) {
        QMimeData donnees;
        donnees.setData(TEditeurNote::FormatPressePapiersRTF, Note);
        donnees.setText(QStringLiteral("p"));
        const QPointF ici = editeur.cursorRect(QTextCursor(editeur.document()->lastBlock())).center();
        QDragEnterEvent entree(ici.toPoint(), Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editeur.viewport(), &entree);
        QDropEvent depot(ici, Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editeur.viewport(), &depot);
        QApplication::processEvents();
        return depot.isAccepted();
    };
    scenario->Repondre(mrOk);
    EXPECT_FALSE(deposer(NoteDeSauts(12000)));
    EXPECT_EQ(fenetre.TexteRTF(), avant);
    EXPECT_FALSE(editeur.document()->isUndoAvailable());
    EXPECT_EQ(editeur.textCursor().selectedText(), QStringLiteral("Premier"));
    EXPECT_EQ(scenario->Dialogues().last().Message, QStringLiteral("La note compte plus de 10 000 pages : elle ne peut pas être lue."));
    EXPECT_GT(editeur.document()->documentLayout()->documentSize().height(), 0);

    auto* colle = new QMimeData;
    colle->setData(TEditeurNote::FormatPressePapiersRTF, NoteDeSauts(12000));
    QApplication::clipboard()->setMimeData(colle);
    const int dialogues = int(scenario->Dialogues().size());
    editeur.setTextCursor(selection);
    scenario->Repondre(mrOk);
    editeur.paste();
    EXPECT_EQ(fenetre.TexteRTF(), avant);
    EXPECT_FALSE(editeur.document()->isUndoAvailable());
    EXPECT_EQ(int(scenario->Dialogues().size()), dialogues + 1);

    EXPECT_TRUE(deposer(NoteDeSauts(3)));
    EXPECT_NE(fenetre.TexteRTF(), avant);
    EXPECT_TRUE(editeur.document()->isUndoAvailable());
    fenetre.SetTexteRTF(avant);
    fenetre.close();
}

// A text that would leave the note with more characters than a note may be stored in, pasted or
// dropped from another program, is refused before it goes in and said: the note as it was, the
// drop not taken.
TEST(EditeurRTF, TexteTropLongDeposeOuColle)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    MontrerSansFichier(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    fenetre.SetTexteRTF("{\\rtf1\\ansi Premier paragraphe\\par}");
    editeur.document()->clearUndoRedoStacks();
    editeur.moveCursor(QTextCursor::End);
    const QByteArray avant = fenetre.TexteRTF();
    // Lines of 100 characters, 18 short of the bound: with the note's 18 and its paragraph's end,
    // one past it.
    QString longue;
    while (longue.size() < TEditeurNote::TailleMaximaleRTF - 18)
        longue += QString(99, u'x') + u'\n';
    longue.chop(longue.size() - (TEditeurNote::TailleMaximaleRTF - 18));
    for (const bool depot : {false, true}) {
        SCOPED_TRACE(depot ? "dropped" : "pasted");
        const int dialogues = int(scenario->Dialogues().size());
        scenario->Repondre(mrOk);
        bool pris = false;
        if (depot) {
            QMimeData donnees;
            donnees.setText(longue);
            const QPointF ici = editeur.cursorRect().center();
            QDragEnterEvent entree(ici.toPoint(), Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editeur.viewport(), &entree);
            QDropEvent lacher(ici, Qt::CopyAction | Qt::MoveAction, &donnees, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editeur.viewport(), &lacher);
            pris = lacher.isAccepted() && lacher.dropAction() != Qt::IgnoreAction;
        } else {
            QApplication::clipboard()->setText(longue);
            editeur.paste();
        }
        QApplication::processEvents();
        EXPECT_FALSE(pris);
        EXPECT_EQ(fenetre.TexteRTF(), avant);
        EXPECT_FALSE(editeur.document()->isUndoAvailable());
        EXPECT_EQ(int(scenario->Dialogues().size()), dialogues + 1);
        // Its numbers in French, their digits never parted by the end of a line.
        EXPECT_EQ(scenario->Dialogues().value(dialogues).Message.toStdString(),
                  "Le texte inséré porterait la note à au moins 1\u202F000\u202F001 caractères, au-delà des 1\u202F000\u202F000 "
                  "qu'une note peut compter : il n'a pas été inséré. Insérez-en une partie.");
    }
    // In place of a selection of one character, the note at the bound in characters: stored, each
    // line's paragraph mark takes it past the bound in RTF, and it is refused too, the characters
    // of RTF said.
    QTextCursor p(editeur.document());
    p.setPosition(0);
    p.setPosition(1, QTextCursor::KeepAnchor);
    editeur.setTextCursor(p);
    QApplication::clipboard()->setText(longue);
    scenario->Repondre(mrOk);
    editeur.paste();
    EXPECT_EQ(fenetre.TexteRTF(), avant);
    EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(QStringLiteral("Le texte inséré porterait la note à 1\u202F2")))
        << scenario->Dialogues().last().Message.toStdString();
    QApplication::clipboard()->clear();
    fenetre.SetTexteRTF("{\\rtf1\\ansi x}");
    fenetre.close();
}

// A picture alone, dropped from another program or pasted, that cannot be read (damaged data) or
// that would take the note past the size it may be stored at, is refused and said: the note as it
// was, the drop not taken (a program that moved it keeps it). A picture read goes in, the drop
// taken.
TEST(EditeurRTF, ImageRefuseeDeposeeOuCollee)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    MontrerSansFichier(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    // A photograph's grain as the page's width keeps it: its PNG over a million characters.
    QImage grain(500, 800, QImage::Format_RGB32);
    QRandomGenerator hasard(7);
    for (int y = 0; y < grain.height(); ++y)
        for (int x = 0; x < grain.width(); ++x)
            grain.setPixel(x, y, hasard.generate() | 0xFF000000u);
    struct TCas {
        const char* Nom;
        std::function<void(QMimeData&)> Remplir;
        QString Refus;
    };
    const TCas cas[] = {
        {"unreadable", [](QMimeData& d) { d.setData(QStringLiteral("application/x-qt-image"), QByteArray("\x89PNG\r\n\x1a\n endommagée")); },
         QStringLiteral("L'image ne peut pas être lue (format inconnu, données endommagées ou image trop grande) : "
                        "elle n'a pas été insérée dans la note.")},
        {"past the note's size", [&](QMimeData& d) { d.setImageData(grain); }, QStringLiteral("L'image porterait la note à ")},
        {"readable", [](QMimeData& d) { d.setImageData(QImage(8, 8, QImage::Format_RGB32)); }, QString()},
    };
    for (const TCas& c : cas) {
        for (const bool depot : {false, true}) {
            SCOPED_TRACE(std::string(c.Nom) + (depot ? " dropped" : " pasted"));
            fenetre.SetTexteRTF("{\\rtf1\\ansi Premier paragraphe\\par}");
            editeur.document()->clearUndoRedoStacks();
            const QByteArray avant = fenetre.TexteRTF();
            auto* donnees = new QMimeData;
            c.Remplir(*donnees);
            const int dialogues = int(scenario->Dialogues().size());
            if (!c.Refus.isEmpty())
                scenario->Repondre(mrOk);
            bool pris = false;
            if (depot) {
                const QPointF ici = editeur.cursorRect().center();
                QDragEnterEvent entree(ici.toPoint(), Qt::CopyAction | Qt::MoveAction, donnees, Qt::LeftButton, Qt::NoModifier);
                entree.setDropAction(Qt::MoveAction);
                QApplication::sendEvent(editeur.viewport(), &entree);
                QDropEvent lacher(ici, Qt::CopyAction | Qt::MoveAction, donnees, Qt::LeftButton, Qt::NoModifier);
                lacher.setDropAction(Qt::MoveAction);
                QApplication::sendEvent(editeur.viewport(), &lacher);
                pris = lacher.isAccepted() && lacher.dropAction() != Qt::IgnoreAction;
                delete donnees;
            } else {
                QApplication::clipboard()->setMimeData(donnees);
                editeur.paste();
            }
            QApplication::processEvents();
            if (c.Refus.isEmpty()) {
                EXPECT_TRUE(fenetre.TexteRTF().contains("\\pict"));
                EXPECT_EQ(pris, depot);
                EXPECT_EQ(int(scenario->Dialogues().size()), dialogues);
                continue;
            }
            EXPECT_EQ(fenetre.TexteRTF(), avant);
            EXPECT_FALSE(editeur.document()->isUndoAvailable());
            EXPECT_FALSE(pris);
            EXPECT_EQ(int(scenario->Dialogues().size()), dialogues + 1);
            EXPECT_TRUE(scenario->Dialogues().value(dialogues).Message.startsWith(c.Refus))
                << scenario->Dialogues().value(dialogues).Message.toStdString();
        }
    }
    QApplication::clipboard()->clear();
    fenetre.close();
}

// A picture pasted in place of a selected one is counted in its place: the note with the new picture
// instead of the old one fits, and it goes in; pasted beside it, the note would hold both and go past
// its size, and it is refused.
TEST(EditeurRTF, ImageColleeALaPlaceDUneAutre)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    MontrerSansFichier(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    // Grain whose PNG is about 300 000 bytes: its group in the note about 600 000 characters.
    const auto grain = [](quint32 Graine) {
        QImage image(400, 250, QImage::Format_RGB32);
        QRandomGenerator hasard(Graine);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, hasard.generate() | 0xFF000000u);
        return image;
    };
    const QImage ancienne = grain(1), nouvelle = grain(2);
    for (const bool remplace : {true, false}) {
        SCOPED_TRACE(remplace ? "in place of the selected picture" : "beside it");
        fenetre.SetTexteRTF("{\\rtf1\\ansi Logo \\par}");
        QTextCursor fin(editeur.document());
        fin.setPosition(5);
        editeur.setTextCursor(fin);
        ASSERT_EQ(fenetre.InsererImage(ancienne).toStdString(), "");
        const QByteArray avant = fenetre.TexteRTF();
        ASSERT_GT(avant.size(), 500000);
        QTextCursor curseur(editeur.document());
        curseur.setPosition(5);
        if (remplace)
            curseur.setPosition(6, QTextCursor::KeepAnchor);
        editeur.setTextCursor(curseur);
        const int dialogues = int(scenario->Dialogues().size());
        if (!remplace)
            scenario->Repondre(mrOk);
        auto* donnees = new QMimeData;
        donnees->setImageData(nouvelle);
        QApplication::clipboard()->setMimeData(donnees);
        editeur.paste();
        QApplication::processEvents();
        if (remplace) {
            EXPECT_EQ(int(scenario->Dialogues().size()), dialogues);
            EXPECT_NE(fenetre.TexteRTF(), avant);
            EXPECT_LE(fenetre.TexteRTF().size(), TEditeurNote::TailleMaximaleRTF);
            EXPECT_EQ(editeur.toPlainText().count(QChar::ObjectReplacementCharacter), 1);
        } else {
            EXPECT_EQ(fenetre.TexteRTF(), avant);
            ASSERT_EQ(int(scenario->Dialogues().size()), dialogues + 1);
            EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(QStringLiteral("L'image porterait la note à ")))
                << scenario->Dialogues().last().Message.toStdString();
        }
    }
    QApplication::clipboard()->clear();
    fenetre.SetTexteRTF("{\\rtf1\\ansi x}");
    fenetre.close();
}

// A selection dragged within the note, dropped where it would make a word of more formats than
// a word may have, is refused and stays where it was: the move is cancelled whole, the note as it
// was, the selection kept and nothing to undo; the refusal is said. The drag's own end is played
// as the editor's drag plays it when the platform reports a move whatever the drop answered (the
// action of the last move over the note, say): it takes out the selection it holds then.
TEST(EditeurRTF, GlisserRefuseDansLaNoteLaLaisseEntiere)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    MontrerSansFichier(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    // Two words of 600 formats each, every other character bold, a blank after each.
    QByteArray texte = "{\\rtf1\\ansi \\pard ";
    for (int mot = 0; mot < 2; ++mot) {
        for (int i = 0; i < 600; ++i)
            texte += i % 2 ? "\\b x" : "\\b0 y";
        texte += "\\b0  ";
    }
    fenetre.SetTexteRTF(texte + "\\par}");
    editeur.document()->clearUndoRedoStacks();
    QTextCursor second(editeur.document());
    second.setPosition(601);
    second.setPosition(1201, QTextCursor::KeepAnchor);
    editeur.setTextCursor(second);
    const QString mot = second.selectedText();
    const QByteArray avant = fenetre.TexteRTF();

    // The dragged selection as the editor gives it (as it copies it), dropped inside the first word.
    editeur.copy();
    const QMimeData* donnees = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(donnees && donnees->hasFormat(TEditeurNote::FormatPressePapiersRTF));
    QTextCursor premier(editeur.document());
    premier.setPosition(300);
    const QPointF ici = editeur.cursorRect(premier).center();
    // The editor's own drag proposes a move.
    QDragEnterEvent entree(ici.toPoint(), Qt::CopyAction | Qt::MoveAction, donnees, Qt::LeftButton, Qt::NoModifier);
    entree.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(editeur.viewport(), &entree);
    QDropEvent depot(ici, Qt::CopyAction | Qt::MoveAction, donnees, Qt::LeftButton, Qt::NoModifier);
    depot.setDropAction(Qt::MoveAction);
    scenario->Repondre(mrOk);
    QApplication::sendEvent(editeur.viewport(), &depot);
    EXPECT_FALSE(depot.isAccepted());
    EXPECT_EQ(depot.dropAction(), Qt::IgnoreAction);
    editeur.textCursor().removeSelectedText();
    QApplication::processEvents();

    EXPECT_EQ(fenetre.TexteRTF(), avant);
    EXPECT_FALSE(editeur.document()->isUndoAvailable());
    EXPECT_EQ(editeur.textCursor().selectedText(), mot);
    ASSERT_FALSE(scenario->Dialogues().isEmpty());
    EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(
        QStringLiteral("Le texte inséré formerait un mot de plus de 1 000 mises en forme")))
        << scenario->Dialogues().last().Message.toStdString();
    fenetre.SetTexteRTF("{\\rtf1\\ansi x}");
    fenetre.close();
}

// Whatever a paste or a drop brings (Qt's HTML, plain text, the note's own format) is under the
// bound of formats a word may have, the word it makes with the text on either side of the cursor
// included, no-break spaces inside a word: refused, the note is left as it was and the refusal
// said. HTML of formats between blanks, or a word within the bound, goes in.
TEST(EditeurRTF, CollerOuDeposerBorneLesFormatsDUnMot)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TFormEditeurRTFEtendu fenetre;
    MontrerSansFichier(fenetre);
    TEditeurNote& editeur = fenetre.Editeur();
    // Formats runs in HTML, every other one bold, each followed by Entre.
    const auto html = [](int Formats, const QString& Entre) {
        QString texte = QStringLiteral("<html><body><p>");
        for (int i = 0; i < Formats; ++i)
            texte += (i % 2 ? QStringLiteral("<b>x</b>") : QStringLiteral("<i>y</i>")) + Entre;
        return texte + QStringLiteral("</p></body></html>");
    };
    // A note of one word of that many formats, the cursor placed after it.
    const auto note = [&](int Formats) {
        QByteArray texte = "{\\rtf1\\ansi \\pard ";
        for (int i = 0; i < Formats; ++i)
            texte += i % 2 ? "\\b x" : "\\b0 y";
        fenetre.SetTexteRTF(texte + "\\par}");
        editeur.document()->clearUndoRedoStacks();
        QTextCursor fin(editeur.document());
        fin.setPosition(Formats);
        editeur.setTextCursor(fin);
        return fenetre.TexteRTF();
    };
    const QString refus = QStringLiteral("Le texte inséré formerait un mot de plus de 1 000 mises en forme");
    struct TCas {
        const char* Nom;
        int FormatsAvant;
        std::function<void(QMimeData&)> Remplir;
        bool Pris;
    };
    const TCas cas[] = {
        {"HTML of a word of too many formats", 0, [&](QMimeData& d) { d.setHtml(html(PlusDeFormatsParMotRTF + 1, QString())); }, false},
        {"HTML joined by no-break spaces", 0, [&](QMimeData& d) { d.setHtml(html(PlusDeFormatsParMotRTF + 1, QStringLiteral("&nbsp;"))); }, false},
        // Qt's HTML reading makes a narrow no-break space a blank: the word breaks there.
        {"HTML of narrow no-break spaces", 0, [&](QMimeData& d) { d.setHtml(html(PlusDeFormatsParMotRTF + 1, QString(QChar(0x202F)))); }, true},
        {"Qt's rich text", 0, [&](QMimeData& d) {
             d.setData(QStringLiteral("application/x-qrichtext"), html(PlusDeFormatsParMotRTF + 1, QString()).toUtf8());
         }, false},
        {"HTML joining the word at the cursor", 600, [&](QMimeData& d) { d.setHtml(html(600, QString())); }, false},
        {"plain text past a word at the bound", PlusDeFormatsParMotRTF, [&](QMimeData& d) { d.setText(QStringLiteral("z")); }, false},
        {"the note's format joining the word at the cursor", 600, [&](QMimeData& d) {
             QByteArray texte = "{\\rtf1\\ansi \\pard ";
             for (int i = 0; i < 600; ++i)
                 texte += i % 2 ? "\\i x" : "\\i0 y";
             // A note's copy carries Qt's formats beside its own.
             d.setText(QStringLiteral("xy"));
             d.setData(TEditeurNote::FormatPressePapiersRTF, texte + "}");
         }, false},
        {"HTML of formats between blanks", 600, [&](QMimeData& d) { d.setHtml(QStringLiteral(" ") + html(3000, QStringLiteral(" "))); }, true},
        {"HTML within the bound", 0, [&](QMimeData& d) { d.setHtml(html(PlusDeFormatsParMotRTF - 1, QString())); }, true},
    };
    for (const TCas& c : cas) {
        for (const bool depot : {false, true}) {
            const QByteArray avant = note(c.FormatsAvant);
            const int dialogues = int(scenario->Dialogues().size());
            scenario->Repondre(mrOk);
            if (depot) {
                QMimeData donnees;
                c.Remplir(donnees);
                const QPointF ici = editeur.cursorRect().center();
                QDragEnterEvent entree(ici.toPoint(), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(editeur.viewport(), &entree);
                QDropEvent lacher(ici, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(editeur.viewport(), &lacher);
            } else {
                auto* donnees = new QMimeData;
                c.Remplir(*donnees);
                QApplication::clipboard()->setMimeData(donnees);
                editeur.paste();
            }
            QApplication::processEvents();
            const std::string nom = std::string(c.Nom) + (depot ? " (dropped)" : " (pasted)");
            if (c.Pris) {
                EXPECT_NE(fenetre.TexteRTF(), avant) << nom;
                EXPECT_EQ(int(scenario->Dialogues().size()), dialogues) << nom << " : " << scenario->Dialogues().last().Message.toStdString();
                scenario->Repondre(mrOk);
                continue;
            }
            EXPECT_EQ(fenetre.TexteRTF(), avant) << nom;
            EXPECT_FALSE(editeur.document()->isUndoAvailable()) << nom;
            ASSERT_EQ(int(scenario->Dialogues().size()), dialogues + 1) << nom;
            EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(refus)) << nom << " : "
                                                                               << scenario->Dialogues().last().Message.toStdString();
        }
    }
    fenetre.SetTexteRTF("{\\rtf1\\ansi x}");
    fenetre.close();
}

// A note of thousands of cells takes seconds to lay out, a table being laid out whole: the reading
// lays it out to its end under its wait cursor, not the first painting after it, with none.
TEST(EditeurRTF, MiseEnPageLongueSousLeCurseurDAttente)
{
    QByteArray note = "{\\rtf1\\ansi ";
    for (int r = 0; r < 500; ++r)
        note += "\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000\\cellx5000\\cellx6000\\pard\\intbl a\\cell b\\cell c\\cell "
                "d\\cell e\\cell f\\cell\\row\r\n";
    note += "}";
    TFormEditeurRTFEtendu fenetre;
    fenetre.resize(600, 400);
    fenetre.show();
    QApplication::processEvents();
    fenetre.SetTexteRTF(note);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Every paragraph (each cell's) has its lines before any event is handled.
    int sansLignes = 0;
    for (QTextBlock bloc = fenetre.Editeur().document()->begin(); bloc.isValid(); bloc = bloc.next())
        sansLignes += bloc.layout()->lineCount() == 0 ? 1 : 0;
    EXPECT_EQ(sansLignes, 0) << fenetre.Editeur().document()->blockCount();
}

// Each bookmark of a note is marked once it is read into the editor, those of one paragraph and one
// that spans two formats whole, under the wait cursor; hidden, none is. A bookmark's text is found
// in one pass over the note, not once per bookmark (25 000 of them took minutes).
TEST(EditeurRTF, SignetsMarquesALaLecture)
{
    QByteArray note = "{\\rtf1\\ansi ";
    for (int i = 0; i < 2000; ++i)
        note += "\\pard {\\*\\bkmkstart P" + QByteArray::number(i) + "}mot{\\*\\bkmkend P" + QByteArray::number(i) + "}\\par\r\n";
    note += "\\pard ";
    for (int i = 0; i < 2000; ++i)
        note += "{\\*\\bkmkstart U" + QByteArray::number(i) + "}mot{\\*\\bkmkend U" + QByteArray::number(i) + "} libre ";
    note += "{\\*\\bkmkstart DEUX}un {\\b gras}{\\*\\bkmkend DEUX}\\par}";
    TFormEditeurRTFEtendu fenetre;
    QList<Qt::CursorShape> curseurs;
    QObject::connect(fenetre.Editeur().document(), &QTextDocument::contentsChanged, &fenetre, [&curseurs] {
        curseurs << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor);
    });
    fenetre.SetTexteRTF(note);
    ASSERT_FALSE(curseurs.isEmpty());
    EXPECT_EQ(curseurs.first(), Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The characters marked and those in a bookmark, by the marker's colour.
    const auto marques = [&fenetre](const QColor& Couleur) {
        int signets = 0, marquees = 0;
        for (QTextBlock bloc = fenetre.Editeur().document()->begin(); bloc.isValid(); bloc = bloc.next())
            for (auto it = bloc.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                const bool signet = !format.anchorNames().isEmpty();
                signets += signet ? it.fragment().length() : 0;
                marquees += format.background().color() == Couleur ? it.fragment().length() : 0;
            }
        return std::pair(signets, marquees);
    };
    const QColor jaune(255, 255, 160);
    EXPECT_EQ(marques(jaune), std::pair(4000 * 3 + 7, 4000 * 3 + 7));
    EXPECT_EQ(SignetsDocument(fenetre.Editeur()).size(), 4001);
    AfficherSignets(fenetre.Editeur(), false);
    EXPECT_EQ(marques(jaune).second, 0);
}

namespace {

// The user's registry in a folder of the test's own for as long as it lives, the variable as it
// was put back however the test ends.
class TRegistreDeTest {
public:
    explicit TRegistreDeTest(const QString& Dossier) : FAvant(qgetenv("MELIX_REGISTRE")), FDefini(qEnvironmentVariableIsSet("MELIX_REGISTRE"))
    {
        qputenv("MELIX_REGISTRE", Dossier.toLocal8Bit());
    }
    ~TRegistreDeTest()
    {
        if (FDefini)
            qputenv("MELIX_REGISTRE", FAvant);
        else
            qunsetenv("MELIX_REGISTRE");
    }
    TRegistreDeTest(const TRegistreDeTest&) = delete;
    TRegistreDeTest& operator=(const TRegistreDeTest&) = delete;

private:
    QByteArray FAvant;
    bool FDefini;
};

void Capturer(QWidget& Fenetre, const char* Nom)
{
    if (qEnvironmentVariableIsSet("MELIX_CAPTURES"))
        Fenetre.grab().save(qEnvironmentVariable("MELIX_CAPTURES") + QStringLiteral("/%1.png").arg(QLatin1String(Nom)));
}

// A table of the columns given, its cells filled row by row with the texts, inserted at the cursor.
QTextTable* TableRemplie(QTextCursor& Curseur, int Colonnes, const QStringList& Textes, const QTextTableFormat& Format = {})
{
    QTextTable* table = Curseur.insertTable(int(Textes.size()) / Colonnes, Colonnes, Format);
    for (int i = 0; i < Textes.size(); ++i)
        table->cellAt(i / Colonnes, i % Colonnes).firstCursorPosition().insertText(Textes[i]);
    return table;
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
    QTextTable* table = TableRemplie(curseur, 3,
                                     {QStringLiteral("Comptes fournisseurs"), QString(), QStringLiteral("Solde"), QStringLiteral("401000"),
                                      QStringLiteral("Fournisseurs"), QStringLiteral("1 200,00"), QStringLiteral("408100"),
                                      QStringLiteral("Factures non parvenues"), QStringLiteral("350,00")});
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

namespace {

// Runs the command; once its modal dialog of type T shows, Travail fills it, it is captured
// under Nom and accepted.
template <class T>
void AvecDialogue(QAction* Commande, const std::function<void(T&)>& Travail, const char* Nom)
{
    ASSERT_NE(Commande, nullptr) << Nom;
    bool vu = false;
    QTimer::singleShot(0, [&] {
        auto* dialogue = dynamic_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogue, nullptr) << Nom;
        vu = true;
        Travail(*dialogue);
        Capturer(*dialogue, Nom);
        dialogue->accept();
    });
    Commande->trigger();
    EXPECT_TRUE(vu) << Nom;
}

// A window on a note held by its caller, shown.
struct TFenetreNote {
    TFormEditeurRTFEtendu Fenetre;
    TFenetreNote()
    {
        Fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
        Fenetre.show();
    }
};

// The note written, then read into another document.
std::unique_ptr<QTextDocument> Relue(TFormEditeurRTFEtendu& Fenetre)
{
    auto document = std::make_unique<QTextDocument>();
    ChargerRTF(*document, Fenetre.TexteRTF());
    return document;
}

} // namespace

// The paragraph dialog's indents, spacing and alignment and the tab stops go to the paragraph
// and come back from its RTF.
TEST(EditeurRTF, ParagrapheEtTabulations)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.Editeur().setPlainText(QStringLiteral("Compte\tLibellé\tSolde\nSecond paragraphe"));
    AvecDialogue<TFormRTFParagraphe>(fenetre.Action(QStringLiteral("Paragraphe...")), [](TFormRTFParagraphe& Dialogue) {
        Dialogue.Gauche().setValue(1.5);
        Dialogue.Interligne().setCurrentIndex(1);
        Dialogue.Alignement().setCurrentIndex(3);
    }, "editeur-paragraphe");
    AvecDialogue<TFormRTFTabulations>(fenetre.Action(QStringLiteral("Tabulations...")), [](TFormRTFTabulations& Dialogue) {
        Dialogue.Position().setValue(8);
        Dialogue.Type().setCurrentIndex(3);
        Dialogue.Ajouter();
        Dialogue.Position().setValue(4);
        Dialogue.Type().setCurrentIndex(1);
        Dialogue.Ajouter();
        EXPECT_EQ(Dialogue.Liste().item(0)->text(), QStringLiteral("4,00 cm  Droite"));
    }, "editeur-tabulations");
    const QByteArray rtf = fenetre.TexteRTF();
    EXPECT_TRUE(rtf.contains("\\qj\\sl360\\slmult1\\li850\\tqr\\tx2268\\tqdec\\tx4535 ")) << rtf.constData();
    const std::unique_ptr<QTextDocument> relue = Relue(fenetre);
    const QTextBlockFormat premier = relue->begin().blockFormat();
    EXPECT_NEAR(premier.leftMargin(), 1.5 * 96 / 2.54, 0.1);
    EXPECT_EQ(premier.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    ASSERT_EQ(premier.tabPositions().size(), 2);
    EXPECT_EQ(premier.tabPositions()[0].type, QTextOption::RightTab);
    // The other paragraph was not selected: it keeps its own format.
    EXPECT_EQ(relue->begin().next().blockFormat().leftMargin(), 0);
    EXPECT_TRUE(relue->begin().next().blockFormat().tabPositions().isEmpty());
    fenetre.close();
}

// « Texte masqué » stands among the font dialog's effects: ticked, the selection's text leaves the
// screen and is written as hidden text; with the whole text selected the box shows it partly
// hidden, and unticked gives the text back; without a selection it is greyed.
TEST(EditeurRTF, TexteMasqueParLaPolice)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.SetTexteRTF("{\\rtf1\\ansi Visible Cache fin}");
    QTextEdit& editeur = fenetre.Editeur();
    const qreal largeur = editeur.document()->idealWidth();
    QTextCursor cache(editeur.document());
    cache.setPosition(8);
    cache.setPosition(14, QTextCursor::KeepAnchor);
    editeur.setTextCursor(cache);
    AvecDialogue<TFormRTFPolice>(fenetre.Action(QStringLiteral("Police...")), [](TFormRTFPolice& Dialogue) {
        QCheckBox& masque = Dialogue.Masque();
        EXPECT_TRUE(masque.isEnabled());
        EXPECT_EQ(masque.checkState(), Qt::Unchecked);
        // Beside Qt's strike-out and underline.
        EXPECT_EQ(masque.parentWidget()->findChildren<QCheckBox*>().size(), 3);
        masque.setChecked(true);
    }, "editeur-police-texte-masque");
    Capturer(fenetre, "editeur-texte-masque");
    EXPECT_EQ(editeur.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("Visible fin"));
    EXPECT_LT(editeur.document()->idealWidth(), largeur);
    EXPECT_TRUE(fenetre.TexteRTF().contains("\\v Cache }")) << fenetre.TexteRTF().constData();

    editeur.selectAll();
    AvecDialogue<TFormRTFPolice>(fenetre.Action(QStringLiteral("Police...")), [](TFormRTFPolice& Dialogue) {
        EXPECT_EQ(Dialogue.Masque().checkState(), Qt::PartiallyChecked);
        Dialogue.Masque().setCheckState(Qt::Unchecked);
    }, "editeur-police-texte-montre");
    EXPECT_EQ(editeur.toPlainText(), QStringLiteral("Visible Cache fin"));
    EXPECT_FALSE(fenetre.TexteRTF().contains("\\v ")) << fenetre.TexteRTF().constData();

    editeur.moveCursor(QTextCursor::End);
    AvecDialogue<TFormRTFPolice>(fenetre.Action(QStringLiteral("Police...")), [](TFormRTFPolice& Dialogue) {
        EXPECT_FALSE(Dialogue.Masque().isEnabled());
        EXPECT_FALSE(Dialogue.Masquer().has_value());
    }, "editeur-police-sans-selection");
    fenetre.close();
}

// A paragraph's own line spacing (an exact height, a share of a line the list does not offer)
// stays when the dialog changes only the indent, for each paragraph selected.
TEST(EditeurRTF, ParagrapheGardeLInterligneNonChoisi)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.SetTexteRTF("{\\rtf1\\ansi\\pard\\sl-300\\slmult0 Exact\\par\\pard\\sl288\\slmult1 Un et un cinqui\\'e8me\\par}");
    QTextCursor tout(fenetre.Editeur().document());
    tout.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    fenetre.Editeur().setTextCursor(tout);
    AvecDialogue<TFormRTFParagraphe>(fenetre.Action(QStringLiteral("Paragraphe...")),
                                     [](TFormRTFParagraphe& Dialogue) { Dialogue.Gauche().setValue(1); }, "editeur-paragraphe-interligne");
    const QByteArray rtf = fenetre.TexteRTF();
    EXPECT_TRUE(rtf.contains("\\pard\\sl-300\\slmult0\\li567 {\\plain\\f0\\fs24 Exact")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\pard\\sl288\\slmult1\\li567 {\\plain\\f0\\fs24 Un")) << rtf.constData();
    fenetre.close();
}

// Bullets and numbering on the paragraphs selected and off again; the borders and shading of
// the cells selected; a row's minimum height: each kept in the note's RTF.
TEST(EditeurRTF, PucesBorduresEtHauteurDeLigne)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    QTextCursor curseur(fenetre.Editeur().document());
    curseur.insertText(QStringLiteral("Points de la revue :"));
    for (const char* point : {"Comptes fournisseurs rapprochés", "Caisse contrôlée", "Stocks à revoir"}) {
        curseur.insertBlock();
        curseur.insertText(QString::fromUtf8(point));
    }
    QTextCursor points(fenetre.Editeur().document()->begin().next());
    points.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    fenetre.Editeur().setTextCursor(points);
    AvecDialogue<TFormRTFPuces>(fenetre.Action(QStringLiteral("Puces et numéros...")),
                                [](TFormRTFPuces& Dialogue) { Dialogue.Styles().setCurrentRow(4); }, "editeur-puces");
    std::unique_ptr<QTextDocument> relue = Relue(fenetre);
    EXPECT_EQ(relue->begin().textList(), nullptr);
    const QTextList* liste = relue->begin().next().textList();
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(liste->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(liste->count(), 3);
    Capturer(fenetre, "editeur-puces-appliquees");

    curseur.movePosition(QTextCursor::End);
    curseur.insertBlock(QTextBlockFormat());
    curseur.insertText(QStringLiteral("Tableau des comptes"));
    QTextTableFormat formatTable;
    formatTable.setBorder(1);
    formatTable.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    formatTable.setBorderCollapse(true);
    formatTable.setCellPadding(2);
    formatTable.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextTable* table = TableRemplie(curseur, 3,
                                     {QStringLiteral("Compte"), QStringLiteral("Libellé"), QStringLiteral("Solde"), QStringLiteral("401000"),
                                      QStringLiteral("Fournisseurs"), QStringLiteral("1 200,00")},
                                     formatTable);
    QTextCursor cellules = table->cellAt(0, 0).firstCursorPosition();
    cellules.setPosition(table->cellAt(0, 1).firstCursorPosition().position(), QTextCursor::KeepAnchor);
    fenetre.Editeur().setTextCursor(cellules);
    AvecDialogue<TFormRTFBordures>(fenetre.Action(QStringLiteral("Bordures et trames...")), [](TFormRTFBordures& Dialogue) {
        Dialogue.Cote(0).setChecked(false);
        Dialogue.Trame().setCurrentIndex(3);
    }, "editeur-bordures");
    for (int c : {0, 1}) {
        const QTextTableCellFormat format = table->cellAt(0, c).format().toTableCellFormat();
        EXPECT_EQ(format.topBorder(), 0) << c;
        EXPECT_EQ(format.background().color(), QColor(255, 255, 192)) << c;
    }
    EXPECT_FALSE(table->cellAt(0, 2).format().hasProperty(QTextFormat::TableCellTopBorder));

    fenetre.Editeur().setTextCursor(table->cellAt(1, 0).firstCursorPosition());
    AvecDialogue<TFormRTFSelectionValeur>(fenetre.Action(QStringLiteral("Hauteur de ligne(s)...")),
                                          [](TFormRTFSelectionValeur& Dialogue) {
                                              EXPECT_EQ(Dialogue.windowTitle(), QStringLiteral("Hauteur de ligne"));
                                              Dialogue.SetValeur(15);
                                          }, "editeur-hauteur-ligne");
    EXPECT_EQ(HauteurLigneRTF(*table, 1), 850);
    Capturer(fenetre, "editeur-bordures-appliquees");
    const QByteArray rtf = fenetre.TexteRTF();
    EXPECT_TRUE(rtf.contains("\\trrh850")) << rtf.constData();
    EXPECT_EQ(rtf.count("\\clbrdrt\\brdrnone"), 2) << rtf.constData();
    relue = Relue(fenetre);
    const QTextTable* relu = nullptr;
    for (QTextFrame* cadre : relue->rootFrame()->childFrames())
        relu = relu ? relu : qobject_cast<QTextTable*>(cadre);
    ASSERT_NE(relu, nullptr);
    EXPECT_EQ(HauteurLigneRTF(*relu, 1), 850);
    EXPECT_EQ(relu->cellAt(0, 1).format().background().color(), QColor(255, 255, 192));

    // "Aucune" takes the paragraphs out of their list.
    fenetre.Editeur().setTextCursor(points);
    AvecDialogue<TFormRTFPuces>(fenetre.Action(QStringLiteral("Puces et numéros...")),
                                [](TFormRTFPuces& Dialogue) { Dialogue.Styles().setCurrentRow(0); }, "editeur-puces-retirees");
    EXPECT_FALSE(fenetre.TexteRTF().contains("\\pn"));
    fenetre.close();
}

// Outside a table, "Bordures et trames" draws the sides chosen around the paragraphs selected
// (one box for them all) and shades them; the note keeps them as bordered paragraphs, and
// clearing every side takes the paragraphs out of their box.
TEST(EditeurRTF, BorduresDeParagraphes)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    QTextCursor curseur(fenetre.Editeur().document());
    curseur.insertText(QStringLiteral("Introduction"));
    for (const char* ligne : {"Réserve sur les stocks", "Inventaire non contrôlé", "Conclusion"}) {
        curseur.insertBlock();
        curseur.insertText(QString::fromUtf8(ligne));
    }
    QTextCursor reserve(fenetre.Editeur().document()->begin().next());
    reserve.setPosition(fenetre.Editeur().document()->begin().next().next().position() + 3, QTextCursor::KeepAnchor);
    fenetre.Editeur().setTextCursor(reserve);
    AvecDialogue<TFormRTFBordures>(fenetre.Action(QStringLiteral("Bordures et trames...")), [](TFormRTFBordures& Dialogue) {
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(Dialogue.Cote(i).isChecked()) << "a paragraph without borders shows none";
        for (int i = 0; i < 4; ++i)
            Dialogue.Cote(i).setChecked(true);
        Dialogue.Trame().setCurrentIndex(3);
    }, "editeur-bordures-paragraphe");
    QTextTable* cadre = fenetre.Editeur().textCursor().currentTable();
    ASSERT_NE(cadre, nullptr);
    EXPECT_TRUE(EstCadreParagraphes(*cadre));
    QStringList paragraphes;
    for (QTextBlock bloc = fenetre.Editeur().document()->begin(); bloc.isValid(); bloc = bloc.next())
        paragraphes << (QTextCursor(bloc).currentTable() ? QStringLiteral("[%1]") : QStringLiteral("%1")).arg(bloc.text());
    EXPECT_EQ(paragraphes.join(u'|'), QStringLiteral("Introduction|[Réserve sur les stocks]|[Inventaire non contrôlé]|Conclusion"))
        << paragraphes.join(u'|').toStdString();
    EXPECT_GT(cadre->cellAt(0, 0).format().toTableCellFormat().topBorder(), 0);
    EXPECT_EQ(cadre->cellAt(0, 0).firstCursorPosition().blockFormat().background().color(), QColor(255, 255, 192));
    QApplication::processEvents();
    Capturer(fenetre, "editeur-paragraphe-encadre");
    const QByteArray rtf = fenetre.TexteRTF();
    EXPECT_FALSE(rtf.contains("\\trowd")) << rtf.constData();
    EXPECT_EQ(rtf.count("\\brdrt\\brdrs"), 2) << rtf.constData();
    std::unique_ptr<QTextDocument> relue = Relue(fenetre);
    ASSERT_EQ(relue->rootFrame()->childFrames().size(), 1);
    const auto* relu = qobject_cast<QTextTable*>(relue->rootFrame()->childFrames().first());
    ASSERT_NE(relu, nullptr);
    EXPECT_TRUE(EstCadreParagraphes(*relu));
    EXPECT_EQ(relue->toPlainText(), fenetre.Editeur().toPlainText());

    // Every side cleared: the paragraphs stand where they were, their shading kept.
    fenetre.Editeur().setTextCursor(cadre->cellAt(0, 0).firstCursorPosition());
    AvecDialogue<TFormRTFBordures>(fenetre.Action(QStringLiteral("Bordures et trames...")), [](TFormRTFBordures& Dialogue) {
        EXPECT_TRUE(Dialogue.Cote(0).isChecked());
        for (int i = 0; i < 4; ++i)
            Dialogue.Cote(i).setChecked(false);
    }, "editeur-bordures-retirees");
    EXPECT_EQ(fenetre.Editeur().document()->rootFrame()->childFrames().size(), 0);
    EXPECT_EQ(fenetre.Editeur().toPlainText(), QStringLiteral("Introduction\nRéserve sur les stocks\nInventaire non contrôlé\nConclusion"))
        << fenetre.Editeur().toPlainText().toStdString();
    EXPECT_FALSE(fenetre.TexteRTF().contains("\\brdr"));
    fenetre.close();
}

// The table commands leave a box of bordered paragraphs alone: it is no table of the text, and a
// row, a column or a split cell added to it would never be written. They stay offered in a table.
TEST(EditeurRTF, CommandesDeTableauHorsDesParagraphesEncadres)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    ChargerRTF(*fenetre.Editeur().document(), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Avant\\par"
                                              "\\pard\\box\\brdrs Un\\par\\pard\\box\\brdrs Deux\\par"
                                              "\\pard Apr\\'e8s\\par\\trowd\\cellx2000\\pard\\intbl Case\\cell\\row\\pard Fin}");
    QTextTable* cadre = nullptr;
    QTextTable* table = nullptr;
    for (QTextFrame* enfant : fenetre.Editeur().document()->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(enfant))
            (EstCadreParagraphes(*t) ? cadre : table) = t;
    ASSERT_NE(cadre, nullptr);
    ASSERT_NE(table, nullptr);
    const QString texte = fenetre.Editeur().toPlainText();
    const QStringList commandes = {"Insérer une colonne", "Insérer une ligne", "Supprimer la colonne", "Supprimer la ligne",
                                   "Supprimer le tableau", "Fractionner le tableau", "Fusionner les cellules", "Scinder la cellule"};
    fenetre.Editeur().setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    QApplication::processEvents();
    EXPECT_TRUE(fenetre.Action(QStringLiteral("Insérer une colonne"))->isEnabled());
    fenetre.Editeur().setTextCursor(cadre->cellAt(0, 0).lastCursorPosition());
    QApplication::processEvents();
    for (const QString& commande : commandes) {
        SCOPED_TRACE(commande.toStdString());
        QAction* action = fenetre.Action(commande);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled());
        // Reached all the same (a shortcut, a script): the box stays as it is.
        action->trigger();
        EXPECT_EQ(cadre->rows(), 1);
        EXPECT_EQ(cadre->columns(), 1);
        EXPECT_EQ(fenetre.Editeur().toPlainText(), texte);
    }
    std::unique_ptr<QTextDocument> relue = Relue(fenetre);
    EXPECT_EQ(relue->toPlainText(), texte);
    fenetre.close();
}

// A picture from a file, a special character and the page fields go into the note; the fields
// print each page's number; a file that is no picture is refused with its name.
TEST(EditeurRTF, ImageCaracteresEtChamps)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    QTemporaryDir dossier;
    const QString png = dossier.filePath(QStringLiteral("logo.png"));
    QImage logo(160, 60, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    ASSERT_TRUE(logo.save(png));
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    QTextCursor curseur(fenetre.Editeur().document());
    curseur.insertText(QStringLiteral("Cabinet "));
    fenetre.Editeur().setTextCursor(curseur);
    ASSERT_TRUE(fenetre.InsererImage(png));
    AvecDialogue<TFormRTFCaracteresSpeciaux>(fenetre.Action(QStringLiteral("Caractères spéciaux...")),
                                             [](TFormRTFCaracteresSpeciaux& Dialogue) {
                                                 const QList<QTableWidgetItem*> euro =
                                                     Dialogue.Grille().findItems(QStringLiteral("€"), Qt::MatchExactly);
                                                 ASSERT_EQ(euro.size(), 1);
                                                 Dialogue.Grille().setCurrentItem(euro[0]);
                                             }, "editeur-caracteres-speciaux");
    curseur = fenetre.Editeur().textCursor();
    curseur.insertBlock();
    curseur.insertText(QStringLiteral("Page "));
    fenetre.Editeur().setTextCursor(curseur);
    fenetre.Action(QStringLiteral("Numéro de page"))->trigger();
    fenetre.Editeur().insertPlainText(QStringLiteral(" / "));
    fenetre.Action(QStringLiteral("Nombre de pages"))->trigger();
    Capturer(fenetre, "editeur-image");
    const QByteArray rtf = fenetre.TexteRTF();
    EXPECT_TRUE(rtf.contains("\\pngblip\\picw160\\pich60\\picwgoal2400\\pichgoal900")) << rtf.left(400).constData();
    // A picture wider than the page's text is put in, pixels and all, at the text's width.
    QImage large(3000, 1000, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    const QString grand = dossier.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(large.save(grand));
    TFormEditeurRTFEtendu autre;
    autre.Editeur().setTextCursor(QTextCursor(autre.Editeur().document()));
    ASSERT_TRUE(autre.InsererImage(grand));
    EXPECT_TRUE(autre.TexteRTF().contains("\\pngblip\\picw604\\pich201\\picwgoal9060\\pichgoal3015")) << autre.TexteRTF().left(300).constData();
    EXPECT_TRUE(rtf.contains("\\'80")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst PAGE}")) << rtf.constData();

    // The fields on a second page too.
    fenetre.Editeur().moveCursor(QTextCursor::End);
    fenetre.Action(QStringLiteral("Saut de page"))->trigger();
    fenetre.Editeur().insertPlainText(QStringLiteral("Suite "));
    fenetre.Action(QStringLiteral("Numéro de page"))->trigger();
    const QString pdf = dossier.filePath(QStringLiteral("note.pdf"));
    fenetre.ExporterPDF(pdf);
    const QString texte = TextePDF(pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("Page 1 / 2"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Suite 2"))) << texte.toStdString();
    EXPECT_EQ(SortieCommande(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).count(QStringLiteral("image")), 1);

    const QString texteSeul = dossier.filePath(QStringLiteral("note.txt"));
    QFile faux(texteSeul);
    ASSERT_TRUE(faux.open(QIODevice::WriteOnly));
    faux.write("pas une image");
    faux.close();
    scenario->Repondre(mrOk);
    EXPECT_FALSE(fenetre.InsererImage(texteSeul));
    ASSERT_FALSE(scenario->Dialogues().isEmpty());
    EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(QStringLiteral("Impossible de lire l'image \"%1\"").arg(texteSeul)));
    fenetre.close();
}

// The zoom list lays the text out larger or smaller and the status follows; the text is not
// changed. The last four files opened or saved are kept in the user's registry, the latest
// first, listed in the Fichier menu and opened from it.
TEST(EditeurRTF, ZoomEtFichiersRecents)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    QTemporaryDir dossier;
    const TRegistreDeTest registre(dossier.filePath(QStringLiteral("registre")));
    TFormEditeurRTFEtendu fenetre;
    fenetre.SetModeUtilisation(TModeUtilisation::tmuPlusieurFichier);
    fenetre.show();
    fenetre.Editeur().setPlainText(QStringLiteral("Une note assez longue pour passer à la ligne quand le zoom grandit le texte."));
    const QByteArray avant = fenetre.TexteRTF();
    const qreal hauteur = fenetre.Editeur().document()->documentLayout()->documentSize().height();
    const int item = fenetre.ListeZoom().findData(200);
    ASSERT_GE(item, 0);
    fenetre.ListeZoom().setCurrentIndex(item);
    emit fenetre.ListeZoom().activated(item);
    EXPECT_EQ(fenetre.Zoom(), 200);
    EXPECT_EQ(fenetre.statusBar()->findChild<QLabel*>()->text(), QStringLiteral("Zoom = 200%"));
    EXPECT_GT(fenetre.Editeur().document()->documentLayout()->documentSize().height(), 1.8 * hauteur);
    EXPECT_EQ(fenetre.TexteRTF(), avant);
    QApplication::processEvents();
    Capturer(fenetre, "editeur-zoom-200");
    fenetre.ListeZoom().showPopup();
    QApplication::processEvents();
    Capturer(*fenetre.ListeZoom().view()->window(), "editeur-liste-zoom");
    fenetre.ListeZoom().hidePopup();
    fenetre.SetZoom(5000);
    EXPECT_EQ(fenetre.Zoom(), 100);
    EXPECT_NEAR(fenetre.Editeur().document()->documentLayout()->documentSize().height(), hauteur, 1);

    QStringList fichiers;
    for (int i = 1; i <= 5; ++i) {
        fichiers << dossier.filePath(QStringLiteral("note%1.rtf").arg(i));
        QFile fichier(fichiers.last());
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("{\\rtf1\\ansi Note " + QByteArray::number(i) + "}");
    }
    fenetre.MemoriserTexte();
    for (const QString& nom : fichiers)
        fenetre.OuvrirFichier(nom);
    fenetre.OuvrirFichier(fichiers[2]);
    const QStringList attendus{fichiers[2], fichiers[4], fichiers[3], fichiers[1]};
    EXPECT_EQ(fenetre.FichiersRecents(), attendus);
    RegCle cle;
    ASSERT_EQ(cle.Ouvrir(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\ZEVTexte\\FichierRecent")), ERROR_SUCCESS);
    QString premier;
    EXPECT_EQ(cle.LireChaine(QStringLiteral("Fichier1"), premier), ERROR_SUCCESS);
    EXPECT_EQ(premier, fichiers[2]);
    fenetre.close();

    TFormEditeurRTFEtendu autre;
    autre.SetModeUtilisation(TModeUtilisation::tmuPlusieurFichier);
    autre.show();
    EXPECT_EQ(autre.FichiersRecents(), attendus);
    QAction* recent = autre.Action(QStringLiteral("2 ") + fichiers[4]);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->isVisible());
    autre.MenuFichier().popup(autre.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    Capturer(autre.MenuFichier(), "editeur-fichiers-recents");
    autre.MenuFichier().hide();
    recent->trigger();
    QApplication::processEvents();
    EXPECT_EQ(autre.Editeur().toPlainText(), QStringLiteral("Note 5"));
    EXPECT_EQ(autre.FichiersRecents().first(), fichiers[4]);
    autre.close();

    // A window that cannot open files does not list them.
    TFormEditeurRTFEtendu note;
    note.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    note.show();
    EXPECT_FALSE(note.Action(QStringLiteral("1 ") + fichiers[4])->isVisible());
    note.close();
    EXPECT_TRUE(scenario->Dialogues().isEmpty());
}

// The page zooms fit the paper set up to the editor (its width, all of it, two of them one above
// the other) and follow the window's size; the text then breaks its lines at the printed width,
// whatever the window's width. Ctrl and the wheel zoom an editable text by steps of 10 %, and the
// text stays as it was.
TEST(EditeurRTF, ZoomsDePageEtMolette)
{
    auto* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    QTemporaryDir dossier;
    const TRegistreDeTest registre(dossier.filePath(QStringLiteral("registre")));
    TFormEditeurRTFEtendu fenetre;
    fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    fenetre.resize(865, 640);
    fenetre.show();
    QApplication::processEvents();
    QStringList mots;
    for (int i = 0; i < 400; ++i)
        mots << QStringLiteral("mot%1").arg(i);
    fenetre.Editeur().setPlainText(mots.join(u' '));
    const QByteArray avant = fenetre.TexteRTF();
    const qreal dpi = fenetre.logicalDpiX();
    const QSizeF papier = fenetre.PageImprimee().fullRectPoints().size() * dpi / 72.0;

    const auto choisir = [&](const QString& Libelle) {
        const int item = fenetre.ListeZoom().findText(Libelle);
        ASSERT_GE(item, 0) << Libelle.toStdString();
        fenetre.ListeZoom().setCurrentIndex(item);
        emit fenetre.ListeZoom().activated(item);
        QApplication::processEvents();
    };
    // The share of the paper's size that each page zoom gives in a view of that size.
    const auto part = [&](TZoomPage Mode, const QSize& Vue) {
        const qreal largeur = Vue.width() / papier.width(), hauteur = Vue.height() / papier.height();
        return Mode == TZoomPage::zpLargeurPage   ? largeur
               : Mode == TZoomPage::zpPageEntiere ? std::min(largeur, hauteur)
                                                  : std::min(largeur, hauteur / 2);
    };
    const std::pair<const char*, TZoomPage> cas[] = {{"Largeur de page", TZoomPage::zpLargeurPage},
                                                     {"Page entière", TZoomPage::zpPageEntiere},
                                                     {"Deux pages", TZoomPage::zpDeuxPages}};
    QList<int> zooms;
    for (const auto& [libelle, mode] : cas) {
        choisir(QString::fromUtf8(libelle));
        EXPECT_EQ(fenetre.ZoomPage(), mode) << libelle;
        // Computed for the editor as it stands once the text is laid out again (a scroll bar may
        // come or go with the new layout).
        EXPECT_EQ(fenetre.Zoom(), std::clamp(int(part(mode, fenetre.Editeur().viewport()->size()) * 100), 10, 500)) << libelle;
        EXPECT_EQ(fenetre.statusBar()->findChild<QLabel*>()->text(), QStringLiteral("Zoom = %1%").arg(fenetre.Zoom()));
        EXPECT_EQ(fenetre.ListeZoom().currentText(), QString::fromUtf8(libelle));
        EXPECT_EQ(fenetre.Editeur().lineWrapMode(), QTextEdit::FixedPixelWidth);
        EXPECT_NEAR(fenetre.Editeur().document()->textWidth(),
                    fenetre.PageImprimee().paintRectPoints().width() * dpi / 72.0 * fenetre.Zoom() / 100, 1);
        zooms << fenetre.Zoom();
        Capturer(fenetre, (QByteArrayLiteral("editeur-zoom-page-") + QByteArray::number(int(mode))).constData());
    }
    EXPECT_GT(zooms[0], zooms[1]);
    EXPECT_GT(zooms[1], zooms[2]);
    // The window made smaller, the page width computed again for the new size.
    choisir(QStringLiteral("Largeur de page"));
    const int large = fenetre.Zoom();
    fenetre.resize(600, 640);
    QApplication::processEvents();
    EXPECT_LT(fenetre.Zoom(), large);
    EXPECT_EQ(fenetre.Zoom(), std::clamp(int(part(TZoomPage::zpLargeurPage, fenetre.Editeur().viewport()->size()) * 100), 10, 500));

    // A chosen percentage leaves the page: the lines follow the window again.
    fenetre.SetZoom(100);
    EXPECT_EQ(fenetre.ZoomPage(), TZoomPage::zpAucun);
    EXPECT_EQ(fenetre.Editeur().lineWrapMode(), QTextEdit::WidgetWidth);

    const auto molette = [&](int Cran, Qt::KeyboardModifiers Touches) {
        QWheelEvent roue(QPointF(20, 20), fenetre.Editeur().viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, Cran),
                         Qt::NoButton, Touches, Qt::NoScrollPhase, false);
        QApplication::sendEvent(fenetre.Editeur().viewport(), &roue);
    };
    molette(120, Qt::ControlModifier);
    molette(120, Qt::ControlModifier);
    EXPECT_EQ(fenetre.Zoom(), 120);
    molette(-120, Qt::ControlModifier);
    EXPECT_EQ(fenetre.Zoom(), 110);
    molette(120, Qt::NoModifier);
    EXPECT_EQ(fenetre.Zoom(), 110) << "the wheel alone scrolls";
    // The toolbar's box follows the wheel too: a percentage it does not offer gets an item of its
    // own, in its place among the others, which goes once another is chosen.
    EXPECT_EQ(fenetre.ListeZoom().currentText(), QStringLiteral("110 %"));
    EXPECT_EQ(fenetre.ListeZoom().itemText(fenetre.ListeZoom().currentIndex() + 1), QStringLiteral("100 %"));
    // Wide enough for the toolbar to show the box.
    fenetre.resize(980, 640);
    QApplication::processEvents();
    EXPECT_EQ(fenetre.Zoom(), 110);
    Capturer(fenetre, "editeur-zoom-molette");
    molette(120, Qt::ControlModifier);
    EXPECT_EQ(fenetre.ListeZoom().currentText(), QStringLiteral("120 %"));
    EXPECT_EQ(fenetre.ListeZoom().findText(QStringLiteral("110 %")), -1);
    choisir(QStringLiteral("150 %"));
    EXPECT_EQ(fenetre.Zoom(), 150);
    EXPECT_EQ(fenetre.ListeZoom().count(), int(TFormEditeurRTFEtendu::ZoomsProposes().size()) + 3);
    fenetre.SetZoom(110);
    EXPECT_EQ(fenetre.TexteRTF(), avant);
    fenetre.close();
    EXPECT_TRUE(scenario->Dialogues().isEmpty());
}

namespace {

// The faces (family and size) of the document's text, as its formats ask them, the document's
// default for what a format leaves unset.
QSet<QString> Faces(const QTextDocument& Document)
{
    QSet<QString> faces;
    for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it)
            if (!it.fragment().text().trimmed().isEmpty()) {
                const QFont police = it.fragment().charFormat().font().resolve(Document.defaultFont());
                faces << QStringLiteral("%1 %2").arg(police.family(), QString::number(police.pointSizeF()));
            }
    return faces;
}

// The families of the fonts a PDF file holds ("ABCDEF+DejaVuSerif-Bold" is DejaVuSerif).
QSet<QString> FamillesPDF(const QString& Pdf)
{
    QSet<QString> familles;
    const QStringList lignes = SortieCommande(QStringLiteral("pdffonts"), {Pdf}).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& ligne : lignes.mid(2)) {
        const QString nom = ligne.section(u' ', 0, 0, QString::SectionSkipEmpty);
        familles << nom.section(u'+', -1).section(u'-', 0, 0);
    }
    return familles;
}

} // namespace

// A recipient's note prints in one face where nothing names another: the synthesis lines above it,
// a note read without a font table, the text typed into an empty note; a note naming its fonts
// keeps them. Its footer prints at the foot of every page, the page's number with it.
TEST(EditeurRTF, UneSeulePoliceEtLePiedDeLaNote)
{
    const QByteArray sansPolices = "{\\rtf1\\ansi Note lue sans table des polices\\par Seconde ligne}";
    const QByteArray avecPolices = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Note en Arial\\par}";
    const struct {
        const char* Nom;
        QByteArray Note;
        const char* Tape;
        int Faces;
    } cas[] = {
        {"lue sans table des polices", sansPolices, nullptr, 1},
        {"tapée", QByteArray(), "Texte tapé dans la note", 1},
        {"nommant ses polices", avecPolices, nullptr, 2},
    };
    QTemporaryDir dossier;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TFenetreNote note;
        TFormEditeurRTFEtendu& fenetre = note.Fenetre;
        // The synthesis panel as it is filled: bold headings and plain lines, formats naming no face.
        QTextCursor synthese(fenetre.EditeurNoteAuto().document());
        QTextCharFormat gras;
        gras.setFontWeight(QFont::Bold);
        synthese.insertText(QStringLiteral("CYCLE F - Fournisseurs"), gras);
        synthese.insertBlock(QTextBlockFormat(), QTextCharFormat());
        synthese.insertText(QStringLiteral("Point en suspens du compte 401000"), QTextCharFormat());
        fenetre.SetAfficherNoteAuto(true);
        if (!c.Note.isEmpty())
            fenetre.SetTexteRTF(c.Note);
        if (c.Tape)
            fenetre.Editeur().insertPlainText(QString::fromUtf8(c.Tape));

        const std::unique_ptr<QTextDocument> imprime = fenetre.DocumentImprime();
        const QSet<QString> faces = Faces(*imprime);
        EXPECT_EQ(faces.size(), c.Faces) << QStringList(faces.begin(), faces.end()).join(u',').toStdString();
        EXPECT_TRUE(faces.contains(
            QStringLiteral("%1 %2").arg(PoliceTexteRiche().family(), QString::number(PoliceTexteRiche().pointSizeF()))));
        const QString pdf = dossier.filePath(QStringLiteral("note-%1.pdf").arg(c.Faces));
        fenetre.ExporterPDF(pdf);
        const QSet<QString> familles = FamillesPDF(pdf);
        EXPECT_EQ(familles.size(), c.Faces) << QStringList(familles.begin(), familles.end()).join(u',').toStdString();
        // The window shows what it prints: the synthesis and typed text in the same face.
        EXPECT_EQ(fenetre.EditeurNoteAuto().document()->defaultFont().family().toStdString(), PoliceTexteRiche().family().toStdString());
        EXPECT_EQ(fenetre.Editeur().document()->defaultFont().family().toStdString(), PoliceTexteRiche().family().toStdString());
        fenetre.close();
    }

    // A note of three pages with its footer: the footer on each, with that page's number; the note
    // is written back as it was read.
    QByteArray corps;
    for (int i = 1; i <= 60; ++i)
        corps += "\\pard Point " + QByteArray::number(i) + " de la note\\par\r\n";
    const QByteArray avecPied = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Times New Roman;}}{\\colortbl;}\r\n"
                                "{\\footer\\pard\\qr\\f0\\fs18 Cabinet Durand - Note au destinataire - page "
                                "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\r\n"
                              + corps + "}";
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.SetNoteAuto("{\\rtf1\\ansi {\\b CYCLE F - Fournisseurs}\\par " + corps + "}");
    fenetre.SetAfficherNoteAuto(true);
    fenetre.SetTexteRTF(avecPied);
    const QByteArray lu = fenetre.TexteRTF();
    const QString pdf = dossier.filePath(QStringLiteral("pied.pdf"));
    fenetre.ExporterPDF(pdf);
    const int pages = InfosPDF(pdf).section(QStringLiteral("Pages:"), 1).simplified().section(u' ', 0, 0).toInt();
    ASSERT_GE(pages, 3);
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(SortieCommande(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                                                                 QString::number(p), pdf, QStringLiteral("-")})
                        .simplified()
                        .contains(QStringLiteral("Cabinet Durand - Note au destinataire - page %1").arg(p)))
            << p;
    // The preview turned to its second page as the user turns it (its "Next page" button), so that
    // the page box and the page shown agree in the pictures taken.
    fenetre.SurApercu = [pages](QDialog& Apercu) {
        auto* vue = Apercu.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(vue, nullptr);
        Apercu.resize(900, 860);
        vue->updatePreview();
        EXPECT_EQ(vue->pageCount(), pages);
        QLineEdit* numero = nullptr;
        for (QLineEdit* champ : Apercu.findChildren<QLineEdit*>())
            if (qobject_cast<const QIntValidator*>(champ->validator()))
                numero = champ;
        QAction* suivante = nullptr;
        for (QAction* action : Apercu.findChildren<QAction*>())
            if (action->text() == QLatin1String("Next page"))
                suivante = action;
        ASSERT_NE(numero, nullptr);
        ASSERT_NE(suivante, nullptr);
        for (int page : {1, 2}) {
            if (page > 1)
                suivante->trigger();
            QCoreApplication::processEvents();
            EXPECT_EQ(vue->currentPage(), page);
            EXPECT_EQ(numero->text(), QString::number(page));
            Capturer(Apercu, QStringLiteral("editeur-apercu-pied-de-page-%1").arg(page).toUtf8().constData());
        }
        Apercu.reject();
    };
    fenetre.Apercu();
    EXPECT_EQ(fenetre.TexteRTF(), lu);
    fenetre.close();
}

namespace {

// The captions of a menu's entries, in order.
QStringList Entrees(const QMenu& Menu)
{
    QStringList textes;
    for (QAction* action : Menu.actions())
        if (!action->isSeparator())
            textes << action->text();
    return textes;
}

// A mouse event of the left button at a point of the editor's viewport.
void Souris(QTextEdit& Editeur, QEvent::Type Type, const QPointF& Point, Qt::MouseButtons Boutons = Qt::NoButton)
{
    const Qt::MouseButton bouton = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent evenement(Type, Point, Editeur.viewport()->mapToGlobal(Point), bouton, Boutons, Qt::NoModifier);
    QApplication::sendEvent(Editeur.viewport(), &evenement);
}

// The first table of the document.
QTextTable* PremiereTable(QTextDocument& Document)
{
    for (QTextFrame* cadre : Document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(cadre))
            return table;
    return nullptr;
}

} // namespace

// The pop-up shows the table commands only with the caret in a table, "Créer le signet" only
// with text selected, and offers Coller, as the Edition menu does, only when the clipboard holds
// something to paste; a read-only text offers Copier alone.
TEST(EditeurRTF, MenuContextuelEtColler)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.SetTexteRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Revue des comptes\\par"
                        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl Compte\\cell Solde\\cell\\row\\pard Fin}");
    QTextTable* table = PremiereTable(*fenetre.Editeur().document());
    ASSERT_NE(table, nullptr);
    const QStringList tableau = {"Insérer une colonne", "Insérer une ligne", "Supprimer la colonne", "Supprimer la ligne",
                                 "Supprimer le tableau", "Sélectionner le tableau", "Fusionner les cellules", "Scinder la cellule",
                                 "Largeur de colonne...", "Fractionner le tableau", "Hauteur de ligne(s)..."};
    QGuiApplication::clipboard()->setText(QStringLiteral("collé"));

    fenetre.Editeur().setTextCursor(table->cellAt(0, 1).firstCursorPosition());
    std::unique_ptr<QMenu> menu = fenetre.MenuContextuel();
    EXPECT_EQ(Entrees(*menu), QStringList({"Couper", "Copier", "Coller"}) + tableau);
    QAction* insererColonne = nullptr;
    for (QAction* entree : menu->actions()) {
        if (entree->isSeparator())
            continue;
        // Nothing selected: nothing to cut or copy.
        EXPECT_EQ(entree->isEnabled(), entree->text() != "Couper" && entree->text() != "Copier") << entree->text().toStdString();
        if (entree->text() == "Insérer une colonne")
            insererColonne = entree;
    }
    menu->popup(fenetre.Editeur().mapToGlobal(fenetre.Editeur().cursorRect().center()));
    QApplication::processEvents();
    Capturer(*menu, "editeur-menu-tableau");
    menu->hide();
    // The pop-up's entry runs the menu's command on the cell.
    ASSERT_NE(insererColonne, nullptr);
    insererColonne->trigger();
    EXPECT_EQ(table->columns(), 3);

    QTextCursor selection(fenetre.Editeur().document());
    selection.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    fenetre.Editeur().setTextCursor(selection);
    menu = fenetre.MenuContextuel();
    EXPECT_EQ(Entrees(*menu), QStringList({"Couper", "Copier", "Coller", "Créer le signet"}));
    EXPECT_TRUE(menu->actions().first()->isEnabled());

    QGuiApplication::clipboard()->clear();
    QApplication::processEvents();
    EXPECT_FALSE(fenetre.Action(QStringLiteral("Coller"))->isEnabled());
    EXPECT_FALSE(fenetre.MenuContextuel()->actions().at(2)->isEnabled());
    QGuiApplication::clipboard()->setImage(QImage(8, 8, QImage::Format_RGB32));
    QApplication::processEvents();
    EXPECT_TRUE(fenetre.Action(QStringLiteral("Coller"))->isEnabled());
    // A picture pasted goes in as a picture of the note.
    fenetre.Editeur().moveCursor(QTextCursor::End);
    fenetre.Editeur().paste();
    EXPECT_TRUE(fenetre.TexteRTF().contains("\\pict")) << fenetre.TexteRTF().constData();

    fenetre.SetModeUtilisation(TModeUtilisation::tmuVisuSeul);
    fenetre.Editeur().setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    EXPECT_EQ(Entrees(*fenetre.MenuContextuel()), QStringList({"Copier"}));
    EXPECT_FALSE(fenetre.Action(QStringLiteral("Coller"))->isEnabled());
    QGuiApplication::clipboard()->clear();
    fenetre.close();
}

// A row of 15 mm is a minimum: it keeps its height when a line of a cell goes, and grows only by
// the lines that no longer fit when lines are added; undone, the row comes back with its text.
TEST(EditeurRTF, HauteurDeLigneMinimale)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.SetTexteRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\trowd\\trrh850\\cellx3000"
                        "\\pard\\intbl Un\\par Deux\\cell\\row\\pard Fin}");
    QApplication::processEvents();
    QTextDocument& document = *fenetre.Editeur().document();
    QTextTable* table = PremiereTable(document);
    ASSERT_NE(table, nullptr);
    // Laid out anew, as printed or opened again (Qt keeps a row as high as it was when only its
    // text got shorter).
    const auto hauteur = [&] {
        QApplication::processEvents();
        document.markContentsDirty(0, document.characterCount());
        return document.documentLayout()->frameBoundingRect(table).height();
    };
    // 850 twips at 15 twips a pixel, the borders around.
    const qreal quinzeMm = 850 / 15.0;
    // The frame of a row: the spacing around the cells and the border.
    const qreal cadre = 2 * table->format().cellSpacing() + table->format().border();
    EXPECT_NEAR(hauteur(), quinzeMm + cadre, 2);

    QTextCursor curseur = table->cellAt(0, 0).lastCursorPosition();
    curseur.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    curseur.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    curseur.removeSelectedText();
    EXPECT_EQ(table->cellAt(0, 0).lastCursorPosition().block().text(), QStringLiteral("Un"));
    EXPECT_NEAR(hauteur(), quinzeMm + cadre, 2);
    // A line typed then undone and redone: the padding goes with it, and redo stays offered.
    table->cellAt(0, 0).lastCursorPosition().insertText(QStringLiteral("\nDeux"));
    EXPECT_NEAR(hauteur(), quinzeMm + cadre, 2);
    document.undo();
    EXPECT_EQ(table->cellAt(0, 0).lastCursorPosition().block().text(), QStringLiteral("Un"));
    EXPECT_NEAR(hauteur(), quinzeMm + cadre, 2);
    EXPECT_TRUE(document.isRedoAvailable());
    document.redo();
    EXPECT_NEAR(hauteur(), quinzeMm + cadre, 2);
    document.undo();

    curseur = table->cellAt(0, 0).lastCursorPosition();
    for (int i = 1; i <= 8; ++i)
        curseur.insertText(QStringLiteral("\nLigne %1").arg(i));
    const qreal lignes = hauteur();
    // The cell's lines as laid out, with the padding above and below them.
    QAbstractTextDocumentLayout& mise = *document.documentLayout();
    const qreal besoin = mise.blockBoundingRect(table->cellAt(0, 0).lastCursorPosition().block()).bottom()
                       - mise.blockBoundingRect(table->cellAt(0, 0).firstCursorPosition().block()).top() + 2 * table->format().cellPadding();
    EXPECT_GT(lignes, quinzeMm + 20);
    EXPECT_NEAR(lignes, besoin + cadre, 2);
    EXPECT_EQ(HauteurLigneRTF(*table, 0), 850);

    // The printed copy pads its rows at the page's width as well.
    std::unique_ptr<QTextDocument> imprime = fenetre.DocumentImprime();
    QTextTable* copie = PremiereTable(*imprime);
    ASSERT_NE(copie, nullptr);
    imprime->setPageSize(QSizeF(120, 2000));
    AjusterHauteursLignesRTF(*imprime);
    const QRectF dernier = imprime->documentLayout()->blockBoundingRect(copie->cellAt(0, 0).lastCursorPosition().block());
    const QRectF premier = imprime->documentLayout()->blockBoundingRect(copie->cellAt(0, 0).firstCursorPosition().block());
    EXPECT_NEAR(imprime->documentLayout()->frameBoundingRect(copie).height(),
                dernier.bottom() - premier.top() + 2 * copie->format().cellPadding() + cadre, 2);
    fenetre.close();
}

// Hyperlinks read from a note are underlined in blue, the one under the mouse in red, without
// their text's format changing; they are written back as the fields they were.
TEST(EditeurRTF, LiensBleusEtRougesSousLaSouris)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.resize(700, 400);
    fenetre.SetTexteRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Voir {\\field{\\*\\fldinst HYPERLINK "
                        "\"https://exemple.fr/guide\"}{\\fldrslt {\\plain le guide}}} puis la suite.\\par}");
    QApplication::processEvents();
    TEditeurNote& editeur = fenetre.Editeur();
    const QString texte = editeur.toPlainText();
    const int debut = int(texte.indexOf(QStringLiteral("le guide")));
    const auto marque = [&](int Position) -> QTextCharFormat {
        for (const QTextEdit::ExtraSelection& s : editeur.extraSelections())
            if (s.cursor.selectionStart() <= Position && Position < s.cursor.selectionEnd())
                return s.format;
        return {};
    };
    EXPECT_EQ(marque(debut).foreground().color(), QColor(Qt::blue));
    EXPECT_TRUE(marque(debut).fontUnderline());
    EXPECT_EQ(marque(debut + 7).foreground().color(), QColor(Qt::blue));
    EXPECT_FALSE(marque(debut - 2).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(marque(debut + 9).hasProperty(QTextFormat::ForegroundBrush));

    QTextCursor lien(editeur.document());
    lien.setPosition(debut + 3);
    const QPointF dessus = editeur.cursorRect(lien).center();
    Souris(editeur, QEvent::MouseMove, dessus);
    EXPECT_EQ(editeur.LienSurvole(), QStringLiteral("https://exemple.fr/guide"));
    EXPECT_EQ(marque(debut).foreground().color(), QColor(Qt::red));
    Capturer(fenetre, "editeur-lien-survole");
    Souris(editeur, QEvent::MouseMove, dessus + QPointF(0, 200));
    EXPECT_TRUE(editeur.LienSurvole().isEmpty());
    EXPECT_EQ(marque(debut).foreground().color(), QColor(Qt::blue));
    // Marked only: the text keeps its own colour.
    EXPECT_FALSE(lien.charFormat().hasProperty(QTextFormat::ForegroundBrush));

    const QByteArray rtf = fenetre.TexteRTF();
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst HYPERLINK \"https://exemple.fr/guide\"}{\\fldrslt ")) << rtf.constData();
    std::unique_ptr<QTextDocument> relue = Relue(fenetre);
    QTextCursor relu(relue.get());
    relu.setPosition(debut + 3);
    EXPECT_EQ(relu.charFormat().anchorHref(), QStringLiteral("https://exemple.fr/guide"));
    EXPECT_EQ(relue->toPlainText(), texte);
    fenetre.close();
}

// A column's edge dragged to the right widens the column and narrows the next one; a row's bottom
// edge dragged down gives the row that height; both are written into the note.
TEST(EditeurRTF, ColonneEtLigneTireesALaSouris)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.resize(800, 500);
    fenetre.SetTexteRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Comptes\\par"
                        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl 401000\\cell Fournisseurs\\cell\\row"
                        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl 411000\\cell Clients\\cell\\row\\pard Fin}");
    QApplication::processEvents();
    TEditeurNote& editeur = fenetre.Editeur();
    QTextTable* table = PremiereTable(*editeur.document());
    ASSERT_NE(table, nullptr);
    const QByteArray avant = fenetre.TexteRTF();
    const qreal marge = table->format().cellPadding() + 1;
    const QRect cellule = editeur.cursorRect(table->cellAt(0, 1).firstCursorPosition());
    const QPointF bord(cellule.center().x() - marge, cellule.center().y());
    Souris(editeur, QEvent::MouseButtonPress, bord, Qt::LeftButton);
    Souris(editeur, QEvent::MouseMove, bord + QPointF(80, 0), Qt::LeftButton);
    Capturer(fenetre, "editeur-colonne-tiree");
    Souris(editeur, QEvent::MouseButtonRelease, bord + QPointF(80, 0));
    QApplication::processEvents();
    const QList<QTextLength> largeurs = table->format().columnWidthConstraints();
    ASSERT_EQ(largeurs.size(), 2);
    EXPECT_GT(largeurs[0].rawValue(), largeurs[1].rawValue() + 10);
    EXPECT_NEAR(editeur.cursorRect(table->cellAt(0, 1).firstCursorPosition()).center().x(), cellule.center().x() + 80, 8);
    const auto premierBord = [](const QByteArray& Rtf) {
        const qsizetype i = Rtf.indexOf("\\cellx") + 6;
        return Rtf.mid(i, Rtf.indexOf('\\', i) - i).toInt();
    };
    EXPECT_EQ(premierBord(avant), 3000);
    EXPECT_NEAR(premierBord(fenetre.TexteRTF()), 3000 + 80 * 15, 120) << fenetre.TexteRTF().constData();

    const QRect ligne = editeur.cursorRect(table->cellAt(1, 0).firstCursorPosition());
    const QPointF bas(ligne.center().x(), ligne.top() - marge);
    Souris(editeur, QEvent::MouseButtonPress, bas, Qt::LeftButton);
    Souris(editeur, QEvent::MouseMove, bas + QPointF(0, 40), Qt::LeftButton);
    Souris(editeur, QEvent::MouseButtonRelease, bas + QPointF(0, 40));
    QApplication::processEvents();
    const int twips = HauteurLigneRTF(*table, 0);
    EXPECT_NEAR(twips, (ligne.top() - editeur.cursorRect(table->cellAt(0, 0).firstCursorPosition()).top() + 40) * 15, 100);
    EXPECT_TRUE(fenetre.TexteRTF().contains("\\trrh" + QByteArray::number(twips)));
    EXPECT_EQ(editeur.toPlainText(), Relue(fenetre)->toPlainText());
    fenetre.close();
}

// A table taken away while its edge is dragged (its insertion undone, the text deleted, with the
// button still down): the drag ends without touching the text, and a drag taken afresh on another
// table works.
TEST(EditeurRTF, TableRetireePendantLeGlissement)
{
    const struct {
        const char* Nom;
        std::function<void(TEditeurNote&)> Retirer;
    } cas[] = {
        {"annulation", [](TEditeurNote& Editeur) { Editeur.undo(); }},
        {"suppression", [](TEditeurNote& Editeur) {
             QTextCursor tout(Editeur.document());
             tout.select(QTextCursor::Document);
             tout.removeSelectedText();
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TFenetreNote note;
        TFormEditeurRTFEtendu& fenetre = note.Fenetre;
        fenetre.resize(800, 500);
        fenetre.SetTexteRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Comptes\\par Fin}");
        TEditeurNote& editeur = fenetre.Editeur();
        QTextCursor curseur(editeur.document());
        curseur.movePosition(QTextCursor::End);
        QTextTableFormat format;
        format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200), QTextLength(QTextLength::FixedLength, 200)});
        curseur.beginEditBlock();
        QTextTable* table = curseur.insertTable(2, 2, format);
        table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("Fournisseurs"));
        curseur.endEditBlock();
        editeur.Actualiser();
        QApplication::processEvents();
        const qreal marge = table->format().cellPadding() + 1;
        const QRect cellule = editeur.cursorRect(table->cellAt(0, 1).firstCursorPosition());
        const QPointF bord(cellule.center().x() - marge, cellule.center().y());
        Souris(editeur, QEvent::MouseButtonPress, bord, Qt::LeftButton);
        Souris(editeur, QEvent::MouseMove, bord + QPointF(40, 0), Qt::LeftButton);
        c.Retirer(editeur);
        QApplication::processEvents();
        const QByteArray apres = fenetre.TexteRTF();
        Souris(editeur, QEvent::MouseMove, bord + QPointF(80, 0), Qt::LeftButton);
        editeur.viewport()->repaint();
        Souris(editeur, QEvent::MouseButtonRelease, bord + QPointF(80, 0));
        QApplication::processEvents();
        EXPECT_EQ(fenetre.TexteRTF(), apres);
        EXPECT_EQ(PremiereTable(*editeur.document()), nullptr);

        // A new table's edge is dragged as any.
        QTextCursor fin(editeur.document());
        fin.movePosition(QTextCursor::End);
        QTextTable* nouvelle = fin.insertTable(1, 2, format);
        editeur.Actualiser();
        QApplication::processEvents();
        const QRect premiere = editeur.cursorRect(nouvelle->cellAt(0, 1).firstCursorPosition());
        const QPointF bordNouveau(premiere.center().x() - marge, premiere.center().y());
        Souris(editeur, QEvent::MouseButtonPress, bordNouveau, Qt::LeftButton);
        Souris(editeur, QEvent::MouseMove, bordNouveau + QPointF(60, 0), Qt::LeftButton);
        Souris(editeur, QEvent::MouseButtonRelease, bordNouveau + QPointF(60, 0));
        QApplication::processEvents();
        const QList<QTextLength> largeurs = nouvelle->format().columnWidthConstraints();
        ASSERT_EQ(largeurs.size(), 2);
        EXPECT_GT(largeurs[0].rawValue(), largeurs[1].rawValue() + 10);
        fenetre.close();
    }
}

// The insertion point is drawn red.
TEST(EditeurRTF, PointDInsertionRouge)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.SetTexteRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Texte de la note\\par}");
    fenetre.activateWindow();
    fenetre.Editeur().setFocus();
    fenetre.Editeur().moveCursor(QTextCursor::EndOfLine);
    QApplication::processEvents();
    ASSERT_TRUE(fenetre.Editeur().hasFocus());
    const QImage image = fenetre.Editeur().viewport()->grab().toImage();
    const QRect place = fenetre.Editeur().cursorRect();
    int rouges = 0;
    for (int y = place.top(); y < place.bottom(); ++y)
        for (int x = place.left() - 1; x <= place.left() + 1; ++x)
            rouges += image.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_GE(rouges, place.height() / 2);
    fenetre.close();
}

// A double click above the first line opens the header, below the last one the footer; each is
// kept in the note and printed; a footer read from a note keeps its font once the note is written
// with tables of its own.
TEST(EditeurRTF, EnTeteEtPiedParDoubleClic)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.SetTexteRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red0\\green0\\blue0;"
                        "\\red0\\green128\\blue0;}{\\footer \\pard {\\f1\\cf2 Pied du cabinet}\\par}\\pard\\f0 Texte de la note\\par}");
    QApplication::processEvents();
    TEditeurNote& editeur = fenetre.Editeur();
    const auto doubleClic = [&](const QPointF& Point, const std::function<void(TFormRTFBandeau&)>& Travail, const char* Nom) {
        bool vu = false;
        QTimer::singleShot(0, [&] {
            auto* dialogue = dynamic_cast<TFormRTFBandeau*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogue, nullptr) << Nom;
            vu = true;
            Travail(*dialogue);
            Capturer(*dialogue, Nom);
            dialogue->accept();
        });
        Souris(editeur, QEvent::MouseButtonDblClick, Point, Qt::LeftButton);
        EXPECT_TRUE(vu) << Nom;
    };
    doubleClic(QPointF(40, 1), [](TFormRTFBandeau& Dialogue) {
        EXPECT_EQ(Dialogue.windowTitle(), QStringLiteral("En-tête"));
        EXPECT_TRUE(Dialogue.Editeur().toPlainText().isEmpty());
        Dialogue.Editeur().setPlainText(QStringLiteral("Cabinet Exemple"));
    }, "editeur-en-tete");
    doubleClic(QPointF(40, editeur.viewport()->height() - 5), [](TFormRTFBandeau& Dialogue) {
        EXPECT_EQ(Dialogue.windowTitle(), QStringLiteral("Pied de page"));
        EXPECT_EQ(Dialogue.Editeur().toPlainText(), QStringLiteral("Pied du cabinet"));
        QTextCursor fin(Dialogue.Editeur().document());
        fin.movePosition(QTextCursor::End);
        fin.insertText(QStringLiteral(" - confidentiel"));
    }, "editeur-pied");
    // Within the text, a double click selects a word as ever.
    Souris(editeur, QEvent::MouseButtonDblClick, editeur.cursorRect(QTextCursor(editeur.document())).center() + QPointF(3, 0), Qt::LeftButton);
    EXPECT_EQ(editeur.textCursor().selectedText(), QStringLiteral("Texte"));

    std::unique_ptr<QTextDocument> relue = Relue(fenetre);
    EXPECT_EQ(relue->toPlainText(), editeur.toPlainText());
    const std::unique_ptr<QTextDocument> enTete = EnTeteRTF(*relue);
    ASSERT_NE(enTete, nullptr);
    EXPECT_EQ(enTete->toPlainText(), QStringLiteral("Cabinet Exemple"));
    const std::unique_ptr<QTextDocument> pied = PiedDePageRTF(*relue);
    ASSERT_NE(pied, nullptr);
    EXPECT_EQ(pied->toPlainText(), QStringLiteral("Pied du cabinet - confidentiel"));
    QTextCursor police(pied.get());
    police.setPosition(2);
    EXPECT_EQ(police.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    EXPECT_EQ(police.charFormat().foreground().color(), QColor(0, 128, 0));
    fenetre.close();
}

namespace {

// "Logo " then a picture of 100 x 50 pixels typed into the note; a point on the picture's right
// edge.
QPointF BordDUnLogo(TFormEditeurRTFEtendu& Fenetre)
{
    TEditeurNote& editeur = Fenetre.Editeur();
    editeur.insertPlainText(QStringLiteral("Logo "));
    QImage logo(100, 50, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    EXPECT_EQ(Fenetre.InsererImage(logo).toStdString(), "");
    QApplication::processEvents();
    QTextCursor avant(editeur.document());
    avant.setPosition(5);
    const QRect place = editeur.cursorRect(avant);
    return {place.left() + 100.0, place.bottom() - 20.0};
}

} // namespace

// A picture's right edge dragged makes it wider and, keeping its proportions, higher; the note
// keeps the size it shows.
TEST(EditeurRTF, ImageTireeALaSouris)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    TEditeurNote& editeur = fenetre.Editeur();
    const QPointF bord = BordDUnLogo(fenetre);
    Souris(editeur, QEvent::MouseButtonPress, bord, Qt::LeftButton);
    Souris(editeur, QEvent::MouseMove, bord + QPointF(50, 0), Qt::LeftButton);
    Capturer(fenetre, "editeur-image-tiree");
    Souris(editeur, QEvent::MouseButtonRelease, bord + QPointF(50, 0));
    QTextCursor image(editeur.document());
    image.setPosition(6);
    const QTextImageFormat format = image.charFormat().toImageFormat();
    EXPECT_NEAR(format.width(), 150, 2);
    EXPECT_NEAR(format.height(), 75, 2);
    const QByteArray rtf = fenetre.TexteRTF();
    const QRegularExpressionMatch taille = QRegularExpression(QStringLiteral(R"(\\picwgoal(\d+)\\pichgoal(\d+))")).match(QString::fromLatin1(rtf));
    ASSERT_TRUE(taille.hasMatch()) << rtf.left(300).constData();
    EXPECT_NEAR(taille.captured(1).toInt(), 150 * 15, 30);
    EXPECT_NEAR(taille.captured(2).toInt(), 75 * 15, 30);
    // One change: undone, the picture has its size again.
    editeur.undo();
    image.setPosition(6);
    EXPECT_NEAR(image.charFormat().toImageFormat().width(), 100, 1);
    fenetre.close();
}

// A picture deleted while its edge is dragged: the release resizes nothing, not the picture that
// took its place.
TEST(EditeurRTF, ImageRetireePendantLeGlissement)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    TEditeurNote& editeur = fenetre.Editeur();
    const QPointF bord = BordDUnLogo(fenetre);
    QImage tampon(60, 30, QImage::Format_RGB32);
    tampon.fill(Qt::darkRed);
    ASSERT_EQ(fenetre.InsererImage(tampon).toStdString(), "");
    QApplication::processEvents();
    Souris(editeur, QEvent::MouseButtonPress, bord, Qt::LeftButton);
    Souris(editeur, QEvent::MouseMove, bord + QPointF(50, 0), Qt::LeftButton);
    QTextCursor premiere(editeur.document());
    premiere.setPosition(5);
    premiere.setPosition(6, QTextCursor::KeepAnchor);
    premiere.removeSelectedText();
    const QByteArray apres = fenetre.TexteRTF();
    Souris(editeur, QEvent::MouseButtonRelease, bord + QPointF(50, 0));
    QTextCursor seconde(editeur.document());
    seconde.setPosition(6);
    EXPECT_NEAR(seconde.charFormat().toImageFormat().width(), 60, 1);
    EXPECT_TRUE(fenetre.TexteRTF() == apres);
    fenetre.close();
}

// Columns already narrower than a drag leaves them are not made narrower still, nor wider, by a
// drag of their edge: no width goes below nothing.
TEST(EditeurRTF, BordDeColonnesEtroites)
{
    const struct {
        QList<qreal> Colonnes;
        int Colonne;
        qreal Ecart;
        QList<qreal> Largeurs;
    } cas[] = {
        {{0, 4, 8, 100}, 0, 0, {4, 4, 92}},
        {{0, 4, 8, 100}, 0, 6, {4, 4, 92}},
        {{0, 4, 8, 100}, 0, -6, {4, 4, 92}},
        {{0, 4, 30, 100}, 0, 10, {14, 16, 70}},
        {{0, 20, 23, 100}, 0, -30, {12, 11, 77}},
        {{0, 90, 95}, 1, -3, {90, 5}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << "colonne " << c.Colonne << " de " << c.Ecart);
        QTextDocument document;
        QTextTable* table = QTextCursor(&document).insertTable(1, int(c.Colonnes.size()) - 1);
        TBordsTable bords;
        bords.Table = table;
        bords.Colonnes = c.Colonnes;
        bords.Lignes = {0, 20};
        DeplacerBordColonne(*table, bords, c.Colonne, c.Ecart, 100, 12, 1);
        QList<qreal> largeurs;
        for (const QTextLength& largeur : table->format().columnWidthConstraints())
            largeurs << largeur.rawValue();
        EXPECT_EQ(largeurs, c.Largeurs);
    }
}

// A long table, read as tables joined edge to edge, takes the editor's column commands as one
// table: a column inserted or removed, a column's edge dragged in any of them, the table selected
// or removed, all of its rows at once, in one step to undo.
TEST(EditeurRTF, CommandesDesTablesJointes)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int r = 0; r < 250; ++r)
        rtf += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a" + QByteArray::number(r) + "\\cell b\\cell\\row\r\n";
    rtf += "\\pard Fin}";
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.SetTexteRTF(rtf);
    QTextDocument& document = *fenetre.Editeur().document();
    const auto tables = [&document] {
        QList<QTextTable*> liste;
        for (QTextFrame* cadre : document.rootFrame()->childFrames())
            if (auto* table = qobject_cast<QTextTable*>(cadre))
                liste << table;
        return liste;
    };
    const auto colonnes = [&] {
        QList<int> liste;
        for (const QTextTable* table : tables())
            liste << table->columns();
        return liste;
    };
    ASSERT_EQ(tables().size(), 3);
    EXPECT_EQ(TablesJointesRTF(*tables()[1]), tables());

    fenetre.Editeur().setTextCursor(tables()[1]->cellAt(20, 0).firstCursorPosition());
    fenetre.Action(QStringLiteral("Insérer une colonne"))->trigger();
    EXPECT_EQ(colonnes(), QList<int>({3, 3, 3}));
    document.undo();
    EXPECT_EQ(colonnes(), QList<int>({2, 2, 2}));
    fenetre.Action(QStringLiteral("Supprimer la colonne"))->trigger();
    EXPECT_EQ(colonnes(), QList<int>({1, 1, 1}));
    document.undo();

    QTextTable* derniere = tables().last();
    TBordsTable bords;
    bords.Table = derniere;
    bords.Colonnes = {0, 100, 200};
    bords.Lignes = {0, 20};
    DeplacerBordColonne(*derniere, bords, 0, 30, 600, 12, 1);
    for (const QTextTable* table : tables())
        EXPECT_EQ(table->format().columnWidthConstraints(), derniere->format().columnWidthConstraints());

    fenetre.Action(QStringLiteral("Sélectionner le tableau"))->trigger();
    EXPECT_EQ(fenetre.Editeur().textCursor().selectionStart(), tables().first()->firstPosition() - 1);
    EXPECT_EQ(fenetre.Editeur().textCursor().selectionEnd(), tables().last()->lastPosition() + 1);
    fenetre.Editeur().setTextCursor(tables()[1]->cellAt(0, 0).firstCursorPosition());
    fenetre.Action(QStringLiteral("Supprimer le tableau"))->trigger();
    EXPECT_TRUE(tables().isEmpty());
    EXPECT_EQ(document.toPlainText().trimmed(), QStringLiteral("Fin"));
    fenetre.close();
}

// « Largeur de colonne... » asks the column's width in centimetres, the editor's unit, and sets it
// as a fixed width, the neighbour giving what the column takes: accepted as offered it leaves the
// table as it was, and however wide the width asked the table stays within the page. Read again
// and printed, both columns are on the page.
TEST(EditeurRTF, LargeurDeColonneEnCentimetres)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.SetTexteRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx3000\\cellx6000"
                        "\\pard\\intbl Compte\\cell Solde\\cell\\row\\pard Fin}");
    QApplication::processEvents();
    QTextTable* table = PremiereTable(*fenetre.Editeur().document());
    ASSERT_NE(table, nullptr);
    fenetre.Editeur().setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    const QByteArray avant = fenetre.TexteRTF();
    const auto largeur = [&](int Centimetres, int Offerte, const char* Capture) {
        AvecDialogue<TFormRTFSelectionValeur>(fenetre.Action(QStringLiteral("Largeur de colonne...")),
                                              [&](TFormRTFSelectionValeur& Dialogue) {
                                                  EXPECT_EQ(Dialogue.windowTitle(), QStringLiteral("Largeur de colonne"));
                                                  QStringList libelles;
                                                  for (const QLabel* libelle : Dialogue.findChildren<QLabel*>())
                                                      libelles << libelle->text();
                                                  EXPECT_TRUE(libelles.contains(QStringLiteral("Largeur de colonne (cm) :"))) << libelles.join(u'|').toStdString();
                                                  EXPECT_EQ(Dialogue.Valeur(), Offerte);
                                                  Dialogue.SetValeur(Centimetres);
                                              }, Capture);
        QApplication::processEvents();
    };
    // 3 000 twips are 5.29 cm.
    largeur(5, 5, "editeur-largeur-colonne");
    EXPECT_EQ(fenetre.TexteRTF(), avant);
    largeur(4, 5, "editeur-largeur-colonne-4");
    // The first row's cell edges, in twips.
    const auto bords = [&] {
        QList<int> liste;
        const QString rtf = QString::fromLatin1(fenetre.TexteRTF());
        for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\\\\cellx(\\d+)")).globalMatch(rtf))
            liste << m.captured(1).toInt();
        return liste.mid(0, 2);
    };
    ASSERT_EQ(bords().size(), 2);
    EXPECT_NEAR(bords()[0], 4 * 1440 / 2.54, 2);
    // The table keeps its width (to a pixel or two that each change measures anew).
    EXPECT_NEAR(bords()[1], 6000, 40);
    Capturer(fenetre, "editeur-largeur-colonne-appliquee");
    const std::unique_ptr<QTextDocument> relue = Relue(fenetre);
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("colonnes.pdf"));
    ImprimerDocumentPDF(*relue, pdf, QStringLiteral("Note"));
    const QString texte = TextePDF(pdf).simplified();
    EXPECT_TRUE(texte.contains(QStringLiteral("Compte Solde"))) << texte.toStdString();
    // Far wider than the table: the neighbour keeps its narrowest, the table its width.
    largeur(40, 4, "editeur-largeur-colonne-40");
    EXPECT_NEAR(bords()[1], 6000, 80);
    EXPECT_GT(bords()[0], 5700);
    fenetre.close();
}

// Cut, or copy, and paste of a paragraph within a note keep its hidden text: the clipboard carries
// the selection's rich text in the editor's own format beside the plain text other programs read.
TEST(EditeurRTF, CouperCollerGardeLeTexteMasque)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.SetTexteRTF("{\\rtf1\\ansi\\pard Premier {\\v cach\\'e9 }visible\\par Second\\par Fin}");
    QTextEdit& editeur = fenetre.Editeur();
    // The hidden runs of the note as written and read again, and its text shown.
    const auto masques = [&] {
        QTextDocument relu;
        ChargerRTF(relu, fenetre.TexteRTF());
        QStringList textes;
        for (QTextBlock bloc = relu.begin(); bloc.isValid(); bloc = bloc.next())
            for (auto it = bloc.begin(); !it.atEnd(); ++it)
                if (EstTexteMasqueRTF(it.fragment().charFormat()))
                    textes << TexteMasqueRTF(it.fragment().charFormat());
        return textes;
    };
    const auto montre = [&] { return editeur.toPlainText().remove(QChar::ObjectReplacementCharacter); };
    const auto placer = [&](QTextCursor::MoveOperation Fin) {
        QTextCursor curseur(editeur.document());
        curseur.movePosition(Fin);
        curseur.movePosition(QTextCursor::StartOfBlock);
        editeur.setTextCursor(curseur);
    };
    QTextCursor premier(editeur.document());
    premier.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    editeur.setTextCursor(premier);
    fenetre.Action(QStringLiteral("Couper"))->trigger();
    const QMimeData* donnees = QApplication::clipboard()->mimeData();
    ASSERT_NE(donnees, nullptr);
    EXPECT_TRUE(donnees->text().contains(QStringLiteral("visible"))) << donnees->text().toStdString();
    EXPECT_TRUE(masques().isEmpty());
    placer(QTextCursor::End);
    fenetre.Action(QStringLiteral("Coller"))->trigger();
    EXPECT_EQ(montre(), QStringLiteral("Second\nPremier visible\nFin"));
    EXPECT_EQ(masques(), QStringList{QStringLiteral("caché ")});

    QTextCursor deplace(editeur.document());
    deplace.movePosition(QTextCursor::NextBlock);
    deplace.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editeur.setTextCursor(deplace);
    fenetre.Action(QStringLiteral("Copier"))->trigger();
    placer(QTextCursor::Start);
    fenetre.Action(QStringLiteral("Coller"))->trigger();
    EXPECT_EQ(montre(), QStringLiteral("Premier visibleSecond\nPremier visible\nFin"));
    EXPECT_EQ(masques(), (QStringList{QStringLiteral("caché "), QStringLiteral("caché ")}));
    fenetre.close();
}

// A note whose default font is Arial ("\deff") is shown in Arial, the text typed where it names
// no font as well, printed so and written back so.
TEST(EditeurRTF, PoliceParDefautDeLaNote)
{
    TFenetreNote note;
    TFormEditeurRTFEtendu& fenetre = note.Fenetre;
    fenetre.SetTexteRTF("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}\\pard Note en Arial\\par}");
    EXPECT_EQ(fenetre.Editeur().document()->defaultFont().family().toStdString(), "Arial");
    QTextCursor fin(fenetre.Editeur().document());
    fin.movePosition(QTextCursor::End);
    fin.insertText(QStringLiteral("Texte tapé"), QTextCharFormat());
    EXPECT_EQ(Faces(*fenetre.DocumentImprime()), QSet<QString>{QStringLiteral("Arial 12")});
    const QByteArray rtf = fenetre.TexteRTF();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}")) << rtf.constData();
    TFenetreNote relue;
    relue.Fenetre.SetTexteRTF(rtf);
    EXPECT_EQ(Faces(*relue.Fenetre.Editeur().document()), QSet<QString>{QStringLiteral("Arial 12")});
    relue.Fenetre.close();
    fenetre.close();
}
