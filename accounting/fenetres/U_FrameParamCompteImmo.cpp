/*
 * Edits one account row through two parallel sets of widgets, built by the same code and told
 * apart by an index, 0 or 1, that Colonne turns into field names. A change goes into the table's
 * record first; when other widgets depend on it, Afficher then reloads the set from the record.
 * Editer has to come before any write to a field, since it opens the record for editing. Nothing
 * is posted before Valider, and Annuler or the loading of another account drops what is pending.
 */
#include "U_FrameParamCompteImmo.h"

#include "Currency.h"
#include "SysUtils.h"
#include "U_ParamCompteImmo.h"
#include "U_ZUBBdd.h"
#include "U_ZUBTable.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>

namespace {

// The letters stored in the MODE fields, in the order of the radio buttons. The order is shared
// with the captions in Construire and with the index tests of Afficher and ChangerMode, so all of
// them change together.
const char* const Modes[] = {"L", "D", "M", "N"};

// Returns the control with its own type, so that a widget is created, named, placed and stored in
// one expression. The place is relative to the control's parent.
template <class W>
W* Nommer(W* Controle, const QString& Nom, const QRect& Place)
{
    Controle->setObjectName(Nom);
    Controle->setGeometry(Place);
    return Controle;
}

} // namespace

TFrameParamCompteImmo::TFrameParamCompteImmo(QWidget* Parent) : TFrameBDD(Parent)
{
    setFixedSize(540, 330);
    FTable = &CreerTable(QStringLiteral("TablePCI"));
    FTable->SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
    FTable->SetTableName(QStringLiteral("PARAM_COMPTE_IMMO"));
    FTable->SetIndexName(QStringLiteral("PrimaryKey"));
    // The names come before Construire, which builds the object names and tool tips from them.
    FJeux[0].Nom = QStringLiteral("ECO");
    FJeux[1].Nom = QStringLiteral("FIS");
    Construire(FJeux[0], QStringLiteral("Economique"), 4);
    Construire(FJeux[1], QStringLiteral("Fiscal"), 272);
    auto* dupliquer = Nommer(new QPushButton(QStringLiteral("&Dupliquer vers Fiscal"), this), QStringLiteral("BtnDupliquer"),
                             QRect(4, 296, 160, 26));
    // Without this, Enter pressed in an edit of a dialog could click the button.
    dupliquer->setAutoDefault(false);
    connect(dupliquer, &QPushButton::clicked, this, [this] { DupliquerVersFiscal(); });
}

