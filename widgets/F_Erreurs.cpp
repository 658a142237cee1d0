/*
 * Shows lines in a list dialog, modally for a user or briefly during a macro replay. The caller
 * fills ListBoxErreurs, and the links by row if there are some, then calls AfficherFeuille, which
 * fits the width and returns the outcome. Closing through done drops the links, so they must be
 * given again before another showing. Printing and link opening go through two static functions
 * shared by all the windows, which other code can replace.
 */
#include "F_Erreurs.h"

#include "U_UnitesInsecables.h"
#include "mdBUTTONS.h"

#include <ScriptMacro.h>
#include <U_ZUBExecuter.h>
#include <ZubMessageDlg.h>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How long the list stays on screen during a macro replay.
constexpr int DureeListeMacro = 1000;
// The window's width as drawn.
constexpr int LargeurDessinee = 609;

TXPBitBtn* Bouton(const QString& Nom, const QString& Caption, QWidget* Parent)
{
    auto* bouton = new TXPBitBtn(Caption, Parent);
    bouton->setObjectName(Nom);
    bouton->setFixedSize(85, 25);
    return bouton;
}

// The lines as they are shown: wrapped to the window, a number never parted from its unit. The
// lines themselves (printed, sent to the replay report) are left as written.
class TDelegueLigne : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Changes only the text drawn and measured; item()->text() still gives the original, which
    // Lignes and the replay report use.
    QString displayText(const QVariant& Valeur, const QLocale& Langue) const override
    {
        return UnitesInsecables(QStyledItemDelegate::displayText(Valeur, Langue));
    }
};

} // namespace

