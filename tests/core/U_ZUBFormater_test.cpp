/*
 * Fixes how ZUBFormater turns numbers and dates into French text, and how it rounds. Text values
 * pass through Chaine with a TZUBTypeChamp that selects the layout, while Nombre, Date and
 * ChainePersonnalisee are also called directly. Two static settings, RetirerCentimes and
 * NbDecimalesMonnaie, change the result of the amount formats, so the fixture restores them after
 * each test. The rounding functions are tested apart, with values whose binary form falls just
 * beside a half. Most tests are tables, so a new case is usually one more row.
 */
#include "U_ZUBFormater.h"

#include "Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The two process-wide switches go back to their start values after each test.
class ZUBFormaterTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ZUBFormater::RetirerCentimes = false;
        ZUBFormater::NbDecimalesMonnaie = 2;
    }
};

// One row: the value as typed, with a comma as decimal separator, the format to apply, and the
// text expected.
struct CasChaine {
    const char* valeur;
    TZUBTypeChamp format;
    const char* attendu;
};

// Takes a begin and end pointer so that tables of different lengths can share it; fin is one past
// the last row. The failure text gives value and format, since the line reported is the same for
// all rows.
void VerifierChaines(const CasChaine* debut, const CasChaine* fin)
{
    for (const CasChaine* c = debut; c != fin; ++c)
        EXPECT_EQ(ZUBFormater::Chaine(QString::fromUtf8(c->valeur), c->format), QString::fromUtf8(c->attendu))
            << "valeur " << c->valeur << ", format " << c->format;
}

TEST_F(ZUBFormaterTest, ChaineDesMontants)
{
    // The Cpt formats put negative amounts in parentheses instead of using a minus sign. Zero is
    // judged after rounding: 0,4 without cents becomes 0, which the SansZero formats leave blank,
    // while 0,6 becomes 1. A percentage beyond 1000 in either direction shows "N/S", and 1000
    // itself is still written. The text "#DPZ" gives an empty result rather than an error. The
    // grouping limit counts the comma and decimals: 123456789012,34 has 12 + 1 + 2 = 15
    // characters.
    const CasChaine cas[] = {
        {"1234567,891", ztcMonnetaire, "1 234 567,89"},
        {"-1234567,891", ztcMonnetaireCpt, "(1 234 567,89)"},
        {"1234567,891", ztcMonnetaireCpt, "1 234 567,89"},
        {"-1234,5", ztcMonnetaire, "-1 234,50"},
        {"-123,45", ztcMonnetaire, "-123,45"},
        {"-123456,7", ztcMonnetaire, "-123 456,70"},
        {"1234,5", ztcAlphaNum, "1 234,50"},
        {"1234,5", ztcMonnetaireSansCts, "1 235"},
        {"-1234,5", ztcMonnetaireSansCtsCpt, "(1 235)"},
        {"0,4", ztcMonnetaireSansZeroEtCts, ""},
        {"-0,4", ztcMonnetaireSansZeroEtCtsCpt, ""},
        {"0,6", ztcMonnetaireSansZeroEtCts, "1"},
        {"1,23456", ztc4Decimales, "1,2346"},
        {"1,2", ztc3DecimalesSansZeros, "1,200"},
        {"1,2", ztc5Decimales, "1,20000"},
        {"12,345", ztcPourcentage, "12,35"},
        {"1500", ztcPourcentage, "N/S"},
        {"-1000,01", ztcPourcentage, "N/S"},
        {"1000", ztcPourcentage, "1 000,00"},
        {"#DPZ", ztcMonnetaire, ""},
        // 15 characters are grouped, 16 are not.
        {"123456789012,34", ztcMonnetaire, "123 456 789 012,34"},
        {"1234567890123,45", ztcMonnetaire, "1234567890123,45"},
    };
    VerifierChaines(std::begin(cas), std::end(cas));
}

