#pragma once
// The general helpers that act on controls: an amount shown in a label in the
// colour of its sign, the picture of a tree node, the drawing forwarders of
// grid cells, and the button that opens its menu when clicked.

#include "mdBUTTONS.h"

#include <Currency.h>
#include <U_GestionCouleurs.h>
#include <U_ZUBFormater.h>

class QLabel;
class QMenu;
class QPainter;
class QTreeWidgetItem;

// The roles of a tree node's picture indexes.
inline constexpr int RoleImageNoeud = Qt::UserRole + 100;
inline constexpr int RoleImageSelectionneeNoeud = Qt::UserRole + 101;

// The amount in Montant formatted with or without cents (zero empty without),
// in the colour of positive amounts when it is 0 or more, else of negative ones.
void AfficherMontant(QLabel* Montant, bool AvecCentimes, Currency Valeur);
// The node's picture and selected picture become image Index of its tree's
// picture list (the tree's property "Images", a list of icons); the tree is
// repainted when Rafraichir.
void ChangerImageNoeud(QTreeWidgetItem* Noeud, int Index, bool Rafraichir);
void DessinerTexte(QPainter& Canvas, const QRect& Rect, const QString& Texte, bool Gras, Qt::Alignment Alignement,
                   TColor CouleurTexte, bool ForcerCouleur);
void DessinerMonnaie(QPainter& Canvas, const QRect& Rect, const QString& S, bool AffZeros, TZUBTypeChamp Fmt,
                     int Decalage);

// A command button whose click, after its own handling, opens its menu at its
// lower-left corner; a right click opens nothing.
class TCBoutonListe : public TXPBitBtn {
    Q_OBJECT
public:
    explicit TCBoutonListe(QWidget* Parent = nullptr);

    QMenu* PopupMenu = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent* Evenement) override;
};
