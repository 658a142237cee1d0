#include "U_DessinComposants.h"

#include "U_ChampDynamique.h"
#include "U_Impression.h"
#include "U_UtilsEditeur.h"
#include "U_ZUBLog.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

QFont PoliceQt(const TPolice& P, double Echelle)
{
    QFont f(P.Nom);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(std::abs(P.Taille) * 96.0 / 72.0 * Echelle))));
    f.setBold(P.Style & fsGras);
    f.setItalic(P.Style & fsItalique);
    f.setUnderline(P.Style & fsSouligne);
    f.setStrikeOut(P.Style & fsBarre);
    return f;
}

void Cadre(QPainter& Canvas, const QRect& R, const QString& Legende, double Echelle)
{
    Canvas.setPen(QPen(Qt::black, 1));
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRect(R);
    TPolice p;
    p.Taille = 10;
    Canvas.setFont(PoliceQt(p, Echelle));
    Canvas.drawText(R.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, Legende);
}

void DessinerLabel(const TCLabel& L, QPainter& Canvas, const QRect& R, double Echelle)
{
    if (!L.Transparent)
        Canvas.fillRect(R, CouleurTColor(L.Couleur));
    Canvas.setFont(PoliceQt(L.Police, Echelle));
    Canvas.setPen(CouleurTColor(L.Police.Couleur));
    const Qt::Alignment horizontal = L.Alignement == taRightJustify ? Qt::AlignRight
                                     : L.Alignement == taCenter     ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
    // The text is cut at the rectangle's edges.
    Canvas.save();
    Canvas.setClipRect(R);
    Canvas.drawText(R, horizontal | Qt::AlignTop | Qt::TextSingleLine, L.Caption);
    Canvas.restore();
}

// The text turned by Angle degrees (counter-clockwise) around the origin that keeps it inside the
// box its extent makes at that angle.
void DessinerXLabel(const TCXLabel& X, QPainter& Canvas, const QRect& R, double Echelle)
{
    const QFont police = PoliceQt(X.Police, Echelle);
    const QFontMetrics mesures(police);
    const double w = mesures.horizontalAdvance(X.Caption);
    const double h = mesures.height();
    const int angle = X.Angle();
    const double theta = angle * std::numbers::pi / 180.0;
    const double bw = std::round(std::abs(std::cos(theta)) * w + std::abs(std::sin(theta)) * h);
    const double bh = std::round(std::abs(std::cos(theta)) * h + std::abs(std::sin(theta)) * w);
    QPointF origine;
    if (angle >= 0 && angle <= 90)
        origine = {0, std::abs(std::round(std::sin(theta) * w))};
    else if (angle < 0 && angle >= -90)
        origine = {std::abs(std::round(std::sin(theta) * h)), 0};
    else if (angle > 90)
        origine = {std::abs(std::round(std::cos(theta) * w)), bh};
    else
        origine = {bw, std::abs(std::round(std::cos(theta) * h))};
    if (!X.Transparent)
        Canvas.fillRect(R, CouleurTColor(X.Couleur));
    Canvas.save();
    Canvas.setFont(police);
    Canvas.translate(R.topLeft() + origine);
    Canvas.rotate(-angle);
    if (X.Relief) {
        Canvas.setPen(QColor(0x80, 0x80, 0x80));
        Canvas.drawText(QPointF(1, 1 + mesures.ascent()), X.Caption);
    }
    Canvas.setPen(CouleurTColor(X.Police.Couleur));
    Canvas.drawText(QPointF(0, mesures.ascent()), X.Caption);
    Canvas.restore();
}

