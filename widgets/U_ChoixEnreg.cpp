/*
 * Lets the user pick a record of a dataset in a modal window with a search edit, a grid and an
 * optional word filter. TChoixEnreg::Executer builds the window, copies the settings into it,
 * calls Preparer, then runs it. With sortable columns the window works on an indexed copy in
 * memory; otherwise it works on the caller's dataset and chains its word filter after the
 * caller's. FDonnees points to whichever is in use, and the search, filter and grid code goes
 * through it. Closing goes through done, which positions the caller's dataset and gives its filter
 * back.
 */
#include "U_ChoixEnreg.h"

#include "F_HintFenetre.h"

#include "U_DBGrid.h"

#include <ChoixEnregRegles.h>
#include <FormatSettings.h>
#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>
#include <Exceptions.h>
#include <U_ZUBDataBase.h>
#include <U_ZUBLog.h>
#include <U_ZUBRegistre.h>
#include <U_ZUBTable.h>
#include <ZubMessageDlg.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString CleRegistre = QStringLiteral("Software\\MELIX-TUVEN");
// One value under the window's own subkey holds both the view and the filter words; Preparer reads
// it and done writes it.
const QString ValeurVue = QStringLiteral("TagBoutonAvance");

// Decides which typed characters the search edit takes and how the searched text is written. A
// missing field, and any type not listed here, counts as text.
ChoixEnregRegles::TGenreRecherche Genre(const TField* Champ)
{
    using G = ChoixEnregRegles::TGenreRecherche;
    if (!Champ) return G::Texte;
    switch (Champ->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc: return G::Entier;
    case ftFloat:
    case ftCurrency: return G::Flottant;
    default: return G::Texte;
    }
}

// The key of the chosen record: ChampRech when set; for a database table, the first field of its
// primary key; otherwise (or when the key cannot be read) the dataset's first field.
QString CleOrigine(TMemDataSet& Origine, const QString& ChampRech)
{
    // Taken as it stands, so it may name several fields separated by semicolons, which
    // PositionnerOrigine splits.
    if (!ChampRech.isEmpty()) return ChampRech;
    auto* table = dynamic_cast<TZUBTable*>(&Origine);
    if (table && table->DataBase()) {
        QString champs;
        try {
            champs = table->DataBase()->ObtenirChampsClePrimaire(table->TableName());
        } catch (const Exception& e) {
            // The failure is only logged: champs stays empty and the dataset's first field serves
            // as the key.
            ZUBLog::Ecrire(QStringLiteral("TFormChoixEnreg.CleOrigine"), e.Message());
        }
        // Only the first field of a composite key is kept: "NUM;LIGNE" gives "NUM".
        const QString premier = champs.section(u';', 0, 0).trimmed();
        if (!premier.isEmpty() && Origine.FindField(premier)) return premier;
    }
    return Origine.FieldCount() > 0 ? Origine.Fields(0).FieldName() : QString();
}

// ChargerCopie and SelectionnerColonne both get the name here, so the index asked for is the one
// that was created.
QString NomIndex(const TField& Champ)
{
    return QStringLiteral("IDX_%1").arg(Champ.Index());
}

} // namespace

// FDonnees starts on the copy, which is not open yet, so it is never null and the handlers find
// inactive data until Preparer has run.
TFormChoixEnreg::TFormChoixEnreg(TDataSource* Source, QWidget* Parent)
    : TFicheBDD(Parent), FSource(Source), FCopie(std::make_unique<TMemDataSet>(QStringLiteral("kbmMemTable"))),
      FSourceCopie(std::make_unique<TDataSource>(FCopie.get())), FDonnees(FCopie.get())
{
    ConstruireFenetre();
}

TFormChoixEnreg::~TFormChoixEnreg()
{
    // The grid reads the copy until it goes: it is freed before the copy, and no event reaches
    // this window's filter once it is gone.
    SetKeyPreview(false);
    delete FGrille;
    FGrille = nullptr;
}

