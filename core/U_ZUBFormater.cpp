/*
 * Turns a number, amount or date held as text into its display text for a field format. Chaine
 * takes text and Nombre a double; both reach ChaineFormatee, which applies the cents switch, sends
 * custom, date and plain numeric formats to their own functions and leaves the rest to
 * ChaineNombre. That one rounds first and formats afterwards, so its tests for zero, size and sign
 * see the rounded value. RetirerCentimes, NbDecimalesMonnaie and the process format settings are
 * shared state, read again at each call.
 */
#include "U_ZUBFormater.h"

#include "Exceptions.h"
#include "SysUtils.h"
#include "U_ZUBType.h"

#include <cmath>

namespace {

const QString MsgParametreIncorrect = QStringLiteral("Paramètre incorrect dans le formatage de chaine !");

QChar SeparateurDecimal()
{
    return FormatSettings().DecimalSeparator;
}

// The formats written as whole numbers.
bool EstSansCentimes(TZUBTypeChamp fmt)
{
    return fmt == ztcMonnetaireSansZeroEtCts || fmt == ztcMonnetaireSansCts
        || fmt == ztcMonnetaireSansZeroEtCtsCpt || fmt == ztcMonnetaireSansCtsCpt;
}

// The formats whose text always carries all its decimals.
bool EstAvecDecimalesFixes(TZUBTypeChamp fmt)
{
    switch (fmt) {
    case ztcMonnetaire: case ztcPourcentage: case ztcMonnetaireSansZero: case ztc4Decimales:
    case ztcMonnetaireCpt: case ztcMonnetaireSansZeroCpt: case ztc4DecimalesSansZeros:
    case ztc3DecimalesSansZeros: case ztc5Decimales:
        return true;
    default:
        return false;
    }
}

bool EstComptable(TZUBTypeChamp fmt)
{
    return fmt == ztcMonnetaireCpt || fmt == ztcMonnetaireSansZeroEtCtsCpt
        || fmt == ztcMonnetaireSansZeroCpt || fmt == ztcMonnetaireSansCtsCpt;
}

// Decimals of the first rounding, used for the formats without cents too: ChaineNombre rounds
// those a second time to a whole number. With two amount decimals, 0,495 becomes 0,50 and then
// shows as "1".
int NbDecimales(TZUBTypeChamp fmt)
{
    switch (fmt) {
    case ztc4Decimales: case ztc4DecimalesSansZeros: return 4;
    case ztc3DecimalesSansZeros: return 3;
    case ztc5Decimales: return 5;
    default: return ZUBFormater::NbDecimalesMonnaie;
    }
}

QString ZeroAvecDecimales(int decimales)
{
    // With no decimals wanted the text must not end with a lone separator.
    if (decimales <= 0)
        return QStringLiteral("0");
    return QLatin1Char('0') + SeparateurDecimal() + QString(decimales, QLatin1Char('0'));
}

// An empty (or blank) value counts as zero.
double LireNombre(const QString& chn)
{
    return Trim(chn).isEmpty() ? 0.0 : StrToFloat(chn);
}

QString TexteNumerique(double valeur)
{
    // Negative zero compares equal as well, so it shows as "0" without a sign.
    if (valeur == 0.0)
        return QStringLiteral("0");
    QString t = FloatToStrF(valeur, ffFixed, 15, 15);
    const QChar sep = SeparateurDecimal();
    // Only zeros behind a separator may be dropped: without this test "100" would shrink to "1",
    // and the zeros ending an exponent would go too.
    if (!t.contains(sep) || t.contains(QLatin1Char('E')))
        return t;
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    // "12,000" has become "12," by now; the bare separator goes last.
    if (t.endsWith(sep))
        t.chop(1);
    return t;
}

// Ends the text with the separator and exactly `decimales` digits.
QString CompleterDecimales(QString t, int decimales)
{
    if (decimales <= 0)
        return t;
    const QChar sep = SeparateurDecimal();
    int pos = t.indexOf(sep);
    if (pos < 0) {
        t += sep;
        pos = t.size() - 1;
    }
    // It pads and does not cut: "12,5" for 4 decimals has one digit after the separator, so three
    // zeros are added, giving "12,5000".
    const int manquants = decimales - (t.size() - pos - 1);
    if (manquants > 0)
        t += QString(manquants, QLatin1Char('0'));
    return t;
}

// A blank before each group of three digits of the whole part, counted from
// its last digit, where a digit precedes the group (never after a sign).
QString GrouperMilliers(QString t)
{
    int fin = t.indexOf(SeparateurDecimal());
    if (fin < 0)
        fin = t.size();
    // Going from right to left keeps the positions still to visit valid after an insertion.
    // "-123456" gets a blank at 4, then at 1 finds the sign before it and stays "-123 456".
    for (int i = fin - 3; i > 0; i -= 3) {
        if (t[i - 1].isDigit())
            t.insert(i, QLatin1Char(' '));
    }
    return t;
}

QString ChaineNombre(const QString& chn, TZUBTypeChamp fmt)
{
    const int decimales = NbDecimales(fmt);
    const double v = ZUBFormater::ArrondiDecimal(LireNombre(chn), decimales);
    const bool sansZero = fmt == ztcMonnetaireSansZeroEtCts || fmt == ztcMonnetaireSansZeroEtCtsCpt;
    // Testing the rounded value keeps -0,004 from showing as a negative zero. The formats without
    // cents and without zeros also leave out what would round to a whole 0, such as 0,49.
    if (v == 0.0 || (sansZero && v > -0.5 && v < 0.5))
        return ZUBFormater::Zero(fmt);
    if (fmt == ztcPourcentage && std::fabs(v) > 1000.0)
        return QStringLiteral("N/S");
    // EstSansCentimes must be asked first, as NbDecimales gives those formats the amount decimals.
    // Of the formats that get this far, only ztcAlphaNum takes the last branch, where no zeros are
    // added.
    QString t;
    if (EstSansCentimes(fmt))
        t = IntToStr(ZUBFormater::Arrondi(v));
    else if (EstAvecDecimalesFixes(fmt))
        t = CompleterDecimales(FloatToStrF(v, ffFixed, 18, decimales), decimales);
    else
        t = FloatToStrF(v, ffFixed, 18, decimales);
    // The length counts sign, separator and decimals: "1234567890123,45" has 16 characters and
    // stays without blanks.
    if (t.size() <= 15)
        t = GrouperMilliers(t);
    // Done after the grouping, which counts from the end of the whole part: "-1 234,50" becomes
    // "(1 234,50)".
    if (EstComptable(fmt) && v < 0.0)
        t = QLatin1Char('(') + t.remove(QLatin1Char('-')) + QLatin1Char(')');
    return t;
}

QString ChaineFormatee(const QString& chn, TZUBTypeChamp fmt)
{
    if (ZUBFormater::RetirerCentimes)
        fmt = ZUBFormater::EstFormatMonnetaireSansCts(fmt);
    if (fmt == ztcPersonnalise)
        return ZUBFormater::ChainePersonnalisee(chn);
    if (fmt == ztcDate1 || fmt == ztcDate2)
        return ZUBFormater::Date(TDateTime(LireNombre(chn)), fmt);
    // This marker shows as nothing; it has to be caught before LireNombre, which would try to read
    // it as a number.
    if (chn == QLatin1String("#DPZ"))
        return QString();
    if (fmt == ztcNumerique)
        return TexteNumerique(LireNombre(chn));
    return ChaineNombre(chn, fmt);
}

// ---- Custom formats ---------------------------------------------------------

// The date of a custom date mask as a day count or a date text, written as
// the short date "dd/mm/yyyy"; empty for the day count 0.
bool LireDatePerso(const QString& valeur, TDateTime& date)
{
    double jours = 0.0;
    // The number is tried first, so "45000" is a day count and only a text that is no number is
    // read as a date.
    if (TryStrToFloat(valeur, jours)) {
        if (jours == 0.0)
            return false;
        date = TDateTime(jours);
        return true;
    }
    if (!TryStrToDate(valeur, date))
        throw EConvertError(QStringLiteral("Format de date incorrect !"));
    return true;
}

// Replaces each `lettre` of `format` by the next character of `chiffres`,
// starting again after the last one.
void RemplacerLettre(QString& format, QChar lettre, const QString& chiffres)
{
    // An empty text would make the index below invalid and the modulo a division by zero.
    if (chiffres.isEmpty())
        return;
    int suivant = 0;
    for (QChar& c : format) {
        if (c == lettre) {
            c = chiffres[suivant];
            suivant = (suivant + 1) % chiffres.size();
        }
    }
}

QString MasqueDate(const QString& valeur, QString format)
{
    TDateTime date;
    if (!LireDatePerso(valeur, date))
        return QString();
    // Digits are taken from the short date of the value read, not from the
    // text as typed, so that "5/3/2024" gives the same as "05/03/2024".
    const QString texte = DateToStr(date);
    // Month names are set aside so that their "m" stay letters.
    const QChar moisLong(0x01), moisCourt(0x02);
    // The longer name goes first, otherwise "mmmm" would be taken as "mmm" followed by a month
    // digit. The marks are put back once the single "m" are replaced, and FormatDateTime then
    // writes the names: for "5/3/2024", "jj mmmm aaaa" reaches it as "05 mmmm 2024".
    format.replace(QLatin1String("mmmm"), QString(moisLong));
    format.replace(QLatin1String("mmm"), QString(moisCourt));
    // Two "a" take the end of the year ("24" for 2024); four take it whole.
    const int nbA = std::min<int>(format.count(QLatin1Char('a')), 4);
    const QString annee = texte.mid(6, 4);
    RemplacerLettre(format, QLatin1Char('a'), nbA == 2 ? annee.right(2) : annee.left(nbA));
    RemplacerLettre(format, QLatin1Char('j'), texte.mid(0, 2));
    RemplacerLettre(format, QLatin1Char('m'), texte.mid(3, 2));
    format.replace(moisLong, QLatin1String("mmmm"));
    format.replace(moisCourt, QLatin1String("mmm"));
    return FormatDateTime(format, date);
}

QString MasqueCaracteres(const QString& valeur, QString format)
{
    // These three signs stand for 2, 3 and 5 blanks. They are expanded before the value is
    // inserted, so the same signs inside the value are kept.
    format.replace(QLatin1Char('"'), QLatin1String("  "));
    format.replace(QLatin1Char('~'), QLatin1String("   "));
    format.replace(QLatin1Char('_'), QLatin1String("     "));
    QString resultat;
    resultat.reserve(format.size());
    int suivant = 0;
    // Mask "xx xxx" turns "12345" into "12 345". A shorter value is filled up with blanks, and
    // characters beyond the last "x" are dropped.
    for (const QChar c : format) {
        if (c != QLatin1Char('x'))
            resultat += c;
        else
            resultat += suivant < valeur.size() ? valeur[suivant++] : QLatin1Char(' ');
    }
    return resultat;
}

} // namespace