// Halves must round on the decimal value the user typed, not on its binary neighbour. 2,675 is
// stored slightly below itself, so plain rounding of the double would give 2,67 instead of 2,68.
// The sign does not change the rule: -0,005 goes to -0,01.
TEST_F(ZUBFormaterTest, ChaineArrondiLesDemiCentimesLoinDeZero)
{
    // 2,675 and 1,285 lie just below the half in binary.
    const CasChaine cas[] = {
        {"0,005", ztcMonnetaire, "0,01"},
        {"-0,005", ztcMonnetaire, "-0,01"},
        {"2,675", ztcMonnetaire, "2,68"},
        {"1,285", ztcMonnetaire, "1,29"},
        {"-1,285", ztcMonnetaireCpt, "(1,29)"},
        {"0,004", ztcMonnetaire, "0,00"},
        {"0,00005", ztc4Decimales, "0,0001"},
        {"12345678,125", ztcMonnetaire, "12 345 678,13"},
    };
    VerifierChaines(std::begin(cas), std::end(cas));
}

TEST_F(ZUBFormaterTest, ChaineDesZerosEtDuFormatNumerique)
{
    // Empty text counts as zero. ztcAlphaNum writes zero as a bare "0", though other values get
    // two decimals. -0,001 rounds to zero before the sign is looked at, so no parentheses appear.
    // ztcNumerique drops trailing zeros, keeps the decimals that matter and does not group
    // thousands.
    const CasChaine cas[] = {
        {"0", ztcMonnetaire, "0,00"},
        {"", ztcMonnetaire, "0,00"},
        {"0", ztcAlphaNum, "0"},
        {"0", ztc4Decimales, "0,0000"},
        {"0", ztc5Decimales, "0,00000"},
        {"0", ztcMonnetaireSansZero, ""},
        {"0", ztcMonnetaireSansCtsCpt, "0"},
        {"-0,001", ztcMonnetaireCpt, "0,00"},
        {"12,5000", ztcNumerique, "12,5"},
        {"0", ztcNumerique, "0"},
        {"-3", ztcNumerique, "-3"},
        {"1234567,125", ztcNumerique, "1234567,125"},
        {"0,1", ztcNumerique, "0,1"},
    };
    VerifierChaines(std::begin(cas), std::end(cas));
}

TEST_F(ZUBFormaterTest, ChaineDesDatesEtFormatsPersonnalises)
{
    // Dates arrive as day numbers counted from 30 December 1899, so 45356 is 5 March 2024 and
    // 2958465 is the last day of year 9999. Day 0 means no date and gives empty text. For
    // ztcPersonnalise the value carries its own format after a semicolon.
    const CasChaine cas[] = {
        {"45356", ztcDate1, "05/03/24"},
        {"45356", ztcDate2, "05/03/2024"},
        {"0", ztcDate2, ""},
        {"2958465", ztcDate2, "31/12/9999"},
        {"0612345678;xx xx xx xx xx", ztcPersonnalise, "06 12 34 56 78"},
        {"05/03/2024;jj/mm/aa", ztcPersonnalise, "05/03/24"},
    };
    VerifierChaines(std::begin(cas), std::end(cas));
}

TEST_F(ZUBFormaterTest, ChaineRemplaceToutesLesErreursParSonMessage)
{
    // Whatever fails inside, bad number, bad date or day number out of range, leaves Chaine as an
    // EConvertError with one general message. "12.5" is among them because the dot is not the
    // decimal separator.
    const CasChaine cas[] = {
        {"abc", ztcMonnetaire, ""},
        {"12.5", ztcNumerique, ""},
        {"1,2,3", ztcAlphaNum, ""},
        {"hier", ztcDate2, ""},
        {"1e300", ztcDate2, ""},
        {"32/13/2024;jj/mm/aa", ztcPersonnalise, ""},
    };
    for (const auto& c : cas) {
        try {
            ZUBFormater::Chaine(QString::fromUtf8(c.valeur), c.format);
            // ADD_FAILURE records the failure and lets the loop go on, so the remaining rows are
            // still tested.
            ADD_FAILURE() << c.valeur << " aurait dû échouer";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Paramètre incorrect dans le formatage de chaine !")) << c.valeur;
        }
    }
}

