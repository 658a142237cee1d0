/*
 * Records a document as a list of vector pictures, one per page, then replays the selected one to
 * a window, an image or a file. BeginDoc moves the status from mpReady to mpBusy, EndDoc to
 * mpFinished, and CleanUp back to mpReady; NewPage, EndDoc and CleanUp do nothing in another
 * state. Drawing goes through the painter of the current page, which exists only while recording,
 * and a page can be selected only once the document is finished.
 */
#include "U_Prevu.h"

#include "InterfaceUtilisateur.h"
#include "U_Impression.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QSvgGenerator>

#include <cmath>

TPrinterPrevu::TPrinterPrevu()
{
    SetOrientation(poPortrait);
}

TPrinterPrevu::~TPrinterPrevu()
{
    // A document abandoned while recording still has an active painter, ended here while its
    // picture exists.
    if (FPainter) FPainter->end();
}

void TPrinterPrevu::SetOrientation(TPrinterOrientation O)
{
    FOrientation = O;
    FLargeurPage = O == poPortrait ? 748 : 1078;
    FHauteurPage = O == poPortrait ? 1078 : 748;
    // Five millimetres in pixels: 96 * 5 / 25.4 = 18.9, rounded to 19.
    FMarge = static_cast<int>(std::lround(Resolution() * 5 / 25.4));
}

void TPrinterPrevu::CommencerPage()
{
    FCourante = std::make_unique<QPicture>();
    FCourante->setBoundingRect(QRect(0, 0, FLargeurPage, FHauteurPage));
    FPainter = std::make_unique<QPainter>(FCourante.get());
    FPainter->setRenderHint(QPainter::TextAntialiasing);
}

void TPrinterPrevu::FermerPage()
{
    // The recording is complete only once the painter has ended, so this comes before the copy
    // into FPages.
    FPainter->end();
    FPainter.reset();
    // The bounding rectangle of a picture follows what was drawn: a page keeps its full size.
    FCourante->setBoundingRect(QRect(0, 0, FLargeurPage, FHauteurPage));
    FPages.append(*FCourante);
    FCourante.reset();
}

void TPrinterPrevu::BeginDoc()
{
    // The handler is dropped at each start, so it must be set after BeginDoc to serve the new
    // document.
    SurChangementDePage = nullptr;
    if (FStatus == mpFinished) CleanUp();
    if (FStatus != mpReady) return;
    Canceled = false;
    CommencerPage();
    FStatus = mpBusy;
    FPageNumber = 1;
}

void TPrinterPrevu::NewPage()
{
    if (FStatus != mpBusy) return;
    FermerPage();
    CommencerPage();
}

void TPrinterPrevu::EndDoc()
{
    if (FStatus != mpBusy) return;
    FermerPage();
    FStatus = mpFinished;
    FPageNumber = 0;
    // Needs the mpFinished status set above, as SetPageNumber ignores calls in another state.
    SetPageNumber(1);
}

void TPrinterPrevu::CleanUp()
{
    if (FStatus != mpFinished) return;
    FPages.clear();
    FPage = QPicture();
    FPageNumber = 0;
    FStatus = mpReady;
}

void TPrinterPrevu::SetPageNumber(int Value)
{
    if (FStatus != mpFinished || Value < 1 || Value > FPages.size()) return;
    FPageNumber = Value;
    FPage = FPages.at(Value - 1);
    if (!SurChangementDePage) return;
    // The handler draws on a fresh replay of the recorded page, so its additions never pile up in
    // FPages when the page is selected again.
    QPicture montree;
    montree.setBoundingRect(QRect(0, 0, FLargeurPage, FHauteurPage));
    QPainter p(&montree);
    p.drawPicture(0, 0, FPages.at(Value - 1));
    SurChangementDePage(p);
    p.end();
    montree.setBoundingRect(QRect(0, 0, FLargeurPage, FHauteurPage));
    FPage = montree;
}

void TPrinterPrevu::SauverPageEMF(const QString& NomFichier) const
{
    QSvgGenerator svg;
    svg.setFileName(NomFichier);
    svg.setSize(QSize(FLargeurPage, FHauteurPage));
    svg.setViewBox(QRect(0, 0, FLargeurPage, FHauteurPage));
    svg.setResolution(Resolution());
    QPainter p;
    if (!p.begin(&svg)) throw EMoteurImpression(ceEcritureImpossible, NomFichier);
    p.drawPicture(0, 0, FPage);
    p.end();
}

void TPrinterPrevu::SauverEtatEMF(const QString& NomFichier)
{
    const int avant = FPageNumber;
    for (int i = 1; i <= FPages.size(); ++i) {
        SetPageNumber(i);
        SauverPageEMF(NomFichier + QStringLiteral("_pg") + QString::number(i) + QStringLiteral(".svg"));
    }
    SetPageNumber(avant);
}

QImage TPrinterPrevu::ImagePage() const
{
    QImage image(FLargeurPage, FHauteurPage, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawPicture(0, 0, FPage);
    return image;
}

void TPrinterPrevu::CopierPageDansClipBoard() const
{
    if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(ImagePage());
}

void TPrinterPrevu::Preview()
{
    if (OnPreview) {
        OnPreview();
        return;
    }
    AfficherMessage(QStringLiteral("Aucun écran de prévisualisation n'a été défini !"), mtError, {mbOK});
}
