#pragma once
// Helpers shared by the tests of the import: readable QString output in
// failures, scratch folders and whole-file reads.

#include "ImpressionQString.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ostream>

inline QByteArray LireOctets(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline bool EcrireOctets(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(octets) == octets.size();
}
