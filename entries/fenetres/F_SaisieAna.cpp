/*
 * Breaks one entry line into analytic rows through entry fields and a grid, with the rows and
 * their arithmetic held in FModele. The constructor builds the controls, loads the model, then may
 * fill the rows from the account's key or from an origin line. Recording a row or applying a key
 * changes the model, after which RemplirGrille and PreparerSaisie redraw the grid and propose what
 * is left. eventFilter and keyPressEvent route focus and keys to these steps. Closing goes through
 * done and Valider, which hand the model and the list of touched sections to EcrireSaisieAna.
 */
#include "F_SaisieAna.h"

#include "TMemDataSet.h"
#include "TDataSource.h"
#include "TexteNombre.h"
#include "InterfaceUtilisateur.h"
#include "U_Analytique.h"
#include "F_RechSectionAna.h"
#include "F_RechSectionAnaNonHierarchique.h"
#include "U_ChoixEnreg.h"
#include "U_EditListe.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_EditMonnaie.h"
#include "U_GenEcr.h"
#include "U_GenEcrSaisieAna.h"
#include "U_SaisieAnaEcriture.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "ZubMessageDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Montant(Currency Valeur)
{
    return CurrToStrF(Valeur, ffNumber, 2);
}

// The field belongs to Parent, which deletes it. QuatreDecimales is set for the two quantity
// fields, while amounts and the percentage go without it.
TEditMonnaie* NouvelleEditMonnaie(QWidget* Parent, const QString& Nom, bool QuatreDecimales)
{
    auto* e = new TEditMonnaie(Parent);
    e->setObjectName(Nom);
    e->SetQuatreDecimales(QuatreDecimales);
    e->setToolTip(TEditMonnaie::Aide);
    return e;
}

} // namespace

// The order matters: Construire must come first because every later step writes into the controls,
// and FDevise must be known before AfficherLigne, which shows or hides the pivot column and field
// from it.
TFormSaisieAna::TFormSaisieAna(TDemandeSaisieAna& Demande, QWidget* Parent) : QDialog(Parent), FDemande(Demande)
{
    setObjectName(QStringLiteral("FormSaisieAna"));
    setWindowTitle(QStringLiteral("Saisie analytique"));
    Construire();
    FModele = ChargerSaisieAna(FDemande);
    const TLigneEcriture ligne = FDemande.Generateur.LLignes(FDemande.IndexLigne);
    // An entry in another currency than the exercise's: each row's pivot amount is converted
    // at the line's rate on the entry's date, and shown beside the amount typed.
    const TEcriture ecriture = FDemande.Generateur.Ecriture();
    const QChar monnaie = MonnaieExercice();
    // A null ECR_MON counts as the exercise's own currency, so no conversion is installed for it.
    FDevise = !ecriture.ECR_MON.isNull() && ecriture.ECR_MON != monnaie;
    if (FDevise) {
        TDateTime date;
        // A line without a day is dated the first of the month. A day the month does not have,
        // such as 31 in April, makes TryEncodeDate fail, and today's date is used for the
        // conversion instead.
        if (!TryEncodeDate(ecriture.ECR_ANNEE, ecriture.ECR_MOIS, qMax<int>(1, ligne.LE_JOUR), date)) date = Date();
        const QChar source = ecriture.ECR_MON;
        const double taux = ligne.LE_TAUX;
        // The lambda captures copies, not references: the model keeps it long after these local
        // variables are gone.
        FModele.SetConversion([=](Currency M) { return ConvertirMontant(monnaie, source, date, M, taux); });
    }
    FSections = LireSectionsAnalytiques(QString());
    AfficherLigne();
    ChargerListe(1);
    // Automatic filling is tried only when something is left to allocate, so a line whose stored
    // rows already balance opens unchanged. The account's key comes first, and the origin line is
    // used only when the account has none.
    if (FModele.Solde() != Currency()) {
        PreparerSaisie();
        const QString cle = ZUBBdd::RecupererValeurChampStr(QStringLiteral("DB_D_COMPTA"), QStringLiteral("COMPTE"),
                                                         QStringLiteral("CPT_CODE"), ligne.CPT_CODE,
                                                         QStringLiteral("CR_CODE"))
                                .trimmed();
        // False, because the form is still being built: an automatic key fills the rows but must
        // not call done here.
        if (!cle.isEmpty()) AppliquerCle(cle, false);
        else if (FDemande.OrigineLeCode > 0) {
            FModele.RepartirCommeLigneOrigine(LireAnalytiqueLigne(FDemande.OrigineLeCode));
            // Rows taken from the origin line count as a change. Without this flag Valider would
            // accept them and close without writing them.
            FAuMoinsUneModif = !FModele.Lignes().empty();
        }
    }
    RemplirGrille();
    PreparerSaisie();
    FNiveaux[0]->setFocus();
}

