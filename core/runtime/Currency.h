#pragma once
// Money: a signed 64-bit count of ten-thousandths. Every operation is exact or
// rounds once, half to even (the rounding of the x87 store Delphi relies on);
// a result outside the range raises EOverflow, never wraps.

#include "FormatSettings.h"

#include <QString>
#include <QtGlobal>

#include <compare>
#include <concepts>
#include <limits>

class Currency {
public:
    static constexpr qint64 Echelle = 10000;

    constexpr Currency() = default;
    // Whole amounts; a value outside the range raises EOverflow.
    Currency(int valeur);
    Currency(long valeur);
    Currency(long long valeur);
    // The double scaled by 10 000 in extended precision, then rounded half to
    // even: 0.03125 gives 0.0312, 0.09375 gives 0.0938. NaN, infinities and
    // values outside the range raise EOverflow.
    explicit Currency(double valeur);

    // The value whose ten-thousandths are `brut` (no check: every int64 is valid).
    static constexpr Currency FromRaw(qint64 brut) { Currency c; c.FValeur = brut; return c; }
    constexpr qint64 Raw() const { return FValeur; }

    // 922 337 203 685 477,5807 and -922 337 203 685 477,5808.
    static constexpr Currency MaxValue() { return FromRaw(std::numeric_limits<qint64>::max()); }
    static constexpr Currency MinValue() { return FromRaw(std::numeric_limits<qint64>::min()); }

    double ToDouble() const;
    qint64 Trunc() const;      // toward zero
    qint64 Round() const;      // half to even, as Delphi's Round of a Currency

    Currency operator-() const;   // -MinValue() raises EOverflow
    Currency& operator+=(Currency autre);
    Currency& operator-=(Currency autre);
    Currency& operator*=(Currency autre);
    Currency& operator/=(Currency autre);

    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    // Exact product and quotient, rounded once to ten-thousandths half to
    // even; a zero divisor raises EZeroDivide.
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);
    // Amount times or divided by a rate: computed in extended precision and
    // rounded once, as Delphi does when the result is stored in a Currency.
    friend Currency operator*(Currency a, double taux);
    friend Currency operator*(double taux, Currency a);
    friend Currency operator/(Currency a, double taux);
    template <std::integral T>
    friend Currency operator*(Currency a, T n) { return a * Currency(static_cast<long long>(n)); }
    template <std::integral T>
    friend Currency operator*(T n, Currency a) { return a * Currency(static_cast<long long>(n)); }
    template <std::integral T>
    friend Currency operator/(Currency a, T n) { return a / Currency(static_cast<long long>(n)); }

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) = default;

private:
    qint64 FValeur = 0;
};

