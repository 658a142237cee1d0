/*
 * Turns values into the text of SQL literals. ValeurChamp and ZUBValSQLJet::Valeur choose a form
 * from the field type, then hand over to shared helpers: EntreQuotes doubles the quotes of a text,
 * EntierSQL checks an integer, NombreSQL refuses non-finite numbers. The MySQL texts take another
 * path, with backslash escapes counted first and then written into a buffer of the exact size;
 * TexteMySQLLu reads them back. The one shared object is the constant format of ReglagesSQL. Input
 * that cannot be read as its type mostly ends in EConvertError, so callers must expect it.
 */
#include "U_ZUBValSQL.h"

#include "ConversionTexte.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "U_ZUBType.h"

#include <algorithm>
#include <cmath>

namespace {

// The process formats with "." as decimal separator: numbers inside SQL
// never take the separator shown to users.
const TFormatSettings& ReglagesSQL()
{
    // Built on the first call, which C++ makes thread-safe for a local static, and only read
    // afterwards.
    static const TFormatSettings reglages = [] {
        TFormatSettings r = TFormatSettings::Francais();
        r.DecimalSeparator = QLatin1Char('.');
        return r;
    }();
    return reglages;
}

QString NombreSQL(double valeur)
{
    // "NAN" or "INF" would end up as a column name or a syntax error.
    if (!std::isfinite(valeur))
        throw EConvertError(QStringLiteral("La valeur %1 n'est pas un nombre utilisable dans une requête")
                                .arg(FloatToStr(valeur)));
    return FloatToStr(valeur, ReglagesSQL());
}

QString EntreQuotes(const QString& valeur, QChar quote)
{
    // Doubling comes before the outer quotes are added, or those would be doubled too: O'Neil
    // becomes 'O''Neil', and an empty text becomes two quotes.
    QString doublee = valeur;
    doublee.replace(quote, QString(2, quote));
    return quote + doublee + quote;
}

// An integer literal must be an integer: the text goes into the statement
// as it stands, so anything else could change the statement.
bool EstEntierSQL(const QString& texte)
{
    const QString t = Trim(texte);
    int i = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    // A sign alone, or a blank text, has no digit and is refused.
    if (i >= t.size())
        return false;
    for (; i < t.size(); ++i)
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return false;
    return true;
}

QString EntierSQL(const QString& texte)
{
    if (!EstEntierSQL(texte))
        throw EConvertError(MessageConversion(texte, TGenreConversion::Entier));
    // The text is returned as received, sign and outer blanks included. Only its form is checked,
    // not its range.
    return texte;
}

bool EstTypeTexte(TFieldType type)
{
    return type == ftString || type == ftWideString || type == ftMemo || type == ftWideMemo;
}

bool EstTypeEntier(TFieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc;
}

QString BooleenChamp(const QString& valeur)
{
    // Case does not matter here, so "faux" gives FALSE, unlike in ZUBValSQLJet::Booleen.
    const QString texte = UpperCase(valeur);
    if (texte.isEmpty() || texte == QLatin1String("FAUX"))
        return QStringLiteral("FALSE");
    if (texte == QLatin1String("VRAI"))
        return QStringLiteral("TRUE");
    if (texte == QLatin1String("TRUE") || texte == QLatin1String("FALSE"))
        return texte;
    // Any other integer counts as true: "0" gives FALSE, "-3" gives TRUE, while "oui" falls
    // through to the exception.
    qint64 entier = 0;
    if (TryStrToInt64(texte, entier))
        return entier == 0 ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
    throw EConvertError(QStringLiteral("'%1' n'est pas une valeur booléenne correcte").arg(valeur));
}

// Date fields: no date gives 0, a date alone DATESERIAL, a time alone
// TIMESERIAL, both a quoted day-first text. Milliseconds are not looked at.
QString DateChamp(const QString& valeur)
{
    // An empty text skips the reader and takes the value 0, which decodes to midnight on
    // 30/12/1899 and so ends as "0".
    const TDateTime date = valeur.isEmpty() ? TDateTime(0.0) : StrToDateTime(valeur);
    int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0, milli = 0;
    DecodeDateTime(date, annee, mois, jour, heure, minute, seconde, milli);
    // 30/12/1899 is day zero of TDateTime, the date a time alone decodes to; it therefore stands
    // for "no date".
    const bool avecDate = !(annee == 1899 && mois == 12 && jour == 30);
    const bool avecHeure = heure != 0 || minute != 0 || seconde != 0;
    // 5 March 2024 at 14:07:09 gives '05-03-2024 14:07:09'; at midnight it gives
    // DATESERIAL(2024,3,5).
    if (avecDate && avecHeure)
        return EntreQuotes(FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn:ss"), date), QLatin1Char('\''));
    if (avecDate)
        return QStringLiteral("DATESERIAL(%1,%2,%3)").arg(QString::number(annee), QString::number(mois),
                                                          QString::number(jour));
    if (avecHeure)
        return QStringLiteral("TIMESERIAL(%1,%2,%3)").arg(QString::number(heure), QString::number(minute),
                                                          QString::number(seconde));
    return QStringLiteral("0");
}

QString ReelChamp(TFieldType type, const QString& valeur)
{
    if (Trim(valeur).isEmpty())
        return QStringLiteral("NULL");
    // Currency and decimal fields hold at most four decimals: read them as
    // amounts, so that no digit goes through a double.
    if (type == ftCurrency || type == ftBCD)
        return ZUBValSQL::Monnaie(StrToCurr(valeur));
    // The text is read in the process formats but written with ".": where the process separator is
    // a comma, "12,5" becomes 12.5.
    return ZUBValSQL::Double(StrToFloat(valeur));
}

} // namespace

QString ZUBValSQL::BooleenFrancais(bool Valeur)
{
    return Valeur ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
}

QString ZUBValSQL::Monnaie(Currency Valeur)
{
    return CurrToStr(Valeur, ReglagesSQL());
}

QString ZUBValSQL::Double(double Valeur)
{
    return NombreSQL(Valeur);
}

QString ZUBValSQL::ValeurChamp(TFieldType TypeChamp, const QString& Valeur)
{
    if (EstTypeTexte(TypeChamp)) {
        const bool memo = TypeChamp == ftMemo || TypeChamp == ftWideMemo;
        // The memo is formatted before it is quoted, so quotes in the formatted text are doubled
        // as well.
        return EntreQuotes(memo ? ZUBMemo::Formater(Valeur) : Valeur, QLatin1Char('\''));
    }
    // A blank integer is NULL here, whereas ZUBValSQLJet::Valeur lets EntierSQL raise on it.
    if (EstTypeEntier(TypeChamp))
        return Trim(Valeur).isEmpty() ? QStringLiteral("NULL") : EntierSQL(Valeur);
    switch (TypeChamp) {
    case ftBoolean:
        return BooleenChamp(Valeur);
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return ReelChamp(TypeChamp, Valeur);
    case ftDate:
    case ftDateTime:
        return DateChamp(Valeur);
    // Types without a case, ftTime among them, are written as quoted text rather than refused.
    default:
        return EntreQuotes(Valeur, QLatin1Char('\''));
    }
}

QString ZUBValSQL::TexteMySQL(const QString& Valeur)
{
    QString resultat;
    resultat.reserve(Valeur.size() + 2);
    AjouterTexteMySQL(resultat, Valeur);
    return resultat;
}

namespace {

// AjouterTexteMySQL counts with this test and EcrireTexteMySQL writes with it. Both must share it:
// an escape written but not counted would run past the end of the buffer.
bool EchappeMySQL(char16_t c)
{
    return c == '\'' || c == '"' || c == '\\' || c == '\t' || c == '\n' || c == '\r' || c == 0;
}

} // namespace

void ZUBValSQL::AjouterTexteMySQL(QString& Sortie, QStringView Valeur)
{
    // A null QChar means "no leading character", so the character 0 itself cannot serve as a
    // separator.
    AjouterTexteMySQL(Sortie, QChar(), Valeur);
}

void ZUBValSQL::AjouterTexteMySQL(QString& Sortie, QChar Avant, QStringView Valeur)
{
    // Sized in one go (the escapes counted first), then written in place.
    qsizetype echappes = 0;
    for (const QChar c : Valeur)
        echappes += EchappeMySQL(c.unicode()) ? 1 : 0;
    const qsizetype debut = Sortie.size();
    // The 2 is for the outer quotes. With a comma as Avant, a'b needs 1 + 3 + 1 + 2 = 7
    // characters: ,'a\'b'.
    Sortie.resize(debut + (Avant.isNull() ? 0 : 1) + Valeur.size() + echappes + 2);
    // The pointer is taken after the resize, which may move the buffer. For the same reason Valeur
    // must not be a view into Sortie.
    EcrireTexteMySQL(Sortie.data() + debut, Avant, Valeur);
}

// The worst case is a text made of escapes only: two characters for each, two quotes and Avant,
// hence 2 * size + 3. No terminator is written; the returned pointer lets the caller carry on from
// there.
QChar* ZUBValSQL::EcrireTexteMySQL(QChar* Sortie, QChar Avant, QStringView Valeur)
{
    QChar* d = Sortie;
    if (!Avant.isNull())
        *d++ = Avant;
    *d++ = u'\'';
    for (const QChar c : Valeur) {
        if (!EchappeMySQL(c.unicode())) {
            *d++ = c;
            continue;
        }
        *d++ = u'\\';
        switch (c.unicode()) {
        case '\t': *d++ = u't'; break;
        case '\n': *d++ = u'n'; break;
        case '\r': *d++ = u'r'; break;
        case 0: *d++ = u'0'; break;
        // Quotes and the backslash stand for themselves after the backslash.
        default: *d++ = c;
        }
    }
    *d++ = u'\'';
    return d;
}

bool ZUBValSQL::TexteMySQLLu(QStringView Litteral, QString& Texte)
{
    if (Litteral.size() < 2 || (Litteral[0] != u'\'' && Litteral[0] != u'"'))
        return false;
    const QChar guillemet = Litteral[0];
    // A refusal after this point leaves the part already read in Texte, so callers should use it
    // only when the result is true.
    Texte.clear();
    for (qsizetype j = 1; j < Litteral.size(); ++j) {
        const QChar c = Litteral[j];
        if (c == u'\\') {
            // A backslash as the last character has nothing to escape.
            if (++j >= Litteral.size())
                return false;
            switch (Litteral[j].unicode()) {
            case u'0': Texte += QChar(0); break;
            case u'b': Texte += QChar(8); break;
            case u'n': Texte += QChar(u'\n'); break;
            case u'r': Texte += QChar(u'\r'); break;
            case u't': Texte += QChar(u'\t'); break;
            case u'Z': Texte += QChar(0x1A); break;
            // These two keep their backslash (they mean themselves to LIKE).
            case u'%': Texte += QLatin1StringView("\\%"); break;
            case u'_': Texte += QLatin1StringView("\\_"); break;
            // Before any other character the backslash is simply dropped: \' gives ' and \q gives
            // q.
            default: Texte += Litteral[j]; break;
            }
        } else if (c == guillemet) {
            // A doubled quote is one quote of the text: 'a''b' reads as a'b. The other kind of
            // quote is an ordinary character.
            if (j + 1 < Litteral.size() && Litteral[j + 1] == guillemet) {
                Texte += c;
                ++j;
            } else {
                // A single quote closes the literal, which is valid only at the very end: 'a'b is
                // refused.
                return j + 1 == Litteral.size();
            }
        } else {
            Texte += c;
        }
    }
    // No closing quote was met, as in '\', where the last quote is escaped.
    return false;
}

QString ZUBValSQLJet::Booleen(bool Valeur)
{
    return Valeur ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString ZUBValSQLJet::Booleen(const QString& Valeur)
{
    // Only these exact forms are false: "FAUX" in capitals is true.
    const bool faux = Valeur.isEmpty() || Valeur == QLatin1String("0") || Valeur == QLatin1String("Faux");
    return Booleen(!faux);
}

QString ZUBValSQLJet::Texte(const QString& Valeur)
{
    // Apostrophes stay as they are, since only the delimiter needs doubling: 5" becomes "5""".
    return EntreQuotes(Valeur, QLatin1Char('"'));
}

QString ZUBValSQLJet::Reel(double Valeur)
{
    return NombreSQL(Valeur);
}

QString ZUBValSQLJet::Reel(const QString& Valeur)
{
    return Reel(StrToFloat(Valeur));
}

QString ZUBValSQLJet::LaDate(TDateTime Valeur)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Valeur, annee, mois, jour);
    return QStringLiteral("DATESERIAL(%1, %2, %3)").arg(QString::number(annee), QString::number(mois), QString::number(jour));
}

