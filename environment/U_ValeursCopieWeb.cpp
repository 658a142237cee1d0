/*
 * Builds the quoted literal in one pass: a\b"c becomes "a\\b""c".
 */
#include "U_ValeursCopieWeb.h"

QString TexteCopieWeb(const QString& Valeur)
{
    QString r;
    r.reserve(Valeur.size() + 2);
    r += u'"';
    for (const QChar c : Valeur) {
        if (c == u'\\' || c == u'"') r += c;
        r += c;
    }
    r += u'"';
    return r;
}
