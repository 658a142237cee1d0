/*
 * Asks for a source and a destination unit and moves the entry lines from one to the other. Each
 * change of either code, typed, picked through Choisir or set by SetCptTrf, ends in Controler,
 * which refreshes the labels and the warning and alone decides whether OK is enabled. Valider
 * relies on that state, asks for confirmation and hands the work to TransfererUnite.
 */
#include "F_TrfUnite.h"

#include "TDataSource.h"
#include "TMemDataSet.h"
#include "U_BoutonRangee.h"
#include "U_ChoixEnreg.h"
#include "U_GestionUnites.h"
#include "ZubMessageDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel* Signe(QWidget* Parent, const QString& Nom, const QString& Aide)
{
    auto* s = new QLabel(Parent);
    s->setPixmap(Parent->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    s->setObjectName(Nom);
    s->setToolTip(Aide);
    return s;
}

} // namespace

TFormTrfUnite::TFormTrfUnite(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormTrfUnite"));
    setWindowTitle(QStringLiteral("Transfert d'unité"));
    auto* page = new QVBoxLayout(this);
    // Builds one unit group and stores its edit and label in the fields passed by reference. The
    // row is returned so that the caller can append to it, as the first group does with its
    // information sign.
    const auto groupe = [this, page](const QString& Titre, const QString& Nom, QLineEdit*& Edit, QLabel*& Libelle) {
        auto* g = new QGroupBox(Titre, this);
        auto* rangee = new QHBoxLayout(g);
        Edit = new QLineEdit(g);
        Edit->setObjectName(Nom);
        // Same length as the UN_CODE field in Choisir.
        Edit->setMaxLength(5);
        Edit->setMaximumWidth(80);
        connect(Edit, &QLineEdit::textChanged, this, [this] { Controler(); });
        rangee->addWidget(Edit);
        // Edit is a reference parameter that no longer exists when the button is clicked, so the
        // lambda captures a copy of the pointer.
        QLineEdit* edit = Edit;
        auto* choix = AjouterBouton(g, rangee, QStringLiteral("..."), Nom + QStringLiteral("Choix"));
        choix->setMaximumWidth(30);
        connect(choix, &QPushButton::clicked, this, [this, edit] { Choisir(edit); });
        Libelle = new QLabel(g);
        Libelle->setObjectName(QStringLiteral("Label") + Nom);
        rangee->addWidget(Libelle, 1);
        page->addWidget(g);
        return rangee;
    };
    groupe(QStringLiteral("Unité à transférer"), QStringLiteral("EditCptTrf"), FSource, FLibelleSource)
        ->addWidget(Signe(this, QStringLiteral("ImageInfo"),
                          QStringLiteral("Cet outil permet de transférer toutes les lignes d'écritures contenant une unité "
                                         "sur une autre unité.")));
    groupe(QStringLiteral("Unité de destination"), QStringLiteral("EditCptDest"), FDestination, FLibelleDestination);
    FHistorique = new QCheckBox(QStringLiteral("Transférer l'historique"), this);
    FHistorique->setObjectName(QStringLiteral("CheckBoxHistorique"));
    page->addWidget(FHistorique);
    auto* alerte = new QHBoxLayout;
    FSigneIncompatible = Signe(this, QStringLiteral("ImageIncompatible"),
                               QStringLiteral("L'unité de destination doit avoir le même paramétrage de décimal ou "
                                              "supérieur que l'unité à transférer !"));
    FIncompatible = new QLabel(QStringLiteral("Transfert impossible les unités ne sont pas compatible"), this);
    FIncompatible->setObjectName(QStringLiteral("LabelIncompatible"));
    FIncompatible->setStyleSheet(QStringLiteral("color: red"));
    alerte->addWidget(FSigneIncompatible);
    alerte->addWidget(FIncompatible, 1);
    page->addLayout(alerte);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    FOK = AjouterBouton(this, boutons, QStringLiteral("&OK"), QStringLiteral("BitBtnOK"));
    connect(FOK, &QPushButton::clicked, this, [this] { Valider(); });
    connect(AjouterBouton(this, boutons, QStringLiteral("A&nnuler"), QStringLiteral("BitBtnAnnuler")), &QPushButton::clicked, this,
            &QDialog::reject);
    page->addLayout(boutons);
    // Has to follow the creation of all the widgets, because it runs Controler, which uses both
    // labels, the warning and the OK button.
    SetCptTrf(QString());
    resize(460, 260);
}

