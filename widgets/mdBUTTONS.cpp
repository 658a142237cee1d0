#include "mdBUTTONS.h"

#include "U_ZUBForm.h"

#include <QStyleOptionButton>
#include <QStylePainter>

QString TReferentielImage::Cle(const QString& Libelle)
{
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
    FImages.insert(Libelle.toLower(), Image);
}

const QPixmap* TReferentielImage::TrouverImage(const QString& Libelle) const
{
    const auto it = FImages.constFind(Cle(Libelle));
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
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &TXPBitBtn::Clique);
}

QIcon TXPBitBtn::ImageAffichee() const
{
    if (!CustomGlyph.isNull()) return QIcon(CustomGlyph);
    if (ImageAuto)
        if (const QPixmap* image = ReferentielImages().TrouverImage(text())) return QIcon(*image);
    return icon();
}

void TXPBitBtn::paintEvent(QPaintEvent*)
{
    QStylePainter peintre(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.icon = ImageAffichee();
    if (!option.icon.isNull() && icon().isNull() && !option.icon.availableSizes().isEmpty())
        option.iconSize = option.icon.availableSizes().first();
    peintre.drawControl(QStyle::CE_PushButton, option);
}

void TXPBitBtn::Clique()
{
    if (FModalResult == 0) return;
    if (auto* fiche = qobject_cast<TZUBFormAbstraite*>(window()))
        fiche->SetModalResult(FModalResult);
    else if (auto* dialogue = qobject_cast<QDialog*>(window()))
        dialogue->done(FModalResult);
}
