/*
 * Shows a label that Qt paints while no theme is in force and that paints itself under one. In the
 * second case the design colours are read from the palette, turned into theme colours by the style
 * rules, and used for the background, then the text.
 */
#include "U_StaticText.h"

#include "U_CouleursQt.h"
#include "U_StyleTheme.h"

#include <D_Theme.h>
#include <U_CrochetsStyle.h>

#include <QPainter>

TStaticText::TStaticText(QWidget* Parent) : TStaticText(QString(), Parent)
{
}

TStaticText::TStaticText(const QString& Texte, QWidget* Parent) : QLabel(Texte, Parent)
{
    setAutoFillBackground(!DataModuleTheme().EstThemeActif());
}

void TStaticText::SetTransparent(bool Valeur)
{
    FTransparent = Valeur;
    update();
}

void TStaticText::paintEvent(QPaintEvent* Evenement)
{
    const TDataModuleTheme& theme = DataModuleTheme();
    if (!theme.EstThemeActif()) {
        QLabel::paintEvent(Evenement);
        return;
    }
    TControleColore controle;
    controle.Couleur = CouleurConception(palette(), QPalette::Window, clBtnFace);
    controle.CouleurPolice = CouleurConception(palette(), QPalette::WindowText, clWindowText);
    const TCouleursCrochet c = TStaticTextStyleHookCustom::Couleurs(controle, FTransparent, theme.CouleursEnCours());
    QPainter peintre(this);
    QRect r = rect();
    peintre.fillRect(r, VersQColor(c.Brosse));
    // Only the horizontal part of the alignment is kept: text always starts at the top. Left is
    // the default and alone adds the margins; what is neither left nor right, justified text
    // included, is centred.
    Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & (Qt::AlignLeft | Qt::AlignLeading) || horizontal == 0) {
        horizontal = Qt::AlignLeft;
        r.setLeft(r.left() + contentsMargins().left() + margin());
    } else if (!(horizontal & (Qt::AlignRight | Qt::AlignTrailing))) {
        horizontal = Qt::AlignHCenter;
    }
    peintre.setFont(font());
    peintre.setPen(VersQColor(c.Police));
    peintre.drawText(r, int(horizontal | Qt::AlignTop) | Qt::TextWordWrap, text());
}
