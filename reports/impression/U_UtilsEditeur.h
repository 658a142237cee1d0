#pragma once
// Drawing helpers of the report components: the image cache, the stretch of a picture by colour
// runs (how pictures reach printers and PDF files), the stretch of a whole picture, and small
// geometry and text utilities.

#include "Exceptions.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EInvalidGraphic"); }
};

// Images loaded once by file name (exact, case-sensitive match): ".jpg" and ".jpeg" read as
// JPEG, ".png" as PNG, anything else as a bitmap.
class TListeImages {
public:
    // Raises EMoteurImpression (ceOuvertureImpossible) naming the file when it cannot be read.
    const QImage& LImages(const QString& Value);
    void ToutSupprimer();
    const QStringList& Index() const { return FIndex; }
    // True the first time a picture is found missing since the list was made, emptied or told a
    // new print began: a picture missing from every page is reported once per print.
    bool PremiereAbsence(const QString& Value);
    void NouvelleImpression() { FAbsentes.clear(); }

private:
    QStringList FIndex;
    std::vector<std::unique_ptr<QImage>> FImages;
    QStringList FAbsentes;
};


// Fills, run by run, each row's runs of one colour scaled into Rect; white runs are skipped.
// Accepts 8-bit palette images and opaque 24-bit colour (RGB888, or RGB32 as Qt reads a 24-bit
// bitmap); any other format raises EInvalidGraphic.
void ImprimerParPlagesCouleur(QPainter& Canvas, const QImage& Bitmap, const QRect& Rect);
// The whole image stretched into Rect; a transparent image is ANDed with what lies beneath.
void EtirerImage(QPainter& Canvas, const QImage& Bitmap, const QRect& Rect, bool Transparent);

int CentimetresEnPixels(double Valeur, int PixelsParPouce);
float DistancePoints(const QPoint& A, const QPoint& B);
bool PointsEgaux(const QPoint& A, const QPoint& B);
// A text of 30 characters or fewer as is; a longer one as its first two characters, "\...",
// and its end from the last backslash, so a long path keeps its drive and its file name. A long
// text without backslash keeps its last 27 characters after "...".
QString TitreCheminCourt(const QString& Texte);
// All four coordinates moved by -20 or +20.
QRect RectMoins20(const QRect& R);
QRect RectPlus20(const QRect& R);
