/*
 * Builds a formatting toolbar from a set of elements and ties it to one rich-text box.
 * SetListeBouton stores the set and Reconstruire creates or deletes buttons until the window
 * matches it; buttons are found again by object name, not through stored pointers. A click goes
 * through Cliquer to the box served, and SelectionModifiee copies the format at the cursor back
 * onto the buttons. Without a box, given by SetRichEditValide, clicks do nothing.
 */
#include "U_BarreMiseEnPage.h"

#include "U_Theme.h"

#include <Exceptions.h>

#include <QAction>
#include <QFontDialog>
#include <QTextEdit>
#include <QToolButton>

namespace {

struct TDescriptionBouton {
    const char* Nom;
    const char* Bulle;
    bool Bascule;
    bool Separateur;
    const char* Icone;
    const char* Lettre;  // shown when the icon theme has no picture
};

// Indexed by TBoutonToolBar, so the rows must follow the order of that enumeration:
// Descriptions[BtGauche] is row 4, "BitBtnGauche". An element added to one must be added at the
// same place in the other.
const TDescriptionBouton Descriptions[] = {
    {"BitBtnGras", "Gras", true, false, "EditeurText\\Gras", "G"},
    {"BitBtnItalique", "Italique", true, false, "EditeurText\\Italique", "I"},
    {"BitBtnSouligne", "Souligné", true, false, "EditeurText\\Souligne", "S"},
    {"BitBtnSeparateur1", "", false, true, "", ""},
    {"BitBtnGauche", "Gauche", true, false, "EditeurText\\Gauche", "<"},
    {"BitBtnCentrer", "Centrer", true, false, "EditeurText\\Centre", "="},
    {"BitBtnDroite", "Droite", true, false, "EditeurText\\Droite", ">"},
    {"BitBtnSeparateur2", "", false, true, "", ""},
    {"BitBtnPolice", "Police", false, false, "", "A"},
    {"BitBtnAnnuler", "Annuler", false, false, "Commun\\Annuler", "↶"},
    {"BitBtnSeparateur3", "", false, true, "", ""},
    {"BitBtnCouper", "Couper", false, false, "Commun\\Couper", "✂"},
    {"BitBtnCopier", "Copier", false, false, "Commun\\Copier", "C"},
    {"BitBtnColler", "Coller", false, false, "Commun\\Coller", "P"},
};
constexpr int NbBoutons = static_cast<int>(std::size(Descriptions));
constexpr int LargeurSeparateur = 8;

} // namespace

QString TBarreMiseEnPage::NomBouton(TBoutonToolBar Bouton)
{
    return QString::fromLatin1(Descriptions[Bouton].Nom);
}

TBarreMiseEnPage::TBarreMiseEnPage(QWidget* Parent) : TXPToolBar(Parent)
{
    setIconSize(QSize(16, 16));
}

// The root of the searches by name. With a parent it is the whole window, so a button placed
// outside the bar is found too; a bar without a parent searches itself.
QWidget* TBarreMiseEnPage::Proprietaire() const
{
    return parentWidget() ? window() : const_cast<TBarreMiseEnPage*>(this);
}

QToolButton* TBarreMiseEnPage::Bouton(TBoutonToolBar Element) const
{
    return Proprietaire()->findChild<QToolButton*>(NomBouton(Element));
}

void TBarreMiseEnPage::SetListeBouton(const TListeBouton& Valeur)
{
    // The set also shrinks when a button is freed elsewhere. If {BtGras, BtPolice} loses its font
    // button it becomes {BtGras}, so giving the first set again differs from it and recreates the
    // button.
    if (Valeur == FListeBouton)
        return;
    FListeBouton = Valeur;
    Reconstruire();
}

void TBarreMiseEnPage::Reconstruire()
{
    for (int i = 0; i < NbBoutons; ++i) {
        const auto element = static_cast<TBoutonToolBar>(i);
        // Any object of that name counts, not just a tool button: it prevents a creation, and is
        // deleted when the set lacks its element.
        QObject* existant = Proprietaire()->findChild<QObject*>(NomBouton(element));
        if (FListeBouton.Contient(element) && !existant)
            CreerBouton(element);
        else if (!FListeBouton.Contient(element) && existant)
            delete existant;
    }
}

