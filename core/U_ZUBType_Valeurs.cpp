// ZUBBooleen, ZUBDecimal, ZUBVarRec, ZUBVariant and ZUBCobol.
#include "U_ZUBType.h"

#include "SysUtils.h"

#include <cmath>
#include <cstdlib>

// Turns booleans, tagged values, variants and amounts into text, reads booleans back, and compares
// decimals within a tolerance. The ZUBDecimal tests all go through Comparer, so they share one
// rule on sign and tolerance. ZUBVarRec hands a variant to ZUBVariant, and both write decimals and
// amounts with the same functions.
QString ZUBBooleen::ConvertirEnChaine(bool Bool)
{
    return Bool ? QStringLiteral("True") : QStringLiteral("False");
}

bool ZUBBooleen::ObtenirDepuisChaine(const QString& ChaineBool)
{
    // Only this copy is trimmed and upper-cased; the error message shows the text as it was given.
    const QString texte = UpperCase(Trim(ChaineBool));
    if (texte == QLatin1String("TRUE") || texte == QLatin1String("VRAI") || texte == QLatin1String("1"))
        return true;
    if (texte == QLatin1String("FALSE") || texte == QLatin1String("FAUX") || texte == QLatin1String("0"))
        return false;
    throw EZUBException::CreateFmt(QStringLiteral("ZUBBooleen.ObtenirDepuisChaine()"),
                                   QStringLiteral("La valeur %s ne peut être interprétée en valeur booléenne"),
                                   {ChaineBool}, 1);
}

int ZUBDecimal::Comparer(long double V1, long double V2, long double Ecart)
{
    if (Ecart < 0)
        Ecart = EcartDefaut;
    // Equal infinities must be caught here, because their difference below would not be a number.
    if (V1 == V2)
        return 0;
    // Signs are dropped: -5 and 3 give 5 - 3 = 2, hence 1, while -5 and 5 give 0.
    const long double difference = std::fabs(V1) - std::fabs(V2);
    if (std::fabs(difference) <= Ecart)
        return 0;
    return difference > 0 ? 1 : -1;
}

bool ZUBDecimal::EstSuperieur(long double V1, long double V2, long double Ecart)
{
    return Comparer(V1, V2, Ecart) > 0;
}

bool ZUBDecimal::EstSuperieurOuEgal(long double V1, long double V2, long double Ecart)
{
    return Comparer(V1, V2, Ecart) >= 0;
}

bool ZUBDecimal::EstInferieur(long double V1, long double V2, long double Ecart)
{
    return Comparer(V1, V2, Ecart) < 0;
}

bool ZUBDecimal::EstInferieurOuEgal(long double V1, long double V2, long double Ecart)
{
    return Comparer(V1, V2, Ecart) <= 0;
}

bool ZUBDecimal::EstEgal(long double V1, long double V2, long double Ecart)
{
    return Comparer(V1, V2, Ecart) == 0;
}

bool ZUBDecimal::EstDifferent(long double V1, long double V2, long double Ecart)
{
    return Comparer(V1, V2, Ecart) != 0;
}

QString ZUBVarRec::ConvertirEnChaine(const TVarRec& Value)
{
    switch (Value.VType) {
    case vtInteger: return IntToStr(Value.VInteger());
    case vtInt64: return IntToStr(Value.VInt64());
    // These words differ from the "True" and "False" of ZUBBooleen::ConvertirEnChaine, though
    // ObtenirDepuisChaine reads both forms.
    case vtBoolean: return Value.VBoolean() ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
    case vtChar: return QString(Value.VChar());
    case vtExtended: return FloatToStr(Value.VExtended());
    case vtCurrency: return CurrToStr(Value.VCurrency());
    case vtUnicodeString: return Value.VString();
    case vtVariant: return ZUBVariant::ConvertirEnChaine(Value.VVariant());
    default: break;
    }
    throw EZUBException(QStringLiteral("ZUBVarRec.ConvertirEnChaine()"),
                        QStringLiteral("Type de paramêtre pour l'array de constantes non géré !"), 1);
}

QString ZUBVariant::ConvertirEnChaine(const Variant& V)
{
    switch (V.Type()) {
    case varDouble: return FloatToStr(V.AsDouble());
    case varCurrency: return CurrToStr(V.AsCurrency());
    case varDate: return DateTimeToStr(V.AsDateTime());
    default: return VarToStr(V);
    }
}

QString ZUBCobol::Convertir(Currency C, int Lg)
{
    // Cents of the magnitude. An amount held beyond the cent is rounded to the
    // cent (half away from zero): the field takes digits only.
    const qint64 brut = C.Raw();
    // Raw() counts ten-thousandths, so dividing by 100 gives cents. The division drops the rest,
    // which keeps the sign of the amount: 12.3456 is 123456, giving 1234 cents and a rest of 56,
    // rounded to 1235.
    qint64 centimes = brut / 100;
    const qint64 reste = brut % 100;
    if (std::llabs(reste) >= 50)
        centimes += brut < 0 ? -1 : 1;
    const quint64 magnitude = centimes < 0 ? 0 - static_cast<quint64>(centimes) : static_cast<quint64>(centimes);
    QString texte = QString::number(magnitude).rightJustified(Lg, QLatin1Char('0'));
    // The sign is tested after rounding, so -0.004 gives plain zeros. For -1.23 on 6 characters,
    // "000123" ends in 3, and 3 + 112 = 115 is "s", giving "00012s".
    if (centimes < 0) {
        const int chiffre = texte.back().digitValue();
        texte.back() = QChar(chiffre + 112);
    }
    return texte;
}
