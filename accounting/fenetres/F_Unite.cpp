/*
 * Edits a list of units held in memory, one unit at a time. Recharger reads FUnites again and
 * chooses FIndex, Afficher puts that unit in the controls, Saisie takes it back out, and
 * ControlerEtEnregistrer compares the two before writing. A unit being added lives in FAjout,
 * outside FUnites, and FIndex meanwhile keeps the unit shown before it. Chercher, Ajouter,
 * Deplacer, Transferer and done all pass through ControlerEtEnregistrer and give up when it
 * refuses.
 */
#include "F_Unite.h"

#include "F_TrfUnite.h"
#include "InterfaceUtilisateur.h"
#include "TDataSource.h"
#include "TMemDataSet.h"
#include "U_BoutonRangee.h"
#include "U_ChoixEnreg.h"
#include "U_EditMonnaie.h"
#include "U_GestionUnites.h"
#include "ZubMessageDlg.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

// Starts each amount edit with four decimals; Afficher and ChoisirDecimales later change only the
// two quantity edits, so the price edits keep four.
TEditMonnaie* Montant(QWidget* Parent, const QString& Nom)
{
    auto* e = new TEditMonnaie(Parent);
    e->setObjectName(Nom);
    e->SetQuatreDecimales(true);
    e->setMaxLength(15);
    e->setToolTip(TEditMonnaie::Aide);
    return e;
}

// Position i here is the value of button FDecimales[i] and of the i-th name in the constructor:
// the three orders must change together.
const std::array<int, 3> ValeursDecimales = {0, 2, 4};

} // namespace

