/*
 * Edits the open dossier's grouping codes directly in their store. The grid is refilled from
 * LireRegroupements after an add or a deletion, while a new label typed in the grid is written as
 * soon as its cell changes. FDonneeModifie records that something changed, so that done copies the
 * list for the web once, on closing. FChargement tells the grid's own filling from an edit by the
 * user. The two entry fields serve both the add button and the closing, which each go through
 * AjouterRegroupement.
 */
#include "F_GestionRegroupementPC.h"

#include "U_BoutonRangee.h"
#include "U_CodeRegroupement.h"
#include "U_EditionRegroupements.h"
#include "U_GestionRegroupements.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "ZubMessageDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

} // namespace

TEnteteEdition EnteteEditionDossier()
{
    return {QStringLiteral(" %1 - %2").arg(CodeCabinetDossierEnCours(), LibelleDossier()), RaisonSocialeCabinet()};
}

TFormGestionRegroupementPC::TFormGestionRegroupementPC(const QString& CodeAjout, QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormGestionRegroupementPC"));
    setWindowTitle(QStringLiteral("Codes regroupements"));
    auto* page = new QVBoxLayout(this);
    FGrille = new QTableWidget(0, 2, this);
    FGrille->setObjectName(QStringLiteral("GrilleRegroupement"));
    FGrille->setHorizontalHeaderLabels({QStringLiteral("Regroupement"), QStringLiteral("Libellé")});
    FGrille->horizontalHeader()->setStretchLastSection(true);
    FGrille->setColumnWidth(0, 160);
    FGrille->verticalHeader()->hide();
    FGrille->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrille->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // itemChanged also fires while Recharger creates the cells, hence the FChargement test. Past
    // it, a change in column 1 is a new label, stored at once under the code read from column 0 of
    // the same row.
    connect(FGrille, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
        if (FChargement || Item->column() != 1) return;
        ModifierLibelleRegroupement(FGrille->item(Item->row(), 0)->text(), Item->text());
        FDonneeModifie = true;
    });
    page->addWidget(FGrille);
    auto* saisie = new QFormLayout;
    FCode = new QLineEdit(this);
    FCode->setObjectName(QStringLiteral("EditCode"));
    FCode->setMaxLength(20);
    FCode->installEventFilter(this);
    FLibelle = new QLineEdit(this);
    FLibelle->setObjectName(QStringLiteral("EditLibelle"));
    FLibelle->setMaxLength(50);
    saisie->addRow(QStringLiteral("Regroupement"), FCode);
    saisie->addRow(QStringLiteral("Libellé"), FLibelle);
    page->addLayout(saisie);
    auto* boutons = new QHBoxLayout;
    connect(AjouterBouton(this, boutons, QStringLiteral("&Ajouter"), QStringLiteral("BtnAjouter")), &QPushButton::clicked, this,
            [this] { Ajouter(); });
    connect(AjouterBouton(this, boutons, QStringLiteral("&Supprimer"), QStringLiteral("BtnSupprimer")), &QPushButton::clicked,
            this, [this] { Supprimer(); });
    connect(AjouterBouton(this, boutons, QStringLiteral("&Edition"), QStringLiteral("BtnEdition")), &QPushButton::clicked, this,
            [this] { Editer(); });
    boutons->addStretch();
    connect(AjouterBouton(this, boutons, QStringLiteral("&Fermer"), QStringLiteral("BtnFermer")), &QPushButton::clicked, this,
            [this] { done(Accepted); });
    page->addLayout(boutons);
    // Comes after the buttons are built, because Recharger looks up BtnSupprimer by name to enable
    // or disable it. It also comes before the test on the proposed code, which searches the filled
    // grid.
    Recharger();
    const QString code = SaisirCodeRegroupement(CodeAjout);
    if (!code.isEmpty() && FGrille->findItems(code, Qt::MatchExactly).isEmpty()) {
        FCode->setText(code);
        FLibelle->setFocus();
    }
    resize(520, 420);
}

