/*
 * Converts a tagged value to the type asked for, compares two such values and writes one as text.
 * FType alone tells which union member may be read, so the conversions branch on it. A Null, or a
 * text that the TryStrTo functions refuse, ends in a helper that throws EVariantError. AsInteger
 * builds on AsInt64, and AsDateTime on AsDouble for all but texts. Equality settles Null, Empty
 * and texts first, then compares numbers in the most exact form both sides share.
 */
#include "Variant.h"

#include "Exceptions.h"
#include "TDateTime.h"
#include "TexteNombre.h"
#include "TexteOutils.h"

#include <cmath>
#include <limits>

static_assert(sizeof(Variant) <= 32, "a Variant stays a small value");

namespace {

[[noreturn]] void erreurConversion(TVarType de, TVarType vers)
{
    throw EVariantError(QStringLiteral("Impossible de convertir un variant de type (%1) en type (%2)")
                            .arg(Variant::NomType(de), Variant::NomType(vers)));
}

[[noreturn]] void erreurDebordement(TVarType de, TVarType vers)
{
    throw EVariantError(QStringLiteral("Débordement lors de la conversion du variant de type (%1) en type (%2)")
                            .arg(Variant::NomType(de), Variant::NomType(vers)));
}

// A real rounded half to even, as the FPU stores it, within the 64-bit range.
bool arrondirEntier(double v, qint64& resultat)
{
    // nearbyint follows the current rounding mode, by default to even on a tie: 2.5 gives 2 and
    // 3.5 gives 4.
    const double r = std::nearbyint(v);
    // The upper bound is excluded because 2^63 is a double but no qint64, and casting a value out
    // of range is undefined. Written as a negation, the test refuses NaN too, since both
    // comparisons are then false.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return false;
    resultat = static_cast<qint64>(r);
    return true;
}

bool estNumerique(TVarType t)
{
    return t == varBoolean || t == varInteger || t == varInt64 || t == varDouble || t == varCurrency
        || t == varDate;
}

bool estEntier(TVarType t)
{
    return t == varBoolean || t == varInteger || t == varInt64;
}

} // namespace

Variant& Variant::operator=(const Variant& autre)
{
    if (this != &autre) {
        // The copy is complete before the old value is touched; the move assignment then destroys
        // any old text and takes over the new one.
        Variant copie(autre);
        *this = std::move(copie);
    }
    return *this;
}

QString Variant::NomType(TVarType type)
{
    switch (type) {
    case varEmpty: return QStringLiteral("Empty");
    case varNull: return QStringLiteral("Null");
    case varInteger: return QStringLiteral("Integer");
    case varDouble: return QStringLiteral("Double");
    case varCurrency: return QStringLiteral("Currency");
    case varDate: return QStringLiteral("Date");
    case varBoolean: return QStringLiteral("Boolean");
    case varInt64: return QStringLiteral("Int64");
    case varUString: return QStringLiteral("String");
    }
    return QStringLiteral("Unknown");
}

qint64 Variant::AsInt64() const
{
    qint64 r = 0;
    switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FBooleen ? -1 : 0;
    case varInteger: return FEntier;
    case varInt64: return FEntier64;
    case varCurrency: return Currency::FromRaw(FMonnaie).Round();
    case varDouble:
    case varDate:
        if (!arrondirEntier(FReel, r))
            erreurDebordement(FType, varInt64);
        return r;
    case varUString: {
        // The integer reading comes first so that long texts keep every digit: "9007199254740993"
        // passed through a double would end in 2. What it refuses, such as "1E3", is read as a
        // real and rounded.
        if (TryStrToInt64(FTexte, r))
            return r;
        double v = 0.0;
        if (!TryStrToFloat(FTexte, v))
            erreurConversion(FType, varInt64);
        if (!arrondirEntier(v, r))
            erreurDebordement(FType, varInt64);
        return r;
    }
    case varNull: break;
    }
    erreurConversion(FType, varInt64);
}

int Variant::AsInteger() const
{
    // Tested here so that the message names Integer; left to AsInt64, it would name Int64.
    if (FType == varNull)
        erreurConversion(FType, varInteger);
    const qint64 v = AsInt64();
    // The range is tested after rounding: 2147483647.4 passes as 2147483647, while 2147483647.5
    // goes to the even 2147483648 and overflows.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        erreurDebordement(FType, varInteger);
    return int(v);
}

double Variant::AsDouble() const
{
    switch (FType) {
    case varEmpty: return 0.0;
    case varBoolean: return FBooleen ? -1.0 : 0.0;
    case varInteger: return FEntier;
    case varInt64: return double(FEntier64);
    case varCurrency: return Currency::FromRaw(FMonnaie).ToDouble();
    case varDouble:
    case varDate: return FReel;
    case varUString: {
        double v = 0.0;
        if (!TryStrToFloat(FTexte, v))
            erreurConversion(FType, varDouble);
        return v;
    }
    case varNull: break;
    }
    erreurConversion(FType, varDouble);
}

