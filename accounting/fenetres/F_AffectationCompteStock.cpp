/*
 * Shows the accounts held by FListe in a grid and lets the user tick them for one stock account.
 * Preparer loads the list behind a wait window, fills the grid, then filters it. Grid row i stands
 * for FListe.Comptes()[i] throughout: filtering hides rows and never removes or sorts them, and
 * the other methods use the row number as an index into the list. Ticks change in FListe first and
 * the icon follows, while storage is reached only through ValiderAffectations, which closes the
 * window on success alone.
 */
#include "F_AffectationCompteStock.h"

#include "TAttente.h"
#include "TDataSource.h"
#include "TMemDataSet.h"
#include "U_BoutonRangee.h"
#include "U_ChoixEnreg.h"
#include "Exceptions.h"
#include "U_EditRacine.h"
#include "U_ZUBLog.h"
#include "ZubMessageDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

} // namespace

TFormAffectationCompteStock::TFormAffectationCompteStock(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormAffectationCompteStock"));
    setWindowTitle(QStringLiteral("Affectation compte de stock"));
    auto* page = new QVBoxLayout(this);
    auto* groupe = new QGroupBox(QStringLiteral(" Liste des comptes "), this);
    auto* dans = new QVBoxLayout(groupe);
    FGrille = new QTableWidget(0, 4, groupe);
    FGrille->setObjectName(QStringLiteral("GrilleComptes"));
    FGrille->setHorizontalHeaderLabels({QString(), QStringLiteral("Compte"), QStringLiteral("Intitulé"), QStringLiteral("Affectation")});
    FGrille->verticalHeader()->hide();
    FGrille->setColumnWidth(0, 22);
    FGrille->setColumnWidth(1, 100);
    FGrille->setColumnWidth(2, 190);
    FGrille->horizontalHeader()->setStretchLastSection(true);
    FGrille->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrille->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter see the keys before the table does, which is how Space gets to toggle the
    // ticks.
    FGrille->installEventFilter(this);
    connect(FGrille, &QTableWidget::cellDoubleClicked, this, [this] { BasculerSelection(); });
    dans->addWidget(FGrille);
    page->addWidget(groupe, 1);
    auto* boites = new QHBoxLayout;
    FCoches = new QCheckBox(QStringLiteral("Afficher les comptes déjà cochés"), this);
    FCoches->setObjectName(QStringLiteral("CheckBoxCoches"));
    FAffectes = new QCheckBox(QStringLiteral("Afficher les comptes comportant déjà une affectation"), this);
    FAffectes->setObjectName(QStringLiteral("CheckBoxAffectes"));
    for (QCheckBox* b : {FCoches, FAffectes}) {
        // "clicked" answers the user only, so the setChecked calls in Preparer do not filter a
        // grid that still shows the previous account.
        connect(b, &QCheckBox::clicked, this, [this] { FiltrerListe(); });
        boites->addWidget(b);
    }
    boites->addStretch();
    page->addLayout(boites);
    auto* bas = new QHBoxLayout;
    bas->addWidget(new QLabel(QStringLiteral("Filtre sur n° de compte"), this));
    FRacine = new TEditRacine(this);
    FRacine->setObjectName(QStringLiteral("EditRacine"));
    FRacine->setToolTip(QStringLiteral("Recherche rapide d'un compte"));
    FRacine->setMaximumWidth(120);
    connect(FRacine, &QLineEdit::textChanged, this, [this] { FiltrerListe(); });
    bas->addWidget(FRacine);
    connect(AjouterBouton(this, bas, QStringLiteral("&Chercher"), QStringLiteral("BtnChercher")), &QPushButton::clicked, this,
            [this] { Chercher(); });
    bas->addStretch();
    auto* ok = AjouterBouton(this, bas, QStringLiteral("&Ok"), QStringLiteral("BtnOk"));
    ok->setDefault(true);
    // The window closes only when the ticks were stored; after a refusal it stays open with them
    // intact.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (ValiderAffectations()) accept();
    });
    connect(AjouterBouton(this, bas, QStringLiteral("A&nnuler"), QStringLiteral("BtnAnnuler")), &QPushButton::clicked, this,
            &QDialog::reject);
    page->addLayout(bas);
    // Preparer resets the two boxes but not the typed root, so the root is emptied here on every
    // way of closing. Clearing a non-empty root fires textChanged, hence one more pass of
    // FiltrerListe.
    connect(this, &QDialog::finished, FRacine, &QLineEdit::clear);
    resize(640, 460);
}

// The order is fixed: the load fills FListe, the grid is built from it, and the filter then needs
// one grid row per account. Can be called without showing the window.
bool TFormAffectationCompteStock::Preparer(const QString& CptCode)
{
    FCoches->setChecked(false);
    FAffectes->setChecked(false);
    setWindowTitle(QStringLiteral("Affectation du compte de stock \"%1\"").arg(CptCode));
    TAttente attente(QStringLiteral("AttenteChargement"));
    // CptCode is captured by reference, which holds because the handler runs inside Executer,
    // before this method returns.
    attente.SurTraitement = [this, &CptCode](TAttente* Sender) { FListe.Charger(CptCode, Sender); };
    attente.Executer();
    RemplirGrille();
    FiltrerListe();
    // Tests the accounts loaded, not the rows left visible: a list whose rows are all hidden by
    // the filter still returns true.
    return !FListe.Comptes().empty();
}

void TFormAffectationCompteStock::AfficherFeuille(const QString& CptCode)
{
    if (!Preparer(CptCode)) {
        ZubMessageDlg::Afficher(QStringLiteral("Aucun compte disponible pour l'affectation"), mtWarning, {mbOK});
        return;
    }
    exec();
}