// Creates all three level fields whatever the dossier uses, so that code indexing FNiveaux from 0
// to 2 never meets a null pointer. Unused levels are merely disabled, and the checks on empty
// levels skip disabled fields.
void TFormSaisieAna::Construire()
{
    auto* page = new QVBoxLayout(this);
    FEntete = new QLabel(this);
    FEntete->setObjectName(QStringLiteral("LabelEntete"));
    page->addWidget(FEntete);
    auto* saisie = new QFormLayout;
    // At least one level stays enabled even when NiveauxAnalytiques returns 0, since focus is sent
    // to the first field in many places.
    const int niveaux = qMax(1, NiveauxAnalytiques());
    for (int i = 0; i < 3; ++i) {
        FNiveaux[i] = new TEditListe(this);
        FNiveaux[i]->setObjectName(QStringLiteral("EditListeN%1").arg(i + 1));
        FNiveaux[i]->setToolTip(TEditListe::Aide);
        FNiveaux[i]->setEnabled(i < niveaux);
        // A level the dossier does not use is drawn silver, plainly out of reach.
        QPalette palette = FNiveaux[i]->palette();
        palette.setColor(QPalette::Disabled, QPalette::Base, QColor(192, 192, 192));
        FNiveaux[i]->setPalette(palette);
        FNiveaux[i]->installEventFilter(this);
        QString libelle = LibelleNiveauAnalytique(i + 1, QString());
        if (libelle.isEmpty()) libelle = QStringLiteral("Niveau %1 (F4)").arg(i + 1);
        // A click on a caption opens the section search, as F6 does.
        FLibellesNiveaux[i] = new QLabel(libelle, this);
        FLibellesNiveaux[i]->setObjectName(QStringLiteral("LabelN%1").arg(i + 1));
        FLibellesNiveaux[i]->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so the mouse release is caught in eventFilter.
        FLibellesNiveaux[i]->installEventFilter(this);
        saisie->addRow(FLibellesNiveaux[i], FNiveaux[i]);
    }
    FLibelleSection = new QLineEdit(this);
    FLibelleSection->setObjectName(QStringLiteral("EditLibSection"));
    FLibelleSection->setReadOnly(true);
    // Without NoFocus, the focusNextChild call that follows Enter in eventFilter would stop on
    // this display-only field.
    FLibelleSection->setFocusPolicy(Qt::NoFocus);
    saisie->addRow(QStringLiteral("Libellé de la section"), FLibelleSection);
    FPourcentage = NouvelleEditMonnaie(this, QStringLiteral("EditMonnaiePourc"), false);
    FQte = NouvelleEditMonnaie(this, QStringLiteral("EditMonnaieQte"), true);
    FQte2 = NouvelleEditMonnaie(this, QStringLiteral("EditMonnaieQte2"), true);
    FMontant = NouvelleEditMonnaie(this, QStringLiteral("EditMonnaieMt"), false);
    // Enter and "+" have their own meaning in these fields, and entering the amount field starts
    // the section check. All of it is handled in eventFilter, so a field left out of this list
    // would lose it.
    for (QWidget* w : {static_cast<QWidget*>(FPourcentage), static_cast<QWidget*>(FQte), static_cast<QWidget*>(FQte2),
                       static_cast<QWidget*>(FMontant)})
        w->installEventFilter(this);
    saisie->addRow(QStringLiteral("%"), FPourcentage);
    saisie->addRow(QStringLiteral("Qte. 1"), FQte);
    saisie->addRow(QStringLiteral("Qte. 2"), FQte2);
    saisie->addRow(QStringLiteral("Montant"), FMontant);
    FMontantPivot = NouvelleEditMonnaie(this, QStringLiteral("EditMonnaieMtEuro"), false);
    FMontantPivot->setReadOnly(true);
    FMontantPivot->setFocusPolicy(Qt::NoFocus);
    auto* libellePivot = new QLabel(QStringLiteral("Montant Euros"), this);
    libellePivot->setObjectName(QStringLiteral("LabelMtEuro"));
    saisie->addRow(libellePivot, FMontantPivot);
    // SetMontant also ends up here when it changes the text, so the pivot amount follows both
    // typing and computed amounts.
    connect(FMontant, &QLineEdit::textChanged, this, [this] { AfficherMontantPivot(); });
    FSolde = new QLabel(this);
    FSolde->setObjectName(QStringLiteral("LabelSolde"));
    saisie->addRow(QStringLiteral("Solde"), FSolde);
    page->addLayout(saisie);
    // AfficherLigne hides columns 5 and 7 by index and RemplirGrille fills the cells in this same
    // order, so a column added or moved here must be carried into both.
    FGrille = new QTableWidget(0, 8, this);
    FGrille->setObjectName(QStringLiteral("GrilleAna"));
    FGrille->setHorizontalHeaderLabels({QStringLiteral("Niveau 1"), QStringLiteral("Niveau 2"), QStringLiteral("Niveau 3"),
                                        QStringLiteral("Libellé"), QStringLiteral("%"), QStringLiteral("Quantité"),
                                        QStringLiteral("Montant"), QStringLiteral("Montant Euros")});
    FGrille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrille->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrille->horizontalHeader()->setStretchLastSection(true);
    FGrille->verticalHeader()->hide();
    FGrille->installEventFilter(this);
    connect(FGrille, &QTableWidget::cellDoubleClicked, this, [this] { ModifierLigne(); });
    page->addWidget(FGrille);
    auto* boutons = new QHBoxLayout;
    auto* recherche = new QPushButton(QStringLiteral("&Rech. section..."), this);
    recherche->setObjectName(QStringLiteral("BtnRechSection"));
    recherche->setToolTip(QStringLiteral("Recherche une section (F6)"));
    // A push button in a QDialog is auto-default and could be pressed by Enter. The three buttons
    // give that up because Enter moves between fields and records rows here.
    recherche->setAutoDefault(false);
    connect(recherche, &QPushButton::clicked, this, [this] { RechercherSection(); });
    boutons->addWidget(recherche);
    auto* cle = new QPushButton(QStringLiteral("&Clé repart..."), this);
    cle->setObjectName(QStringLiteral("BtnCle"));
    cle->setToolTip(QStringLiteral("Choix d'une clé de répartition (F7)"));
    connect(cle, &QPushButton::clicked, this, [this] { ChoisirCle(); });
    FValider = new QPushButton(QStringLiteral("&Valider (+)"), this);
    FValider->setObjectName(QStringLiteral("BtnValider"));
    FValider->setToolTip(QStringLiteral("Valider (+ ou Maj+Entrée)"));
    FValider->setAutoDefault(false);
    cle->setAutoDefault(false);
    connect(FValider, &QPushButton::clicked, this, [this] { done(Accepted); });
    boutons->addStretch();
    boutons->addWidget(cle);
    boutons->addWidget(FValider);
    page->addLayout(boutons);
    FGrille->horizontalHeader()->setDefaultSectionSize(78);
    resize(680, 480);
}