QString ZUBFormater::Chaine(const QString& Chn, TZUBTypeChamp Fmt)
{
    try {
        return ChaineFormatee(Chn, Fmt);
    } catch (const Exception&) {
        // Whatever conversion failed inside, the caller sees this one message.
        throw EConvertError(MsgParametreIncorrect);
    }
}

QString ZUBFormater::Nombre(double Nb, TZUBTypeChamp Fmt)
{
    return Chaine(FloatToStrF(Nb, ffFixed, 15, 15), Fmt);
}

QString ZUBFormater::Date(TDateTime Date, TZUBTypeChamp Format)
{
    if (Date == 0.0)
        return QString();
    switch (Format) {
    case ztcDate1: return FormatDateTime(QStringLiteral("dd/mm/yy"), Date);
    case ztcDate2: return FormatDateTime(QStringLiteral("dd/mm/yyyy"), Date);
    default: {
        const QString sep(FormatSettings().DateSeparator);
        return QLatin1String("00") + sep + QLatin1String("00") + sep + QLatin1String("00");
    }
    }
}

QString ZUBFormater::Date(TDateTime Date)
{
    // The negated comparison also turns away NaN, which a plain "<= 0.0" would let through.
    if (!(Date > 0.0) || Date >= MaxDateTime + 1.0)
        return QString();
    return DateToStr(Date);
}

