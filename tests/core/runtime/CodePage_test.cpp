/*
 * Checks the conversions between Qt text and the bytes of the ANSI page (Windows-1252), the OEM
 * page and the Unicode encodings. Known texts and bytes are converted in both directions, and the
 * single-character calls serve as the reference for decoding whole ANSI texts. The last tests
 * cover what has no exact counterpart: characters without a byte, byte order marks that overrule
 * the requested encoding, and malformed UTF-8.
 */
#include "CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, OemRoundTripOfFrenchLettersAndEuro)
{
    const QString texte = QStringLiteral("àçèéêÇ€");
    const QByteArray octets = CodePage::EncoderOem(texte);
    // In this OEM page the euro has byte 0x80 and Ç has 0xD5, where standard page 850 has Ç and
    // the dotless ı.
    EXPECT_EQ(octets, QByteArray("\x85\x87\x8A\x82\x88\xD5\x80"));
    EXPECT_EQ(CodePage::DecoderOem(octets), texte);
}

TEST(CodePage, EveryByteSurvivesARoundTripInBothPages)
{
    QByteArray tous(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        tous[i] = static_cast<char>(i);
    // Bytes that a page leaves undefined must still map to distinct characters: two bytes sharing
    // one, or one read as a replacement mark, would come back changed.
    EXPECT_EQ(CodePage::EncoderAnsi(CodePage::DecoderAnsi(tous)), tous);
    EXPECT_EQ(CodePage::EncoderOem(CodePage::DecoderOem(tous)), tous);
}

// Texts of every length from every start, so that ASCII runs and the bytes past them fall on each
// place of the eight-byte steps: each byte reads as its own character, and an empty view is an
// empty text, not a null one.
TEST(CodePage, AnsiTextsReadByteByByte)
{
    // The literal is cut after \x80 because a hexadecimal escape takes all the hex digits that
    // follow: the c, d, e and f of the next letters would join it.
    const QByteArray octets("ab\x80" "cdefgh\x9F" "ijklmnop\xE9\x81\x9C" "qrstuvwxyz0123456789\xA0\x8D!");
    for (qsizetype debut = 0; debut < octets.size(); ++debut)
        for (qsizetype n = 0; debut + n <= octets.size(); ++n) {
            const QByteArrayView vue(octets.constData() + debut, n);
            QString attendu;
            for (char octet : vue)
                attendu += CodePage::DepuisAnsi(octet);
            ASSERT_EQ(CodePage::DecoderAnsi(vue), attendu) << debut << " " << n;
        }
    EXPECT_FALSE(CodePage::DecoderAnsi(QByteArrayView()).isNull());
    EXPECT_EQ(CodePage::DecoderAnsi("Caf\xE9 \x80\x8C"), QString::fromUtf8("Café €Œ"));
}

TEST(CodePage, SingleBytes)
{
    struct Cas {
        unsigned char octet;
        char16_t ansi;
        char16_t oem;
    };
    const Cas cas[] = {
        {0x41, u'A', u'A'},
        {0x00, 0x0000, 0x0000},
        {0x80, u'€', u'€'},
        {0x81, 0x0081, u'ü'},   // undefined in Windows-1252: the C1 character
        {0x8D, 0x008D, u'ì'},
        {0x8F, 0x008F, u'Å'},
        {0x90, 0x0090, u'É'},
        {0x9D, 0x009D, u'Ø'},
        {0x9C, u'œ', u'£'},
        {0xD5, u'Õ', u'Ç'},
        {0xE9, u'é', u'Ú'},
        {0xFF, u'ÿ', 0x00A0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.octet);
        const char octet = static_cast<char>(c.octet);
        EXPECT_EQ(CodePage::DepuisAnsi(octet), QChar(c.ansi));
        EXPECT_EQ(CodePage::DepuisOem(octet), QChar(c.oem));
        // Each row is also read backwards, so its characters must lead back to that very byte.
        EXPECT_EQ(CodePage::VersAnsi(QChar(c.ansi)), octet);
        EXPECT_EQ(CodePage::VersOem(QChar(c.oem)), octet);
    }
}

TEST(CodePage, CharactersWithoutByteBecomeQuestionMarks)
{
    // One byte per UTF-16 unit: a character outside the BMP gives two.
    EXPECT_EQ(CodePage::EncoderAnsi(QStringLiteral("aΩb")), QByteArray("a?b"));
    EXPECT_EQ(CodePage::EncoderOem(QStringLiteral("ı─")), QByteArray("?\xC4"));
    EXPECT_EQ(CodePage::EncoderAnsi(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("??"));
    EXPECT_EQ(CodePage::EncoderOem(QStringLiteral("œ")), QByteArray("?"));
}

TEST(CodePage, UnicodeEncodingsAndByteOrderMarks)
{
    const QString texte = QStringLiteral("Élève €");
    EXPECT_EQ(CodePage::Encoder(texte, TEncodageTexte::Utf8), texte.toUtf8());
    EXPECT_EQ(CodePage::Encoder(texte, TEncodageTexte::Utf8Bom), "\xEF\xBB\xBF" + texte.toUtf8());

    // parDefaut is the encoding assumed for bytes without a mark. A mark wins over it: the Utf16BE
    // row is decoded with Oem as default and still reports Utf16BE.
    struct Cas {
        TEncodageTexte ecrit;
        TEncodageTexte parDefaut;
        TEncodageTexte attendu;
    };
    const Cas cas[] = {
        {TEncodageTexte::Ansi, TEncodageTexte::Ansi, TEncodageTexte::Ansi},
        {TEncodageTexte::Oem, TEncodageTexte::Oem, TEncodageTexte::Oem},
        {TEncodageTexte::Utf8, TEncodageTexte::Utf8, TEncodageTexte::Utf8},
        {TEncodageTexte::Utf8Bom, TEncodageTexte::Ansi, TEncodageTexte::Utf8Bom},
        {TEncodageTexte::Utf16LE, TEncodageTexte::Ansi, TEncodageTexte::Utf16LE},
        {TEncodageTexte::Utf16BE, TEncodageTexte::Oem, TEncodageTexte::Utf16BE},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(static_cast<int>(c.ecrit));
        TEncodageTexte lu = TEncodageTexte::Ansi;
        EXPECT_EQ(CodePage::DecoderFichier(CodePage::Encoder(texte, c.ecrit), c.parDefaut, &lu), texte);
        EXPECT_EQ(lu, c.attendu);
    }
}

TEST(CodePage, InvalidUtf8IsReplacedNotDropped)
{
    // 0xE9 announces a three-byte sequence, but z cannot continue it: the lone byte becomes one
    // U+FFFD and z is kept.
    const QString texte = CodePage::Decoder(QByteArray("a\xE9z"), TEncodageTexte::Utf8);
    EXPECT_EQ(texte, QStringLiteral("a\uFFFDz"));
}