TFormErreurs::TFormErreurs(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormErreurs"));
    setWindowTitle(QStringLiteral("Contrôles"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont police(QStringLiteral("Segoe UI"));
    police.setPointSize(8);
    setFont(police);
    resize(LargeurDessinee, 390);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ListBoxErreurs = new QListWidget(Panel1);
    ListBoxErreurs->setObjectName(QStringLiteral("ListBoxErreurs"));
    // A line wider than the window (the way out of a refusal, the closing line) is wrapped to it:
    // a horizontal scroll bar would leave its end unseen.
    ListBoxErreurs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBoxErreurs->setWordWrap(true);
    ListBoxErreurs->setTextElideMode(Qt::ElideNone);
    // Lays the items out again at each resize, so the wrapping follows the window's width.
    ListBoxErreurs->setResizeMode(QListView::Adjust);
    // Wrapped lines have different heights, so one item's size cannot stand for the others.
    ListBoxErreurs->setUniformItemSizes(false);
    // The view does not own its delegate; the list is made its parent so that it is freed with it.
    ListBoxErreurs->setItemDelegate(new TDelegueLigne(ListBoxErreurs));
    auto* disposition1 = new QVBoxLayout(Panel1);
    disposition1->setContentsMargins(8, 8, 8, 8);
    disposition1->addWidget(ListBoxErreurs);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(41);
    BitBtnImprimer = Bouton(QStringLiteral("BitBtnImprimer"), QStringLiteral("&Imprimer..."), Panel2);
    // Read once, here: a printing function installed later does not enable the button of a window
    // already built.
    BitBtnImprimer->setEnabled(static_cast<bool>(ImprimerTexte()));
    BitBtnContinuer = Bouton(QStringLiteral("BitBtnContinuer"), QStringLiteral("&Continuer"), Panel2);
    BitBtnContinuer->setDefault(true);
    BitBtnContinuer->SetModalResult(Accepted);
    BitBtnFermer = Bouton(QStringLiteral("BitBtnFermer"), QStringLiteral("&Fermer"), Panel2);
    BitBtnFermer->SetCancel(true);
    // 2 is neither Accepted (1) nor Rejected (0); AfficherFeuille returns false for it, as it does
    // for Escape.
    connect(BitBtnFermer, &QPushButton::clicked, this, [this] { done(2); });
    auto* disposition2 = new QHBoxLayout(Panel2);
    disposition2->setContentsMargins(8, 8, 8, 8);
    disposition2->addWidget(BitBtnImprimer);
    disposition2->addStretch();
    disposition2->addWidget(BitBtnContinuer);
    disposition2->addWidget(BitBtnFermer);

    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addWidget(Panel1);
    disposition->addWidget(Panel2);

    connect(ListBoxErreurs, &QListWidget::itemDoubleClicked, this, &TFormErreurs::ListBoxErreursDblClick);
    connect(BitBtnImprimer, &QPushButton::clicked, this, &TFormErreurs::BitBtnImprimerClick);
    SetBoutonContinuer(false);
}

bool TFormErreurs::BoutonContinuer() const
{
    // isVisible would be false as long as the window itself is not shown; isHidden tells what
    // SetBoutonContinuer last asked for, even before the showing.
    return !BitBtnContinuer->isHidden();
}

void TFormErreurs::SetBoutonContinuer(bool Valeur)
{
    BitBtnContinuer->setVisible(Valeur);
    BitBtnFermer->setText(Valeur ? QStringLiteral("A&nnuler") : QStringLiteral("&Fermer"));
}

void TFormErreurs::AjusterLargeur()
{
    // Adds to the text what surrounds it: the list's frame on both sides, the 8 + 8 margins of
    // Panel1's layout, room for the vertical scroll bar, and 4 spare pixels. With a frame of 1 and
    // a bar of 17 that makes 39: a column of 700 asks for 739, one of 400 for 439, raised to 609.
    const int marges = 2 * ListBoxErreurs->frameWidth() + 16 + ListBoxErreurs->verticalScrollBar()->sizeHint().width() + 4;
    int largeur = std::max(LargeurDessinee, ListBoxErreurs->sizeHintForColumn(0) + marges);
    // Applied last, so on a screen narrower than 609 the screen's width wins.
    if (const QScreen* ecran = screen()) largeur = std::min(largeur, ecran->availableGeometry().width());
    resize(largeur, height());
}

bool TFormErreurs::AfficherFeuille()
{
    AjusterLargeur();
    // A replay must not wait for a click, so the window is shown without exec; repaint draws it at
    // once instead of waiting for the event loop.
    if (MacroEnCours()) {
        show();
        repaint();
        for (int i = 0; i < ListBoxErreurs->count(); ++i) AjouterCompteRendu(ListBoxErreurs->item(i)->text());
        AttendreMacro(DureeListeMacro);
        hide();
        return ListBoxErreurs->count() == 0;
    }
    return exec() == Accepted;
}

void TFormErreurs::AlimenterDictionnaireLienErreur(const QMap<int, QString>* Dictionnaire)
{
    // A null pointer keeps the links already there; an empty map removes them.
    if (Dictionnaire) FDictionnaireLienErreur = *Dictionnaire;
}

void TFormErreurs::BitBtnImprimerClick()
{
    if (ListBoxErreurs->count() == 0) {
        ZubMessageDlg::Afficher(QStringLiteral("Aucune information à imprimer !"), mtWarning, {mbOK});
        return;
    }
    // Tested again because this method is public and can run while the button is disabled; calling
    // an empty std::function throws.
    if (ImprimerTexte()) ImprimerTexte()(windowTitle(), Lignes());
}

QStringList TFormErreurs::Lignes() const
{
    QStringList l;
    for (int i = 0; i < ListBoxErreurs->count(); ++i) l.append(ListBoxErreurs->item(i)->text());
    return l;
}

std::function<void(const QString&, const QStringList&)>& TFormErreurs::ImprimerTexte()
{
    // Created empty at the first call and returned by reference, so assigning to the result
    // installs the printing for every window.
    static std::function<void(const QString&, const QStringList&)> imprimer;
    return imprimer;
}

void TFormErreurs::ListBoxErreursDblClick()
{
    // The row number is the key of the link map: inserting, removing or sorting rows after the
    // links were given would attach them to other lines.
    const int ligne = ListBoxErreurs->currentRow();
    if (ligne < 0) return;
    // A row without a link gives an empty string, and the double click then does nothing.
    const QString lien = FDictionnaireLienErreur.value(ligne);
    if (!lien.isEmpty() && OuvrirLien()) OuvrirLien()(lien);
}

std::function<void(const QString&)>& TFormErreurs::OuvrirLien()
{
    // A link the desktop cannot open is ignored: the opener reports nothing.
    static std::function<void(const QString&)> ouvrir = [](const QString& Lien) {
        ZUBExecuter::LancePrg(Lien, QString(), false);
    };
    return ouvrir;
}

// accept, reject and Fermer all end here. The links are cleared before the base call, so a handler
// of the finished signal finds none.
void TFormErreurs::done(int Resultat)
{
    // A closed window has no links left.
    FDictionnaireLienErreur.clear();
    QDialog::done(Resultat);
}