TEST_F(ZUBFormaterTest, RetirerCentimesMontreLesMontantsSansCentimes)
{
    ZUBFormater::RetirerCentimes = true;
    // The switch sends amount formats to their version without cents, including the two SansZeros
    // formats with 3 and 4 decimals. The SansZero rule then applies to the rounded value, so 0,4
    // becomes blank. Grouping and parentheses are kept.
    const CasChaine cas[] = {
        {"12,6", ztcMonnetaire, "13"},
        {"-12,6", ztcMonnetaireCpt, "(13)"},
        {"1234,4", ztcMonnetaireSansZeroCpt, "1 234"},
        {"0,4", ztcMonnetaireSansZero, ""},
        {"12,6", ztc4DecimalesSansZeros, "13"},
        {"12,6", ztc3DecimalesSansZeros, "13"},
        {"0", ztcMonnetaire, "0"},
        // Formats that are not amounts keep their decimals.
        {"12,6", ztc4Decimales, "12,6000"},
        {"12,6", ztcAlphaNum, "12,60"},
    };
    VerifierChaines(std::begin(cas), std::end(cas));
    // Zero must follow the switch as Chaine does, or a zero amount would look different depending
    // on which of them wrote it.
    EXPECT_EQ(ZUBFormater::Zero(ztcMonnetaire), QLatin1String("0"));
    EXPECT_EQ(ZUBFormater::Zero(ztcMonnetaireSansZero), QString());
}

TEST_F(ZUBFormaterTest, NbDecimalesMonnaieDonneLesDecimalesDesMontants)
{
    ZUBFormater::NbDecimalesMonnaie = 3;
    EXPECT_EQ(ZUBFormater::Chaine(QStringLiteral("1,2345"), ztcMonnetaire), QLatin1String("1,235"));
    EXPECT_EQ(ZUBFormater::Zero(ztcMonnetaireCpt), QLatin1String("0,000"));
    // Currency's raw value counts ten-thousandths. With three decimals 2.0005 rounds to 2.001,
    // hence 20010.
    EXPECT_EQ(ZUBFormater::ArrondiMonnetaire(2.0005), Currency::FromRaw(20010));
    ZUBFormater::NbDecimalesMonnaie = 0;
    // With no decimals the comma goes too, and 1234,5 still rounds away from zero.
    EXPECT_EQ(ZUBFormater::Chaine(QStringLiteral("1234,5"), ztcMonnetaire), QLatin1String("1 235"));
    EXPECT_EQ(ZUBFormater::Zero(ztcMonnetaire), QLatin1String("0"));
}

TEST_F(ZUBFormaterTest, Nombre)
{
    EXPECT_EQ(ZUBFormater::Nombre(1234.5, ztcMonnetaire), QLatin1String("1 234,50"));
    // The sum is 0.30000000000000004 as a double; the noise must not reach the text.
    EXPECT_EQ(ZUBFormater::Nombre(0.1 + 0.2, ztcNumerique), QLatin1String("0,3"));
    EXPECT_EQ(ZUBFormater::Nombre(-2.5, ztcMonnetaireSansCts), QLatin1String("-3"));
}

TEST_F(ZUBFormaterTest, ZeroDeChaqueFormat)
{
    // The table is indexed by the enum's own value, so its 18 entries must stay in the order of
    // TZUBTypeChamp from ztcAlphaNum to ztc5Decimales. A format inserted in the middle shifts
    // every later entry.
    const char* attendus[] = {"0", "0", "0,00", "", "", "", "0,0000", "0", "0,00",
                              "", "", "0", "0", "0", "0", "", "", "0,00000"};
    for (int fmt = ztcAlphaNum; fmt <= ztc5Decimales; ++fmt)
        EXPECT_EQ(ZUBFormater::Zero(TZUBTypeChamp(fmt)), QLatin1String(attendus[fmt])) << fmt;
}