void TFormChoixEnreg::ConstruireFenetre()
{
    setObjectName(QStringLiteral("FormChoixEnreg"));
    setMinimumSize(507, 428);
    // The minimum width wins over the 501 asked for here, so the window starts 507 wide.
    resize(501, 505);
    auto* disposition = new QVBoxLayout(this);

    auto* haut = new QWidget(this);
    haut->setObjectName(QStringLiteral("PanelHaut"));
    haut->setFixedHeight(65);
    auto* dispoHaut = new QHBoxLayout(haut);
    dispoHaut->setContentsMargins(0, 0, 0, 0);
    FGroupBox = new QGroupBox(haut);
    FGroupBox->setObjectName(QStringLiteral("GroupBoxNomChamp"));
    auto* dispoBoite = new QVBoxLayout(FGroupBox);
    dispoBoite->setContentsMargins(6, 2, 6, 4);
    FEditIdent = new QLineEdit(FGroupBox);
    FEditIdent->setObjectName(QStringLiteral("EditIdent"));
    FEditIdent->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFE1; }"));
    dispoBoite->addWidget(FEditIdent);
    dispoHaut->addWidget(FGroupBox, 1);
    FBoutonAvance = new QPushButton(QStringLiteral("Avancé >>>"), haut);
    FBoutonAvance->setObjectName(QStringLiteral("XPBitBtnAvance"));
    // Without this, the button would take the Enter key from OK when it has the focus.
    FBoutonAvance->setAutoDefault(false);
    dispoHaut->addWidget(FBoutonAvance);
    disposition->addWidget(haut);

    FPanelFiltre = new QWidget(this);
    FPanelFiltre->setObjectName(QStringLiteral("PanelFiltre"));
    FPanelFiltre->setFixedHeight(64);
    auto* dispoFiltre = new QHBoxLayout(FPanelFiltre);
    dispoFiltre->setContentsMargins(0, 0, 0, 0);
    dispoFiltre->addWidget(new QLabel(QStringLiteral("Contenant les mots :"), FPanelFiltre));
    FMemoFiltre = new QPlainTextEdit(FPanelFiltre);
    FMemoFiltre->setObjectName(QStringLiteral("MemoFiltre"));
    dispoFiltre->addWidget(FMemoFiltre, 1);
    FPanelFiltre->hide();
    disposition->addWidget(FPanelFiltre);

    FGrille = new TDBGrid(this);
    FGrille->setObjectName(QStringLiteral("DBGrid"));
    disposition->addWidget(FGrille, 1);

    auto* bas = new QHBoxLayout;
    bas->addStretch();
    FBoutonOK = new QPushButton(QStringLiteral("&OK"), this);
    FBoutonOK->setObjectName(QStringLiteral("BitBtnOK"));
    FBoutonOK->setDefault(true);
    auto* annuler = new QPushButton(QStringLiteral("A&nnuler"), this);
    annuler->setObjectName(QStringLiteral("BitBtnAnnuler"));
    annuler->setAutoDefault(false);
    bas->addWidget(FBoutonOK);
    bas->addWidget(annuler);
    disposition->addLayout(bas);

    // The grid is watched twice because Qt sends its keys to the view itself and its mouse events
    // to the viewport.
    FEditIdent->installEventFilter(this);
    FGrille->installEventFilter(this);
    FGrille->viewport()->installEventFilter(this);
    connect(FBoutonOK, &QPushButton::clicked, this, &TFormChoixEnreg::Valider);
    connect(annuler, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FBoutonAvance, &QPushButton::clicked, this, [this] { AppliquerVue(!FAvancee); });
    // A text put in another case is searched once, when the edit shows it in its own case.
    connect(FEditIdent, &QLineEdit::textChanged, this, [this] {
        if (!AppliquerCasse()) Rechercher(FEditIdent->text());
    });
    connect(FMemoFiltre, &QPlainTextEdit::textChanged, this, &TFormChoixEnreg::Filtrer);
    connect(FGrille, &QAbstractItemView::clicked, this, [this] { CopierValeurLigne(); });
    connect(FGrille, &QAbstractItemView::doubleClicked, this, [this] {
        if (FBoutonOK->isEnabled()) Valider();
    });
    connect(FGrille->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int Colonne) {
        const QList<TDBGrid::TColonne> colonnes = FGrille->ColonnesAffichees();
        const TField* champ = FDonnees->FindField(colonnes.value(Colonne).FieldName);
        // FChampsIndexes is filled only by ChargerCopie, in capitals, so a click on a header does
        // nothing when columns are not sortable or when the field has no index.
        if (!champ || !FChampsIndexes.contains(champ->FieldName().toUpper())) return;
        SelectionnerColonne(Colonne);
        CopierValeurLigne();
    });
}

