#include "U_ReglesCompte.h"

#include <algorithm>

QString RemplacerCpt09(const QString& Caractere, QChar ValCpt0)
{
    if (Caractere != u"0" && Caractere != u"9") return Caractere;
    const bool zero = Caractere == u"0";
    switch (ValCpt0.unicode()) {
    case u'1': return (zero ? QStringLiteral("C") : QStringLiteral("F")) + Caractere;
    case u'2': return (zero ? QStringLiteral("F") : QStringLiteral("C")) + Caractere;
    case u'C': return zero ? QStringLiteral("C") : QStringLiteral("F");
    case u'F': return zero ? QStringLiteral("F") : QStringLiteral("C");
    default: return Caractere;
    }
}

int PosiCarIntitule(const QString& Texte)
{
    if (Texte.startsWith(u'*')) return 1;
    return static_cast<int>(Texte.indexOf(u'+')) + 1;
}

QStringList NormaliserRacines(QStringList Racines)
{
    std::sort(Racines.begin(), Racines.end());
    // Blank lines at either end of the whole text go; inner ones stay, as roots that prefix nothing.
    while (!Racines.isEmpty() && Racines.first().trimmed().isEmpty()) Racines.removeFirst();
    while (!Racines.isEmpty() && Racines.last().trimmed().isEmpty()) Racines.removeLast();
    if (!Racines.isEmpty()) {
        QString& premiere = Racines.first();
        while (!premiere.isEmpty() && premiere.front().isSpace()) premiere.remove(0, 1);
        QString& derniere = Racines.last();
        while (!derniere.isEmpty() && derniere.back().isSpace()) derniere.chop(1);
    }
    for (qsizetype i = Racines.size() - 1; i >= 1; --i)
        for (qsizetype j = i - 1; j >= 0; --j)
            if (Racines[j].size() <= Racines[i].size() && Racines[i].startsWith(Racines[j])) {
                Racines.removeAt(i);
                break;
            }
    return Racines;
}

QString PremiersCaracteresAutorises(const QStringList& Racines, const TCategorieComptes& Categories)
{
    QString premiers;
    auto ajouter = [&premiers](QChar c) {
        if (!premiers.contains(c)) premiers += c;
    };
    if (Categories.Generaux) {
        if (Racines.isEmpty())
            for (char c = '0'; c <= '9'; ++c) ajouter(QChar(c));
        for (const QString& racine : NormaliserRacines(Racines))
            if (!racine.isEmpty()) ajouter(racine[0]);
    }
    if (Categories.Clients) ajouter(u'C');
    if (Categories.Fournisseurs) ajouter(u'F');
    return premiers;
}

bool RacineCompatible(const QStringList& Racines, const QString& Texte, QChar Touche)
{
    if (Racines.isEmpty() || Texte.isEmpty() || !Texte[0].isDigit()) return true;
    const QString t = Texte + Touche;
    return std::any_of(Racines.begin(), Racines.end(), [&t](const QString& r) {
        return r.size() < t.size() ? t.startsWith(r) : r.startsWith(t);
    });
}