void TFormTrfUnite::SetCptTrf(const QString& Code)
{
    FCptTrf = Code;
    FLibelleSource->clear();
    FLibelleDestination->clear();
    FSource->setText(Code);
    FDestination->clear();
    // Needed although the edits are connected: a text set to the value it already has emits no
    // signal. In the constructor both edits are already empty, and this call is what hides the
    // warning and disables OK.
    Controler();
    FSource->setFocus();
}

void TFormTrfUnite::Controler()
{
    const auto source = LireUnite(FSource->text());
    const auto destination = LireUnite(FDestination->text());
    FLibelleSource->setText(source ? source->UN_LIB : QString());
    FLibelleDestination->setText(destination ? destination->UN_LIB : QString());
    // The order of the arguments matters, since the rule in the tooltip is one-way: going from 2
    // decimals to 3 respects it, from 3 to 2 does not.
    const bool incompatible = source && destination && !UnitesCompatibles(source->UN_DEC, destination->UN_DEC);
    FIncompatible->setVisible(incompatible);
    FSigneIncompatible->setVisible(incompatible);
    // Compares the codes of the units found, not the typed texts. Choosing the same unit twice
    // disables OK without showing the warning.
    FOK->setEnabled(!incompatible && source && destination && source->UN_CODE != destination->UN_CODE);
}

// Copies the units into a temporary in-memory table for the selection window. If a unit is chosen,
// its code is read from the table's current record, and setting the edit's text brings Controler
// into play.
void TFormTrfUnite::Choisir(QLineEdit* Edit)
{
    TMemDataSet unites(QStringLiteral("UNITE"));
    unites.AddField(QStringLiteral("UN_CODE"), ftString, 5);
    unites.AddField(QStringLiteral("UN_LIB"), ftString, 50);
    unites.Open();
    for (const TUnite& u : LireUnites()) {
        unites.Append();
        unites.FieldByName(QStringLiteral("UN_CODE")).SetAsString(u.UN_CODE);
        unites.FieldByName(QStringLiteral("UN_LIB")).SetAsString(u.UN_LIB);
        unites.Post();
    }
    // Appending leaves the table on its last record, so it is moved back to the first before being
    // shown.
    unites.First();
    TDataSource source(&unites);
    TChoixEnreg choix;
    choix.DataSource = &source;
    choix.ChampRech = QStringLiteral("UN_CODE");
    if (choix.Executer()) Edit->setText(unites.FieldByName(QStringLiteral("UN_CODE")).AsString().trimmed());
}

void TFormTrfUnite::Valider()
{
    // Applies the button's condition to a direct call as well.
    if (!FOK->isEnabled()) return;
    const QString source = FSource->text().trimmed(), destination = FDestination->text().trimmed();
    // Both codes go into a single arg call, so a "%2" inside the first would not be taken for a
    // placeholder. An answer other than Yes leaves the window open with nothing transferred.
    if (ZubMessageDlg::Afficher(QStringLiteral("Attention ! Toutes les lignes d'écritures ayant pour unité \"%1\" vont "
                                               "maintenant avoir pour unité \"%2\"\r\nVoulez-vous vraiment continuer ?")
                                    .arg(source, destination),
                                mtConfirmation, mbYesNo)
        != mrYes)
        return;
    TransfererUnite(source, destination, FHistorique->isChecked());
    accept();
}
