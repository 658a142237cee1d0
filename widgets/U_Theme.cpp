/*
 * Puts a colour theme on the application or withdraws it, and draws the pictures that go with it.
 * Applying starts with the theme data, goes on to the style, palette and style sheet, then selects
 * the icon theme and renders the cached pictures from it. Withdrawing drops the data and pictures
 * first, then gives back the earlier style and the controls' colours. ImageIcone is the common
 * path for the cache, the sort arrows and the logo.
 */
#include "U_Theme.h"

#include "U_CouleursQt.h"
#include "U_StyleTheme.h"
#include "mdBUTTONS.h"

#include <U_IconesTheme.h>
#include <U_ZUBUtilsStyle.h>
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QSvgRenderer>

namespace {

constexpr int TailleCache = 20;
constexpr int TailleTri = 16;
// The ribbon's font, from the Debian package fonts-inter.
const QString FichierPoliceRuban = QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf");

// The style the application had before its first theme, given back when the theme is withdrawn.
QString& StyleSansTheme()
{
    static QString nom;
    return nom;
}

// The writable side of ImagesTri(): filled when a theme is applied and reset to empty when it is
// withdrawn.
TImagesTri& ImagesTriModifiables()
{
    static TImagesTri images;
    return images;
}

QColor C(TColor Couleur)
{
    return VersQColor(Couleur);
}

// Maps the theme's colours to Qt's roles. setColor without a group writes all three groups, so the
// Disabled colours have to come after the general ones or they would be overwritten.
QPalette PaletteStyle(const TCouleursStyle& S)
{
    QPalette p;
    p.setColor(QPalette::Window, C(S.Fond));
    p.setColor(QPalette::WindowText, C(S.Texte));
    p.setColor(QPalette::Base, C(S.Edit));
    p.setColor(QPalette::AlternateBase, C(ZUBUtilsStyle::DeterminerCouleurAlternative(S.Cellule)));
    p.setColor(QPalette::Text, C(S.Texte));
    p.setColor(QPalette::Button, C(S.Bouton));
    p.setColor(QPalette::ButtonText, C(S.Texte));
    p.setColor(QPalette::Highlight, C(S.Selection));
    p.setColor(QPalette::HighlightedText, C(S.TexteSelection));
    p.setColor(QPalette::ToolTipBase, C(S.Edit));
    p.setColor(QPalette::ToolTipText, C(S.Texte));
    // darker(150) divides the brightness by 1.5: 240 becomes 160.
    p.setColor(QPalette::PlaceholderText, C(S.Texte).darker(150));
    p.setColor(QPalette::Link, C(S.Accent));
    const QColor grise = C(S.Texte);
    // Disabled text keeps its colour but at an opacity of 110 out of 255, about 43 %, so it fades
    // into whatever lies behind it.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(grise.red(), grise.green(), grise.blue(), 110));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(grise.red(), grise.green(), grise.blue(), 110));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(grise.red(), grise.green(), grise.blue(), 110));
    return p;
}

QString FeuilleStyle(const TCouleursStyle& S)
{
    // The four colours replace %1 to %4 in order; %4, the window colour slightly darkened, serves
    // for both header borders.
    return QStringLiteral("QPushButton:default { border: 1px solid %1; border-radius: 3px; padding: 3px 8px; }"
                          "QHeaderView::section { background: %2; color: %3; padding: 2px; border: 0px;"
                          " border-right: 1px solid %4; border-bottom: 1px solid %4; }")
        .arg(C(S.Accent).name(), C(S.CelluleFixe).name(), C(S.TexteFixe).name(), C(S.Fond).darker(115).name());
}

QString SvgLogo(const QString& Nom)
{
    // A rounded square in the family's colour with its initial.
    QString lettre = Nom.section(u'\\', 1).left(1);
    // The initial is the first letter after the backslash: "LogoApp\VURIVIDOD" gives V and its
    // colour #C05A00. The comparison is case-sensitive, and another letter, or none, keeps this
    // default.
    QString couleur = QStringLiteral("#683AB7");
    if (lettre == u"C") couleur = QStringLiteral("#0067C0");
    else if (lettre == u"P") couleur = QStringLiteral("#107C41");
    else if (lettre == u"V") couleur = QStringLiteral("#C05A00");
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 64 64'>"
                          "<rect x='2' y='2' width='60' height='60' rx='14' fill='%1'/>"
                          "<text x='32' y='44' font-family='DejaVu Sans' font-weight='bold' font-size='34'"
                          " text-anchor='middle' fill='white'>%2</text></svg>")
        .arg(couleur, lettre);
}

void RemplirCache()
{
    TReferentielImage& cache = ReferentielImages();
    // Emptied first because its pictures came from the previous icon theme. The new icon theme
    // must already be active, since ImageIcone draws from it.
    cache.Vider();
    for (const auto& [libelle, icone] : LibellesImages())
        cache.Ajouter(libelle, ImageIcone(icone, TailleCache, TailleCache));
}