// Adapts the form to the line: a quantity field is enabled only when the line carries that
// quantity, and the pivot controls appear only for an entry in another currency.
void TFormSaisieAna::AfficherLigne()
{
    const TLigneEcriture l = FDemande.Generateur.LLignes(FDemande.IndexLigne);
    // The day is padded to two digits, 5 giving "05". The texts are passed in a single arg call,
    // which replaces them together, so a "%5" typed inside LE_LIB is not taken for a placeholder.
    FEntete->setText(QStringLiteral("Jour %1   Pièce %2   Compte %3   %4   Débit %5   Crédit %6")
                         .arg(l.LE_JOUR, 2, 10, QChar(u'0'))
                         .arg(l.LE_PIECE, l.CPT_CODE, l.LE_LIB, Montant(l.LE_DEB_ORG), Montant(l.LE_CRE_ORG)));
    const bool quantites = l.LE_QTE != Currency() || l.LE_QTE2 != Currency();
    FQte->setEnabled(l.LE_QTE != Currency());
    FQte2->setEnabled(l.LE_QTE2 != Currency());
    FGrille->setColumnHidden(5, !quantites);
    FGrille->setColumnHidden(7, !FDevise);
    FMontantPivot->setVisible(FDevise);
    findChild<QLabel*>(QStringLiteral("LabelMtEuro"))->setVisible(FDevise);
}

