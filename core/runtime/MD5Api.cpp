#include "MD5Api.h"

#include "CheminWindows.h"
#include "Exceptions.h"

#include <QCryptographicHash>
#include <QFile>

QString MD5FichierHexa(const QString& Fichier)
{
    QFile fichier(CheminWindows::VersLocal(Fichier));
    if (!fichier.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Impossible de lire le fichier \"%1\" pour calculer son empreinte MD5 : %2")
                              .arg(Fichier, fichier.errorString()));
    QCryptographicHash hachage(QCryptographicHash::Md5);
    if (!hachage.addData(&fichier) || fichier.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" pendant le calcul de son empreinte MD5 : %2")
                              .arg(Fichier, fichier.errorString()));
    return QString::fromLatin1(hachage.result().toHex());
}