Qt::BrushStyle Brosse(TBrushStyle B)
{
    switch (B) {
    case bsSolid: return Qt::SolidPattern;
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

void DessinerForme(const TCShape& S, QPainter& Canvas, const QRect& R, double Echelle)
{
    const int epaisseur = static_cast<int>(std::lround(S.Contour * Echelle));
    Canvas.setPen(S.Contour > 0 ? QPen(CouleurTColor(S.CouleurContour), std::max(1, epaisseur)) : QPen(Qt::NoPen));
    Canvas.setBrush(QBrush(CouleurTColor(S.Couleur), Brosse(S.Brosse)));
    const int l = R.left(), t = R.top(), r = R.right(), b = R.bottom();
    const QRectF ellipse(R);
    switch (S.Forme) {
    case cstRectangle: Canvas.drawRect(R); break;
    case cstRoundRect: {
        const double coin = std::round(16 * Echelle) / 2;
        Canvas.drawRoundedRect(R, coin, coin);
        break;
    }
    case cstEllipse: Canvas.drawEllipse(R); break;
    case cstVGLigne: Canvas.drawLine(l, t, l, b); break;
    case cstVDLigne: Canvas.drawLine(r, t, r, b); break;
    case cstHHLigne: Canvas.drawLine(l, t, r, t); break;
    case cstHBLigne: Canvas.drawLine(l, b, r, b); break;
    case cstGDLigne: Canvas.drawLine(l, t, r, b); break;
    case cstDGLigne: Canvas.drawLine(r, t, l, b); break;
    case cstHGArc: Canvas.drawArc(ellipse, 90 * 16, 90 * 16); break;
    case cstHDArc: Canvas.drawArc(ellipse, 0, 90 * 16); break;
    case cstBDArc: Canvas.drawArc(ellipse, 270 * 16, 90 * 16); break;
    case cstBGArc: Canvas.drawArc(ellipse, 180 * 16, 90 * 16); break;
    case cstPoints: {
        const int d = std::max(1, static_cast<int>(std::lround(S.Contour * Echelle)));
        for (int x = l; x + d <= r; x += 4 * d)
            Canvas.fillRect(QRect(x, b - d + 1, d, d), CouleurTColor(S.CouleurContour));
        break;
    }
    }
}

void DessinerImage(const TCImage& I, QPainter& Canvas, const QRect& R, TListeImages& Images, double Echelle)
{
    try {
        EtirerImage(Canvas, Images.LImages(I.NomFichier), R, I.Transparence);
    } catch (const Exception& e) {
        // A missing or unreadable picture prints its frame and its name instead of stopping.
        ZUBLog::Signaler(QStringLiteral("Image \"%1\" non imprimée : %2").arg(I.NomFichier, e.Message()));
        Cadre(Canvas, R, I.NomFichier, Echelle);
    }
}

} // namespace

QColor CouleurTColor(qint32 Couleur)
{
    return QColor(Couleur & 0xFF, (Couleur >> 8) & 0xFF, (Couleur >> 16) & 0xFF);
}

QRect TRepereDessin::Rectangle(const TRectangle& R) const
{
    const auto x = [this](int v) { return static_cast<int>(std::floor(v * EchelleX)) + DecalageX; };
    const auto y = [this](int v) { return static_cast<int>(std::floor(v * EchelleY)) + DecalageY; };
    return QRect(QPoint(x(R.Left), y(R.Top)), QPoint(x(R.Right - 1), y(R.Bottom - 1)));
}

QRect DessinerComposant(const TCComposant& C, QPainter& Canvas, const TRepereDessin& Repere, TListeImages& Images)
{
    const QRect r = Repere.Rectangle(C.Rect);
    const double echelle = Repere.EchelleY;
    if (const auto* bande = dynamic_cast<const TCBande*>(&C)) {
        // A white band only gives its place; a coloured one is a filled rectangle.
        if (bande->Couleur != clBlanc)
            Canvas.fillRect(r, CouleurTColor(bande->Couleur));
    } else if (const auto* x = dynamic_cast<const TCXLabel*>(&C)) {
        DessinerXLabel(*x, Canvas, r, echelle);
    } else if (const auto* l = dynamic_cast<const TCLabel*>(&C)) {
        DessinerLabel(*l, Canvas, r, echelle);
    } else if (const auto* s = dynamic_cast<const TCShape*>(&C); s && !dynamic_cast<const TCCommentaire*>(&C)) {
        DessinerForme(*s, Canvas, r, echelle);
    } else if (const auto* i = dynamic_cast<const TCImage*>(&C)) {
        DessinerImage(*i, Canvas, r, Images, echelle);
    } else if (dynamic_cast<const TCOle*>(&C)) {
        Cadre(Canvas, r, QStringLiteral("(OLE)"), echelle);
    } else if (const auto* g = dynamic_cast<const TCChart*>(&C)) {
        Cadre(Canvas, r, g->Titre, echelle);
    } else {
        return QRect();
    }
    return r;
}
