#pragma once
// The program's switches the firm maker prints ("Paramètres du programme : ..."), read back as a
// shell reads the line: words split on blanks, a quoted stretch kept whole ('a b', and '\'' for a
// quote inside one).

#include <QString>
#include <QStringList>

inline QStringList MotsShell(const QString& Ligne)
{
    QStringList mots;
    QString mot;
    bool dansMot = false;
    bool entreQuotes = false;
    for (qsizetype i = 0; i < Ligne.size(); ++i) {
        const QChar c = Ligne.at(i);
        if (entreQuotes) {
            if (c == u'\'')
                entreQuotes = false;
            else
                mot += c;
        } else if (c == u'\'') {
            entreQuotes = dansMot = true;
        } else if (c == u'\\' && i + 1 < Ligne.size()) {
            mot += Ligne.at(++i);
            dansMot = true;
        } else if (c == u' ' || c == u'\t') {
            if (dansMot) mots << mot;
            mot.clear();
            dansMot = false;
        } else {
            mot += c;
            dansMot = true;
        }
    }
    if (dansMot) mots << mot;
    return mots;
}

// The switches of the firm maker's output Sortie; empty when it printed none.
inline QStringList ParametresImprimes(const QString& Sortie)
{
    const QString entete = QStringLiteral("Paramètres du programme : ");
    for (const QString& ligne : Sortie.split(u'\n'))
        if (ligne.startsWith(entete)) return MotsShell(ligne.mid(entete.size()).trimmed());
    return {};
}
