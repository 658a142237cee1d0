// What a user or a file gave, shown back: every control and invisible character written as its
// code, a message's own line breaks and tabs kept where asked.
#include "TexteMontrable.h"

#include <gtest/gtest.h>

namespace {

TEST(TexteMontrable, ChaqueCaractereCacheEstEcritParSonCode)
{
    const struct {
        QString Texte;
        QString Montre;      // TexteMontrable
        QString Lignes;      // LignesMontrables
    } cas[] = {
        {QStringLiteral("entrees.txt"), QStringLiteral("entrees.txt"), QStringLiteral("entrees.txt")},
        {QStringLiteral("a") + QChar(0x1B) + QStringLiteral("[2J") + QChar(0x07), QStringLiteral("a\\x1B[2J\\x07"), QStringLiteral("a\\x1B[2J\\x07")},
        {QStringLiteral("entr") + QChar(0x2060) + QStringLiteral("ees") + QChar(0xFEFF), QStringLiteral("entr\\u2060ees\\uFEFF"),
         QStringLiteral("entr\\u2060ees\\uFEFF")},
        // Direction marks would show the name reversed; a line separator would cut it.
        {QChar(0x202E) + QStringLiteral("txt.exe") + QChar(0x2028) + QChar(0x200B) + QChar(0x85), QStringLiteral("\\u202Etxt.exe\\u2028\\u200B\\x85"),
         QStringLiteral("\\u202Etxt.exe\\u2028\\u200B\\x85")},
        // A message's own lines are kept; a carriage return alone would rewrite the line it ends.
        {QStringLiteral("un\r\ndeux\n\ttrois\rquatre"), QStringLiteral("un\\x0D\\x0Adeux\\x0A\\x09trois\\x0Dquatre"),
         QStringLiteral("un\r\ndeux\n\ttrois\\x0Dquatre")},
        // Accents, no-break spaces and other visible signs stay as they are.
        {QStringLiteral("Société") + QChar(0xA0) + QStringLiteral("€ ") + QChar(0x202F), QStringLiteral("Société") + QChar(0xA0) + QStringLiteral("€ ") + QChar(0x202F),
         QStringLiteral("Société") + QChar(0xA0) + QStringLiteral("€ ") + QChar(0x202F)},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Montre.toStdString());
        EXPECT_EQ(TexteMontrable(c.Texte), c.Montre);
        EXPECT_EQ(LignesMontrables(c.Texte), c.Lignes);
        // Escaped once is escaped for good: a value escaped in a message, the whole message escaped
        // again where it is shown or logged, reads the same ("\x1B", never "\\x1B").
        EXPECT_EQ(TexteMontrable(c.Montre), c.Montre);
        EXPECT_EQ(LignesMontrables(c.Montre), c.Montre);
        EXPECT_EQ(LignesMontrables(c.Lignes), c.Lignes);
    }
}

} // namespace
