// The drawing helpers of the report components.

#include "U_Impression.h"
#include "U_UtilsEditeur.h"

#include <gtest/gtest.h>

#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

namespace {

// Counts the rectangles filled and remembers them.
QList<QRect> RectanglesRemplis(const QImage& image, const QRect& cible)
{
    // Filled through the pointer r of the recording engine while the painter is active, in the
    // order of the calls; the tests rely on that order.
    QList<QRect> rects;
    // Each filled run is one filled rectangle; counting non-white areas of an image would merge
    // neighbours, so the drawing goes to a device that records the calls.
    class Enregistreur : public QPaintEngine {
    public:
        // Must point to a list before any painter starts on the device.
        QList<QRect>* r;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // Both overloads are needed: QPainter passes integer or floating-point rectangles
        // depending on the call made, and either kind must end up in the list.
        void drawRects(const QRect* rs, int n) override { for (int i = 0; i < n; ++i) r->append(rs[i]); }
        void drawRects(const QRectF* rs, int n) override { for (int i = 0; i < n; ++i) r->append(rs[i].toRect()); }
        // Polygons and pixmaps are dropped, so an image drawn in one of those ways would leave the
        // list empty and fail the tests.
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return User; }
    };
    class Peripherique : public QPaintDevice {
    public:
        Enregistreur moteur;
        // QPaintDevice declares this method const but wants a modifiable engine back, hence the
        // cast.
        QPaintEngine* paintEngine() const override { return const_cast<Enregistreur*>(&moteur); }
        int metric(PaintDeviceMetric m) const override
        {
            // A 400 by 400 surface of depth 32; the remaining metrics, resolutions included,
            // answer 96.
            return m == PdmWidth || m == PdmHeight ? 400 : m == PdmDepth ? 32 : 96;
        }
    } peripherique;
    peripherique.moteur.r = &rects;
    QPainter p(&peripherique);
    ImprimerParPlagesCouleur(p, image, cible);
    p.end();
    return rects;
}

TEST(PlagesCouleur, BlancRienUneLigneDUneCouleurUnRectangle)
{
    QImage blanc(8, 4, QImage::Format_RGB888);
    blanc.fill(Qt::white);
    EXPECT_TRUE(RectanglesRemplis(blanc, QRect(0, 0, 80, 40)).isEmpty());

    QImage ligne = blanc;
    for (int x = 0; x < 8; ++x) ligne.setPixelColor(x, 1, Qt::blue);
    ligne.setPixelColor(2, 3, Qt::red);
    ligne.setPixelColor(3, 3, Qt::red);
    // The 8x4 image goes to 80x40, so a pixel becomes a 10x10 square. Row 1 starts at y = 10 +
    // 1*10 = 20; the red run of columns 2 and 3 starts at x = 10 + 2*10 = 30 and y = 10 + 3*10 =
    // 40.
    const QList<QRect> r = RectanglesRemplis(ligne, QRect(10, 10, 80, 40));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], QRect(QPoint(10, 20), QPoint(89, 29)));  // the whole second row, scaled by 10
    EXPECT_EQ(r[1], QRect(QPoint(30, 40), QPoint(49, 49)));  // two red pixels of the last row
}

TEST(PlagesCouleur, AutresFormatsRefuses)
{
    QImage palette(4, 4, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    palette.fill(1);
    // Index 1 is black, so the image is one solid block, yet it takes 4 rectangles: runs are
    // joined along a row, not from one row to the next.
    EXPECT_EQ(RectanglesRemplis(palette, QRect(0, 0, 4, 4)).size(), 4);

    QImage alpha(4, 4, QImage::Format_ARGB32);
    // The picture only gives the painter a device to be active on; the format is expected to be
    // refused by exception.
    QPicture pic;
    QPainter p(&pic);
    try {
        ImprimerParPlagesCouleur(p, alpha, QRect(0, 0, 4, 4));
        ADD_FAILURE();
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Seuls les bitmaps 8bits et 24bits sont gérés !"));
    }
}

// The limit is 30 characters. With a separator, the drive and the file name are kept around "...";
// without one, the last 27 characters follow the "...", which makes 30 again.
TEST(UtilsEditeur, TitreCheminCourt)
{
    const struct {
        const char* texte;
        const char* attendu;
    } cas[] = {
        {"C:\\Dossiers\\Etats\\bilan.mte123", "C:\\Dossiers\\Etats\\bilan.mte123"},  // 30: as is
        {"C:\\Dossiers\\Etats\\bilan.mte1234", "C:\\...\\bilan.mte1234"},            // 31: shortened
        {"abcdefghijklmnopqrstuvwxyz0123456789", "...jklmnopqrstuvwxyz0123456789"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TitreCheminCourt(QString::fromUtf8(c.texte)), QString::fromUtf8(c.attendu)) << c.texte;
}

TEST(UtilsEditeur, MesuresEtRectangles)
{
    EXPECT_EQ(CentimetresEnPixels(2.54, 96), 96);
    // 96 / 2.54 = 37.8, rounded to the nearest pixel and not cut to 37.
    EXPECT_EQ(CentimetresEnPixels(1, 96), 38);
    EXPECT_FLOAT_EQ(DistancePoints(QPoint(0, 0), QPoint(3, 4)), 5.0f);
    // Both corners move by the same 20, so the rectangle is shifted and keeps its size; it is not
    // shrunk or grown.
    EXPECT_EQ(RectMoins20(QRect(QPoint(30, 40), QPoint(50, 60))), QRect(QPoint(10, 20), QPoint(30, 40)));
    EXPECT_EQ(RectPlus20(QRect(QPoint(0, 0), QPoint(5, 5))), QRect(QPoint(20, 20), QPoint(25, 25)));
}

TEST(ListeImages, ChargeeUneFoisParNomExact)
{
    QTemporaryDir d;
    const QString png = d.filePath(QStringLiteral("logo.png"));
    const QString bmp = d.filePath(QStringLiteral("logo.dat"));
    QImage i(3, 2, QImage::Format_RGB32);
    i.fill(Qt::green);
    ASSERT_TRUE(i.save(png, "PNG"));
    ASSERT_TRUE(i.save(bmp, "BMP"));
    TListeImages liste;
    const QImage& a = liste.LImages(png);
    // Comparing addresses proves that the second request returns the image already held, not an
    // equal one loaded again.
    EXPECT_EQ(&liste.LImages(png), &a);
    EXPECT_EQ(liste.LImages(bmp).size(), QSize(3, 2));  // unknown extension: read as a bitmap
    EXPECT_EQ(liste.Index().size(), 2);
    // A file that cannot be read raises an exception instead of giving a null image.
    EXPECT_THROW(liste.LImages(d.filePath(QStringLiteral("absent.png"))), EMoteurImpression);
    liste.ToutSupprimer();
    EXPECT_TRUE(liste.Index().isEmpty());
}

} // namespace