void TFrameParamCompteImmo::Construire(TJeu& J, const QString& Titre, int X)
{
    // The set's index is found from its address, so J has to be an element of FJeux. The slots
    // capture this index and reach the set through the frame.
    const int jeu = &J == &FJeux[0] ? 0 : 1;
    auto* groupe = Nommer(new QGroupBox(Titre, this), QStringLiteral("GroupBox") + J.Nom, QRect(X, 0, 264, 290));
    auto* modes = Nommer(new QGroupBox(QStringLiteral("Mode"), groupe), QStringLiteral("DBRadioGroupPCI_%1_MODE").arg(J.Nom),
                         QRect(6, 18, 252, 76));
    const char* libelles[] = {"Linéaire", "Dégressif", "Unité d'oeuvre", "Non amortissable"};
    for (int m = 0; m < 4; ++m) {
        // A grid of two by two: m = 3 falls in the second column and second row, at x = 122 and y
        // = 44.
        J.Modes[m] = Nommer(new QRadioButton(QString::fromUtf8(libelles[m]), modes),
                            QStringLiteral("RadioPCI_%1_MODE_%2").arg(J.Nom, QLatin1String(Modes[m])),
                            QRect(6 + (m % 2) * 116, 20 + (m / 2) * 24, m % 2 ? 132 : 110, 22));
        // clicked comes from the user alone: setChecked in Afficher does not emit it, so showing a
        // record does not write its mode again.
        connect(J.Modes[m], &QRadioButton::clicked, this, [this, jeu, m] { ChangerMode(jeu, m); });
    }
    J.Pages = Nommer(new QStackedWidget(groupe), QStringLiteral("Pages") + J.Nom, QRect(6, 98, 252, 186));
    // Created without a parent; the stacked widget takes ownership when the page is added at the
    // end.
    auto* duree = new QWidget;
    J.Duree = Nommer(new QGroupBox(QStringLiteral("Durée"), duree), QStringLiteral("GroupBoxDuree") + J.Nom, QRect(0, 0, 252, 52));
    const QString suffixe = jeu == 0 ? QStringLiteral("Eco") : QStringLiteral("Fis");
    auto* annee = new QLabel(QStringLiteral("Année"), J.Duree);
    annee->setGeometry(8, 24, 40, 16);
    J.Annee = Nommer(new QLineEdit(J.Duree), QStringLiteral("EditAnnee") + suffixe, QRect(50, 20, 36, 24));
    auto* mois = new QLabel(QStringLiteral("Mois"), J.Duree);
    mois->setGeometry(100, 24, 40, 16);
    J.Mois = Nommer(new QLineEdit(J.Duree), QStringLiteral("EditMois") + suffixe, QRect(140, 20, 36, 24));
    for (QLineEdit* e : {J.Annee, J.Mois}) {
        e->setMaxLength(2);
        e->setToolTip(QStringLiteral("PCI_%1_DUREE").arg(J.Nom));
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
        connect(e, &QLineEdit::editingFinished, this, [this, jeu] { Recalculer(jeu); });
    }
    J.LabelCoefficient = new QLabel(QStringLiteral("Coefficient"), duree);
    J.LabelCoefficient->setGeometry(4, 64, 80, 16);
    J.Coefficient = Nommer(new QLineEdit(duree), QStringLiteral("EditPCI_%1_COEFF").arg(J.Nom), QRect(90, 60, 80, 24));
    auto* taux = new QLabel(QStringLiteral("Taux"), duree);
    taux->setGeometry(4, 94, 80, 16);
    J.Taux = Nommer(new QLineEdit(duree), QStringLiteral("EditPCI_%1_TAUX").arg(J.Nom), QRect(90, 90, 80, 24));
    J.Tx = Nommer(new QPushButton(QStringLiteral("Tx"), duree), QStringLiteral("BtnTx") + suffixe, QRect(176, 90, 36, 24));
    J.Tx->setToolTip(QStringLiteral("PCI_%1_TAUX").arg(J.Nom));
    J.Tx->setAutoDefault(false);
    // Does the same as leaving the year or month edit: coefficient and rate are computed again
    // from the duration shown.
    connect(J.Tx, &QPushButton::clicked, this, [this, jeu] { Recalculer(jeu); });
    for (QLineEdit* e : {J.Coefficient, J.Taux}) e->setReadOnly(true);
    auto* uo = new QWidget;
    auto* lib = new QLabel(QStringLiteral("Unité d'oeuvre"), uo);
    lib->setGeometry(4, 8, 100, 16);
    J.UniteOeuvre = Nommer(new QComboBox(uo), QStringLiteral("ComboUO") + suffixe, QRect(110, 4, 120, 24));
    J.UniteOeuvre->addItems({QStringLiteral("ANNUITES"), QStringLiteral("JOURS"), QStringLiteral("HEURES"),
                             QStringLiteral("PIECES"), QStringLiteral("KMS")});
    auto* total = new QLabel(QStringLiteral("Total Unité Oeuvre"), uo);
    total->setGeometry(4, 40, 110, 16);
    J.TotalUO = Nommer(new QLineEdit(uo), QStringLiteral("EditTotalUO") + suffixe, QRect(110, 36, 120, 24));
    J.TotalUO->setMaxLength(12);
    connect(J.UniteOeuvre, &QComboBox::currentTextChanged, this, [this, jeu](const QString& t) {
        // currentTextChanged is also emitted when Afficher sets the text. Without this test,
        // merely showing an account would open its record for editing and write to it.
        if (FChargement) return;
        Editer();
        FTable->FieldByName(Colonne(jeu, jeu == 0 ? "PCI_UO_ECO" : "PCI_UO_FIS")).SetAsString(t);
    });
    // No loading test is needed here: editingFinished is not emitted by setText.
    connect(J.TotalUO, &QLineEdit::editingFinished, this, [this, jeu] {
        Editer();
        FTable->FieldByName(QString::fromLatin1(jeu == 0 ? "PCI_TOTAL_UO_ECO" : "PCI_TOTAL_UO_FIS"))
            .SetAsString(FJeux[jeu].TotalUO->text());
    });
    J.Pages->addWidget(duree);
    J.Pages->addWidget(uo);
}

