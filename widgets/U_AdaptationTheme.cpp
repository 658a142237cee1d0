/*
 * Recolours the controls of a window for the theme in force. AdapterFenetreAuTheme walks the
 * descendants and hands each one to AdapterComposantsAuTheme, which picks a single treatment by
 * class and does nothing when no theme is active. The theme helpers reason in TColor and Qt
 * palettes in QColor, hence the conversions around the palette changes. DessinerElementAcrylic and
 * ExtraireCouleurDeTheme stand apart: one paints, the other samples the application's style.
 */
#include "U_AdaptationTheme.h"

#include "U_CouleursQt.h"
#include "U_EditMonnaie.h"

#include <D_Theme.h>
#include <U_ZUBUtilsStyle.h>
#include <U_ZUBUtilsTheme.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <QTableView>
#include <QTextEdit>

namespace {

// Changes a copy, since palette() is read-only, then gives it back with setPalette. That call also
// sets WA_SetPalette, so from then on CouleurPropre is true for this role.
void Colorer(QWidget& Controle, QPalette::ColorRole Role, TColor Couleur)
{
    QPalette p = Controle.palette();
    p.setColor(Role, VersQColor(Couleur));
    Controle.setPalette(p);
}

// A colour the control was given itself (not the palette's default).
bool CouleurPropre(const QWidget& Controle, QPalette::ColorRole Role)
{
    return Controle.testAttribute(Qt::WA_SetPalette) && Controle.palette().isBrushSet(QPalette::Active, Role);
}

void AdapterMontant(QWidget& Controle, bool Negatif, bool Texte)
{
    Colorer(Controle, QPalette::Base, ZUBUtilsTheme::ObtenirCouleurFond(DepuisQColor(Controle.palette().color(QPalette::Base)), zfcEdit));
    if (Texte)
        Colorer(Controle, QPalette::Text,
                Negatif ? ZUBUtilsTheme::ObtenirCouleurMontantNegatif() : ZUBUtilsTheme::ObtenirCouleurMontantPositif());
}

} // namespace

void AdapterComposantsAuTheme(QObject* Composant)
{
    if (!DataModuleTheme().EstThemeActif())
        return;
    // The first cast that succeeds decides, so an amount edit never reaches the general text edit
    // case below. A null Composant fails every cast and is ignored. A zero amount takes the
    // positive colour.
    if (auto* montant = qobject_cast<TEditMonnaie*>(Composant)) {
        AdapterMontant(*montant, montant->Montant() < Currency(0), true);
    } else if (auto* etiquette = qobject_cast<TLabelMonnaie*>(Composant)) {
        AdapterMontant(*etiquette, false, false);
    } else if (auto* label = qobject_cast<QLabel*>(Composant)) {
        if (!CouleurPropre(*label, QPalette::WindowText))
            return;
        const TColor couleur = DepuisQColor(label->palette().color(QPalette::WindowText));
        if (ZUBUtilsStyle::EstCouleurRouge(couleur))
            Colorer(*label, QPalette::WindowText, ZUBUtilsTheme::ObtenirCouleurMontantNegatif());
        else if (ZUBUtilsStyle::EstCouleurBleu(couleur))
            Colorer(*label, QPalette::WindowText, ZUBUtilsTheme::ObtenirCouleurMontantPositif());
    } else if (auto* dialogue = qobject_cast<QFileDialog*>(Composant)) {
        // A filter written the suite's way ("Textes|*.txt|Tous|*.*") shows its masks.
        QStringList filtres = dialogue->nameFilters();
        // A filter already in Qt's form is left as it is. Of the pieces split at the bars, only
        // those holding " (" are kept, since Qt reads the masks from the parentheses of a name
        // filter.
        if (filtres.size() == 1 && filtres.first().contains(u'|'))
            dialogue->setNameFilters(ZUBUtilsTheme::FiltreAvecMasques(filtres.first()).split(u'|').filter(QStringLiteral(" (")));
    } else if (auto* grille = qobject_cast<QTableView*>(Composant)) {
        InitialiserGrille(grille);
    } else if (auto* controle = qobject_cast<QWidget*>(Composant);
               controle && (qobject_cast<QLineEdit*>(controle) || qobject_cast<QTextEdit*>(controle))
               && CouleurPropre(*controle, QPalette::Base)) {
        // A named colour of the suite takes its version of the theme; any other own colour stays.
        const TColor couleur = DepuisQColor(controle->palette().color(QPalette::Base));
        Colorer(*controle, QPalette::Base, TGestionCouleur::AdapterCouleurTheme(couleur));
    }
}

void AdapterFenetreAuTheme(QWidget& Fenetre)
{
    // findChildren descends through every level; the window itself is not in the list.
    for (QObject* composant : Fenetre.findChildren<QObject*>())
        AdapterComposantsAuTheme(composant);
}

void InitialiserGrille(QTableView* Grille)
{
    if (!Grille)
        return;
    QPalette p = Grille->palette();
    p.setColor(QPalette::Text, VersQColor(ZUBUtilsTheme::ObtenirCouleurTexteGrille(ztcNormal, clNone)));
    // The alternate shade is derived from this themed background, not from the grid's former one.
    const TColor fond = ZUBUtilsTheme::ObtenirCouleurFondCellule(ztcNormal, DepuisQColor(p.color(QPalette::Base)));
    p.setColor(QPalette::Base, VersQColor(fond));
    p.setColor(QPalette::AlternateBase, VersQColor(ZUBUtilsStyle::DeterminerCouleurAlternative(fond)));
    Grille->setPalette(p);
    Grille->setAlternatingRowColors(true);
}

void DessinerElementAcrylic(QPainter& Canvas, TColor Couleur, const QRect& Rectangle)
{
    // No desktop blur here: the colour made for it, three quarters opaque, over what lies under.
    QColor couleur = VersQColor(ZUBUtilsTheme::ObtenirCouleurPourAcrylic(Couleur));
    couleur.setAlpha(OpaciteAcrylic);
    Canvas.fillRect(QRect(QPoint(0, 0), Rectangle.size()), couleur);
}

TColor ExtraireCouleurDeTheme(QStyle::PrimitiveElement Element)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter peintre(&image);
    QStyleOption option;
    option.rect = image.rect();
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    QApplication::style()->drawPrimitive(Element, &option, &peintre);
    // The picture is read once the painter has finished with it. Where the style paints nothing at
    // (1, 1), the white fill is the colour returned.
    peintre.end();
    return DepuisQColor(image.pixelColor(1, 1));
}
