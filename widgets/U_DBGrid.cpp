/*
 * Shows the records of a data source's dataset as text in a model of its own, and keeps the grid's
 * current row and the dataset's current record in step. Rafraichir goes from dataset to model;
 * LigneChoisie goes the other way when the current row changes, and FLecture stops it from
 * answering Rafraichir's own changes. Rows count from 0 and records from 1, so the code converts
 * by one at each crossing. The copy menu of the top-left cell fills the clipboard, and the
 * workbook export starts from that clipboard text.
 */
#include "U_DBGrid.h"

#include "U_DBGridTheme.h"

#include "U_ExportClasseur.h"
#include "U_Theme.h"
#include "U_ZUBGrid.h"

#include <Exceptions.h>
#include <U_ZUBLog.h>
#include <ZubMessageDlg.h>

#include <TAttente.h>
#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>
#include <TScopeExit.h>

#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

TDBGrid::TDBGrid(QWidget* Parent) : QTableView(Parent)
{
    // setModel creates a new selection model, so it has to come before the connection below, which
    // is tied to that object. Calling setModel again later would leave LigneChoisie unconnected to
    // the new one.
    setModel(&FModele);
    setItemDelegate(new TDBGridDelegue(this));
    setVerticalHeader(new TIndicateurDBGrid(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Courant, const QModelIndex&) {
                LigneChoisie(Courant);
                // The indicator follows the current record.
                verticalHeader()->viewport()->update();
            });
    OuvrirDocument = [](const QUrl& Document) { return QDesktopServices::openUrl(Document); };
    FMenuCopier = new QMenu(this);
    FMenuCopier->setObjectName(QStringLiteral("PopupMenuCopier"));
    FMenuCopier->addAction(QStringLiteral("Copier dans Excel"), this, &TDBGrid::CopierVersExcel);
    FMenuCopier->addAction(QStringLiteral("Copier dans presse papier"), this, &TDBGrid::CopierDansPressePapier);
    // The top-left cell opens the copy menu instead of selecting every row.
    if (auto* coin = findChild<QAbstractButton*>()) {
        coin->installEventFilter(this);
        // The export picture in the top-left cell, which the mouse goes through to the button.
        FIcone = new QLabel(coin);
        FIcone->setObjectName(QStringLiteral("Icone"));
        FIcone->setAttribute(Qt::WA_TransparentForMouseEvents);
        FIcone->move(1, 1);
    }
}

bool TDBGrid::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Evenement->type() != QEvent::MouseButtonPress || Objet == viewport()) return QTableView::eventFilter(Objet, Evenement);
    auto* souris = static_cast<QMouseEvent*>(Evenement);
    if (souris->button() != Qt::LeftButton) return QTableView::eventFilter(Objet, Evenement);
    // The press is consumed even when no menu can be shown, so the button never falls back to its
    // own action on a left press.
    if (ShowTitles && ShowIndicator && DataSet()) FMenuCopier->popup(souris->globalPosition().toPoint());
    return true;
}

void TDBGrid::SetDataSource(TDataSource* Source)
{
    FDataSource = Source;
    Rafraichir();
}

TMemDataSet* TDBGrid::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

// Declared columns are returned as they stand, hidden ones included, so that positions in this
// list match the model's column numbers. Rafraichir, SelectedField and the delegate all index it
// that way.
QList<TDBGrid::TColonne> TDBGrid::ColonnesAffichees() const
{
    if (!Columns.isEmpty()) return Columns;
    QList<TColonne> colonnes;
    if (TMemDataSet* donnees = DataSet())
        for (int i = 0; i < donnees->FieldCount(); ++i)
            if (donnees->Fields(i).Visible) colonnes.append({donnees->Fields(i).FieldName(), QString(), true});
    return colonnes;
}