// Puts the set's name in the place of %s: "PCI_%s_MODE" gives PCI_ECO_MODE for 0 and PCI_FIS_MODE
// for 1. A name without %s comes back unchanged, which the unit-of-work fields rely on.
QString TFrameParamCompteImmo::Colonne(int Jeu, const char* Modele) const
{
    return QString::fromLatin1(Modele).replace(QStringLiteral("%s"), FJeux[Jeu].Nom);
}

void TFrameParamCompteImmo::Editer()
{
    // A record already in edit or insert state is left as it is, so several changes in a row
    // gather in the same pending record.
    if (FTable->State() == dsBrowse) ZUBBdd::EditerEnreg(*FTable);
}

void TFrameParamCompteImmo::SetCompteCodeParamImmo(const QString& Compte)
{
    FCompte = Compte;
    if (!FTable->Active()) FTable->Open();
    // What is pending for the previous account is dropped, not saved; a caller who wants to keep
    // it calls Valider first.
    if (FTable->State() == dsEdit || FTable->State() == dsInsert) FTable->Cancel();
    // An account without a row gets a new one, keyed with its code at once, so that both sets have
    // a record to read and write.
    if (!FTable->FindKey({Variant(Compte)})) {
        ZUBBdd::AjouterEnreg(*FTable, -1);
        FTable->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(Compte);
    }
    Afficher(0);
    Afficher(1);
}

void TFrameParamCompteImmo::Afficher(int Jeu)
{
    TJeu& j = FJeux[Jeu];
    // Raised for the whole reload and lowered at its end, so that the unit-of-work combo does not
    // take the values shown for the user's input.
    FChargement = true;
    const QString mode = FTable->FieldByName(Colonne(Jeu, "PCI_%s_MODE")).AsString().trimmed();
    // An empty or unknown mode is shown as the first one, linear; the record itself is not changed
    // by this.
    int m = 0;
    for (int i = 0; i < 4; ++i)
        if (mode == QLatin1String(Modes[i])) m = i;
    j.Modes[m]->setChecked(true);
    const TDureeAnneeMois d = DureeEnAnneeMois(FTable->FieldByName(Colonne(Jeu, "PCI_%s_DUREE")).AsCurrency());
    // Two digits with a leading zero: 5 years are shown as "05".
    j.Annee->setText(QStringLiteral("%1").arg(d.Annees, 2, 10, QChar(u'0')));
    j.Mois->setText(QStringLiteral("%1").arg(d.Mois, 2, 10, QChar(u'0')));
    j.Coefficient->setText(FTable->FieldByName(Colonne(Jeu, "PCI_%s_COEFF")).AsString());
    j.Taux->setText(FTable->FieldByName(Colonne(Jeu, "PCI_%s_TAUX")).AsString());
    j.UniteOeuvre->setCurrentText(FTable->FieldByName(QString::fromLatin1(Jeu == 0 ? "PCI_UO_ECO" : "PCI_UO_FIS")).AsString());
    j.TotalUO->setText(FTable->FieldByName(QString::fromLatin1(Jeu == 0 ? "PCI_TOTAL_UO_ECO" : "PCI_TOTAL_UO_FIS")).AsString());
    j.Duree->setVisible(m != 3);
    // Only units of work have the second page. Mode 3 stays on the first one, with the duration,
    // coefficient and rate fields hidden.
    j.Pages->setCurrentIndex(m == 2 ? 1 : 0);
    j.Coefficient->setVisible(m == 1);
    j.LabelCoefficient->setVisible(m == 1);
    j.Taux->setVisible(m != 3);
    j.Tx->setVisible(m != 3);
    FChargement = false;
}