TEST_F(ZUBFormaterTest, FormatsSansCentimes)
{
    // The Cpt formats map to Cpt formats and the SansZero ones keep hiding zero. A format that is
    // not an amount comes back unchanged, so the function can be applied without testing the
    // format first.
    const struct { TZUBTypeChamp source, attendu; } cas[] = {
        {ztcMonnetaire, ztcMonnetaireSansCts},
        {ztcMonnetaireSansZero, ztcMonnetaireSansZeroEtCts},
        {ztc4DecimalesSansZeros, ztcMonnetaireSansZeroEtCts},
        {ztc3DecimalesSansZeros, ztcMonnetaireSansZeroEtCts},
        {ztcMonnetaireCpt, ztcMonnetaireSansCtsCpt},
        {ztcMonnetaireSansZeroCpt, ztcMonnetaireSansZeroEtCtsCpt},
        {ztc4Decimales, ztc4Decimales},
        {ztcPourcentage, ztcPourcentage},
        {ztcDate2, ztcDate2},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBFormater::EstFormatMonnetaireSansCts(c.source), c.attendu) << c.source;
}

TEST_F(ZUBFormaterTest, Dates)
{
    const TDateTime d = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    EXPECT_EQ(ZUBFormater::Date(d, ztcDate1), QLatin1String("05/03/24"));
    EXPECT_EQ(ZUBFormater::Date(d, ztcDate2), QLatin1String("05/03/2024"));
    // A format that is not a date gives this fixed text, whatever the date; it is not an error.
    EXPECT_EQ(ZUBFormater::Date(d, ztcMonnetaire), QLatin1String("00/00/00"));
    EXPECT_EQ(ZUBFormater::Date(TDateTime(0.0), ztcDate2), QString());
    EXPECT_EQ(ZUBFormater::Date(d), QLatin1String("05/03/2024"));
    EXPECT_EQ(ZUBFormater::Date(EncodeDate(9999, 12, 31)), QLatin1String("31/12/9999"));
    // Year, month and day in that order, without separators, so file names sort by date.
    EXPECT_EQ(ZUBFormater::DatePourFichier(d), QLatin1String("20240305"));
    // The single-argument form never raises.
    for (double impossible : {0.0, -1.0, 1e12, std::nan("")})
        EXPECT_EQ(ZUBFormater::Date(TDateTime(impossible)), QString()) << impossible;
}

