#include "U_Encodage.h"

#include "CodePage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Text as it looks when its UTF-8 bytes are read one byte per character as
// Windows-1252.
QString Illisible(const QString& texte)
{
    return CodePage::DecoderAnsi(texte.toUtf8());
}

TEST(UTF8Test, DecoderRepairsEveryFrenchCharacterOfItsTable)
{
    const QString texte = QStringLiteral("â é è ê ë î ï ô ö ù û ü ç œ € ° Â É È Ê Ë Î Ô Ö Ù Û Ü Ç Œ À à "
                                         "Noël à l'œuvre, déjà 12,50 € ; Âge ŒUVRE ÉTÉ");
    EXPECT_EQ(UTF8::Decoder(Illisible(texte)), texte);
    EXPECT_EQ(UTF8::Decoder(QString::fromUtf16(u"\u00C3\u00A9t\u00C3\u00A9")), QStringLiteral("été"));
    // A lone U+00C3, whose no-break space was lost, reads as "à".
    EXPECT_EQ(UTF8::Decoder(QString::fromUtf16(u"voil\u00C3")), QStringLiteral("voilà"));
    EXPECT_EQ(UTF8::Decoder(QStringLiteral("déjà, texte sain")), QStringLiteral("déjà, texte sain"));
}

TEST(UTF8Test, ToUnicode)
{
    const char* source = "h\xC3\xA9!";   // "hé!": three characters
    std::vector<char16_t> tampon(8, u'x');
    EXPECT_EQ(UTF8::ToUnicode(tampon.data(), 8, nullptr, 3), 0u);
    EXPECT_EQ(UTF8::ToUnicode(nullptr, 8, source, 4), 3u);
    EXPECT_EQ(UTF8::ToUnicode(tampon.data(), 0, source, 4), 3u);

    EXPECT_EQ(UTF8::ToUnicode(tampon.data(), 8, source, 4), 3u);
    EXPECT_EQ(std::u16string(tampon.data(), 4), std::u16string(u"hé!\0", 4));
    // Filling the whole buffer: the last character gives way to the zero.
    std::fill(tampon.begin(), tampon.end(), u'x');
    EXPECT_EQ(UTF8::ToUnicode(tampon.data(), 3, source, 4), 2u);
    EXPECT_EQ(std::u16string(tampon.data(), 4), std::u16string(u"hé\0x", 4));
    // Too small: nothing.
    EXPECT_EQ(UTF8::ToUnicode(tampon.data(), 2, source, 4), 0u);
    // Measured to its zero, which is counted and not written again.
    EXPECT_EQ(UTF8::ToUnicode(tampon.data(), 8, source, UTF8::JusquAuZero), 4u);
    // A one-unit buffer keeps its character and nothing is written past it.
    std::fill(tampon.begin(), tampon.end(), u'x');
    EXPECT_EQ(UTF8::ToUnicode(tampon.data(), 1, "a", 1), 1u);
    EXPECT_EQ(std::u16string(tampon.data(), 2), u"ax");
}

TEST(UTF8Test, ConvertirEnChaine)
{
    EXPECT_EQ(UTF8::ConvertirEnChaine("caf\xC3\xA9 et plus", 5), QStringLiteral("café"));
    EXPECT_EQ(UTF8::ConvertirEnChaine("abc", 0), QString());
    const QByteArray longue(16386, 'a');
    EXPECT_EQ(UTF8::ConvertirEnChaine(longue.constData(), 16384).size(), 16384);
    EXPECT_EQ(UTF8::ConvertirEnChaine(longue.constData(), 16385).size(), 16384);
    EXPECT_EQ(UTF8::ConvertirEnChaine(longue.constData(), 16386), QString());
}

} // namespace
