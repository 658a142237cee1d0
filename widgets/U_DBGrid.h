#pragma once
// A data grid over the dataset of a data source: one column per visible field
// (or per declared column), one line per visible record, the current line
// following the dataset's current record. It reads the dataset again when
// asked (Rafraichir); what the user clicks becomes the current record.
//
// Ctrl+C in a database window copies it to the clipboard as tab-separated
// lines (ZUBGrid), inside a wait window.

#include <U_GestionCouleurs.h>

#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>

#include <functional>

class QLabel;
class QMenu;

class TDataSource;
class TField;
class TMemDataSet;

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    struct TColonne {
        QString FieldName;
        QString Title; // empty: the field's display label
        bool Visible = true;
        // Under a theme: the cells' colour and text colour (system colours follow the style) and
        // where the text stands.
        TColor Couleur = clWindow;
        TColor CouleurPolice = clWindowText;
        Qt::Alignment Alignement = Qt::AlignLeft;
    };

    explicit TDBGrid(QWidget* Parent = nullptr);

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Source);
    // The dataset of the data source; null when none.
    TMemDataSet* DataSet() const;

    // Declared columns; empty: one column per visible field.
    QList<TColonne> Columns;
    bool ShowTitles = true;
    bool ShowIndicator = true;
    bool MultiSelect = false;
    // A column title ending with ">" or "<" is shown without it, with the descending or ascending
    // sort picture.
    bool GestionIconeTrieAuto = false;

    // The columns shown (declared, or one per visible field).
    QList<TColonne> ColonnesAffichees() const;
    int SelectedIndex() const;
    void SetSelectedIndex(int Index);
    // The field of the selected column; null when none.
    TField* SelectedField() const;
    // The records selected, as record numbers (from 1), in selection order.
    QList<int> LignesSelectionnees() const;

    // Reads the dataset again; the current line follows the current record.
    void Rafraichir();

    // A copy started by Ctrl+C is running: repaints are skipped meanwhile.
    bool CopieEnCours() const { return FCopieEnCours; }
    // The grid is reading its dataset again.
    bool EnLecture() const { return FLecture; }
    void CopierDansPressePapier();
    // Copies the rows to the clipboard, takes them back from it (the clipboard is left empty),
    // writes them into a new workbook and opens it with the desktop's program for that file
    // type; any failure shows "Echec de l'ouverture de l'application Excel !".
    void CopierVersExcel();
    // The menu the top-left cell opens: "Copier dans Excel", "Copier dans presse papier".
    QMenu* PopupMenuCopier() const { return FMenuCopier; }
    // Opens the written workbook; the desktop's program by default, a recorder in tests.
    std::function<bool(const QUrl&)> OuvrirDocument;
    // The workbook of the last export, kept for the program that shows it.
    QString DernierClasseur() const { return FDernierClasseur; }

    // Hides both scroll bars while set.
    void SetCacherScrollBars(bool Cacher);

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;
    // A right press makes the cell under it current first, as a left press would; a grid whose
    // "Tag" property is 123 ignores right presses altogether.
    void mousePressEvent(QMouseEvent* Evenement) override;

private:
    void LigneChoisie(const QModelIndex& Courant);
    void DessinerIcone();

    TDataSource* FDataSource = nullptr;
    QStandardItemModel FModele;
    bool FCopieEnCours = false;
    bool FLecture = false;
    QMenu* FMenuCopier = nullptr;
    QString FDernierClasseur;
    QLabel* FIcone = nullptr;
};
