/*
 * Lets the user pick an analytic section of up to three levels, either by typing codes in three
 * edits or by choosing a node in a tree, and hands back that node's codes. Preparer reads the
 * sections, builds the tree and seeds the edits, so it has to run before the dialog is shown. From
 * then on the two sides follow each other: typing moves the tree's current row, and choosing a row
 * rewrites the edits. FMiseAJour is the flag that stops one side's update from setting off the
 * other. The tree has the last word, since validation reads the selected node and not the typed
 * text.
 */
#include "F_RechSectionAna.h"

#include "U_Analytique.h"
#include "U_BoutonRangee.h"
#include "U_EditListe.h"
#include "ZubMessageDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// Indexed by a node's level minus 1, so a level 2 node is blue; a level outside 1 to 3 would read
// past the array.
const std::array<QColor, 3> CouleursNiveaux = {QColor(Qt::black), QColor(Qt::blue), QColor(0, 128, 0)};

} // namespace

// Builds and wires the widgets only; no section is read until Preparer. The edits and the tree all
// send their events through this dialog's eventFilter, which handles the + and - keys and the
// moves of focus.
TFormRechSectionAna::TFormRechSectionAna(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormRechSectionAna"));
    setWindowTitle(QStringLiteral("Recherche de section analytique"));
    auto* page = new QVBoxLayout(this);
    auto* codes = new QFormLayout;
    for (int i = 0; i < 3; ++i) {
        FLabels[i] = new QLabel(QStringLiteral("Niveau %1").arg(i + 1), this);
        FLabels[i]->setObjectName(QStringLiteral("LabelN%1").arg(i + 1));
        FEdits[i] = new TEditListe(this);
        FEdits[i]->setObjectName(QStringLiteral("EditListeN%1").arg(i + 1));
        FEdits[i]->setToolTip(TEditListe::Aide);
        FEdits[i]->SetRechercheParLib(false);
        FEdits[i]->installEventFilter(this);
        connect(FEdits[i], &QLineEdit::textChanged, this, [this] { SurFrappe(); });
        codes->addRow(FLabels[i], FEdits[i]);
    }
    auto* effacer = new QHBoxLayout;
    connect(AjouterBouton(this, effacer, QStringLiteral("Effacer"), QStringLiteral("XPBitBtnEffacer")), &QPushButton::clicked, this,
            [this] {
                for (TEditListe* e : FEdits) e->SetTexte(QString());
                FEdits[0]->setFocus();
                // setFocus raises no FocusIn when the edit already has the focus, so the list is
                // refilled explicitly, now that the codes that filter it are gone.
                RemplirListe(1);
                FEdits[0]->AfficherListe();
            });
    effacer->addStretch();
    codes->addRow(effacer);
    page->addLayout(codes);
    FArbreVue = new QTreeWidget(this);
    FArbreVue->setObjectName(QStringLiteral("TreeView"));
    FArbreVue->setHeaderHidden(true);
    FArbreVue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FArbreVue->installEventFilter(this);
    connect(FArbreVue, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* Element) { SurSelection(Element); });
    connect(FArbreVue, &QTreeWidget::itemDoubleClicked, this, [this] { Valider(); });
    page->addWidget(FArbreVue, 1);
    auto* boutons = new QHBoxLayout;
    connect(AjouterBouton(this, boutons, QStringLiteral("&Développer (+)"), QStringLiteral("XPBitBtnDevelop")), &QPushButton::clicked,
            FArbreVue, &QTreeWidget::expandAll);
    connect(AjouterBouton(this, boutons, QStringLiteral("&Replier (-)"), QStringLiteral("XPBitBtnReplier")), &QPushButton::clicked,
            FArbreVue, &QTreeWidget::collapseAll);
    boutons->addStretch();
    auto* ok = AjouterBouton(this, boutons, QStringLiteral("&OK"), QStringLiteral("BitBtnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { Valider(); });
    connect(AjouterBouton(this, boutons, QStringLiteral("&Annuler"), QStringLiteral("BitBtnAnnuler")), &QPushButton::clicked, this,
            &QDialog::reject);
    page->addLayout(boutons);
    resize(460, 480);
}

bool TFormRechSectionAna::AfficherFeuille(const QString& Niveau1, const QString& Niveau2, const QString& Niveau3,
                                          bool SelectDetail, const QString& NomDataBase)
{
    Preparer(Niveau1, Niveau2, Niveau3, SelectDetail, NomDataBase);
    return exec() == Accepted;
}

// The order matters: the level count decides what is read and shown, the tree needs the sections,
// and the lists need the edits already filled because they are filtered on the first two.
void TFormRechSectionAna::Preparer(const QString& Niveau1, const QString& Niveau2, const QString& Niveau3,
                                   bool SelectDetail, const QString& NomDataBase)
{
    FCodes[0] = Niveau1;
    FCodes[1] = Niveau2;
    FCodes[2] = Niveau3;
    FDetail = SelectDetail;
    FDatabaseName = NomDataBase.trimmed().isEmpty() ? QStringLiteral("DB_D_COMPTA") : NomDataBase;
    FNbNiveauAna = NiveauxAnalytiques(FDatabaseName);
    // With two levels the third edit is hidden; with one or none only the first remains.
    FLabels[2]->setVisible(FNbNiveauAna == 3);
    FEdits[2]->setVisible(FNbNiveauAna == 3);
    FLabels[1]->setVisible(FNbNiveauAna > 1);
    FEdits[1]->setVisible(FNbNiveauAna > 1);
    FSections = FNbNiveauAna == 0 ? std::vector<TSectionAnalytique>() : LireSectionsAnalytiques(FDatabaseName);
    ConstruireArbre();
    // The flag keeps SurFrappe from searching on a half-filled set of codes while the edits are
    // set one by one.
    FMiseAJour = true;
    for (int i = 0; i < 3; ++i) FEdits[i]->SetTexte(FCodes[i]);
    FMiseAJour = false;
    for (int k = 1; k <= 3; ++k) RemplirListe(k);
    // Called by hand because the flag silenced the edits' signals above; it places the tree on the
    // node of the starting codes.
    SurFrappe();
    if (FCodes[0].trimmed().isEmpty() && FCodes[1].trimmed().isEmpty() && FCodes[2].trimmed().isEmpty())
        FEdits[0]->setFocus();
}

// FElements runs parallel to FArbre: the item at index i shows node i and carries i in its
// UserRole data, which is how a row is traced back to its codes. Clearing the tree deletes its
// items, so the pointers are dropped with them.
void TFormRechSectionAna::ConstruireArbre()
{
    FArbreVue->clear();
    FElements.clear();
    FArbre = ArbreSectionsAnalytiques(FSections, FNbNiveauAna);
    for (int i = 0; i < int(FArbre.size()); ++i) {
        const TNoeudSection& n = FArbre[i];
        // A parent has to come before its children in FArbre, since its item is looked up in
        // FElements, which holds only the nodes already handled.
        auto* e = n.Parent < 0 ? new QTreeWidgetItem(FArbreVue) : new QTreeWidgetItem(FElements[n.Parent]);
        e->setText(0, n.Texte);
        e->setData(0, Qt::UserRole, i);
        e->setForeground(0, CouleursNiveaux[n.Niveau - 1]);
        FElements.push_back(e);
    }
}

void TFormRechSectionAna::RemplirListe(int Niveau)
{
    QStringList codes, libelles;
    for (const auto& [code, libelle] :
         CodesNiveauAnalytique(FSections, Niveau, true, FEdits[0]->text(), FEdits[1]->text())) {
        codes << code;
        libelles << libelle;
    }
    // The earlier value is put back at the end rather than false, so a call made while an update
    // is already under way doesn't lift the guard too soon.
    const bool miseAJour = std::exchange(FMiseAJour, true);
    const QString texte = FEdits[Niveau - 1]->text();
    FEdits[Niveau - 1]->SetListes(codes, libelles);
    // Loading the lists may alter the edit's text; what the user had typed is restored.
    if (FEdits[Niveau - 1]->text() != texte) FEdits[Niveau - 1]->SetTexte(texte);
    FMiseAJour = miseAJour;
}

void TFormRechSectionAna::SurFrappe()
{
    if (FMiseAJour) return;
    // The three texts are searched as one string: "A", "B1" and an empty third level give "AB1". A
    // negative result leaves the tree's current row as it was.
    const int noeud = NoeudTape(FArbre, FEdits[0]->text() + FEdits[1]->text() + FEdits[2]->text());
    if (noeud < 0) return;
    // The node's codes go back into the edits; the typed text stays as typed meanwhile.
    FMiseAJour = true;
    FArbreVue->setCurrentItem(FElements[noeud]);
    FMiseAJour = false;
}

void TFormRechSectionAna::SurSelection(QTreeWidgetItem* Element)
{
    if (FMiseAJour || Element == nullptr) return;
    const auto codes = CodesNoeud(FArbre, Element->data(0, Qt::UserRole).toInt());
    FMiseAJour = true;
    for (int i = 0; i < 3; ++i) FEdits[i]->SetTexte(codes[i]);
    FMiseAJour = false;
}

// Clears the deeper codes when they no longer go with the level just left. Leaving level 1 tests
// the first two codes and may empty levels 2 and 3; leaving level 2 tests all three and may empty
// only level 3. The guard keeps this clearing from moving the tree.
void TFormRechSectionAna::QuitterNiveau(int Niveau)
{
    const QString n1 = FEdits[0]->text().trimmed(), n2 = FEdits[1]->text().trimmed();
    const bool existe = Niveau == 1 ? SectionExiste(FSections, n1, n2, QString())
                                    : SectionExiste(FSections, n1, n2, FEdits[2]->text());
    if (existe) return;
    FMiseAJour = true;
    if (Niveau == 1) FEdits[1]->SetTexte(QString());
    FEdits[2]->SetTexte(QString());
    FMiseAJour = false;
}

int TFormRechSectionAna::NoeudSelectionne() const
{
    QTreeWidgetItem* e = FArbreVue->currentItem();
    // An item can be current without being selected; that counts as no choice and gives -1.
    return e == nullptr || !e->isSelected() ? -1 : e->data(0, Qt::UserRole).toInt();
}

void TFormRechSectionAna::Valider()
{
    const int noeud = NoeudSelectionne();
    // With nothing selected, OK ends the dialog as a cancel.
    if (noeud < 0) {
        reject();
        return;
    }
    // When the finest level is required, a level 2 node in a three-level dossier gets the warning
    // and the dialog stays open.
    if (FDetail && FArbre[noeud].Niveau != FNbNiveauAna) {
        ZubMessageDlg::Afficher(QStringLiteral("Vous devez sélectionner le niveau le plus fin !"), mtWarning, {mbOK});
        return;
    }
    const auto codes = CodesNoeud(FArbre, noeud);
    // Besides Preparer, only this step writes FCodes, so a cancelled dialog still holds the codes
    // it was given.
    for (int i = 0; i < 3; ++i) FCodes[i] = codes[i];
    accept();
}

bool TFormRechSectionAna::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Evenement->type() == QEvent::KeyPress) {
        const QString texte = static_cast<QKeyEvent*>(Evenement)->text();
        // Returning true consumes the key, so + and - work the tree even from an edit and can't be
        // typed into a code.
        if (texte == QStringLiteral("+") || texte == QStringLiteral("-")) {
            texte == QStringLiteral("+") ? FArbreVue->expandAll() : FArbreVue->collapseAll();
            return true;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (Objet != FEdits[i]) continue;
        // The list is refilled on each entry because the codes that filter it may have changed
        // since. On the way out, moving to the edit's own drop-down list doesn't count as leaving,
        // and level 3 has nothing deeper to clear.
        if (Evenement->type() == QEvent::FocusIn) RemplirListe(i + 1);
        else if (Evenement->type() == QEvent::FocusOut && i < 2 && !FEdits[i]->ListBoxFocused()) QuitterNiveau(i + 1);
    }
    return QDialog::eventFilter(Objet, Evenement);
}

// N1, N2 and N3 serve as both input and output; the result tells whether a node was validated.
bool TRechSectionAna::Executer(QWidget* Parent)
{
    TFormRechSectionAna fenetre(Parent);
    const bool ok = fenetre.AfficherFeuille(N1, N2, N3, Detail, DatabaseName);
    N1 = fenetre.Code(1);
    N2 = fenetre.Code(2);
    N3 = fenetre.Code(3);
    return ok;
}
