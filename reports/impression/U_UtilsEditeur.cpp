/*
 * Loads and caches the pictures of reports, draws them on a painter either run by run or as a
 * whole, and offers small conversions for lengths, points and titles. The cache keeps names and
 * images in two parallel lists, so an index found in one serves the other.
 */
#include "U_UtilsEditeur.h"

#include "U_Impression.h"

#include <QFileInfo>
#include <QPainter>

#include <cmath>

const QImage& TListeImages::LImages(const QString& Value)
{
    const int i = FIndex.indexOf(Value);
    // Each image has its own allocation, so a reference handed out stays valid as the list grows,
    // until ToutSupprimer.
    if (i >= 0) return *FImages[static_cast<size_t>(i)];
    const QString ext = QFileInfo(Value).suffix().toLower();
    const char* format = "BMP";
    if (ext == u"jpg" || ext == u"jpeg") format = "JPEG";
    else if (ext == u"png") format = "PNG";
    auto image = std::make_unique<QImage>();
    if (!image->load(Value, format)) throw EMoteurImpression(ceOuvertureImpossible, Value);
    // Recorded only after a successful load: a file that failed is tried again at the next
    // request, and both lists stay aligned.
    FIndex.append(Value);
    FImages.push_back(std::move(image));
    return *FImages.back();
}

void TListeImages::ToutSupprimer()
{
    FIndex.clear();
    FImages.clear();
    FAbsentes.clear();
}

bool TListeImages::PremiereAbsence(const QString& Value)
{
    if (FAbsentes.contains(Value))
        return false;
    FAbsentes.append(Value);
    return true;
}


namespace {

bool FormatAccepte(const QImage& Bitmap)
{
    switch (Bitmap.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_RGB888:
    case QImage::Format_RGB32: return true;
    default: return false;
    }
}

} // namespace

void ImprimerParPlagesCouleur(QPainter& Canvas, const QImage& Bitmap, const QRect& Rect)
{
    if (!FormatAccepte(Bitmap))
        throw EInvalidGraphic(QStringLiteral("Seuls les bitmaps 8bits et 24bits sont gérés !"));
    if (Bitmap.isNull()) return;
    const double sx = double(Rect.width()) / Bitmap.width();
    const double sy = double(Rect.height()) / Bitmap.height();
    for (int y = 0; y < Bitmap.height(); ++y) {
        int x = 0;
        while (x < Bitmap.width()) {
            const QRgb couleur = Bitmap.pixel(x, y) & 0xFFFFFF;
            int fin = x + 1;
            while (fin < Bitmap.width() && (Bitmap.pixel(fin, y) & 0xFFFFFF) == couleur) ++fin;
            if (couleur != 0xFFFFFF) {
                const int gauche = Rect.left() + int(std::lround(x * sx));
                const int haut = Rect.top() + int(std::lround(y * sy));
                // With a scale of 2.5, a run from column 2 up to 5 starts at 5 and is lround(7.5)
                // = 8 wide, so it ends before 13, where the next run starts. The rectangle below
                // takes 12, as its corner points are inclusive.
                const int droite = gauche + int(std::lround((fin - x) * sx));
                const int bas = haut + int(std::lround(sy));
                Canvas.fillRect(QRect(QPoint(gauche, haut), QPoint(droite - 1, bas - 1)), QColor(couleur));
            }
            x = fin;
        }
    }
}

void EtirerImage(QPainter& Canvas, const QImage& Bitmap, const QRect& Rect, bool Transparent)
{
    Canvas.save();
    // Under AND, white source pixels leave the background unchanged and black ones stay black.
    if (Transparent) Canvas.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    Canvas.drawImage(Rect, Bitmap);
    Canvas.restore();
}

int CentimetresEnPixels(double Valeur, int PixelsParPouce)
{
    // At 96 pixels per inch, 1 cm gives 37.8, rounded to 38.
    return int(std::lround(PixelsParPouce * Valeur / 2.54));
}

float DistancePoints(const QPoint& A, const QPoint& B)
{
    const double dx = A.x() - B.x();
    const double dy = A.y() - B.y();
    return float(std::sqrt(dx * dx + dy * dy));
}

bool PointsEgaux(const QPoint& A, const QPoint& B)
{
    return A == B;
}

QString TitreCheminCourt(const QString& Texte)
{
    if (Texte.size() <= 30) return Texte;
    const int barre = Texte.lastIndexOf(u'\\');
    if (barre < 0) return QStringLiteral("...") + Texte.right(27);
    // The kept end includes its backslash: "C:\Documents\Rapports\Mensuels\etat.pdf" becomes
    // "C:\...\etat.pdf". The file name is not shortened, so the result can still exceed 30
    // characters.
    return Texte.left(2) + QStringLiteral("\\...") + Texte.mid(barre);
}

QRect RectMoins20(const QRect& R)
{
    return R.translated(-20, -20);
}

QRect RectPlus20(const QRect& R)
{
    return R.translated(20, 20);
}
