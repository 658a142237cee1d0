/*
 * Runs the window that edits a rich-text note: it builds the menus, the bar and the zoom list
 * around one text editor, reads and writes the note as RTF, and prints it. The menu actions are
 * the centre of it: the bar, the pop-up, the modes and the enabling all find a command by its
 * caption. The text comes in through SetTexteRTF and goes out through TexteRTF, and MemoriserTexte
 * keeps the written form against which later changes are measured. Saving and closing first pass
 * through RefusEnregistrement. Printing, preview and PDF work on the copy DocumentImprime makes.
 * showEvent applies the mode and zoom and takes the reference text, so a note loaded before the
 * showing counts as unchanged.
 */
#include "F_EditeurRTFEtendu.h"

#include "F_DialoguesEditeurRTF.h"
#include "F_DialoguesFormatRTF.h"
#include "Registre.h"
#include "U_BorduresParagrapheRTF.h"
#include "U_CurseurAttente.h"
#include "U_EcritureRTF.h"
#include "U_HauteurLigneRTF.h"
#include "U_ImageRTF.h"
#include "U_Imprimante.h"
#include "U_PiedPageRTF.h"
#include "U_TablesJointesRTF.h"
#include "U_TexteMasqueRTF.h"
#include "U_TexteRiche.h"
#include "U_UnitesRTF.h"
#include "U_ZUBType.h"
#include "ZubMessageDlg.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidgetAction>

#include <algorithm>
#include <exception>
#include <functional>

namespace {

// The table of the text the cursor stands in; a frame of bordered paragraphs is none: the table
// commands would give it rows, columns or cells that are never written.
QTextTable* TableDuTexte(const QTextCursor& Curseur)
{
    // currentTable gives the innermost table around the caret. Bordered paragraphs standing inside
    // a table's cell therefore give null here, not the outer table, and the table commands do
    // nothing there.
    QTextTable* table = Curseur.currentTable();
    return table && !EstCadreParagraphes(*table) ? table : nullptr;
}

// Action done to the table and to the tables joined to it (a long table read), in one step to
// undo; a table an earlier action removed is left.
void PourTablesJointes(QTextTable& Table, const std::function<void(QTextTable&)>& Action)
{
    // Held by QPointer because an action may delete a table of the list: removing all of a table's
    // rows deletes the QTextTable, and its pointer then reads null instead of dangling.
    QList<QPointer<QTextTable>> tables;
    for (QTextTable* table : TablesJointesRTF(Table))
        tables << table;
    // This cursor changes nothing itself, it only carries the edit block. It is made from the
    // document before the first action, since Table may be gone by the time the block is ended.
    QTextCursor etape(Table.document());
    etape.beginEditBlock();
    for (const QPointer<QTextTable>& table : std::as_const(tables))
        if (table)
            Action(*table);
    etape.endEditBlock();
}

// Format merged into the runs of the document that Choisir picks.
void FusionnerFormat(QTextDocument& Document, const std::function<bool(const QTextCharFormat&)>& Choisir,
                     const QTextCharFormat& Format)
{
    // The ranges are collected before anything is merged: mergeCharFormat splits and joins
    // fragments, which would upset the iteration under way. Positions stay good all along, as a
    // format changes no character. A run at position 10 of length 5 is kept as {10, 15}.
    QList<std::pair<int, int>> etendues;
    for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it)
            if (Choisir(it.fragment().charFormat()))
                etendues.append({it.fragment().position(), it.fragment().position() + it.fragment().length()});
    QTextCursor curseur(&Document);
    for (const auto& [debut, fin] : std::as_const(etendues)) {
        curseur.setPosition(debut);
        curseur.setPosition(fin, QTextCursor::KeepAnchor);
        curseur.mergeCharFormat(Format);
    }
}

// A cell's format with none of its four sides drawn.
QTextTableCellFormat SansBordures()
{
    // The four widths are written as 0, not left unset. BorduresTrames compares the dialog's
    // answer with this format to learn that no side is wanted, and that equality covers the
    // formats' whole set of properties: one more property on either side would make them differ.
    QTextTableCellFormat format;
    for (QTextFormat::Property cote : {QTextFormat::TableCellTopBorder, QTextFormat::TableCellBottomBorder,
                                       QTextFormat::TableCellLeftBorder, QTextFormat::TableCellRightBorder})
        format.setProperty(cote, 0.0);
    return format;
}

// The table commands, enabled in the menu and shown in the pop-up only when the caret is in a table.
constexpr const char* CommandesTableau[] = {"Insérer une colonne", "Insérer une ligne", "Supprimer la colonne", "Supprimer la ligne",
                                            "Supprimer le tableau", "Sélectionner le tableau", "Fusionner les cellules",
                                            "Scinder la cellule", "Largeur de colonne...", "Fractionner le tableau",
                                            "Hauteur de ligne(s)..."};

// The page zooms in the order the list shows them, below the percentages. zpAucun has no entry: it
// stands for a plain percentage being in force.
const std::pair<TZoomPage, QString> ZoomsPage[] = {{TZoomPage::zpLargeurPage, QStringLiteral("Largeur de page")},
                                                   {TZoomPage::zpPageEntiere, QStringLiteral("Page entière")},
                                                   {TZoomPage::zpDeuxPages, QStringLiteral("Deux pages")}};

// Ends with a space because the file's name is put right after it. The window title also names the
// printed document.
const QString Titre = QStringLiteral("Editeur de texte formaté ");
// The registry key of the editor's settings and the section of its recent files.
const QString CleFichiersRecents = QStringLiteral("Software\\MELIX-TUVEN\\ZEVTexte\\FichierRecent");
// The number of names read, kept and written back, under the registry values Fichier1 to Fichier4.
constexpr int NombreFichiersRecents = 4;
// The widest picture put in, in the layout's pixels: the text width of an A4 page with margins of
// 1420 twips.
constexpr int LargeurImageMaximale = (11906 - 2 * 1420) / 15;

// A command of the toolbar: the menu item's caption (without "&"), its picture, and whether a
// read-only window shows it.
struct TBoutonBarre {
    // Must equal the menu caption once its "&" is taken out, accents and dots included, since
    // Action compares whole captions. A caption changed in CreerMenus alone makes the button
    // disappear from the bar without any error.
    const char* Action;
    const char* Image;
    // Needed beside the action's own visibility: a read-only window hides whole menus, yet the
    // commands inside them still count as visible.
    bool LectureSeule;
};

// The toolbar's groups, separated on the bar.
const std::vector<std::vector<TBoutonBarre>>& GroupesBarre()
{
    // Built at the first call and shared afterwards. The order of the groups, and of the commands
    // in each, is the order on the bar.
    static const std::vector<std::vector<TBoutonBarre>> groupes = {
        {{"Nouveau...", "document-new", false}, {"Ouvrir...", "document-open", false}, {"Enregistrer...", "document-save", false}},
        {{"Imprimer...", "document-print", true}, {"Aperçu avant impression", "document-print-preview", true}},
        {{"Couper", "edit-cut", false}, {"Copier", "edit-copy", true}, {"Coller", "edit-paste", false}},
        {{"Annuler", "edit-undo", false}, {"Rétablir", "edit-redo", false}},
        {{"Gras", "format-text-bold", false}, {"Italique", "format-text-italic", false}, {"Souligné", "format-text-underline", false}},
        {{"Aligné à gauche", "format-justify-left", false}, {"Centré", "format-justify-center", false},
         {"Aligné à droite", "format-justify-right", false}, {"Justifié", "format-justify-fill", false}},
        {{"Insérer un tableau...", "insert-table", false}},
    };
    return groupes;
}

// The page setup's margins in twips, as the printing of a document takes them.
QMarginsF MargesTwips(const QPageLayout& MiseEnPage)
{
    // An inch is 25.4 mm or 1440 twips, so a margin of 25.4 mm gives 1440 and one of 20 mm about
    // 1133.9. The values are not rounded here.
    const QMarginsF mm = MiseEnPage.margins(QPageLayout::Millimeter);
    const auto twips = [](qreal Mm) { return Mm * 1440 / 25.4; };
    return QMarginsF(twips(mm.left()), twips(mm.top()), twips(mm.right()), twips(mm.bottom()));
}

// The preview's printer as a page destination: its whole paper, the painter opened on it.
class TSortieApercu : public TSortieImpression {
public:
    // Making the painter on the printer starts the painting, and destroying this object ends it.
    // The object must therefore live as long as pages are being drawn, and the printer must
    // outlive it.
    explicit TSortieApercu(QPrinter& Imprimante) : FImprimante(Imprimante), FPainter(&Imprimante) {}
    QPainter* Canvas() override { return &FPainter; }
    // The full rectangle is the sheet with its margins, in dots at the printer's resolution. It
    // goes with setFullPage(true) in Apercu, which puts the drawing's origin at the corner of the
    // paper.
    int LargeurPageEnCours() const override { return FImprimante.pageLayout().fullRectPixels(FImprimante.resolution()).width(); }
    int HauteurPageEnCours() const override { return FImprimante.pageLayout().fullRectPixels(FImprimante.resolution()).height(); }
    int ResolutionSortie() const override { return FImprimante.resolution(); }
    // False when the painter could not start on the printer.
    bool Printing() const override { return FPainter.isActive(); }

private:
    QPrinter& FImprimante;
    QPainter FPainter;
};

// Base is the palette role a text edit fills its background with. The palette is copied, changed
// and set back, so the widget's other colours stay.
void Papier(QTextEdit& Editeur, const QColor& Couleur)
{
    QPalette palette = Editeur.palette();
    palette.setColor(QPalette::Base, Couleur);
    Editeur.setPalette(palette);
}

} // namespace

