/*
 * Builds the pieces of SQL text for the web copy and finds which parts of a finished statement lie
 * outside its literals. The text functions all end in AjouterTexteCopieWeb, which does the
 * escaping, and HorsLitterauxCopieWeb reads those same escapes back, so the two must change
 * together.
 */
#include "U_ValeursCopieWeb.h"

#include <QStringList>

void AjouterTexteCopieWeb(QString& Cible, QStringView Valeur)
{
    Cible += u'"';
    for (const QChar c : Valeur) {
        if (c == u'\\' || c == u'"') Cible += c;
        Cible += c;
    }
    Cible += u'"';
}

void AjouterTexteChampCopieWeb(QString& Cible, QStringView Valeur)
{
    qsizetype fin = Valeur.size();
    // Control characters count as blanks too: "ab" followed by a tab gives "ab", and two blanks
    // give an empty literal.
    if (Valeur != u" ")
        while (fin > 0 && Valeur[fin - 1].unicode() <= ' ') --fin;
    AjouterTexteCopieWeb(Cible, Valeur.left(fin));
}

QString TexteCopieWeb(const QString& Valeur)
{
    QString r;
    r.reserve(Valeur.size() + 2);
    AjouterTexteCopieWeb(r, Valeur);
    return r;
}

QString TexteChampCopieWeb(const QString& Valeur)
{
    QString r;
    r.reserve(Valeur.size() + 2);
    AjouterTexteChampCopieWeb(r, Valeur);
    return r;
}

QString DateCopieWeb(TDateTime Valeur)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Valeur, annee, mois, jour);
    return QStringLiteral("DATE('%1-%2-%3')").arg(QString::number(annee), QString::number(mois), QString::number(jour));
}

QList<std::pair<qsizetype, qsizetype>> HorsLitterauxCopieWeb(const QString& Texte)
{
    QList<std::pair<qsizetype, qsizetype>> parties;
    qsizetype debut = 0;
    QChar guillemet;
    // guillemet is null outside a literal and holds the opening quote inside one, where the other
    // kind of quote is plain text. For a = "x", b the parts are [0, 4) and [7, 10).
    for (qsizetype i = 0; i < Texte.size(); ++i) {
        const QChar c = Texte[i];
        if (guillemet.isNull()) {
            if (c != u'"' && c != u'\'') continue;
            if (i > debut) parties.append({debut, i});
            guillemet = c;
        } else if (c == u'\\') {
            // The character after a backslash is skipped, so an escaped quote does not close the
            // literal.
            ++i;
        } else if (c == guillemet) {
            if (i + 1 < Texte.size() && Texte[i + 1] == guillemet) {
                ++i;
            } else {
                guillemet = QChar();
                debut = i + 1;
            }
        }
    }
    // A literal left open adds nothing after its opening quote.
    if (guillemet.isNull() && debut < Texte.size()) parties.append({debut, Texte.size()});
    return parties;
}

namespace {

QString Joindre(const TValeursCopieWeb& Valeurs, bool Colonne, bool Valeur)
{
    QStringList parties;
    for (const auto& paire : Valeurs)
        parties << (Colonne && Valeur ? paire.first + QStringLiteral(" = ") + paire.second : Colonne ? paire.first : paire.second);
    return parties.join(QStringLiteral(", "));
}

} // namespace

QString ColonnesCopieWeb(const TValeursCopieWeb& Valeurs) { return Joindre(Valeurs, true, false); }
QString LitterauxCopieWeb(const TValeursCopieWeb& Valeurs) { return Joindre(Valeurs, false, true); }
QString AffectationsCopieWeb(const TValeursCopieWeb& Valeurs) { return Joindre(Valeurs, true, true); }
