/*
 * Keeps the list of HT accounts attached to one account, shown either by frequency of use or in an
 * order set by hand. Each change is stored at once by the functions on the stored list, then
 * Recharger reads that list again and rebuilds the grid, so FListe and the grid rows share the
 * same indexes. The radio buttons are the only holder of the mode, and CptHtAuto reads it from
 * them. Preparer has to run first, since it sets FCompte, on which the other operations work.
 */
#include "F_AutreCompteHT.h"

#include "D_BDDCompta.h"
#include "TDataSource.h"
#include "TMemDataSet.h"
#include "TexteNombre.h"
#include "U_BoutonRangee.h"
#include "U_ChoixEnreg.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "ZubMessageDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The button has no caption, so the tooltip is the only text that tells the user what it does. Nom
// is the name given to AjouterBouton.
QPushButton* BoutonIcone(QWidget* Parent, QBoxLayout* Rangee, QStyle::StandardPixmap Icone, const QString& Aide,
                         const QString& Nom)
{
    auto* b = AjouterBouton(Parent, Rangee, QString(), Nom);
    b->setIcon(Parent->style()->standardIcon(Icone));
    b->setToolTip(Aide);
    return b;
}

const QString AideInfo = QStringLiteral(
    "La liste des comptes HT est créé pour les dossiers utilisant la gestion automatique de la TVA, et uniquement en "
    "création d'écriture sur les journaux de type achat et vente en mode pièce.\r\nSi vous décochez cette option utiliser "
    "les flèches pour paramétrer l'ordre de présentation.");

} // namespace

TFormAutreCompteHT::TFormAutreCompteHT(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormAutreCompteHT"));
    setWindowTitle(QStringLiteral("Multi hors-taxe pour la saisie comptable"));
    auto* page = new QVBoxLayout(this);
    auto* entete = new QHBoxLayout;
    FLabelCompte = new QLabel(this);
    FLabelCompte->setObjectName(QStringLiteral("LabelCompte"));
    FLabelCompte->setStyleSheet(QStringLiteral("background: #ffffc8; font-weight: bold; padding: 2px 6px"));
    FLabelLibelle = new QLabel(this);
    FLabelLibelle->setObjectName(QStringLiteral("LabelLibelle"));
    auto* info = new QLabel(this);
    info->setObjectName(QStringLiteral("ImageInfo"));
    info->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    info->setToolTip(AideInfo);
    entete->addWidget(FLabelCompte);
    entete->addWidget(FLabelLibelle, 1);
    entete->addWidget(info);
    page->addLayout(entete);
    auto* milieu = new QHBoxLayout;
    FGrille = new QTableWidget(0, 3, this);
    FGrille->setObjectName(QStringLiteral("GrilleAutreCompteHT"));
    FGrille->setHorizontalHeaderLabels({QStringLiteral("Compte HT"), QStringLiteral("Intitulé"), QStringLiteral("Fréquence (%)")});
    FGrille->verticalHeader()->hide();
    FGrille->setColumnWidth(0, 100);
    FGrille->setColumnWidth(1, 220);
    FGrille->horizontalHeader()->setStretchLastSection(true);
    FGrille->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrille->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Moving to another row changes which arrows make sense, for instance "Monter" on the first
    // row.
    connect(FGrille, &QTableWidget::currentCellChanged, this, [this] { MettreAJourBoutons(); });
    milieu->addWidget(FGrille, 1);
    auto* cote = new QVBoxLayout;
    FMonter = BoutonIcone(this, cote, QStyle::SP_ArrowUp, QStringLiteral("Monter"), QStringLiteral("BtnMonter"));
    FDescendre = BoutonIcone(this, cote, QStyle::SP_ArrowDown, QStringLiteral("Descendre"), QStringLiteral("BtnDescendre"));
    cote->addSpacing(12);
    FSupprimer = BoutonIcone(this, cote, QStyle::SP_TrashIcon, QStringLiteral("Supprimer le compte HT"),
                             QStringLiteral("BtnSupprimer"));
    FAjouter = BoutonIcone(this, cote, QStyle::SP_FileDialogNewFolder, QStringLiteral("Ajouter un compte HT"),
                           QStringLiteral("BtnAjouter"));
    cote->addStretch();
    milieu->addLayout(cote);
    page->addLayout(milieu, 1);
    connect(FMonter, &QPushButton::clicked, this, [this] { Deplacer(-1); });
    connect(FDescendre, &QPushButton::clicked, this, [this] { Deplacer(1); });
    connect(FSupprimer, &QPushButton::clicked, this, [this] { Supprimer(); });
    connect(FAjouter, &QPushButton::clicked, this, [this] { ChoisirCompte(); });
    auto* presentation = new QGroupBox(QStringLiteral("Présenter les comptes hors taxe "), this);
    presentation->setObjectName(QStringLiteral("RadioGroupPresentation"));
    auto* choix = new QVBoxLayout(presentation);
    FAuto = new QRadioButton(QStringLiteral("Par ordre de fréquence d'utilisation (mode automatique)"), presentation);
    FAuto->setObjectName(QStringLiteral("RadioAuto"));
    FManuel = new QRadioButton(QStringLiteral("Dans un ordre  défini par l'utilisateur (mode manuel) "), presentation);
    FManuel->setObjectName(QStringLiteral("RadioManuel"));
    choix->addWidget(FAuto);
    choix->addWidget(FManuel);
    // Listening to FAuto alone is enough: the two radio buttons exclude each other, so choosing
    // either one toggles FAuto exactly once.
    connect(FAuto, &QRadioButton::toggled, this, [this] {
        // Set while Preparer checks a button; without this the list would be read before its
        // renumbering, then a second time after it.
        if (FChargement) return;
        FAjouter->setVisible(!CptHtAuto());
        // The current account's code is passed so that the cursor stays on the same account when
        // the new mode puts it on another row.
        Recharger(FGrille->currentRow() < 0 ? QString() : FListe[FGrille->currentRow()].ACH_CPT_CODE);
    });
    page->addWidget(presentation);
    auto* bas = new QHBoxLayout;
    FReinitialiser = AjouterBouton(this, bas, QStringLiteral("Réinitialisation de la liste des comptes HT..."),
                            QStringLiteral("BtnReinitialiser"));
    connect(FReinitialiser, &QPushButton::clicked, this, [this] { Reinitialiser(); });
    bas->addStretch();
    // Closing only accepts the dialog. There is nothing to cancel, as the changes are already
    // stored.
    connect(AjouterBouton(this, bas, QStringLiteral("&Fermer"), QStringLiteral("BtnFermer")), &QPushButton::clicked, this,
            &QDialog::accept);
    page->addLayout(bas);
    resize(560, 400);
}

