#pragma once
// The application's style while a theme is in force: Qt's Fusion, through a proxy that carries
// the framework's rules for the controls it paints (ui/U_CrochetsStyle.h). Edits, multi-line
// edits and list views keep a colour of their own and take the style's colours otherwise, the
// suite's named colours turning to their dark version under the dark accounting style; their
// colours follow their enabled state and any colour the program gives them later. A group box's
// caption starts 9 pixels from its edge; a window without an icon of its own shows the program's
// logo. Once the theme is withdrawn (no theme in force), every rule steps aside.

#include <U_GestionCouleurs.h>

#include <QPalette>
#include <QProxyStyle>

class TStyleTheme : public QProxyStyle {
    Q_OBJECT
public:
    TStyleTheme();

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget* Widget) override;
    void unpolish(QWidget* Widget) override;
    // After a change of theme every watched control takes its colours again; once the theme is
    // withdrawn, every one gets back the colours it was designed with.
    static void RappliquerCrochets();
    static void RelacherCrochets();
    QRect subControlRect(ComplexControl Controle, const QStyleOptionComplex* Option, SubControl Partie,
                         const QWidget* Widget) const override;

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;
};

// While the application changes its style or style sheet, Qt puts palettes back and forth on the
// controls: none of that is a colour the program chose, so the rules do not read it as one.
class TChangementStyle {
public:
    TChangementStyle();
    ~TChangementStyle();
    TChangementStyle(const TChangementStyle&) = delete;
    TChangementStyle& operator=(const TChangementStyle&) = delete;
    static bool EnCours();
};

// The colour a control gives a role, as the rules read it: Systeme when the control set none of
// its own or set the colour the role has without a theme (Qt's standard palette), else its own.
TColor CouleurConception(const QPalette& Palette, QPalette::ColorRole Role, TColor Systeme);
