#include "U_RessourcesNote.h"

#include "U_EditeurNote.h"
#include "U_ImageRTF.h"

QVariant RessourceNote(int Type, const QUrl& Nom, QString& Refus)
{
    if (Type != QTextDocument::ImageResource)
        return QByteArray();
    if (Nom.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) != 0)
        return ImageAbsenteRTF();
    // "data:[type][;base64],données": the bytes are after the first comma.
    const QString adresse = Nom.toString(QUrl::FullyEncoded);
    const qsizetype virgule = adresse.indexOf(u',');
    if (virgule < 0)
        return ImageAbsenteRTF();
    const QStringView entete = QStringView(adresse).mid(5, virgule - 5);
    const QByteArray codees = QByteArray::fromPercentEncoding(adresse.mid(virgule + 1).toLatin1());
    const bool base64 = entete.endsWith(QStringLiteral(";base64"), Qt::CaseInsensitive);
    // Base 64 gives three bytes for four characters: the bound is checked before anything is decoded.
    const qsizetype octets = base64 ? codees.size() / 4 * 3 : codees.size();
    if (octets > DonneesImageMaximales) {
        if (Refus.isEmpty())
            Refus = QStringLiteral("Une image du texte compte %1 octets, au-delà des %2 qu'une note peut tenir : "
                                   "le texte n'a pas été inséré. Réduisez l'image, puis insérez-la à nouveau.")
                        .arg(NombreInsecable(octets), NombreInsecable(DonneesImageMaximales));
        return ImageAbsenteRTF();
    }
    // Decoded here, so that a picture that cannot be read is the absent one too, never a name
    // for Qt to try as a file.
    const QImage image = QImage::fromData(base64 ? QByteArray::fromBase64(codees) : codees);
    return image.isNull() ? ImageAbsenteRTF() : image;
}

QVariant TDocumentSansFichier::loadResource(int Type, const QUrl& Nom)
{
    return RessourceNote(Type, Nom, Refus);
}
