/*
 * Builds a temporary Qt Charts scene from a template chart and renders it onto the caller's
 * canvas. A chart with depth is offered to DessinerGraphique3D first and is drawn flat here when
 * that returns false. The series are built one by one, the bars and lines feeding a shared
 * category list and a shared maximum; the axes come after them because they need both totals
 * complete.
 */
#include "U_GraphiqueQt.h"

#include "U_Graphique3D.h"
#include "U_Impression.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>
#include <QLocale>

namespace {

// Builds series Numero without a parent: the caller must add it to a chart, which then owns it.
// Categories and Maximum accumulate from call to call and are left alone by a pie. A type other
// than 0, 1 or 2 throws.
QAbstractSeries* Serie(const TCChart& G, int Numero, QStringList& Categories, double& Maximum)
{
    const TCSerie description = G.LSeries(Numero);
    const QList<TPointSerie> points = G.Points(Numero);
    const bool marques = description.Marques == u'V';
    switch (description.TypeSerie) {
    case 0: {
        // Bars keep the chart's own colours.
        auto* barres = new QBarSeries;
        auto* ensemble = new QBarSet(description.NomSerie);
        for (const TPointSerie& p : points) {
            *ensemble << p.Valeur;
            // A label already met in another series is not added again: two series both labelled A
            // and B give two categories, not four.
            if (!Categories.contains(p.Libelle))
                Categories << p.Libelle;
            Maximum = std::max(Maximum, p.Valeur);
        }
        barres->append(ensemble);
        barres->setLabelsVisible(marques);
        barres->setName(description.NomSerie);
        return barres;
    }
    case 1: {
        auto* secteurs = new QPieSeries;
        secteurs->setName(description.NomSerie);
        for (const TPointSerie& p : points) {
            QPieSlice* part = secteurs->append(p.Libelle, p.Valeur);
            part->setLabelVisible(marques);
        }
        return secteurs;
    }
    case 2: {
        auto* ligne = new QLineSeries;
        ligne->setName(description.NomSerie);
        ligne->setColor(CouleurTColor(description.Couleur));
        for (int i = 0; i < points.size(); ++i) {
            // The abscissa is the point's rank, since a bar category axis places its categories at
            // 0, 1, 2 and so on.
            ligne->append(i, points[i].Valeur);
            if (!Categories.contains(points[i].Libelle))
                Categories << points[i].Libelle;
            Maximum = std::max(Maximum, points[i].Valeur);
        }
        ligne->setPointLabelsVisible(marques);
        return ligne;
    }
    default: throw EMoteurImpression(ceAutreErreur, QStringLiteral("Type de série graphique non correct !"));
    }
}

} // namespace

void DessinerGraphiqueQt(const TCChart& Graphique, QPainter& Canvas, const QRect& Rectangle)
{
    if (Graphique.Pourcentage3D != 0 && DessinerGraphique3D(Graphique, Canvas, Rectangle))
        return;
    // The scene owns the chart, and the chart its series and axes, so leaving the function frees
    // them all, even when Serie throws.
    QGraphicsScene scene;
    auto* graphique = new QChart;
    scene.addItem(graphique);
    graphique->setTitle(Graphique.Titre);
    QFont titre = graphique->titleFont();
    titre.setPointSize(12);
    graphique->setTitleFont(titre);
    graphique->setBackgroundBrush(CouleurTColor(Graphique.CouleurVolet));
    graphique->setPlotAreaBackgroundBrush(CouleurTColor(Graphique.CouleurFond));
    graphique->setPlotAreaBackgroundVisible(true);
    graphique->setDropShadowEnabled(false);
    graphique->legend()->setVisible(Graphique.Legende);
    // The scene is rendered once, at once: an animated chart would be caught before reaching its
    // final state.
    graphique->setAnimationOptions(QChart::NoAnimation);
    // The axes' and labels' numbers as a French reader writes them: "132,0", not "132.0".
    graphique->setLocalizeNumbers(true);
    graphique->setLocale(QLocale(QLocale::French, QLocale::France));
    QStringList categories;
    double maximum = 0;
    bool axes = false;
    for (int i = 1; i <= Graphique.NbSeries(); ++i) {
        QAbstractSeries* serie = Serie(Graphique, i, categories, maximum);
        graphique->addSeries(serie);
        axes = axes || serie->type() != QAbstractSeries::SeriesTypePie;
        if (auto* secteurs = qobject_cast<QPieSeries*>(serie)) {
            const QColor couleur = CouleurTColor(Graphique.LSeries(i).Couleur);
            // Each slice is a lighter shade of the series colour by its rank: factors 100, 115,
            // 130 for the first three.
            for (QPieSlice* part : secteurs->slices())
                part->setBrush(couleur.lighter(100 + 15 * static_cast<int>(secteurs->slices().indexOf(part))));
        }
    }
    if (axes) {
        auto* x = new QBarCategoryAxis;
        x->append(categories);
        auto* y = new QValueAxis;
        // Leaves a tenth of headroom above the highest value: 200 gives an axis up to 220. Without
        // a positive value the range is 0 to 1, so it is never empty.
        y->setRange(0, maximum > 0 ? maximum * 1.1 : 1);
        x->setGridLineVisible(false);
        y->setGridLineVisible(false);
        graphique->addAxis(x, Qt::AlignBottom);
        graphique->addAxis(y, Qt::AlignLeft);
        for (QAbstractSeries* s : graphique->series())
            if (s->type() != QAbstractSeries::SeriesTypePie) {
                // A series can only be attached to axes the chart already holds, hence after
                // addAxis.
                s->attachAxis(x);
                s->attachAxis(y);
            }
    }
    // Laid out at one and a half times the component's size, then drawn into its rectangle.
    const QRectF source(0, 0, Graphique.Rect.Largeur() * 1.5, Graphique.Rect.Hauteur() * 1.5);
    graphique->setGeometry(source);
    scene.setSceneRect(source);
    // The render keeps proportions: a component of 200 by 100 is laid out on 300 by 150, then
    // scaled to fit inside Rectangle.
    scene.render(&Canvas, Rectangle, source);
}

void InstallerGraphiquesQt()
{
    InstallerDessinGraphique(DessinerGraphiqueQt);
}
