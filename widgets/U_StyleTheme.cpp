/*
 * Carries the theme's colour rules onto edits, memos and lists, and gives windows a logo.
 * Polishing a control records its design colours and former palette in dynamic properties, then
 * computes and applies theme colours; the event filter repeats this when the control is enabled,
 * disabled or recoloured. Releasing a control reads the same properties back. Two guards, one on
 * the control and one on the application, keep palette changes made by the theme from being taken
 * for the program's own.
 */
#include "U_StyleTheme.h"

#include "U_CouleursQt.h"
#include "U_Theme.h"

#include <D_Theme.h>
#include <U_CrochetsStyle.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTextEdit>
#include <QTreeView>

#include <memory>

namespace {

// Kept as an int in a property of the control. Aucun is never stored: a control without that
// property is not watched.
enum TGenre { Aucun, Edit, Memo, Liste };

// Properties a watched control carries: its kind, the colours it was designed with, the colours
// last given, the palette it had before the theme, and the guard of the hook's own change.
const char* const ProprieteGenre = "CrochetGenre";
const char* const Couleur = "CrochetCouleur";
const char* const Police = "CrochetPolice";
const char* const BrosseDonnee = "CrochetBrosseDonnee";
const char* const PoliceDonnee = "CrochetPoliceDonnee";
const char* const PaletteAvant = "CrochetPaletteAvant";
const char* const EnCours = "CrochetEnCours";
const char* const IconeLogo = "IconeLogo";

const QPalette& PaletteStandard()
{
    // Built once, from a temporary Fusion style: a fixed reference that does not follow the
    // palette of the theme in force.
    static const QPalette palette = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return fusion->standardPalette();
    }();
    return palette;
}

TGenre GenreDe(const QWidget* W)
{
    // The lists of combo boxes and completers are part of their popup, not list views of a window.
    if (W->window()->windowType() == Qt::Popup)
        return Aucun;
    if (qobject_cast<const QLineEdit*>(W))
        return Edit;
    if (qobject_cast<const QTextEdit*>(W) || qobject_cast<const QPlainTextEdit*>(W))
        return Memo;
    if (qobject_cast<const QListView*>(W) || qobject_cast<const QTreeView*>(W))
        return Liste;
    return Aucun;
}

// Works from the recorded design colours, not from the current palette, so it can run again after
// each theme change without piling one correction on another.
TCouleursCrochet Calculer(const QWidget& W)
{
    TControleColore c;
    c.Couleur = W.property(Couleur).toInt();
    c.CouleurPolice = W.property(Police).toInt();
    c.Actif = W.isEnabled();
    c.NomClasse = QString::fromLatin1(W.metaObject()->className());
    c.StylePropre = W.style() == QApplication::style();
    const TCouleursStyle style = DataModuleTheme().CouleursEnCours();
    switch (W.property(ProprieteGenre).toInt()) {
    case Edit: return TEditStyleHookColor::UpdateColors(c, style);
    case Memo: return TMemoStyleHookColor::UpdateColors(c, style);
    default: return TListViewStyleHookCustom::UpdateColors(c, style);
    }
}

void DonnerPalette(QWidget& W, const QPalette& Palette)
{
    // setPalette sends PaletteChange before it returns, so the filter sees the guard raised and
    // does not read the theme's colours as a new design.
    W.setProperty(EnCours, true);
    W.setPalette(Palette);
    W.setProperty(EnCours, false);
}

void Appliquer(QWidget& W)
{
    if (!DataModuleTheme().EstThemeActif())
        return;
    const TCouleursCrochet c = Calculer(W);
    const QColor brosse = VersQColor(c.Brosse);
    const QColor police = VersQColor(c.Police);
    QPalette p = W.palette();
    // The same two colours go to all three groups because Calculer has already taken the enabled
    // state into account; the filter recomputes them when that state changes.
    for (QPalette::ColorGroup groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(groupe, QPalette::Base, brosse);
        p.setColor(groupe, QPalette::Text, police);
    }
    // Noted before the palette is given: RelireConception compares against these to find what the
    // program changed.
    W.setProperty(BrosseDonnee, brosse);
    W.setProperty(PoliceDonnee, police);
    DonnerPalette(W, p);
}