bool TFormAutreCompteHT::CptHtAuto() const
{
    return FAuto->isChecked();
}

void TFormAutreCompteHT::AfficherFeuille(const QString& Compte, const QString& Libelle, bool Auto)
{
    Preparer(Compte, Libelle, Auto);
    exec();
}

// Loads the window for one account without showing it. FCompte is set first because the
// renumbering and the reload both use it.
void TFormAutreCompteHT::Preparer(const QString& Compte, const QString& Libelle, bool Auto)
{
    FCompte = Compte.trimmed();
    FLabelCompte->setText(FCompte);
    FLabelLibelle->setText(Libelle);
    FChargement = true;
    (Auto ? FAuto : FManuel)->setChecked(true);
    FChargement = false;
    FAjouter->setVisible(!Auto);
    // Runs before Recharger so that the list read, and the rows shown, already carry the new
    // numbering.
    RenumeroterAutresComptesHT(FCompte, Auto);
    Recharger(QString());
}

// Reads the list again in the current mode and puts the cursor on CodeCourant. An empty or unknown
// code falls back to the first row, and an empty list to -1, meaning no current row.
void TFormAutreCompteHT::Recharger(const QString& CodeCourant)
{
    FListe = LireAutresComptesHT(FCompte, CptHtAuto());
    FSommeFrequence = 0;
    // The total has to be complete before any row is filled, since each share is worked out
    // against it; hence a loop of its own.
    for (const auto& a : FListe) FSommeFrequence += a.ACH_FREQUENCE;
    FGrille->setRowCount(int(FListe.size()));
    int courant = FListe.empty() ? -1 : 0;
    for (int i = 0; i < int(FListe.size()); ++i) {
        auto* code = new QTableWidgetItem(FListe[i].ACH_CPT_CODE);
        code->setBackground(QColor(255, 255, 200));
        FGrille->setItem(i, 0, code);
        FGrille->setItem(i, 1, new QTableWidgetItem(FListe[i].CPT_LIB));
        auto* part = new QTableWidgetItem(
            CurrToStrF(PourcentageFrequence(FListe[i].ACH_FREQUENCE, FSommeFrequence), ffFixed, 4));
        part->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FGrille->setItem(i, 2, part);
        if (FListe[i].ACH_CPT_CODE == CodeCourant) courant = i;
    }
    FGrille->setCurrentCell(courant, 0);
    // setCurrentCell sends no signal when the current cell does not change, yet the list or the
    // mode may have, so the buttons are refreshed explicitly.
    MettreAJourBoutons();
}

// The arrows need manual mode and a neighbour on their side: with three accounts, row 0 allows
// only down, row 1 both, row 2 only up. Deleting and resetting depend only on the list not being
// empty, whatever the mode.
void TFormAutreCompteHT::MettreAJourBoutons()
{
    const int ligne = FGrille->currentRow();
    const bool manuel = !CptHtAuto() && ligne >= 0;
    FMonter->setEnabled(manuel && ligne > 0);
    FDescendre->setEnabled(manuel && ligne < int(FListe.size()) - 1);
    FSupprimer->setEnabled(!FListe.empty());
    FReinitialiser->setEnabled(!FListe.empty());
}

