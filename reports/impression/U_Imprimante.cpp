/*
 * Runs one print job at a time on a Qt printer. BeginDoc opens a painter, NewPage moves on, and
 * EndDoc or Abort closes it; the painter's existence is the job's state, and these last three do
 * nothing without it. The printable frame is recomputed at the start of each page, since the
 * orientation may have changed.
 */
#include "U_Imprimante.h"

#include "U_Impression.h"

#include <QPageLayout>

#include <algorithm>
#include <cmath>

TInfosMargesImp CalculerCadreImprimable(const TMesuresPeripherique& M)
{
    // 6 mm in device pixels: at 600 pixels per inch, 141.7 rounds to 142.
    const int mx = static_cast<int>(std::lround(M.PixelsParPouceX * 6 / 25.4));
    const int my = static_cast<int>(std::lround(M.PixelsParPouceY * 6 / 25.4));
    TInfosMargesImp c;
    // Only what the device's own margin does not cover is added: 142 wanted and 100 unprintable
    // leave 42; with 200 unprintable the frame starts at 0.
    c.Page.Left = std::max(0, mx - M.DecalageX);
    c.Page.Top = std::max(0, my - M.DecalageY);
    // The far margin is what remains of the paper: 4960 - 4760 - 100 = 100, so r is 42, Right 4718
    // and, with Left at 42, Largeur 4676.
    const int r = std::max(0, mx - (M.LargeurPhysique - M.LargeurImprimable - M.DecalageX));
    const int b = std::max(0, my - (M.HauteurPhysique - M.HauteurImprimable - M.DecalageY));
    c.Page.Right = M.LargeurImprimable - r;
    c.Page.Bottom = M.HauteurImprimable - b;
    c.Largeur = c.Page.Right - c.Page.Left;
    c.Hauteur = c.Page.Bottom - c.Page.Top;
    return c;
}

TImprimante::TImprimante() : FPrinter(QPrinter::HighResolution) {}

TImprimante::~TImprimante()
{
    if (FPainter) Abort();
}

namespace {

TMesuresPeripherique Mesures(QPrinter& p)
{
    const QRect papier = p.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = p.pageRect(QPrinter::DevicePixel).toRect();
    TMesuresPeripherique m;
    m.LargeurPhysique = papier.width();
    m.HauteurPhysique = papier.height();
    m.DecalageX = page.x() - papier.x();
    m.DecalageY = page.y() - papier.y();
    m.LargeurImprimable = page.width();
    m.HauteurImprimable = page.height();
    m.PixelsParPouceX = p.logicalDpiX();
    m.PixelsParPouceY = p.logicalDpiY();
    return m;
}

} // namespace

void TImprimante::BeginDoc(TPrinterOrientation Orientation, const QString& NomSpool)
{
    if (FPainter) Abort();
    FPrinter.setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Measured after the orientation is set, as that swaps the paper's sides.
    FInfosMargesImp = CalculerCadreImprimable(Mesures(FPrinter));
    FPrinter.setDocName(NomSpool);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&FPrinter))
        throw EMoteurImpression(ceAutreErreur, QStringLiteral("impression de \"%1\" refusée par l'imprimante \"%2\"")
                                                   .arg(NomSpool, FPrinter.printerName()));
    // Kept only once begun, so a refused job leaves Printing() false.
    FPainter = std::move(painter);
}

void TImprimante::NewPage()
{
    if (!FPainter) return;
    FPrinter.newPage();
    FInfosMargesImp = CalculerCadreImprimable(Mesures(FPrinter));
}

void TImprimante::SetOrientation(TPrinterOrientation Orientation)
{
    FPrinter.setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TImprimante::EndDoc()
{
    if (!FPainter) return;
    FPainter->end();
    FPainter.reset();
}

void TImprimante::Abort()
{
    if (!FPainter) return;
    // Must precede end(), which would otherwise complete the job.
    FPrinter.abort();
    FPainter->end();
    FPainter.reset();
}

void TImprimante::SetCopies(int Copies)
{
    if (!Printing()) FPrinter.setCopyCount(Copies);
}

int TImprimante::LargeurPageEnCours() const
{
    return FInfosMargesImp.Largeur;
}

int TImprimante::HauteurPageEnCours() const
{
    return FInfosMargesImp.Hauteur;
}