// Makes the widgets and their connections; the mode, the bar's buttons, the pictures and the
// recent files wait for showEvent. FPanelExercice is the parent handed to FAttention and
// FExercices, so it must be initialised before them, and in C++ the order of the fields'
// declarations decides that, not the order written here.
TFormEditeurRTFEtendu::TFormEditeurRTFEtendu(QWidget* Parent)
    : QMainWindow(Parent), FEditeur(new TEditeurNote(this)), FNoteAuto(new TEditeurNote(this)), FPanelExercice(new QWidget(this)),
      FAttention(new QLabel(FPanelExercice)), FExercices(new QComboBox(FPanelExercice)), FZoom(new QLabel(this))
{
    // primaryScreen can be null, in which case the wider size is taken.
    const QScreen* ecran = QApplication::primaryScreen();
    resize(ecran && ecran->geometry().width() <= 800 ? 790 : 865, 640);
    setWindowTitle(Titre);
    // One face for what names none: the text typed, the synthesis lines and a note read without a
    // font table, on screen and printed.
    FEditeur->setFont(PoliceTexteRiche());
    FNoteAuto->setFont(PoliceTexteRiche());
    FNoteAuto->setReadOnly(true);
    Papier(*FNoteAuto, palette().color(QPalette::Button));
    FNoteAuto->hide();
    FAttention->setStyleSheet(QStringLiteral("color: maroon"));
    auto* bas = new QHBoxLayout(FPanelExercice);
    bas->addWidget(FAttention, 1);
    bas->addWidget(FExercices);
    FPanelExercice->hide();
    auto* centre = new QWidget(this);
    auto* colonne = new QVBoxLayout(centre);
    colonne->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 against 2: when it is shown, the synthesis note gets about a third of the height
    // the two texts share. The exercise panel has no stretch and keeps its own height.
    colonne->addWidget(FNoteAuto, 1);
    colonne->addWidget(FEditeur, 2);
    colonne->addWidget(FPanelExercice);
    setCentralWidget(centre);
    statusBar()->addWidget(FZoom);
    // Done once, on the editor's own document: the texts loaded later are read into that same
    // document, not into a new one.
    EnregistrerChampsRTF(*FEditeur->document());
    CreerMenus();
    FListeZoom = new QComboBox(this);
    for (int zoom : ZoomsProposes())
        FListeZoom->addItem(QStringLiteral("%1 %").arg(zoom), zoom);
    // The page zooms' items hold their mode negated, so that no percentage is taken for one.
    for (const auto& [mode, libelle] : ZoomsPage)
        FListeZoom->addItem(libelle, -int(mode));
    FListeZoom->setToolTip(QStringLiteral("Zoom"));
    // activated is sent for a choice made by the user, not for setCurrentIndex. AfficherZoom can
    // therefore move the list to the current zoom without setting off another zoom.
    connect(FListeZoom, &QComboBox::activated, this, [this](int Item) {
        const int valeur = FListeZoom->itemData(Item).toInt();
        if (valeur < 0)
            SetZoomPage(TZoomPage(-valeur));
        else
            SetZoom(valeur);
    });
    // A scroll area gets its wheel and resize events through its viewport, so the filter is set
    // there and not on the editor itself.
    FEditeur->viewport()->installEventFilter(this);
    // The answer is the reason for a refusal, empty when the picture was put in.
    FEditeur->SurCollerImage = [this](const QImage& Image) { return InsererImage(Image); };
    FEditeur->SurBandeau = [this](bool EnTete) { EditerBandeau(EnTete); };
    // The list stays the window's action: the bar, emptied at each mode, only shows it.
    FActionZoom = new QWidgetAction(this);
    FActionZoom->setDefaultWidget(FListeZoom);
    FActionZoom->setText(QStringLiteral("Zoom"));
    FBarreOutils = addToolBar(QStringLiteral("Barre d'outils"));
    FBarreOutils->setObjectName(QStringLiteral("BarreOutils"));
    FBarreOutils->setMovable(false);
    FBarreOutils->setIconSize(QSize(22, 22));
    AfficherZoom();
    // What GererMenu enables depends on the caret, the selection and the clipboard, so a change in
    // each of the three runs it again.
    connect(FEditeur, &QTextEdit::cursorPositionChanged, this, &TFormEditeurRTFEtendu::GererMenu);
    connect(FEditeur, &QTextEdit::selectionChanged, this, &TFormEditeurRTFEtendu::GererMenu);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TFormEditeurRTFEtendu::GererMenu);
    // The list already shows the new item when this runs. FExerciceAffiche still holds the former
    // one, which is put back when the handler refuses or when there is no handler. It moves on
    // only once the change is accepted, and choosing the same exercise again calls nothing.
    connect(FExercices, &QComboBox::activated, this, [this](int Item) {
        if (Item == FExerciceAffiche)
            return;
        if (!(SurChangementExercice && SurChangementExercice(*this, Item)))
            FExercices->setCurrentIndex(FExerciceAffiche);
        else
            FExerciceAffiche = Item;
    });
}

TFormEditeurRTFEtendu::~TFormEditeurRTFEtendu() = default;

// The action belongs to the menu, and the connection ends with the window. The caption given here
// is also the key by which Action finds the command.
QAction* TFormEditeurRTFEtendu::Ajouter(QMenu& Menu, const QString& Texte, const std::function<void()>& Travail)
{
    QAction* action = Menu.addAction(Texte);
    connect(action, &QAction::triggered, this, Travail);
    return action;
}