TEST_F(ZUBFormaterTest, ChainePersonnalisee)
{
    // Each x takes the next character of the value and other characters are copied. When the value
    // runs out, x writes a space, and surplus characters are dropped: ABCDEF through xx-xx gives
    // AB-CD. A double quote writes two spaces, a tilde three and an underscore five, while @
    // inserts the whole value. A blank value gives empty text whatever the pattern. In date
    // patterns, aaa takes the first three digits of the year, so 2024 gives 202.
    const struct { const char* chn; const char* attendu; } cas[] = {
        {"0612345678;xx xx xx xx xx", "06 12 34 56 78"},
        {"0612;xx xx xx xx xx", "06 12         "},
        {"ABCDEF;xx-xx", "AB-CD"},
        {"AB;x\"x", "A  B"},
        {"AB;x~x", "A   B"},
        {"AB;x_x", "A     B"},
        {"ABC;@", "ABC"},
        {"   ;xx", ""},
        // Without a format nothing is written.
        {"abc", ""},
        {"05/03/2024;jj/mm/aa", "05/03/24"},
        {"05/03/2024;jj/mm/aaaa", "05/03/2024"},
        {"05/03/2024;JJ.MM.AAAA", "05.03.2024"},
        {"45356;jj/mm/aaaa", "05/03/2024"},
        {"0;jj/mm/aa", ""},
        // The digits come from the date read, not from the text as typed.
        {"5/3/2024;jj/mm/aaaa", "05/03/2024"},
        {"05/03/2024;dddd jj mmmm aaaa", "mardi 05 mars 2024"},
        {"05/12/2024;mmm aaaa", "déc. 2024"},
        {"05/03/2024;aaa", "202"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBFormater::ChainePersonnalisee(QString::fromUtf8(c.chn)), QString::fromUtf8(c.attendu)) << c.chn;
    try {
        // Called directly, the function reports its own message; through Chaine the same kind of
        // failure gets the general one.
        ZUBFormater::ChainePersonnalisee(QStringLiteral("31/02/2024;jj/mm/aa"));
        ADD_FAILURE() << "une date impossible doit échouer";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Format de date incorrect !"));
    }
}

TEST_F(ZUBFormaterTest, ReconnaissanceDesFormatsDeDate)
{
    const struct { const char* fmt; bool attendu; } cas[] = {
        {"jj/mm/aa", true}, {"dddd", true}, {"aaaa", true}, {"@jj", false},
        {"xx xx", false}, {"JJ/MM", false}, {"ddd", false}, {"", false},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(ZUBFormater::EstFormatDatePerso(QString::fromUtf8(c.fmt)), c.attendu) << c.fmt;
        EXPECT_EQ(ZUBFormater::EstFormatDate(ztcPersonnalise, QString::fromUtf8(c.fmt)), c.attendu) << c.fmt;
    }
    // The two fixed date formats are dates whatever the format text. The text counts for
    // ztcPersonnalise, and ztcMonnetaire is not a date even with "jj".
    EXPECT_TRUE(ZUBFormater::EstFormatDate(ztcDate1, QString()));
    EXPECT_TRUE(ZUBFormater::EstFormatDate(ztcDate2, QString()));
    EXPECT_FALSE(ZUBFormater::EstFormatDate(ztcMonnetaire, QStringLiteral("jj")));
}

TEST_F(ZUBFormaterTest, Arrondis)
{
    // Arrondi sends halves away from zero, so -2.5 gives -3. ArrondiDefaut sends them toward zero,
    // and 2.50004 still counts as a half there while 2.5001 does not. ArrondiSuperieur adds one to
    // the truncated value as soon as there is a fraction: 2.1 gives 3 and -2.3 gives -1. Whole
    // numbers pass through all three unchanged. 0.285 * 100 falls just under 28.5 as a double, yet
    // rounds to 29.
    const struct { double x; qint64 arrondi, defaut, superieur; } cas[] = {
        {2.5, 3, 2, 3},
        {-2.5, -3, -2, -1},
        {2.4, 2, 2, 3},
        {2.6, 3, 3, 3},
        {2.5001, 3, 3, 3},
        {2.50004, 3, 2, 3},
        {2.1, 2, 2, 3},
        {-2.3, -2, -2, -1},
        {4.0, 4, 4, 4},
        {-4.0, -4, -4, -4},
        {0.0, 0, 0, 0},
        // Within 1e-8 of the half counts as the half.
        {2.499999999, 3, 2, 3},
        {0.285 * 100, 29, 28, 29},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(ZUBFormater::Arrondi(c.x), c.arrondi) << c.x;
        EXPECT_EQ(ZUBFormater::ArrondiDefaut(c.x), c.defaut) << c.x;
        EXPECT_EQ(ZUBFormater::ArrondiSuperieur(c.x), c.superieur) << c.x;
    }
    // 1e19 is beyond the largest qint64, about 9.22e18. Such values and NaN must raise, because
    // converting them to an integer is undefined in C++.
    EXPECT_THROW(ZUBFormater::Arrondi(1e19), EInvalidOp);
    EXPECT_THROW(ZUBFormater::Arrondi(std::nan("")), EInvalidOp);
    EXPECT_THROW(ZUBFormater::ArrondiSuperieur(-1e300), EInvalidOp);
}

TEST_F(ZUBFormaterTest, ArrondiDecimal)
{
    // 1.005 and 2.345 check that a half is recognised despite its binary error, and 0.124999 that
    // the tolerance does not lift a value truly below it. The last row does the same for a large
    // amount, where a double has few digits left after the comma.
    const struct { double c; int decimales; double attendu; } cas[] = {
        {2.345, 2, 2.35},
        {-2.345, 2, -2.35},
        {1.005, 2, 1.01},
        {0.125, 2, 0.13},
        {0.124999, 2, 0.12},
        {5.0, 2, 5.0},
        {2.5, 0, 3.0},
        {1.23456, 4, 1.2346},
        {123456789012.345, 2, 123456789012.35},
    };
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(ZUBFormater::ArrondiDecimal(c.c, c.decimales), c.attendu) << c.c << " " << c.decimales;
    EXPECT_THROW(ZUBFormater::ArrondiDecimal(1.5, -1), ERangeError);
    // 2.68 is 26800 in raw ten-thousandths, and -0.01 is -100.
    EXPECT_EQ(ZUBFormater::ArrondiMonnetaire(2.675), Currency::FromRaw(26800));
    EXPECT_EQ(ZUBFormater::ArrondiMonnetaire(-0.005), Currency::FromRaw(-100));
    EXPECT_EQ(ZUBFormater::ArrondiMonnetaire(1234567.891), Currency::FromRaw(12345678900));
}

// An amount rounds as its double does, whether it takes the shortcut of whole cents or not.
TEST_F(ZUBFormaterTest, ArrondiMonnetaireDUnMontantCommeSonDouble)
{
    // Raw ten-thousandths: multiples of 100 are whole cents, 12350 and 50 are exact half cents,
    // and 1 is the smallest step. The largest values exceed 2^53, where a double can no longer
    // hold each integer, so both overloads must agree there too.
    const qint64 bruts[] = {0, 100, -100, 12345, -12345, 12350, -12350, 26750, 1, -1, 50, -50,
                            99999999999900, 999999999999999900, -999999999999999900, 1000000000000000000,
                            -1000000000000000000, 1000000000000000100, 123456789012345678};
    // The whole-cent case is tried first, then other decimal counts, for which a multiple of 100
    // is no longer the unit of rounding.
    for (const int decimales : {2, 0, 3, 4}) {
        ZUBFormater::NbDecimalesMonnaie = decimales;
        for (const qint64 brut : bruts) {
            const Currency montant = Currency::FromRaw(brut);
            EXPECT_EQ(ZUBFormater::ArrondiMonnetaire(montant), ZUBFormater::ArrondiMonnetaire(montant.ToDouble()))
                << brut << " " << decimales;
        }
    }
    // Whole cents across the range the shortcut takes: the double's road gives each back as it is.
    ZUBFormater::NbDecimalesMonnaie = 2;
    // A fixed seed makes the same amounts come up on each run, so a failure can be repeated. The
    // unsigned multiplication wraps around by definition.
    quint64 graine = 12345;
    for (int i = 0; i < 200000; ++i) {
        graine = graine * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves 44 bits, so the cast cannot give a negative number. The remainder keeps
        // it below 10^13 cents and the sign then alternates with i. Multiplied by 100, the raw
        // value stays below 10^15, far from overflow.
        const qint64 centimes = static_cast<qint64>(graine >> 20) % 10'000'000'000'000 * (i % 2 ? 1 : -1);
        const Currency montant = Currency::FromRaw(centimes * 100);
        // ASSERT stops at the first mismatch, which avoids up to 200000 failure lines.
        ASSERT_EQ(ZUBFormater::ArrondiMonnetaire(montant.ToDouble()), montant) << centimes;
    }
    EXPECT_EQ(ZUBFormater::ArrondiMonnetaire(Currency::FromRaw(12345)), Currency::FromRaw(12300));
    EXPECT_EQ(ZUBFormater::ArrondiMonnetaire(Currency::FromRaw(-12350)), Currency::FromRaw(-12400));
}

TEST_F(ZUBFormaterTest, ConvertirDureeEnAnneeMois)
{
    // The whole part gives the years, and the fraction times 12, rounded, gives the months: 3.05
    // gives 0.6, so 1 month, and 3.04 gives 0.48, so none. Twelve months are not carried over:
    // 2.99 gives 11.88, so 2 years and 12 months. From 100 years on, the result stays at 99 years
    // and 12 months.
    const struct { double duree; int annee, mois; } cas[] = {
        {2.99, 2, 12}, {120.5, 99, 12}, {100.0, 99, 12}, {99.99, 99, 12},
        {1.5, 1, 6}, {0.0, 0, 0}, {3.04, 3, 0}, {3.05, 3, 1},
    };
    for (const auto& c : cas) {
        // -1 is not a possible result, so an output left unwritten would be noticed.
        int annee = -1, mois = -1;
        ZUBFormater::ConvertirDureeEnAnneeMois(c.duree, annee, mois);
        EXPECT_EQ(annee, c.annee) << c.duree;
        EXPECT_EQ(mois, c.mois) << c.duree;
    }
}

} // namespace
