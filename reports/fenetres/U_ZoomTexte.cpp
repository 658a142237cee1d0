/*
 * Zooms an editor's text by laying its document out for a paint device that reports a scaled
 * resolution, so the document's formatting is not altered. The other functions compute the
 * percentage that fits a page in the view and the text width at a percentage.
 */
#include "U_ZoomTexte.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPageLayout>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

int TZoomTexte::metric(PaintDeviceMetric Metrique) const
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const qreal dpi = ecran ? ecran->logicalDotsPerInchY() : 96.0;
    switch (Metrique) {
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    // At 96 dpi and 150 % this reports 144, so a font sized in points is laid out half as large
    // again.
    case PdmPhysicalDpiY: return qRound(dpi * FPourcentage / 100);
    case PdmWidth:
    case PdmHeight: return 100000;
    case PdmWidthMM:
    case PdmHeightMM: return qRound(100000 * 25.4 / (dpi * FPourcentage / 100));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(Metrique);
    }
}

// On a 96 dpi screen, A4 measures about 793 by 1123 pixels; a view of 800 by 600 gives 100 for the
// width, 53 for the whole page and 26 for two pages, one above the other. Fractions are cut, not
// rounded, so the page does not overflow the view.
int PourcentagePage(TZoomPage Mode, const QPageLayout& Page, const QSize& Vue, qreal DpiEcran)
{
    const QSizeF papier = Page.fullRectPoints().size() * DpiEcran / 72.0;
    if (Mode == TZoomPage::zpAucun || papier.isEmpty() || Vue.isEmpty())
        return 100;
    const qreal largeur = Vue.width() / papier.width();
    const qreal hauteur = Vue.height() / papier.height();
    qreal part = largeur;
    if (Mode == TZoomPage::zpPageEntiere)
        part = std::min(largeur, hauteur);
    else if (Mode == TZoomPage::zpDeuxPages)
        part = std::min(largeur, hauteur / 2);
    return std::clamp(int(part * 100), 10, 500);
}

qreal LargeurTextePage(const QPageLayout& Page, int Pourcentage, qreal DpiEcran)
{
    return Page.paintRectPoints().width() * DpiEcran / 72.0 * Pourcentage / 100;
}

void AppliquerZoom(QTextEdit& Editeur, int Pourcentage, std::unique_ptr<TZoomTexte>& Peripherique)
{
    QTextDocument& document = *Editeur.document();
    std::unique_ptr<TZoomTexte> ancien = std::move(Peripherique);
    if (Pourcentage != 100)
        Peripherique = std::make_unique<TZoomTexte>(Pourcentage);
    // At 100 the pointer is null, which returns the layout to its default metrics. The layout does
    // not own the device: Peripherique must outlive its use.
    document.documentLayout()->setPaintDevice(Peripherique.get());
    // The layout measures again with the new device, then the old one can go.
    document.markContentsDirty(0, document.characterCount());
    Editeur.viewport()->update();
}
