/*
 * Ties the life of a window's datasets to its showing, hiding and destruction. Showing sorts the
 * controls once, places the window and opens its tables; hiding posts edits, then closes queries
 * and in-memory tables; destruction closes the tables. Components belong to TComposantsDonnees,
 * which the window and each frame have separately, and integer tags exempt some from these steps.
 * The event filter installed on the grids handles the wheel and posts a master record when its
 * detail grid takes the focus.
 */
#include "U_FicheBDD.h"

#include "U_AdaptationTheme.h"
#include "U_ZUBChatbot.h"

#include "F_HintFenetre.h"
#include "U_DBGrid.h"
#include "U_ZUBInfosFenetre.h"

#include <D_Theme.h>
#include <Exceptions.h>
#include <TDataSource.h>
#include <TScopeExit.h>
#include <U_AideEnLigne.h>
#include <U_ZUBBatchMove.h>
#include <U_ZUBBdd.h>
#include <U_ZUBExecuter.h>
#include <U_ZUBLog.h>
#include <U_ZUBQuery.h>
#include <U_ZUBSysteme.h>
#include <U_ZUBTable.h>
#include <ZubMessageDlg.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTabWidget>
#include <QWheelEvent>

namespace {

// The largest dialog the authors' size check lets through, at 96 pixels per inch.
constexpr int LargeurMaxDialogue = 1024;
constexpr int HauteurMaxDialogue = 748;

// Closes from the last created to the first, skipping the datasets for which Garder returns true.
void FermerEnOrdreInverse(const QList<TMemDataSet*>& Donnees, const std::function<bool(const TMemDataSet*)>& Garder)
{
    for (qsizetype i = Donnees.size() - 1; i >= 0; --i)
        if (!Garder(Donnees[i])) Donnees[i]->Close();
}

// A list of derived pointers does not convert to a list of base pointers, so the pointers are
// copied one by one; the datasets themselves are shared.
template <class T>
QList<TMemDataSet*> CommeDonnees(const QList<T*>& Liste)
{
    QList<TMemDataSet*> donnees;
    for (T* element : Liste) donnees.append(element);
    return donnees;
}

} // namespace

// ---- data components

template <class T>
T& TComposantsDonnees::Creer(const QString& Nom, int Tag, QList<T*>& Liste)
{
    // FComposants owns the component on the heap, so the returned reference and the pointers in
    // Liste stay valid when the vector grows. The tag is filed under the component's address.
    auto composant = std::make_unique<T>(Nom);
    T& reference = *composant;
    FComposants.push_back(std::move(composant));
    Liste.append(&reference);
    FTags.insert(&reference, Tag);
    return reference;
}

TZUBTable& TComposantsDonnees::CreerTable(const QString& Nom, int Tag)
{
    return Creer(Nom, Tag, FTables);
}

TZUBQuery& TComposantsDonnees::CreerRequete(const QString& Nom, int Tag)
{
    return Creer(Nom, Tag, FRequetes);
}

TMemDataSet& TComposantsDonnees::CreerMemTable(const QString& Nom, int Tag)
{
    return Creer(Nom, Tag, FMemTables);
}

TFrameBDD::TFrameBDD(QWidget* Parent) : QFrame(Parent)
{
}

// Defined here because destroying the owned datasets needs their complete type, which the header
// only declares.
TFrameBDD::~TFrameBDD() = default;

// ---- construction and destruction

namespace {

// With a theme in force, every control of the window is adapted to it each time the window paints,
// those added since the last paint included. An adapted control takes the same colours again,
// which changes nothing and asks for no new paint.
void AdapterAuThemeEnVigueur(QWidget& Fenetre)
{
    if (DataModuleTheme().EstThemeActif()) AdapterFenetreAuTheme(Fenetre);
}

} // namespace

TFicheBDD::TFicheBDD(QWidget* Parent) : TFicheMacro(Parent)
{
    SetKeyPreview(true);
    if (ChatbotPropose())
        new TZUBChatbot(this);
}

