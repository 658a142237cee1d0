/*
 * Lets the user pick one code per level when the levels are independent lists. Preparer reads the
 * sections, fits the window to the number of levels in use and loads each grid and edit, so it has
 * to run before the window is shown. From then on SurFrappe moves the grid row after a typed code
 * and SurClic writes a clicked code into the edit, with FMiseAJour keeping the second from setting
 * off the first. FCodes holds the given codes until Valider replaces them, so a cancelled window
 * hands back what it was given, trimmed.
 */
#include "F_RechSectionAnaNonHierarchique.h"

#include "U_Analytique.h"
#include "U_BoutonRangee.h"
#include "U_EditListe.h"
#include "ZubMessageDlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// Heights of the three level groups by the number of levels in use.
const std::array<std::array<int, 3>, 4> HauteursGroupes = {{{405, 0, 0}, {405, 0, 0}, {200, 200, 0}, {136, 136, 136}}};

} // namespace

TFormRechSectionAnaNonHierarchique::TFormRechSectionAnaNonHierarchique(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormRechSectionAnaNonHierarchique"));
    setWindowTitle(QStringLiteral("Recherche de section analytique non hierarchisée"));
    auto* page = new QHBoxLayout(this);
    auto* grilles = new QVBoxLayout;
    auto* codes = new QFormLayout;
    for (int i = 0; i < 3; ++i) {
        FGroupes[i] = new QGroupBox(this);
        FGroupes[i]->setObjectName(QStringLiteral("GroupBoxSecN%1").arg(i + 1));
        auto* dans = new QVBoxLayout(FGroupes[i]);
        FGrilles[i] = new QTableWidget(0, 2, FGroupes[i]);
        FGrilles[i]->setObjectName(QStringLiteral("AdvColumnGridNiv%1").arg(i + 1));
        FGrilles[i]->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Libellé")});
        FGrilles[i]->horizontalHeader()->setStretchLastSection(true);
        QFont gras = FGrilles[i]->horizontalHeader()->font();
        gras.setBold(true);
        FGrilles[i]->horizontalHeader()->setFont(gras);
        FGrilles[i]->setColumnWidth(0, 95);
        FGrilles[i]->verticalHeader()->hide();
        FGrilles[i]->verticalHeader()->setDefaultSectionSize(18);
        FGrilles[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
        FGrilles[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        FGrilles[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The lambda copies i, because the loop variable is gone when a click arrives, and adds 1
        // because levels count from 1 and the arrays from 0.
        connect(FGrilles[i], &QTableWidget::cellClicked, this, [this, i] { SurClic(i + 1); });
        dans->addWidget(FGrilles[i]);
        grilles->addWidget(FGroupes[i]);
        FLabels[i] = new QLabel(QStringLiteral("Niveau %1").arg(i + 1), this);
        FLabels[i]->setObjectName(QStringLiteral("LabelN%1").arg(i + 1));
        FEdits[i] = new TEditListe(this);
        FEdits[i]->setObjectName(QStringLiteral("EditListeN%1").arg(i + 1));
        FEdits[i]->setToolTip(TEditListe::Aide);
        connect(FEdits[i], &QLineEdit::textChanged, this, [this, i] { SurFrappe(i + 1); });
        codes->addRow(FLabels[i], FEdits[i]);
    }
    page->addLayout(grilles, 1);
    auto* droite = new QVBoxLayout;
    droite->addLayout(codes);
    auto* effacer = new QHBoxLayout;
    connect(AjouterBouton(this, effacer, QStringLiteral("Effacer"), QStringLiteral("XPBitBtnEffacer")), &QPushButton::clicked, this,
            [this] {
                for (TEditListe* e : FEdits) e->SetTexte(QString());
                FEdits[0]->setFocus();
                FEdits[0]->AfficherListe();
            });
    effacer->addStretch();
    droite->addLayout(effacer);
    droite->addStretch();
    auto* boutons = new QHBoxLayout;
    auto* ok = AjouterBouton(this, boutons, QStringLiteral("&OK"), QStringLiteral("BitBtnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { Valider(); });
    connect(AjouterBouton(this, boutons, QStringLiteral("&Annuler"), QStringLiteral("BitBtnAnnuler")), &QPushButton::clicked, this,
            &QDialog::reject);
    droite->addLayout(boutons);
    page->addLayout(droite);
    resize(640, 470);
}

bool TFormRechSectionAnaNonHierarchique::AfficherFeuille(const QString& Niveau1, const QString& Niveau2,
                                                         const QString& Niveau3, bool SelectDetail,
                                                         const QString& NomDataBase)
{
    Preparer(Niveau1, Niveau2, Niveau3, SelectDetail, NomDataBase);
    return exec() == Accepted;
}

void TFormRechSectionAnaNonHierarchique::Preparer(const QString& Niveau1, const QString& Niveau2, const QString& Niveau3,
                                                  bool SelectDetail, const QString& NomDataBase)
{
    // Settled first, because the level count, the sections and the level names are all read from
    // this base. A name that is not blank is kept untrimmed.
    FDatabaseName = NomDataBase.trimmed().isEmpty() ? QStringLiteral("DB_D_COMPTA") : NomDataBase;
    FNbNiveauAna = NiveauxAnalytiques(FDatabaseName);
    FCodes[0] = Niveau1.trimmed();
    FCodes[1] = Niveau2.trimmed();
    FCodes[2] = Niveau3.trimmed();
    FDetail = SelectDetail;
    FSections = FNbNiveauAna == 0 ? std::vector<TSectionAnalytique>() : LireSectionsAnalytiques(FDatabaseName);
    // The clamp keeps the index within the four rows. Two levels give 200, 200, 0: two groups are
    // shown and the third, of height 0, is hidden. Row 0 equals row 1, so the first group stays
    // visible even with no level in use.
    const auto& hauteurs = HauteursGroupes[qBound(0, FNbNiveauAna, 3)];
    for (int i = 0; i < 3; ++i) {
        FGroupes[i]->setVisible(hauteurs[i] > 0);
        FGroupes[i]->setMinimumHeight(hauteurs[i]);
        const bool enUsage = i < FNbNiveauAna;
        QString nom = LibelleNiveauAnalytique(i + 1, FDatabaseName);
        if (nom.trimmed().isEmpty()) nom = QStringLiteral("Niveau %1").arg(i + 1);
        FLabels[i]->setText(nom);
        FGroupes[i]->setTitle(nom);
        FLabels[i]->setVisible(i == 0 || enUsage);
        FEdits[i]->setVisible(i == 0 || enUsage);
        QStringList codes, libelles;
        for (const auto& [code, libelle] : CodesNiveauAnalytique(FSections, i + 1, false)) {
            codes << code;
            libelles << libelle;
        }
        // Loading the lists must not count as typing: with the flag up, a text change made by
        // SetListes does not move the grid, whose rows are not reloaded yet.
        FMiseAJour = true;
        FEdits[i]->SetListes(codes, libelles);
        FMiseAJour = false;
        if (enUsage) ChargerGrille(i + 1);
        // Comes after ChargerGrille and with the flag down: a text change here runs SurFrappe,
        // which needs the new rows to find the code and scroll to it.
        FEdits[i]->SetTexte(FCodes[i]);
    }
    FEdits[0]->setFocus();
}

// Rebuilds one grid from FSections, then selects the row whose whole code equals the one in
// FCodes, so Preparer sets both beforehand.
void TFormRechSectionAnaNonHierarchique::ChargerGrille(int Niveau)
{
    QTableWidget* grille = FGrilles[Niveau - 1];
    const auto codes = CodesNiveauAnalytique(FSections, Niveau, false);
    grille->clearContents();
    // An empty level still shows one blank row under the titles.
    grille->setRowCount(codes.empty() ? 1 : int(codes.size()));
    const QColor jaune(255, 255, 200);
    for (int i = 0; i < int(codes.size()); ++i) {
        auto* code = new QTableWidgetItem(codes[i].Code);
        code->setBackground(jaune);
        QFont gras = code->font();
        gras.setBold(true);
        code->setFont(gras);
        grille->setItem(i, 0, code);
        grille->setItem(i, 1, new QTableWidgetItem(codes[i].Libelle));
    }
    grille->clearSelection();
    for (int i = 0; i < int(codes.size()); ++i)
        if (codes[i].Code == FCodes[Niveau - 1]) grille->selectRow(i);
}

// Selects the first row beginning with the trimmed text, case included: with rows 10, 101 and 12,
// typing 1 selects 10 and typing 12 selects the third. Empty text, or text that matches no row,
// leaves the selection as it was.
void TFormRechSectionAnaNonHierarchique::SurFrappe(int Niveau)
{
    if (FMiseAJour) return;
    const QString tape = FEdits[Niveau - 1]->text().trimmed();
    QTableWidget* grille = FGrilles[Niveau - 1];
    if (tape.isEmpty()) return;
    for (int i = 0; i < grille->rowCount(); ++i) {
        const QTableWidgetItem* code = grille->item(i, 0);
        // The item is null in the blank row of an empty level.
        if (code != nullptr && code->text().startsWith(tape)) {
            grille->selectRow(i);
            grille->scrollToItem(code);
            return;
        }
    }
}

void TFormRechSectionAnaNonHierarchique::SurClic(int Niveau)
{
    QTableWidget* grille = FGrilles[Niveau - 1];
    const QTableWidgetItem* code = grille->item(grille->currentRow(), 0);
    if (code == nullptr) return;
    // Without the flag SurFrappe would search for the clicked code and could leave its row: with
    // rows AB1 then AB, a click on AB would select AB1.
    FMiseAJour = true;
    FEdits[Niveau - 1]->SetTexte(code->text().trimmed());
    FMiseAJour = false;
}

void TFormRechSectionAnaNonHierarchique::Valider()
{
    // With no level there is nothing to choose, and FCodes keeps the codes given to Preparer.
    if (FNbNiveauAna == 0) {
        accept();
        return;
    }
    // Only levels in use are checked. The first empty one gets the focus and the window stays
    // open, FCodes untouched; without FDetail a blank level is accepted and comes back as an empty
    // code.
    for (int i = 0; i < FNbNiveauAna; ++i) {
        if (FDetail && FEdits[i]->text().trimmed().isEmpty()) {
            ZubMessageDlg::Afficher(QStringLiteral("Vous devez sélectionner tous les niveaux !"), mtWarning, {mbOK});
            FEdits[i]->setFocus();
            return;
        }
    }
    for (int i = 0; i < 3; ++i) FCodes[i] = FEdits[i]->text().trimmed();
    accept();
}

// The codes are copied back after a cancel too: N1 given as " 12 " then returns as "12", since
// Preparer trimmed it.
bool TRechSectionAnaNonHierarchique::Executer(QWidget* Parent)
{
    TFormRechSectionAnaNonHierarchique fenetre(Parent);
    const bool ok = fenetre.AfficherFeuille(N1, N2, N3, Detail, DatabaseName);
    N1 = fenetre.Code(1);
    N2 = fenetre.Code(2);
    N3 = fenetre.Code(3);
    return ok;
}
