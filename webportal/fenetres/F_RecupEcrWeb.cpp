/*
 * Presents the pending portal data on five tabs and lets the user choose what will be integrated.
 * The choices live in FRevue: handlers change it, then refill the grid or tree from it, and the
 * cells keep just the keys needed to find the data again. AfficherFeuille loads everything through
 * Preparer behind a wait window, then opens the dialog; Integrer controls, asks for confirmation
 * and closes with mrOk, after which the selection is handed to the caller. The refills block the
 * signals of their widget, because the handlers of those signals call the same refills.
 */
#include "F_RecupEcrWeb.h"

#include "D_BDDCommun.h"
#include "Exceptions.h"
#include "F_HintFenetre.h"
#include "F_NoteEcr.h"
#include "F_VisuPanierePDF.h"
#include "SysUtils.h"
#include "TAttente.h"
#include "U_Analytique.h"
#include "U_CouleursQt.h"
#include "U_DelegueCompteBanque.h"
#include "U_DelegueRupture.h"
#include "U_Docvane.h"
#include "U_GestionCouleurs.h"
#include "U_IntegrationDonneesWeb_Outils.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <algorithm>

#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The positions are used as bare numbers in CreerPageJournaux and AfficherLignes: 0, 7, 10 and 11
// hold icons, 5 stretches, 8 and 9 are amounts aligned right. Inserting a title means shifting all
// of these.
const QStringList TitresLignes = {QString(),
                                  QStringLiteral("Date"),
                                  QStringLiteral("Pièce"),
                                  QStringLiteral("Compte"),
                                  QStringLiteral("Code TVA"),
                                  QStringLiteral("Libellé"),
                                  QStringLiteral("Lettrage"),
                                  QStringLiteral("Ext."),
                                  QStringLiteral("Débit"),
                                  QStringLiteral("Crédit"),
                                  QStringLiteral("G."),
                                  QStringLiteral("N.")};
// Same order as the texts built in AfficherBanque. Title 5 is also measured to size its column,
// and positions 6 and 7 are named by the enum below.
const QStringList TitresBanque = {QStringLiteral("Date"),    QStringLiteral("Piece"),   QStringLiteral("Libellé"),
                                  QStringLiteral("Dépense"), QStringLiteral("Recette"), QStringLiteral("Libellé complémentaire"),
                                  QStringLiteral("Compte"),  QStringLiteral("P")};
// The journal is inserted at 1 and the amounts come last, so the numbers differ from the entries
// grid: the label is 6, the icons are 0, 8 and 9, and right alignment starts at 10.
const QStringList TitresSuppressions = {QString(),           QStringLiteral("Journal"),  QStringLiteral("Date"),
                                        QStringLiteral("Pièce"), QStringLiteral("Compte"),   QStringLiteral("Code TVA"),
                                        QStringLiteral("Libellé"), QStringLiteral("Lettrage"), QStringLiteral("Ext."),
                                        QStringLiteral("G."),    QStringLiteral("Débit"),    QStringLiteral("Crédit")};
enum { ColBanqueCompte = 6, ColBanqueDocument = 7 };

// The number of columns follows the titles, and Parent owns the grid. Editing is closed here for
// all the grids; the bank page opens it again for itself.
QTableWidget* CreerGrille(const QStringList& Titres, const char* Nom, QWidget* Parent)
{
    auto* grille = new QTableWidget(0, Titres.size(), Parent);
    grille->setObjectName(QString::fromLatin1(Nom));
    grille->setHorizontalHeaderLabels(Titres);
    grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille->verticalHeader()->hide();
    grille->verticalHeader()->setDefaultSectionSize(20);
    return grille;
}

// Zero gives an empty cell rather than 0.00, so in a debit and credit pair the unused side stays
// blank.
QString Montant(Currency Valeur) { return Valeur == Currency() ? QString() : Format(QStringLiteral("%.2n"), {Valeur.ToDouble()}); }
QString Montant(double Valeur) { return Valeur == 0 ? QString() : Format(QStringLiteral("%.2n"), {Valeur}); }
// A date value of 0 stands for no date and gives an empty text.
QString DateCourte(TDateTime Date) { return Date.Valeur == 0 ? QString() : DateToStr(Date); }

// The item has no owner until setItem gives it to a grid.
QTableWidgetItem* Cellule(const QString& Texte, Qt::Alignment Alignement = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* cellule = new QTableWidgetItem(Texte);
    cellule->setTextAlignment(Alignement);
    return cellule;
}

// Paints a whole row: background and text colours.
void Peindre(QTableWidget& Grille, int Ligne, const QColor& Fond, const QColor& Texte)
{
    // Colours are stored on the items, so painting has to come after the setItem calls of a
    // refill; the new items are also what removes the colours of the previous state. Cells without
    // an item are skipped.
    for (int c = 0; c < Grille.columnCount(); ++c)
        if (QTableWidgetItem* cellule = Grille.item(Ligne, c)) {
            cellule->setBackground(Fond);
            cellule->setForeground(Texte);
        }
}

}  // namespace