// Builds and connects the controls but loads no unit: Preparer or AjouterUnite has to run to fill
// the window.
TFormUnite::TFormUnite(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormUnite"));
    setWindowTitle(QStringLiteral("Gestion des unités"));
    auto* page = new QVBoxLayout(this);
    auto* fiche = new QFormLayout;
    FCode = new QLineEdit(this);
    FCode->setObjectName(QStringLiteral("DBEditCODE"));
    // The code identifies the unit in storage, so it is only ever set through DemanderCode, which
    // refuses one already in use.
    FCode->setReadOnly(true);
    FCode->setMaximumWidth(80);
    FLibelle = new QLineEdit(this);
    FLibelle->setObjectName(QStringLiteral("DBEditLIB"));
    FLibelle->setMaxLength(50);
    fiche->addRow(QStringLiteral("Code"), FCode);
    fiche->addRow(QStringLiteral("Libellé de l'unité"), FLibelle);
    page->addLayout(fiche);

    auto* contraintes = new QGroupBox(QStringLiteral("Gestion des contraintes"), this);
    auto* groupes = new QHBoxLayout(contraintes);
    auto* quantite = new QGroupBox(QStringLiteral("Quantité"), contraintes);
    auto* q = new QFormLayout(quantite);
    FMinQ = Montant(quantite, QStringLiteral("EditMonnaieMinQ"));
    FMaxQ = Montant(quantite, QStringLiteral("EditMonnaieMaxQ"));
    q->addRow(QStringLiteral("Valeur minimum"), FMinQ);
    q->addRow(QStringLiteral("Valeur maximum"), FMaxQ);
    auto* decimales = new QHBoxLayout;
    const std::array<const char*, 3> noms = {"RadioButtonZero", "RadioButtonDeux", "RadioButtonQuatre"};
    for (int i = 0; i < 3; ++i) {
        FDecimales[i] = new QRadioButton(QString::number(ValeursDecimales[i]), quantite);
        FDecimales[i]->setObjectName(QString::fromLatin1(noms[i]));
        // toggled also fires for the button being released, hence the test of Coche. FAffichage
        // keeps the setChecked calls of Afficher from changing amounts as if the user had chosen
        // the decimals.
        connect(FDecimales[i], &QRadioButton::toggled, this, [this, i](bool Coche) {
            if (Coche && !FAffichage) ChoisirDecimales(ValeursDecimales[i]);
        });
        decimales->addWidget(FDecimales[i]);
    }
    q->addRow(QStringLiteral("Nombre décimale :"), decimales);
    auto* prix = new QGroupBox(QStringLiteral("Prix unitaire"), contraintes);
    auto* p = new QFormLayout(prix);
    FMinPU = Montant(prix, QStringLiteral("EditMonnaieMinPU"));
    FMaxPU = Montant(prix, QStringLiteral("EditMonnaieMaxPU"));
    p->addRow(QStringLiteral("Valeur minimum"), FMinPU);
    p->addRow(QStringLiteral("Valeur maximum"), FMaxPU);
    groupes->addWidget(quantite);
    groupes->addWidget(prix, 0, Qt::AlignTop);
    page->addWidget(contraintes);

    auto* navigateur = new QWidget(this);
    navigateur->setObjectName(QStringLiteral("DBNavigatorUNITE"));
    auto* nav = new QHBoxLayout(navigateur);
    nav->setContentsMargins(0, 0, 0, 0);
    // 0 means the first unit; the other values are added to FIndex and bounded by Deplacer. 1 <<
    // 30 exceeds any real list yet leaves room to add the index without overflowing an int.
    const std::array<std::pair<const char*, int>, 4> pas = {
        {{"NavPremier", 0}, {"NavPrecedent", -1}, {"NavSuivant", 1}, {"NavDernier", 1 << 30}}};
    const std::array<Qt::ArrowType, 4> fleches = {Qt::UpArrow, Qt::LeftArrow, Qt::RightArrow, Qt::DownArrow};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(navigateur);
        b->setObjectName(QString::fromLatin1(pas[i].first));
        b->setArrowType(fleches[i]);
        const int vers = pas[i].second;
        connect(b, &QToolButton::clicked, this, [this, vers] { Deplacer(vers); });
        nav->addWidget(b);
    }
    nav->addStretch();
    page->addWidget(navigateur);

    auto* bas = new QHBoxLayout;
    // These four buttons share a frame so that AjouterUnite can hide them in one call; transfer
    // and close stay outside it and remain visible.
    FPanelModif = new QFrame(this);
    FPanelModif->setObjectName(QStringLiteral("PanelModif"));
    auto* modif = new QHBoxLayout(FPanelModif);
    modif->setContentsMargins(0, 0, 0, 0);
    connect(AjouterBouton(FPanelModif, modif, QStringLiteral("&Chercher..."), QStringLiteral("BtnChercher")), &QPushButton::clicked,
            this, [this] { Chercher(); });
    connect(AjouterBouton(FPanelModif, modif, QStringLiteral("&Ajouter..."), QStringLiteral("BtnAjouter")), &QPushButton::clicked,
            this, [this] { Ajouter(); });
    connect(AjouterBouton(FPanelModif, modif, QStringLiteral("&Supprimer..."), QStringLiteral("BtnSupprimer")),
            &QPushButton::clicked, this, [this] { Supprimer(); });
    connect(AjouterBouton(FPanelModif, modif, QStringLiteral("A&nnuler"), QStringLiteral("BtnAnnuler")), &QPushButton::clicked,
            this, [this] { Annuler(); });
    bas->addWidget(FPanelModif);
    connect(AjouterBouton(this, bas, QStringLiteral("&Transfert..."), QStringLiteral("BtnTransfert")), &QPushButton::clicked, this,
            [this] { Transferer(); });
    bas->addStretch();
    connect(AjouterBouton(this, bas, QStringLiteral("&Fermer"), QStringLiteral("BtnFermer")), &QPushButton::clicked, this,
            [this] { done(Accepted); });
    page->addLayout(bas);
}