// OK goes through the window's modal result, so that a macro replay delivers it once its section
// has run.
void TFormChoixEnreg::Valider()
{
    SetModalResult(mrOk);
}

// Typed, pasted and given text alike takes the search edit's character case; true when the text
// was changed for it.
bool TFormChoixEnreg::AppliquerCasse()
{
    if (Majuscule == ecNormal) return false;
    const QString texte = Majuscule == ecUpperCase ? FEditIdent->text().toUpper() : FEditIdent->text().toLower();
    if (texte == FEditIdent->text()) return false;
    // setText puts the cursor at the end, which would disturb typing in the middle of the text. It
    // also emits textChanged at once: for "a" in upper case, the nested call finds "A" already
    // right and searches, while this outer call returns true and does not.
    const int curseur = FEditIdent->cursorPosition();
    FEditIdent->setText(texte);
    FEditIdent->setCursorPosition(curseur);
    return true;
}

// Call it once the settings are in place and before the window runs. It chooses between copy and
// caller's dataset first, because the column, search and filter steps that follow all read
// FDonnees.
void TFormChoixEnreg::Preparer()
{
    TMemDataSet* origine = FSource ? FSource->DataSet() : nullptr;
    FTriable = TriColonne && TitreGrille;
    FGrille->ShowTitles = TitreGrille;
    if (origine && origine->Active()) {
        FCleOrg = CleOrigine(*origine, ChampRech);
        // Taken before any load or filter touches the dataset: this is the record a cancel returns
        // to.
        FSignet = origine->GetBookmark();
        if (FTriable)
            ChargerCopie();
        else
            FiltrerOrigine(*origine);
    }
    // If the caller's dataset is missing or closed, FDonnees is still the closed copy and the grid
    // is given that.
    FGrille->SetDataSource(FDonnees == FCopie.get() ? FSourceCopie.get() : FSource);
    FGrille->setToolTip(ChampInfo.isEmpty() ? QString()
                                            : QStringLiteral("Cliquez avec le bouton droit de la souris pour avoir plus d'informations."));
    const QList<TDBGrid::TColonne> colonnes = FGrille->ColonnesAffichees();
    int colonneCle = 0;
    for (int c = 0; c < colonnes.size(); ++c)
        if (colonnes[c].FieldName.compare(FCleOrg, Qt::CaseInsensitive) == 0) colonneCle = c;
    SelectionnerColonne(colonneCle);
    if (!PremierEnreg && origine && origine->Active() && origine->FindField(FCleOrg) && !origine->IsEmpty())
        FDonnees->Locate(FCleOrg, {origine->FieldByName(FCleOrg).Value()});
    if (PremierEnreg && FDonnees->Active()) FDonnees->First();
    SuivreCopie();
    // A text already present was set while no data were open, so its search did nothing then and
    // is run here. The cursor goes to the end without a selection, so that further typing is
    // appended.
    if (!FEditIdent->text().isEmpty()) {
        Rechercher(FEditIdent->text());
        FEditIdent->setFocus();
        FEditIdent->end(false);
    } else {
        CopierValeurLigne();
    }
    if (!CleFenetre.isEmpty()) {
        const ChoixEnregRegles::TVue vue =
            ChoixEnregRegles::LireVue(ZUBRegistre::Lire(HKEY_CURRENT_USER, CleRegistre + u'\\' + CleFenetre, ValeurVue));
        AppliquerVue(vue.Avancee);
        // Setting the words runs Filtrer through textChanged. They are restored only in the
        // advanced view, as the simple one clears them.
        if (vue.Avancee) FMemoFiltre->setPlainText(vue.Mots);
    } else {
        AppliquerVue(false);
    }
    // Comes after the view, whose filtering goes back to the first record; the search started by
    // this change of text then has the last word on the position.
    if (!CptSelect.isEmpty()) FEditIdent->setText(CptSelect);
    FBoutonOK->setEnabled(FDonnees->Active() && FDonnees->RecordCount() > 0);
}