// Niveau runs from 1 to 3. The codes offered are worked out from the texts of the first two
// levels, which is why eventFilter reloads the lists of levels 2 and 3 each time they gain focus.
void TFormSaisieAna::ChargerListe(int Niveau)
{
    QStringList codes, libelles;
    for (const auto& [code, libelle] : CodesNiveauAnalytique(FSections, Niveau, AnalytiqueHierarchique(QString()),
                                                             FNiveaux[0]->text(), FNiveaux[1]->text())) {
        codes << code;
        libelles << libelle.trimmed();
    }
    TEditListe* edit = FNiveaux[Niveau - 1];
    const QString texte = edit->text();
    edit->SetListes(codes, libelles);
    // Putting new lists in the field may alter its text, so what had been typed is restored.
    if (edit->text() != texte) edit->SetTexte(texte);
}

void TFormSaisieAna::AfficherMontantPivot()
{
    // Runs at each change of the text, before any call to Valider, hence the amount in progress
    // rather than Montant().
    if (FDevise) FMontantPivot->SetMontant(FModele.Pivot(FMontant->MontantEnCoursSaisie()));
}

// Replaces whatever the amount field holds. Valider has to come first so that Montant() reflects
// the percentage just typed.
void TFormSaisieAna::CalculerMontantDepuisPourcentage()
{
    FPourcentage->Valider();
    FMontant->SetMontant(FModele.MontantDepuisPourcentage(FPourcentage->Montant()));
}

void TFormSaisieAna::RechercherSection()
{
    // The codes already typed are the starting point of the search. Both search forms hand their
    // result back in N1 to N3, and a cancelled search leaves the fields as they were.
    QString codes[3] = {FNiveaux[0]->text(), FNiveaux[1]->text(), FNiveaux[2]->text()};
    bool choisi = false;
    if (AnalytiqueHierarchique(QString())) {
        TRechSectionAna recherche{codes[0], codes[1], codes[2], QString(), true};
        choisi = recherche.Executer(this);
        codes[0] = recherche.N1, codes[1] = recherche.N2, codes[2] = recherche.N3;
    } else {
        TRechSectionAnaNonHierarchique recherche{codes[0], codes[1], codes[2], QString(), true};
        choisi = recherche.Executer(this);
        codes[0] = recherche.N1, codes[1] = recherche.N2, codes[2] = recherche.N3;
    }
    if (!choisi) return;
    for (int i = 0; i < 3; ++i) FNiveaux[i]->SetTexte(codes[i]);
    // Comes after the codes are set, because gaining focus makes eventFilter run ControlerSection
    // on the level fields.
    FMontant->setFocus();
}