QString ZUBValSQLJet::Heure(TDateTime Valeur)
{
    int heure = 0, minute = 0, seconde = 0, milli = 0;
    DecodeTime(Valeur, heure, minute, seconde, milli);
    return QStringLiteral("TIMESERIAL(%1, %2, %3)").arg(QString::number(heure), QString::number(minute),
                                                        QString::number(seconde));
}

QString ZUBValSQLJet::DateHeure(TDateTime Valeur)
{
    // Both parts are written even when one is zero, so midnight still adds TIMESERIAL(0, 0, 0).
    return LaDate(Valeur) + QLatin1String(" + ") + Heure(Valeur);
}

// The texts are read with the date-and-time reader, which takes a date, a
// time or both: a time text gives its time, not a conversion error.
QString ZUBValSQLJet::LaDate(const QString& Valeur)
{
    // A time alone falls on day zero and gives DATESERIAL(1899, 12, 30).
    return LaDate(StrToDateTime(Valeur));
}

QString ZUBValSQLJet::Heure(const QString& Valeur)
{
    return Heure(StrToDateTime(Valeur));
}

QString ZUBValSQLJet::DateHeure(const QString& Valeur)
{
    return DateHeure(StrToDateTime(Valeur));
}

QString ZUBValSQLJet::Valeur(const QString& Valeur, TFieldType TypeValeur)
{
    if (EstTypeTexte(TypeValeur))
        return Texte(Valeur);
    // ftLargeint is added here because EstTypeEntier leaves it out. An empty text is not turned
    // into NULL: it raises EConvertError.
    if (EstTypeEntier(TypeValeur) || TypeValeur == ftLargeint)
        return EntierSQL(Valeur);
    switch (TypeValeur) {
    case ftBoolean:
        return Booleen(Valeur);
    case ftFloat:
        return Reel(Valeur);
    case ftCurrency:
    case ftBCD:
        // Amounts are read as Currency, without passing through a double that could round them.
        return Monnaie(StrToCurr(Valeur));
    case ftDate:
        return LaDate(Valeur);
    case ftTime:
        return Heure(Valeur);
    case ftDateTime:
        return DateHeure(Valeur);
    default:
        // Writing the text unchanged would let it change the statement.
        throw EConvertError(QStringLiteral("Le type de champ %1 n'a pas de littéral SQL")
                                .arg(static_cast<int>(TypeValeur)));
    }
}
