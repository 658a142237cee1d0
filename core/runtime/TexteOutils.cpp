#include "TexteOutils.h"

QString Trim(const QString& texte)
{
    return TrimRight(TrimLeft(texte));
}

QStringView TrimVue(QStringView texte)
{
    while (!texte.isEmpty() && texte.front().unicode() <= ' ')
        texte = texte.sliced(1);
    return TrimRightVue(texte);
}

QStringView TrimRightVue(QStringView texte)
{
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

namespace {

// The text with its ASCII letters from `debut` to `fin` moved by `decalage`. A text with none of
// them is given back shared, without a copy: most names upper-cased are upper case already. A
// null text gives an empty one, as the copy it was changed through always did.
QString DecalerLettres(const QString& texte, char16_t debut, char16_t fin, int decalage)
{
    if (texte.isNull())
        return QString(QLatin1String(""));
    const QChar* c = texte.constData();
    const qsizetype n = texte.size();
    qsizetype i = 0;
    while (i < n && (c[i].unicode() < debut || c[i].unicode() > fin))
        ++i;
    if (i == n)
        return texte;
    QString r = texte;
    QChar* sortie = r.data();
    for (; i < n; ++i)
        if (sortie[i].unicode() >= debut && sortie[i].unicode() <= fin)
            sortie[i] = QChar(static_cast<char16_t>(sortie[i].unicode() + decalage));
    return r;
}

} // namespace

QString UpperCase(const QString& texte)
{
    return DecalerLettres(texte, u'a', u'z', -32);
}

QString LowerCase(const QString& texte)
{
    return DecalerLettres(texte, u'A', u'Z', 32);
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
