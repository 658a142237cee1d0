#include "U_Graphique3D.h"

#include "U_CreationComposants.h"
#include "U_DessinComposants.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

struct TEntreeLegende {
    QString Libelle;
    QColor Couleur;
};

QString Valeur(double V)
{
    return QLocale(QLocale::French, QLocale::France).toString(V, 'f', V == std::floor(V) ? 0 : 2);
}

// The parts of the chart: its title above, its legend on the right, the plot in what remains.
struct TZones {
    QRectF Titre, Trace, Legende;
    double Police = 10;
};

TZones Decouper(const TCChart& G, const QRectF& R)
{
    TZones z;
    z.Police = std::max(4.0, R.height() / 22);
    const double marge = R.height() * 0.04;
    QRectF reste = R.adjusted(marge, marge, -marge, -marge);
    z.Titre = QRectF(reste.left(), reste.top(), reste.width(), z.Police * 2.2);
    reste.setTop(z.Titre.bottom() + marge);
    if (G.Legende) {
        z.Legende = QRectF(reste.right() - reste.width() * 0.28, reste.top(), reste.width() * 0.28, reste.height());
        reste.setRight(z.Legende.left() - marge);
    }
    z.Trace = reste;
    return z;
}

void Police(QPainter& P, double Pixels, bool Gras = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(1, qRound(Pixels)));
    f.setBold(Gras);
    P.setFont(f);
}

void DessinerLegende(QPainter& P, const QRectF& Zone, double Taille, const QList<TEntreeLegende>& Entrees)
{
    if (Zone.isEmpty())
        return;
    Police(P, Taille * 0.9);
    double y = Zone.top();
    for (const TEntreeLegende& e : Entrees) {
        P.fillRect(QRectF(Zone.left(), y + Taille * 0.2, Taille * 0.8, Taille * 0.8), e.Couleur);
        P.setPen(Qt::black);
        P.drawText(QRectF(Zone.left() + Taille * 1.2, y, Zone.width() - Taille * 1.2, Taille * 1.2), Qt::AlignLeft | Qt::AlignVCenter, e.Libelle);
        y += Taille * 1.4;
    }
}

// The point of the ellipse Disque at Angle (sixteenths of a degree, counterclockwise from three
// o'clock, as QPainter's pies).
QPointF PointEllipse(const QRectF& Disque, double Angle)
{
    const double radians = qDegreesToRadians(Angle / 16.0);
    return {Disque.center().x() + std::cos(radians) * Disque.width() / 2, Disque.center().y() - std::sin(radians) * Disque.height() / 2};
}

// The wall under the rim of Disque from Debut to Fin (sixteenths of a degree, Debut below Fin):
// the part of that rim in front (the lower half of the ellipse, 180 to 360 degrees) and the same
// arc Hauteur lower, as one shape; empty when the rim lies wholly behind. One shape whatever the
// device's resolution: a printer's page needs no more than a screen.
QPolygonF FaceMur(const QRectF& Disque, int Debut, int Fin, double Hauteur)
{
    constexpr int Tour = 360 * 16, Points = 48;
    QPolygonF face;
    for (int k = -2; k <= 1 && face.isEmpty(); ++k) {
        const double de = std::max<double>(Debut, Tour / 2 + k * Tour), a = std::min<double>(Fin, Tour + k * Tour);
        if (a <= de)
            continue;
        for (int i = 0; i <= Points; ++i)
            face << PointEllipse(Disque, de + (a - de) * i / Points);
        for (int i = Points; i >= 0; --i)
            face << PointEllipse(Disque, de + (a - de) * i / Points) + QPointF(0, Hauteur);
    }
    return face;
}

// A disc tilted to a flat ellipse (its height 55 % of its width) standing on its wall, the wall
// Profondeur percent of the ellipse's height; parts clockwise from twelve o'clock.
void DessinerSecteurs(QPainter& P, const TCChart& G, int Numero, const QRectF& Zone, double Taille, QList<TEntreeLegende>& Legende)
{
    const TCSerie serie = G.LSeries(Numero);
    const QList<TPointSerie> points = G.Points(Numero);
    double total = 0;
    for (const TPointSerie& p : points)
        total += std::max(0.0, p.Valeur);
    const double profondeur = std::clamp(G.Pourcentage3D, 1, 100) / 100.0;
    const double largeur = std::min(Zone.width() * 0.9, Zone.height() * 0.9 / (0.55 * (1 + profondeur)));
    const double hauteur = largeur * 0.55, mur = hauteur * profondeur;
    const QRectF disque(Zone.center().x() - largeur / 2, Zone.center().y() - (hauteur + mur) / 2, largeur, hauteur);
    const QColor base = CouleurTColor(serie.Couleur);
    struct TPart {
        int Debut, Etendue;
        QColor Couleur;
        QString Libelle;
        double Valeur;
    };
    QList<TPart> parts;
    int angle = 90 * 16;
    for (int i = 0; i < points.size(); ++i) {
        const QColor couleur = base.lighter(100 + 15 * i);
        Legende << TEntreeLegende{points[i].Libelle, couleur};
        if (total <= 0 || points[i].Valeur <= 0)
            continue;
        const int etendue = -qRound(360 * 16 * points[i].Valeur / total);
        parts << TPart{angle, etendue, couleur, points[i].Libelle, points[i].Valeur};
        angle += etendue;
    }
    P.setPen(Qt::NoPen);
    // The wall: under each part, the front of its rim lowered by the wall's height, darker.
    for (const TPart& p : parts) {
        const QPolygonF face = FaceMur(disque, p.Debut + p.Etendue, p.Debut, mur);
        if (face.isEmpty())
            continue;
        P.setBrush(p.Couleur.darker(150));
        P.drawPolygon(face);
    }
    for (const TPart& p : parts) {
        P.setBrush(p.Couleur);
        P.setPen(QPen(p.Couleur.darker(130), 0));
        P.drawPie(disque, p.Debut, p.Etendue);
    }
    if (serie.Marques != u'V')
        return;
    Police(P, Taille * 0.8);
    P.setPen(Qt::black);
    for (const TPart& p : parts) {
        const double milieu = qDegreesToRadians((p.Debut + p.Etendue / 2.0) / 16.0);
        const QPointF ici(disque.center().x() + std::cos(milieu) * largeur * 0.58, disque.center().y() - std::sin(milieu) * hauteur * 0.62);
        P.drawText(QRectF(ici.x() - Taille * 3, ici.y() - Taille * 0.6, Taille * 6, Taille * 1.2), Qt::AlignCenter, Valeur(p.Valeur));
    }
}