// Child widgets are deleted later, by the QWidget destructor, so frames that are children of the
// window can still be reached by these closings.
TFicheBDD::~TFicheBDD()
{
    ZUBLog::Ecrire(QStringLiteral("%1.Destroy").arg(objectName()), windowTitle());
    FermerTables();
    FermerRequetes();
}

void TFicheBDD::SetGererTouchePoint(bool Valeur)
{
    FGererTouchePoint = Valeur;
    // Turning the option off leaves key preview on, since the constructor sets it for every
    // window.
    if (Valeur) SetKeyPreview(true);
}

void TFicheBDD::SetFenetreAncree(bool Valeur)
{
    FFenetreAncree = Valeur;
    // Covers the tables that already exist; CreerTable gives the flag to those created later, so
    // the order of the calls does not matter.
    for (TZUBTable* table : Tables()) table->ProprietaireFenetreAncree = Valeur;
}

// Hides the method of the base class, which is not virtual: a call through a TComposantsDonnees
// reference would create the table without the docking flag.
TZUBTable& TFicheBDD::CreerTable(const QString& Nom, int Tag)
{
    TZUBTable& table = TComposantsDonnees::CreerTable(Nom, Tag);
    table.ProprietaireFenetreAncree = FFenetreAncree;
    return table;
}

TDataSource& TFicheBDD::CreerDataSource(const QString& Nom, TMemDataSet* DataSet)
{
    // FSources owns the data sources and FDataSources lists the same ones in the same order,
    // without owning them.
    FSources.push_back(std::make_unique<TDataSource>(DataSet, Nom));
    FDataSources.append(FSources.back().get());
    return *FSources.back();
}

void TFicheBDD::PlacerBatchMove(TZUBBatchMove& Copie)
{
    // The cast gives null for a dataset that is not a TZUBTable, or for a missing one, and these
    // are passed over.
    for (TZUBDataSet* donnees : {Copie.Source(), Copie.Destination()})
        if (auto* table = dynamic_cast<TZUBTable*>(donnees)) table->SetModeChargement(mcComplet);
}

void TFicheBDD::PlacerFrame(TFrameBDD& Frame)
{
    // A frame can be placed by hand and then found again by TrierControles; listed twice, it would
    // be closed and logged twice.
    if (!FFrames.contains(&Frame)) FFrames.append(&Frame);
}

void TFicheBDD::TrierControles()
{
    // Runs on the first showing only. A second pass would add the panels to FPanelsRedim again,
    // and controls added after the first one are not sorted.
    if (FControlesTries) return;
    FControlesTries = true;
    FWindowStateOrigine = windowState();
    for (QObject* composant : findChildren<QObject*>()) {
        if (auto* pages = qobject_cast<QTabWidget*>(composant); pages && !FPageControl) FPageControl = pages;
        // A control tagged -3 shows its contextual help on a right click.
        if (auto* controle = qobject_cast<QWidget*>(composant); controle && controle->property("Tag").toInt() == -3)
            BrancherAideContextuelle(controle);
        if (auto* frame = qobject_cast<TFrameBDD*>(composant)) PlacerFrame(*frame);
        else if (auto* panneau = qobject_cast<QFrame*>(composant);
                 panneau && panneau->metaObject() == &QFrame::staticMetaObject && panneau->property("Tag").toInt() == -2)
            FPanelsRedim.append(panneau);
        if (auto* grille = qobject_cast<TDBGrid*>(composant)) {
            // The selection stays visible when the grid loses the focus.
            QPalette palette = grille->palette();
            palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
            palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                             palette.color(QPalette::Active, QPalette::HighlightedText));
            grille->setPalette(palette);
            // Both are watched because the mouse wheel reaches the viewport, while the focus goes
            // to the grid itself.
            grille->installEventFilter(this);
            grille->viewport()->installEventFilter(this);
        }
    }
    // The authors' size checks, beside the development environment only.
    if (TestTaille && ZUBSysteme::EstIDEEnExecution(false)) {
        if (minimumSize() != maximumSize() && (windowFlags() & Qt::WindowMinimizeButtonHint)
            && this != FichePrincipale())
            ZubMessageDlg::Afficher(
                QStringLiteral("La fenêtre \"%1\" est en BorderStyle = bsSizeable et inclue biMinimize dans le "
                               "BorderIcons !")
                    .arg(objectName()),
                mtWarning, {mbOK});
        // The limits follow the screen's resolution: at 1.5 times the design resolution, 1024 by
        // 748 becomes 1536 by 1122. Only windows of fixed size, with equal minimum and maximum,
        // are measured.
        const double echelle = ResolutionEcran() == PPIConception ? 1.0 : ResolutionEcran() / double(PPIConception);
        if (minimumSize() == maximumSize()
            && (width() > int(LargeurMaxDialogue * echelle) || height() > int(HauteurMaxDialogue * echelle)))
            ZubMessageDlg::Afficher(
                QStringLiteral("Fenêtre \"%1\" ne respecte pas la taille maximum autorisée !").arg(objectName()),
                mtWarning, {mbOK});
    }
}

