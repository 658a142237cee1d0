/*
 * Computes modulo-97 check keys over numbers held as text, since a joined account number can
 * exceed the integer types. Both key calculations first turn the letters they accept into digits,
 * then pass the text to Mod, which reduces it one character at a time through Valeur. Nothing is
 * kept between calls.
 */
#include "U_NumeroSecu.h"

#include "ConversionTexte.h"
#include "Exceptions.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

constexpr int LongueurMaximale = 255;
constexpr int LongueurNumeroSecu = 13;

bool EstChiffre(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The running text never exceeds the divisor's digits plus one, so its value
// fits an int.
int Valeur(const QString& texte)
{
    int valeur = 0;
    for (const QChar c : texte) {
        if (!EstChiffre(c))
            throw EConvertError(MessageConversion(texte, TGenreConversion::Entier));
        valeur = valeur * 10 + (c.unicode() - u'0');
    }
    return valeur;
}

} // namespace

quint8 TNumeroSecu::Mod(const QString& N, quint8 Diviseur)
{
    if (N.size() > LongueurMaximale)
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : nombre de %1 chiffres").arg(N.size()));
    if (Diviseur == 0)
        throw EZeroDivide(QStringLiteral("Division par zéro"));
    QString enCours;
    for (const QChar c : N) {
        // The text holds the remainder so far; adding a character multiplies it by ten and adds
        // the digit. With 97, "1234" goes 1, 12, 123 cut to 26, then 264 cut to 70.
        enCours += c;
        const int valeur = Valeur(enCours);
        if (valeur == 0)
            enCours = QStringLiteral("0");
        else if (valeur >= Diviseur)
            enCours = QString::number(valeur % Diviseur);
    }
    return quint8(Valeur(enCours));
}

int TNumeroSecu::CalculCleSecu(const QString& NumSecu)
{
    if (Trim(NumSecu).isEmpty())
        return 0;
    QString numero = NumSecu;
    const QStringView departement = QStringView(numero).mid(5, 2);
    if (departement == u"2A")
        numero.replace(5, 2, QStringLiteral("19"));
    else if (departement == u"2B")
        numero.replace(5, 2, QStringLiteral("18"));
    if (numero.size() < LongueurNumeroSecu)
        numero = numero.leftJustified(LongueurNumeroSecu, QLatin1Char('0'));
    // Mod gives 0 to 96, so the key runs from 1 to 97 and 0 stays free for the blank number.
    return 97 - Mod(numero, 97);
}

QString TNumeroSecu::FormaterNumeroSecu(const QString& NumSecu, int Cle)
{
    // "1234567890123" with key 7 becomes "1 23 45 67 890 123 07".
    QString texte = NumSecu;
    // Positions counted from 1 in the text as it grows; past the end the
    // blank is appended.
    for (const int position : {2, 5, 8, 11, 15})
        texte.insert(std::min<qsizetype>(position - 1, texte.size()), QLatin1Char(' '));
    if (Cle == -1)
        return texte + QLatin1Char(' ');
    return texte + QLatin1Char(' ') + Format(QStringLiteral("%.2d"), {Cle});
}

namespace {

// Capital letters stand for digits in account numbers: A and J give 1, B, K
// and S give 2 ... I, R and Z give 9.
QChar ChiffreDeLettre(QChar c)
{
    // The third run starts at 2 because S to Z are only eight letters. Lower-case letters pass
    // unchanged and are refused later in Mod.
    static constexpr char Chiffres[] = "12345678912345678923456789";
    if (c >= u'A' && c <= u'Z')
        return QLatin1Char(Chiffres[c.unicode() - u'A']);
    return c;
}

} // namespace

QString CalculerCleRIB(const QString& Banque, const QString& Guichet, const QString& Compte)
{
    if (Banque.isEmpty() || Guichet.isEmpty() || Compte.isEmpty())
        return QString();
    try {
        QString numero = Banque + Guichet + Compte;
        if (numero.size() > LongueurMaximale)
            throw ERangeError(QStringLiteral("Erreur de vérification d'étendue"));
        for (QChar& c : numero)
            c = ChiffreDeLettre(c);
        // The two zeros keep the place of the key, so that the number times 100 plus the key is a
        // multiple of 97. A number of 1 gives 100, remainder 3, key 94, and 194 is twice 97.
        const int cle = 97 - TNumeroSecu::Mod(numero + QStringLiteral("00"), 97);
        return Format(QStringLiteral("%.2d"), {cle});
    } catch (const Exception&) {
        throw Exception(QStringLiteral("Clé RIB : caractère non autorisé dans le numéro de compte (%1 %2 %3)!")
                            .arg(Banque, Guichet, Compte));
    }
}
