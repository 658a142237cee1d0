#include "U_ImageRTF.h"

#include "U_ZUBLog.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <cctype>
#include <cmath>

namespace {

// The RTF group of an image character, and the header and footer groups of a document.
constexpr int ProprieteGroupe = QTextFormat::UserProperty + 0x52;
constexpr int ProprietePage = QTextFormat::UserProperty + 0x53;
constexpr int ProprieteTablesPage = QTextFormat::UserProperty + 0x54;

// Pixels of the text document (96 per inch) per twip.
constexpr double PixelsParTwip = 96.0 / 1440.0;

struct TPict {
    QByteArray Type;
    QByteArray Donnees;
    int Largeur = 0, Hauteur = 0;         // picw, pich: pixels of a bitmap, 0.01 mm of a metafile
    int Objectif[2] = {0, 0};             // picwgoal, pichgoal: twips
    int Echelle[2] = {100, 100};          // picscalex, picscaley: percent
};

bool Alpha(char C)
{
    return std::isalpha(static_cast<unsigned char>(C)) != 0;
}

// A control word at Position (its backslash): the word, its parameter, and the position after it.
struct TMot {
    QByteArray Mot;
    int Parametre = 0;
    bool AvecParametre = false;
    qsizetype Fin = 0;
};

TMot LireMot(QByteArrayView Texte, qsizetype Position)
{
    TMot m;
    qsizetype i = Position + 1;
    const qsizetype debut = i;
    while (i < Texte.size() && Alpha(Texte[i]))
        ++i;
    m.Mot = Texte.sliced(debut, i - debut).toByteArray();
    const qsizetype debutNombre = i;
    if (i < Texte.size() && (Texte[i] == '-' || std::isdigit(static_cast<unsigned char>(Texte[i])))) {
        ++i;
        while (i < Texte.size() && std::isdigit(static_cast<unsigned char>(Texte[i])))
            ++i;
        m.Parametre = Texte.sliced(debutNombre, i - debutNombre).toByteArray().toInt();
        m.AvecParametre = true;
    }
    if (i < Texte.size() && Texte[i] == ' ')
        ++i;
    m.Fin = i;
    return m;
}

// Steps over the group starting at Debut (its '{') and answers the position after its closing
// brace. A group the text's end cuts short answers the text's size, Ouverts the count of its groups
// left open and Coupure where its whole text ends: the text's end, or the "\binN" whose data the
// end cuts (that data cannot be kept: read again, its count would take what follows).
qsizetype ParcourirGroupe(QByteArrayView Texte, qsizetype Debut, int& Ouverts, qsizetype& Coupure)
{
    int profondeur = 0;
    Ouverts = 0;
    Coupure = Texte.size();
    for (qsizetype i = Debut; i < Texte.size();) {
        const char c = Texte[i];
        if (c == '{') {
            ++profondeur;
            ++i;
        } else if (c == '}') {
            ++i;
            if (--profondeur == 0)
                return i;
        } else if (c == '\\' && i + 1 < Texte.size() && Alpha(Texte[i + 1])) {
            const TMot mot = LireMot(Texte, i);
            if (mot.Mot == "bin" && mot.Parametre > Texte.size() - mot.Fin) {
                Coupure = i;
                break;
            }
            i = mot.Fin;
            if (mot.Mot == "bin" && mot.Parametre > 0)
                i += mot.Parametre;
        } else {
            i += c == '\\' ? 2 : 1;
        }
    }
    Ouverts = profondeur;
    return Texte.size();
}

// The first "\pict" group of the text, whatever holds it (an object's result, a Word picture).
QByteArrayView TrouverPict(QByteArrayView Groupe)
{
    for (qsizetype i = Groupe.indexOf("{\\pict"); i >= 0; i = Groupe.indexOf("{\\pict", i + 1)) {
        const qsizetype apres = i + 6;
        if (apres < Groupe.size() && Alpha(Groupe[apres]))
            continue;
        return Groupe.sliced(i, FinGroupeRTF(Groupe, i) - i);
    }
    return {};
}

void Appliquer(TPict& P, const TMot& M)
{
    static const QList<QByteArray> types = {"pngblip", "jpegblip", "emfblip", "wmetafile", "dibitmap", "wbitmap", "macpict"};
    if (types.contains(M.Mot)) P.Type = M.Mot;
    else if (M.Mot == "picw") P.Largeur = M.Parametre;
    else if (M.Mot == "pich") P.Hauteur = M.Parametre;
    else if (M.Mot == "picwgoal") P.Objectif[0] = M.Parametre;
    else if (M.Mot == "pichgoal") P.Objectif[1] = M.Parametre;
    else if (M.Mot == "picscalex" && M.Parametre > 0) P.Echelle[0] = M.Parametre;
    else if (M.Mot == "picscaley" && M.Parametre > 0) P.Echelle[1] = M.Parametre;
}

// The picture's words and its data, hexadecimal or "\binN"; nested groups (a picture's
// identifier, properties) are stepped over.
TPict LirePict(QByteArrayView Pict)
{
    TPict p;
    int quartet = -1;
    for (qsizetype i = 1; i < Pict.size() - 1;) {
        const char c = Pict[i];
        if (c == '{') {
            i = FinGroupeRTF(Pict, i);
        } else if (c == '\\') {
            const TMot mot = LireMot(Pict, i);
            i = mot.Fin;
            if (mot.Mot == "bin" && mot.Parametre > 0) {
                const qsizetype n = std::min<qsizetype>(mot.Parametre, Pict.size() - i);
                p.Donnees += Pict.sliced(i, n).toByteArray();
                i += n;
            } else {
                Appliquer(p, mot);
            }
        } else {
            ++i;
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                continue;
            const int valeur = QByteArrayView(&c, 1).toInt(nullptr, 16);
            if (quartet < 0) {
                quartet = valeur;
            } else {
                p.Donnees += char(quartet << 4 | valeur);
                quartet = -1;
            }
        }
    }
    return p;
}

// The largest page of rich text, in pixels of the document.
constexpr double PlusGrandePage = PlusGrandePageTwips * PixelsParTwip;

// The size shown, in pixels of the document: the goal in twips scaled, else the bitmap's pixels,
// else the metafile's hundredths of a millimetre; shrunk to the largest page, its shape kept (a
// damaged or hostile note would otherwise ask for a frame of gigabytes).
QSizeF TailleAffichee(const TPict& P, const QSize& Pixels)
{
    QSizeF taille;
    if (P.Objectif[0] > 0 && P.Objectif[1] > 0)
        taille = QSizeF(P.Objectif[0], P.Objectif[1]) * PixelsParTwip;
    else if (Pixels.isValid())
        taille = Pixels;
    else
        taille = QSizeF(P.Largeur, P.Hauteur) * (96.0 / 2540.0);
    taille = QSizeF(taille.width() * P.Echelle[0] / 100.0, taille.height() * P.Echelle[1] / 100.0);
    if (taille.isEmpty())
        return QSizeF(96, 96);
    return taille.width() > PlusGrandePage || taille.height() > PlusGrandePage
               ? taille.scaled(PlusGrandePage, PlusGrandePage, Qt::KeepAspectRatio)
               : taille;
}

// What Qt cannot draw (a metafile, a device-independent bitmap without its file header) is shown
// as a grey frame, drawn at the size it is shown.
QImage Cadre(const QSize& Pixels)
{
    QImage image(Pixels, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    p.drawLine(image.rect().topLeft(), image.rect().bottomRight());
    p.drawLine(image.rect().topRight(), image.rect().bottomLeft());
    return image;
}

// A group's picture before its pixels are decoded: its words and data, the size of its bitmap as
// its header gives it (invalid when Qt cannot read it) and the size it is shown at.
struct TImageLue {
    TPict Pict;
    QSize Pixels;
    QSizeF Taille;
};

TImageLue LireImage(QByteArrayView Groupe)
{
    TImageLue lue;
    lue.Pict = LirePict(TrouverPict(Groupe));
    if (lue.Pict.Type == "pngblip" || lue.Pict.Type == "jpegblip") {
        QBuffer tampon(&lue.Pict.Donnees);
        lue.Pixels = QImageReader(&tampon).size();
    }
    lue.Taille = TailleAffichee(lue.Pict, lue.Pixels);
    return lue;
}

// The resource of a picture: its group's digest, so that a picture repeated is decoded once.
QString NomRessource(QByteArrayView Groupe)
{
    return QStringLiteral("rtfimage:") + QString::fromLatin1(QCryptographicHash::hash(Groupe, QCryptographicHash::Md5).toHex());
}

// Where the document keeps the group behind a picture's resource: a copy of the picture pasted
// back into the document (Qt's clipboard carries the name, not the group) is written with its
// group, never from the bitmap shown, which the budget may have made smaller.
QUrl UrlGroupe(const QString& Nom)
{
    return QUrl(QStringLiteral("rtfgroupe:") + Nom);
}

// The pixels a document's pictures hold and the mark of pictures kept smaller are resources of
// the document beside the pictures: cleared with them when the document is.
const QUrl PixelsTenus(QStringLiteral("rtfimage:pixels"));
const QUrl Reduites(QStringLiteral("rtfimage:reduites"));

qint64 PixelsRestants(const QTextDocument& Document)
{
    return BudgetPixelsImagesRTF - Document.resource(QTextDocument::UserResource, PixelsTenus).toLongLong();
}

void Avertir(QTextDocument& Document)
{
    if (ImagesReduitesRTF(Document))
        return;
    Document.addResource(QTextDocument::UserResource, Reduites, true);
    ZUBLog::Signaler(QStringLiteral("Images de la note affichées réduites : elles dépassent les %1 millions de pixels qu'une note peut tenir")
                         .arg(BudgetPixelsImagesRTF / 1000000));
}

// The pixels to keep of a bitmap of Pixels: all of them while the document's budget holds them,
// else as many as it has left, its shape kept (with the warning); invalid when that leaves less
// than a small frame, or when Reductible is false (a bitmap whose decoding alone would take more
// than the whole budget: only JPEG is decoded at a smaller size).
QSize PixelsDansBudget(QTextDocument& Document, const QSize& Pixels, bool Reductible)
{
    const qint64 restants = PixelsRestants(Document);
    const qint64 nombre = qint64(Pixels.width()) * Pixels.height();
    if (nombre <= restants)
        return Pixels;
    Avertir(Document);
    const QSize reduits = (QSizeF(Pixels) * std::sqrt(double(std::max<qint64>(restants, 0)) / double(nombre))).toSize();
    if (!Reductible || reduits.width() < 16 || reduits.height() < 16)
        return {};
    return reduits;
}

// Counts the pixels of a bitmap the document now keeps.
void Tenir(QTextDocument& Document, const QImage& Bitmap)
{
    const qint64 tenus = BudgetPixelsImagesRTF - PixelsRestants(Document) + qint64(Bitmap.width()) * Bitmap.height();
    Document.addResource(QTextDocument::UserResource, PixelsTenus, tenus);
}

// A frame of the size shown, within the budget: smaller when it is short, the smallest once
// nothing is left; the frames of one size share one bitmap.
QImage CadreDansBudget(QTextDocument& Document, const QSize& Taille)
{
    const QUrl nom(QStringLiteral("rtfcadre:%1x%2").arg(QString::number(Taille.width()), QString::number(Taille.height())));
    if (const QImage connu = Document.resource(QTextDocument::ImageResource, nom).value<QImage>(); !connu.isNull())
        return connu;
    const QSize pixels = PixelsDansBudget(Document, Taille, true);
    const QImage cadre = Cadre(pixels.isValid() ? pixels : QSize(16, 16));
    Document.addResource(QTextDocument::ImageResource, nom, cadre);
    Tenir(Document, cadre);
    return cadre;
}

// The bitmap of a picture within the document's budget: the picture decoded, smaller when the
// budget is short, else a frame of its size. It is drawn at the size shown whatever its pixels.
QImage BitmapDansBudget(QTextDocument& Document, TImageLue& Image)
{
    if (Image.Pixels.isValid()) {
        QBuffer tampon(&Image.Pict.Donnees);
        QImageReader lecteur(&tampon);
        const bool jpeg = lecteur.format() == "jpeg";
        const QSize pixels = PixelsDansBudget(Document, Image.Pixels,
                                              jpeg || qint64(Image.Pixels.width()) * Image.Pixels.height() <= BudgetPixelsImagesRTF);
        if (pixels.isValid()) {
            if (pixels != Image.Pixels)
                lecteur.setScaledSize(pixels);
            if (const QImage image = lecteur.read(); !image.isNull()) {
                Tenir(Document, image);
                return image;
            }
        }
    }
    return CadreDansBudget(Document, Image.Taille.toSize().expandedTo(QSize(8, 8)));
}

// Gives the document the resource Nom of the picture Image read from Groupe, and the group behind
// it, unless it has them.
const QString CleAbsente = QStringLiteral("melix-image-absente");

// Whether the document holds the picture Nom: a loader that refuses a name answers with an empty
// value (an empty bitmap once Qt has converted it) or the absent picture, neither of which is it.
bool ImageTenue(const QTextDocument& Document, const QUrl& Nom)
{
    const QVariant ressource = Document.resource(QTextDocument::ImageResource, Nom);
    switch (ressource.typeId()) {
    case QMetaType::QImage:
        return !ressource.value<QImage>().isNull() && ressource.value<QImage>().text(CleAbsente).isEmpty();
    case QMetaType::QPixmap:
        return !ressource.value<QPixmap>().isNull();
    case QMetaType::QByteArray:
        return !ressource.toByteArray().isEmpty();
    default:
        return !ressource.isNull();
    }
}

void DoterRessource(QTextDocument& Document, const QString& Nom, const QByteArray& Groupe, TImageLue& Image)
{
    if (ImageTenue(Document, QUrl(Nom)))
        return;
    Document.addResource(QTextDocument::ImageResource, QUrl(Nom), BitmapDansBudget(Document, Image));
    Document.addResource(QTextDocument::UserResource, UrlGroupe(Nom), Groupe);
}

// The picture behind an image character put in by the editor: its resource, and only it. Its
// name is never read as a file: a pasted text names what it likes ("/dev/zero", a pipe).
QImage ImageDuFormat(const QTextDocument& Document, const QTextImageFormat& Format)
{
    const QVariant ressource = Document.resource(QTextDocument::ImageResource, QUrl(Format.name()));
    if (ressource.canConvert<QImage>() && !ressource.value<QImage>().isNull())
        return ressource.value<QImage>().text(CleAbsente).isEmpty() ? ressource.value<QImage>() : QImage();
    if (ressource.canConvert<QPixmap>() && !ressource.value<QPixmap>().isNull())
        return ressource.value<QPixmap>().toImage();
    return {};
}

} // namespace

qsizetype FinGroupeRTF(QByteArrayView Texte, qsizetype Debut)
{
    int ouverts = 0;
    qsizetype coupure = 0;
    return ParcourirGroupe(Texte, Debut, ouverts, coupure);
}

QByteArray GroupeFermeRTF(QByteArrayView Texte, qsizetype Debut)
{
    int ouverts = 0;
    qsizetype coupure = 0;
    const qsizetype fin = ParcourirGroupe(Texte, Debut, ouverts, coupure);
    if (ouverts == 0)
        return Texte.sliced(Debut, fin - Debut).toByteArray();
    return Texte.sliced(Debut, coupure - Debut).toByteArray() + QByteArray(ouverts, '}');
}

void InsererImageRTF(QTextCursor& Curseur, const QByteArray& Groupe)
{
    TImageLue image = LireImage(Groupe);
    const QString nom = NomRessource(Groupe);
    DoterRessource(*Curseur.document(), nom, Groupe, image);
    QTextImageFormat format;
    format.setName(nom);
    format.setWidth(image.Taille.width());
    format.setHeight(image.Taille.height());
    format.setProperty(ProprieteGroupe, Groupe);
    Curseur.insertImage(format);
}

QByteArray GroupeImageRTF(const QTextDocument& Document, const QTextImageFormat& Format)
{
    QByteArray groupe = Format.property(ProprieteGroupe).toByteArray();
    if (groupe.isEmpty())
        groupe = Document.resource(QTextDocument::UserResource, UrlGroupe(Format.name())).toByteArray();
    if (!groupe.isEmpty())
        return groupe;
    const QImage image = ImageDuFormat(Document, Format);
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    const double largeur = Format.width() > 0 ? Format.width() : image.width();
    const double hauteur = Format.height() > 0 ? Format.height() : image.height();
    QByteArray rtf = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" + QByteArray::number(image.height())
                   + "\\picwgoal" + QByteArray::number(qRound(largeur / PixelsParTwip)) + "\\pichgoal"
                   + QByteArray::number(qRound(hauteur / PixelsParTwip)) + "\r\n";
    const QByteArray hexa = png.toHex();
    for (qsizetype i = 0; i < hexa.size(); i += 128)
        rtf += hexa.mid(i, 128) + "\r\n";
    return rtf + '}';
}

QImage ImageAbsenteRTF()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setText(CleAbsente, QStringLiteral("1"));
    return image;
}