// The captions written here are more than labels: with their "&" removed, they are what the bar,
// the modes, the enabling and the pop-up look for. "Co&uper" is sought as "Couper". Changing one
// means changing it in CommandesTableau, GroupesBarre, AppliquerMode, GererMenu and MenuContextuel
// wherever it appears.
void TFormEditeurRTFEtendu::CreerMenus()
{
    QMenu& fichier = *menuBar()->addMenu(QStringLiteral("&Fichier"));
    FMenuFichier = &fichier;
    Ajouter(fichier, QStringLiteral("&Nouveau..."), [this] {
        ProposerEnregistrement();
        FEditeur->clear();
        AfficherPoliceParDefaut();
        FFichier.clear();
        MettreAJourTitre(QString());
    });
    Ajouter(fichier, QStringLiteral("&Ouvrir..."), [this] { OuvrirFichier(QString()); });
    Ajouter(fichier, QStringLiteral("&Enregistrer..."), [this] { Enregistrer(false); });
    Ajouter(fichier, QStringLiteral("Enregistrer &sous..."), [this] { Enregistrer(true); });
    fichier.addSeparator();
    Ajouter(fichier, QStringLiteral("&Mise en page..."), [this] { MiseEnPage(); });
    Ajouter(fichier, QStringLiteral("&Aperçu avant impression"), [this] { Apercu(); });
    Ajouter(fichier, QStringLiteral("&Imprimer..."), [this] {
        if (ZubMessageDlg::Afficher(QStringLiteral("Etes-vous sûr de vouloir imprimer ?"), mtConfirmation, mbOKCancel) == mrOk)
            Imprimer();
    });
    fichier.addSeparator();
    // The recent files go between these two separators.
    FSeparateurRecents = fichier.addSeparator();
    Ajouter(fichier, QStringLiteral("&Quitter"), [this] { close(); });

    QMenu& edition = *menuBar()->addMenu(QStringLiteral("&Edition"));
    Ajouter(edition, QStringLiteral("&Annuler"), [this] { FEditeur->undo(); });
    Ajouter(edition, QStringLiteral("&Rétablir"), [this] { FEditeur->redo(); });
    edition.addSeparator();
    Ajouter(edition, QStringLiteral("Co&uper"), [this] { FEditeur->cut(); });
    Ajouter(edition, QStringLiteral("&Copier"), [this] { FEditeur->copy(); });
    Ajouter(edition, QStringLiteral("C&oller"), [this] { FEditeur->paste(); });
    Ajouter(edition, QStringLiteral("&Tout sélectionner"), [this] { FEditeur->selectAll(); });

    QMenu& insertion = *menuBar()->addMenu(QStringLiteral("&Insertion"));
    Ajouter(insertion, QStringLiteral("Saut de &page"), [this] {
        QTextCursor curseur = FEditeur->textCursor();
        // A fresh format, not the current paragraph's: the paragraph opened after the break has
        // the page break and none of the alignment or indents of the one before.
        QTextBlockFormat saut;
        saut.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        curseur.insertBlock(saut);
    });
    Ajouter(insertion, QStringLiteral("&Date"), [this] {
        FEditeur->textCursor().insertText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    });
    Ajouter(insertion, QStringLiteral("&Heure"), [this] {
        FEditeur->textCursor().insertText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    });
    Ajouter(insertion, QStringLiteral("&Numéro de page"), [this] { InsererChamp(TChampRTF::NumeroPage); });
    Ajouter(insertion, QStringLiteral("N&ombre de pages"), [this] { InsererChamp(TChampRTF::NombrePages); });
    insertion.addSeparator();
    Ajouter(insertion, QStringLiteral("&Image..."), [this] {
        const QString nom = QFileDialog::getOpenFileName(this, QStringLiteral("Image"), QString(),
                                                         QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (!nom.isEmpty())
            InsererImage(nom);
    });
    Ajouter(insertion, QStringLiteral("&Caractères spéciaux..."), [this] { CaracteresSpeciaux(); });

    QMenu& format = *menuBar()->addMenu(QStringLiteral("F&ormat"));
    Ajouter(format, QStringLiteral("&Police..."), [this] {
        QTextCursor curseur = FEditeur->textCursor();
        TFormRTFPolice dialogue(FEditeur->currentFont(), this);
        dialogue.SetMasque(EtatMasqueSelectionRTF(curseur), curseur.hasSelection());
        if (dialogue.exec() != QDialog::Accepted)
            return;
        // The font goes to the editor's own selection, or to the text typed next when nothing is
        // selected. The hidden state is a separate step, made through the cursor taken before the
        // dialog was opened.
        FEditeur->setCurrentFont(dialogue.selectedFont());
        // This tests whether a choice was made, not which one. An optional holding false still
        // enters, and shows text that was hidden.
        if (const std::optional<bool> masquer = dialogue.Masquer()) {
            MasquerSelectionRTF(curseur, *masquer);
            FEditeur->setTextCursor(curseur);
        }
    });
    Ajouter(format, QStringLiteral("&Gras"), [this] {
        // Faces heavier than bold count as bold and go back to normal, while a demi-bold one,
        // below the threshold, goes to bold first.
        FEditeur->setFontWeight(FEditeur->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    });
    Ajouter(format, QStringLiteral("&Italique"), [this] { FEditeur->setFontItalic(!FEditeur->fontItalic()); });
    Ajouter(format, QStringLiteral("&Souligné"), [this] { FEditeur->setFontUnderline(!FEditeur->fontUnderline()); });
    format.addSeparator();
    Ajouter(format, QStringLiteral("Aligné à &gauche"), [this] { FEditeur->setAlignment(Qt::AlignLeft); });
    Ajouter(format, QStringLiteral("&Centré"), [this] { FEditeur->setAlignment(Qt::AlignHCenter); });
    Ajouter(format, QStringLiteral("Aligné à &droite"), [this] { FEditeur->setAlignment(Qt::AlignRight); });
    Ajouter(format, QStringLiteral("&Justifié"), [this] { FEditeur->setAlignment(Qt::AlignJustify); });
    format.addSeparator();
    Ajouter(format, QStringLiteral("P&aragraphe..."), [this] { Paragraphe(); });
    Ajouter(format, QStringLiteral("Puces et &numéros..."), [this] { PucesNumeros(); });
    Ajouter(format, QStringLiteral("&Bordures et trames..."), [this] { BorduresTrames(); });
    Ajouter(format, QStringLiteral("&Tabulations..."), [this] { Tabulations(); });

    QMenu& tableau = *menuBar()->addMenu(QStringLiteral("&Tableau"));
    Ajouter(tableau, QStringLiteral("Insérer un &tableau..."), [this] { InsererTableau(); });
    Ajouter(tableau, QStringLiteral("Insérer une &colonne"), [this] {
        // The column number is captured once, before any table changes, and the same one serves
        // for all the joined tables so that their columns stay in line. insertColumns puts the new
        // column before the number given: with the caret in column 2, 3 is passed and the column
        // appears on its right.
        if (QTextTable* t = TableDuTexte(FEditeur->textCursor()))
            PourTablesJointes(*t, [c = t->cellAt(FEditeur->textCursor()).column() + 1](QTextTable& T) { T.insertColumns(c, 1); });
    });
    Ajouter(tableau, QStringLiteral("Insérer une &ligne"), [this] {
        // A row belongs to a single table of a joined run, so unlike a column it is added to the
        // caret's table alone, just below the caret's row.
        if (QTextTable* t = TableDuTexte(FEditeur->textCursor()))
            t->insertRows(t->cellAt(FEditeur->textCursor()).row() + 1, 1);
    });
    Ajouter(tableau, QStringLiteral("Supprimer la c&olonne"), [this] {
        if (QTextTable* t = TableDuTexte(FEditeur->textCursor()))
            PourTablesJointes(*t, [c = t->cellAt(FEditeur->textCursor()).column()](QTextTable& T) { T.removeColumns(c, 1); });
    });
    Ajouter(tableau, QStringLiteral("Supprimer la li&gne"), [this] {
        if (QTextTable* t = TableDuTexte(FEditeur->textCursor()))
            t->removeRows(t->cellAt(FEditeur->textCursor()).row(), 1);
    });
    Ajouter(tableau, QStringLiteral("Supprimer le t&ableau"), [this] {
        // In Qt, removing all of a table's rows removes the table itself, and not just its
        // content. This is the case for which PourTablesJointes watches its pointers.
        if (QTextTable* t = TableDuTexte(FEditeur->textCursor()))
            PourTablesJointes(*t, [](QTextTable& T) { T.removeRows(0, T.rows()); });
    });
    Ajouter(tableau, QStringLiteral("&Sélectionner le tableau"), [this] {
        if (QTextTable* t = TableDuTexte(FEditeur->textCursor())) {
            // The selection runs from the first joined table to the last, so a long table read in
            // several pieces is taken as one.
            const QList<QTextTable*> tables = TablesJointesRTF(*t);
            QTextCursor curseur = FEditeur->textCursor();
            // firstPosition and lastPosition lie inside the table. One position further out on
            // each side takes in the characters that open and close the table in the document, so
            // the selection holds the tables themselves and not only the text of their cells.
            curseur.setPosition(tables.first()->firstPosition() - 1);
            curseur.setPosition(tables.last()->lastPosition() + 1, QTextCursor::KeepAnchor);
            FEditeur->setTextCursor(curseur);
        }
    });
    Ajouter(tableau, QStringLiteral("&Fractionner le tableau"), [this] { FractionnerTableau(); });
    Ajouter(tableau, QStringLiteral("F&usionner les cellules"), [this] { FusionnerCellules(); });
    Ajouter(tableau, QStringLiteral("Scin&der la cellule"), [this] {
        QTextCursor curseur = FEditeur->textCursor();
        if (QTextTable* t = TableDuTexte(curseur)) {
            const QTextTableCell cellule = t->cellAt(curseur);
            // One by one cells: a merged cell gives back the cells it had covered, its text
            // staying in the first. Qt splits only cells that span several rows or columns, so a
            // plain cell is left as it is.
            t->splitCell(cellule.row(), cellule.column(), 1, 1);
        }
    });
    Ajouter(tableau, QStringLiteral("Largeur de colo&nne..."), [this] { LargeurColonne(); });
    Ajouter(tableau, QStringLiteral("&Hauteur de ligne(s)..."), [this] { HauteurLigne(); });

    QMenu& signets = *menuBar()->addMenu(QStringLiteral("&Signets"));
    Ajouter(signets, QStringLiteral("&Gestion des signets..."), [this] {
        // The dialog starts from the menu's tick and gives its own back. setChecked sends no
        // triggered signal, so AfficherSignets is not run from here.
        TFormRTFGestionSignet gestion(*FEditeur, this);
        gestion.SetSignetVisible(FAfficherSignets->isChecked());
        gestion.AfficherFeuille();
        FAfficherSignets->setChecked(gestion.SignetVisible());
    });
    Ajouter(signets, QStringLiteral("&Créer le signet"), [this] { CreerSignetSelection(); });
    // triggered comes after the tick has changed, so isChecked already gives the state the user
    // asked for.
    FAfficherSignets = Ajouter(signets, QStringLiteral("&Afficher les signets"), [this] {
        AfficherSignets(*FEditeur, FAfficherSignets->isChecked());
    });
    FAfficherSignets->setCheckable(true);
    FAfficherSignets->setChecked(true);

    QMenu& options = *menuBar()->addMenu(QStringLiteral("O&ptions"));
    // The command's own work is empty because the effect hangs on toggled, which is sent for a
    // tick set by code as well as by the user. The document's option is read, one flag changed and
    // the whole set back, so the two display options do not undo each other.
    const auto drapeau = [this, &options](const QString& Texte, QTextOption::Flag Option) {
        QAction* action = Ajouter(options, Texte, [] {});
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, [this, Option](bool Actif) {
            QTextOption texte = FEditeur->document()->defaultTextOption();
            texte.setFlags(Actif ? texte.flags() | Option : texte.flags() & ~Option);
            FEditeur->document()->setDefaultTextOption(texte);
        });
    };
    drapeau(QStringLiteral("Afficher les &retours chariots"), QTextOption::ShowLineAndParagraphSeparators);
    drapeau(QStringLiteral("Afficher les &tabulations"), QTextOption::ShowTabsAndSpaces);

    // Starts empty and is filled by AjouterOutil. AppliquerMode hides it as long as it has no
    // entry.
    FMenuOutils = menuBar()->addMenu(QStringLiteral("O&utils"));
    QMenu& aide = *menuBar()->addMenu(QStringLiteral("&?"));
    Ajouter(aide, QStringLiteral("&A propos de"), [this] {
        TFormRTFAProposEditeur apropos(QStringLiteral("Éditeur de Texte"), this);
        apropos.exec();
    });

    FEditeur->setContextMenuPolicy(Qt::CustomContextMenu);
    // The unique_ptr returned lives until the end of this statement, hence until exec has
    // returned, and the pop-up is then destroyed.
    connect(FEditeur, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Position) { MenuContextuel()->exec(FEditeur->mapToGlobal(Position)); });
}

// The pop-up's entries run the menu's commands; a read-only text offers only Copier.
std::unique_ptr<QMenu> TFormEditeurRTFEtendu::MenuContextuel()
{
    // Brings the commands' states up to date first, since the entries below copy them once and do
    // not follow them later.
    GererMenu();
    auto menu = std::make_unique<QMenu>(this);
    const bool lectureSeule = FEditeur->isReadOnly();
    // Each entry is an action of the pop-up that triggers the menu's command, so the work is
    // written in one place only. A caption matching no command gives no entry.
    const auto reprendre = [this, &menu](const QString& Texte, bool Visible) {
        QAction* commande = Action(Texte);
        if (!commande || !Visible)
            return;
        QAction* entree = menu->addAction(Texte);
        entree->setEnabled(commande->isEnabled());
        connect(entree, &QAction::triggered, commande, &QAction::trigger);
    };
    reprendre(QStringLiteral("Couper"), !lectureSeule);
    reprendre(QStringLiteral("Copier"), true);
    reprendre(QStringLiteral("Coller"), !lectureSeule);
    const bool dansTable = !lectureSeule && TableDuTexte(FEditeur->textCursor());
    if (dansTable)
        menu->addSeparator();
    for (const char* texte : CommandesTableau)
        reprendre(QString::fromUtf8(texte), dansTable);
    const QTextCursor curseur = FEditeur->textCursor();
    // A selection already in a bookmark makes none of its own.
    const bool signet = !lectureSeule && !curseur.selectedText().trimmed().isEmpty() && curseur.charFormat().anchorNames().isEmpty();
    if (signet)
        menu->addSeparator();
    reprendre(QStringLiteral("Créer le signet"), signet);
    return menu;
}

QAction* TFormEditeurRTFEtendu::Action(const QString& Texte) const
{
    // Searches all the window's descendants and takes the first match. text() returns a copy, so
    // taking the "&" out leaves the menu's shortcut letter in place. The callers test the result
    // for null and skip the command.
    for (QAction* action : findChildren<QAction*>())
        if (action->text().remove(u'&') == Texte)
            return action;
    return nullptr;
}

QByteArray TFormEditeurRTFEtendu::TexteRTF() const
{
    // The document is written anew at each call, so the cost grows with the note. The comparisons
    // with FTexteOrigine rely on two writings of an unchanged text giving the same bytes.
    return EcrireRTF(*FEditeur->document());
}