void TFormUnite::Preparer()
{
    FDonneesModifiees = false;
    // AjouterUnite may have hidden the buttons on this same window.
    FPanelModif->setVisible(true);
    Recharger(QString());
    // The close is queued because the window is not shown yet: done at once, it would come before
    // the opening and have nothing to close. QDialog::done is named explicitly to skip the check
    // made by the override.
    if (FUnites.empty() && !DemanderCode()) QMetaObject::invokeMethod(this, [this] { QDialog::done(Rejected); }, Qt::QueuedConnection);
}

// Also drops any addition in progress and any typed text not yet written. The first unit is chosen
// when CodeCourant is empty or no longer found; with no unit at all FIndex is -1 and a blank unit
// is shown.
void TFormUnite::Recharger(const QString& CodeCourant)
{
    FUnites = LireUnites();
    FAjout.reset();
    FIndex = FUnites.empty() ? -1 : 0;
    for (int i = 0; i < int(FUnites.size()); ++i)
        if (FUnites[i].UN_CODE == CodeCourant) FIndex = i;
    Afficher(FIndex < 0 ? TUnite{} : FUnites[FIndex]);
}

void TFormUnite::Afficher(const TUnite& Unite)
{
    FAffichage = true;
    FCode->setText(Unite.UN_CODE);
    FLibelle->setText(Unite.UN_LIB);
    // Qt ignores unchecking the checked button of an exclusive group, so it is the checking of the
    // new button that releases the old one.
    for (int i = 0; i < 3; ++i) FDecimales[i]->setChecked(ValeursDecimales[i] == Unite.UN_DEC);
    for (TEditMonnaie* e : {FMinQ, FMaxQ}) {
        e->SetAffCentimes(Unite.UN_DEC > 0);
        e->SetQuatreDecimales(Unite.UN_DEC == 4);
    }
    FMinQ->SetMontant(Unite.UN_MINQTE);
    FMaxQ->SetMontant(Unite.UN_MAXQTE);
    FMinPU->SetMontant(Unite.UN_MINPRIXUNI);
    FMaxPU->SetMontant(Unite.UN_MAXPRIXUNI);
    FAffichage = false;
}

// Reformats both quantity bounds for the decimals chosen. A bound equal to zero is replaced by the
// smallest quantity for that number of decimals; any other keeps its amount.
void TFormUnite::ChoisirDecimales(int Decimales)
{
    for (TEditMonnaie* e : {FMinQ, FMaxQ}) {
        // Reads what was typed while the edit still has its former format, before the next lines
        // change it.
        e->Valider();
        e->SetAffCentimes(Decimales > 0);
        e->SetQuatreDecimales(Decimales == 4);
        e->SetMontant(e->Montant() == Currency() ? QuantiteMinimale(Decimales) : e->Montant());
    }
}

// Takes the amounts as last read by the edits, not their raw text, so typed text must go through
// Valider first, as ControlerEtEnregistrer does.
TUnite TFormUnite::Saisie() const
{
    TUnite u;
    u.UN_CODE = FCode->text().trimmed();
    u.UN_LIB = FLibelle->text();
    u.UN_DEC = 4;
    for (int i = 0; i < 3; ++i)
        if (FDecimales[i]->isChecked()) u.UN_DEC = ValeursDecimales[i];
    u.UN_MINQTE = FMinQ->Montant();
    u.UN_MAXQTE = FMaxQ->Montant();
    u.UN_MINPRIXUNI = FMinPU->Montant();
    u.UN_MAXPRIXUNI = FMaxPU->Montant();
    return u;
}