// The program changed a colour itself: a role that no longer holds what the hook gave is the
// control's new design.
void RelireConception(QWidget& W)
{
    // The roles are compared separately. If the program sets only the background to red, Couleur
    // becomes red while Police keeps its design value, although the palette holds a theme colour
    // for the text.
    const QPalette p = W.palette();
    if (p.color(QPalette::Active, QPalette::Base) != W.property(BrosseDonnee).value<QColor>())
        W.setProperty(Couleur, CouleurConception(p, QPalette::Base, clWindow));
    if (p.color(QPalette::Active, QPalette::Text) != W.property(PoliceDonnee).value<QColor>())
        W.setProperty(Police, CouleurConception(p, QPalette::Text, clWindowText));
}

void Surveiller(QWidget& W, TGenre G, QObject* Style)
{
    W.installEventFilter(Style);
    // The design is captured once, before the first Appliquer. On a later polish the palette
    // already holds theme colours, and reading it again would make them the design.
    if (!W.property(ProprieteGenre).isValid()) {
        const QPalette p = W.palette();
        W.setProperty(ProprieteGenre, int(G));
        W.setProperty(Couleur, CouleurConception(p, QPalette::Base, clWindow));
        W.setProperty(Police, CouleurConception(p, QPalette::Text, clWindowText));
        W.setProperty(PaletteAvant, p);
    }
    Appliquer(W);
}

// The control's own colours back on the palette it had before the theme.
void Relacher(QWidget& W, QObject* Style)
{
    // Style may be null: the filter then stays installed but ignores the control, whose kind has
    // been erased.
    if (!W.property(ProprieteGenre).isValid())
        return;
    if (Style)
        W.removeEventFilter(Style);
    QPalette p = W.property(PaletteAvant).value<QPalette>();
    const TColor couleur = W.property(Couleur).toInt();
    const TColor police = W.property(Police).toInt();
    for (QPalette::ColorGroup groupe : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // A system colour means the control had none of its own, so the former palette is left as
        // it was. Another colour is written back, which also keeps one the program chose while the
        // theme was in force.
        if (!EstCouleurSysteme(couleur))
            p.setColor(groupe, QPalette::Base, VersQColor(couleur));
        if (!EstCouleurSysteme(police))
            p.setColor(groupe, QPalette::Text, VersQColor(police));
    }
    // An invalid QVariant removes a dynamic property; the next theme will then capture the design
    // afresh.
    for (const char* nom : {ProprieteGenre, Couleur, Police, BrosseDonnee, PoliceDonnee, PaletteAvant})
        W.setProperty(nom, QVariant());
    DonnerPalette(W, p);
}

// A window without an icon of its own shows the program's logo, drawn 32 x 32.
void DonnerLogo(QWidget& W)
{
    // setWindowIcon raises WA_SetWindowIcon, so a window polished twice gets its logo once.
    if (!W.isWindow() || W.testAttribute(Qt::WA_SetWindowIcon) || W.windowType() == Qt::Popup
        || W.windowType() == Qt::ToolTip)
        return;
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    DessinerLogoApp(peintre, QRect(0, 0, 32, 32));
    peintre.end();
    W.setWindowIcon(QIcon(image));
    W.setProperty(IconeLogo, true);
}

const char* const ChangementEnCours = "ChangementStyleEnCours";

void RetirerLogo(QWidget& W)
{
    if (!W.property(IconeLogo).toBool())
        return;
    W.setWindowIcon(QIcon());
    // Cleared so that DonnerLogo sees the window as having no icon under the next theme.
    W.setAttribute(Qt::WA_SetWindowIcon, false);
    W.setProperty(IconeLogo, QVariant());
}

} // namespace

// The mark is a plain flag on the application, not a count: the end of an inner scope would also
// end the outer one. The application object must exist.
TChangementStyle::TChangementStyle()
{
    qApp->setProperty(ChangementEnCours, true);
}