// Works in two ways. In a hierarchical dossier the three codes form one chain, looked up and
// created as a whole. Otherwise each level is a list of its own, and every filled level is looked
// up separately. The codes are trimmed before comparison.
bool TFormSaisieAna::ControlerSection()
{
    FMontant->Valider();
    const QString n[3] = {FNiveaux[0]->text().trimmed(), FNiveaux[1]->text().trimmed(), FNiveaux[2]->text().trimmed()};
    // With nothing to allocate there is no section to demand, so the user may pass through the
    // field with empty levels.
    if (FMontant->Montant() == Currency()) return true;
    for (TEditListe* e : FNiveaux)
        if (e->isEnabled() && e->text().trimmed().isEmpty()) {
            ZubMessageDlg::Afficher(QStringLiteral("Tous les niveaux doivent être précisés !"), mtWarning, {mbOK});
            FNiveaux[0]->setFocus();
            return false;
        }
    if (AnalytiqueHierarchique(QString())) {
        if (SectionExiste(FSections, n[0], n[1], n[2])) {
            FLibelleSection->setText(LibelleSectionAnalytique(n[0], n[1], n[2], QString(), false));
            return true;
        }
        // The creation sits behind the && and runs only after a yes. A refusal and a failed
        // creation are treated alike: focus returns to the first level.
        const bool creee = ZubMessageDlg::Afficher(QStringLiteral("La chaine de section %1 / %2 / %3 n'existe pas. Voulez-vous la créer ?")
                                                       .arg(n[0], n[1], n[2]),
                                                   mtConfirmation, mbYesNo)
                               == mrYes
                           && AjouterSectionAnalytique(n[0], n[1], n[2]);
        if (!creee) {
            FNiveaux[0]->setFocus();
            return false;
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            if (!FNiveaux[k]->isEnabled() || n[k].isEmpty()) continue;
            QString cle[3];
            // Only the level under test is filled. With codes "A" and "B", the second turn looks
            // up "", "B", "".
            cle[k] = n[k];
            if (SectionExiste(FSections, cle[0], cle[1], cle[2])) continue;
            const bool creee = ZubMessageDlg::Afficher(QStringLiteral("La section %1 n'existe pas. Voulez-vous la créer ?").arg(n[k]),
                                                       mtConfirmation, mbYesNo)
                                   == mrYes
                               && AjouterSectionAnalytique(n[0], n[1], n[2]);
            if (!creee) {
                FNiveaux[k]->setFocus();
                return false;
            }
            // Reloaded inside the loop so that the next level is tested against a list that
            // includes what was just created.
            FSections = LireSectionsAnalytiques(QString());
        }
    }
    FSections = LireSectionsAnalytiques(QString());
    FLibelleSection->setText(LibelleSectionAnalytique(n[0], n[1], n[2], QString(), false));
    CalculerMontantDepuisPourcentage();
    return true;
}

