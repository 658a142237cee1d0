#pragma once
// The base of every window that shows or edits database records. The window
// owns its data components (tables, queries, data sources, in-memory tables),
// created through it in the order the window places them; a tag marks a role:
//   -1 on a table: kept closed when the window opens its tables;
//   -2 on a table: keeps its database when the window changes database; on a
//      query or an in-memory table: kept open when the window hides; on a
//      panel (QFrame property "Tag"): a resizable panel whose size is saved;
//   -3 on a query: keeps its database when the window changes database.
// Each showing opens the tables and restores the window's placement (saved in
// the registry under RacineBaseRegistre); each hiding posts pending edits,
// closes the queries and in-memory tables and saves the placement; the tables
// close with the window. The window gives its record windows the common add,
// validate, cancel and delete operations with their messages, and wires F1 to
// help, Ctrl+C in a grid to a copy of the grid, and the mouse wheel in a grid
// to the arrow keys.
//
// With a theme in force (DataModuleTheme), every control of the window, those
// added after it opened included, is adapted to the theme each time the window
// paints (AdapterFenetreAuTheme). A program that switches the chatbot on
// (ChatbotActif, with its marker) gets the chatbot's button on each window
// (U_ZUBChatbot).

#include "U_FicheMacro.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>
#include <vector>

class QTabWidget;
class TDataSource;
class TDBEdit;
class TMemDataSet;
class TZUBBatchMove;
class TZUBQuery;
class TZUBTable;

// The data components a window or a frame owns, in the order of their
// creation, with their tags.
class TComposantsDonnees {
public:
    TComposantsDonnees() = default;
    TComposantsDonnees(const TComposantsDonnees&) = delete;
    TComposantsDonnees& operator=(const TComposantsDonnees&) = delete;

    TZUBTable& CreerTable(const QString& Nom, int Tag = 0);
    TZUBQuery& CreerRequete(const QString& Nom, int Tag = 0);
    TMemDataSet& CreerMemTable(const QString& Nom, int Tag = 0);

    const QList<TZUBTable*>& Tables() const { return FTables; }
    const QList<TZUBQuery*>& Requetes() const { return FRequetes; }
    const QList<TMemDataSet*>& KbmMemTables() const { return FMemTables; }
    int Tag(const void* Composant) const { return FTags.value(Composant); }

private:
    template <class T>
    T& Creer(const QString& Nom, int Tag, QList<T*>& Liste);

    std::vector<std::unique_ptr<TMemDataSet>> FComposants;
    QList<TZUBTable*> FTables;
    QList<TZUBQuery*> FRequetes;
    QList<TMemDataSet*> FMemTables;
    QHash<const void*, int> FTags;
};

// A frame placed on a database window: its own tables, queries and in-memory
// tables close with the window's.
class TFrameBDD : public QFrame, public TComposantsDonnees {
    Q_OBJECT
public:
    explicit TFrameBDD(QWidget* Parent = nullptr);
    ~TFrameBDD() override;
};

class TFicheBDD : public TFicheMacro, public TComposantsDonnees {
    Q_OBJECT
public:
    explicit TFicheBDD(QWidget* Parent = nullptr);
    ~TFicheBDD() override;

    // ---- properties
    const QString& RacineBaseRegistre() const { return FRacineBaseRegistre; }
    void SetRacineBaseRegistre(const QString& Valeur) { FRacineBaseRegistre = Valeur; }
    bool TestTaille = true;
    bool GererTouchePoint() const { return FGererTouchePoint; }
    // A typed "." becomes ","; also makes the window see keys first.
    void SetGererTouchePoint(bool Valeur);
    bool AutoriserCopierDBGrid = true;
    bool CopierCollerEnCours() const { return FCopierCollerEnCours; }
    // Shown centred on that window instead of at its saved place.
    QPointer<QWidget> CentrerSurFenetre;
    bool FenetreAncree() const { return FFenetreAncree; }
    void SetFenetreAncree(bool Valeur);
    // A document opened by F1 instead of the online help.
    QString AidePDF;