// The word filter works on the caller's dataset itself, after the filter it had of its own.
void TFormChoixEnreg::FiltrerOrigine(TMemDataSet& Origine)
{
    FDonnees = &Origine;
    // Kept for two uses: the new handler calls it first, and done puts it back. The handler
    // captures this window, so it must not stay on the dataset after the window is gone.
    FFiltreOrigine = Origine.Events().OnFilterRecord;
    Origine.SetOnFilterRecord([this](TMemDataSet& Donnees, bool& Accepte) {
        if (FFiltreOrigine) {
            FFiltreOrigine(Donnees, Accepte);
            // A record the caller's filter refuses is refused whatever the words say.
            if (!Accepte) return;
        }
        const TField* champ = Donnees.FindField(ChampTrie());
        Accepte = ChoixEnregRegles::AccepterMots(FMemoFiltre->toPlainText(), champ ? champ->Text() : QString());
    });
    Origine.SetFiltered(true);
}

void TFormChoixEnreg::ChargerCopie()
{
    TMemDataSet& origine = *FSource->DataSet();
    for (int i = 0; i < origine.FieldCount(); ++i) {
        const TField& champ = origine.Fields(i);
        TField& copie = FCopie->AddField(champ.FieldName(), champ.DataType(), champ.Size());
        copie.DisplayLabel = champ.DisplayLabel;
        copie.Visible = champ.Visible;
    }
    FCopie->Open();
    const TBookmark signet = origine.GetBookmark();
    const TDataSetEvents evenements = origine.Events();
    // The two scroll handlers are silenced and the bound controls frozen until the bookmark is
    // restored, so the caller does not react to rows passed over during the load.
    origine.Events().BeforeScroll = nullptr;
    origine.Events().AfterScroll = nullptr;
    origine.DisableControls();
    FCopie->LoadFromDataSet(origine);
    if (!signet.IsNull()) origine.GotoBookmark(signet);
    origine.EnableControls();
    origine.Events().BeforeScroll = evenements.BeforeScroll;
    origine.Events().AfterScroll = evenements.AfterScroll;
    // One index per visible field the list can be sorted on.
    for (int i = 0; i < FCopie->FieldCount(); ++i) {
        const TField& champ = FCopie->Fields(i);
        // Hidden, boolean and memo fields get no index, and so cannot become the sort order.
        if (!champ.Visible || champ.DataType() == ftBoolean || champ.DataType() == ftMemo || champ.DataType() == ftWideMemo)
            continue;
        FCopie->AddIndex(NomIndex(champ), champ.FieldName());
        FChampsIndexes.insert(champ.FieldName().toUpper());
    }
    // The filter is installed but not switched on here; Filtrer does that according to the view.
    FCopie->SetOnFilterRecord([this](TMemDataSet& Donnees, bool& Accepte) {
        const TField* champ = Donnees.FindField(ChampTrie());
        Accepte = ChoixEnregRegles::AccepterMots(FMemoFiltre->toPlainText(), champ ? champ->Text() : QString());
    });
}

// The field that the search and the word filter work on. With sortable columns it is the sorted
// one, and an absent column gives an empty name, which callers must expect to match no field.
QString TFormChoixEnreg::ChampTrie() const
{
    if (FTriable)
        return FGrille->ColonnesAffichees().value(FColonneTriee).FieldName;
    if (!ChampRech.isEmpty())
        return ChampRech;
    return FDonnees && FDonnees->FieldCount() > 0 ? FDonnees->Fields(0).FieldName() : QString();
}

void TFormChoixEnreg::SelectionnerColonne(int Colonne)
{
    const QList<TDBGrid::TColonne> colonnes = FGrille->ColonnesAffichees();
    if (colonnes.isEmpty() || !FDonnees->Active()) return;
    // A column out of range falls back to the first: 5 in a grid of 3 columns becomes 0.
    FColonneTriee = Colonne >= 0 && Colonne < colonnes.size() ? Colonne : 0;
    const TField* champ = FDonnees->FindField(colonnes[FColonneTriee].FieldName);
    if (champ && FChampsIndexes.contains(champ->FieldName().toUpper())) FDonnees->SetIndexName(NomIndex(*champ));
    FGrille->Rafraichir();
    QAbstractItemModel* modele = FGrille->model();
    for (int c = 0; c < colonnes.size(); ++c) {
        QString titre = modele->headerData(c, Qt::Horizontal).toString();
        // The sort mark is removed before it is put back, so "Nom>" becomes "Nom" and then "Nom>",
        // never "Nom>>". The group box takes the title without the mark.
        if (titre.endsWith(u'>')) titre.chop(1);
        QFont police = FGrille->horizontalHeader()->font();
        police.setBold(c == FColonneTriee);
        if (c == FColonneTriee) FGroupBox->setTitle(FGrille->ShowTitles ? titre : QString());
        if (!FTriable) continue;
        modele->setHeaderData(c, Qt::Horizontal, c == FColonneTriee ? titre + u'>' : titre);
        modele->setHeaderData(c, Qt::Horizontal, police, Qt::FontRole);
    }
    // A change of index can give the current record another row, so the grid's current cell is set
    // again.
    SuivreCopie();
}

