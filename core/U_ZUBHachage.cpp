/*
 * Hashes the UTF-8 form, so the local encoding plays no part.
 */
#include "U_ZUBHachage.h"

#include <QCryptographicHash>

QString ZUBHachage::MD5(const QString& Chaine)
{
    return QString::fromLatin1(QCryptographicHash::hash(Chaine.toUtf8(), QCryptographicHash::Md5).toHex());
}
