// ZUBChaine: texts to numbers and amounts, and code-page forms.
#include "U_ZUBType.h"

#include "CodePage.h"
#include "ConversionTexte.h"
#include "FormatSettings.h"
#include "SysUtils.h"
#include "TStringList.h"

#include <limits>

namespace {

// Turns texts into integers, decimals and amounts, codes into zero-padded digits, and texts from
// one code page form into another. The IgnorerEspace variants clean the text with sansEspaces and
// pass it to the plain variant, which decides between an error and 0. Reading decimals depends on
// the shared FormatSettings, so the same text can be read differently under other settings. Code
// page changes go through bytes, encoded with one page and decoded with another.
QString sansEspaces(const QString& Chaine)
{
    return ZUBChaine::RetirerEspaces(Trim(Chaine));
}

[[noreturn]] void leverEntierIncorrect(const QString& Chaine)
{
    throw EConvertError(MessageConversion(Chaine, TGenreConversion::Entier));
}

} // namespace

int ZUBChaine::ConvertirEnEntier(const QString& Chaine, bool RenvoyerException)
{
    if (Chaine.isEmpty())
        return 0;
    if (RenvoyerException)
        return StrToInt(Chaine);
    return StrToIntDef(Chaine, 0);
}

int ZUBChaine::ConvertirEnEntierIgnorerEspace(const QString& Chaine, bool RenvoyerException)
{
    // "1 234" is read as 1234. A text made only of blanks becomes empty and so gives 0, even with
    // RenvoyerException.
    return ConvertirEnEntier(sansEspaces(Chaine), RenvoyerException);
}

int ZUBChaine::ConvertirEnEntier64(const QString& Chaine, bool RenvoyerException)
{
    if (Chaine.isEmpty())
        return 0;
    qint64 valeur = 0;
    // The range is tested before the cast: 3000000000 is a valid qint64 but exceeds 2147483647, so
    // it is treated as a bad text instead of wrapping to another number.
    const bool lu = TryStrToInt64(Chaine, valeur)
                 && valeur >= std::numeric_limits<qint32>::min()
                 && valeur <= std::numeric_limits<qint32>::max();
    if (lu)
        return static_cast<int>(valeur);
    if (RenvoyerException)
        leverEntierIncorrect(Chaine);
    return 0;
}

int ZUBChaine::ConvertirEnEntier64IgnorerEspace(const QString& Chaine, bool RenvoyerException)
{
    return ConvertirEnEntier64(sansEspaces(Chaine), RenvoyerException);
}

double ZUBChaine::ConvertirEnDouble(const QString& Chaine, bool RenvoyerException)
{
    if (Chaine.isEmpty())
        return 0;
    if (RenvoyerException)
        return StrToFloat(Chaine);
    return StrToFloatDef(Chaine, 0);
}

double ZUBChaine::ConvertirEnDoubleIgnorerEspace(const QString& Chaine, bool RenvoyerException)
{
    QString texte = sansEspaces(Chaine);
    const QChar decimal = FormatSettings().DecimalSeparator;
    // Both signs become the decimal separator, so the text must not use either of them to group
    // thousands: "1.234,50" would end up with two decimal separators.
    texte.replace(QLatin1Char('.'), decimal);
    texte.replace(QLatin1Char(','), decimal);
    return ConvertirEnDouble(texte, RenvoyerException);
}

Currency ZUBChaine::ConvertirChaineEnCurr(const QString& Chaine)
{
    QString texte = Trim(Chaine);
    if (texte.isEmpty())
        return Currency();
    const TFormatSettings& reglages = FormatSettings();
    // This must come before the thousands separator is removed. Where "." groups thousands and ","
    // marks decimals, "12.50" becomes "12,50"; in the other order it would become "1250".
    if (reglages.DecimalSeparator != QLatin1Char('.'))
        texte.replace(QLatin1Char('.'), reglages.DecimalSeparator);
    texte.remove(QLatin1Char(' '));
    texte.remove(reglages.ThousandSeparator);
    return StrToCurr(texte);
}

QString ZUBChaine::ConvertirCodeNumSurNDigits(int Code, int NbDigits)
{
    // -1 stands for "no code" and is tested before formatting.
    if (Code == -1)
        return QString();
    // The precision comes from NbDigits: 7 on 2 digits gives "07", and 123 stays "123".
    return Format(QStringLiteral("%.*d"), {NbDigits, Code});
}

QString ZUBChaine::ConvertirCodeNumSurNDigits(const QString& Code, int NbDigits)
{
    int valeur = 0;
    if (!TryStrToInt(Code, valeur))
        throw EZUBException(QStringLiteral("ZUBChaine.ConvertirCodeNumSurNDigits()"),
                            QStringLiteral("Le code donné \"%1\" doit être de type numérique pour être traité").arg(Code), 1);
    // The text "-1" also ends as an empty text, through the integer version.
    return ConvertirCodeNumSurNDigits(valeur, NbDigits);
}

QString ZUBChaine::ConvertirCodeNumSur2Digits(int Code)
{
    return ConvertirCodeNumSurNDigits(Code, 2);
}

QString ZUBChaine::ConvertirCodeNumSur2Digits(const QString& Code)
{
    return ConvertirCodeNumSurNDigits(Code, 2);
}

void ZUBChaine::ConvertirEnShortString(const QString& Chaine, ShortString& Result)
{
    // The size error is raised again as EZUBException under this class's function name; other
    // exceptions pass through unchanged.
    try {
        Result = TZUBWPChaine::ConvertirEnShortString(Chaine);
    } catch (const EZUBWPTailleChaineException& e) {
        throw EZUBException(QStringLiteral("ZUBChaine.ConvertirEnShortString()"), e.Message(), 1);
    }
}

QString ZUBChaine::ConvertirEnOEM(const QString& Src)
{
    // The suite's OEM page writes "€" as 0x80, which reads back as "€" in ANSI.
    return CodePage::DecoderAnsi(CodePage::EncoderOem(Src));
}

void ZUBChaine::ConvertirListeOEMEnChar(TStringList& ListeOEM)
{
    QString texte;
    ZUBOEM::ConvertirEnChar(ListeOEM.Text(), texte);
    ListeOEM.SetText(texte);
}

QString ZUBChaine::ConvertirUTF8EnString(const QString& Ligne)
{
    // These are the three bytes of the UTF-8 byte order mark, EF BB BF, each read as one
    // character, hence the mid(3) below.
    static const QString bomLuEnAnsi = QStringLiteral("\u00EF\u00BB\u00BF");
    const QStringView texte = Ligne.startsWith(bomLuEnAnsi) ? QStringView(Ligne).mid(3) : QStringView(Ligne);
    // Encoding as ANSI gives back the original bytes: "Ã©" becomes C3 A9, which UTF-8 reads as
    // "é".
    return QString::fromUtf8(CodePage::EncoderAnsi(texte));
}
