#include "U_ZoomTexte.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>

int TZoomTexte::metric(PaintDeviceMetric Metrique) const
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const qreal dpi = ecran ? ecran->logicalDotsPerInchY() : 96.0;
    switch (Metrique) {
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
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

void AppliquerZoom(QTextEdit& Editeur, int Pourcentage, std::unique_ptr<TZoomTexte>& Peripherique)
{
    QTextDocument& document = *Editeur.document();
    std::unique_ptr<TZoomTexte> ancien = std::move(Peripherique);
    if (Pourcentage != 100)
        Peripherique = std::make_unique<TZoomTexte>(Pourcentage);
    document.documentLayout()->setPaintDevice(Peripherique.get());
    // The layout measures again with the new device, then the old one can go.
    document.markContentsDirty(0, document.characterCount());
    Editeur.viewport()->update();
}