void TFormGestionRegroupementPC::Recharger()
{
    FChargement = true;
    FGrille->setRowCount(0);
    for (const auto& [code, libelle] : LireRegroupements()) {
        const int i = FGrille->rowCount();
        FGrille->insertRow(i);
        auto* c = new QTableWidgetItem(code);
        c->setFlags(c->flags() & ~Qt::ItemIsEditable);
        c->setBackground(QColor(255, 255, 200));
        FGrille->setItem(i, 0, c);
        FGrille->setItem(i, 1, new QTableWidgetItem(libelle));
    }
    FChargement = false;
    findChild<QPushButton*>(QStringLiteral("BtnSupprimer"))->setEnabled(FGrille->rowCount() > 0);
}

void TFormGestionRegroupementPC::Ajouter()
{
    if (!AjouterRegroupement(FCode->text(), FLibelle->text())) {
        FCode->setFocus();
        return;
    }
    FDonneeModifie = true;
    FCode->clear();
    FLibelle->clear();
    Recharger();
}

void TFormGestionRegroupementPC::Supprimer()
{
    // currentRow is -1 when no row is current, for instance in an empty grid; item would then give
    // no cell to read.
    if (FGrille->currentRow() < 0) return;
    if (SupprimerRegroupement(FGrille->item(FGrille->currentRow(), 0)->text())) {
        FDonneeModifie = true;
        Recharger();
    }
}

void TFormGestionRegroupementPC::Editer()
{
    const auto lignes = LireRegroupements();
    if (lignes.empty()) {
        ZubMessageDlg::Afficher(QStringLiteral("Il n'y a aucune donnée à éditer !"), mtWarning, {mbOK});
        return;
    }
    QPrinter imprimante(QPrinter::HighResolution);
    QPrintPreviewDialog apercu(&imprimante, this);
    apercu.setWindowTitle(QStringLiteral("Edition des regroupements"));
    const TEnteteEdition entete = EnteteEditionDossier();
    // The lambda captures by reference because exec blocks until the preview closes, so entete and
    // lignes outlive each repaint. The pages show the list as read on entry.
    connect(&apercu, &QPrintPreviewDialog::paintRequested, this,
            [&](QPrinter* Imprimante) { DessinerEditionRegroupements(*Imprimante, entete, lignes); });
    apercu.exec();
}

// Escape and the title bar's close box also arrive here, since QDialog's reject calls done.
// Returning before QDialog::done is what keeps the window open when AjouterRegroupement refuses
// the pending text.
void TFormGestionRegroupementPC::done(int Resultat)
{
    // A code typed but not added keeps the window open with its reason, as the add would.
    if (!FCode->text().trimmed().isEmpty() || !FLibelle->text().trimmed().isEmpty()) {
        if (!AjouterRegroupement(FCode->text(), FLibelle->text())) return;
        FDonneeModifie = true;
    }
    if (FDonneeModifie) CopierRegroupementsWeb();
    QDialog::done(Resultat);
}

bool TFormGestionRegroupementPC::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Objet != FCode || Evenement->type() != QEvent::KeyPress) return QDialog::eventFilter(Objet, Evenement);
    auto* touche = static_cast<QKeyEvent*>(Evenement);
    const QString texte = touche->text();
    // Keys without one printable character, such as Backspace, arrows or Ctrl shortcuts, go on to
    // the edit as usual. A printable one is handled here: ToucheCodeRegroupement gives the
    // character to insert, or a null one when the key is refused. Either way true is returned, so
    // the edit doesn't insert the raw key as well.
    if (texte.size() != 1 || !texte[0].isPrint()) return QDialog::eventFilter(Objet, Evenement);
    const QChar c = ToucheCodeRegroupement(texte[0]);
    if (!c.isNull()) FCode->insert(QString(c));
    return true;
}
