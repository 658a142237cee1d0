#include "TexteOutils.h"

QString Trim(const QString& texte)
{
    return TrimRight(TrimLeft(texte));
}

QStringView TrimVue(QStringView texte)
{
    while (!texte.isEmpty() && texte.front().unicode() <= ' ')
        texte = texte.sliced(1);
    while (!texte.isEmpty() && texte.back().unicode() <= ' ')
        texte.chop(1);
    return texte;
}

QString TrimLeft(const QString& texte)
{
    qsizetype i = 0;
    while (i < texte.size() && texte[i].unicode() <= ' ')
        ++i;
    return texte.mid(i);
}

QString TrimRight(const QString& texte)
{
    qsizetype fin = texte.size();
    while (fin > 0 && texte[fin - 1].unicode() <= ' ')
        --fin;
    return texte.left(fin);
}

QString UpperCase(const QString& texte)
{
    QString r = texte;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

QString LowerCase(const QString& texte)
{
    QString r = texte;
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return r;
}

QString AnsiUpperCase(const QString& texte)
{
    return texte.toUpper();
}

QString AnsiLowerCase(const QString& texte)
{
    return texte.toLower();
}

int CompareText(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = a[i].unicode();
        char16_t cb = b[i].unicode();
        if (ca >= 'a' && ca <= 'z')
            ca -= 32;
        if (cb >= 'a' && cb <= 'z')
            cb -= 32;
        if (ca != cb)
            return int(ca) - int(cb);
    }
    return int(a.size() - b.size());
}

bool SameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}
