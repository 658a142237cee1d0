#include "FiltreCaracteres.h"

namespace {

bool Garde(char16_t u)
{
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
        || u == u'\t' || u == u' ' || u == u'%' || u == u'\'' || u == u'-' || u == u'/'
        || u == u'_' || u == u'à' || u == u'ç' || u == u'è' || u == u'é' || u == u'ê'
        || u == u'€';
}

} // namespace

QString FiltrerCaracteres(QStringView Texte)
{
    QString resultat;
    FiltrerCaracteres(Texte, resultat);
    return resultat;
}

// Written in place into a string of the text's size, then cut: the labels of every line of a
// large entries file go through here.
void FiltrerCaracteres(QStringView Texte, QString& Resultat)
{
    Resultat.resize(Texte.size());
    QChar* sortie = Resultat.data();
    qsizetype n = 0;
    for (QChar c : Texte)
        if (Garde(c.unicode()))
            sortie[n++] = c;
    Resultat.truncate(n);
}