// ---- showing and hiding

void TFicheBDD::showEvent(QShowEvent* Evenement)
{
    // Must come first, as it finds the page control used below. The tables are opened before the
    // base class handles the event, and tables left open by an earlier hiding are refreshed
    // instead.
    TrierControles();
    if (!FFenetreAncree) Placer();
    OuvrirTables();
    if (FPageControl && FPageControl->count() > 0) FPageControl->setCurrentIndex(0);
    TFicheMacro::showEvent(Evenement);
    ZUBInfosFenetre::ActiverFenetre(this);
}

void TFicheBDD::hideEvent(QHideEvent* Evenement)
{
    // Comes before the closings, since an edit can only be posted while its dataset is open.
    ToutValider();
    FermerRequetes();
    FermerKbmMemTables();
    // The position is saved only for a window that has a registry root and is neither docked nor
    // centred on another.
    if (!CentrerSurFenetre && !FRacineBaseRegistre.isEmpty() && !FFenetreAncree) SauvegarderCoordonnees();
    TFicheMacro::hideEvent(Evenement);
    if (FFenetreAncree) emit FenetreAncreeCachee(this);
}

void TFicheBDD::_Show()
{
    FMultiFenetrage = true;
    // Changing the parent hides the window, so show comes last; modality also has to be set while
    // the window is hidden to take effect.
    setParent(nullptr, Qt::Window);
    setModal(false);
    show();
}

// ---- tables and queries

void TFicheBDD::OuvrirTable(TZUBTable& Table)
{
    ZUBLog::Ecrire(QStringLiteral("%1.OuvrirTable").arg(objectName()), Table.Name + u'/' + Table.TableName());
    if (Table.Active()) {
        ZUBBdd::RafraichirTables({&Table});
        return;
    }
    // A table wired to one of the window's data sources is opened with Open. One wired to none is
    // still inactive after the search and gets FastOpen.
    for (const TDataSource* source : FDataSources)
        if (source->DataSet() == &Table) {
            Table.Open();
            break;
        }
    if (!Table.Active()) Table.FastOpen();
}

void TFicheBDD::OuvrirTables(bool ToutOuvrir)
{
    for (TZUBTable* table : Tables())
        if (ToutOuvrir || Tag(table) != -1) OuvrirTable(*table);
}

void TFicheBDD::FermerTables()
{
    // No tag is consulted here: tables tagged -1 or -2 are closed too, as are those of the frames.
    FermerEnOrdreInverse(CommeDonnees(Tables()), [](const TMemDataSet*) { return false; });
    ZUBLog::Ecrire(QStringLiteral("%1.FermerTable").arg(objectName()), QStringLiteral("Nb : %1").arg(Tables().size()));
    for (qsizetype i = FFrames.size() - 1; i >= 0; --i) {
        const TFrameBDD* frame = FFrames[i];
        FermerEnOrdreInverse(CommeDonnees(frame->Tables()), [](const TMemDataSet*) { return false; });
        ZUBLog::Ecrire(QStringLiteral("%1.FermerTable (Frame: %2)").arg(objectName(), frame->objectName()),
                       QStringLiteral("Nb : %1").arg(frame->Tables().size()));
    }
}

