#include "FiltreCaracteres.h"

QString FiltrerCaracteres(QStringView Texte)
{
    QString resultat;
    resultat.reserve(Texte.size());
    for (QChar c : Texte) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || u == u'\t' || u == u' ' || u == u'%' || u == u'\'' || u == u'-' || u == u'/'
            || u == u'_' || u == u'à' || u == u'ç' || u == u'è' || u == u'é' || u == u'ê'
            || u == u'€')
            resultat += c;
    }
    return resultat;
}
