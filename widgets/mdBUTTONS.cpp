/*
 * Draws push buttons with a picture at the left and the caption centred in the room that remains,
 * the picture coming from the button's own glyph strip, a shared table keyed by caption, or its
 * icon. Each paint picks the picture again, cuts the frame for the current state, computes the
 * layout, then has the style draw bevel and caption separately. A click passes the button's modal
 * result to its window.
 */
#include "mdBUTTONS.h"

#include "U_ZUBForm.h"

#include <QStyleOptionButton>
#include <QStylePainter>

QString TReferentielImage::Cle(const QString& Libelle)
{
    // Lookup ignores case, mnemonic marks and dots: "&Ouvrir..." is searched as "ouvrir".
    QString cle = Libelle.toLower();
    cle.remove(u'&');
    cle.remove(u'.');
    return cle;
}

void TReferentielImage::Vider()
{
    FImages.clear();
}

void TReferentielImage::Ajouter(const QString& Libelle, const QString& NomRessource)
{
    Ajouter(Libelle, QPixmap(NomRessource));
}

void TReferentielImage::Ajouter(const QString& Libelle, const QPixmap& Image)
{
    // Only lowercased here, so labels are to be registered without '&' or dots. A label already
    // present gets the new picture.
    FImages.insert(Libelle.toLower(), Image);
}

const QPixmap* TReferentielImage::TrouverImage(const QString& Libelle) const
{
    const auto it = FImages.constFind(Cle(Libelle));
    // The pointer leads into the table itself: use it at once, not after a later Ajouter or Vider.
    return it == FImages.constEnd() ? nullptr : &it.value();
}

TReferentielImage& ReferentielImages()
{
    static TReferentielImage referentiel;
    return referentiel;
}

TXPBitBtn::TXPBitBtn(QWidget* Parent) : TXPBitBtn(QString(), Parent)
{
}

TXPBitBtn::TXPBitBtn(const QString& Caption, QWidget* Parent) : QPushButton(Caption, Parent)
{
    // Otherwise, in a QDialog, Enter could press this button merely because it has the focus.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &TXPBitBtn::Clique);
}

QIcon TXPBitBtn::ImageAffichee() const
{
    if (!CustomGlyph.isNull()) return QIcon(CadreGlyphe(CustomGlyph, NumGlyphs, EtatGlyphe()));
    if (ImageAuto)
        if (const QPixmap* image = ReferentielImages().TrouverImage(text())) return QIcon(*image);
    return icon();
}

int TXPBitBtn::EtatGlyphe() const
{
    // Order matters: disabled wins over pressed, and pressed over hovered.
    if (!isEnabled()) return 4;
    if (isDown()) return 3;
    if (underMouse()) return 2;
    return 1;
}

TDispositionBouton DisposerImageEtLibelle(const QSize& Client, const QSize& Image, const QString& Libelle,
                                          const QFontMetrics& Mesure, int Espacement)
{
    constexpr int MargeImage = 4;
    TDispositionBouton d;
    d.Libelle = Libelle;
    const int largeurTexte = Mesure.horizontalAdvance(Libelle);
    if (Image.isEmpty()) {
        d.RectTexte = QRect(QPoint(0, 0), Client);
        return d;
    }
    // A tight fit sacrifices the trailing dots; the width is then measured again for centring.
    if (Image.width() + Espacement + largeurTexte >= Client.width() - Espacement && Libelle.endsWith(QStringLiteral("...")))
        d.Libelle.chop(3);
    const int largeur = Mesure.horizontalAdvance(d.Libelle);
    const int espace = largeur == 0 ? 0 : Espacement;
    d.PositionImage = QPoint(MargeImage, (Client.height() - Image.height()) / 2);
    // Client 100 wide, image 16, text 40, spacing 4: 36 pixels are left over, so x = 18 + 24 = 42.
    const int x = (Client.width() - MargeImage - Image.width() - espace - largeur) / 2 + Image.width() + MargeImage + espace;
    d.RectTexte = QRect(x, 0, largeur, Client.height());
    return d;
}

QPixmap CadreGlyphe(const QPixmap& Glyphe, int NbGlyphes, int Etat)
{
    if (Glyphe.isNull()) return Glyphe;
    const int nb = std::max(1, NbGlyphes);
    const int largeur = Glyphe.width() / nb;
    int cadre = (Etat >= 2 && Etat <= 4) ? Etat : 1;
    // A state without its own frame shows the first. With 4 frames in 64 pixels, state 3 copies 16
    // pixels from x = 32.
    if (cadre > nb) cadre = 1;
    QPixmap image = Glyphe.copy((cadre - 1) * largeur, 0, largeur, Glyphe.height());
    if (Etat == 4 && nb == 1) {
        // The 32-bit format lets each scan line be read as QRgb; alpha is kept, so transparent
        // edges survive.
        QImage gris = image.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < gris.height(); ++y) {
            auto* ligne = reinterpret_cast<QRgb*>(gris.scanLine(y));
            for (int x = 0; x < gris.width(); ++x) {
                const int moyenne = (qRed(ligne[x]) + qGreen(ligne[x]) + qBlue(ligne[x])) / 3;
                ligne[x] = qRgba(moyenne, moyenne, moyenne, qAlpha(ligne[x]));
            }
        }
        image = QPixmap::fromImage(gris);
    }
    return image;
}

void TXPBitBtn::paintEvent(QPaintEvent*)
{
    QStylePainter peintre(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QIcon icone = ImageAffichee();
    QPixmap image;
    if (!icone.isNull()) {
        const QList<QSize> tailles = icone.availableSizes();
        const QSize taille = !CustomGlyph.isNull() || tailles.isEmpty() ? iconSize() : tailles.first();
        // The glyph's own frame already shows the disabled state.
        const bool propre = !CustomGlyph.isNull();
        image = icone.pixmap(taille, propre || isEnabled() ? QIcon::Normal : QIcon::Disabled);
        if (propre)
            image = CadreGlyphe(CustomGlyph, NumGlyphs, EtatGlyphe());
    }
    // Emptied so that the style draws neither at its own position.
    option.text.clear();
    option.icon = QIcon();
    peintre.drawControl(QStyle::CE_PushButtonBevel, option);
    // Dividing by the pixel ratio gives logical units, like the widget's size.
    const TDispositionBouton d = DisposerImageEtLibelle(size(), image.size() / image.devicePixelRatio(), text(), fontMetrics());
    if (!image.isNull())
        peintre.drawPixmap(d.PositionImage, image);
    option.text = d.Libelle;
    option.rect = d.RectTexte;
    peintre.drawControl(QStyle::CE_PushButtonLabel, option);
}

void TXPBitBtn::Clique()
{
    // Zero means the button closes nothing.
    if (FModalResult == 0) return;
    if (auto* fiche = qobject_cast<TZUBFormAbstraite*>(window()))
        fiche->SetModalResult(FModalResult);
    else if (auto* dialogue = qobject_cast<QDialog*>(window()))
        dialogue->done(FModalResult);
}
