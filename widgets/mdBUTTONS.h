#pragma once
// The command button of every dialog and the image cache it takes its picture
// from. A button with ImageAuto shows the picture that the cache holds for
// its caption (lower case, without "&" and "."), unless it was given a
// picture of its own; CustomGlyph, set by code, comes first. The cache is
// filled when a theme is applied; until then it is empty and the buttons show
// their own pictures.
//
// A button with a modal result gives it to its window when clicked; a Cancel
// button answers the Escape key.

#include <QFontMetrics>
#include <QMap>
#include <QPixmap>
#include <QPushButton>
#include <QString>

class TReferentielImage {
public:
    // The key under which a caption's picture is looked up.
    static QString Cle(const QString& Libelle);

    void Vider();
    // Loads the picture file or resource NomRessource under Libelle.
    void Ajouter(const QString& Libelle, const QString& NomRessource);
    void Ajouter(const QString& Libelle, const QPixmap& Image);
    // The picture of a caption's key (letter case ignored); null when none.
    const QPixmap* TrouverImage(const QString& Libelle) const;
    int Count() const { return static_cast<int>(FImages.size()); }

private:
    QMap<QString, QPixmap> FImages; // keyed in lower case
};

// The process-wide cache.
TReferentielImage& ReferentielImages();

// Where a button's picture and caption go: the picture against the left edge (4 pixels in), the
// caption centred in the rest; a caption ending with "..." that would not fit beside the picture
// is shown without the dots.
struct TDispositionBouton {
    QPoint PositionImage;
    QRect RectTexte;
    QString Libelle;
};
TDispositionBouton DisposerImageEtLibelle(const QSize& Client, const QSize& Image, const QString& Libelle,
                                          const QFontMetrics& Mesure, int Espacement = 4);

// The state a glyph is drawn in: 1 normal, 2 under the mouse, 3 pressed, 4 disabled.
// A glyph of several frames side by side shows the frame of that state (the first when it has
// fewer); a disabled button with a one-frame glyph shows it in grey.
QPixmap CadreGlyphe(const QPixmap& Glyphe, int NbGlyphes, int Etat);

class TXPBitBtn : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
public:
    explicit TXPBitBtn(QWidget* Parent = nullptr);
    TXPBitBtn(const QString& Caption, QWidget* Parent = nullptr);

    bool ImageAuto = true;
    // The frames of CustomGlyph, side by side.
    int NumGlyphs = 1;
    // A picture set by code; not owned by the button when empty.
    QPixmap CustomGlyph;

    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Valeur) { FModalResult = Valeur; }
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Valeur) { FCancel = Valeur; }

    // The picture shown: CustomGlyph, else the cache's picture of the caption
    // (with ImageAuto), else the button's own icon; null when none.
    QIcon ImageAffichee() const;

protected:
    void paintEvent(QPaintEvent* Evenement) override;

private:
    void Clique();
    int EtatGlyphe() const;

    int FModalResult = 0;
    bool FCancel = false;
};