QString ZUBFormater::DatePourFichier(TDateTime DateJour)
{
    return FormatDateTime(QStringLiteral("yyyymmdd"), DateJour);
}

QString ZUBFormater::ChainePersonnalisee(const QString& Chn)
{
    QString format = Chn;
    // The value is cut off the front, and format holds the mask from here on.
    const QString valeur = ZUBChaine::ExtraireEltSyntaxical(format, QLatin1Char(';'));
    // A blank value gives no text at all, rather than the bare separators of its mask.
    if (Trim(valeur).isEmpty())
        return QString();
    // Lowered after the value was taken out, so "JJ/MM/AAAA" works and the value keeps its case.
    format = format.toLower();
    if (format.startsWith(QLatin1Char('@')))
        return valeur;
    // One "a", "j" or "m" anywhere makes the mask a date mask, so a character mask cannot hold
    // these letters as fixed text.
    if (EstFormatDatePerso(format))
        return MasqueDate(valeur, format);
    return MasqueCaracteres(valeur, format);
}

bool ZUBFormater::EstFormatDatePerso(const QString& FmtPerso)
{
    if (FmtPerso.startsWith(QLatin1Char('@')))
        return false;
    return FmtPerso.contains(QLatin1Char('a')) || FmtPerso.contains(QLatin1Char('m'))
        || FmtPerso.contains(QLatin1Char('j')) || FmtPerso.contains(QLatin1String("dddd"));
}