void TFicheBDD::FermerRequetes()
{
    FermerEnOrdreInverse(CommeDonnees(Requetes()), [this](const TMemDataSet* d) { return Tag(d) == -2; });
    ZUBLog::Ecrire(QStringLiteral("%1.FermerRequetes").arg(objectName()),
                   QStringLiteral("Nb : %1").arg(Requetes().size()));
    for (qsizetype i = FFrames.size() - 1; i >= 0; --i) {
        const TFrameBDD* frame = FFrames[i];
        // The tag is read from the frame, not the window: each owner has its own tag table, and
        // the window's would answer 0 for a frame's query. The logged number is the size of the
        // list, including queries kept open.
        FermerEnOrdreInverse(CommeDonnees(frame->Requetes()), [frame](const TMemDataSet* d) { return frame->Tag(d) == -2; });
        ZUBLog::Ecrire(QStringLiteral("%1.FermerRequetes (Frame: %2)").arg(objectName(), frame->objectName()),
                       QStringLiteral("Nb : %1").arg(frame->Requetes().size()));
    }
}

void TFicheBDD::FermerKbmMemTables()
{
    // Same rule as for queries: tag -2 stays open, and frames are asked for their own tags.
    FermerEnOrdreInverse(KbmMemTables(), [this](const TMemDataSet* d) { return Tag(d) == -2; });
    ZUBLog::Ecrire(QStringLiteral("%1.FermerKbmMemTable").arg(objectName()),
                   QStringLiteral("Nb : %1").arg(KbmMemTables().size()));
    for (qsizetype i = FFrames.size() - 1; i >= 0; --i) {
        const TFrameBDD* frame = FFrames[i];
        FermerEnOrdreInverse(frame->KbmMemTables(), [frame](const TMemDataSet* d) { return frame->Tag(d) == -2; });
        ZUBLog::Ecrire(QStringLiteral("%1.FermerKbmMemTable (Frame: %2)").arg(objectName(), frame->objectName()),
                       QStringLiteral("Nb : %1").arg(frame->KbmMemTables().size()));
    }
}

void TFicheBDD::ChangerDataBase(const QString& NomDB)
{
    // All tables are closed before any name changes, and none is reopened here. Frame tables are
    // closed as well but keep their database, because only the window's own tables are renamed.
    FermerTables();
    for (TZUBTable* table : Tables())
        if (Tag(table) != -2) table->SetDatabaseName(NomDB);
}

void TFicheBDD::ChangerDataBaseRequete(const QString& NomDB)
{
    FermerRequetes();
    // The exempting tag is -3 here, not -2 as for tables, because -2 on a query already means that
    // it stays open.
    for (TZUBQuery* requete : Requetes())
        if (Tag(requete) != -3) requete->SetDatabaseName(NomDB);
}

void TFicheBDD::ChangerDataBaseTblReq(const QString& NomDB)
{
    // Tables first, then queries, each with its own exempting tag.
    ChangerDataBase(NomDB);
    ChangerDataBaseRequete(NomDB);
}

// ---- keys and wheel