bool TFormUnite::ControlerEtEnregistrer()
{
    // With no unit and no addition there is nothing to write, and answering true lets the caller
    // go on, for instance to add a first unit.
    if (FIndex < 0 && !FAjout) return true;
    for (TEditMonnaie* e : {FMinQ, FMaxQ, FMinPU, FMaxPU}) {
        if (e->TexteSansFormat().isEmpty()) e->SetMontant(Currency());
        // Only a text typed since the amount was shown is read again: a bound finer than the
        // unit's decimals shows rounded and must not come back rounded.
        const QString tape = e->text();
        // Showing the held amount again tells whether the text was typed. With two decimals, a
        // bound of 1.2345 shows 1.23: shown again it is identical, so 1.2345 is kept. If 1.50 was
        // typed the texts differ, so it is put back and read by Valider.
        e->SetMontant(e->Montant());
        if (e->text() != tape) {
            e->setText(tape);
            e->Valider();
        }
    }
    const TUnite unite = Saisie();
    // A refusal on anything but the label or the minimum quantity puts the focus on the minimum
    // price.
    if (const auto refus = ControlerUnite(unite)) {
        ZubMessageDlg::Afficher(refus->Message, mtWarning, {mbOK});
        (refus->Champ == TChampUnite::Libelle ? static_cast<QWidget*>(FLibelle)
         : refus->Champ == TChampUnite::MinQte ? FMinQ
                                               : FMinPU)
            ->setFocus();
        return false;
    }
    // FAjout is tested first because FIndex may be -1 during an addition, and the comparisons
    // after it would then read outside FUnites.
    const bool change = FAjout || unite.UN_LIB != FUnites[FIndex].UN_LIB || unite.UN_DEC != FUnites[FIndex].UN_DEC
                        || unite.UN_MINQTE != FUnites[FIndex].UN_MINQTE || unite.UN_MAXQTE != FUnites[FIndex].UN_MAXQTE
                        || unite.UN_MINPRIXUNI != FUnites[FIndex].UN_MINPRIXUNI
                        || unite.UN_MAXPRIXUNI != FUnites[FIndex].UN_MAXPRIXUNI;
    if (!change) return true;
    EnregistrerUnite(unite);
    FDonneesModifiees = true;
    // Reading the list again ends the addition and gives the unit its place in the stored list;
    // callers must use FIndex as it stands after this call.
    Recharger(unite.UN_CODE);
    return true;
}

// On true the new unit is only shown and held in FAjout, not written. On false the unit shown
// before is untouched.
bool TFormUnite::DemanderCode(const QString& Propose)
{
    QString code = Propose;
    if (!InterfaceUtilisateur().SaisirTexte({QStringLiteral("Ajout"), QStringLiteral("Code")}, code)) return false;
    // Cut before the search for a duplicate, so the code compared is the one that would be stored:
    // " heures " becomes "HEURE" and is refused if "HEURE" exists.
    code = code.trimmed().toUpper().left(5);
    if (code.isEmpty()) return false;
    if (LireUnite(code)) {
        ZubMessageDlg::Afficher(QStringLiteral("Code déjà existant !"), mtWarning, {mbOK});
        return false;
    }
    CommencerAjout(code);
    return true;
}

// FIndex is left alone so that Annuler can come back to the unit shown before.
void TFormUnite::CommencerAjout(const QString& Code)
{
    FAjout = NouvelleUnite(Code);
    Afficher(*FAjout);
    FLibelle->setFocus();
}

void TFormUnite::Ajouter()
{
    if (ControlerEtEnregistrer()) DemanderCode();
}

QString TFormUnite::AjouterUnite(const QString& Code)
{
    FDonneesModifiees = false;
    Recharger(QString());
    FPanelModif->setVisible(false);
    show();
    if (!DemanderCode(Code)) {
        // Closing a visible QDialog goes through reject and so through done, whose check may still
        // keep the window open.
        close();
        return QString();
    }
    // Copied now because Recharger empties FAjout.
    const QString code = FAjout->UN_CODE;
    // Written without the check, so the code exists as soon as it is returned; the check is made
    // when the window closes.
    EnregistrerUnite(*FAjout);
    FDonneesModifiees = true;
    Recharger(code);
    FLibelle->setFocus();
    return code;
}