    // ---- the window's data components (TComposantsDonnees), in the order of their creation
    TZUBTable& CreerTable(const QString& Nom, int Tag = 0);
    TDataSource& CreerDataSource(const QString& Nom, TMemDataSet* DataSet);
    // A dataset copier of the window: its source and destination tables are
    // read whole.
    void PlacerBatchMove(TZUBBatchMove& Copie);
    void PlacerFrame(TFrameBDD& Frame);

    const QList<TDataSource*>& DataSources() const { return FDataSources; }
    const QList<TFrameBDD*>& Frames() const { return FFrames; }
    // Panels tagged -2, found when the window is first shown.
    const QList<QFrame*>& PanelsRedim() const { return FPanelsRedim; }
    // The first page control; null when none.
    QTabWidget* PageControl() const { return FPageControl; }

    // ---- tables and queries
    void OuvrirTable(TZUBTable& Table);
    // Opens every table, except those tagged -1 unless ToutOuvrir.
    void OuvrirTables(bool ToutOuvrir = false);
    void FermerTables();
    void FermerRequetes();
    void FermerKbmMemTables();
    void ChangerDataBase(const QString& NomDB);
    void ChangerDataBaseTable(const QString& NomDB) { ChangerDataBase(NomDB); }
    void ChangerDataBaseRequete(const QString& NomDB);
    void ChangerDataBaseTblReq(const QString& NomDB);

    // ---- placement
    void ChargerCoordonnees(bool TesterHorsEcran);
    void SauvegarderCoordonnees();

    // ---- records
    void Valider(TZUBTable& Table);
    void ToutValider();
    void Annuler(TZUBTable& Table);
    void ModeEdition(TZUBTable& Table);
    // Asks a new key and appends a record with it; false when the key exists
    // or the user gave up.
    bool Ajouter(TZUBTable* Table, TDBEdit* DBEdit, const QString& LibCle, bool Diese, const QString& ValDefaut,
                 bool UtiliserFiltre);
    bool Ajouter(TZUBTable* Table, TDBEdit* DBEdit, bool UtiliserFiltre);
    // Ajouter on an empty table; the window closes when nothing was added.
    bool AjouterPremierEnreg(TZUBTable* Table, TDBEdit* DBEdit, bool Diese);
    bool Supprimer(TZUBTable* Table, const QString& Msg = QString());
    bool SupprimerEtFermer(TZUBTable* Table, const QString& Msg = QString());

    // The caption's part before its first " - ", then " - " and S when S is
    // not empty.
    void MAJTitre(const QString& S);
    // Shows the window on its own, as a top-level window with its own task
    // bar button.
    void _Show();

signals:
    // A docked window was hidden (its host is told).
    void FenetreAncreeCachee(TFicheBDD* Fenetre);

protected:
    void showEvent(QShowEvent* Evenement) override;
    void hideEvent(QHideEvent* Evenement) override;
    bool KeyDown(QKeyEvent* Evenement) override;
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;
    // The window's controls sorted: page control, resizable panels, grids.
    void TrierControles();

private:
    void Placer();
    void CentrerSur(QWidget* Fenetre);
    void CentrerSurEcran();

    QString FRacineBaseRegistre;
    bool FGererTouchePoint = false;
    bool FCopierCollerEnCours = false;
    bool FFenetreAncree = false;
    bool FControlesTries = false;
    bool FMultiFenetrage = false;
    Qt::WindowStates FWindowStateOrigine = Qt::WindowNoState;

    std::vector<std::unique_ptr<TDataSource>> FSources;
    QList<TDataSource*> FDataSources;
    QList<TFrameBDD*> FFrames;
    QList<QFrame*> FPanelsRedim;
    QTabWidget* FPageControl = nullptr;
};