// Sens is -1 for up and 1 for down. The account swaps its stored order with its neighbour, and the
// cursor follows it to its new row. The bounds are tested again here: from row 0 with Sens -1,
// voisin is -1 and nothing happens.
void TFormAutreCompteHT::Deplacer(int Sens)
{
    const int ligne = FGrille->currentRow();
    const int voisin = ligne + Sens;
    if (CptHtAuto() || ligne < 0 || voisin < 0 || voisin >= int(FListe.size())) return;
    // A copy, not a reference: Recharger replaces FListe while it is still comparing against this
    // code.
    const TAutreCompteHT courant = FListe[ligne];
    EchangerOrdresAutresComptesHT(FCompte, courant, FListe[voisin]);
    Recharger(courant.ACH_CPT_CODE);
}

// Reloads only when the account was really added; a blank code or a false return leaves the grid
// as it was. The code is trimmed for the reload so that it can match the one read back and take
// the cursor.
void TFormAutreCompteHT::AjouterCompte(const QString& CompteHT)
{
    if (CompteHT.trimmed().isEmpty() || !AjouterAutreCompteHT(FCompte, CompteHT)) return;
    Recharger(CompteHT.trimmed());
}

// Copies the accounts that may be chosen into a memory table and lets the user pick one. Accounts
// already in the list are offered too; AjouterAutreCompteHT has the last word on them.
void TFormAutreCompteHT::ChoisirCompte()
{
    TMemDataSet comptes(QStringLiteral("COMPTE"));
    comptes.AddField(QStringLiteral("CPT_CODE"), ftString, 13);
    comptes.AddField(QStringLiteral("CPT_LIB"), ftString, 50);
    comptes.Open();
    auto r = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                  QStringLiteral("SELECT CPT_CODE, CPT_LIB FROM COMPTE ORDER BY CPT_CODE"), true);
    for (r->First(); !r->Eof(); r->Next()) {
        const QString code = r->Fields(0).AsString().trimmed();
        // Keeps classes 6 and 7, the expenses and income of the French chart of accounts: "607000"
        // is offered, "445660" is not.
        if (!code.startsWith(u'6') && !code.startsWith(u'7')) continue;
        comptes.Append();
        comptes.FieldByName(QStringLiteral("CPT_CODE")).SetAsString(code);
        comptes.FieldByName(QStringLiteral("CPT_LIB")).SetAsString(r->Fields(1).AsString());
        comptes.Post();
    }
    comptes.First();
    TDataSource source(&comptes);
    TChoixEnreg choix;
    choix.DataSource = &source;
    choix.ChampRech = QStringLiteral("CPT_CODE");
    // Only a confirmed choice is added, read from the record on which the chooser left the table.
    if (choix.Executer()) AjouterCompte(comptes.FieldByName(QStringLiteral("CPT_CODE")).AsString());
}

void TFormAutreCompteHT::Supprimer()
{
    const int ligne = FGrille->currentRow();
    if (FListe.empty() || ligne < 0) {
        ZubMessageDlg::Afficher(QStringLiteral("Aucun compte à supprimer"), mtInformation, {mbOK});
        return;
    }
    const QString code = FListe[ligne].ACH_CPT_CODE;
    if (ZubMessageDlg::Afficher(QStringLiteral("Etes-vous sûr de vouloir supprimer le compte \"%1\" ?").arg(code),
                                mtConfirmation, mbYesNo)
        != mrYes)
        return;
    SupprimerAutreCompteHT(FCompte, code);
    // The argument is worked out on the old FListe, which still holds the deleted account. Of
    // three rows, deleting row 1 moves the cursor to the account that was on row 2; deleting row 2
    // leaves no successor, so the empty code sends it to the first row.
    Recharger(ligne + 1 < int(FListe.size()) ? FListe[ligne + 1].ACH_CPT_CODE : QString());
}

// Empties the list for the whole account, where Supprimer removes one entry. The question gains a
// sentence when the dossier is published on the web, as the reset then reaches that copy too.
void TFormAutreCompteHT::Reinitialiser()
{
    if (FListe.empty()) {
        ZubMessageDlg::Afficher(QStringLiteral("Aucun compte à supprimer"), mtInformation, {mbOK});
        return;
    }
    QString question = QStringLiteral("Etes-vous sûr de vouloir supprimer les comptes HT pour le compte \"%1\" ?").arg(FCompte);
    if (DossierPublieSurWeb(false)) question += QStringLiteral("\r\nCette opération sera également appliquée au dossier Webvane.");
    // Anything but an explicit yes leaves the list untouched.
    if (ZubMessageDlg::Afficher(question, mtConfirmation, mbYesNo) != mrYes) return;
    ReinitialiserAutresComptesHT(FCompte);
    Recharger(QString());
}