void TFormEditeurRTFEtendu::SetTexteRTF(const QByteArray& Texte)
{
    // A long note takes seconds to read and lay out.
    const TCurseurAttente attente;
    // Loading comes first: the default font is read from the document just loaded, the bookmarks
    // shown are those of the new text, and the layout has to be made with both in place.
    ChargerRTF(*FEditeur->document(), Texte);
    AfficherPoliceParDefaut();
    AfficherSignets(*FEditeur, FAfficherSignets->isChecked());
    // Laid out now, under the wait cursor, rather than at the first painting (a table of thousands
    // of cells is laid out whole, seconds).
    FEditeur->Actualiser();
    // The size itself is not used: asking for it is what makes Qt finish the layout.
    FEditeur->document()->documentLayout()->documentSize();
}

// The text typed where the note names no font is shown in the note's default font, in which it
// is written back.
void TFormEditeurRTFEtendu::AfficherPoliceParDefaut()
{
    // Starts from the common face and replaces only the family, so the size and the other traits
    // stay. As the document's default font it reaches just the text that names no font, and
    // changes no run's format.
    QFont police = PoliceTexteRiche();
    police.setFamily(PoliceParDefautRTF(*FEditeur->document()));
    FEditeur->document()->setDefaultFont(police);
}

bool TFormEditeurRTFEtendu::EstVide() const
{
    // Qt counts any character, so a note holding a lone picture or one extra empty paragraph is
    // not empty.
    return FEditeur->document()->isEmpty();
}

void TFormEditeurRTFEtendu::SetDocument(const QString& Fichier)
{
    FFichier = Fichier;
    OuvrirFichier(Fichier);
}

void TFormEditeurRTFEtendu::OuvrirFichier(const QString& Fichier)
{
    // Only this mode offers Ouvrir and the recent files, where opening replaces a text the user
    // may have changed. It is asked about while that text is still in the editor.
    if (FMode == TModeUtilisation::tmuPlusieurFichier)
        ProposerEnregistrement();
    QString nom = Fichier;
    if (nom.isEmpty())
        nom = QFileDialog::getOpenFileName(this, QStringLiteral("Ouvrir"), QString(), QStringLiteral("Texte formaté (*.rtf)"));
    if (nom.isEmpty())
        return;
    QFile fichier(nom);
    if (!fichier.open(QIODevice::ReadOnly)) {
        ZubMessageDlg::Afficher(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(nom, fichier.errorString()), mtError,
                                {mbOK});
        return;
    }
    FEditeur->clear();
    SetTexteRTF(fichier.readAll());
    // Set only now that the file has been read: cancelling the dialog or failing to open the file
    // returns earlier, leaving the name and the text as they were.
    FFichier = nom;
    MettreAJourTitre(nom);
    AjouterFichierRecent(nom);
    FEditeur->moveCursor(QTextCursor::Start);
    // The reference is the text as the editor writes it, not the bytes of the file. Whatever
    // differs between the two writings is thus not taken for a change by the user.
    MemoriserTexte();
}

void TFormEditeurRTFEtendu::Enregistrer(bool Sous)
{
    QString nom = FFichier;
    if (Sous || nom.isEmpty())
        nom = QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer sous"), FFichier, QStringLiteral("Texte formaté (*.rtf)"));
    if (nom.isEmpty())
        return;
    // Checked before the file is touched, so a refused text never reaches the disk.
    if (!TexteEnregistrable())
        return;
    // Written aside and put in place whole: a failed write leaves the file as it was.
    QSaveFile fichier(nom);
    const QByteArray texte = TexteRTF();
    // The three steps stop at the first that fails, and a short write counts as a failure. The
    // file takes its new content in commit; without it, QSaveFile drops what was written aside.
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(texte) != texte.size() || !fichier.commit()) {
        ZubMessageDlg::Afficher(QStringLiteral("Impossible d'enregistrer le fichier \"%1\" : %2").arg(nom, fichier.errorString()),
                                mtError, {mbOK});
        return;
    }
    FFichier = nom;
    MettreAJourTitre(nom);
    AjouterFichierRecent(nom);
    MemoriserTexte();
}

void TFormEditeurRTFEtendu::MettreAJourTitre(const QString& Fichier)
{
    setWindowTitle(Titre + Fichier);
}

void TFormEditeurRTFEtendu::SetModeUtilisation(TModeUtilisation Mode)
{
    FMode = Mode;
    AppliquerMode();
}

void TFormEditeurRTFEtendu::AppliquerMode()
{
    // Everything is made visible first, so that modes can follow one another: each case below has
    // only to hide. The search goes down into the menus, and so also shows the tools menu and the
    // recent files, which are set right further down.
    for (QAction* action : menuBar()->findChildren<QAction*>())
        action->setVisible(true);
    // This also ends a read-only state set by SetLectureSeule, so that setting holds only when
    // made after this method, which showEvent calls too.
    FEditeur->setReadOnly(false);
    const auto cacher = [this](std::initializer_list<const char*> Textes) {
        for (const char* texte : Textes)
            if (QAction* action = Action(QString::fromUtf8(texte)))
                action->setVisible(false);
    };
    switch (FMode) {
    case TModeUtilisation::tmuVisuSeul:
        // These are the bar's top menus, of which only Fichier stays. Hiding a menu does not hide
        // its commands one by one: Copier remains visible of its own, which is what lets it stay
        // on the toolbar.
        for (QAction* action : menuBar()->actions())
            action->setVisible(action->text().remove(u'&') == QLatin1String("Fichier"));
        cacher({"Nouveau...", "Ouvrir...", "Enregistrer...", "Enregistrer sous...", "Mise en page..."});
        FEditeur->setReadOnly(true);
        setWindowTitle(Titre + QStringLiteral("Document non modifiable."));
        break;
    case TModeUtilisation::tmuSansFichier: cacher({"Nouveau...", "Ouvrir...", "Enregistrer...", "Enregistrer sous..."}); break;
    case TModeUtilisation::tmuUnFichier: cacher({"Nouveau...", "Ouvrir...", "Enregistrer sous..."}); break;
    case TModeUtilisation::tmuPlusieurFichier: break;
    }
    // The order of the last calls matters: the recent files and the toolbar read the visibility
    // just given to the commands, and GererMenu reads whether the text is read-only.
    FMenuOutils->menuAction()->setVisible(!FMenuOutils->actions().isEmpty() && FMode != TModeUtilisation::tmuVisuSeul);
    AfficherFichiersRecents();
    RemplirBarreOutils();
    GererMenu();
}

// The menu items hidden by the mode leave the bar with them (they are the same actions); a
// read-only window keeps only printing and copying.
void TFormEditeurRTFEtendu::RemplirBarreOutils()
{
    FBarreOutils->clear();
    const bool lectureSeule = FMode == TModeUtilisation::tmuVisuSeul;
    for (const std::vector<TBoutonBarre>& groupe : GroupesBarre()) {
        // Gathered per group so that a group with nothing to show leaves no separator either. In a
        // read-only window the bar comes down to Imprimer and Aperçu, then Copier, then the zoom.
        QList<QAction*> actions;
        for (const TBoutonBarre& bouton : groupe)
            if (QAction* action = Action(QString::fromUtf8(bouton.Action)); action && action->isVisible() && (bouton.LectureSeule || !lectureSeule))
                actions << action;
        if (actions.isEmpty())
            continue;
        if (!FBarreOutils->actions().isEmpty())
            FBarreOutils->addSeparator();
        FBarreOutils->addActions(actions);
    }
    FBarreOutils->addSeparator();
    FBarreOutils->addAction(FActionZoom);
}

// The pictures of the theme's set go to the commands of the bar (and of their menus).
void TFormEditeurRTFEtendu::ChargerImagesBarre()
{
    // The icon is set on the action, which the menu and the bar share. It therefore makes no
    // difference that showEvent calls this before the bar is filled.
    ChargerSVGWPList(FImagesBarre);
    for (const std::vector<TBoutonBarre>& groupe : GroupesBarre())
        for (const TBoutonBarre& bouton : groupe)
            if (QAction* action = Action(QString::fromUtf8(bouton.Action)))
                action->setIcon(FImagesBarre.Image(QString::fromLatin1(bouton.Image)));
}

void TFormEditeurRTFEtendu::GererMenu()
{
    // "Insérer un tableau..." is not in CommandesTableau and so stays enabled outside a table,
    // where the eleven others are greyed.
    const bool dansTable = TableDuTexte(FEditeur->textCursor()) != nullptr;
    for (const char* texte : CommandesTableau)
        if (QAction* action = Action(QString::fromUtf8(texte)))
            action->setEnabled(dansTable);
    if (QAction* coller = Action(QStringLiteral("Coller")))
        coller->setEnabled(!FEditeur->isReadOnly() && FEditeur->canPaste());
    if (QAction* creer = Action(QStringLiteral("Créer le signet")))
        creer->setEnabled(!FEditeur->textCursor().selectedText().trimmed().isEmpty());
    if (QAction* couper = Action(QStringLiteral("Couper")))
        couper->setEnabled(FEditeur->textCursor().hasSelection());
    if (QAction* copier = Action(QStringLiteral("Copier")))
        copier->setEnabled(FEditeur->textCursor().hasSelection());
}

void TFormEditeurRTFEtendu::AfficherZoom()
{
    // The label gives the percentage in force even under a page zoom, while the list then shows
    // the name of that zoom.
    FZoom->setText(QStringLiteral("Zoom = %1%").arg(FPourcentageZoom));
    if (!FListeZoom)
        return;
    // A percentage the list does not offer (the wheel's steps of 10 %) is shown by an item of its
    // own among the percentages, the one shown before it taken away.
    for (int item = FListeZoom->count() - 1; item >= 0; --item)
        if (const int valeur = FListeZoom->itemData(item).toInt(); valeur > 0 && !ZoomsProposes().contains(valeur))
            FListeZoom->removeItem(item);
    // A page zoom is looked up by its negated mode, as the constructor stored it. It has its item
    // already, so only percentages come to be inserted below.
    const int valeur = FZoomPage == TZoomPage::zpAucun ? FPourcentageZoom : -int(FZoomPage);
    int item = FListeZoom->findData(valeur);
    if (item < 0) {
        // Finds the place that keeps the list in descending order. For 120, the items 500, 200 and
        // 150 are passed and it goes in at index 3, before 100. The page zooms hold negative
        // values, so a percentage under 10 still stops before them.
        item = 0;
        while (item < FListeZoom->count() && FListeZoom->itemData(item).toInt() > valeur)
            ++item;
        FListeZoom->insertItem(item, QStringLiteral("%1 %").arg(valeur), valeur);
    }
    FListeZoom->setCurrentIndex(item);
}