TFormRecupEcrWeb::TFormRecupEcrWeb(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormRecupEcrWeb"));
    setWindowTitle(QStringLiteral("Intégration des données Webvane"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto* fond = new QVBoxLayout(this);
    LabelAvertissement = new QLabel(this);
    LabelAvertissement->setObjectName(QStringLiteral("LabelAvertissement"));
    LabelAvertissement->setWordWrap(true);
    fond->addWidget(LabelAvertissement);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The pages are later addressed by tab index through the Page constants, in setTabVisible and
    // setCurrentIndex, so the order of these calls has to agree with those constants.
    PageControl->addTab(CreerPageJournaux(), QStringLiteral("Liste des journaux"));
    PageControl->addTab(CreerPageComptes(), QStringLiteral("Modifications de compte"));
    PageControl->addTab(CreerPageBanque(), QStringLiteral("ZUBBanque"));
    PageControl->addTab(CreerPageSuppressions(), QStringLiteral("Suppression d'écriture"));
    PageControl->addTab(CreerPageAutres(), QStringLiteral("Autres opérations"));
    fond->addWidget(PageControl, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    BitBtnIntegrer = new TXPBitBtn(QStringLiteral("&Intégrer"), this);
    BitBtnIntegrer->setObjectName(QStringLiteral("BitBtnIntegrer"));
    BitBtnIntegrer->setDefault(true);
    BitBtnFermer = new TXPBitBtn(QStringLiteral("&Fermer"), this);
    BitBtnFermer->setObjectName(QStringLiteral("BitBtnFermer"));
    // Closing this way makes AfficherFeuille return false and leaves the caller's selection as it
    // was.
    BitBtnFermer->SetModalResult(mrCancel);
    boutons->addWidget(BitBtnIntegrer);
    boutons->addWidget(BitBtnFermer);
    fond->addLayout(boutons);
    resize(980, 620);
    // The button carries no modal result of its own: Integrer sets it at the very end, so a
    // refusal or a "no" keeps the window open.
    connect(BitBtnIntegrer, &QPushButton::clicked, this, [this] { Integrer(); });
    // Leaving or entering a tab hides the account details; they come back at the next
    // AfficherCompte, for instance when another operation is chosen in the tree.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PanelCompte->hide(); });
}

TFormRecupEcrWeb::~TFormRecupEcrWeb() = default;

// ---- pages

QWidget* TFormRecupEcrWeb::CreerPageJournaux()
{
    auto* page = new QWidget(this);
    auto* fond = new QVBoxLayout(page);
    TabJournaux = new QTabBar(page);
    TabJournaux->setObjectName(QStringLiteral("TabJournaux"));
    fond->addWidget(TabJournaux);
    LabelJournalBloque = new QLabel(QStringLiteral("Attention le journal en cours est bloqué !"), page);
    LabelJournalBloque->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LabelJournalBloque->hide();
    fond->addWidget(LabelJournalBloque);
    GrilleLignes = CreerGrille(TitresLignes, "GrilleLignes", page);
    GrilleLignes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GrilleLignes->setContextMenuPolicy(Qt::CustomContextMenu);
    GrilleLignes->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    for (int c : {0, 7, 10, 11})
        GrilleLignes->setColumnWidth(c, 28);
    // Space and the arrows are handled in eventFilter, before the grid applies its own meaning to
    // them.
    GrilleLignes->installEventFilter(this);
    GrilleLignes->setItemDelegate(new TDelegueRupture(Qt::black, GrilleLignes));
    fond->addWidget(GrilleLignes, 1);
    GrilleAnalytique = CreerGrille({QStringLiteral("Section"), QStringLiteral("Montant")}, "GrilleAnalytique", page);
    GrilleAnalytique->setMaximumHeight(90);
    GrilleAnalytique->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    GrilleAnalytique->hide();
    fond->addWidget(GrilleAnalytique);
    auto* boutons = new QHBoxLayout;
    BitBtnSelectJournal = new TXPBitBtn(QStringLiteral("&Sélect. journal"), page);
    BitBtnDeselectJournal = new TXPBitBtn(QStringLiteral("&Désélect. journal"), page);
    BitBtnDeselectTout = new TXPBitBtn(QStringLiteral("Désélect. &tout"), page);
    BitBtnTache = new TXPBitBtn(QStringLiteral("&Tâche client..."), page);
    for (TXPBitBtn* bouton : {BitBtnSelectJournal, BitBtnDeselectJournal, BitBtnDeselectTout, BitBtnTache})
        boutons->addWidget(bouton);
    boutons->addStretch();
    fond->addLayout(boutons);
    // Adding the first tab or removing the current one also emits this signal. FRemplissage
    // silences it while Preparer rebuilds the bar, and Preparer then opens the first journal
    // itself.
    connect(TabJournaux, &QTabBar::currentChanged, this, [this](int Onglet) {
        if (!FRemplissage)
            OuvrirJournal(Onglet);
    });
    // LigneCourante ends by refilling this same grid; the signal blocker in AfficherLignes is what
    // stops the two from calling each other endlessly.
    connect(GrilleLignes, &QTableWidget::currentCellChanged, this, [this] { LigneCourante(); });
    connect(GrilleLignes, &QTableWidget::cellDoubleClicked, this, [this] { BasculerLignes(); });
    connect(GrilleLignes, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { MenuLignes(p); });
    // The grid is redrawn after a refusal as well, so that it shows the state the review really
    // has.
    connect(BitBtnSelectJournal, &QPushButton::clicked, this, [this] {
        const QString refus = FRevue.SelectionnerJournal();
        if (!refus.isEmpty())
            Avertir(refus);
        AfficherLignes();
    });
    connect(BitBtnDeselectJournal, &QPushButton::clicked, this, [this] {
        FRevue.DeselectionnerJournal();
        AfficherLignes();
    });
    connect(BitBtnDeselectTout, &QPushButton::clicked, this, [this] {
        FRevue.DeselectionnerTout();
        AfficherLignes();
        // Column 1 is used because column 0 carries just the state icon. The signals are not
        // blocked here, so moving from another line also runs LigneCourante.
        GrilleLignes->setCurrentCell(0, 1);
    });
    connect(BitBtnTache, &QPushButton::clicked, this, [this] { OuvrirTache(); });
    return page;
}

QWidget* TFormRecupEcrWeb::CreerPageComptes()
{
    auto* page = new QWidget(this);
    auto* fond = new QHBoxLayout(page);
    auto* gauche = new QVBoxLayout;
    TreeOperations = new QTreeWidget(page);
    TreeOperations->setObjectName(QStringLiteral("TreeOperations"));
    TreeOperations->setHeaderHidden(true);
    TreeOperations->setContextMenuPolicy(Qt::CustomContextMenu);
    gauche->addWidget(TreeOperations, 1);
    auto* boutons = new QHBoxLayout;
    BitBtnOperations = new TXPBitBtn(QStringLiteral("&Opérations..."), page);
    BitBtnNote = new TXPBitBtn(QStringLiteral("&Note..."), page);
    boutons->addWidget(BitBtnOperations);
    boutons->addWidget(BitBtnNote);
    boutons->addStretch();
    gauche->addLayout(boutons);
    fond->addLayout(gauche, 1);
    PanelCompte = new QWidget(page);
    PanelCompte->setObjectName(QStringLiteral("PanelCompte"));
    // Left empty here and filled by AfficherCompte, which casts the panel's layout back to
    // QFormLayout without a check: the layout type must not change on one side alone.
    new QFormLayout(PanelCompte);
    PanelCompte->hide();
    fond->addWidget(PanelCompte);
    connect(TreeOperations, &QTreeWidget::currentItemChanged, this, [this] { AfficherCompte(); });
    connect(TreeOperations, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { MenuOperations(p); });
    // MenuOperations expects viewport coordinates, as the context menu signal gives them;
    // visualItemRect uses the same system, so the button opens the menu over the current item.
    connect(BitBtnOperations, &QPushButton::clicked, this,
            [this] { MenuOperations(TreeOperations->visualItemRect(TreeOperations->currentItem()).center()); });
    // Shared with the entries page: OuvrirTache looks at the active tab to know which kind of note
    // to open.
    connect(BitBtnNote, &QPushButton::clicked, this, [this] { OuvrirTache(); });
    return page;
}

QWidget* TFormRecupEcrWeb::CreerPageBanque()
{
    auto* page = new QWidget(this);
    auto* fond = new QVBoxLayout(page);
    GrilleBanque = CreerGrille(TitresBanque, "DBAdvGridZubBanqueInfo", page);
    // Opens the editing that CreerGrille closed. It is the flags set cell by cell in
    // AfficherBanque that limit it to the account column.
    GrilleBanque->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                  | QAbstractItemView::AnyKeyPressed);
    GrilleBanque->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // The complementary label's title is the longest one: its column is as wide as the title, margins
    // included, so the header reads whole.
    const int titre = GrilleBanque->horizontalHeader()->fontMetrics().horizontalAdvance(TitresBanque[5]);
    // For a title 150 pixels wide in a column of 100, the width becomes 174; a column already
    // wider keeps its width.
    GrilleBanque->setColumnWidth(5, std::max(GrilleBanque->columnWidth(5), titre + 24));
    GrilleBanque->setItemDelegate(new TDelegueRupture(Qt::gray, GrilleBanque));
    auto* delegueCompte = new TDelegueCompteBanque(Qt::gray, GrilleBanque);
    // A column delegate replaces the grid's delegate in that column, hence the same gray given to
    // both.
    GrilleBanque->setItemDelegateForColumn(ColBanqueCompte, delegueCompte);
    // Enter validates the typed account, not the window.
    connect(delegueCompte, &TDelegueCompteBanque::EditionCompte, this, [this](bool Focus) { BitBtnIntegrer->setDefault(!Focus); });
    fond->addWidget(GrilleBanque, 1);
    auto* boutons = new QHBoxLayout;
    BitBtnRetransmettre = new TXPBitBtn(QStringLiteral("Retransmettre"), page);
    boutons->addWidget(BitBtnRetransmettre);
    boutons->addStretch();
    fond->addLayout(boutons);
    // Emitted for changes made by code too, not just for typing: a refill that did not block
    // signals would come back here for the cells it sets.
    connect(GrilleBanque, &QTableWidget::cellChanged, this, [this](int l, int c) { CompteBanqueSaisi(l, c); });
    connect(GrilleBanque, &QTableWidget::cellDoubleClicked, this, [this](int l, int c) { OuvrirDocumentBanque(l, c); });
    // Anything but a clear yes leaves the request alone. Afterwards the tab is hidden and the grid
    // behind it is not refilled.
    connect(BitBtnRetransmettre, &QPushButton::clicked, this, [this] {
        if (ZubMessageDlg::Afficher(QStringLiteral("Êtes-vous sur de vouloir annuler la récupération et retransmettre la demande ?"),
                                    mtWarning, {mbYes, mbNo})
            != mrYes)
            return;
        FRevue.Retransmettre();
        PageControl->setTabVisible(PageBanque, false);
    });
    return page;
}

QWidget* TFormRecupEcrWeb::CreerPageSuppressions()
{
    auto* page = new QWidget(this);
    auto* fond = new QVBoxLayout(page);
    GrilleSuppressions = CreerGrille(TitresSuppressions, "GrilleSuppressions", page);
    // The label is column 6 here, one further than on the entries page, because of the journal
    // column.
    GrilleSuppressions->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
    for (int c : {0, 8, 9})
        GrilleSuppressions->setColumnWidth(c, 28);
    GrilleSuppressions->installEventFilter(this);
    GrilleSuppressions->setItemDelegate(new TDelegueRupture(Qt::black, GrilleSuppressions));
    fond->addWidget(GrilleSuppressions, 1);
    // A double click explains a refusal in a message, while the space bar passes false and stays
    // silent.
    connect(GrilleSuppressions, &QTableWidget::cellDoubleClicked, this, [this] { BasculerSuppression(true); });
    // Moving the cursor refills the grid because the highlight and the tooltip follow the current
    // entry.
    connect(GrilleSuppressions, &QTableWidget::currentCellChanged, this, [this] { AfficherSuppressions(); });
    return page;
}

QWidget* TFormRecupEcrWeb::CreerPageAutres()
{
    auto* page = new QWidget(this);
    auto* fond = new QVBoxLayout(page);
    CheckBoxTextesRelance = new QCheckBox(QStringLiteral("Récupérer les textes de relances"), page);
    CheckBoxTextesRelance->setObjectName(QStringLiteral("CheckBoxTextesRelance"));
    fond->addWidget(CheckBoxTextesRelance);
    MemoAutresOperations = new QPlainTextEdit(page);
    MemoAutresOperations->setObjectName(QStringLiteral("MemoAutresOperations"));
    MemoAutresOperations->setReadOnly(true);
    fond->addWidget(MemoAutresOperations, 1);
    return page;
}

// ---- showing

bool TFormRecupEcrWeb::AfficherFeuille(bool RecupTextRelance, TSelectionIntegrationWeb& Selection)
{
    // Loading happens entirely before the dialog opens, so the pages are already filled and the
    // active tab chosen when the user sees the window.
    TAttente attente;
    attente.SetTexte(QStringLiteral("Chargement en cours..."));
    attente.SurTraitement = [&](TAttente*) { Preparer(RecupTextRelance); };
    attente.Executer();
    // The selection is copied on mrOk alone; after a cancel the caller's object is untouched.
    const bool integrer = exec() == mrOk;
    if (integrer)
        Selection = FRevue.Selection();
    return integrer;
}

// Loads the review, then fills the pages from it. The order matters: the fills read what Charger
// produced, and AfficherPages comes last because it decides which tabs to show from the number of
// journal tabs and tree groups.
void TFormRecupEcrWeb::Preparer(bool RecupTextRelance)
{
    CheckBoxTextesRelance->setChecked(RecupTextRelance);
    CheckBoxTextesRelance->setVisible(RecupTextRelance);
    FRevue.SetRecupTextRelance(RecupTextRelance);
    // The right tested for the collaborator on this dossier is passed to the loading, which
    // therefore needs the collaborator and the dossier to be known already.
    FRevue.Charger(FonctionAutorisee(CodeCollaborateur(), QStringLiteral("RSUP"), CodeDossier()));
    MemoAutresOperations->setPlainText(FRevue.TexteAutresOperations());
    // Raised around the rebuilding of the tab bar, otherwise each change of current tab would open
    // a journal half way through.
    FRemplissage = true;
    while (TabJournaux->count() > 0)
        TabJournaux->removeTab(0);
    // One tab per journal in the order of the list: OuvrirJournal uses the tab index directly as
    // an index into Journaux().
    for (const TJournalRevueWeb& journal : FRevue.Journaux())
        TabJournaux->addTab(journal.Code);
    // A hidden tab bar does not tell its layout that its size changed.
    TabJournaux->updateGeometry();
    FRemplissage = false;
    // With no journal nothing is opened.
    if (TabJournaux->count() > 0)
        OuvrirJournal(0);
    AfficherArbre();
    AfficherBanque();
    AfficherSuppressions();
    AfficherPages();
}

void TFormRecupEcrWeb::AfficherPages()
{
    const bool journaux = TabJournaux->count() > 0;
    PageControl->setTabVisible(PageJournaux, journaux);
    PageControl->setTabVisible(PageComptes, TreeOperations->topLevelItemCount() > 0);
    PageControl->setTabVisible(PageBanque, !FRevue.Releves().isEmpty());
    PageControl->setTabVisible(PageSuppressions, !FRevue.Suppressions().isEmpty());
    int active = PageAutres;
    for (int page : {PageComptes, PageBanque, PageSuppressions})
        if (PageControl->isTabVisible(page)) {
            active = page;
            break;
        }
    PageControl->setCurrentIndex(active);
    const bool arbre = TreeOperations->topLevelItemCount() > 0;
    TreeOperations->setEnabled(arbre);
    BitBtnOperations->setVisible(arbre);
    BitBtnNote->setVisible(arbre);
    if (FRevue.AUneDesequilibree()) {
        LabelAvertissement->setMinimumHeight(60);
        LabelAvertissement->setText(QStringLiteral("<span style=\"color:red\">&#9632;</span> Présence d'écriture(s) "
                                                   "déséquilibrée(s). Ces écritures ne seront pas intégrées.<br>A l'intégration "
                                                   "le client va être prévenu qu'une analyse du dossier Webvane doit être "
                                                   "effectuée."));
    } else {
        LabelAvertissement->setMinimumHeight(30);
        LabelAvertissement->setText(QStringLiteral("Les écritures Webvane importées seront de cette couleur."));
    }
}

// ---- journals page

void TFormRecupEcrWeb::OuvrirJournal(int Onglet)
{
    // Qt reports -1 when no tab is left, so the index is checked before it reaches the list.
    if (Onglet < 0 || Onglet >= FRevue.Journaux().size())
        return;
    const QString code = FRevue.Journaux()[Onglet].Code;
    // A blocking date of 0 means the journal is not blocked. This is a display warning; the
    // refusal itself comes from ControlerJournauxBloques when the user integrates.
    const TDateTime blocage = TRevueIntegrationWeb::DateBlocage(code);
    LabelJournalBloque->setVisible(blocage.Valeur != 0);
    LabelJournalBloque->setToolTip(Format(QStringLiteral("Date de blocage du journal %s"), {DateCourte(blocage)}));
    // Changes the journal that Lignes() answers for, so it has to precede the refill.
    FRevue.OuvrirJournal(code);
    AfficherLignes();
    // The refill blocks the grid's signals, so a change of current line made there does not reach
    // LigneCourante; the button is brought up to date here instead.
    BitBtnTache->setVisible(FRevue.TacheProposee(EcrCodeCourant()));
}

// Rebuilds all the rows from the review's lines, keeping the cursor on its row number. It is
// called after changes of selection, task or document link and after cursor moves, since icons and
// colours depend on all of them.
void TFormRecupEcrWeb::AfficherLignes()
{
    const QStyle& style = *this->style();
    const QIcon coche = style.standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon tache = style.standardIcon(QStyle::SP_FileDialogContentsView);
    const QIcon ged = style.standardIcon(QStyle::SP_FileIcon);
    const QIcon sansLien = style.standardIcon(QStyle::SP_DialogCloseButton);
    const QIcon note = style.standardIcon(QStyle::SP_MessageBoxInformation);
    const QList<TLigneRevueWeb>& lignes = FRevue.Lignes();
    const int ligneCourante = GrilleLignes->currentRow();
    // Before the first move the cursor goes to the first line.
    const int courant = ligneCourante >= 0 ? EcrCodeCourant() : lignes.isEmpty() ? 0 : lignes.first().EcrCode;
    // Setting the row count or the current cell could emit currentCellChanged, whose handler calls
    // this method again.
    const QSignalBlocker blocage(GrilleLignes);
    // Painting is suspended until the end, so the grid is drawn once instead of cell by cell.
    GrilleLignes->setUpdatesEnabled(false);
    GrilleLignes->setRowCount(lignes.size());
    for (int i = 0; i < lignes.size(); ++i) {
        const TLigneRevueWeb& l = lignes[i];
        const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
        const QStringList textes = {QString(), DateCourte(l.Date), l.Piece, l.Compte, l.CodeTva, l.Libelle, l.Lettrage,
                                    QString(), Montant(l.Debit), Montant(l.Credit), QString(), QString()};
        // setItem deletes the item it replaces, so each refill starts from bare cells: no icon or
        // colour has to be cleared.
        for (int c = 0; c < textes.size(); ++c)
            GrilleLignes->setItem(i, c, Cellule(textes[c], c == 8 || c == 9 ? droite : Qt::AlignLeft | Qt::AlignVCenter));
        QFont gras = GrilleLignes->font();
        gras.setBold(true);
        GrilleLignes->item(i, 3)->setFont(gras);
        GrilleLignes->item(i, 6)->setFont(gras);
        GrilleLignes->item(i, 6)->setForeground(Qt::darkGreen);
        GrilleLignes->item(i, 0)->setData(Qt::UserRole, l.EcrCode);
        GrilleLignes->item(i, 0)->setData(RoleRupture, FRevue.PremiereLigneEcriture(l.LeCode));
        // One column serves two marks, and the selection wins: an entry both selected and given a
        // task shows the tick.
        if (FRevue.EstSelectionnee(l.EcrCode))
            GrilleLignes->item(i, 0)->setIcon(coche);
        else if (FRevue.TacheCreee(l.EcrCode))
            GrilleLignes->item(i, 0)->setIcon(tache);
        if (l.Extra)
            GrilleLignes->item(i, 7)->setIcon(coche);
        // Type 2 is the basket document, the same test as in MenuLignes. Once the link has been
        // removed the icon changes to the closing one instead of disappearing, since the link can
        // still be restored.
        if (l.TypeGed == 2)
            GrilleLignes->item(i, 10)->setIcon(FRevue.SansDocument(l.EcrCode) ? sansLien : ged);
        if (!FormaterMemo(l.Note).trimmed().isEmpty())
            GrilleLignes->item(i, 11)->setIcon(note);
        // The first matching case wins: unbalanced, then current, then selected. The tests use the
        // entry code, so they colour whole entries: with rows 0 to 2 belonging to entry 12 and the
        // cursor on row 1, all three are highlighted. A selected entry under the cursor is still
        // recognised by its tick.
        if (FRevue.EstDesequilibree(l.EcrCode))
            Peindre(*GrilleLignes, i, VersQColor(CouleurRouge()), Qt::black);
        else if (l.EcrCode == courant)
            Peindre(*GrilleLignes, i, palette().color(QPalette::Highlight), Qt::white);
        else if (FRevue.EstSelectionnee(l.EcrCode))
            Peindre(*GrilleLignes, i, palette().color(QPalette::Inactive, QPalette::Dark), Qt::white);
    }
    // Done while signals are blocked; the first entry has already been painted as the current one
    // by the loop above.
    if (ligneCourante < 0 && !lignes.isEmpty())
        GrilleLignes->setCurrentCell(0, 1);
    GrilleLignes->setUpdatesEnabled(true);
}

// Gives 0 when there is no current line, and also when the row number lies beyond the lines of the
// journal. OuvrirTache passes that 0 on as a general note.
int TFormRecupEcrWeb::EcrCodeCourant() const
{
    const int ligne = GrilleLignes->currentRow();
    return ligne >= 0 && ligne < FRevue.Lignes().size() ? FRevue.Lignes()[ligne].EcrCode : 0;
}

void TFormRecupEcrWeb::LigneCourante()
{
    const int ligne = GrilleLignes->currentRow();
    if (ligne < 0 || ligne >= FRevue.Lignes().size())
        return;
    const int code = EcrCodeCourant();
    BitBtnTache->setVisible(FRevue.TacheProposee(code));
    // Asked by the code of the line, not of the entry: two lines of one entry can show different
    // sections.
    const auto analytique = FRevue.AnalytiqueLigne(FRevue.Lignes()[ligne].LeCode);
    GrilleAnalytique->setRowCount(analytique.size());
    for (int i = 0; i < analytique.size(); ++i) {
        GrilleAnalytique->setItem(i, 0, Cellule(analytique[i].first));
        GrilleAnalytique->setItem(i, 1, Cellule(Montant(analytique[i].second), Qt::AlignRight | Qt::AlignVCenter));
    }
    GrilleAnalytique->setVisible(!analytique.isEmpty());
    // Moves the highlight to the new current entry; the grid does not do it alone, because the
    // colours are set on the items.
    AfficherLignes();
}

// Toggles the entries of the selected rows, or the current one. The review decides whether an
// entry may be selected and answers with a text when it refuses.
void TFormRecupEcrWeb::BasculerLignes()
{
    QList<int> codes;
    // An entry covers several rows but must be toggled once, since a second toggle could undo the
    // first: selected rows of entries 12, 12 and 15 give the codes 12 and 15.
    for (const QModelIndex& index : GrilleLignes->selectionModel()->selectedRows())
        if (!codes.contains(FRevue.Lignes()[index.row()].EcrCode))
            codes << FRevue.Lignes()[index.row()].EcrCode;
    // With a single entry or nothing selected, the cursor decides instead of the selection.
    if (codes.size() <= 1)
        codes = {EcrCodeCourant()};
    for (int code : std::as_const(codes)) {
        // A refusal is reported and the loop goes on with the remaining entries.
        const QString refus = FRevue.Basculer(code);
        if (!refus.isEmpty())
            Avertir(refus);
    }
    GrilleLignes->clearSelection();
    AfficherLignes();
}

void TFormRecupEcrWeb::Avertir(const QString& Texte) { ZubMessageDlg::Afficher(Texte, mtWarning, {mbOK}); }

void TFormRecupEcrWeb::OuvrirTache()
{
    TFormNoteEcr note(this);
    const bool journaux = PageControl->currentIndex() == PageJournaux;
    // The entries page is the one that supplies an entry code; from the others 0 is passed, which
    // the note window takes as a general note.
    const int code = journaux ? EcrCodeCourant() : 0;
    const QString titre = journaux ? QStringLiteral("Note concernant l'écriture")
                          : PageControl->currentIndex() == PageComptes ? QStringLiteral("Note concernant les opérations de synchronisation")
                                                                       : QString();
    // The note window has already saved the task. The review is told about it when it belongs to
    // an entry, so that the line gets its task icon.
    if (note.AfficherFeuille(titre, code) && code > 0) {
        FRevue.AjouterTache(code);
        AfficherLignes();
    }
}

// The menu concerns the current row; Position serves just to place it on the screen.
void TFormRecupEcrWeb::MenuLignes(const QPoint& Position)
{
    const int ligne = GrilleLignes->currentRow();
    if (ligne < 0 || ligne >= FRevue.Lignes().size())
        return;
    // A copy, which the actions capture in turn: they change the review, and must not depend on a
    // reference into its list meanwhile.
    const TLigneRevueWeb l = FRevue.Lignes()[ligne];
    QMenu menu(this);
    const bool panier = l.TypeGed == 2;
    // Warns about an unusable reference and still returns the id, so the callers have to test that
    // it is above 0.
    auto idPanier = [this, l]() -> qint64 {
        const qint64 id = ObtenirIdPaniere(l.EcrGed);
        if (id <= 0)
            Avertir(Format(QStringLiteral("La référence Boxvane de cette écriture n'est pas valide ! \"%s\""), {l.EcrGed}));
        return id;
    };
    QAction* voir = menu.addAction(QStringLiteral("Visualiser le document Boxvane"), this, [this, idPanier] {
        // Boxvane() gives null in client access mode, and the extraction can give an empty path;
        // in both cases nothing is opened.
        const qint64 id = idPanier();
        TBoxvaneUqa* boxvane = id > 0 ? Boxvane() : nullptr;
        const QString chemin = boxvane ? ExtraireDocumentBoxvane(*boxvane, id) : QString();
        if (!chemin.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(chemin));
    });
    voir->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    voir->setEnabled(panier);
    QAction* retirer = menu.addAction(QStringLiteral("Supprimer le lien avec Boxvane..."), this, [this, l, idPanier] {
        // The id is tested before the question, so an invalid reference shows its warning and no
        // confirmation. The removal is noted in the review, and "Rétablir" can take it back.
        if (idPanier() > 0
            && ZubMessageDlg::Afficher(QStringLiteral("Supprimer le lien avec le document Boxvane ? L'écriture sera intégrée sans le "
                                                      "lien vers le document."),
                                       mtConfirmation, {mbYes, mbNo})
                   == mrYes) {
            FRevue.RetirerDocument(l.EcrCode);
            AfficherLignes();
        }
    });
    retirer->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    retirer->setEnabled(panier);
    retirer->setVisible(panier && !FRevue.SansDocument(l.EcrCode));
    QAction* retablir = menu.addAction(QStringLiteral("Rétablir le lien avec Boxvane..."), this, [this, l] {
        if (ZubMessageDlg::Afficher(QStringLiteral("Rétablir le lien vers le document Boxvane ? "), mtConfirmation, {mbYes, mbNo})
            == mrYes) {
            FRevue.RetablirDocument(l.EcrCode);
            AfficherLignes();
        }
    });
    retablir->setEnabled(panier);
    // For a basket document exactly one of the two link actions is visible. isVisible on an action
    // reads its own property, so the answer is valid before the menu is shown.
    retablir->setVisible(panier && !retirer->isVisible());
    const QPoint global = GrilleLignes->viewport()->mapToGlobal(Position);
    // Trims each line, then the whole text, to drop the last line break: " a " and " b " on two
    // lines become "a" and "b" separated by one CR LF.
    QString texteNote;
    for (const QString& morceau : l.Note.split(u'\n'))
        texteNote += morceau.trimmed() + QStringLiteral("\r\n");
    texteNote = texteNote.trimmed();
    menu.addAction(QStringLiteral("Visualiser la note d'écriture..."), this, [this, global, texteNote] {
                                  AfficherHintFenetre(this, global.x(), global.y(), texteNote, QStringLiteral("Note d'écriture"));
                              })
        ->setEnabled(!FormaterMemo(l.Note).trimmed().isEmpty());
    menu.addAction(QStringLiteral("Supprimer la tâche associée..."), this, [this, l] {
            if (ZubMessageDlg::Afficher(QStringLiteral("Supprimer la tâche associée à l'écriture ? "), mtConfirmation, {mbYes, mbNo})
                == mrYes) {
                FRevue.SupprimerTache(l.EcrCode);
                AfficherLignes();
            }
        })->setEnabled(FRevue.TacheCreee(l.EcrCode));
    menu.exec(global);
}

// ---- account changes page

void TFormRecupEcrWeb::AfficherArbre()
{
    // Without this, clearing the tree and choosing the first item would run AfficherCompte during
    // the rebuild. Code that needs the details refreshed after a rebuild calls it itself, as
    // MenuOperations does.
    const QSignalBlocker blocage(TreeOperations);
    TreeOperations->clear();
    const QStyle& style = *this->style();
    const QList<TGroupeOperationsWeb>& groupes = FRevue.Groupes();
    for (int g = 0; g < groupes.size(); ++g) {
        auto* groupe = new QTreeWidgetItem(TreeOperations, {groupes[g].Libelle});
        groupe->setIcon(0, style.standardIcon(groupes[g].ToutRecupere ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
        // The two roles locate an item in Groupes(): the group index, then the operation index,
        // which is -1 on the group itself. They are positions, not keys, hence the complete
        // rebuild after a change.
        groupe->setData(0, Qt::UserRole, g);
        groupe->setData(0, Qt::UserRole + 1, -1);
        for (int o = 0; o < groupes[g].Operations.size(); ++o) {
            const TOperationCompteWeb& operation = groupes[g].Operations[o];
            auto* enfant = new QTreeWidgetItem(groupe, {operation.Libelle});
            enfant->setIcon(0, style.standardIcon(operation.Recuperee ? QStyle::SP_DialogYesButton : QStyle::SP_DialogNoButton));
            enfant->setData(0, Qt::UserRole, g);
            enfant->setData(0, Qt::UserRole + 1, o);
        }
        groupe->setExpanded(true);
    }
    // The cursor returns to the first group at each rebuild, whatever item was current before.
    if (TreeOperations->topLevelItemCount() > 0)
        TreeOperations->setCurrentItem(TreeOperations->topLevelItem(0));
}

void TFormRecupEcrWeb::MenuOperations(const QPoint& Position)
{
    QTreeWidgetItem* courant = TreeOperations->currentItem();
    if (!courant)
        return;
    const int g = courant->data(0, Qt::UserRole).toInt();
    const int o = courant->data(0, Qt::UserRole + 1).toInt();
    // A group has -1 as operation index. This must be settled before Operations is indexed on the
    // next line.
    const bool groupe = o < 0;
    const bool recupere = groupe ? FRevue.Groupes()[g].ToutRecupere : FRevue.Groupes()[g].Operations[o].Recuperee;
    QMenu menu(this);
    // Applies the choice to the group or the single operation. A group asks for confirmation
    // first, a single operation does not. The indices are captured by value because AfficherArbre
    // destroys the tree items they came from.
    auto changer = [this, g, o, groupe](bool Recuperer) {
        if (groupe) {
            if (ZubMessageDlg::Afficher(Recuperer ? QStringLiteral("Etes-vous sûr de vouloir récupérer toutes ces opérations ?")
                                                  : QStringLiteral("Etes-vous sûr de vouloir exclure toutes ces opérations ?"),
                                        mtWarning, {mbYes, mbNo})
                != mrYes)
                return;
            FRevue.RecupererGroupe(g, Recuperer);
        } else {
            FRevue.RecupererOperation(g, o, Recuperer);
        }
        AfficherArbre();
        AfficherCompte();
    };
    // The four conditions exclude one another, so exactly one action is enabled: for a group not
    // entirely recovered, it is "Récupérer toutes ces opérations".
    menu.addAction(QStringLiteral("Récupérer toutes ces opérations"), this, [changer] { changer(true); })
        ->setEnabled(groupe && !recupere);
    menu.addAction(QStringLiteral("Exclure toutes ces opérations"), this, [changer] { changer(false); })->setEnabled(groupe && recupere);
    menu.addAction(QStringLiteral("Récupérer cette opération"), this, [changer] { changer(true); })->setEnabled(!groupe && !recupere);
    menu.addAction(QStringLiteral("Exclure cette opération"), this, [changer] { changer(false); })->setEnabled(!groupe && recupere);
    menu.exec(TreeOperations->viewport()->mapToGlobal(Position));
}

// Rebuilds the account panel for the current operation. A group, or no item at all, leads to an
// empty list and hides the panel.
void TFormRecupEcrWeb::AfficherCompte()
{
    QTreeWidgetItem* courant = TreeOperations->currentItem();
    auto* formulaire = static_cast<QFormLayout*>(PanelCompte->layout());
    // removeRow also deletes the widgets of the row, so the previous labels are not left behind in
    // the panel.
    while (formulaire->rowCount() > 0)
        formulaire->removeRow(0);
    // Decides whether the item may be used at all: below, the current item is dereferenced only
    // when this index is 0 or more.
    const int o = courant ? courant->data(0, Qt::UserRole + 1).toInt() : -1;
    const QList<TValeurCompteWeb> valeurs =
        o < 0 ? QList<TValeurCompteWeb>() : FRevue.CompteModifie(FRevue.Groupes()[courant->data(0, Qt::UserRole).toInt()].Operations[o].Commentaire);
    PanelCompte->setVisible(!valeurs.isEmpty());
    bool modifiee = false;
    for (const TValeurCompteWeb& valeur : valeurs) {
        auto* champ = new QLabel(valeur.Valeur, PanelCompte);
        champ->setMinimumWidth(160);
        champ->setAutoFillBackground(true);
        // Green marks a value flagged as modified, the same colour as the square in the legend
        // added under the values.
        champ->setStyleSheet(valeur.Modifiee ? QStringLiteral("background: %1; border: 1px solid gray").arg(VersQColor(CouleurVerte()).name())
                                             : QStringLiteral("background: white; border: 1px solid gray"));
        formulaire->addRow(valeur.Intitule, champ);
        modifiee = modifiee || valeur.Modifiee;
    }
    if (!valeurs.isEmpty())
        formulaire->addRow(new QLabel(QStringLiteral("<span style=\"color:%1\">&#9632;</span> Donnée modifiée par le client")
                                          .arg(VersQColor(CouleurVerte()).name()),
                                      PanelCompte));
}

// ---- bank-feed page

void TFormRecupEcrWeb::AfficherBanque()
{
    // Essential here: setItem and setData emit cellChanged, and CompteBanqueSaisi would answer by
    // calling this method again.
    const QSignalBlocker blocage(GrilleBanque);
    const QList<TLigneBanqueRevueWeb> lignes = FRevue.LignesBanque();
    GrilleBanque->setRowCount(lignes.size());
    int precedent = 0;
    for (int i = 0; i < lignes.size(); ++i) {
        const TLigneBanqueRevueWeb& l = lignes[i];
        const QStringList textes = {DateCourte(l.Date), l.Piece, l.Libelle, Montant(l.Depense), Montant(l.Recette),
                                    l.LibelleComplementaire, l.Compte, QString()};
        for (int c = 0; c < textes.size(); ++c) {
            QTableWidgetItem* cellule = Cellule(textes[c], c == 3 || c == 4 ? Qt::AlignRight | Qt::AlignVCenter
                                                                            : Qt::AlignLeft | Qt::AlignVCenter);
            // Only the account of a row without split rows is typed here.
            if (c != ColBanqueCompte || l.Ventile)
                cellule->setFlags(cellule->flags() & ~Qt::ItemIsEditable);
            GrilleBanque->setItem(i, c, cellule);
        }
        // Column 0 carries the keys of the row: CompteBanqueSaisi reads the code back from
        // UserRole, and OuvrirDocumentBanque the document reference from UserRole + 2. Moving them
        // means changing those methods too.
        GrilleBanque->item(i, 0)->setData(Qt::UserRole, l.TmpCode);
        GrilleBanque->item(i, 0)->setData(Qt::UserRole + 2, l.Ged);
        GrilleBanque->item(i, 0)->setData(RoleDateLigne, l.Date.Valeur);
        GrilleBanque->item(i, 5)->setToolTip(l.LibelleComplementaire);
        GrilleBanque->item(i, 2)->setToolTip(l.Note);
        if (EstReferencePaniere(l.Ged))
            GrilleBanque->item(i, ColBanqueDocument)->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        else if (EstReferenceGED(l.Ged))
            GrilleBanque->item(i, ColBanqueDocument)->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
        // A row without a date is painted whole; otherwise a split row is green from the amounts
        // onwards, its date, piece and label keeping the normal colour.
        if (l.Date.Valeur == 0)
            Peindre(*GrilleBanque, i, palette().color(QPalette::Highlight), Qt::white);
        else if (l.Ventile)
            for (int c = 3; c < textes.size(); ++c)
                GrilleBanque->item(i, c)->setForeground(Qt::darkGreen);
        // Marks the row where the LiCode value changes: for 4, 4, 7 the marks fall on rows 0 and
        // 2. It relies on rows with equal values being next to each other.
        if (l.LiCode != precedent)
            GrilleBanque->item(i, 0)->setData(RoleRupture, true);
        precedent = l.LiCode;
    }
}

void TFormRecupEcrWeb::CompteBanqueSaisi(int Ligne, int Colonne)
{
    if (Colonne != ColBanqueCompte)
        return;
    // Column 0 of the same row gives the code of the line to change; the review checks the account
    // and returns a text if it refuses.
    const QString refus = FRevue.ModifierCompteBanque(GrilleBanque->item(Ligne, 0)->data(Qt::UserRole).toInt(),
                                                      GrilleBanque->item(Ligne, Colonne)->text());
    if (!refus.isEmpty())
        Avertir(refus);
    // Done in both cases: after a refusal the typed text gives way to the account the review
    // holds, and after a success any other row affected is shown up to date.
    AfficherBanque();
}

void TFormRecupEcrWeb::OuvrirDocumentBanque(int Ligne, int Colonne)
{
    if (Colonne != ColBanqueDocument)
        return;
    const QString reference = GrilleBanque->item(Ligne, 0)->data(Qt::UserRole + 2).toString();
    if (EstReferencePaniere(reference)) {
        // The basket viewer shows that one document.
        if (!FVisuPaniere)
            FVisuPaniere = new TFormVisuPanierePDF(this);
        // The viewer is created once and reused, so the document must be set before each showing,
        // or the previous one would still be designated.
        FVisuPaniere->DocIDAVisu = ObtenirIdPaniere(reference);
        FVisuPaniere->AfficherFeuille(99, nullptr, TModeAffichage::maVisualiserDoc);
    } else if (EstReferenceGED(reference)) {
        OuvrirDocumentGED(ObtenirIdGED(reference));
    }
}

// ---- deletions page

void TFormRecupEcrWeb::AfficherSuppressions()
{
    // This method is itself the handler of currentCellChanged on this grid; the blocker keeps the
    // fill from calling it again.
    const QSignalBlocker blocage(GrilleSuppressions);
    const QList<TLigneSuppressionWeb>& lignes = FRevue.Suppressions();
    const int ligneCourante = GrilleSuppressions->currentRow();
    // Without a usable cursor the first entry counts as current, and -1 stands for an empty list.
    const int courant = ligneCourante >= 0 && ligneCourante < lignes.size() ? lignes[ligneCourante].EcrCode
                        : lignes.isEmpty()                                  ? -1
                                                                            : lignes.first().EcrCode;
    GrilleSuppressions->setRowCount(lignes.size());
    const QIcon cocheRouge = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (int i = 0; i < lignes.size(); ++i) {
        const TLigneSuppressionWeb& l = lignes[i];
        const QStringList textes = {QString(), l.Journal, DateCourte(l.DateEcr), l.Piece, l.Compte, l.CodeTva, l.Libelle,
                                    l.Lettrage, QString(), QString(), Montant(l.Debit), Montant(l.Credit)};
        for (int c = 0; c < textes.size(); ++c)
            GrilleSuppressions->setItem(i, c, Cellule(textes[c], c >= 10 ? Qt::AlignRight | Qt::AlignVCenter
                                                                         : Qt::AlignLeft | Qt::AlignVCenter));
        GrilleSuppressions->item(i, 0)->setData(RoleRupture, l.DebutEcr);
        if (FRevue.SuppressionCochee(l.EcrCode))
            GrilleSuppressions->item(i, 0)->setIcon(cocheRouge);
        if (l.Extra)
            GrilleSuppressions->item(i, 8)->setIcon(cocheRouge);
        if (!l.RefGed.isEmpty())
            GrilleSuppressions->item(i, 9)->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
        // The cursor comes first here, unlike on the entries page where red wins: an entry in
        // error turns red again once the cursor leaves it.
        if (l.EcrCode == courant)
            Peindre(*GrilleSuppressions, i, palette().color(QPalette::Highlight), Qt::white);
        else if (l.Erreur != eeOk)
            Peindre(*GrilleSuppressions, i, VersQColor(CouleurRouge()), Qt::black);
        else if (FRevue.SuppressionCochee(l.EcrCode))
            Peindre(*GrilleSuppressions, i, palette().color(QPalette::Inactive, QPalette::Dark), Qt::white);
    }
    // The tooltip belongs to the whole grid and describes the current entry, not the row under the
    // mouse. With an empty list the -1 clears it.
    GrilleSuppressions->setToolTip(courant > 0 ? FRevue.TexteSuppression(courant) : QString());
    if (ligneCourante < 0 && !lignes.isEmpty())
        GrilleSuppressions->setCurrentCell(0, 1);
}

void TFormRecupEcrWeb::BasculerSuppression(bool AvecMessage)
{
    const int ligne = GrilleSuppressions->currentRow();
    if (ligne < 0 || ligne >= FRevue.Suppressions().size())
        return;
    // The review may refuse and says why; the grid is redrawn either way, so the tick shows what
    // was really kept.
    const QString refus = FRevue.BasculerSuppression(FRevue.Suppressions()[ligne].EcrCode);
    if (AvecMessage && !refus.isEmpty())
        Avertir(refus);
    AfficherSuppressions();
}

// ---- keys

void TFormRecupEcrWeb::EntreeVoisine(QTableWidget& Grille, const QList<int>& Codes, int Sens)
{
    // Moves the cursor by whole entries; Codes holds the entry code of each row. With 12, 12, 15,
    // 15, 15, 18, going down from row 1 stops on row 2, the first line of 15. Going up from row 4
    // stops first on row 1, then the second loop climbs to row 0, the start of 12.
    int ligne = Grille.currentRow();
    if (ligne < 0 || ligne >= Codes.size())
        return;
    const int code = Codes[ligne];
    // Inside the last entry, going down ends on its last row, since the bound stops the loop
    // before the code changes.
    while (ligne + Sens >= 0 && ligne + Sens < Codes.size() && Codes[ligne] == code)
        ligne += Sens;
    // Going up lands on the first line of the previous entry.
    if (Sens < 0)
        while (ligne > 0 && Codes[ligne - 1] == Codes[ligne])
            --ligne;
    // Never column 0, which holds just the state icon.
    Grille.setCurrentCell(ligne, std::max(Grille.currentColumn(), 1));
}

bool TFormRecupEcrWeb::eventFilter(QObject* Objet, QEvent* Evenement)
{
    // Everything other than a key press on one of the two grids goes to the base class.
    if (Evenement->type() != QEvent::KeyPress || (Objet != GrilleLignes && Objet != GrilleSuppressions))
        return TFicheMacro::eventFilter(Objet, Evenement);
    const auto* touche = static_cast<QKeyEvent*>(Evenement);
    const bool lignes = Objet == GrilleLignes;
    // One code per row in display order, so that a row number of the grid is also an index into
    // this list, as EntreeVoisine requires.
    QList<int> codes;
    if (lignes)
        for (const TLigneRevueWeb& l : FRevue.Lignes())
            codes << l.EcrCode;
    else
        for (const TLigneSuppressionWeb& l : FRevue.Suppressions())
            codes << l.EcrCode;
    QTableWidget& grille = *static_cast<QTableWidget*>(Objet);
    switch (touche->key()) {
    case Qt::Key_Space:
        if (lignes)
            BasculerLignes();
        else
            BasculerSuppression(false);
        // After the toggle the cursor goes on to the next entry, so pressing space repeatedly goes
        // down the list.
        EntreeVoisine(grille, codes, 1);
        // The key stops here; otherwise the grid would also apply its own selection on space.
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // On the entries page the arrows step entry by entry when the dossier has no analytic level.
        if (lignes && AnalytiqueActive())
            return false;
        // Used on the deletions page in every case. With analytics active, the entries page leaves
        // the arrows to the grid, which moves line by line, so each line can show its own
        // sections.
        EntreeVoisine(grille, codes, touche->key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Delete:
        // Ctrl+Delete is swallowed on the deletions grid with no other effect; in the remaining
        // cases the key goes through to the grid.
        return !lignes && touche->modifiers().testFlag(Qt::ControlModifier);
    default:
        return false;
    }
}

// ---- confirmation

void TFormRecupEcrWeb::Integrer()
{
    // The two controls run in order, and the blocked journals are looked at only when the
    // documents raise no refusal, so one message appears at a time. A refusal or an exception
    // leaves the window open with the choices intact.
    try {
        QString refus = FRevue.ControlerDocuments(DataModuleBDDCommun().ModeAccesClient());
        if (refus.isEmpty())
            refus = FRevue.ControlerJournauxBloques();
        if (!refus.isEmpty()) {
            Avertir(refus);
            return;
        }
    } catch (const Exception& e) {
        ZubMessageDlg::Afficher(e.Message(), mtError, {mbOK});
        return;
    }
    // isHidden, not isVisible: the box sits on a tab that is usually not the current one, and
    // isVisible would then be false even for an offered box. The option is given to the review
    // before its confirmation text is requested.
    FRevue.SetRecupTextRelance(!CheckBoxTextesRelance->isHidden() && CheckBoxTextesRelance->isChecked());
    if (ZubMessageDlg::Afficher(FRevue.TexteConfirmation(), mtWarning, {mbYes, mbNo}) != mrYes)
        return;
    // Reached after the yes. Confirmer comes before the modal result, because closing with mrOk
    // makes AfficherFeuille copy the selection.
    FRevue.Confirmer();
    SetModalResult(mrOk);
}

// ---- basket wrapper

TBoxvaneUqa* TFormRecupEcrWeb::Boxvane()
{
    // Connects at the first need and keeps the connection for later calls; a connection that gave
    // nothing is tried again next time. In client access mode no connection is attempted, so
    // callers must accept null. The window remains the owner of the object returned.
    if (!FBoxvane && !DataModuleBDDCommun().ModeAccesClient())
        FBoxvane = ConnecterBoxvane(CodeDossierGed());
    return FBoxvane.get();
}

// Pointers obtained earlier from Boxvane() are no longer valid after this; the next call connects
// anew.
void TFormRecupEcrWeb::LibererBoxvane() { FBoxvane.reset(); }