void ChargerImagesTri()
{
    TImagesTri& tri = ImagesTriModifiables();
    tri.Croissant = ImageIcone(IconeTriCroissant, TailleTri, TailleTri);
    tri.Decroissant = ImageIcone(IconeTriDecroissant, TailleTri, TailleTri);
}

} // namespace

void AppliquerTheme(TAppStyle AppStyle, bool Sombre)
{
    TDataModuleTheme& theme = DataModuleTheme();
    // Must come first: TStyleTheme does nothing while no theme is in force, and its rules read the
    // colours set here.
    theme.MettreEnVigueur(AppStyle, Sombre);
    const TCouleursStyle couleurs = theme.CouleursEnCours();
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Lives to the end of the block. Installing the style makes Qt unpolish and polish the
        // controls again; with this mark their recorded designs survive and the passing palettes
        // are not read as new ones.
        const TChangementStyle changement;
        // Noted for the first theme only; at the next one the running style is already the
        // theme's.
        if (!qobject_cast<TStyleTheme*>(QApplication::style()) && StyleSansTheme().isEmpty())
            StyleSansTheme() = QApplication::style()->name();
        QApplication::setStyle(new TStyleTheme);
        QApplication::setPalette(PaletteStyle(couleurs));
        application->setStyleSheet(FeuilleStyle(couleurs));
        // Last, once the style, palette and style sheet have all finished changing the controls'
        // palettes.
        TStyleTheme::RappliquerCrochets();
    }
    ActiverIconesTheme(Sombre);
    // Windows without an icon of their own show the program's logo in their caption bar.
    if (QApplication::windowIcon().isNull() || qApp->property("IconeLogo").toBool()) {
        QApplication::setWindowIcon(QIcon(ObtenirImageApplication(32, 32, DataModuleTheme().CouleursEnCours().Fond)));
        qApp->setProperty("IconeLogo", true);
    }
    RemplirCache();
    ChargerImagesTri();
    // Called for its effect: the ribbon font is registered now, and a missing file is reported
    // now.
    FamillePoliceRuban();
}

void RetirerTheme()
{
    // First, so that TStyleTheme's rules step aside during the changes of style below.
    DataModuleTheme().Retirer();
    ReferentielImages().Vider();
    ImagesTriModifiables() = TImagesTri();
    QIcon::setThemeName(QString());
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const TChangementStyle changement;
        application->setStyleSheet(QString());
        if (!StyleSansTheme().isEmpty())
            QApplication::setStyle(QStyleFactory::create(StyleSansTheme()));
        QApplication::setPalette(QApplication::style()->standardPalette());
        // Setting the style already put the standard palette on the application without telling
        // the windows, which would keep the theme's colours: they are told now.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QEvent changement(QEvent::ApplicationPaletteChange);
            QApplication::sendEvent(w, &changement);
        }
        // After the palettes have settled, so that the colours given back to the controls are not
        // overwritten.
        TStyleTheme::RelacherCrochets();
    }
}

void AppliquerTheme(TAppStyle AppStyle)
{
    AppliquerTheme(AppStyle, TDataModuleTheme::ChoixSombreUtilisateur());
}

void ActiverIconesTheme(bool Sombre)
{
    const QString systeme = QStringLiteral("/usr/share/icons");
    QStringList chemins = QIcon::themeSearchPaths();
    // Added only when absent, or the list would grow at each change of theme.
    if (!chemins.contains(systeme)) {
        chemins << systeme;
        QIcon::setThemeSearchPaths(chemins);
    }
    QIcon::setThemeName(Sombre ? ThemeIconesSombre : ThemeIconesClair);
}

QIcon IconeTheme(const QString& NomIcone)
{
    // Logos are drawn, not looked up. ImageIcone handles this prefix without calling back here, so
    // the two functions do not loop.
    if (NomIcone.startsWith(QStringLiteral("LogoApp\\"), Qt::CaseInsensitive))
        return QIcon(ImageIcone(NomIcone, 64, 64));
    const QString nom = NomIconeTheme(NomIcone);
    return nom.isEmpty() ? QIcon() : QIcon::fromTheme(nom);
}

// Gives a transparent picture with the icon or logo painted on it, or a null pixmap when the icon
// theme has no such icon. Callers that store the result store that null pixmap too.
QPixmap ImageIcone(const QString& NomIcone, int Largeur, int Hauteur, TColor CouleurFixe)
{
    QPixmap image(Largeur, Hauteur);
    image.fill(Qt::transparent);
    if (NomIcone.startsWith(QStringLiteral("LogoApp\\"), Qt::CaseInsensitive)) {
        QSvgRenderer rendu(SvgLogo(NomIcone).toUtf8());
        QPainter peintre(&image);
        peintre.setRenderHint(QPainter::Antialiasing);
        rendu.setAspectRatioMode(Qt::KeepAspectRatio);
        rendu.render(&peintre, QRectF(0, 0, Largeur, Hauteur));
    } else {
        const QIcon icone = IconeTheme(NomIcone);
        if (icone.isNull())
            return QPixmap();
        QPainter peintre(&image);
        icone.paint(&peintre, QRect(0, 0, Largeur, Hauteur));
    }
    if (CouleurFixe != clNone) {
        QPainter peintre(&image);
        // SourceIn keeps the transparency already drawn and replaces only the colour, so the icon
        // becomes a single-colour silhouette with its smooth edges. clNone leaves the original
        // colours.
        peintre.setCompositionMode(QPainter::CompositionMode_SourceIn);
        peintre.fillRect(image.rect(), C(CouleurFixe));
    }
    return image;
}