const QList<int>& TFormEditeurRTFEtendu::ZoomsProposes()
{
    // Kept in descending order, on which AfficherZoom relies to place a percentage that is not
    // listed here.
    static const QList<int> zooms = {500, 200, 150, 100, 75, 50, 25, 10};
    return zooms;
}

void TFormEditeurRTFEtendu::SetZoom(int Pourcentage)
{
    // A zoom beyond 1000 % is set back to 100 %.
    FZoomPage = TZoomPage::zpAucun;
    FPourcentageZoom = Pourcentage > 0 && Pourcentage <= 1000 ? Pourcentage : 100;
    // Undoes the fixed line width a page zoom may have left: lines follow the window's width
    // again. With FZoomPage cleared above, a resize no longer recomputes the zoom.
    FEditeur->setLineWrapMode(QTextEdit::WidgetWidth);
    AppliquerZoom(*FEditeur, FPourcentageZoom, FPeripheriqueZoom);
    AfficherZoom();
}

void TFormEditeurRTFEtendu::SetZoomPage(TZoomPage Mode)
{
    if (Mode == TZoomPage::zpAucun) {
        SetZoom(100);
        return;
    }
    FZoomPage = Mode;
    const qreal dpi = logicalDpiX();
    // The percentage depends on the room in the view and on the page setup, so eventFilter and
    // SetMiseEnPage call this method again when either changes.
    FPourcentageZoom = PourcentagePage(Mode, FMiseEnPage, FEditeur->viewport()->size(), dpi);
    // Lines break at the width of the page's text at this zoom, whatever the width of the window.
    FEditeur->setLineWrapMode(QTextEdit::FixedPixelWidth);
    FEditeur->setLineWrapColumnOrWidth(qRound(LargeurTextePage(FMiseEnPage, FPourcentageZoom, dpi)));
    AppliquerZoom(*FEditeur, FPourcentageZoom, FPeripheriqueZoom);
    AfficherZoom();
}

