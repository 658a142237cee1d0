/*
 * Implements Jet's scalar functions as SQLite callbacks, listed in one table that Enregistrer
 * walks to bind them to a connection. Each callback reads its arguments, computes on a double or a
 * QString, and sets a result or an error on the context. Dates come in through Serie as a day
 * count and leave through ResultatDate as stored text, so date functions can be nested or compared
 * with columns. SurValeur and Conversion carry the usual rule that NULL gives NULL. The only state
 * kept between calls is ResultatDate's per-thread copy of the last text written.
 */
#include "JetFonctions.h"

#include "JetDates.h"
#include "JetFonctionsFormat.h"

#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace JetFonctions {

namespace {

using Args = sqlite3_value**;

bool EstNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// The byte count sets the end, so a zero byte inside the text does not cut it. A number comes as
// the text SQLite makes of it, and NULL as an empty string.
QString Texte(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void ResultatTexte(sqlite3_context* c, const QString& texte)
{
    const QByteArray utf8 = texte.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is destroyed on return.
    sqlite3_result_text(c, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// A statement computes the same few dates over and over (the first day of each period for each
// row it reads): the text of the last serial a thread wrote is kept and given again as it is.
void ResultatDate(sqlite3_context* c, double serie)
{
    thread_local double derniere = 0;
    thread_local char texte[19];
    thread_local int longueur = 0;
    // A zero length marks an empty cache or a serial that gave no text, and both are computed
    // again. The bits are compared, not the values, so only the identical double reuses the text.
    if (longueur == 0 || std::memcmp(&serie, &derniere, sizeof serie) != 0) {
        longueur = JetDates::Ecrire(serie, texte);
        derniere = serie;
    }
    // No text is normal for serial 0 alone; for any other serial it is reported as a date that
    // cannot be written.
    if (serie != 0 && longueur == 0)
        return sqlite3_result_error(c, "Date hors limites", -1);
    if (longueur == 0)
        return sqlite3_result_int(c, 0);
    sqlite3_result_text(c, texte, longueur, SQLITE_TRANSIENT);
}

// A number, or a date text as its serial.
bool Serie(sqlite3_value* v, double& serie)
{
    // Text that looks like a number counts as one: '45000' is taken as a serial, while
    // '2024-01-15' stays text and goes to Lire. NULL and blobs are refused, so callers test for
    // NULL first.
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        serie = sqlite3_value_double(v);
        return true;
    }
    return type == SQLITE_TEXT && JetDates::Lire(Texte(v), serie);
}

// Fills p in the order year, month, day, hour, minute, second, which PartieDate indexes. On false
// the error is already set on the context, and the caller has only to return.
bool Decoder(sqlite3_context* c, sqlite3_value* v, int (&p)[6])
{
    double serie = 0;
    if (!Serie(v, serie) || !JetDates::Decoder(serie, p[0], p[1], p[2], p[3], p[4], p[5])) {
        sqlite3_result_error(c, "Type incompatible : date attendue", -1);
        return false;
    }
    return true;
}

// A function of one value whose NULL gives NULL.
template <typename F>
void SurValeur(sqlite3_context* c, sqlite3_value* v, F f)
{
    // Only v is tested; a callback with further arguments must deal with their NULLs itself.
    if (EstNull(v))
        return sqlite3_result_null(c);
    f(v);
}

// Rounds a half to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, which is odd)
// gives -2.
double ArrondiPair(double valeur, int decimales)
{
    const double facteur = std::pow(10.0, decimales);
    const double x = valeur * facteur;
    const double bas = std::floor(x);
    const double ecart = x - bas;
    double r = 0;
    // The product is rarely an exact half in binary, so anything within 1e-9 of one counts as a
    // half: 1.00005 to 4 decimals becomes about 10000.5, then 10000, hence 1.
    if (std::fabs(ecart - 0.5) < 1e-9)
        r = std::fmod(bas, 2.0) == 0 ? bas : bas + 1;
    else
        r = std::round(x);
    return r / facteur;
}

// Jet's Val: the leading number of a text, blanks ignored; 0 without one.
double Val(const QString& texte)
{
    QString chiffres;
    for (const QChar ch : texte) {
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t'))
            continue;
        // A sign is accepted only before anything else has been kept, so the "-" in "12-5" ends
        // the number at 12.
        const bool signe = chiffres.isEmpty() && (ch == QLatin1Char('-') || ch == QLatin1Char('+'));
        if (!(ch.isDigit() || ch == QLatin1Char('.') || signe))
            break;
        chiffres += ch;
    }
    return chiffres.toDouble();
}

void Nz(sqlite3_context* c, int n, Args a)
{
    // Passing the value through unchanged keeps its SQLite type, so a text stays a text and an
    // integer an integer.
    if (!EstNull(a[0]))
        return sqlite3_result_value(c, a[0]);
    if (n > 1)
        return sqlite3_result_value(c, a[1]);
    sqlite3_result_int(c, 0);
}

void IsNull(sqlite3_context* c, int, Args a)
{
    // True is -1, as in Jet, and not SQLite's 1; CBool follows the same convention.
    sqlite3_result_int(c, EstNull(a[0]) ? -1 : 0);
}

void Len(sqlite3_context* c, int, Args a)
{
    // Counts UTF-16 units, the same units Mid, Left, Right and InStr work in, so their positions
    // agree. A number is measured on its text form.
    SurValeur(c, a[0], [&](sqlite3_value* v) { sqlite3_result_int64(c, Texte(v).size()); });
}

// An ASCII text has as many characters as bytes: its part is cut from the bytes, without a
// QString (a statement's filter runs it for every row it reads).
void Mid(sqlite3_context* c, int n, Args a)
{
    if (EstNull(a[0]))
        return sqlite3_result_null(c);
    const qint64 debut = sqlite3_value_int64(a[1]);
    // The text is asked for before its size, so that the bytes counted are those of the UTF-8
    // form, for a number too.
    const auto* octets = reinterpret_cast<const char*>(sqlite3_value_text(a[0]));
    const qint64 taille = sqlite3_value_bytes(a[0]);
    const bool ascii = std::all_of(octets, octets + taille, [](char o) { return static_cast<unsigned char>(o) < 0x80; });
    const QString texte = ascii ? QString() : Texte(a[0]);
    const qint64 caracteres = ascii ? taille : texte.size();
    // Positions start at 1. A NULL start reads as 0 and is therefore refused here.
    if (debut < 1)
        return sqlite3_result_error(c, "Argument incorrect pour Mid", -1);
    const qint64 longueur = n > 2 ? sqlite3_value_int64(a[2]) : caracteres;
    if (longueur < 0)
        return sqlite3_result_error(c, "Argument incorrect pour Mid", -1);
    if (!ascii)
        return ResultatTexte(c, texte.mid(debut - 1, longueur));
    // The start is capped at the size, so one past the end gives an empty text. The length is then
    // capped by what remains, which avoids adding two large numbers: Mid('abcdef', 3, 10) starts
    // at byte 2 and takes min(10, 4) bytes, 'cdef'.
    const qint64 depart = std::min(debut - 1, taille);
    // A null pointer would make the result NULL, so an empty text is given explicitly.
    sqlite3_result_text(c, octets ? octets + depart : "", static_cast<int>(std::min(longueur, taille - depart)), SQLITE_TRANSIENT);
}

void Left(sqlite3_context* c, int, Args a)
{
    // A count beyond the text gives the whole text; a NULL count reads as 0 and gives an empty
    // one.
    SurValeur(c, a[0], [&](sqlite3_value* v) { ResultatTexte(c, Texte(v).left(sqlite3_value_int64(a[1]))); });
}

void Right(sqlite3_context* c, int, Args a)
{
    SurValeur(c, a[0], [&](sqlite3_value* v) { ResultatTexte(c, Texte(v).right(sqlite3_value_int64(a[1]))); });
}

void UCase(sqlite3_context* c, int, Args a)
{
    // QString's case mapping covers accented letters, which SQLite's built-in upper() leaves alone
    // by default.
    SurValeur(c, a[0], [&](sqlite3_value* v) { ResultatTexte(c, Texte(v).toUpper()); });
}

void LCase(sqlite3_context* c, int, Args a)
{
    SurValeur(c, a[0], [&](sqlite3_value* v) { ResultatTexte(c, Texte(v).toLower()); });
}

// InStr([debut,] texte, cherche): 1-based, ignoring case, 0 when absent.
void InStr(sqlite3_context* c, int n, Args a)
{
    // The optional start comes first, so with three arguments the two texts move one place along.
    const int decalage = n >= 3 ? 1 : 0;
    if (EstNull(a[decalage]) || EstNull(a[decalage + 1]))
        return sqlite3_result_null(c);
    const qint64 debut = decalage ? sqlite3_value_int64(a[0]) : 1;
    if (debut < 1)
        return sqlite3_result_error(c, "Argument incorrect pour InStr", -1);
    // The position counts from the beginning of the text, not from the start given: InStr(3,
    // 'abcabc', 'A') searches from index 2, finds index 3 and returns 4. indexOf gives -1 when
    // nothing is found, hence 0.
    const qsizetype pos = Texte(a[decalage]).indexOf(Texte(a[decalage + 1]), debut - 1, Qt::CaseInsensitive);
    sqlite3_result_int64(c, pos + 1);
}

void Space(sqlite3_context* c, int, Args a)
{
    // A negative count is raised to 0; NULL reads as 0 too, so the result is an empty text and not
    // NULL.
    ResultatTexte(c, QString(qMax<qint64>(0, sqlite3_value_int64(a[0])), QLatin1Char(' ')));
}

void String(sqlite3_context* c, int, Args a)
{
    const QString motif = Texte(a[1]);
    // Only the first character of the pattern is repeated; an empty pattern falls back to blanks.
    ResultatTexte(c, QString(qMax<qint64>(0, sqlite3_value_int64(a[0])), motif.isEmpty() ? QChar(' ') : motif[0]));
}

void Str(sqlite3_context* c, int, Args a)
{
    SurValeur(c, a[0], [&](sqlite3_value* v) {
        const double x = sqlite3_value_double(v);
        const QString texte = QString::number(x, 'g', 15);
        // Zero and positive numbers get a blank where the minus sign would stand: 5 gives " 5".
        // The decimal separator stays a point, unlike in CStr.
        ResultatTexte(c, x >= 0 ? QLatin1Char(' ') + texte : texte);
    });
}

void ValF(sqlite3_context* c, int, Args a)
{
    SurValeur(c, a[0], [&](sqlite3_value* v) { sqlite3_result_double(c, Val(Texte(v))); });
}

void CStr(sqlite3_context* c, int, Args a)
{
    SurValeur(c, a[0], [&](sqlite3_value* v) {
        // Only a REAL takes the French comma, 2.5 giving "2,5"; integers and texts pass as they
        // are, so a point inside a text is kept.
        if (sqlite3_value_type(v) == SQLITE_FLOAT)
            return ResultatTexte(c, QString::number(sqlite3_value_double(v), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')));
        ResultatTexte(c, Texte(v));
    });
}

// A number from a value; French texts take "," as decimal separator.
bool Nombre(sqlite3_value* v, double& x)
{
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        x = sqlite3_value_double(v);
        return true;
    }
    bool ok = false;
    // Reached by texts SQLite does not see as numbers, such as "12,5", which becomes 12.5. An
    // empty text or a date fails, and ok reports it.
    x = Texte(v).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

// Runs f only with a real number: NULL gives NULL, and an unreadable value an error, so f needs no
// check of its own.
template <typename F>
void Conversion(sqlite3_context* c, sqlite3_value* v, F f)
{
    SurValeur(c, v, [&](sqlite3_value* valeur) {
        double x = 0;
        if (!Nombre(valeur, x))
            return sqlite3_result_error(c, "Type incompatible", -1);
        f(x);
    });
}

void CDbl(sqlite3_context* c, int, Args a)
{
    Conversion(c, a[0], [&](double x) { sqlite3_result_double(c, x); });
}

void CCur(sqlite3_context* c, int, Args a)
{
    Conversion(c, a[0], [&](double x) { sqlite3_result_double(c, ArrondiPair(x, 4)); });
}

void CLng(sqlite3_context* c, int, Args a)
{
    // Halves go to the even integer rather than being cut off: 2.5 gives 2 and 3.5 gives 4. Both
    // cint and clng lead here.
    Conversion(c, a[0], [&](double x) { sqlite3_result_int64(c, static_cast<sqlite3_int64>(ArrondiPair(x, 0))); });
}

void CBool(sqlite3_context* c, int, Args a)
{
    Conversion(c, a[0], [&](double x) { sqlite3_result_int(c, x != 0 ? -1 : 0); });
}

void CDate(sqlite3_context* c, int, Args a)
{
    SurValeur(c, a[0], [&](sqlite3_value* v) {
        double serie = 0;
        if (!Serie(v, serie))
            return sqlite3_result_error(c, "Type incompatible : date attendue", -1);
        // Numbers are accepted as serials: 45000.5 comes out as '2023-03-15 12:00:00'.
        ResultatDate(c, serie);
    });
}

// An integral result as an integer, so that it reads "2" and not "2.0" in a text.
void ResultatNombre(sqlite3_context* c, double x)
{
    // Below 9e15 a double still holds every integer exactly, so the cast loses nothing; the bound
    // also keeps infinities away from the cast, and NaN fails the first test.
    if (x == std::trunc(x) && std::fabs(x) < 9e15)
        return sqlite3_result_int64(c, static_cast<sqlite3_int64>(x));
    sqlite3_result_double(c, x);
}

void AjouterDates(sqlite3_context* c, int, Args a)
{
    if (EstNull(a[0]) || EstNull(a[1]))
        return sqlite3_result_null(c);
    double d1 = 0, d2 = 0;
    if (!Serie(a[0], d1) || !Serie(a[1], d2))
        return sqlite3_result_error(c, "Type incompatible : date attendue", -1);
    // Adding serials joins a date and a time, or moves a date by days: '2024-01-15' (45306) plus
    // '12:00:00' (0.5) gives noon of that day.
    ResultatDate(c, d1 + d2);
}

void Int(sqlite3_context* c, int, Args a)
{
    // Int goes down and Fix goes towards zero: -2.5 gives -3 here and -2 in Fix.
    Conversion(c, a[0], [&](double x) { ResultatNombre(c, std::floor(x)); });
}

void Fix(sqlite3_context* c, int, Args a)
{
    Conversion(c, a[0], [&](double x) { ResultatNombre(c, std::trunc(x)); });
}

void Sgn(sqlite3_context* c, int, Args a)
{
    Conversion(c, a[0], [&](double x) { sqlite3_result_int(c, x > 0 ? 1 : (x < 0 ? -1 : 0)); });
}

void Round(sqlite3_context* c, int n, Args a)
{
    const int decimales = n > 1 ? sqlite3_value_int(a[1]) : 0;
    Conversion(c, a[0], [&](double x) { ResultatNombre(c, ArrondiPair(x, decimales)); });
}

void Format(sqlite3_context* c, int n, Args a)
{
    if (EstNull(a[0]))
        return sqlite3_result_null(c);
    const QString format = n > 1 ? Texte(a[1]) : QString();
    double serie = 0;
    // The format is tested first, because a number is also a valid serial and would otherwise
    // always read as a date. A value that is no date falls through to the number format, then to
    // its plain text.
    if (JetFonctionsFormat::EstFormatDate(format) && Serie(a[0], serie)) {
        int p[6];
        if (!JetDates::Decoder(serie, p[0], p[1], p[2], p[3], p[4], p[5]))
            return sqlite3_result_error(c, "Date hors limites", -1);
        return ResultatTexte(c, JetFonctionsFormat::FormaterDate(format, p));
    }
    double x = 0;
    if (!format.isEmpty() && Nombre(a[0], x))
        return ResultatTexte(c, JetFonctionsFormat::FormaterNombre(format, x));
    ResultatTexte(c, Texte(a[0]));
}

void DateSerial(sqlite3_context* c, int, Args a)
{
    if (EstNull(a[0]) || EstNull(a[1]) || EstNull(a[2]))
        return sqlite3_result_null(c);
    const double serie = JetDates::SerieNormalisee(sqlite3_value_int64(a[0]), sqlite3_value_int64(a[1]),
                                                   sqlite3_value_int64(a[2]));
    // NaN is caught here, before it can reach the date writer.
    if (std::isnan(serie))
        return sqlite3_result_error(c, "Date hors limites", -1);
    ResultatDate(c, serie);
}

void TimeSerial(sqlite3_context* c, int, Args a)
{
    if (EstNull(a[0]) || EstNull(a[1]) || EstNull(a[2]))
        return sqlite3_result_null(c);
    // The sum is made in doubles, so large parts cannot overflow an integer, and excess minutes
    // carry over: (1, 90, 0) is 9000 seconds, 02:30:00 on day 0.
    const double secondes = sqlite3_value_int64(a[0]) * 3600.0 + sqlite3_value_int64(a[1]) * 60.0
                          + static_cast<double>(sqlite3_value_int64(a[2]));
    ResultatDate(c, secondes / 86400.0);
}

void DateValue(sqlite3_context* c, int, Args a)
{
    SurValeur(c, a[0], [&](sqlite3_value* v) {
        double serie = 0;
        if (!Serie(v, serie))
            return sqlite3_result_error(c, "Type incompatible : date attendue", -1);
        ResultatDate(c, std::floor(serie));
    });
}

double SerieMaintenant()
{
    // The clock is read once, so date and time belong to the same instant even around midnight.
    // Milliseconds are dropped.
    const QDateTime maintenant = QDateTime::currentDateTime();
    const QDate d = maintenant.date();
    const QTime t = maintenant.time();
    return JetDates::Serie(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

void Now(sqlite3_context* c, int, Args)
{
    ResultatDate(c, SerieMaintenant());
}

void DateF(sqlite3_context* c, int, Args)
{
    ResultatDate(c, std::floor(SerieMaintenant()));
}

void Time(sqlite3_context* c, int, Args)
{
    const double s = SerieMaintenant();
    // Removing the whole days leaves the time on day 0, the form of a time alone.
    ResultatDate(c, s - std::floor(s));
}

// Partie is an index into the array Decoder fills, from 0 for the year to 5 for the second.
template <int Partie>
void PartieDate(sqlite3_context* c, int, Args a)
{
    SurValeur(c, a[0], [&](sqlite3_value* v) {
        int p[6];
        if (Decoder(c, v, p))
            sqlite3_result_int(c, p[Partie]);
    });
}

void Weekday(sqlite3_context* c, int, Args a)
{
    SurValeur(c, a[0], [&](sqlite3_value* v) {
        double serie = 0;
        if (!Serie(v, serie))
            return sqlite3_result_error(c, "Type incompatible : date attendue", -1);
        // 30/12/1899 was a Saturday; Sunday is 1.
        const qint64 jours = static_cast<qint64>(std::floor(serie));
        // Day 0 gives 6 + 1 = 7, Saturday, and day 1 gives 1, Sunday. The second modulo serves
        // dates before day 0, where % is negative: day -8 gives -2, then 5, then 6, Friday.
        sqlite3_result_int(c, static_cast<int>(((jours + 6) % 7 + 7) % 7) + 1);
    });
}

void DateAdd(sqlite3_context* c, int, Args a)
{
    if (EstNull(a[1]) || EstNull(a[2]))
        return sqlite3_result_null(c);
    // The count is read as an integer, so its fraction is lost. The range of the resulting date is
    // checked only by ResultatDate.
    double serie = 0;
    if (!Serie(a[2], serie))
        return sqlite3_result_error(c, "Type incompatible : date attendue", -1);
    double resultat = 0;
    if (!JetFonctionsFormat::AjouterIntervalle(Texte(a[0]), sqlite3_value_int64(a[1]), serie, resultat))
        return sqlite3_result_error(c, "Intervalle de date incorrect", -1);
    ResultatDate(c, resultat);
}

void DateDiff(sqlite3_context* c, int, Args a)
{
    if (EstNull(a[1]) || EstNull(a[2]))
        return sqlite3_result_null(c);
    double d1 = 0, d2 = 0;
    if (!Serie(a[1], d1) || !Serie(a[2], d2))
        return sqlite3_result_error(c, "Type incompatible : date attendue", -1);
    qint64 ecart = 0;
    if (!JetFonctionsFormat::Ecart(Texte(a[0]), d1, d2, ecart))
        return sqlite3_result_error(c, "Intervalle de date incorrect", -1);
    sqlite3_result_int64(c, ecart);
}

// One row per name and argument count. Deterministe lets SQLite reuse a result for the same
// arguments, so it must stay false for whatever reads the clock.
struct Definition {
    const char* Nom;
    int NbArgs;
    void (*Fonction)(sqlite3_context*, int, sqlite3_value**);
    bool Deterministe;
};

// The counts are also what makes the callbacks' indexing of a[] valid, since SQLite rejects a call
// with any other count. Some rows, such as round and two-argument instr, replace SQLite's built-in
// function on this connection.
const Definition Definitions[] = {
    {"nz", 1, Nz, true},           {"nz", 2, Nz, true},           {"isnull", 1, IsNull, true},
    {"len", 1, Len, true},         {"mid", 2, Mid, true},         {"mid", 3, Mid, true},
    {"left", 2, Left, true},       {"right", 2, Right, true},     {"ucase", 1, UCase, true},
    {"lcase", 1, LCase, true},     {"instr", 2, InStr, true},     {"instr", 3, InStr, true},
    {"space", 1, Space, true},     {"string", 2, String, true},   {"str", 1, Str, true},
    {"val", 1, ValF, true},        {"cstr", 1, CStr, true},       {"cdbl", 1, CDbl, true},
    {"ccur", 1, CCur, true},       {"cint", 1, CLng, true},       {"clng", 1, CLng, true},
    {"cbool", 1, CBool, true},     {"cdate", 1, CDate, true},     {"int", 1, Int, true},
    {"fix", 1, Fix, true},         {"sgn", 1, Sgn, true},         {"round", 1, Round, true},
    {"round", 2, Round, true},     {"format", 1, Format, true},   {"format", 2, Format, true},
    {"dateserial", 3, DateSerial, true}, {"timeserial", 3, TimeSerial, true},
    {"datevalue", 1, DateValue, true},   {"now", 0, Now, false},  {"date", 0, DateF, false},
    {"time", 0, Time, false},      {"year", 1, PartieDate<0>, true}, {"month", 1, PartieDate<1>, true},
    {"day", 1, PartieDate<2>, true}, {"hour", 1, PartieDate<3>, true}, {"minute", 1, PartieDate<4>, true},
    {"second", 1, PartieDate<5>, true}, {"weekday", 1, Weekday, true}, {"dateadd", 3, DateAdd, true},
    {"datediff", 3, DateDiff, true}, {"jetajouterdates", 2, AjouterDates, true},
};

} // namespace

// Registrations belong to the connection, so each new one needs this call. After a refusal, the
// functions already registered stay in place.
bool Enregistrer(sqlite3* Base)
{
    for (const Definition& d : Definitions) {
        const int options = SQLITE_UTF8 | (d.Deterministe ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function(Base, d.Nom, d.NbArgs, options, nullptr, d.Fonction, nullptr, nullptr)
            != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace JetFonctions