// Rebuilds the whole grid from the model, which loses the current row. Percentages are computed
// from the amounts at display time rather than read from the row.
void TFormSaisieAna::RemplirGrille()
{
    FGrille->setRowCount(0);
    for (const TLigneSaisieAna& r : FModele.Lignes()) {
        const int i = FGrille->rowCount();
        FGrille->insertRow(i);
        // The last cell shows the pivot debit, or the pivot credit when the debit is zero.
        const QStringList cellules{r.ANA_N1,
                                   r.ANA_N2,
                                   r.ANA_N3,
                                   r.SEC_LIB,
                                   Montant(FModele.PourcentageMontant(FModele.MontantRangee(r))),
                                   CurrToStrF(r.ANA_QTE, ffNumber, 4),
                                   Montant(FModele.MontantRangee(r)),
                                   Montant(r.ANA_DEB_PIV != Currency() ? r.ANA_DEB_PIV : r.ANA_CRE_PIV)};
        for (int c = 0; c < cellules.size(); ++c) {
            auto* item = new QTableWidgetItem(cellules[c]);
            // The model's row ID travels with each cell. ModifierLigne finds the row by it and
            // does not depend on the grid position.
            item->setData(Qt::UserRole, r.ID);
            if (c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            FGrille->setItem(i, c, item);
        }
    }
    FSolde->setText(Montant(FModele.Solde()));
}

// Gets the fields ready for the next row by proposing everything still to allocate, so that one
// section taking the whole line needs only its codes. When the balance is zero or negative, the
// fields are set to zero. The levels are cleared in both cases.
void TFormSaisieAna::PreparerSaisie()
{
    if (FModele.Solde() > Currency()) {
        FMontant->SetMontant(FModele.Solde());
        FQte->SetMontant(FModele.SoldeQte());
        FQte2->SetMontant(FModele.SoldeQte2());
        FPourcentage->SetMontant(FModele.PourcentageMontant(FModele.Solde()));
    } else {
        for (TEditMonnaie* e : {FMontant, FQte, FQte2, FPourcentage}) e->SetMontant(Currency());
    }
    for (TEditListe* n : FNiveaux) n->SetTexte(QString());
    FLibelleSection->clear();
}

// Adds the rows of the key to those already present. Called from the constructor and from the
// chooser.
void TFormSaisieAna::AppliquerCle(const QString& CrCode, bool FermerSiAutomatique)
{
    bool automatique = false;
    const auto cle = LireCleRepartition(CrCode, &automatique);
    // Rows from this index on are taken to be the ones the key added, and only they are noted in
    // FSectionsADereviser.
    const size_t avant = FModele.Lignes().size();
    // Called by the model when it needs a value from the user. A cancelled prompt returns no
    // value, which differs from a typed 0. Text that is not a number counts as 0.
    FModele.AppliquerCleRepartition(cle, automatique, [](const QString& Invite) -> std::optional<Currency> {
        QString texte;
        if (!InterfaceUtilisateur().SaisirTexte({QStringLiteral("Répartition"), Invite, false}, texte)) return std::nullopt;
        return Currency(StrToFloatDef(texte.trimmed(), 0));
    });
    for (size_t i = avant; i < FModele.Lignes().size(); ++i) {
        const TLigneSaisieAna& r = FModele.Lignes()[i];
        // The three codes are always joined with two slashes, even when a level is empty: "A", "B"
        // and "" give "A/B/". EnregistrerSaisie and ModifierLigne build the same form.
        FSectionsADereviser << r.ANA_N1 + u'/' + r.ANA_N2 + u'/' + r.ANA_N3;
    }
    // Keeps a change recorded earlier even if this key adds no row.
    FAuMoinsUneModif = FAuMoinsUneModif || FModele.Lignes().size() != avant;
    RemplirGrille();
    PreparerSaisie();
    // Closing still goes through Valider, so the form stays open if the rows of the key do not
    // pass the closing check.
    if (automatique && FermerSiAutomatique) done(Accepted);
}

// Copies the keys into a memory table for the chooser to browse. The chosen key is then read from
// the table's current row, so the cursor is the only link between the chooser and this method.
void TFormSaisieAna::ChoisirCle()
{
    TMemDataSet cles(QStringLiteral("CLE_REPARTITION"));
    cles.AddField(QStringLiteral("CR_CODE"), ftString, 16);
    cles.AddField(QStringLiteral("CR_LIB"), ftString, 64);
    cles.Open();
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                        QStringLiteral("SELECT CR_CODE, CR_LIB FROM CLE_REPARTITION ORDER BY CR_CODE"), true);
    for (requete->First(); !requete->Eof(); requete->Next()) {
        cles.Append();
        cles.FieldByName(QStringLiteral("CR_CODE")).SetAsString(requete->FieldByName(QStringLiteral("CR_CODE")).AsString());
        cles.FieldByName(QStringLiteral("CR_LIB")).SetAsString(requete->FieldByName(QStringLiteral("CR_LIB")).AsString());
        cles.Post();
    }
    // The copy leaves the cursor on the last key appended, and the list should open on the first.
    cles.First();
    TDataSource source(&cles);
    TChoixEnreg choix;
    choix.DataSource = &source;
    choix.Titre = QStringLiteral("Sélection d'une clé de répartition");
    choix.ChampRech = QStringLiteral("CR_CODE");
    if (choix.Executer()) AppliquerCle(cles.FieldByName(QStringLiteral("CR_CODE")).AsString().trimmed(), true);
}