bool TFormEditeurRTFEtendu::eventFilter(QObject* Objet, QEvent* Event)
{
    // A resize is handled and then passed on, since the editor needs it too. A wheel turn with
    // Ctrl is stopped here so that it does not also scroll; without Ctrl it goes through.
    if (Objet == FEditeur->viewport()) {
        if (Event->type() == QEvent::Resize && FZoomPage != TZoomPage::zpAucun) {
            SetZoomPage(FZoomPage);
        } else if (Event->type() == QEvent::Wheel) {
            // QTextEdit zooms only a read-only text by itself, through its font: the wheel goes
            // through the editor's own zoom, editable or not.
            const auto* roue = static_cast<QWheelEvent*>(Event);
            if (roue->modifiers() & Qt::ControlModifier) {
                // The sum is brought down to a multiple of 10: from 75, one step up gives 85, then
                // 80, and one step down gives 65, then 60. The result is held between 10 and 500.
                // A purely sideways turn changes nothing, and a step taken under a page zoom
                // leaves that zoom.
                const int pas = roue->angleDelta().y() > 0 ? 10 : roue->angleDelta().y() < 0 ? -10 : 0;
                if (pas != 0)
                    SetZoom(std::clamp((FPourcentageZoom + pas) / 10 * 10, 10, 500));
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(Objet, Event);
}

void TFormEditeurRTFEtendu::SetNoteAuto(const QByteArray& Texte)
{
    // Only loads the synthesis note: it is shown, and printed, once SetAfficherNoteAuto asks for
    // it.
    ChargerRTF(*FNoteAuto->document(), Texte);
}

void TFormEditeurRTFEtendu::SetAfficherNoteAuto(bool Afficher)
{
    // Kept in a field because a widget's isVisible is also false while its window is hidden.
    // DocumentImprime reads the field, so the note can be printed from a window not yet shown.
    FAfficherNoteAuto = Afficher;
    FNoteAuto->setVisible(Afficher);
}

void TFormEditeurRTFEtendu::SetExercices(const QStringList& Exercices, int Selection)
{
    // Marks the text as a cycle note for good: ProposerEnregistrement then asks about its changes
    // in any mode, provided that the text is editable. The selection set by code sends no
    // activated signal, so FExerciceAffiche is set by hand.
    FNoteCycle = true;
    FExercices->clear();
    FExercices->addItems(Exercices);
    FExercices->setCurrentIndex(Selection);
    FExerciceAffiche = Selection;
    FPanelExercice->show();
}

void TFormEditeurRTFEtendu::SetAttention(const QString& Texte)
{
    FAttention->setText(Texte);
}

int TFormEditeurRTFEtendu::ExerciceChoisi() const
{
    // While SurChangementExercice runs this is already the exercise asked for, not the one whose
    // note is displayed. It is -1 when the list is empty.
    return FExercices->currentIndex();
}

void TFormEditeurRTFEtendu::SetLectureSeule(bool LectureSeule)
{
    FEditeur->setReadOnly(LectureSeule);
    // After the change of state, since Coller is enabled from it. The mode itself is not changed,
    // so the Fichier menu keeps its commands.
    GererMenu();
    Papier(*FEditeur, LectureSeule ? palette().color(QPalette::Button) : QColor(Qt::white));
    FMenuOutils->menuAction()->setVisible(!LectureSeule && !FMenuOutils->actions().isEmpty());
}

void TFormEditeurRTFEtendu::MemoriserTexte()
{
    // RefusEnregistrement takes a text equal to this one as already read and does not read it
    // again. Call this only on a text just loaded or just accepted for saving.
    FTexteOrigine = TexteRTF();
    FDocModifie = false;
}

void TFormEditeurRTFEtendu::AjouterOutil(std::shared_ptr<TOutilsEditeurRTF> Outil)
{
    // The same tool object offered twice gets a single entry; two objects with the same caption
    // get one each.
    for (const auto& [action, outil] : FOutils)
        if (outil == Outil)
            return;
    // Taken before the pointer is moved into FOutils, which keeps the tool alive for the command.
    // Wherever an entry is removed, its action is deleted first, so the command cannot run on a
    // tool already released.
    TOutilsEditeurRTF* brut = Outil.get();
    QAction* action = Ajouter(*FMenuOutils, Outil->Libelle, [this, brut] { brut->Executer(*this); });
    FOutils.emplace_back(action, std::move(Outil));
    FMenuOutils->menuAction()->setVisible(FMode != TModeUtilisation::tmuVisuSeul);
}

// A null tool removes them all. The walk goes backwards so that erasing does not disturb it: erase
// returns the place just after the entry removed, and the next step back lands on the entry before
// it. With a single tool, erase returns the end, which is then also the beginning, and the loop
// stops.
void TFormEditeurRTFEtendu::SupprimerOutil(const TOutilsEditeurRTF* Outil)
{
    for (auto it = FOutils.end(); it != FOutils.begin();) {
        --it;
        if (Outil && it->second.get() != Outil)
            continue;
        // Deleting the action takes it out of the menu as well.
        delete it->first;
        it = FOutils.erase(it);
    }
    FMenuOutils->menuAction()->setVisible(!FOutils.empty() && FMode != TModeUtilisation::tmuVisuSeul);
}

std::unique_ptr<QTextDocument> TFormEditeurRTFEtendu::DocumentImprime()
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(PoliceTexteRiche());
    QTextCursor fin(document.get());
    // The synthesis comes first, only when it is displayed and has text. The paragraph opened
    // after it starts a new page, so the note never begins on the synthesis' last page.
    if (FAfficherNoteAuto && !FNoteAuto->document()->isEmpty()) {
        fin.insertFragment(QTextDocumentFragment(FNoteAuto->document()));
        QTextBlockFormat section;
        section.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        fin.insertBlock(section);
    }
    // The note is printed from a copy, markers hidden and codes answered: the text shown and its
    // caret are never changed by printing.
    std::unique_ptr<QTextDocument> note(FEditeur->document()->clone());
    // Bookmarked text is recognised by its anchor names. A transparent background merged over it
    // hides the marker's colour in the copy, whether or not the bookmarks are being displayed.
    QTextCharFormat transparent;
    transparent.setBackground(QColor(Qt::transparent));
    FusionnerFormat(*note, [](const QTextCharFormat& Format) { return !Format.anchorNames().isEmpty(); }, transparent);
    // The text that names no font prints in the note's default font, not in the synthesis' one.
    QTextCharFormat police;
    // Needed because an inserted fragment takes the default font of the document that receives it.
    // Writing the family on the runs that name none, before the insertion, makes the note print as
    // it is shown.
    police.setFontFamilies({PoliceParDefautRTF(*note)});
    FusionnerFormat(*note, [](const QTextCharFormat& Format) { return Format.fontFamilies().toStringList().isEmpty(); }, police);
    TraiterCodesCommentaire(*note, SurCodeCommentaire);
    fin.insertFragment(QTextDocumentFragment(note.get()));
    RattacherImagesRTF(*document);
    // Page groups such as the header and footer belong to the document and not to its text, so the
    // fragments inserted above do not bring them. They are taken from the editor's document, not
    // from the copy.
    CopierGroupesPageRTF(*FEditeur->document(), *document);
    return document;
}

void TFormEditeurRTFEtendu::ExporterPDF(const QString& Fichier)
{
    std::unique_ptr<QTextDocument> document = DocumentImprime();
    ImprimerDocumentPDF(*document, Fichier, windowTitle());
}

void TFormEditeurRTFEtendu::Imprimer()
{
    TImprimante imprimante;
    QPrintDialog dialogue(&imprimante.Printer(), this);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    std::unique_ptr<QTextDocument> document = DocumentImprime();
    // Set after the print dialog, so the paper size of the page setup prevails over one picked
    // there. The orientation is likewise taken from the page setup.
    imprimante.Printer().setPageSize(FMiseEnPage.pageSize());
    imprimante.BeginDoc(FMiseEnPage.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait, windowTitle());
    try {
        // A failure part way aborts the job before going on to the caller, so the printer is not
        // left with an open document. EndDoc is reached only when all the pages were drawn.
        ImprimerDocument(*document, imprimante, [&imprimante] { imprimante.NewPage(); }, MargesTwips(FMiseEnPage));
    } catch (...) {
        imprimante.Abort();
        throw;
    }
    imprimante.EndDoc();
}

void TFormEditeurRTFEtendu::SetMiseEnPage(const QPageLayout& MiseEnPage)
{
    FMiseEnPage = MiseEnPage;
    // A page zoom is computed from the paper and its margins, so it is applied again. A percentage
    // does not depend on them.
    if (FZoomPage != TZoomPage::zpAucun)
        SetZoomPage(FZoomPage);
}

void TFormEditeurRTFEtendu::MiseEnPage()
{
    // This printer prints nothing: it carries the page layout into Qt's dialog and back.
    // Cancelling leaves FMiseEnPage untouched.
    QPrinter imprimante(QPrinter::ScreenResolution);
    imprimante.setPageLayout(FMiseEnPage);
    QPageSetupDialog dialogue(&imprimante, this);
    dialogue.setWindowTitle(QStringLiteral("Mise en page"));
    if (dialogue.exec() == QDialog::Accepted)
        SetMiseEnPage(imprimante.pageLayout());
}

// The printed text on the preview's pages, as Imprimer prints it, in the page setup's layout.
void TFormEditeurRTFEtendu::Apercu()
{
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setPageSize(FMiseEnPage.pageSize());
    imprimante.setPageOrientation(FMiseEnPage.orientation());
    // Puts the origin at the corner of the sheet, as TSortieApercu reports the whole paper. The
    // margins are given to ImprimerDocument instead, and so are not applied twice.
    imprimante.setFullPage(true);
    imprimante.setDocName(windowTitle());
    QPrintPreviewDialog apercu(&imprimante, this);
    apercu.setWindowTitle(QStringLiteral("Aperçu avant impression"));
    apercu.resize(800, 578);
    // The preview draws the pages from its event loop, which no exception may cross: a refusal
    // (a note of too many pages) closes it and goes on from here.
    std::exception_ptr erreur;
    connect(&apercu, &QPrintPreviewDialog::paintRequested, this, [this, &apercu, &erreur](QPrinter* Page) {
        // The preview may ask for its pages more than once, and the document is built again each
        // time. After a failure nothing more is drawn while the dialog waits to be closed.
        if (erreur)
            return;
        try {
            std::unique_ptr<QTextDocument> document = DocumentImprime();
            TSortieApercu sortie(*Page);
            ImprimerDocument(*document, sortie, [Page] { Page->newPage(); }, MargesTwips(FMiseEnPage));
        } catch (...) {
            erreur = std::current_exception();
            // Closed by a timer of zero delay, once this drawing has returned to the event loop,
            // and not from inside the signal the preview is still sending.
            QTimer::singleShot(0, &apercu, &QDialog::reject);
        }
    });
    // Also by timer, because exec blocks: the handler runs from the preview's own event loop and
    // receives the dialog while it is open.
    if (SurApercu)
        QTimer::singleShot(0, &apercu, [this, &apercu] { SurApercu(apercu); });
    apercu.exec();
    if (erreur)
        std::rethrow_exception(erreur);
}

// Cells selected in a table become one cell, their texts one after the other.
void TFormEditeurRTFEtendu::FusionnerCellules()
{
    // Qt merges the cells the cursor has selected; a caret alone, or text selected within one
    // cell, merges nothing.
    const QTextCursor curseur = FEditeur->textCursor();
    if (QTextTable* table = TableDuTexte(curseur))
        table->mergeCells(curseur);
}

void TFormEditeurRTFEtendu::InsererTableau()
{
    // The count asked for, 0 when the user cancels.
    const auto nombre = [this](const QString& Libelle) {
        TFormRTFSelectionValeur valeur(this);
        valeur.SetTitre(QStringLiteral("Insérer un tableau"));
        valeur.SetLibelle(Libelle);
        valeur.SetValeur(2);
        return valeur.Executer() ? valeur.Valeur() : 0;
    };
    const int colonnes = nombre(QStringLiteral("Nombre de colonnes :"));
    // The second question is asked only if the first was answered with a positive count. A zero
    // ends the command just as cancelling does.
    const int lignes = colonnes > 0 ? nombre(QStringLiteral("Nombre de lignes :")) : 0;
    if (lignes <= 0)
        return;
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // Neighbouring cells share one line instead of each drawing its own beside the other.
    format.setBorderCollapse(true);
    format.setCellPadding(2);
    FEditeur->textCursor().insertTable(lignes, colonnes, format);
}

// The column's width in the editor's unit, centimetres (whole ones, as the value dialog takes),
// set as a fixed width; the value offered and accepted as it stands leaves the width as it is.
void TFormEditeurRTFEtendu::LargeurColonne()
{
    QTextTable* table = TableDuTexte(FEditeur->textCursor());
    if (!table)
        return;
    const int colonne = table->cellAt(FEditeur->textCursor()).column();
    // Whole centimetres lose the exact width: a column of 3.4 cm is offered as 3. Comparing the
    // answer with this value lets the user accept 3 without the column being cut from 3.4 to 3.
    const int offerte = qRound(FEditeur->LargeurColonne(*table, colonne) / PixelsParCm);
    TFormRTFSelectionValeur valeur(this);
    valeur.SetTitre(QStringLiteral("Largeur de colonne"));
    valeur.SetLibelle(QStringLiteral("Largeur de colonne (cm) :"));
    valeur.SetValeur(offerte);
    if (!valeur.Executer() || valeur.Valeur() == offerte)
        return;
    FEditeur->SetLargeurColonne(*table, colonne, valeur.Valeur() * PixelsParCm);
}

void TFormEditeurRTFEtendu::FractionnerTableau()
{
    QTextCursor curseur = FEditeur->textCursor();
    QTextTable* table = TableDuTexte(curseur);
    if (!table)
        return;
    // The caret's row becomes the first of the new table. With 5 rows and the caret in row 2,
    // counted from 0, rows 2 to 4 go to a new table of 3 rows and the old one keeps 0 and 1. In
    // row 0 nothing would be left above, so the command stops.
    const int ligne = table->cellAt(curseur).row();
    if (ligne == 0)
        return;
    // The rows from the current one go into a new table below a paragraph of their own.
    curseur.beginEditBlock();
    const int colonnes = table->columns();
    const int lignes = table->rows();
    QTextCursor suite(FEditeur->document());
    // One past the last position is just outside the table. The block inserted there keeps the two
    // tables apart.
    suite.setPosition(table->lastPosition() + 1);
    suite.insertBlock();
    QTextTable* nouvelle = suite.insertTable(lignes - ligne, colonnes, table->format());
    // The new table takes the joint to the table below, if there was one.
    SeparerTableRTF(*table);
    for (int r = ligne; r < lignes; ++r)
        for (int c = 0; c < colonnes; ++c) {
            QTextCursor source = table->cellAt(r, c).firstCursorPosition();
            source.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
            nouvelle->cellAt(r - ligne, c).firstCursorPosition().insertFragment(source.selection());
        }
    // Removed only after the copying, which reads these rows. The edit block opened above makes
    // the new table, the copies and this removal one step to undo.
    table->removeRows(ligne, lignes - ligne);
    curseur.endEditBlock();
}

void TFormEditeurRTFEtendu::CreerSignetSelection()
{
    QTextCursor curseur = FEditeur->textCursor();
    const QString nom = ZUBChaine::ConvertirEnMajuscule(curseur.selectedText().trimmed()).trimmed();
    // The bookmark takes its name from the selected text, so with nothing but blanks selected
    // there is no name to give, and the bookmark manager is opened instead.
    if (nom.isEmpty()) {
        TFormRTFGestionSignet gestion(*FEditeur, this);
        gestion.SetSignetVisible(FAfficherSignets->isChecked());
        gestion.AfficherFeuille();
        return;
    }
    // Drops the selection and puts the caret at its start before the bookmark is made.
    curseur.setPosition(curseur.selectionStart());
    FEditeur->setTextCursor(curseur);
    CreerSignet(*FEditeur, nom, FAfficherSignets->isChecked());
}

void TFormEditeurRTFEtendu::ProposerEnregistrement()
{
    // Compares the written texts instead of asking Qt whether the document was modified: a change
    // that was undone, or typed back as it was, leaves nothing to save. The field is set before
    // the mode is looked at, so a change is recorded even in a window that asks nothing.
    FDocModifie = TexteRTF() != FTexteOrigine;
    if (!FDocModifie)
        return;
    const bool fichier = FMode == TModeUtilisation::tmuUnFichier || FMode == TModeUtilisation::tmuPlusieurFichier;
    // A cycle note is asked for by the exercise shown, whatever the mode the window was opened in:
    // opened on a past exercise then switched to N, its note is editable and must not be lost.
    if (!fichier && !(FNoteCycle && !FEditeur->isReadOnly()))
        return;
    if (ZubMessageDlg::Afficher(QStringLiteral("Voulez-vous enregistrer les modifications ?"), mtWarning, mbYesNo) != mrYes) {
        FDocModifie = false;
        return;
    }
    // A text whose saving was refused stays a change: taken for saved, the next save or close
    // would store it unchecked.
    if (fichier)
        Enregistrer(false);
    else if (SurEnregistrerNote && TexteEnregistrable()) {
        // The handler stores the note. The reference is then taken again, so the same text is not
        // asked about a second time.
        SurEnregistrerNote(*this);
        MemoriserTexte();
    }
}

// Gives the reason the text cannot be saved, empty when it can. The tests go from the cheapest to
// the dearest: the size first, which holds for an unchanged text too, then equality with the
// reference, and last a full reading of the RTF just written.
QString TFormEditeurRTFEtendu::RefusEnregistrement()
{
    const QByteArray texte = TexteRTF();
    if (texte.size() > TailleMaximale)
        return QStringLiteral("Le texte saisi dépasse la taille maximale autorisée !");
    // The text loaded was read: only a text changed since is read again.
    if (texte == FTexteOrigine)
        return {};
    // Closing a window checks the same text twice, in VerifierTaille and then in
    // TexteEnregistrable. The text last read is kept with its result, so the second check costs a
    // comparison and not another reading.
    if (texte != FTexteRelu) {
        const TCurseurAttente attente;
        FRefusRelecture = RefusRelectureRTF(texte);
        FTexteRelu = texte;
    }
    return FRefusRelecture;
}

// Tells whether the window may close, which is not whether the text is good: it is also true when
// the user accepts losing the text. FTexteRTFCorrecte keeps the two cases apart for closeEvent.
bool TFormEditeurRTFEtendu::VerifierTaille()
{
    const QString refus = RefusEnregistrement();
    FTexteRTFCorrecte = refus.isEmpty();
    if (FTexteRTFCorrecte)
        return true;
    // « Non » answers Return: the text stays, the window open, unless the user chooses to lose it.
    return ZubMessageDlg::Afficher(refus + QStringLiteral("\r\nImpossible d'enregistrer les données.\r\n\r\nVoulez-vous fermer la fenêtre sans "
                                                          "enregistrer ?"),
                                   mtWarning, mbYesNo, 0, mrNo)
        == mrYes;
}

// The check for a saving while the window stays open: the refusal is only announced, as the text
// remains there to be corrected.
bool TFormEditeurRTFEtendu::TexteEnregistrable()
{
    const QString refus = RefusEnregistrement();
    if (refus.isEmpty())
        return true;
    ZubMessageDlg::Afficher(refus + QStringLiteral("\r\nImpossible d'enregistrer les données."), mtError, {mbOK});
    return false;
}

// The recent files are read before AppliquerMode, which puts them in the menu and fills the bar.
// The reference text is taken last, from the text as it stands when the window appears.
void TFormEditeurRTFEtendu::showEvent(QShowEvent* Event)
{
    ChargerImagesBarre();
    LireFichiersRecents();
    SetZoom(100);
    AppliquerMode();
    MemoriserTexte();
    QMainWindow::showEvent(Event);
}

void TFormEditeurRTFEtendu::closeEvent(QCloseEvent* Event)
{
    if (!VerifierTaille()) {
        Event->ignore();
        return;
    }
    // A text refused gets here only when the user chose to close without saving, so nothing is
    // offered for it. The handler runs before the comparison, so a change it makes to the text is
    // counted.
    if (FTexteRTFCorrecte) {
        if (SurFermetureFenetre)
            SurFermetureFenetre(*this);
        ProposerEnregistrement();
    }
    // Tools marked Persistant stay for the next showing. The walk goes backwards for the same
    // reason as in SupprimerOutil.
    if (SupprimerMenuOutils)
        for (auto it = FOutils.end(); it != FOutils.begin();) {
            --it;
            if (it->second->Persistant)
                continue;
            delete it->first;
            it = FOutils.erase(it);
        }
    QMainWindow::closeEvent(Event);
}

namespace {

// The rows and columns of a table the cursor's selection covers: the cells selected, else the
// cursor's cell.
struct TPlageCellules {
    // First row and number of rows, then the same for columns. The defaults describe one cell, so
    // a caret alone needs only its row and column filled in.
    int Ligne = 0, Lignes = 1, Colonne = 0, Colonnes = 1;
};

TPlageCellules PlageSelectionnee(const QTextCursor& Curseur, const QTextTable& Table)
{
    TPlageCellules plage;
    // Qt calls a selection complex when it covers several cells: from row 1, column 0 to row 2,
    // column 1 gives first row 1, 2 rows, first column 0, 2 columns. Text selected within one cell
    // is not complex and gives that cell.
    if (Curseur.hasComplexSelection()) {
        Curseur.selectedTableCells(&plage.Ligne, &plage.Lignes, &plage.Colonne, &plage.Colonnes);
        return plage;
    }
    const QTextTableCell cellule = Table.cellAt(Curseur);
    plage.Ligne = cellule.row();
    plage.Colonne = cellule.column();
    return plage;
}

} // namespace

// The picture becomes a PNG picture of rich text at once, as a picture read from a note: it is
// kept in the text's format and printed from any copy of the text.
bool TFormEditeurRTFEtendu::InsererImage(const QString& Fichier)
{
    QImageReader lecteur(Fichier);
    // Turns the picture as its file's orientation mark says, so a photograph taken upright is not
    // inserted lying on its side.
    lecteur.setAutoTransform(true);
    QImage image = lecteur.read();
    if (image.isNull()) {
        ZubMessageDlg::Afficher(QStringLiteral("Impossible de lire l'image \"%1\" : %2").arg(Fichier, lecteur.errorString()), mtError,
                                {mbOK});
        return false;
    }
    // The other overload returns the reason for a refusal and displays nothing itself, since
    // pasting uses it too. The message is shown here for a picture read from a file.
    if (const QString refus = InsererImage(image); !refus.isEmpty()) {
        ZubMessageDlg::Afficher(refus, mtError, {mbOK});
        return false;
    }
    return true;
}

QString TFormEditeurRTFEtendu::InsererImage(QImage Image)
{
    // Images also come from the clipboard, so an empty one is possible here even though the
    // reading of a file has already ruled it out.
    if (Image.isNull())
        return QStringLiteral("L'image est vide : elle n'a pas été insérée dans la note.");
    QImage image = std::move(Image);
    // Kept at the size shown: a photograph's pixels beyond the page's width would only swell the
    // note past the size it may be stored at.
    if (image.width() > LargeurImageMaximale)
        image = image.scaledToWidth(LargeurImageMaximale, Qt::SmoothTransformation);
    // A document of its own lends the picture a name, by which the format finds it while the RTF
    // group is made; the note's document is not involved. The limit works out as 9066 / 15 = 604
    // in whole numbers, so a picture of 1208 x 800 is kept at 604 x 400.
    QTextDocument source;
    source.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("image")), image);
    QTextImageFormat format;
    format.setName(QStringLiteral("image"));
    format.setWidth(image.width());
    format.setHeight(image.height());
    const QByteArray groupe = GroupeImageRTF(source, format);
    QTextCursor curseur = FEditeur->textCursor();
    // A note past its size cannot be stored: the picture that would take it there is refused now,
    // whole, rather than at the saving, when the user no longer knows which change did it.
    if (const qsizetype taille = FEditeur->TailleAvec(curseur, [&groupe](QTextCursor& C) { InsererImageRTF(C, groupe); });
        taille > TailleMaximale)
        return QStringLiteral("L'image porterait la note à %1 caractères, au-delà des %2 qu'une note peut compter : "
                              "elle n'a pas été insérée. Réduisez sa taille ou sa résolution, puis insérez-la à nouveau.")
            .arg(NombreInsecable(taille), NombreInsecable(TailleMaximale));
    // The same call on the same group as the one measured above, so the size tested is that of the
    // note as it will be. A note of exactly the maximum is accepted.
    InsererImageRTF(curseur, groupe);
    return {};
}

