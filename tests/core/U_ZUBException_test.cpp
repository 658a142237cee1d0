/*
 * Checks the text an EZUBException builds from a function name, details, a code and an optional
 * wrapped exception, then the call stack captured when one is thrown. The message is read back
 * both whole and in parts, so a change in one separator or line break shows up here. The
 * constructor and CreateFmt forms that take no function name are expected to throw a plain
 * Exception. The last test covers TZUBWPChaine, which turns a QString into a length byte followed
 * by ANSI bytes.
 */
#include "U_ZUBException.h"
#include "U_ZUBWPChaine.h"

#include <gtest/gtest.h>

TEST(EZUBException, MessageFromFunctionCodeAndDetails)
{
    struct Cas {
        const char* fonction;
        const char* details;
        quint16 code;
        const char* message;
    };
    // Code 0 means no code, so the parentheses disappear; 65535 is the largest quint16. The " : "
    // separator stays even when function and details are both empty.
    const Cas cas[] = {
        {"ZUBVersionFichierFormaterEnreg()", "Le formatage demandé est invalide", 0,
         "ZUBVersionFichierFormaterEnreg() : Le formatage demandé est invalide"},
        {"ZUBVersionFichierFormaterEnreg()", "Le formatage demandé est invalide", 12,
         "ZUBVersionFichierFormaterEnreg() (12) : Le formatage demandé est invalide"},
        {"", "", 0, " : "},
        {"F", "", 65535, "F (65535) : "},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.message);
        const EZUBException e(QString::fromUtf8(c.fonction), QString::fromUtf8(c.details), c.code);
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        EXPECT_EQ(e.Fonction(), QString::fromUtf8(c.fonction));
        EXPECT_EQ(e.Details(), QString::fromUtf8(c.details));
        EXPECT_EQ(e.Code(), c.code);
        EXPECT_EQ(e.ClassName(), "EZUBException");
    }
}

TEST(EZUBException, WrapsACaughtException)
{
    const EConvertError cause(QStringLiteral("x"));
    // With false, the cause's class name stands in brackets before its message; with true, as
    // below, the message comes alone. The cause goes on a new line indented by two spaces.
    const EZUBException avecClasse(QStringLiteral("Lire()"), QStringLiteral("Lecture"), cause, false);
    EXPECT_EQ(avecClasse.Details(), "Lecture\n  [EConvertError]x");
    EXPECT_EQ(avecClasse.Message(), "Lire() : Lecture\n  [EConvertError]x");

    const EZUBException sansClasse(QStringLiteral("Lire()"), QStringLiteral("Lecture"), cause, true, 3);
    EXPECT_EQ(sansClasse.Message(), "Lire() (3) : Lecture\n  x");

    // Without details the text starts directly with the line break. The wrapped message is copied
    // as it is, so its own nested line keeps its two-space indent instead of going deeper.
    const EZUBException sansDetails(QStringLiteral("Lire()"), avecClasse, false);
    EXPECT_EQ(sansDetails.Details(), "\n  [EZUBException]Lire() : Lecture\n  [EConvertError]x");
}

TEST(EZUBException, CreateFmtFillsTheDetails)
{
    // The braces feed the format, "411" for %s and 7 for %d, while the trailing 2 is the
    // exception's code and takes no part in formatting.
    const EZUBException e = EZUBException::CreateFmt(QStringLiteral("Compte()"),
                                                     QStringLiteral("Le compte %s (%d) est absent"), {"411", 7}, 2);
    EXPECT_EQ(e.Message(), "Compte() (2) : Le compte 411 (7) est absent");
    EXPECT_EQ(EZUBException::CreateFmt(QStringLiteral("F"), QStringLiteral("%d%%"), {5}).Message(), "F : 5%");
    // A format that does not fit its arguments raises the format error instead.
    EXPECT_THROW(EZUBException::CreateFmt(QStringLiteral("F"), QStringLiteral("%d"), {"texte"}), EConvertError);
}

TEST(EZUBException, SingleMessageFormsAreRefused)
{
    struct Cas {
        std::function<void()> action;
        const char* message;
    };
    const Cas cas[] = {
        {[] { throw EZUBException(QStringLiteral("seul")); },
         "EZUBException.Create(Msg) : Cette méthode ne doit jamais être utilisée !"},
        {[] { throw EZUBException::CreateFmt(QStringLiteral("seul %d"), {1}); },
         "EZUBException.Create(Msg, Args) : Cette méthode ne doit jamais être utilisée !"},
    };
    for (const Cas& c : cas) {
        try {
            c.action();
            FAIL();
        } catch (const EZUBException&) {
            FAIL() << "an application exception was built";
        } catch (const Exception& e) {
            EXPECT_EQ(e.ClassName(), "Exception");
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

namespace {

// Each level returns to the same place, so the innermost frames of the stack
// are all that one return address.
[[gnu::noinline]] int descendre(int niveau, volatile int* garde)
{
    if (niveau == 0)
        throw EZUBException(QStringLiteral("descendre()"), QStringLiteral("fond"));
    const int r = descendre(niveau - 1, garde);
    *garde = r;   // keeps the call from becoming a jump
    return r + 1;
}

} // namespace

TEST(EZUBException, DeepStackKeepsThe64InnermostFrames)
{
    volatile int garde = 0;
    try {
        // 100 levels outnumber the 64 frames kept, so the stack array is full and the outermost
        // calls are cut off.
        descendre(100, &garde);
        FAIL();
    } catch (const Exception& e) {
        const Exception::Pile& pile = e.PileAppel();
        for (void* adresse : pile)
            EXPECT_NE(adresse, nullptr);
        // Past the exception's own frames, the recursion fills the rest.
        int recursifs = 0;
        // The last slot surely lies inside the recursion, so it serves as the reference address.
        // Slots 1 to 63 are compared, the last with itself too, and the limit of 55 leaves room
        // for eight other frames.
        for (int i = 1; i < Exception::TaillePile; ++i)
            recursifs += pile[i] == pile[Exception::TaillePile - 1];
        EXPECT_GE(recursifs, 55);
        EXPECT_EQ(e.TextePile().count(QLatin1String("\r\n")), Exception::TaillePile);
    }
}

TEST(TZUBWPChaine, ShortStringsUpTo255Characters)
{
    // The length byte counts ANSI bytes, not UTF-8 ones: é is E9 and € is 80, so three characters
    // give 3. The literal is split because "a" would otherwise be read as another hexadecimal
    // digit.
    const ShortString court = TZUBWPChaine::ConvertirEnShortString(QStringLiteral("é€a"));
    EXPECT_EQ(court, QByteArray("\x03\xE9\x80" "a"));

    const ShortString plein = TZUBWPChaine::ConvertirEnShortString(QString(255, QLatin1Char('x')));
    ASSERT_EQ(plein.size(), 256);
    // Plain char may be signed, in which case the length byte would read as -1 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(plein[0]), 255);
    EXPECT_EQ(TZUBWPChaine::ConvertirEnShortString(QString()), QByteArray(1, '\0'));

    try {
        // 256 is the first length that one byte cannot hold.
        TZUBWPChaine::ConvertirEnShortString(QString(256, QLatin1Char('x')));
        FAIL();
    } catch (const EZUBWPTailleChaineException& e) {
        EXPECT_EQ(e.Message(), "La chaine ne peut pas être convertie car elle dépasse les 255 caractères.");
    }
}