int TDBGrid::SelectedIndex() const
{
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

// Keeps the current row, or takes the first one when there is none. An Index outside the model
// gives an invalid cell, which LigneChoisie ignores.
void TDBGrid::SetSelectedIndex(int Index)
{
    const int ligne = currentIndex().isValid() ? currentIndex().row() : 0;
    setCurrentIndex(FModele.index(ligne, Index));
}

// SelectedIndex answers 0 when no cell is current, so the first column's field is returned then,
// provided the dataset is open and has a column to show.
TField* TDBGrid::SelectedField() const
{
    TMemDataSet* donnees = DataSet();
    const QList<TColonne> colonnes = ColonnesAffichees();
    const int index = SelectedIndex();
    if (!donnees || !donnees->Active() || index < 0 || index >= colonnes.size()) return nullptr;
    return donnees->FindField(colonnes[index].FieldName);
}

QList<int> TDBGrid::LignesSelectionnees() const
{
    QList<int> lignes;
    for (const QModelIndex& index : selectionModel()->selectedRows()) lignes.append(index.row() + 1);
    return lignes;
}

// Rebuilds the whole model from the dataset. The public settings (Columns, ShowTitles, MultiSelect
// and so on) are plain fields read here, so a change to them needs a call to this method to take
// full effect.
void TDBGrid::Rafraichir()
{
    FLecture = true;
    FModele.clear();
    TMemDataSet* donnees = DataSet();
    const QList<TColonne> colonnes = ColonnesAffichees();
    horizontalHeader()->setVisible(ShowTitles);
    verticalHeader()->setVisible(ShowIndicator);
    DessinerIcone();
    setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // The model is already cleared, so a closed or absent dataset leaves an empty grid. FLecture
    // has to be released on this exit too, otherwise later row changes would be ignored.
    if (!donnees || !donnees->Active()) {
        FLecture = false;
        return;
    }
    // The columns must exist before they can be hidden or given a title.
    FModele.setColumnCount(static_cast<int>(colonnes.size()));
    for (int c = 0; c < colonnes.size(); ++c) {
        // A declared column that is not visible takes no room and paints nothing.
        setColumnHidden(c, !colonnes[c].Visible);
        const TField* champ = donnees->FindField(colonnes[c].FieldName);
        // The declared title wins over the field's label. A declared column whose field is not
        // found keeps its own title, and its cells stay empty.
        const QString titre = colonnes[c].Title.isEmpty() && champ ? champ->DisplayLabel : colonnes[c].Title;
        const TTitreTrie trie = ZUBGrid::TitreColonneTrie(titre);
        if (!GestionIconeTrieAuto || trie.NumImage < 0) {
            FModele.setHeaderData(c, Qt::Horizontal, titre);
            continue;
        }
        FModele.setHeaderData(c, Qt::Horizontal, trie.Texte);
        // NumImage 1 means descending; any other value that is not negative means ascending.
        // Without a picture the header's own arrow is used, and a header has a single one, so the
        // last marked column gets it.
        const QPixmap image = trie.NumImage == 1 ? ImagesTri().Decroissant : ImagesTri().Croissant;
        if (!image.isNull())
            FModele.setHeaderData(c, Qt::Horizontal, image, Qt::DecorationRole);
        else
            horizontalHeader()->setSortIndicator(c, trie.NumImage == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
        horizontalHeader()->setSortIndicatorShown(image.isNull());
    }
    // Reading moves the dataset's own cursor, so the record number is kept and put back before the
    // controls are enabled again; linked controls then do not follow the walk.
    const int courant = donnees->RecNo();
    donnees->DisableControls();
    donnees->First();
    while (!donnees->Eof()) {
        QList<QStandardItem*> ligne;
        for (const TColonne& colonne : colonnes) {
            const TField* champ = donnees->FindField(colonne.FieldName);
            ligne.append(new QStandardItem(champ ? champ->Text() : QString()));
        }
        FModele.appendRow(ligne);
        donnees->Next();
    }
    if (courant > 0) donnees->SetRecNo(courant);
    donnees->EnableControls();
    // Record 3 is row 2. The current column goes back to the first one, and as FLecture is still
    // set this does not write to the dataset.
    if (courant > 0) setCurrentIndex(FModele.index(courant - 1, 0));
    FLecture = false;
}

void TDBGrid::LigneChoisie(const QModelIndex& Courant)
{
    TMemDataSet* donnees = DataSet();
    if (FLecture || !donnees || !donnees->Active() || !Courant.isValid()) return;
    // Moves the dataset only when it is elsewhere: clicking another cell of the same row changes
    // the current index but not the record.
    if (donnees->RecNo() != Courant.row() + 1) donnees->SetRecNo(Courant.row() + 1);
}

// The scope exit restores painting and the flag even if the copy throws. It is declared before the
// wait window, so the window is destroyed first.
void TDBGrid::CopierDansPressePapier()
{
    FCopieEnCours = true;
    setUpdatesEnabled(false);
    TScopeExit fin([this] {
        FCopieEnCours = false;
        setUpdatesEnabled(true);
    });
    TAttente attente(QStringLiteral("AttenteCopie"));
    attente.SetTexte(QStringLiteral("Copie de la grille..."));
    attente.SurTraitement = [this](TAttente*) { ZUBGrid::CopierDBGridDansClipBoard(this, true); };
    attente.Executer();
}

void TDBGrid::SetCacherScrollBars(bool Cacher)
{
    const Qt::ScrollBarPolicy regle = Cacher ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(regle);
    setVerticalScrollBarPolicy(regle);
}

void TDBGrid::mousePressEvent(QMouseEvent* Evenement)
{
    if (Evenement->button() == Qt::RightButton) {
        // A grid without the property reads as 0 and handles right presses normally.
        if (property("Tag").toInt() == 123) return;
        const QModelIndex cellule = indexAt(Evenement->position().toPoint());
        if (cellule.isValid()) setCurrentIndex(cellule);
    }
    QTableView::mousePressEvent(Evenement);
}

void TDBGrid::CopierVersExcel()
{
    CopierDansPressePapier();
    TAttente attente(QStringLiteral("AttenteExcel"));
    attente.SetTexte(QStringLiteral("Ouverture du document Excel..."));
    bool ouvert = false;
    // Each early return leaves ouvert false, so every failure ends in the one warning after
    // Executer, while the cause goes to the log.
    attente.SurTraitement = [this, &ouvert](TAttente*) {
        QClipboard* pressePapier = QGuiApplication::clipboard();
        QStringList lignes = pressePapier->text().split(QStringLiteral("\r\n"));
        pressePapier->clear();
        // Text ending with a line break splits into one empty piece too many: "a\r\nb\r\n" gives
        // "a", "b" and "". Only that last piece is dropped, so empty lines inside the text are
        // kept.
        if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
        // A folder of this export alone, readable by its owner only: several programs, sessions
        // or users may export at the same moment, and the desktop's program keeps the document
        // after this window, and this run, are gone.
        QTemporaryDir dossier(QDir(QDir::tempPath()).filePath(QStringLiteral("Grille-XXXXXX")));
        dossier.setAutoRemove(false);
        if (!dossier.isValid()) {
            ZUBLog::Signaler(QStringLiteral("Export de la grille : impossible de créer un dossier dans %1 : %2")
                                 .arg(QDir::tempPath(), dossier.errorString()));
            return;
        }
        const QString chemin = dossier.filePath(QStringLiteral("Grille.xlsx"));
        try {
            ZUBExportClasseur::Ecrire(lignes, chemin);
        } catch (const Exception& e) {
            ZUBLog::Signaler(QStringLiteral("Export de la grille : %1").arg(e.Message()));
            return;
        }
        // Recorded before opening, so the path of a written workbook is known even when no program
        // could show it.
        FDernierClasseur = chemin;
        ouvert = OuvrirDocument && OuvrirDocument(QUrl::fromLocalFile(chemin));
    };
    attente.Executer();
    if (!ouvert) ZubMessageDlg::Afficher(QStringLiteral("Echec de l'ouverture de l'application Excel !"), mtWarning, {mbOK});
}

// Runs at each Rafraichir, so a change of theme or of the two visibility settings reaches the
// picture at the next refresh. A theme without this icon falls back on the style's standard one.
void TDBGrid::DessinerIcone()
{
    if (!FIcone)
        return;
    const bool theme = DataModuleTheme().EstThemeActif();
    QIcon icone = theme ? IconeTheme(QStringLiteral("Commun\\Exporter")) : QIcon();
    if (icone.isNull())
        icone = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    FIcone->setPixmap(icone.pixmap(12, 12));
    FIcone->setVisible(ShowTitles && ShowIndicator);
    FIcone->adjustSize();
    // Without a theme each row's indicator cell ends with a black line.
    verticalHeader()->setStyleSheet(theme ? QString() : QStringLiteral("QHeaderView::section:vertical { border-right: 1px solid black; }"));
}