void TFrameParamCompteImmo::ChangerMode(int Jeu, int Mode)
{
    Editer();
    FTable->FieldByName(Colonne(Jeu, "PCI_%s_MODE")).SetAsString(QString::fromLatin1(Modes[Mode]));
    // Only the linear and declining modes compute here, the coefficient first because the rate is
    // derived from it. The other two leave the stored coefficient and rate as they were.
    if (Mode <= 1) {
        const Currency duree = FTable->FieldByName(Colonne(Jeu, "PCI_%s_DUREE")).AsCurrency();
        const Currency coeff = CoefficientDegressif(QString::fromLatin1(Modes[Mode]), duree, Now());
        FTable->FieldByName(Colonne(Jeu, "PCI_%s_COEFF")).SetAsCurrency(coeff);
        FTable->FieldByName(Colonne(Jeu, "PCI_%s_TAUX")).SetAsCurrency(TauxAmortissement(QChar::fromLatin1(Modes[Mode][0]), coeff, duree));
    }
    Afficher(Jeu);
}

void TFrameParamCompteImmo::Recalculer(int Jeu)
{
    const int annees = FJeux[Jeu].Annee->text().toInt();
    const int mois = FJeux[Jeu].Mois->text().toInt();
    // Leaves before Editer: passing through empty edits neither opens the record nor erases the
    // stored duration. Empty text counts as 0.
    if (annees == 0 && mois == 0) return;
    Editer();
    const Currency duree = DureeDepuisAnneeMois(annees, mois);
    FTable->FieldByName(Colonne(Jeu, "PCI_%s_DUREE")).SetAsCurrency(duree);
    const QString mode = FTable->FieldByName(Colonne(Jeu, "PCI_%s_MODE")).AsString().left(1);
    const Currency coeff = CoefficientDegressif(mode, duree, Now());
    FTable->FieldByName(Colonne(Jeu, "PCI_%s_COEFF")).SetAsCurrency(coeff);
    // left(1) of an empty mode is empty and has no first character, hence the null QChar.
    FTable->FieldByName(Colonne(Jeu, "PCI_%s_TAUX")).SetAsCurrency(TauxAmortissement(mode.isEmpty() ? QChar() : mode[0], coeff, duree));
    Afficher(Jeu);
}

// Copies the first set's fields over the second's in the pending record, unit of work included,
// then shows the second set again. Nothing is recomputed: coefficient and rate are taken as they
// stand.
void TFrameParamCompteImmo::DupliquerVersFiscal()
{
    Editer();
    for (const char* c : {"PCI_%s_MODE", "PCI_%s_DUREE", "PCI_%s_TAUX", "PCI_%s_COEFF"})
        FTable->FieldByName(Colonne(1, c)).SetValue(FTable->FieldByName(Colonne(0, c)).Value());
    FTable->FieldByName(QStringLiteral("PCI_UO_FIS")).SetValue(FTable->FieldByName(QStringLiteral("PCI_UO_ECO")).Value());
    FTable->FieldByName(QStringLiteral("PCI_TOTAL_UO_FIS")).SetAsInteger(FTable->FieldByName(QStringLiteral("PCI_TOTAL_UO_ECO")).AsInteger());
    Afficher(1);
}

void TFrameParamCompteImmo::Valider()
{
    // Does nothing when no change is pending, so the card may call it each time. A row started for
    // an account that had none is pending too, and is posted even if the user touched nothing.
    if (FTable->Active() && FTable->State() != dsBrowse) ZUBBdd::ValiderEnreg(*FTable);
}

void TFrameParamCompteImmo::Annuler()
{
    // Only the record goes back; the widgets are filled again by the next SetCompteCodeParamImmo.
    if (FTable->Active() && (FTable->State() == dsEdit || FTable->State() == dsInsert)) FTable->Cancel();
}