void RattacherImagesRTF(QTextDocument& Document)
{
    for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QByteArray groupe = format.property(ProprieteGroupe).toByteArray();
            if (groupe.isEmpty() || ImageTenue(Document, QUrl(format.toImageFormat().name())))
                continue;
            TImageLue image = LireImage(groupe);
            DoterRessource(Document, format.toImageFormat().name(), groupe, image);
        }
}

bool ImagesReduitesRTF(const QTextDocument& Document)
{
    return Document.resource(QTextDocument::UserResource, Reduites).toBool();
}

QList<QByteArray> GroupesPageRTF(const QTextDocument& Document)
{
    return Document.rootFrame()->frameFormat().property(ProprietePage).value<QList<QByteArray>>();
}

void SetGroupesPageRTF(QTextDocument& Document, const QList<QByteArray>& Groupes)
{
    QTextFrameFormat format = Document.rootFrame()->frameFormat();
    if (Groupes.isEmpty())
        format.clearProperty(ProprietePage);
    else
        format.setProperty(ProprietePage, QVariant::fromValue(Groupes));
    Document.rootFrame()->setFrameFormat(format);
}

QByteArray TablesPageRTF(const QTextDocument& Document)
{
    return Document.rootFrame()->frameFormat().property(ProprieteTablesPage).toByteArray();
}

void SetTablesPageRTF(QTextDocument& Document, const QByteArray& Tables)
{
    QTextFrameFormat format = Document.rootFrame()->frameFormat();
    if (Tables.isEmpty())
        format.clearProperty(ProprieteTablesPage);
    else
        format.setProperty(ProprieteTablesPage, Tables);
    Document.rootFrame()->setFrameFormat(format);
}