Currency Variant::AsCurrency() const
{
    switch (FType) {
    case varEmpty: return Currency();
    case varCurrency: return Currency::FromRaw(FMonnaie);
    case varUString: {
        Currency c;
        if (!TryStrToCurr(FTexte, c))
            erreurConversion(FType, varCurrency);
        return c;
    }
    case varNull: erreurConversion(FType, varCurrency);
    default: break;
    }
    // Booleans, integers, reals and dates get here. Integers are built from the 64-bit value, as a
    // double would lose digits past 2^53, and an EOverflow from either construction leaves as
    // EVariantError.
    try {
        if (estEntier(FType))
            return Currency(static_cast<long long>(AsInt64()));
        return Currency(FReel);
    } catch (const EOverflow&) {
        erreurDebordement(FType, varCurrency);
    }
}

bool Variant::AsBoolean() const
{
    switch (FType) {
    case varEmpty: return false;
    case varBoolean: return FBooleen;
    case varInteger: return FEntier != 0;
    case varInt64: return FEntier64 != 0;
    case varCurrency: return FMonnaie != 0;
    case varDouble:
    case varDate: return FReel != 0.0;
    case varUString: {
        // Words are tried before numbers, blanks and case aside: " TRUE " is true, "0" false and
        // "-1" true.
        const QString t = Trim(FTexte);
        if (SameText(t, QStringLiteral("True")))
            return true;
        if (SameText(t, QStringLiteral("False")))
            return false;
        double v = 0.0;
        if (!TryStrToFloat(FTexte, v))
            erreurConversion(FType, varBoolean);
        return v != 0.0;
    }
    case varNull: break;
    }
    erreurConversion(FType, varBoolean);
}

TDateTime Variant::AsDateTime() const
{
    switch (FType) {
    case varNull: erreurConversion(FType, varDate);
    case varUString: {
        TDateTime d;
        if (!TryStrToDateTime(FTexte, d))
            erreurConversion(FType, varDate);
        return d;
    }
    default: return TDateTime(AsDouble());
    }
}

QString Variant::AsString() const
{
    if (FType == varNull)
        erreurConversion(FType, varUString);
    if (FType == varUString)
        return FTexte;
    // VarToStr calls AsString back for a text alone, and texts have already returned, so the two
    // cannot recurse endlessly.
    return VarToStr(*this);
}

bool operator==(const Variant& a, const Variant& b)
{
    const TVarType ta = a.Type();
    const TVarType tb = b.Type();
    if (ta == varNull || tb == varNull)
        return ta == tb;
    if (ta == varEmpty || tb == varEmpty) {
        const Variant& autre = ta == varEmpty ? b : a;
        if (autre.Type() == varEmpty)
            return true;
        if (autre.Type() == varUString)
            return autre.FTexte.isEmpty();
        // Null and texts are gone by here, so AsDouble cannot raise; false, 0 and a zero date all
        // equal Empty.
        return autre.AsDouble() == 0.0;
    }
    if (ta == varUString && tb == varUString)
        return a.FTexte == b.FTexte;
    if (ta == varUString || tb == varUString) {
        const Variant& texte = ta == varUString ? a : b;
        const Variant& nombre = ta == varUString ? b : a;
        double v = 0.0;
        // The text must read as a number: "-1" equals true, but "True" does not, as no word is
        // tried here.
        return TryStrToFloat(texte.FTexte, v) && v == nombre.AsDouble();
    }
    Q_ASSERT(estNumerique(ta) && estNumerique(tb));
    // Compared as 64-bit integers, 2^53 and 2^53 + 1 stay different; as doubles they would be
    // equal.
    if (estEntier(ta) && estEntier(tb))
        return a.AsInt64() == b.AsInt64();
    // An amount beside an integer or another amount compares exactly.
    if ((ta == varCurrency || estEntier(ta)) && (tb == varCurrency || estEntier(tb))) {
        // Both sides are brought to ten-thousandths: the integer 12 becomes 120000 and equals an
        // amount stored as 120000. A large qint64 times the scale overflows 64 bits, hence the
        // 128-bit product.
        auto brut = [](const Variant& v) {
            return v.Type() == varCurrency ? __int128(v.FMonnaie) : __int128(v.AsInt64()) * Currency::Echelle;
        };
        return brut(a) == brut(b);
    }
    // At least one side is a real or a date here, so NaN equals nothing, itself included.
    return a.AsDouble() == b.AsDouble();
}

TVarType VarType(const Variant& valeur) noexcept
{
    return valeur.Type();
}

bool VarIsNull(const Variant& valeur) noexcept
{
    return valeur.IsNull();
}

bool VarIsEmpty(const Variant& valeur) noexcept
{
    return valeur.IsEmpty();
}

QString VarToStr(const Variant& valeur)
{
    return VarToStrDef(valeur, QString());
}

QString VarToStrDef(const Variant& valeur, const QString& defaut)
{
    switch (valeur.Type()) {
    case varEmpty:
    case varNull: return defaut;
    case varBoolean: return valeur.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case varInteger:
    case varInt64: return IntToStr(valeur.AsInt64());
    case varDouble: return FloatToStr(valeur.AsDouble());
    case varCurrency: return CurrToStr(valeur.AsCurrency());
    case varDate: return DateTimeToStr(valeur.AsDateTime());
    case varUString: return valeur.AsString();
    }
    return defaut;
}
