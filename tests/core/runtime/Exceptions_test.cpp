/*
 * Checks that an exception caught by its base class still gives its own class name, its message
 * and a call stack. The stack text has one line per address: $, eight hexadecimal digits, then CR
 * LF.
 */
#include "Exceptions.h"

#include <gtest/gtest.h>

namespace {

[[noreturn]] void leverConversion()
{
    throw EConvertError(QStringLiteral("'12.5' n'est pas une valeur en virgule flottante correcte"));
}

} // namespace

TEST(Exception, CarriesClassNameMessageAndStack)
{
    try {
        leverConversion();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.ClassName(), "EConvertError");
        EXPECT_EQ(e.Message(), "'12.5' n'est pas une valeur en virgule flottante correcte");
        EXPECT_STREQ(e.what(), "'12.5' n'est pas une valeur en virgule flottante correcte");
        ASSERT_NE(e.PileAppel()[0], nullptr);
        const QString texte = e.TextePile();
        EXPECT_TRUE(texte.startsWith('$'));
        EXPECT_TRUE(texte.endsWith("\r\n"));
    }
}

TEST(Exception, StackTextStopsAtFirstZeroEntry)
{
    // The braces zero the entries, so the third one ends the text.
    Exception::Pile pile{};
    pile[0] = reinterpret_cast<void*>(0x4010AB);
    pile[1] = reinterpret_cast<void*>(0x1F);
    EXPECT_EQ(Exception::TextePile(pile), "$004010AB\r\n$0000001F\r\n");
}
