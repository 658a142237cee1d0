#include "U_ImageOle.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "U_ZUBLog.h"

#include <QFileInfo>
#include <QImageReader>

#include <poppler/qt6/poppler-qt6.h>

#include <memory>

namespace {

// The first page at the screen's resolution, so that the picture has the page's size on screen.
constexpr double ResolutionEcran = 96;

QImage PremierePagePDF(const QString& Chemin)
{
    const std::unique_ptr<Poppler::Document> document(Poppler::Document::load(Chemin));
    if (!document || document->isLocked() || document->numPages() < 1)
        throw EGestion(QStringLiteral("Document \"%1\" illisible").arg(Chemin));
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    const QImage image = page ? page->renderToImage(ResolutionEcran, ResolutionEcran) : QImage();
    if (image.isNull())
        throw EGestion(QStringLiteral("Document \"%1\" illisible").arg(Chemin));
    return image;
}

} // namespace

QImage ImageDocumentOle(const QString& Fichier)
{
    const QString chemin = CheminWindows::VersLocal(Fichier);
    if (!QFileInfo::exists(chemin))
        throw EGestion(QStringLiteral("Fichier \"%1\" non trouvé !").arg(Fichier));
    if (QFileInfo(chemin).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return PremierePagePDF(chemin);
    QImageReader lecteur(chemin);
    const QImage image = lecteur.read();
    if (image.isNull())
        throw EGestion(QStringLiteral("Document OLE \"%1\" non affichable : seuls les images et les PDF le sont").arg(Fichier));
    return image;
}

void ChargerOle(TCOle& Ole, const QString& Fichier)
{
    if (Fichier == Ole.NomFichier)
        return;
    Ole.NomFichier = Fichier;
    Ole.Caption.clear();
    Ole.Picture.reset();
    if (Fichier.isEmpty())
        return;
    try {
        Ole.Picture = std::make_shared<const QImage>(ImageDocumentOle(Fichier));
        if (Ole.AutoSize)
            Ole.Rect = {Ole.Rect.Left, Ole.Rect.Top, Ole.Rect.Left + Ole.Picture->width(), Ole.Rect.Top + Ole.Picture->height()};
    } catch (const Exception& e) {
        ZUBLog::Signaler(e.Message());
        Ole.Caption = Fichier + u'?';
    }
}

void RafraichirOle(TCOle& Ole)
{
    const QString nom = Ole.NomFichier;
    ChargerOle(Ole, QString());
    ChargerOle(Ole, nom);
}