const TImagesTri& ImagesTri()
{
    return ImagesTriModifiables();
}

QString FamillePoliceRuban()
{
    // Runs once per process: a failure is reported a single time and the empty name is kept from
    // then on, even if the theme changes.
    static const QString famille = [] {
        const int id = QFontDatabase::addApplicationFont(FichierPoliceRuban);
        if (id < 0) {
            ZUBLog::Signaler(QStringLiteral("Police du ruban introuvable : ") + FichierPoliceRuban);
            return QString();
        }
        const QStringList familles = QFontDatabase::applicationFontFamilies(id);
        return familles.isEmpty() ? QString() : familles.first();
    }();
    return famille;
}

// A /UUID parameter with a value selects one fixed logo, whatever the application; otherwise the
// logo follows the application's theme name.
QString NomLogoApp()
{
    const QString uuid = ZUBParametre::Lire(QStringLiteral("/UUID"), u'=', u' ');
    if (!uuid.isEmpty())
        return QStringLiteral("LogoApp\\VURIVIDOD");
    return QStringLiteral("LogoApp\\") + DataModuleTheme().ObtenirNomThemeApplication();
}

void DessinerLogoApp(QPainter& Canvas, const QRect& ClientRect)
{
    // The largest centred square that fits: in an area of 100 x 40 the side is 40 and the logo
    // starts 30 pixels from the left.
    const int cote = std::min(ClientRect.width(), ClientRect.height());
    const QRect carre(ClientRect.x() + (ClientRect.width() - cote) / 2, ClientRect.y() + (ClientRect.height() - cote) / 2,
                      cote, cote);
    Canvas.drawPixmap(carre, ImageIcone(NomLogoApp(), cote, cote));
}

QPixmap ObtenirImageApplication(int W, int H, TColor CouleurFond)
{
    QPixmap image(W, H);
    // The logo has transparent corners, so the background colour shows around it.
    image.fill(C(CouleurFond));
    QPainter peintre(&image);
    DessinerLogoApp(peintre, image.rect());
    return image;
}

QString InitialesUtilisateur(const TZUBInfosUtilisateur& Infos)
{
    // "anne" and "martin" give "AM"; without a first name, "martin" alone gives "MA". With both
    // names empty the result is empty.
    const QString initiales = Infos.Prenom.isEmpty() ? Infos.Nom.left(2) : Infos.Prenom.left(1) + Infos.Nom.left(1);
    return initiales.toUpper();
}

// Draws the user's photo cut to a disc, or the initials on a coloured disc when there is no photo
// or it cannot be read. An unreadable photo is also reported, but the caller still gets a picture.
QPixmap ObtenirImageUtilisateur(const TZUBInfosUtilisateur& Infos, int W, int H, TColor CouleurRond, TColor CouleurTexte,
                                TColor CouleurFond, int TailleText)
{
    QPixmap image(W, H);
    image.fill(C(CouleurFond));
    QPainter peintre(&image);
    peintre.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    peintre.setPen(Qt::NoPen);
    if (!Infos.CheminImage.isEmpty()) {
        const QImage photo(Infos.CheminImage);
        if (!photo.isNull()) {
            QPainterPath disque;
            disque.addEllipse(QRectF(0, 0, W, H));
            // The clip has to be set before the photo is drawn; outside the disc the background
            // colour stays visible.
            peintre.setClipPath(disque);
            peintre.drawImage(QRect(0, 0, W, H), photo);
            return image;
        }
        ZUBLog::Signaler(QStringLiteral("Une erreur est survenue lors du chargement de l'image de l'utilisateur : ")
                         + Infos.CheminImage);
    }
    peintre.setBrush(C(CouleurRond));
    peintre.drawEllipse(QRectF(0, 0, W, H));
    QFont police = peintre.font();
    police.setBold(true);
    // Qt refuses a pixel size of zero or less, hence the floor of 1.
    police.setPixelSize(std::max(1, TailleText));
    peintre.setFont(police);
    // The pen was switched off to draw the disc without an outline; text needs one again.
    peintre.setPen(C(CouleurTexte));
    peintre.drawText(QRect(0, 0, W, H), Qt::AlignCenter | Qt::TextSingleLine, InitialesUtilisateur(Infos));
    return image;
}