void TFormUnite::Supprimer()
{
    // An addition has nothing stored yet, so deleting it is only abandoning it.
    if (FAjout) {
        Annuler();
        return;
    }
    if (FIndex < 0) {
        ZubMessageDlg::Afficher(QStringLiteral("Il n'y a plus d'enregistrement à supprimer !"), mtWarning, {mbOK});
        return;
    }
    const QString code = FUnites[FIndex].UN_CODE;
    if (UniteUtilisee(code)) {
        ZubMessageDlg::Afficher(QStringLiteral("Vous ne pouvez pas supprimer une unité contenant des écritures !"), mtWarning,
                                {mbOK});
        return;
    }
    if (ZubMessageDlg::Afficher(QStringLiteral("Etes-vous sûr de vouloir supprimer cette unité ?"), mtConfirmation, mbYesNo)
        != mrYes)
        return;
    SupprimerUnite(code);
    FDonneesModifiees = true;
    // Recharger goes back to the first unit, so the position is kept to show the next one.
    // Deleting index 2 of three units leaves two, and qMin(2, 1) shows the new last one.
    const int index = FIndex;
    Recharger(QString());
    if (!FUnites.empty()) {
        FIndex = qMin(index, int(FUnites.size()) - 1);
        Afficher(FUnites[FIndex]);
    } else
        DemanderCode();
}

// Returns to the stored values by reading the list again; during an addition this is the unit
// shown before it began.
void TFormUnite::Annuler()
{
    Recharger(FIndex < 0 ? QString() : FUnites[FIndex].UN_CODE);
}

void TFormUnite::Deplacer(int Vers)
{
    if (FUnites.empty() || !ControlerEtEnregistrer()) return;
    // FIndex is read after the check, which may have moved it. With three units and FIndex 1, +1
    // gives 2, 1 << 30 is brought down to 2, and from 0 a step of -1 stays at 0.
    int index = Vers == 0 ? 0 : FIndex + Vers;
    index = qBound(0, index, int(FUnites.size()) - 1);
    FIndex = index;
    Afficher(FUnites[FIndex]);
}

void TFormUnite::Chercher()
{
    if (!ControlerEtEnregistrer()) return;
    // The search works on a copy in memory of the codes and labels, whose current record gives the
    // choice once the window is closed.
    TMemDataSet unites(QStringLiteral("UNITE"));
    unites.AddField(QStringLiteral("UN_CODE"), ftString, 5);
    unites.AddField(QStringLiteral("UN_LIB"), ftString, 50);
    unites.Open();
    for (const TUnite& u : FUnites) {
        unites.Append();
        unites.FieldByName(QStringLiteral("UN_CODE")).SetAsString(u.UN_CODE);
        unites.FieldByName(QStringLiteral("UN_LIB")).SetAsString(u.UN_LIB);
        unites.Post();
    }
    // The appends leave the last record current.
    unites.First();
    TDataSource source(&unites);
    TChoixEnreg choix;
    choix.DataSource = &source;
    choix.ChampRech = QStringLiteral("UN_CODE");
    if (choix.Executer()) Recharger(unites.FieldByName(QStringLiteral("UN_CODE")).AsString().trimmed());
}

void TFormUnite::Transferer()
{
    // FIndex is tested after the check, since writing a first unit gives it a value.
    if (!ControlerEtEnregistrer() || FIndex < 0) return;
    TFormTrfUnite transfert(this);
    transfert.SetCptTrf(FUnites[FIndex].UN_CODE);
    transfert.exec();
}

// Every way of closing comes here, Escape and the title bar included; returning without calling
// QDialog::done keeps the window open on the refused field.
void TFormUnite::done(int Resultat)
{
    // An empty list with a blank code has no unit to check.
    if (!(FUnites.empty() && FCode->text().trimmed().isEmpty())) {
        if (!ControlerEtEnregistrer()) return;
        if (FDonneesModifiees) CopierUnitesWeb();
    }
    QDialog::done(Resultat);
}