// Checks the fields, passes the row to the model, then prepares the next one. FLigneModifiee tells
// the model whether the row is new (-1) or replaces the one ModifierLigne took back.
void TFormSaisieAna::EnregistrerSaisie()
{
    FMontant->Valider();
    const Currency montant = FMontant->Montant();
    for (TEditListe* n : FNiveaux)
        if (montant != Currency() && n->isEnabled() && n->text().trimmed().isEmpty()) {
            ZubMessageDlg::Afficher(QStringLiteral("Tous les niveaux doivent être précisés !"), mtWarning, {mbOK});
            FNiveaux[0]->setFocus();
            return;
        }
    // With 100.00 left, typing 120.00 shows the message, puts 100.00 in the field and records
    // nothing until Enter is pressed again.
    if (montant > FModele.Solde()) {
        ZubMessageDlg::Afficher(QStringLiteral("Le montant saisi ne peut être supérieur à %1 !").arg(Montant(FModele.Solde())),
                                mtInformation, {mbOK});
        FMontant->SetMontant(FModele.Solde());
        FMontant->setFocus();
        return;
    }
    const QString n1 = FNiveaux[0]->text().trimmed(), n2 = FNiveaux[1]->text().trimmed(), n3 = FNiveaux[2]->text().trimmed();
    const size_t avant = FModele.Lignes().size();
    FModele.EnregistrerLigne(n1, n2, n3, montant, FQte->Montant(), FQte2->Montant(), FLigneModifiee,
                             AnalytiqueHierarchique(QString()) ? LibelleSectionAnalytique(n1, n2, n3, QString(), false)
                                                               : QString());
    // An unchanged count means that the model took no new row, so the fields stay as typed. The
    // test is limited to new rows because changing an existing one may leave the count as it was.
    if (FLigneModifiee == -1 && FModele.Lignes().size() == avant) return;
    // A modified row may have moved to another section. The one it came from is noted as well as
    // the new one.
    if (!FChaineRev.isEmpty()) FSectionsADereviser << FChaineRev;
    FSectionsADereviser << n1 + u'/' + n2 + u'/' + n3;
    FChaineRev.clear();
    FLigneModifiee = -1;
    // Ends the modification begun in ModifierLigne, which had locked the grid.
    FGrille->setEnabled(true);
    FAuMoinsUneModif = true;
    RemplirGrille();
    PreparerSaisie();
    if (FModele.Solde() > Currency()) FNiveaux[0]->setFocus();
    else FValider->setFocus();
}

// Does nothing while another row is being modified: FLigneModifiee and FChaineRev have room for
// just one.
void TFormSaisieAna::ModifierLigne()
{
    if (FModele.Lignes().empty() || FLigneModifiee != -1 || FGrille->currentRow() < 0) return;
    const int id = FGrille->item(FGrille->currentRow(), 0)->data(Qt::UserRole).toInt();
    for (const TLigneSaisieAna& r : FModele.Lignes()) {
        if (r.ID != id) continue;
        FLigneModifiee = id;
        // Stays locked until EnregistrerSaisie records the row, so the selection cannot change
        // meanwhile.
        FGrille->setEnabled(false);
        FNiveaux[0]->SetTexte(r.ANA_N1);
        FNiveaux[1]->SetTexte(r.ANA_N2);
        FNiveaux[2]->SetTexte(r.ANA_N3);
        FChaineRev = r.ANA_N1 + u'/' + r.ANA_N2 + u'/' + r.ANA_N3;
        FMontant->SetMontant(FModele.MontantRangee(r));
        FPourcentage->SetMontant(FModele.PourcentageMontant(FModele.MontantRangee(r)));
        FQte->SetMontant(r.ANA_QTE);
        FQte2->SetMontant(r.ANA_QTE2);
        // Called after all fields of r have been read, and followed by a return, so that neither r
        // nor the loop is used once the model has been asked to release the row.
        FModele.ReprendreLigne(id);
        // FLigneModifiee is already set here, which keeps eventFilter from starting the section
        // check on this focus change.
        FMontant->setFocus();
        return;
    }
}