QToolButton* TBarreMiseEnPage::CreerBouton(TBoutonToolBar Element)
{
    const TDescriptionBouton& d = Descriptions[Element];
    auto* bouton = new QToolButton(this);
    bouton->setObjectName(QString::fromLatin1(d.Nom));
    bouton->setAutoRaise(true);
    if (d.Separateur) {
        bouton->setEnabled(false);
        bouton->setFixedWidth(LargeurSeparateur);
    } else {
        bouton->setToolTip(QString::fromUtf8(d.Bulle));
        bouton->setCheckable(d.Bascule);
        const QIcon icone = IconeTheme(QString::fromLatin1(d.Icone));
        if (icone.isNull())
            bouton->setText(QString::fromUtf8(d.Lettre));
        else
            bouton->setIcon(icone);
        connect(bouton, &QToolButton::clicked, this, [this, Element](bool Enfonce) { Cliquer(Element, Enfonce); });
    }
    // A button freed by someone else leaves the set without a rebuild.
    connect(bouton, &QObject::destroyed, this, [this, Element] { FListeBouton.Exclure(Element); });
    // Buttons keep the order of the elements.
    QAction* avant = nullptr;
    // Looks for the nearest later element that sits in this bar, then for the action that wraps
    // it, because insertWidget takes an action. Adding BtItalique (1) beside bold (0) and
    // underline (2) stops at 2 and inserts before it; with no later button the new one goes last.
    for (int i = Element + 1; i < NbBoutons && !avant; ++i)
        if (QToolButton* suivant = Bouton(static_cast<TBoutonToolBar>(i)); suivant && suivant->parent() == this)
            for (QAction* action : actions())
                if (widgetForAction(action) == suivant) avant = action;
    avant ? insertWidget(avant, bouton) : addWidget(bouton);
    return bouton;
}

void TBarreMiseEnPage::SetRichEditValide(QWidget* Valeur)
{
    // The former box is let go before the type is checked, so a refused widget leaves the bar
    // serving none.
    FValeur = Valeur;
    QObject::disconnect(FConnexionSelection);
    FRichEditValide = nullptr;
    if (!Valeur)
        return;
    auto* edit = qobject_cast<QTextEdit*>(Valeur);
    if (!edit)
        throw EInvalidCast(QStringLiteral("Seules les classes \"TRichEdit\" et \"TDBRichEdit\" sont gérées..."));
    FRichEditValide = edit;
    // The box's own handlers of the selection stay connected and run after the bar's.
    FConnexionSelection = connect(edit, &QTextEdit::cursorPositionChanged, this, &TBarreMiseEnPage::SelectionModifiee,
                                  Qt::DirectConnection);
    SelectionModifiee();
}

void TBarreMiseEnPage::SelectionModifiee()
{
    if (!FRichEditValide)
        return;
    const QTextCharFormat format = FRichEditValide->currentCharFormat();
    const Qt::Alignment alignement = FRichEditValide->alignment();
    const auto regler = [this](TBoutonToolBar Element, bool Enfonce) {
        // setChecked does not emit clicked, so showing the state never comes back into Cliquer. An
        // element without a button is passed over.
        if (QToolButton* b = Bouton(Element)) b->setChecked(Enfonce);
    };
    regler(BtGras, format.fontWeight() >= QFont::Bold);
    regler(BtItalique, format.fontItalic());
    regler(BtSouligne, format.fontUnderline());
    regler(BtGauche, (alignement & Qt::AlignHorizontal_Mask) == Qt::AlignLeft || alignement == Qt::AlignLeading);
    regler(BtCentrer, (alignement & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter);
    regler(BtDroite, (alignement & Qt::AlignHorizontal_Mask) == Qt::AlignRight || alignement == Qt::AlignTrailing);
}

void TBarreMiseEnPage::Cliquer(TBoutonToolBar Element, bool Enfonce)
{
    QTextEdit* edit = FRichEditValide;
    if (!edit)
        return;
    switch (Element) {
    case BtGras: edit->setFontWeight(Enfonce ? QFont::Bold : QFont::Normal); break;
    case BtItalique: edit->setFontItalic(Enfonce); break;
    case BtSouligne: edit->setFontUnderline(Enfonce); break;
    // Clicking the alignment already in force releases its button and changes nothing in the text.
    case BtGauche: if (Enfonce) edit->setAlignment(Qt::AlignLeft); break;
    case BtCentrer: if (Enfonce) edit->setAlignment(Qt::AlignHCenter); break;
    case BtDroite: if (Enfonce) edit->setAlignment(Qt::AlignRight); break;
    case BtPolice: {
        bool ok = false;
        const QFont police = QFontDialog::getFont(&ok, edit->currentFont(), Proprietaire(), QStringLiteral("Police"));
        if (ok)
            edit->setCurrentFont(police);
        edit->setFocus();
        break;
    }
    case BtAnnuler: if (edit->document()->isUndoAvailable()) edit->undo(); break;
    case BtCouper: edit->cut(); break;
    case BtCopier: edit->copy(); break;
    case BtColler: edit->paste(); break;
    default: break;
    }
    // Reads the real state back: it presses again an alignment button released by a second click,
    // and releases the former one when another alignment was chosen, as the buttons form no
    // exclusive group.
    SelectionModifiee();
}
