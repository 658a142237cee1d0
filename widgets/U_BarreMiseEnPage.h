#pragma once
// A formatting bar for a rich-text box of the same window: bold, italic, underline, paragraph
// alignment, font, undo, cut, copy and paste. The buttons it holds are chosen as a set; it creates
// them under fixed names ("BitBtnGras" ...) and keeps the bold, italic, underline and alignment
// buttons in step with the selection of the box it serves.

#include "mdCONTROLS.h"

#include <QList>
#include <QString>

#include <cstdint>

class QTextEdit;
class QToolButton;

enum TBoutonToolBar {
    BtGras, BtItalique, BtSouligne, BtSeparateur1, BtGauche, BtCentrer, BtDroite, BtSeparateur2,
    BtPolice, BtAnnuler, BtSeparateur3, BtCouper, BtCopier, BtColler
};

class TListeBouton {
public:
    TListeBouton() = default;
    TListeBouton(std::initializer_list<TBoutonToolBar> Boutons)
    {
        for (TBoutonToolBar b : Boutons) Inclure(b);
    }
    bool Contient(TBoutonToolBar B) const { return (FBits >> B) & 1u; }
    void Inclure(TBoutonToolBar B) { FBits |= 1u << B; }
    void Exclure(TBoutonToolBar B) { FBits &= ~(1u << B); }
    bool operator==(const TListeBouton&) const = default;

private:
    std::uint32_t FBits = 0;
};

class TBarreMiseEnPage : public TXPToolBar {
    Q_OBJECT
public:
    // The component name of a button of the bar.
    static QString NomBouton(TBoutonToolBar Bouton);

    explicit TBarreMiseEnPage(QWidget* Parent = nullptr);

    const TListeBouton& ListeBouton() const { return FListeBouton; }
    // Creates the buttons of the set that the window lacks and frees those it no longer holds.
    void SetListeBouton(const TListeBouton& Valeur);
    QTextEdit* RichEditValide() const { return FRichEditValide; }
    // Only a rich-text box: anything else raises EInvalidCast (the value is kept, not served).
    void SetRichEditValide(QWidget* Valeur);
    // The window's button of that element; null when absent.
    QToolButton* Bouton(TBoutonToolBar Element) const;

private:
    void Reconstruire();
    QToolButton* CreerBouton(TBoutonToolBar Element);
    void Cliquer(TBoutonToolBar Element, bool Enfonce);
    void SelectionModifiee();
    QWidget* Proprietaire() const;

    TListeBouton FListeBouton;
    QTextEdit* FRichEditValide = nullptr;
    QWidget* FValeur = nullptr;
    QMetaObject::Connection FConnexionSelection;
};