// Bars as boxes: the front face, then the top and side faces going back up and right by
// Profondeur percent of a bar's width; the categories below the base line.
void DessinerBarres(QPainter& P, const TCChart& G, const QRectF& Zone, double Taille, QList<TEntreeLegende>& Legende)
{
    QStringList categories;
    double maximum = 0;
    for (int i = 1; i <= G.NbSeries(); ++i)
        for (const TPointSerie& p : G.Points(i)) {
            if (!categories.contains(p.Libelle))
                categories << p.Libelle;
            maximum = std::max(maximum, p.Valeur);
        }
    if (categories.isEmpty())
        return;
    const double groupe = Zone.width() / categories.size();
    const double largeur = groupe * 0.7 / G.NbSeries();
    const double dx = largeur * std::clamp(G.Pourcentage3D, 1, 100) / 100.0, dy = dx * 0.7;
    const double bas = Zone.bottom() - Taille * 1.4, haut = Zone.top() + dy + Taille * 1.2;
    const double echelle = maximum > 0 ? (bas - haut) / maximum : 0;
    P.setPen(QPen(Qt::black, 0));
    P.drawLine(QPointF(Zone.left(), bas), QPointF(Zone.right(), bas));
    Police(P, Taille * 0.8);
    for (int c = 0; c < categories.size(); ++c)
        P.drawText(QRectF(Zone.left() + c * groupe, bas + Taille * 0.2, groupe, Taille * 1.2), Qt::AlignCenter, categories[c]);
    for (int i = 1; i <= G.NbSeries(); ++i) {
        const TCSerie serie = G.LSeries(i);
        const QColor couleur = CouleurTColor(serie.Couleur);
        Legende << TEntreeLegende{serie.NomSerie, couleur};
        for (const TPointSerie& p : G.Points(i)) {
            const double x = Zone.left() + categories.indexOf(p.Libelle) * groupe + groupe * 0.15 + (i - 1) * largeur;
            const double sommet = bas - std::max(0.0, p.Valeur) * echelle;
            P.setPen(QPen(couleur.darker(160), 0));
            P.setBrush(couleur);
            P.drawRect(QRectF(x, sommet, largeur, bas - sommet));
            P.setBrush(couleur.lighter(130));
            P.drawPolygon(QPolygonF{{x, sommet}, {x + dx, sommet - dy}, {x + largeur + dx, sommet - dy}, {x + largeur, sommet}});
            P.setBrush(couleur.darker(130));
            P.drawPolygon(QPolygonF{{x + largeur, sommet}, {x + largeur + dx, sommet - dy}, {x + largeur + dx, bas - dy}, {x + largeur, bas}});
            if (serie.Marques == u'V') {
                P.setPen(Qt::black);
                P.drawText(QRectF(x - groupe / 2, sommet - dy - Taille * 1.2, largeur + groupe, Taille * 1.2), Qt::AlignCenter, Valeur(p.Valeur));
            }
        }
    }
}

} // namespace

bool DessinerGraphique3D(const TCChart& Graphique, QPainter& Canvas, const QRect& Rectangle)
{
    if (Graphique.NbSeries() == 0)
        return false;
    const int type = Graphique.LSeries(1).TypeSerie;
    for (int i = 1; i <= Graphique.NbSeries(); ++i)
        if (Graphique.LSeries(i).TypeSerie != type || (type != 0 && type != 1))
            return false;
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing);
    Canvas.fillRect(Rectangle, CouleurTColor(Graphique.CouleurVolet));
    const TZones zones = Decouper(Graphique, Rectangle);
    Canvas.fillRect(zones.Trace, CouleurTColor(Graphique.CouleurFond));
    Police(Canvas, zones.Police * 1.2, true);
    Canvas.setPen(Qt::black);
    Canvas.drawText(zones.Titre, Qt::AlignCenter, Graphique.Titre);
    QList<TEntreeLegende> legende;
    if (type == 1) {
        // Several pies share the width, one beside the other.
        const double part = zones.Trace.width() / Graphique.NbSeries();
        for (int i = 1; i <= Graphique.NbSeries(); ++i)
            DessinerSecteurs(Canvas, Graphique, i, QRectF(zones.Trace.left() + (i - 1) * part, zones.Trace.top(), part, zones.Trace.height()),
                             zones.Police, legende);
    } else {
        DessinerBarres(Canvas, Graphique, zones.Trace, zones.Police, legende);
    }
    DessinerLegende(Canvas, zones.Legende, zones.Police, legende);
    Canvas.restore();
    return true;
}