void TFormChoixEnreg::AppliquerVue(bool Avancee)
{
    // Set before the rest because Filtrer reads it, and clearing the memo below can already
    // trigger Filtrer.
    FAvancee = Avancee;
    FBoutonAvance->setText(Avancee ? QStringLiteral("Simplifié <<<") : QStringLiteral("Avancé >>>"));
    FPanelFiltre->setVisible(Avancee);
    if (!Avancee) FMemoFiltre->clear();
    const int colonnes = static_cast<int>(FGrille->ColonnesAffichees().size());
    // ColonneAvancee counts only in the advanced view and within the grid: 2 is kept with three
    // columns, but gives 0 with two.
    SelectionnerColonne(Avancee && ColonneAvancee >= 0 && ColonneAvancee < colonnes ? ColonneAvancee : 0);
    if (Avancee) FMemoFiltre->setFocus();
    Filtrer();
}

void TFormChoixEnreg::Filtrer()
{
    if (!FDonnees->Active()) return;
    // The caller's dataset stays filtered: its own filter still decides.
    FDonnees->SetFiltered(FTriable ? FAvancee : true);
    FDonnees->First();
    SelectionnerColonne(FColonneTriee);
    FBoutonOK->setEnabled(FDonnees->RecordCount() > 0);
}

void TFormChoixEnreg::Rechercher(const QString& Texte)
{
    // FCopieLigne is set while CopierValeurLigne writes the edit; without this test, showing a
    // row's value would start a search and could move off that row.
    if (FCopieLigne || !FDonnees->Active()) return;
    const bool premiere = !FDejaPasse;
    FDejaPasse = true;
    const QString nomChamp = ChampTrie();
    const TField* champ = FDonnees->FindField(nomChamp);
    if (!champ) return;
    if (Texte.isEmpty()) {
        // An emptied edit goes back to the first record, except on the very first search, which
        // leaves the position alone.
        if (!premiere) FDonnees->First();
    } else {
        // A text longer than the field could never match: with a size of 5, "ABCDEFG" is searched
        // as "ABCDE".
        const QString texte = champ->Size() > 0 ? Texte.left(champ->Size()) : Texte;
        const QString cherche = ChoixEnregRegles::TexteRecherche(texte, Genre(champ), FormatSettings().DecimalSeparator);
        // Partial and without regard to case: "du" finds "Dupont".
        FDonnees->Locate(nomChamp, {Variant(cherche)}, loCaseInsensitive | loPartialKey);
    }
    SuivreCopie();
}

void TFormChoixEnreg::SuivreCopie()
{
    const int ligne = FDonnees->Active() ? FDonnees->RecNo() : 0;
    // RecNo counts from 1 and the grid's rows from 0, so record 1 is row 0. A RecNo of 0 leaves
    // the grid as it is.
    if (ligne > 0) FGrille->setCurrentIndex(FGrille->model()->index(ligne - 1, FColonneTriee));
}

void TFormChoixEnreg::CopierValeurLigne()
{
    // Sortable columns show the sorted field; otherwise ChampAffZoneDeSaisie comes first and the
    // key field is the fallback.
    const QString nom = FTriable ? ChampTrie() : !ChampAffZoneDeSaisie.isEmpty() ? ChampAffZoneDeSaisie : FCleOrg;
    const TField* champ = FDonnees->Active() && !FDonnees->IsEmpty() ? FDonnees->FindField(nom) : nullptr;
    if (!champ) return;
    FCopieLigne = true;
    FEditIdent->setText(champ->Text());
    FCopieLigne = false;
}

