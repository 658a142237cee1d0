/*
 * Gives SQLite text ordering and LIKE matching that follow Jet, through callbacks that Enregistrer
 * installs on one connection. Sorting enters at Collation, which compares plain ASCII bytes
 * directly and hands other text to Comparer. LIKE enters at FonctionLike, which passes both
 * strings to Correspond for folding and then to a matcher with a single return point. Nothing is
 * kept between calls.
 */
#include "JetTexte.h"

#include <sqlite3.h>

namespace JetTexte {

namespace {

// Case folded; with SansAccents the marks are dropped and ligatures expanded.
QString Plier(QStringView Texte, bool SansAccents)
{
    QString plie = Texte.toString().toCaseFolded();
    if (!SansAccents)
        return plie;
    // Canonical decomposition leaves these ligatures whole, so they are expanded by hand. Folding
    // came first, so the lowercase forms cover Œ and Æ too.
    plie.replace(QChar(0x0153), QLatin1String("oe"));
    plie.replace(QChar(0x00E6), QLatin1String("ae"));
    // Form D splits "é" into "e" and a combining mark, which the loop then drops.
    QString decompose = plie.normalized(QString::NormalizationForm_D);
    QString base;
    base.reserve(decompose.size());
    for (const QChar c : decompose)
        if (c.category() != QChar::Mark_NonSpacing)
            base += c;
    return base;
}

bool EstAscii(const char* texte, int taille)
{
    for (int i = 0; i < taille; ++i)
        if (static_cast<unsigned char>(texte[i]) >= 0x80)
            return false;
    return true;
}

char Minuscule(char c)
{
    // Folding to lowercase, as Plier does, matters for order: "_" (95) comes before "a" (97) but
    // would come after "A" (65).
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

int ComparerAscii(const char* a, int na, const char* b, int nb)
{
    const int n = na < nb ? na : nb;
    for (int i = 0; i < n; ++i) {
        const char ca = Minuscule(a[i]), cb = Minuscule(b[i]);
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

int Collation(void*, int na, const void* a, int nb, const void* b)
{
    const char* ta = static_cast<const char*>(a);
    const char* tb = static_cast<const char*>(b);
    // The shortcut must order ASCII text exactly as Comparer does: an index built with this
    // collation relies on one consistent order.
    if (EstAscii(ta, na) && EstAscii(tb, nb))
        return ComparerAscii(ta, na, tb, nb);
    return Comparer(QString::fromUtf8(ta, na), QString::fromUtf8(tb, nb));
}

bool CorrespondClasse(QStringView Motif, qsizetype& i, QChar c)
{
    // Motif[i] is "["; on return i is after "]".
    const qsizetype fin = Motif.indexOf(QLatin1Char(']'), i + 1);
    QStringView classe = Motif.mid(i + 1, fin - i - 1);
    i = fin + 1;
    const bool negation = classe.startsWith(QLatin1Char('!'));
    if (negation)
        classe = classe.mid(1);
    bool trouve = false;
    for (qsizetype k = 0; k < classe.size() && !trouve; ++k) {
        // A "-" is a range only between two characters; first or last in the list, as in "[a-]",
        // it stands for itself.
        if (k + 2 < classe.size() && classe[k + 1] == QLatin1Char('-')) {
            trouve = c >= classe[k] && c <= classe[k + 2];
            k += 2;
        } else
            trouve = c == classe[k];
    }
    return trouve != negation;
}

bool EstEtoile(QChar m)
{
    return m == QLatin1Char('*') || m == QLatin1Char('%');
}

// Whether the pattern element at i matches c; i then moves past the element.
bool CorrespondElement(QStringView Motif, qsizetype& i, QChar c)
{
    const QChar m = Motif[i];
    // An unclosed "[" or an empty "[]" is no class: its "[" is compared as an ordinary character.
    // CorrespondClasse relies on this check to find its "]".
    if (m == QLatin1Char('[') && Motif.indexOf(QLatin1Char(']'), i + 1) > i + 1)
        return CorrespondClasse(Motif, i, c);
    ++i;
    if (m == QLatin1Char('?') || m == QLatin1Char('_'))
        return true;
    // isDigit accepts any Unicode decimal digit, not only 0 to 9.
    if (m == QLatin1Char('#'))
        return c.isDigit();
    return m == c;
}

// Matching by one pass with a return to the last star on a mismatch: the
// time stays proportional to the pattern times the text, whatever stars a
// searched text holds (trying every split would take exponential time).
bool CorrespondDepuis(QStringView Motif, QStringView Texte)
{
    qsizetype i = 0, j = 0;
    qsizetype etoile = -1, reprise = 0;
    while (j < Texte.size()) {
        if (i < Motif.size() && EstEtoile(Motif[i])) {
            etoile = i++;
            reprise = j;
            continue;
        }
        qsizetype suivant = i;
        if (i < Motif.size() && CorrespondElement(Motif, suivant, Texte[j])) {
            i = suivant;
            ++j;
            continue;
        }
        if (etoile < 0)
            return false;
        // The last star takes one more character and matching resumes after it. With "*ab" on
        // "aab", "b" fails at j = 1, so reprise becomes 1 and "ab" matches from there.
        i = etoile + 1;
        j = ++reprise;
    }
    // Once the text is used up, only stars may remain, since they match an empty run.
    while (i < Motif.size() && EstEtoile(Motif[i]))
        ++i;
    return i == Motif.size();
}

void FonctionLike(sqlite3_context* contexte, int nbArgs, sqlite3_value** args)
{
    // A null operand gives null, not 0, so NOT LIKE does not select the row either.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_null(contexte);
        return;
    }
    // SQLite passes the pattern first: "X LIKE P" calls like(P, X).
    const auto texte = [](sqlite3_value* v) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    };
    sqlite3_result_int(contexte, Correspond(texte(args[0]), texte(args[1])) ? 1 : 0);
}

} // namespace

int Comparer(QStringView A, QStringView B)
{
    // Accents only break ties: "élan" sorts before "elise" because "l", "a" against "l", "i"
    // decides first.
    const int primaire = Plier(A, true).compare(Plier(B, true));
    if (primaire != 0)
        return primaire;
    return Plier(A, false).compare(Plier(B, false));
}

bool Correspond(QStringView Motif, QStringView Texte)
{
    // Accents survive this folding, so "e*" does not match "Élise". A range is folded too: "[A-Z]"
    // becomes "[a-z]".
    const QString motif = Motif.toString().toCaseFolded();
    const QString texte = Texte.toString().toCaseFolded();
    return CorrespondDepuis(motif, texte);
}

bool Enregistrer(sqlite3* Base)
{
    const int options = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // The two-argument "like" replaces SQLite's own behind the LIKE operator; the form with ESCAPE
    // takes three arguments and is not affected.
    return sqlite3_create_collation(Base, "JET", SQLITE_UTF8, nullptr, Collation) == SQLITE_OK
        && sqlite3_create_function(Base, "like", 2, options, nullptr, FonctionLike, nullptr, nullptr) == SQLITE_OK;
}

} // namespace JetTexte
