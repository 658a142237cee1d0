#include "LigneCommande.h"

namespace {

bool estEspaceOuTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The program name from `position`; `position` is left after it.
QString lireProgramme(const QString& ligne, qsizetype& position)
{
    QString nom;
    if (position < ligne.size() && ligne[position] == QLatin1Char('"')) {
        const qsizetype fin = ligne.indexOf(QLatin1Char('"'), position + 1);
        if (fin < 0) {
            nom = ligne.mid(position + 1);
            position = ligne.size();
        } else {
            nom = ligne.mid(position + 1, fin - position - 1);
            position = fin + 1;
        }
        return nom;
    }
    while (position < ligne.size() && !estEspaceOuTab(ligne[position]))
        nom += ligne[position++];
    return nom;
}

QStringList lireArguments(const QString& ligne, qsizetype position)
{
    QStringList arguments;
    const qsizetype n = ligne.size();
    while (true) {
        while (position < n && estEspaceOuTab(ligne[position]))
            ++position;
        if (position >= n)
            break;
        QString argument;
        bool entreGuillemets = false;
        while (position < n && (entreGuillemets || !estEspaceOuTab(ligne[position]))) {
            const QChar c = ligne[position];
            if (c == QLatin1Char('\\')) {
                qsizetype barres = 0;
                while (position < n && ligne[position] == QLatin1Char('\\')) {
                    ++barres;
                    ++position;
                }
                if (position < n && ligne[position] == QLatin1Char('"')) {
                    argument += QString(barres / 2, QLatin1Char('\\'));
                    if (barres % 2 == 1) {
                        argument += QLatin1Char('"');
                        ++position;
                    }
                } else {
                    argument += QString(barres, QLatin1Char('\\'));
                }
                continue;
            }
            if (c == QLatin1Char('"')) {
                if (entreGuillemets && position + 1 < n && ligne[position + 1] == QLatin1Char('"')) {
                    argument += QLatin1Char('"');
                    position += 2;
                    continue;
                }
                entreGuillemets = !entreGuillemets;
                ++position;
                continue;
            }
            argument += c;
            ++position;
        }
        arguments << argument;
    }
    return arguments;
}

} // namespace

QStringList LigneCommande::Decouper(const QString& ligne)
{
    qsizetype position = 0;
    while (position < ligne.size() && estEspaceOuTab(ligne[position]))
        ++position;
    if (position >= ligne.size())
        return {};
    QStringList resultat{lireProgramme(ligne, position)};
    resultat << lireArguments(ligne, position);
    return resultat;
}

QStringList LigneCommande::DecouperArguments(const QString& parametres)
{
    return lireArguments(parametres, 0);
}

QString LigneCommande::Programme(const QString& ligne)
{
    qsizetype position = 0;
    return lireProgramme(ligne, position);
}