// The header or footer the note prints on every page, edited in a dialog of its own and kept
// with the note's other page groups.
void TFormEditeurRTFEtendu::EditerBandeau(bool EnTete)
{
    if (FEditeur->isReadOnly())
        return;
    QTextDocument& note = *FEditeur->document();
    TFormRTFBandeau dialogue(EnTete, this);
    // The band is handed to the dialog by writing it as RTF and reading it again, so what is typed
    // there does not touch the note until it is accepted. Without a band in the note, the dialog
    // opens empty.
    if (const std::unique_ptr<QTextDocument> bandeau = EnTete ? EnTeteRTF(note) : PiedDePageRTF(note))
        ChargerRTF(*dialogue.Editeur().document(), EcrireRTF(*bandeau));
    if (dialogue.exec() != QDialog::Accepted)
        return;
    SetBandeauRTF(note, EnTete, *dialogue.Editeur().document());
}

void TFormEditeurRTFEtendu::InsererChamp(TChampRTF Champ)
{
    QTextCursor curseur = FEditeur->textCursor();
    // Shown, as text typed there would be, even beside a hidden field.
    QTextCharFormat format = curseur.charFormat();
    // Changes only this copy of the format: the text around the field keeps its own hidden state.
    MasquerObjetRTF(format, false);
    InsererChampRTF(curseur, Champ, format);
}

void TFormEditeurRTFEtendu::CaracteresSpeciaux()
{
    TFormRTFCaracteresSpeciaux dialogue(FEditeur->currentFont(), this);
    if (dialogue.exec() != QDialog::Accepted || dialogue.Caractere().isNull())
        return;
    FEditeur->textCursor().insertText(QString(dialogue.Caractere()));
}

// The values chosen go to every paragraph of the selection; what the dialog does not show of
// each paragraph stays its own.
void TFormEditeurRTFEtendu::Paragraphe()
{
    QTextCursor curseur = FEditeur->textCursor();
    // The format at the caret is what the dialog starts from, even when the selection covers
    // paragraphs that differ.
    const QTextBlockFormat avant = curseur.blockFormat();
    TFormRTFParagraphe dialogue(this);
    dialogue.SetFormat(avant);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    const QTextBlockFormat choisi = dialogue.Format();
    // Starts with no property, and a merge changes only those it carries. The shading, tab stops
    // or list of each paragraph are therefore left alone, which setting the dialog's whole format
    // would not do.
    QTextBlockFormat modification;
    modification.setAlignment(choisi.alignment());
    modification.setLeftMargin(choisi.leftMargin());
    modification.setRightMargin(choisi.rightMargin());
    modification.setTextIndent(choisi.textIndent());
    modification.setTopMargin(choisi.topMargin());
    modification.setBottomMargin(choisi.bottomMargin());
    // A spacing left as it was stays each paragraph's own.
    if (choisi.lineHeightType() != avant.lineHeightType() || choisi.lineHeight() != avant.lineHeight())
        modification.setLineHeight(choisi.lineHeight(), choisi.lineHeightType());
    curseur.mergeBlockFormat(modification);
}