TChangementStyle::~TChangementStyle()
{
    qApp->setProperty(ChangementEnCours, QVariant());
}

bool TChangementStyle::EnCours()
{
    return qApp && qApp->property(ChangementEnCours).toBool();
}

TColor CouleurConception(const QPalette& Palette, QPalette::ColorRole Role, TColor Systeme)
{
    // Only the Active group decides; the two other groups are not looked at.
    if (!Palette.isBrushSet(QPalette::Active, Role))
        return Systeme;
    const QColor c = Palette.color(QPalette::Active, Role);
    return c == PaletteStandard().color(QPalette::Active, Role) ? Systeme : DepuisQColor(c);
}

TStyleTheme::TStyleTheme() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

// The base style goes first, so the palette recorded as the design is the one it leaves on the
// control.
void TStyleTheme::polish(QWidget* Widget)
{
    QProxyStyle::polish(Widget);
    if (!Widget || !DataModuleTheme().EstThemeActif())
        return;
    if (const TGenre genre = GenreDe(Widget); genre != Aucun)
        Surveiller(*Widget, genre, this);
    DonnerLogo(*Widget);
}

// Reaches only the controls already watched, and recomputes their colours from the recorded
// design.
void TStyleTheme::RappliquerCrochets()
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->property(ProprieteGenre).isValid())
            Appliquer(*w);
}

// To be called once no theme is in force: Appliquer then returns at once and cannot put theme
// colours back on a control just released.
void TStyleTheme::RelacherCrochets()
{
    for (QWidget* w : QApplication::allWidgets()) {
        Relacher(*w, nullptr);
        RetirerLogo(*w);
    }
}

void TStyleTheme::unpolish(QWidget* Widget)
{
    // A change of theme puts every control right once it is over (Qt's style sheet gives back, on
    // its way, palettes it kept from before).
    if (Widget && !TChangementStyle::EnCours()) {
        Relacher(*Widget, this);
        RetirerLogo(*Widget);
    }
    QProxyStyle::unpolish(Widget);
}

bool TStyleTheme::eventFilter(QObject* Objet, QEvent* Evenement)
{
    auto* w = qobject_cast<QWidget*>(Objet);
    if (!w || !w->property(ProprieteGenre).isValid())
        return QProxyStyle::eventFilter(Objet, Evenement);
    if (Evenement->type() == QEvent::EnabledChange) {
        Appliquer(*w);
    } else if (Evenement->type() == QEvent::PaletteChange && !w->property(EnCours).toBool()
               && !TChangementStyle::EnCours()) {
        // The new design must be read before Appliquer, which overwrites both the palette and the
        // colours noted for comparison.
        RelireConception(*w);
        Appliquer(*w);
    }
    return QProxyStyle::eventFilter(Objet, Evenement);
}

QRect TStyleTheme::subControlRect(ComplexControl Controle, const QStyleOptionComplex* Option, SubControl Partie,
                                  const QWidget* Widget) const
{
    const auto* cadre = qstyleoption_cast<const QStyleOptionGroupBox*>(Option);
    // A group box with a check box keeps Fusion's layout, since its caption has to leave room for
    // the box.
    if (Controle != CC_GroupBox || Partie != SC_GroupBoxLabel || !cadre || !DataModuleTheme().EstThemeActif()
        || (cadre->subControls & SC_GroupBoxCheckBox))
        return QProxyStyle::subControlRect(Controle, Option, Partie, Widget);
    const QFontMetrics mesure = cadre->fontMetrics;
    const QRect r = TGroupBoxStyleHookCustom::GetCaptionRect(cadre->rect.width(), mesure.horizontalAdvance(cadre->text),
                                                             mesure.height(), cadre->direction == Qt::RightToLeft);
    // The caption is computed from the width alone, so it is moved to the group's corner: for a
    // group at (10, 20) it shifts by 10 and 20.
    return r.translated(cadre->rect.topLeft());
}