bool ZUBFormater::EstFormatDate(TZUBTypeChamp Fmt, const QString& FmtPerso)
{
    if (Fmt == ztcDate1 || Fmt == ztcDate2)
        return true;
    return Fmt == ztcPersonnalise && EstFormatDatePerso(FmtPerso);
}

// None of the results is itself converted, so a second pass changes nothing: ChaineFormatee and
// Zero can both apply it to the same format.
TZUBTypeChamp ZUBFormater::EstFormatMonnetaireSansCts(TZUBTypeChamp Fmt)
{
    switch (Fmt) {
    case ztcMonnetaire: return ztcMonnetaireSansCts;
    case ztcMonnetaireSansZero:
    case ztc4DecimalesSansZeros:
    case ztc3DecimalesSansZeros: return ztcMonnetaireSansZeroEtCts;
    case ztcMonnetaireCpt: return ztcMonnetaireSansCtsCpt;
    case ztcMonnetaireSansZeroCpt: return ztcMonnetaireSansZeroEtCtsCpt;
    default: return Fmt;
    }
}

QString ZUBFormater::Zero(TZUBTypeChamp Fmt)
{
    if (RetirerCentimes)
        Fmt = EstFormatMonnetaireSansCts(Fmt);
    switch (Fmt) {
    case ztcMonnetaire:
    case ztcMonnetaireCpt: return ZeroAvecDecimales(NbDecimalesMonnaie);
    case ztc4Decimales: return ZeroAvecDecimales(4);
    case ztc5Decimales: return ZeroAvecDecimales(5);
    case ztcPourcentage:
    case ztcMonnetaireSansZeroEtCts:
    case ztcMonnetaireSansZero:
    case ztcMonnetaireSansZeroEtCtsCpt:
    case ztcMonnetaireSansZeroCpt:
    case ztc4DecimalesSansZeros:
    case ztc3DecimalesSansZeros: return QString();
    default: return QStringLiteral("0");
    }
}
