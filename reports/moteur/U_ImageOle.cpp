#include "U_ImageOle.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "U_FichiersEditeur.h"
#include "U_ZUBLog.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The first page at the screen's resolution, so that the picture has the page's size on screen;
// a page too large for that (a sheet of thousands of rows on one page) at the resolution that
// keeps it within PixelsMax (128 MB), smaller on screen but whole.
constexpr double ResolutionEcran = 96;
constexpr double PixelsMax = 32.0 * 1024 * 1024;

QImage PremierePagePDF(const QString& Chemin)
{
    const std::unique_ptr<Poppler::Document> document(Poppler::Document::load(Chemin));
    if (!document || document->isLocked() || document->numPages() < 1)
        throw EGestion(QStringLiteral("Document \"%1\" illisible").arg(Chemin));
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    const QSizeF pouces = page ? page->pageSizeF() / 72.0 : QSizeF();
    const double resolution = std::min(ResolutionEcran, std::sqrt(PixelsMax / std::max(1.0, pouces.width() * pouces.height())));
    const QImage image = page ? page->renderToImage(resolution, resolution) : QImage();
    if (image.isNull())
        throw EGestion(QStringLiteral("Document \"%1\" illisible").arg(Chemin));
    // On white paper: a page that paints no ground of its own would print as a grey or black block.
    QImage papier(image.size(), QImage::Format_RGB32);
    papier.fill(Qt::white);
    QPainter(&papier).drawImage(0, 0, image);
    return papier;
}

// LibreOffice's own spreadsheets and texts, which an OLE frame shows as it shows Office's.
bool EstClasseurOpenDocument(const QString& Chemin)
{
    return QFileInfo(Chemin).suffix().compare(QLatin1String("ods"), Qt::CaseInsensitive) == 0;
}

bool EstTexteOpenDocument(const QString& Chemin)
{
    return QFileInfo(Chemin).suffix().compare(QLatin1String("odt"), Qt::CaseInsensitive) == 0;
}

// The first page of the PDF LibreOffice makes of a document; the macros that did not run are
// written to the error report by name.
QImage PremierePageLibreOffice(const QString& Fichier, const TTraitementDocument& Traitement)
{
    const QString programme = ProgrammeLibreOffice();
    if (programme.isEmpty())
        throw EGestion(QStringLiteral("Document OLE \"%1\" non affichable : LibreOffice n'est pas installé sur ce poste").arg(Fichier));
    QTemporaryDir travail;
    if (!travail.isValid())
        throw EInOutError(QStringLiteral("Dossier de conversion impossible à créer"));
    const QString pdf = travail.filePath(QStringLiteral("document.pdf"));
    TTraitementDocument traitement = Traitement;
    traitement.GenreVerifie = true;
    for (const QString& macro : ConvertirEnPdfLibreOffice(programme, Fichier, pdf, traitement))
        ZUBLog::Signaler(QStringLiteral("Macro non exécutée sur \"%1\" : %2").arg(Fichier, macro));
    return PremierePagePDF(pdf);
}

// The part of the page that holds ink, with a small white border; the page when it is blank.
QImage PartieEncree(const QImage& Page)
{
    const QImage image = Page.convertToFormat(QImage::Format_RGB32);
    QRect encre;
    for (int y = 0; y < image.height(); ++y) {
        const auto* ligne = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(ligne[x]) < 250)
                encre |= QRect(x, y, 1, 1);
    }
    if (encre.isEmpty())
        return Page;
    return image.copy(encre.adjusted(-4, -4, 4, 4).intersected(image.rect()));
}

} // namespace

QImage FeuilleExcelEnImage(const QString& Classeur, bool PlageUtilisee, const TTraitementDocument& Traitement)
{
    // The active sheet's cells, all on one page, without the page header and footer LibreOffice
    // prints around them.
    TTraitementDocument traitement = Traitement;
    traitement.CellulesSeules = true;
    traitement.FeuilleActiveSeule = true;
    const QImage page = PremierePageLibreOffice(Classeur, traitement);
    return PlageUtilisee ? PartieEncree(page) : page;
}

QImage ImageDocumentOle(const QString& Fichier, bool FeuilleExcelComplete, const TTraitementDocument& Traitement)
{
    const QString chemin = CheminWindows::VersLocal(Fichier);
    if (!QFileInfo::exists(chemin))
        throw EGestion(QStringLiteral("Fichier \"%1\" non trouvé !").arg(Fichier));
    if (EstFichierPDF(chemin))
        return PremierePagePDF(chemin);
    if (EstFichierExcel(chemin) || EstClasseurOpenDocument(chemin))
        return FeuilleExcelEnImage(chemin, !FeuilleExcelComplete, Traitement);
    if (EstFichierWord(chemin) || EstTexteOpenDocument(chemin))
        return PremierePageLibreOffice(chemin, Traitement);
    QImageReader lecteur(chemin);
    const QImage image = lecteur.read();
    if (image.isNull())
        throw EGestion(QStringLiteral("Document OLE \"%1\" non affichable : seuls les images, les PDF, les classeurs et les textes le sont").arg(Fichier));
    return image;
}

void ChargerOle(TCOle& Ole, const QString& Fichier, const TTraitementDocument& Traitement)
{
    if (Fichier == Ole.NomFichier)
        return;
    Ole.NomFichier = Fichier;
    Ole.Caption.clear();
    Ole.Picture.reset();
    if (Fichier.isEmpty())
        return;
    try {
        Ole.Picture = std::make_shared<const QImage>(ImageDocumentOle(Fichier, Ole.FeuilleExcelComplete, Traitement));
        if (Ole.AutoSize)
            Ole.Rect = {Ole.Rect.Left, Ole.Rect.Top, Ole.Rect.Left + Ole.Picture->width(), Ole.Rect.Top + Ole.Picture->height()};
    } catch (const Exception& e) {
        ZUBLog::Signaler(e.Message());
        Ole.Caption = Fichier + u'?';
    }
}

void RafraichirOle(TCOle& Ole, const TTraitementDocument& Traitement)
{
    const QString nom = Ole.NomFichier;
    ChargerOle(Ole, QString());
    ChargerOle(Ole, nom, Traitement);
}