void TFormChoixEnreg::PositionnerOrigine()
{
    TMemDataSet* origine = FSource ? FSource->DataSet() : nullptr;
    // Without sortable columns the caller's dataset already stands on the chosen record.
    if (!FTriable || !origine || !origine->Active() || FDonnees->IsEmpty()) return;
    const QStringList cles = FCleOrg.split(u';');
    QList<Variant> valeurs;
    for (const QString& cle : cles) valeurs << FDonnees->FieldByName(cle).Value();
    // A composite key is first searched whole. If that fails, or if there is only one field, the
    // first field alone decides.
    if (cles.size() > 1 && origine->Locate(FCleOrg, valeurs)) return;
    origine->Locate(cles.first(), {valeurs.first()});
}

void TFormChoixEnreg::done(int Resultat)
{
    TMemDataSet* origine = FSource ? FSource->DataSet() : nullptr;
    if (Resultat == QDialog::Accepted) {
        PositionnerOrigine();
    } else {
        // Signals are blocked so that clearing the words does not run Filtrer, which would move to
        // the first record. The filter reads the memo directly, so it no longer hides the record
        // to return to.
        FMemoFiltre->blockSignals(true);
        FMemoFiltre->clear();
        FMemoFiltre->blockSignals(false);
        if (origine && origine->Active() && !FSignet.IsNull() && origine->BookmarkValid(FSignet))
            origine->GotoBookmark(FSignet);
    }
    // After a cancel the memo is already empty, so the view is saved without words.
    if (!CleFenetre.isEmpty())
        ZUBRegistre::Ecrire(HKEY_CURRENT_USER, CleRegistre + u'\\' + CleFenetre, ValeurVue,
                            ChoixEnregRegles::EcrireVue({FAvancee, FMemoFiltre->toPlainText()}));
    if (!FTriable && origine && FDonnees == origine) {
        // The caller's dataset gets its own filter back and stays on its record.
        const TBookmark signet = origine->GetBookmark();
        origine->SetOnFilterRecord(FFiltreOrigine);
        if (!signet.IsNull() && origine->BookmarkValid(signet))
            origine->GotoBookmark(signet);
        // From here the window no longer works on the caller's dataset, and a second call would
        // not restore the filter again.
        FDonnees = FCopie.get();
    }
    TFicheBDD::done(Resultat);
}

bool TFormChoixEnreg::eventFilter(QObject* Objet, QEvent* Evenement)
{
    // The grid is null once the destructor has freed it, and the tests below would dereference it.
    if (!FGrille) return TFicheBDD::eventFilter(Objet, Evenement);
    if (Objet == FGrille->viewport() && Evenement->type() == QEvent::MouseButtonRelease) {
        auto* souris = static_cast<QMouseEvent*>(Evenement);
        // The event still goes on to the base class after the information has been shown.
        if (souris->button() == Qt::RightButton)
            AfficherInfo(souris->globalPosition().toPoint());
        return TFicheBDD::eventFilter(Objet, Evenement);
    }
    if (Evenement->type() != QEvent::KeyPress) return TFicheBDD::eventFilter(Objet, Evenement);
    auto* touche = static_cast<QKeyEvent*>(Evenement);
    // Space validates like OK and is consumed even when OK is disabled, so the grid never handles
    // it.
    if (Objet == FGrille && touche->key() == Qt::Key_Space) {
        if (FBoutonOK->isEnabled()) Valider();
        return true;
    }
    if (Objet != FEditIdent) return TFicheBDD::eventFilter(Objet, Evenement);
    if (touche->key() == Qt::Key_Down) {
        FGrille->setFocus();
        return true;
    }
    // Keys that give no single character, such as the arrows, are left to the edit, as are
    // Backspace and Enter.
    if (touche->text().size() != 1 || touche->key() == Qt::Key_Backspace || touche->key() == Qt::Key_Return ||
        touche->key() == Qt::Key_Enter)
        return false;
    const std::optional<QChar> caractere =
        ChoixEnregRegles::ToucheRecherche(touche->text().front(), Genre(FDonnees->FindField(ChampTrie())),
                                          FEditIdent->text(), FormatSettings().DecimalSeparator);
    // Three outcomes: the same character is left to the edit, another one is inserted in its
    // place, and no character at all swallows the key.
    if (caractere && *caractere == touche->text().front()) return false;
    if (caractere) FEditIdent->insert(QString(*caractere));
    return true;
}

