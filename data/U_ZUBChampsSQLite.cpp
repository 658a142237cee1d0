/*
 * Converts the text of a SQLite field into the integer, decimal, amount or date asked for. The
 * functions keep no state and work from the field's text alone; the amount reading falls back on
 * the float reading, which supplies the error for a text that is no number.
 */
#include "U_ZUBChampsSQLite.h"

#include "Currency.h"
#include "SysUtils.h"
#include "TField.h"
#include "U_ZUBDAL.h"

int TWideMemoFieldSQLite::AsInteger(const TField& Champ)
{
    const QString texte = Champ.AsString();
    return texte.isEmpty() ? 0 : StrToInt(texte);
}

double TWideMemoFieldSQLite::AsFloat(const TField& Champ)
{
    const QString texte = Champ.AsString();
    if (texte.isEmpty())
        return 0;
    // The separator is changed in a local copy, so "12.5" is read the same way whatever separator
    // the application's settings use.
    TFormatSettings reglages = FormatSettings();
    reglages.DecimalSeparator = u'.';
    double valeur = 0;
    if (!TryStrToFloat(texte, valeur, reglages))
        throw Exception(Format(QStringLiteral("Erreur lors de la conversion de la valeur FLOAT : %s"), {texte}));
    return valeur;
}

Currency TWideMemoFieldSQLite::AsCurrency(const TField& Champ)
{
    // Read as an exact decimal, never through a double, so that every digit of an amount stays;
    // a text that is no number fails as the float reading does.
    const QString texte = Champ.AsString();
    if (texte.isEmpty())
        return Currency();
    TFormatSettings reglages = FormatSettings();
    reglages.DecimalSeparator = u'.';
    Currency valeur;
    if (TryStrToCurr(texte, valeur, reglages))
        return valeur;
    return Currency(AsFloat(Champ));
}

TDateTime TWideMemoFieldSQLite::AsDateTime(const TField& Champ)
{
    // Each call cuts one part off the front of the text: "2024-03-15 10:30:00" gives "2024", "03"
    // and "15", and the time left over is ignored. When a separator is missing, the part takes all
    // that remains and the following ones are empty.
    QString reste = Champ.AsString();
    auto extraire = [&reste](QChar separateur) {
        const qsizetype pos = reste.indexOf(separateur);
        const QString partie = pos < 0 ? reste : reste.left(pos);
        reste = pos < 0 ? QString() : reste.mid(pos + 1);
        return partie;
    };
    const QString annee = extraire(u'-');
    const QString mois = extraire(u'-');
    const QString jour = extraire(u' ');
    return EncodeDate(StrToInt(annee), StrToInt(mois), StrToInt(jour));
}

TDateTime TIntegerFieldSQLite::AsDateTime(const TField& Champ)
{
    // The text itself is compared, so an empty text raises as well.
    if (Champ.AsString() == u"0")
        return TDateTime(0);
    throw TZUBDALException(QStringLiteral("Impossible de lire un champ Integer au format Date"));
}