bool TFormSaisieAna::Valider()
{
    // The model is told whether a row is still out for modification, as its amount is then in the
    // fields and not yet recorded again.
    if (const auto refus = FModele.RefusFermeture(FLigneModifiee != -1)) {
        ZubMessageDlg::Afficher(*refus, mtWarning, {mbOK});
        return false;
    }
    // Opening and closing the form without a change writes nothing. Both flags are updated after
    // the write, so an exception leaves the changes marked as pending.
    if (FAuMoinsUneModif) EcrireSaisieAna(FDemande, FModele, FSectionsADereviser);
    FAuMoinsUneModif = false;
    FEcrit = true;
    return true;
}

// The result code passed in is ignored and callers get Accepted in every case. FEcrit lets a
// second call through without checking or writing again.
void TFormSaisieAna::done(int)
{
    // Escape validates as the button does: the form is left only with balanced rows.
    if (!FEcrit && !Valider()) return;
    QDialog::done(Accepted);
}

// Receives the keys that the focused control did not use. "+" is recognised by its text, which
// covers both the main keyboard and the keypad.
void TFormSaisieAna::keyPressEvent(QKeyEvent* Evenement)
{
    if (Evenement->key() == Qt::Key_F2) {
        FGrille->setFocus();
        return;
    }
    if (Evenement->key() == Qt::Key_F7) {
        ChoisirCle();
        return;
    }
    if (Evenement->key() == Qt::Key_F6) {
        RechercherSection();
        return;
    }
    if (Evenement->text() == QStringLiteral("+")) {
        done(Accepted);
        return;
    }
    QDialog::keyPressEvent(Evenement);
}

bool TFormSaisieAna::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Evenement->type() == QEvent::FocusIn) {
        if (Objet == FNiveaux[1] || Objet == FNiveaux[2]) ChargerListe(Objet == FNiveaux[1] ? 2 : 3);
        // The check opens message boxes, and closing one gives focus back to the amount field.
        // FControleSection stops that second focus event from starting the check again inside
        // itself.
        if (Objet == FMontant && FLigneModifiee == -1 && !FControleSection) {
            FControleSection = true;
            ControlerSection();
            FControleSection = false;
        }
    }
    if (Evenement->type() == QEvent::MouseButtonRelease
        && std::find(std::begin(FLibellesNiveaux), std::end(FLibellesNiveaux), Objet) != std::end(FLibellesNiveaux)) {
        RechercherSection();
        return true;
    }
    if (Evenement->type() != QEvent::KeyPress) return QDialog::eventFilter(Objet, Evenement);
    auto* touche = static_cast<QKeyEvent*>(Evenement);
    const bool entree = touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter;
    // In an amount field that is in operation mode, "+" belongs to the calculation being typed and
    // is left to the field. Elsewhere it validates the form.
    if (touche->text() == QStringLiteral("+") && Objet != FGrille) {
        auto* edit = qobject_cast<TEditMonnaie*>(Objet);
        if (!edit || !edit->ModeOp()) {
            done(Accepted);
            return true;
        }
    }
    if (Objet == FGrille && (entree || touche->key() == Qt::Key_Space)) {
        ModifierLigne();
        return true;
    }
    if (!entree) return QDialog::eventFilter(Objet, Evenement);
    // Tested before the plain Enter cases below, otherwise Shift+Enter in the amount field would
    // record a row instead of closing.
    if (touche->modifiers() & Qt::ShiftModifier) {
        done(Accepted);
        return true;
    }
    if (Objet == FMontant) {
        EnregistrerSaisie();
        return true;
    }
    // Enter in the percentage or the first quantity derives the amount from it. The second
    // quantity has no such effect and merely passes the focus on.
    if (Objet == FPourcentage) {
        FPourcentage->Valider();
        FMontant->SetMontant(FModele.MontantDepuisPourcentage(FPourcentage->Montant()));
    } else if (Objet == FQte) {
        FQte->Valider();
        FMontant->SetMontant(FModele.MontantDepuisQuantite(FQte->Montant()));
    }
    focusNextChild();
    // The key is consumed, so QDialog does not act on Enter as well.
    return true;
}