void TFormEditeurRTFEtendu::PucesNumeros()
{
    QTextCursor curseur = FEditeur->textCursor();
    const QTextList* liste = curseur.currentList();
    TFormRTFPuces dialogue(this);
    // Outside a list the dialog opens on "none" with level 1, ready for a first bullet.
    dialogue.SetListe(liste ? liste->format().style() : QTextListFormat::Style(0), liste ? liste->format().indent() : 1);
    if (dialogue.exec() != QDialog::Accepted)
        return;
    curseur.beginEditBlock();
    if (dialogue.Style() == QTextListFormat::Style(0)) {
        // The paragraphs leave their list, at the indent they had before it.
        QTextCursor bloc(FEditeur->document());
        // Goes from paragraph to paragraph, and takes in the last one even when the selection ends
        // at its very start.
        for (bloc.setPosition(curseur.selectionStart()); bloc.position() <= curseur.selectionEnd();) {
            if (QTextList* sienne = bloc.currentList()) {
                sienne->remove(bloc.block());
                // Read after the removal, and the order counts: the format read before would still
                // name the list and put the paragraph back in it. QTextList::remove also adds the
                // list's indent to the paragraph's, which the 0 takes away.
                QTextBlockFormat format = bloc.blockFormat();
                format.setIndent(0);
                bloc.setBlockFormat(format);
            }
            // The move fails in the last paragraph of the document and leaves the cursor where it
            // is, so without this exit the loop would not end.
            if (!bloc.movePosition(QTextCursor::NextBlock))
                break;
        }
    } else {
        QTextListFormat format;
        format.setStyle(dialogue.Style());
        format.setIndent(dialogue.Niveau());
        QTextList* courante = curseur.currentList();
        // With a caret alone the whole list changes its style. With a selection, the paragraphs
        // selected form a new list and the others stay in theirs.
        if (courante && !curseur.hasSelection())
            courante->setFormat(format);
        else
            curseur.createList(format);
    }
    curseur.endEditBlock();
}

// In a table, the borders and shading of the cells selected; elsewhere the shading of the
// paragraphs selected and their borders, which put them in a frame of bordered paragraphs (taken
// out of it when every side is cleared).
void TFormEditeurRTFEtendu::BorduresTrames()
{
    QTextCursor curseur = FEditeur->textCursor();
    // The raw table is wanted here, frame of paragraphs included, unlike in the table commands.
    // From here on, table means real cells and cadre a frame; at most one of the two is set.
    QTextTable* table = curseur.currentTable();
    QTextTable* cadre = table && EstCadreParagraphes(*table) ? table : nullptr;
    if (cadre)
        table = nullptr;
    TFormRTFBordures dialogue(table != nullptr, this);
    if (table) {
        dialogue.SetCellule(table->cellAt(curseur).format().toTableCellFormat());
    } else {
        dialogue.SetCellule(cadre ? cadre->cellAt(0, 0).format().toTableCellFormat() : SansBordures());
        // The property is tested first because a format without shading still answers a default
        // brush, whose colour is black: the dialog would open on a black shading.
        dialogue.SetFond(curseur.blockFormat().hasProperty(QTextFormat::BackgroundBrush) ? curseur.blockFormat().background().color()
                                                                                        : QColor());
    }
    if (dialogue.exec() != QDialog::Accepted)
        return;
    curseur.beginEditBlock();
    if (table) {
        const TPlageCellules plage = PlageSelectionnee(curseur, *table);
        for (int r = plage.Ligne; r < plage.Ligne + plage.Lignes; ++r)
            for (int c = plage.Colonne; c < plage.Colonne + plage.Colonnes; ++c) {
                QTextTableCell cellule = table->cellAt(r, c);
                // Within a merged cell, cellAt answers the same cell for each place it covers.
                // With (0, 0) spread over two columns, (0, 1) gives column 0 and is skipped, so
                // the cell is set once.
                if (cellule.row() == r && cellule.column() == c)
                    cellule.setFormat(dialogue.Cellule(cellule.format().toTableCellFormat()));
            }
    } else {
        QTextCursor bloc(FEditeur->document());
        for (bloc.setPosition(curseur.selectionStart()); bloc.position() <= curseur.selectionEnd();) {
            QTextBlockFormat format = bloc.blockFormat();
            // An invalid colour is the dialog's answer for no shading: the property is then
            // removed, not set to some neutral colour.
            if (dialogue.Fond().isValid())
                format.setBackground(dialogue.Fond());
            else
                format.clearBackground();
            bloc.setBlockFormat(format);
            if (!bloc.movePosition(QTextCursor::NextBlock))
                break;
        }
        // The shading stays the paragraphs' own: the frame carries only the borders.
        QTextTableCellFormat bordures = dialogue.Cellule(QTextTableCellFormat());
        bordures.clearBackground();
        // Comes after the shading is cleared, as a background left in the format would make it
        // differ from one without borders.
        const bool aucune = bordures == SansBordures();
        // A frame with no border left is taken away, a frame with borders gets the new ones, and
        // plain paragraphs are framed only if a side was chosen. Neither a frame nor a border
        // means nothing to do.
        if (cadre && aucune)
            RetirerCadreParagraphes(*cadre);
        else if (cadre)
            SetBorduresCadre(*cadre, bordures);
        else if (!aucune)
            EncadrerParagraphes(curseur, bordures);
    }
    curseur.endEditBlock();
    // textCursor gave a copy, so it is handed back for the editor to show the selection as the
    // changes left it.
    FEditeur->setTextCursor(curseur);
}

void TFormEditeurRTFEtendu::Tabulations()
{
    QTextCursor curseur = FEditeur->textCursor();
    TFormRTFTabulations dialogue(this);
    dialogue.SetTabulations(curseur.blockFormat().tabPositions());
    if (dialogue.exec() != QDialog::Accepted)
        return;
    // The tab stops are one property of the paragraph: the list chosen replaces the whole list of
    // each paragraph selected, and nothing else of their formats.
    QTextBlockFormat modification;
    modification.setTabPositions(dialogue.Tabulations());
    curseur.mergeBlockFormat(modification);
}

// Qt's text tables have no row height: the minimum height asked is kept with the row's cells
// and shown by their padding (U_HauteurLigneRTF.h); 0 takes it away.
void TFormEditeurRTFEtendu::HauteurLigne()
{
    const QTextCursor curseur = FEditeur->textCursor();
    QTextTable* table = TableDuTexte(curseur);
    if (!table)
        return;
    // The height offered is that of the first row covered; the one chosen goes to all of them.
    const TPlageCellules plage = PlageSelectionnee(curseur, *table);
    TFormRTFSelectionValeur valeur(this);
    valeur.SetTitre(QStringLiteral("Hauteur de ligne"));
    valeur.SetLibelle(QStringLiteral("Hauteur de ligne (mm) :"));
    valeur.SetValeur(qRound(HauteurLigneRTF(*table, plage.Ligne) * 25.4 / 1440));
    if (!valeur.Executer())
        return;
    // Twips and whole millimetres survive the trip both ways: 567 twips are shown as 10 mm, and 10
    // mm give 566.9, rounded to 567.
    const int twips = qRound(valeur.Valeur() * 1440 / 25.4);
    for (int r = plage.Ligne; r < plage.Ligne + plage.Lignes; ++r)
        SetHauteurLigneRTF(*table, r, twips);
}

void TFormEditeurRTFEtendu::LireFichiersRecents()
{
    // Emptied first, so a registry key that cannot be opened leaves no recent file and not the
    // former list.
    FFichiersRecents.clear();
    RegCle cle;
    if (cle.Ouvrir(HKEY_CURRENT_USER, CleFichiersRecents) != ERROR_SUCCESS)
        return;
    for (int i = 1; i <= NombreFichiersRecents; ++i) {
        QString nom;
        if (cle.LireChaine(QStringLiteral("Fichier%1").arg(i), nom) == ERROR_SUCCESS && !nom.isEmpty())
            FFichiersRecents << nom;
    }
}

// The file goes first, once; the list is written back whole.
void TFormEditeurRTFEtendu::AjouterFichierRecent(const QString& Fichier)
{
    // Read again just before the change, so that files another window has added since are kept in
    // what is written back.
    LireFichiersRecents();
    // With A, B, C, D in the list, opening C gives C, A, B, D, and opening E gives E, A, B, C, the
    // oldest dropped.
    FFichiersRecents.removeAll(Fichier);
    FFichiersRecents.prepend(Fichier);
    while (FFichiersRecents.size() > NombreFichiersRecents)
        FFichiersRecents.removeLast();
    RegCle cle;
    LSTATUS etat = cle.Creer(HKEY_CURRENT_USER, CleFichiersRecents);
    // All four values are written at each call. value(i) gives an empty string past the end of the
    // list, which replaces an older name, and the reading skips empty values. The loop stops at
    // the first failure, which is then reported.
    for (int i = 0; etat == ERROR_SUCCESS && i < NombreFichiersRecents; ++i)
        etat = cle.EcrireChaine(QStringLiteral("Fichier%1").arg(i + 1), FFichiersRecents.value(i));
    if (etat != ERROR_SUCCESS)
        ZubMessageDlg::Afficher(QStringLiteral("Impossible d'enregistrer la liste des fichiers récents (erreur %1).").arg(etat), mtError,
                                {mbOK});
    AfficherFichiersRecents();
}

// The recent files in the Fichier menu, numbered, where opening a file is offered.
void TFormEditeurRTFEtendu::AfficherFichiersRecents()
{
    // An entry may be the one whose opening is running: it goes once its signal is over.
    for (QAction* ancienne : std::as_const(FActionsRecentes)) {
        FMenuFichier->removeAction(ancienne);
        ancienne->deleteLater();
    }
    FActionsRecentes.clear();
    // The entries are shown or hidden with Ouvrir, so in AppliquerMode this must run after the
    // mode has hidden its commands.
    const QAction* ouvrir = Action(QStringLiteral("Ouvrir..."));
    const bool visibles = ouvrir && ouvrir->isVisible();
    for (int i = 0; i < FFichiersRecents.size(); ++i) {
        const QString nom = FFichiersRecents[i];
        // Both texts are given to one arg call, so a "%1" or "%2" inside a file's name is not
        // taken for a place to fill.
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(QString::number(i + 1), nom), FMenuFichier);
        // The name is captured as a copy, since opening the file rewrites FFichiersRecents while
        // this command is still running.
        connect(action, &QAction::triggered, this, [this, nom] { OuvrirFichier(nom); });
        action->setVisible(visibles);
        // Each goes in just before the separator, hence after those already placed, which keeps
        // the numbers in ascending order.
        FMenuFichier->insertAction(FSeparateurRecents, action);
        FActionsRecentes << action;
    }
}