void TFormChoixEnreg::resizeEvent(QResizeEvent* Evenement)
{
    TFicheBDD::resizeEvent(Evenement);
    const int colonnes = FGrille->model()->columnCount();
    if (!Dimensionnable || colonnes == 0) return;
    QList<int> largeurs;
    for (int c = 0; c < colonnes; ++c) largeurs << FGrille->columnWidth(c);
    // A negative or too large ColonneDimensionnable means the last column: 5 with three columns
    // gives 2.
    const int colonne = ColonneDimensionnable < 0 || ColonneDimensionnable >= colonnes ? colonnes - 1 : ColonneDimensionnable;
    FGrille->setColumnWidth(colonne, ChoixEnregRegles::LargeurColonneRestante(largeurs, colonne, FGrille->viewport()->width()));
}

void TChoixEnreg::AffecterFormClass(TFabriqueFormChoixEnreg FormClass, const QStringList& ValeursProps)
{
    // Used by the next Executer; an empty factory gives the standard window.
    FFormClass = std::move(FormClass);
    FValeursProps = ValeursProps;
}

namespace {

// "Name=value" lines set the window's properties of that name (letter case ignored); a name the
// window does not have is passed over.
void AppliquerValeursProps(QObject& Fenetre, const QStringList& ValeursProps)
{
    const QMetaObject* meta = Fenetre.metaObject();
    for (const QString& ligne : ValeursProps) {
        const qsizetype egal = ligne.indexOf(u'=');
        // Passes over lines without "=" or with nothing before it. Only the first "=" separates:
        // "Titre=a=b" gives the value "a=b", which is not trimmed, unlike the name.
        if (egal <= 0) continue;
        const QString nom = ligne.left(egal).trimmed();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty propriete = meta->property(i);
            if (propriete.isWritable() && nom.compare(QLatin1String(propriete.name()), Qt::CaseInsensitive) == 0) {
                // Uses the declared spelling of the name, because setProperty is case-sensitive
                // and would create a dynamic property for any other.
                Fenetre.setProperty(propriete.name(), ligne.mid(egal + 1));
                break;
            }
        }
    }
}

} // namespace

bool TChoixEnreg::Executer(const std::function<void(TFormChoixEnreg&)>& SurAffichage)
{
    const std::unique_ptr<TFormChoixEnreg> construite =
        FFormClass ? FFormClass(DataSource) : std::make_unique<TFormChoixEnreg>(DataSource);
    TFormChoixEnreg& fenetre = *construite;
    fenetre.setWindowTitle(Titre);
    fenetre.GroupBoxNomChamp()->setTitle(NomChamp);
    fenetre.CptSelect = CptSelect;
    fenetre.CleFenetre = CleFenetre;
    fenetre.ChampRech = ChampRech;
    fenetre.ChampInfo = ChampInfo;
    fenetre.ChampAffZoneDeSaisie = ChampAffZoneDeSaisie;
    fenetre.TriColonne = TriColonne;
    fenetre.TitreGrille = TitreGrille;
    fenetre.PremierEnreg = PremierEnreg;
    fenetre.ColonneAvancee = ColonneAvancee;
    fenetre.Dimensionnable = Dimensionnable;
    fenetre.ColonneDimensionnable = ColonneDimensionnable;
    if (!Dimensionnable) fenetre.setFixedSize(fenetre.size());
    fenetre.Majuscule = Majuscule;
    // Runs after the settings above, so a line naming one of the window's properties has the last
    // word, and before Preparer, which reads them.
    AppliquerValeursProps(fenetre, FValeursProps);
    if (NbCar > 0) fenetre.EditIdent()->setMaxLength(NbCar);
    // A space means no first character. Data are not open yet, so this only fills the edit;
    // Preparer runs the search.
    if (PremierCar != u' ') fenetre.EditIdent()->setText(QString(PremierCar));
    fenetre.Preparer();
    // The caller's hook receives the window ready, with its data loaded, just before the modal
    // loop.
    if (SurAffichage) SurAffichage(fenetre);
    return fenetre.exec() == QDialog::Accepted;
}

void TFormChoixEnreg::AfficherInfo(const QPoint& Position)
{
    if (ChampInfo.isEmpty() || !FDonnees->Active() || FDonnees->IsEmpty())
        return;
    const TField* champ = FDonnees->FindField(ChampInfo);
    if (!champ)
        return;
    const QString texte = champ->Text();
    // A blank text opens no hint. Position is in screen coordinates, as given by the mouse event.
    if (!texte.trimmed().isEmpty())
        AfficherHintFenetre(FGrille, Position.x(), Position.y(), texte, QStringLiteral("Information"));
}
