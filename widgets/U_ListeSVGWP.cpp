/*
 * Fills a toolbar's picture list with icons rendered from SVG files, in the dark or light variant
 * that suits the theme in force. Each name is looked up on disk, rendered at two sizes and stored
 * under that name. A process-wide marker, shared by all lists, remembers which variant was loaded
 * last.
 */
#include "U_ListeSVGWP.h"

#include "D_Theme.h"
#include "U_IconesTheme.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

int& MarqueurSombre()
{
    static int marqueur = -1;
    return marqueur;
}

// The SVG file of an action icon of the Breeze variant, from the icon search paths (the system's
// folder included); empty when none holds it.
QString FichierSVG(const QString& Theme, const QString& Nom)
{
    // The first folder holding the file wins, so the application's own search paths go before the
    // system's. For "edit-cut" in the light set the last place tried is
    // /usr/share/icons/breeze/actions/22/edit-cut.svg.
    QStringList chemins = QIcon::themeSearchPaths();
    chemins << QStringLiteral("/usr/share/icons");
    for (const QString& chemin : chemins) {
        const QString fichier = QDir(chemin).filePath(Theme + QStringLiteral("/actions/22/") + Nom + QStringLiteral(".svg"));
        if (QFile::exists(fichier))
            return fichier;
    }
    return QString();
}

// The picture at its size and at twice it (high-density screens).
QIcon Rendre(QSvgRenderer& Rendu)
{
    QIcon icone;
    for (const int cote : {22, 44}) {
        QPixmap image(cote, cote);
        image.fill(Qt::transparent);
        QPainter p(&image);
        Rendu.render(&p);
        // The painter must let go of the pixmap before the icon takes it.
        p.end();
        icone.addPixmap(image);
    }
    return icone;
}

} // namespace

const QStringList& NomsImagesWP()
{
    static const QStringList noms = {
        QStringLiteral("document-new"), QStringLiteral("document-open"), QStringLiteral("document-save"),
        QStringLiteral("document-print"), QStringLiteral("document-print-preview"), QStringLiteral("edit-cut"), QStringLiteral("edit-copy"),
        QStringLiteral("edit-paste"), QStringLiteral("edit-undo"), QStringLiteral("edit-redo"),
        QStringLiteral("format-text-bold"), QStringLiteral("format-text-italic"), QStringLiteral("format-text-underline"),
        QStringLiteral("format-justify-left"), QStringLiteral("format-justify-center"), QStringLiteral("format-justify-right"),
        QStringLiteral("format-justify-fill"), QStringLiteral("insert-table"),
    };
    return noms;
}

int ImagesWPSombres()
{
    return MarqueurSombre();
}

void ChargerSVGWPList(TWPImageList& WPImageList)
{
    const TDataModuleTheme& theme = DataModuleTheme();
    // A dark choice counts only while a theme is active; without one the light set is loaded.
    const bool sombre = theme.EstThemeActif() && theme.EstThemeSombre();
    MarqueurSombre() = sombre ? 1 : 0;
    WPImageList.Ressource = sombre ? ListeSVGWPSombre : ListeSVGWPClair;
    // Emptied first, so that a picture missing from the new variant does not linger from the old
    // one.
    WPImageList.Images.clear();
    const QString variante = sombre ? ThemeIconesSombre : ThemeIconesClair;
    for (const QString& nom : NomsImagesWP()) {
        const QString fichier = FichierSVG(variante, nom);
        if (fichier.isEmpty())
            continue;
        QSvgRenderer rendu(fichier);
        // A file that exists but does not parse as SVG is skipped like a missing one.
        if (rendu.isValid())
            WPImageList.Images.insert(nom, Rendre(rendu));
    }
}