// Rebuilds every cell from FListe without touching which rows are hidden, so FiltrerListe has to
// follow. setItem hands each item to the table, which deletes the one it replaces.
void TFormAffectationCompteStock::RemplirGrille()
{
    const auto& comptes = FListe.Comptes();
    FGrille->setRowCount(int(comptes.size()));
    const QIcon coche = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (int i = 0; i < int(comptes.size()); ++i) {
        auto* marque = new QTableWidgetItem;
        if (comptes[i].CPT_SELECT) marque->setIcon(coche);
        FGrille->setItem(i, 0, marque);
        auto* code = new QTableWidgetItem(comptes[i].CPT_CODE);
        QFont gras = code->font();
        gras.setBold(true);
        code->setFont(gras);
        code->setBackground(QColor(255, 255, 200));
        FGrille->setItem(i, 1, code);
        FGrille->setItem(i, 2, new QTableWidgetItem(comptes[i].CPT_LIB));
        FGrille->setItem(i, 3, new QTableWidgetItem(comptes[i].CPT_AFFECTATION));
    }
}

void TFormAffectationCompteStock::FiltrerListe()
{
    // Each row is set both ways, hidden or shown, because a row hidden by an earlier filter would
    // otherwise stay hidden.
    for (int i = 0; i < int(FListe.Comptes().size()); ++i)
        FGrille->setRowHidden(i, !FListe.Visible(i, FCoches->isChecked(), FAffectes->isChecked(), FRacine->text()));
}

// Flips the tick of each selected row on its own, so a mixed selection stays mixed: ticked,
// unticked becomes unticked, ticked. The filter is not run again, so a row does not vanish under
// the user as it is ticked.
void TFormAffectationCompteStock::BasculerSelection()
{
    QList<int> lignes;
    // Hiding a row does not deselect it; without this test a tick could change on an account the
    // user cannot see.
    for (const QModelIndex& i : FGrille->selectionModel()->selectedRows())
        if (!FGrille->isRowHidden(i.row())) lignes << i.row();
    // With nothing selected the current row is used. As the selection is cleared at the end but
    // the current row stays, pressing Space twice ticks and then unticks the same account.
    if (lignes.isEmpty() && FGrille->currentRow() >= 0 && !FGrille->isRowHidden(FGrille->currentRow()))
        lignes << FGrille->currentRow();
    const QIcon coche = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (int i : lignes) {
        FListe.Basculer(i);
        FGrille->item(i, 0)->setIcon(FListe.Comptes()[i].CPT_SELECT ? coche : QIcon());
    }
    FGrille->clearSelection();
}

// An empty refus means success. The exception is caught inside the handler, so it does not travel
// through the wait window, and its message is carried out by the captured reference.
bool TFormAffectationCompteStock::ValiderAffectations()
{
    // The refusal is kept to be told once the wait window has closed, with the window's own words.
    QString refus;
    TAttente attente(QStringLiteral("AttenteValidation"));
    attente.SurTraitement = [this, &refus](TAttente* Sender) {
        try {
            FListe.Valider(Sender);
        } catch (const Exception& e) {
            refus = e.Message();
        }
    };
    attente.Executer();
    if (refus.isEmpty()) return true;
    // Nothing was written (one block): the user keeps the ticks and can change them.
    ZUBLog::Signaler(QStringLiteral("Affectation du compte de stock %1 : %2").arg(FListe.CompteStock(), refus));
    ZubMessageDlg::Afficher(QStringLiteral("Les affectations n'ont pas pu être enregistrées !\r\n\r\n%1").arg(refus), mtWarning,
                            {mbOK});
    return false;
}

// Offers the visible accounts in a chooser and moves the grid's current cell to the one picked; no
// tick changes. The chooser works on a memory copy, so the boxes and the typed root also limit
// what can be found.
void TFormAffectationCompteStock::Chercher()
{
    TMemDataSet comptes(QStringLiteral("COMPTE"));
    comptes.AddField(QStringLiteral("CPT_CODE"), ftString, 13);
    comptes.AddField(QStringLiteral("CPT_LIB"), ftString, 50);
    comptes.Open();
    for (int i = 0; i < int(FListe.Comptes().size()); ++i) {
        if (FGrille->isRowHidden(i)) continue;
        comptes.Append();
        comptes.FieldByName(QStringLiteral("CPT_CODE")).SetAsString(FListe.Comptes()[i].CPT_CODE);
        comptes.FieldByName(QStringLiteral("CPT_LIB")).SetAsString(FListe.Comptes()[i].CPT_LIB);
        comptes.Post();
    }
    // Appending leaves the cursor on the last record; the chooser should open on the first.
    comptes.First();
    TDataSource source(&comptes);
    TChoixEnreg choix;
    choix.DataSource = &source;
    choix.Titre = QStringLiteral("Sélection du compte");
    choix.ChampRech = QStringLiteral("CPT_CODE");
    choix.NbCar = 14;
    if (!choix.Executer()) return;
    // The chooser's answer is read from the current record of the memory table. Cancelling has
    // already returned, leaving the grid where it was.
    const QString code = comptes.FieldByName(QStringLiteral("CPT_CODE")).AsString().trimmed();
    for (int i = 0; i < int(FListe.Comptes().size()); ++i)
        if (FListe.Comptes()[i].CPT_CODE == code) FGrille->setCurrentCell(i, 1);
}

// Returning true consumes the key: the table would otherwise also apply its own handling of Space
// to the selection. Other events go on to the base class.
bool TFormAffectationCompteStock::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Objet == FGrille && Evenement->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(Evenement)->key() == Qt::Key_Space) {
        BasculerSelection();
        return true;
    }
    return QDialog::eventFilter(Objet, Evenement);
}