bool TFicheBDD::KeyDown(QKeyEvent* Evenement)
{
    // A document in AidePDF wins over the online help. The key counts as handled even when neither
    // is available.
    if (Evenement->key() == Qt::Key_F1 && Evenement->modifiers() == Qt::NoModifier) {
        if (!AidePDF.isEmpty())
            ZUBExecuter::LancePrg(AidePDF, QString(), false);
        else if (TAideEnLigne* aide = AideEnLigne(); aide && aide->AideDispo())
            aide->AppelAide(objectName(), QString());
        return true;
    }
    if (Evenement->key() == Qt::Key_C && Evenement->modifiers() == Qt::ControlModifier && AutoriserCopierDBGrid) {
        // The focus widget belongs to the whole application, hence the check that the grid is in
        // this window. Otherwise the key goes on to the base class.
        if (auto* grille = qobject_cast<TDBGrid*>(QApplication::focusWidget()); grille && grille->window() == this) {
            FCopierCollerEnCours = true;
            // Lowers the flag on every way out, including an exception other than EAbort that
            // leaves the handler.
            TScopeExit fin([this] { FCopierCollerEnCours = false; });
            try {
                grille->CopierDansPressePapier();
            } catch (const EAbort&) {
                // The wait window has shown the failure; the silent abort ends here, in the key handler.
            }
            return true;
        }
    }
    return TFicheMacro::KeyDown(Evenement);
}

bool TFicheBDD::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Objet == this && Evenement->type() == QEvent::Paint) AdapterAuThemeEnVigueur(*this);
    if (FGererTouchePoint && Evenement->type() == QEvent::KeyPress && Objet->isWidgetType()
        && static_cast<QWidget*>(Objet)->window() == this) {
        auto* touche = static_cast<QKeyEvent*>(Evenement);
        if (touche->text() == u".") {
            QKeyEvent virgule(QEvent::KeyPress, Qt::Key_Comma, touche->modifiers(), QStringLiteral(","));
            // The comma passes through the filters again but no longer matches ".", so there is no
            // endless loop. Returning true then swallows the original key.
            QApplication::sendEvent(Objet, &virgule);
            return true;
        }
    }
    if (Evenement->type() == QEvent::Wheel) {
        QWidget* widget = qobject_cast<QWidget*>(Objet);
        auto* grille = widget ? qobject_cast<TDBGrid*>(widget) : nullptr;
        // When the event comes from a viewport, its parent is the grid. Only a grid that has the
        // focus is moved.
        if (!grille && widget) grille = qobject_cast<TDBGrid*>(widget->parentWidget());
        if (grille && grille->hasFocus()) {
            // One event gives one arrow key whatever the size of the turn: a delta of 120 or 240
            // is one Up, -120 one Down.
            const int touche = static_cast<QWheelEvent*>(Evenement)->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
            QKeyEvent fleche(QEvent::KeyPress, touche, Qt::NoModifier);
            QApplication::sendEvent(grille, &fleche);
        }
    }
    if (Evenement->type() == QEvent::FocusIn) {
        // Entering a detail grid posts its master first.
        if (auto* grille = qobject_cast<TDBGrid*>(Objet)) {
            auto* detail = dynamic_cast<TZUBTable*>(grille->DataSet());
            TDataSource* maitre = detail ? detail->MasterSource() : nullptr;
            if (maitre && maitre->DataSet()) {
                // A master table goes through Valider; another kind of dataset is posted directly,
                // and only while it is being edited or inserted, since Post needs one of these
                // states.
                if (auto* table = dynamic_cast<TZUBTable*>(maitre->DataSet()))
                    Valider(*table);
                else if (maitre->DataSet()->State() == dsEdit || maitre->DataSet()->State() == dsInsert)
                    maitre->DataSet()->Post();
            }
        }
    }
    return TFicheMacro::eventFilter(Objet, Evenement);
}

void TFicheBDD::MAJTitre(const QString& S)
{
    const QString titre = windowTitle();
    // The cut is at the first separator, so repeated calls replace the suffix instead of adding to
    // it: "Comptes - 401" with "411" becomes "Comptes - 411", and with an empty S becomes
    // "Comptes".
    const qsizetype tiret = titre.indexOf(QStringLiteral(" - "));
    const QString debut = tiret < 0 ? titre : titre.left(tiret);
    setWindowTitle(S.isEmpty() ? debut : debut + QStringLiteral(" - ") + S);
}
