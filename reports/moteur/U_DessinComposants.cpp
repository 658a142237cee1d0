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

// The text with a line break after the last blank once a line holds as many characters as the
// label's width takes at the paragraph's average character width.
QString CouperLignes(const QString& Texte, int Largeur, const QFontMetrics& Mesures)
{
    QStringList paragraphes = QString(Texte).replace(QStringLiteral("\r\n"), QStringLiteral("\u00A7")).split(u'\u00A7');
    for (QString& p : paragraphes) {
        if (p.isEmpty())
            continue;
        const double moyenne = double(Mesures.horizontalAdvance(p)) / p.size();
        const int c = moyenne > 0 ? static_cast<int>(std::nearbyint(Largeur / moyenne)) : p.size();
        int compte = 0;
        qsizetype blanc = -1;
        for (qsizetype i = 0; i < p.size(); ++i) {
            if (p[i] == u' ')
                blanc = i;
            if (++compte >= c && blanc >= 0) {
                p.insert(blanc + 1, QStringLiteral("\r\n"));
                i = blanc + 2;
                compte = static_cast<int>(i - blanc - 2);
                blanc = -1;
            }
        }
    }
    return paragraphes.join(QStringLiteral("\r\n"));
}

// On the printer an auto-size label's widest line is brought to the label's width by one device
// unit of character height at a time.
void AjusterPolice(QFont& Police, const QString& Texte, int Largeur)
{
    QString ligne;
    for (const QString& l : Texte.split(QStringLiteral("\r\n")))
        if (l.size() > ligne.size())
            ligne = l;
    const auto largeur = [&] { return QFontMetrics(Police).horizontalAdvance(ligne); };
    if (largeur() > Largeur + 2) {
        while (largeur() > Largeur + 2 && Police.pixelSize() > 1)
            Police.setPixelSize(Police.pixelSize() - 1);
        return;
    }
    while (largeur() <= Largeur + 2 && Police.pixelSize() < 2000)
        Police.setPixelSize(Police.pixelSize() + 1);
    Police.setPixelSize(Police.pixelSize() - 1);
}

void DessinerLabel(const TCLabel& L, QPainter& Canvas, const QRect& R, const TRepereDessin& Repere)
{
    if (L.Invisible())
        return;
    if (Repere.Dest == diNeant) {
        // The miniature page shows a text as a line across it.
        if (L.DessinerTexte) {
            Canvas.setPen(QPen(Qt::black, 1));
            Canvas.drawLine(R.left() + 16, R.center().y(), R.right() - 16, R.center().y());
        }
        return;
    }
    if (!L.Transparent)
        Canvas.fillRect(R, CouleurTColor(L.Couleur));
    if (!L.DessinerTexte)
        return;
    QFont police = PoliceQt(L.Police, Repere.EchelleY);
    QString texte = L.Caption;
    const int w = R.width();
    if (!L.AutoSize && L.RetourALaLigne && !texte.isEmpty())
        texte = CouperLignes(texte, w, QFontMetrics(police));
    if (Repere.Dest == diImprimante && L.AutoSize && texte.size() > 3)
        AjusterPolice(police, texte, w);
    Canvas.setFont(police);
    Canvas.setPen(CouleurTColor(L.Police.Couleur));
    const QFontMetrics mesures(police);
    const int h = mesures.height();
    int y = R.top() - h;
    Canvas.save();
    Canvas.setClipRect(R);
    for (QString ligne : texte.split(QStringLiteral("\r\n"))) {
        y += h;
        if (ligne.isEmpty())
            continue;
        const int largeur = mesures.horizontalAdvance(ligne);
        if (!L.AutoSize && largeur > w)
            ligne = LigneCoupee(ligne, w, largeur, L.Alignement);
        const QRect zone(R.left(), y, w, h);
        const Qt::Alignment alignement = L.Alignement == taRightJustify ? Qt::AlignRight
                                         : L.Alignement == taCenter     ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft;
        Canvas.drawText(zone, alignement | Qt::AlignTop | Qt::TextSingleLine, ligne);
    }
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

void DessinerForme(const TCShape& S, QPainter& Canvas, const QRect& R, const TRepereDessin& Repere)
{
    const double Echelle = Repere.EchelleY;
    QColor contour = CouleurTColor(S.CouleurContour);
    if (Repere.Dest == diNeant && contour == Qt::black)
        contour = QColor(0x80, 0x80, 0x80);
    Canvas.setPen(S.Contour > 0 ? QPen(contour, std::max(1, EpaisseurContour(S, Repere))) : QPen(Qt::NoPen));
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

// The outline's width on the destination: halved on the miniature page, at least 2 dots on a fine
// printer and scaled by half the page's scale beyond.
int EpaisseurContour(const TCShape& S, const TRepereDessin& Repere)
{
    switch (Repere.Dest) {
    case diNeant: return std::max(1, S.Contour / 2);
    case diImprimante:
        if (S.Contour < 2)
            return Repere.Resolution >= 301 ? 2 : S.Contour;
        return static_cast<int>(std::lround(S.Contour * Repere.EchelleY / 2));
    default: return S.Contour;
    }
}

namespace {

TDessinGraphique& DessinGraphique()
{
    static TDessinGraphique dessin;
    return dessin;
}

} // namespace

void InstallerDessinGraphique(TDessinGraphique Dessin)
{
    DessinGraphique() = std::move(Dessin);
}

QString LigneCoupee(const QString& Ligne, int Largeur, double LargeurLigne, TAlignment Alignement)
{
    const double moyenne = LargeurLigne / Ligne.size();
    const int garde = std::max(1, static_cast<int>(std::nearbyint(Largeur / moyenne)) - 1);
    return Alignement == taRightJustify ? Ligne.right(garde) : Ligne.left(garde);
}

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
        if (Repere.Dest != diNeant)
            DessinerXLabel(*x, Canvas, r, echelle);
    } else if (const auto* l = dynamic_cast<const TCLabel*>(&C)) {
        DessinerLabel(*l, Canvas, r, Repere);
    } else if (const auto* d = dynamic_cast<const TCLigneDer*>(&C)) {
        // The last line of a page: only where another detail band would run into the footer.
        const TCBande* bande = d->BandeMere();
        if (Repere.HauteurPageOrg > 0
            && !(bande && bande->TypeBande() == tbDetail
                 && Repere.HauteurPageOrg < d->Rect.Bottom + bande->Rect.Hauteur() + d->HauteurBDP))
            return QRect();
        DessinerForme(*d, Canvas, r, Repere);
    } else if (const auto* z = dynamic_cast<const TCCommentaire*>(&C)) {
        DessinerForme(*z, Canvas, r, Repere);
        if (Repere.DessinerCommentaire)
            Repere.DessinerCommentaire(*z, Canvas, Repere);
    } else if (const auto* s = dynamic_cast<const TCShape*>(&C)) {
        DessinerForme(*s, Canvas, r, Repere);
    } else if (const auto* i = dynamic_cast<const TCImage*>(&C)) {
        DessinerImage(*i, Canvas, r, Images, echelle);
    } else if (dynamic_cast<const TCOle*>(&C)) {
        Cadre(Canvas, r, QStringLiteral("(OLE)"), echelle);
    } else if (const auto* g = dynamic_cast<const TCChart*>(&C)) {
        if (DessinGraphique())
            DessinGraphique()(*g, Canvas, r);
        else
            Cadre(Canvas, r, g->Titre, echelle);
    } else {
        return QRect();
    }
    return r;
}
