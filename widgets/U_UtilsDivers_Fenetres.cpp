/*
 * Updates existing widgets in place and adds a button that carries a menu. The amount helper sets
 * a label's text and colour together, and the tree helper records an image index on the node
 * before looking for the icon. The two drawing functions hand their arguments unchanged to
 * ZUBDessiner. The button connects to its own click in its constructor and reads its menu at each
 * click, so the menu may be set or replaced later.
 */
#include "U_UtilsDivers_Fenetres.h"

#include "U_CouleursQt.h"
#include "U_ZUBDessiner.h"

#include <U_ZUBUtilsTheme.h>

#include <QContextMenuEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

void AfficherMontant(QLabel* Montant, bool AvecCentimes, Currency Valeur)
{
    Montant->setText(ZUBFormater::Nombre(Valeur.ToDouble(), AvecCentimes ? ztcMonnetaire : ztcMonnetaireSansZero));
    // The label's own palette is copied, changed in one role and set back, so its other colours
    // stay.
    QPalette palette = Montant->palette();
    palette.setColor(QPalette::WindowText,
                     VersQColor(Valeur >= Currency() ? ZUBUtilsTheme::ObtenirCouleurMontantPositif()
                                                     : ZUBUtilsTheme::ObtenirCouleurMontantNegatif()));
    Montant->setPalette(palette);
}

void ChangerImageNoeud(QTreeWidgetItem* Noeud, int Index, bool Rafraichir)
{
    // The indexes are stored before the tree is looked up, so a node not yet in a tree keeps them
    // but gets no icon.
    Noeud->setData(0, RoleImageNoeud, Index);
    Noeud->setData(0, RoleImageSelectionneeNoeud, Index);
    QTreeWidget* arbre = Noeud->treeWidget();
    if (!arbre) return;
    const QVariantList images = arbre->property("Images").toList();
    // An index outside the list, such as -1, clears the icon.
    Noeud->setIcon(0, Index >= 0 && Index < images.size() ? images[Index].value<QIcon>() : QIcon());
    if (Rafraichir) arbre->viewport()->update();
}

void DessinerTexte(QPainter& Canvas, const QRect& Rect, const QString& Texte, bool Gras, Qt::Alignment Alignement,
                   TColor CouleurTexte, bool ForcerCouleur)
{
    ZUBDessiner::Texte(Canvas, Rect, Texte, Gras, Alignement, CouleurTexte, ForcerCouleur);
}

void DessinerMonnaie(QPainter& Canvas, const QRect& Rect, const QString& S, bool AffZeros, TZUBTypeChamp Fmt,
                     int Decalage)
{
    ZUBDessiner::Monnaie(Canvas, Rect, S, AffZeros, Fmt, Decalage);
}

TCBoutonListe::TCBoutonListe(QWidget* Parent) : TXPBitBtn(Parent)
{
    // The icon of the theme's collection waits for a theme to be applied.
    connect(this, &QPushButton::clicked, this, [this] {
        if (PopupMenu) PopupMenu->popup(mapToGlobal(rect().bottomLeft()));
    });
}

void TCBoutonListe::contextMenuEvent(QContextMenuEvent* Evenement)
{
    // Accepting the event keeps it from passing to the parent, whose context menu would otherwise
    // open.
    Evenement->accept();
}
