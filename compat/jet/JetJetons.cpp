/*
 * Cuts a statement into tokens and offers searches over the resulting list. Decouper asks FinJeton
 * where a token ends and TypeDe what it is; both judge by the first character, so a change to one
 * has to be matched in the other. Each character lands in exactly one token, blanks included,
 * which lets Assembler give the text back. The searches by level follow the parenthesis depth
 * through NiveauJeton and report a miss with the list's size.
 */
#include "JetJetons.h"

namespace JetJetons {

namespace {

bool EstDebutMot(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Digits and "$" may continue a word but not start one.
bool EstSuiteMot(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The index just after the token at i. It is always greater than i, and Decouper's loop relies on
// that to end. An unclosed quote or bracket takes the rest of the text.
qsizetype FinJeton(const QString& t, qsizetype i)
{
    const QChar c = t[i];
    const qsizetype n = t.size();
    if (c.isSpace()) {
        while (i < n && t[i].isSpace())
            ++i;
        return i;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        // A doubled quote stays inside the string.
        for (qsizetype k = i + 1; k < n; ++k)
            if (t[k] == c) {
                if (k + 1 < n && t[k + 1] == c)
                    ++k;
                else
                    return k + 1;
            }
        return n;
    }
    if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
        const qsizetype fin = t.indexOf(c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`'), i + 1);
        return fin < 0 ? n : fin + 1;
    }
    // A "#" without a partner is a single symbol, not a date running to the end.
    if (c == QLatin1Char('#')) {
        const qsizetype fin = t.indexOf(QLatin1Char('#'), i + 1);
        return fin < 0 ? i + 1 : fin + 1;
    }
    // A point begins a number only when a digit follows, so the point of T.Prix stays a symbol
    // while ".5" is one token.
    if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && t[i + 1].isDigit())) {
        while (i < n && (t[i].isDigit() || t[i] == QLatin1Char('.')))
            ++i;
        if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
            ++i;
            if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
                ++i;
            while (i < n && t[i].isDigit())
                ++i;
        }
        return i;
    }
    if (EstDebutMot(c)) {
        while (i < n && EstSuiteMot(t[i]))
            ++i;
        return i;
    }
    // Two-character operators are tried first; otherwise "<=" would come out as "<" and "=".
    static const char* doubles[] = {"<>", "<=", ">=", "||", "!="};
    for (const char* d : doubles)
        if (QStringView(t).mid(i, 2) == QLatin1String(d))
            return i + 2;
    return i + 1;
}

// Needs a non-empty text, which FinJeton guarantees by advancing.
TypeJeton TypeDe(const QString& texte)
{
    const QChar c = texte[0];
    if (c.isSpace())
        return TypeJeton::Blanc;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        return TypeJeton::Chaine;
    if (c == QLatin1Char('[') || c == QLatin1Char('`'))
        return TypeJeton::Nom;
    // A lone "#" and an empty "##" fall through to the symbols.
    if (c == QLatin1Char('#') && texte.size() > 2 && texte.endsWith(QLatin1Char('#')))
        return TypeJeton::DateDiese;
    if (c.isDigit() || c == QLatin1Char('.'))
        return texte.size() > 1 || c.isDigit() ? TypeJeton::Nombre : TypeJeton::Symbole;
    if (EstDebutMot(c))
        return TypeJeton::Mot;
    return TypeJeton::Symbole;
}

// Only symbols count, so a parenthesis inside a string or a bracketed name does not change the
// level.
int NiveauJeton(const Jeton& j)
{
    if (j.Type != TypeJeton::Symbole)
        return 0;
    if (j.Texte == QLatin1String("("))
        return 1;
    if (j.Texte == QLatin1String(")"))
        return -1;
    return 0;
}

} // namespace

// Bracketed names and strings do not match: [FROM] is a name, not the keyword.
bool Jeton::Est(const char* MotCle) const
{
    return (Type == TypeJeton::Mot || Type == TypeJeton::Symbole)
        && Texte.compare(QLatin1String(MotCle), Qt::CaseInsensitive) == 0;
}

QString Jeton::Nom() const
{
    return Type == TypeJeton::Nom ? Texte.mid(1, Texte.size() - 2) : Texte;
}

bool Jeton::EstMotCle() const
{
    static const char* motsCles[] = {"FROM", "INNER", "LEFT", "RIGHT", "OUTER", "JOIN", "ON", "AS",
                                     "WHERE", "SET", "AND", "OR", "NOT", "SELECT", "UPDATE", "DELETE"};
    if (Type != TypeJeton::Mot)
        return false;
    for (const char* mot : motsCles)
        if (Est(mot))
            return true;
    return false;
}

Jetons Decouper(const QString& Texte)
{
    Jetons liste;
    for (qsizetype i = 0; i < Texte.size();) {
        const qsizetype fin = FinJeton(Texte, i);
        const QString texte = Texte.mid(i, fin - i);
        liste.append({TypeDe(texte), texte});
        i = fin;
    }
    return liste;
}

QString Assembler(const Jetons& Liste)
{
    QString texte;
    for (const Jeton& j : Liste)
        texte += j.Texte;
    return texte;
}

qsizetype Suivant(const Jetons& Liste, qsizetype i)
{
    // The token at i is itself skipped, so starting from -1 gives the first one that is not a
    // blank.
    for (++i; i < Liste.size(); ++i)
        if (Liste[i].Type != TypeJeton::Blanc)
            return i;
    return Liste.size();
}

qsizetype Precedent(const Jetons& Liste, qsizetype i)
{
    // Starting from Liste.size() gives the last token that is not a blank.
    for (--i; i >= 0; --i)
        if (Liste[i].Type != TypeJeton::Blanc)
            return i;
    return -1;
}

bool PrecedePoint(const Jetons& Liste, qsizetype i)
{
    const qsizetype avant = Precedent(Liste, i);
    return avant >= 0 && Liste[avant].Texte == QLatin1String(".");
}

qsizetype Chercher(const Jetons& Liste, const char* MotCle, qsizetype Depuis)
{
    int niveau = 0;
    for (qsizetype i = Depuis; i < Liste.size(); ++i) {
        // The test comes before the level changes, so a "(" can itself be searched for.
        if (niveau == 0 && Liste[i].Est(MotCle))
            return i;
        niveau += NiveauJeton(Liste[i]);
        if (niveau < 0)
            break;
    }
    return Liste.size();
}

// The start must lie inside the group, after its "("; starting on the "(" would count it as a
// nested level.
qsizetype FinNiveau(const Jetons& Liste, qsizetype i)
{
    int niveau = 0;
    for (; i < Liste.size(); ++i) {
        niveau += NiveauJeton(Liste[i]);
        if (niveau < 0)
            return i;
    }
    return Liste.size();
}

QList<Jetons> DecouperVirgules(const Jetons& Liste)
{
    // Starts with one part, so an empty list gives one empty part and n commas give n + 1. Blanks
    // stay in their part.
    QList<Jetons> parties(1);
    int niveau = 0;
    for (const Jeton& j : Liste) {
        niveau += NiveauJeton(j);
        if (niveau == 0 && j.Texte == QLatin1String(","))
            parties.append(Jetons());
        else
            parties.back().append(j);
    }
    return parties;
}

QString Citer(const QString& Nom)
{
    for (const QChar c : Nom)
        if (!EstSuiteMot(c))
            return QLatin1Char('[') + Nom + QLatin1Char(']');
    return Nom;
}

} // namespace JetJetons
