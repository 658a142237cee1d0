/*
 * Checks control keys computed modulo 97 on numbers held as text, and the printed form of a social
 * security number. Mod works on decimal texts too long for an integer type, CalculCleSecu and
 * CalculerCleRIB turn letters into digits before they compute a key, and FormaterNumeroSecu lays
 * out a number with a key given by the caller. Bad characters raise, while empty input gives a
 * neutral result.
 */
#include "Exceptions.h"
#include "U_NumeroSecu.h"

#include <gtest/gtest.h>

TEST(NumeroSecu, ModOfLongNumbers)
{
    const struct {
        const char* nombre;
        int diviseur;
        int reste;
    } cas[] = {
        {"123456789012345678901234567890", 97, 52}, // checked against big integers
        {"0000", 97, 0},
        {"96", 97, 96},
        {"97", 97, 0},
        {"255", 255, 0},
        {"1000", 7, 6},
        {"", 97, 0},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TNumeroSecu::Mod(QLatin1String(c.nombre), quint8(c.diviseur)), c.reste) << c.nombre;

    // The limit is on the number of characters: one more raises, even though the text holds
    // nothing but digits.
    EXPECT_EQ(TNumeroSecu::Mod(QString(255, QLatin1Char('9')), 97), 51); // the longest number accepted
    EXPECT_THROW(TNumeroSecu::Mod(QString(256, QLatin1Char('1')), 97), ERangeError);
    EXPECT_THROW(TNumeroSecu::Mod(QStringLiteral("12a4"), 97), EConvertError);
    EXPECT_THROW(TNumeroSecu::Mod(QStringLiteral(" 12"), 97), EConvertError);
    EXPECT_THROW(TNumeroSecu::Mod(QStringLiteral("12"), 0), EZeroDivide);
}

TEST(NumeroSecu, CalculCleSecu)
{
    // The key is 97 minus the remainder: 1800000000000 leaves 90, hence 7. A real key is thus 1 to
    // 97, and 0 can stand for a blank number. In the Corsica rows A reads as 19 and B as 18.
    const struct {
        const char* numero;
        int cle;
    } cas[] = {
        {"1801275200001", 30},
        {"2690299341732", 85},
        {"18", 7},            // completed with zeros: 1800000000000
        {"1800000000000", 7},
        {"155122A305012", 91}, // Corsica: as "1551219305012"
        {"155122B305012", 21},
        {"", 0},
        {"   ", 0},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TNumeroSecu::CalculCleSecu(QLatin1String(c.numero)), c.cle) << c.numero;
    EXPECT_EQ(TNumeroSecu::CalculCleSecu(QStringLiteral("155122A305012")),
              TNumeroSecu::CalculCleSecu(QStringLiteral("1551219305012")));
    EXPECT_THROW(TNumeroSecu::CalculCleSecu(QStringLiteral("155122C305012")), EConvertError);
}

TEST(NumeroSecu, FormaterNumeroSecu)
{
    // Groups of 1, 2, 2, 2, 3 and 3 digits, then the key on two. The key is printed as given, not
    // checked: this number's own key is 30.
    EXPECT_EQ(TNumeroSecu::FormaterNumeroSecu(QStringLiteral("1801275200001"), 7),
              QStringLiteral("1 80 12 75 200 001 07"));
    EXPECT_EQ(TNumeroSecu::FormaterNumeroSecu(QStringLiteral("1801275200001"), 30),
              QStringLiteral("1 80 12 75 200 001 30"));
    // A key of -1 is left out, but the blank before it stays.
    EXPECT_EQ(TNumeroSecu::FormaterNumeroSecu(QStringLiteral("1801275200001"), -1),
              QStringLiteral("1 80 12 75 200 001 "));
    // A short number gets its remaining blanks at the end.
    EXPECT_EQ(TNumeroSecu::FormaterNumeroSecu(QStringLiteral("180"), 5), QStringLiteral("1 80     05"));
}

TEST(CleRIB, KnownKeysAndRefusals)
{
    // In the first row Z counts as 9; by the usual RIB weights 89, 15 and 3 the remainder is 95,
    // and 97 - 95 is written "02". A missing part gives an empty key, not an error.
    const struct {
        const char *banque, *guichet, *compte, *cle;
    } cas[] = {
        {"30002", "00550", "0000157845Z", "02"},
        {"20041", "01005", "0500013M026", "06"},
        {"12345", "67890", "ABCDEFGHIJK", "68"},
        {"30002", "", "0000157845Z", ""},
        {"", "00550", "0000157845Z", ""},
        {"30002", "00550", "", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CalculerCleRIB(QLatin1String(c.banque), QLatin1String(c.guichet), QLatin1String(c.compte)),
                  QLatin1String(c.cle))
            << c.compte;

    const char* refuses[] = {"0000157845z", "000015 845Z", "0000157845É"};
    for (const char* compte : refuses) {
        try {
            CalculerCleRIB(QStringLiteral("30002"), QStringLiteral("00550"), QString::fromUtf8(compte));
            ADD_FAILURE() << compte;
        } catch (const Exception& e) {
            // The exact class matters here: a catch of Exception would also accept a derived type.
            EXPECT_EQ(e.ClassName(), QStringLiteral("Exception"));
            EXPECT_EQ(e.Message(), QStringLiteral("Clé RIB : caractère non autorisé dans le numéro de compte (30002 00550 ")
                                       + QString::fromUtf8(compte) + QStringLiteral(")!"));
        }
    }
    // Digits only, so it is the length that is refused.
    EXPECT_THROW(CalculerCleRIB(QStringLiteral("1"), QStringLiteral("2"), QString(254, QLatin1Char('3'))), Exception);
}
