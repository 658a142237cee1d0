/*
 * Pins the exact text that the AES helpers and the password functions produce, then reads it back.
 * The AES calls take either a key text or a key object built by CreerCle, and both routes must
 * agree on a non-empty text. Results are Base64, or hexadecimal after a byte count for the stream
 * variant, while passwords are hexadecimal behind a one-character prefix. Because the expected
 * values are fixed, a change of encoding, key derivation or padding shows up even when both
 * directions still agree with each other.
 */
#include "Exceptions.h"
#include "U_Cryptage.h"

#include "ImpressionQString.h"

#include <gtest/gtest.h>

#include <ostream>

// Expected cipher texts were produced independently with the openssl command
// line: key = first 16 bytes of SHA-256 over the key text's UTF-16LE bytes,
// AES-128-CBC, zero IV, PKCS #7, over the text's UTF-16LE bytes.
TEST(CryptageAES, EncrypterGivesTheExpectedBytes)
{
    // PKCS #7 adds 1 to 16 bytes. "a" is 2 bytes in UTF-16LE and gets 14 more; "abcdefgh" already
    // fills 16, so a whole block follows and the 32 bytes become 44 characters.
    const struct {
        QString texte;
        const char* attendu;
    } cas[] = {
        {QStringLiteral("a"), "Wb7+FAa91ubYimaw0H35Hg=="},                          // one block: 24 characters
        {QStringLiteral("abcdefgh"), "4OxiN19OkaHL7D/p93I+w1EUVeH08WpjACTKoIlU+AQ="}, // 16 bytes: two blocks
        {QStringLiteral("Été 10 €"), "aXGrG0amuHIh1iplG4AwByNjJpFP4XXU5YJF3/K/hyI="},
    };
    const auto cle = CryptageAES::CreerCle(QStringLiteral("MaCle"));
    for (const auto& c : cas) {
        EXPECT_EQ(CryptageAES::Encrypter(QStringLiteral("MaCle"), c.texte), QLatin1String(c.attendu)) << c.texte.toStdString();
        EXPECT_EQ(CryptageAES::Encrypter(*cle, c.texte), QLatin1String(c.attendu)) << c.texte.toStdString();
        EXPECT_EQ(CryptageAES::Decrypter(QStringLiteral("MaCle"), QLatin1String(c.attendu)), c.texte);
        EXPECT_EQ(CryptageAES::Decrypter(*cle, QLatin1String(c.attendu)), c.texte);
    }
}

TEST(CryptageAES, EmptyTexts)
{
    const auto cle = CryptageAES::CreerCle(QStringLiteral("MaCle"));
    // With a key text, an empty text stays empty in both directions. The key object below differs
    // both ways: it encrypts to one block, and raises on an empty cipher text.
    EXPECT_EQ(CryptageAES::Encrypter(QStringLiteral("MaCle"), QString()), QString());
    EXPECT_EQ(CryptageAES::Decrypter(QStringLiteral("MaCle"), QString()), QString());
    // With a key, an empty text is one block of padding, which reads back empty.
    EXPECT_EQ(CryptageAES::Encrypter(*cle, QString()), QStringLiteral("IS2hWfbtJ4JMUxALPpU0Eg=="));
    EXPECT_EQ(CryptageAES::Decrypter(*cle, QStringLiteral("IS2hWfbtJ4JMUxALPpU0Eg==")), QString());
    EXPECT_THROW(CryptageAES::Decrypter(*cle, QString()), ERangeError);
}

TEST(CryptageAES, BadCipherTextsRaise)
{
    const QString chiffre = CryptageAES::Encrypter(QStringLiteral("MaCle"), QStringLiteral("secret"));
    // This wrong key leaves an invalid padding. About one wrong key in 256 ends in a valid one by
    // chance, so other texts here might not raise.
    EXPECT_THROW(CryptageAES::Decrypter(QStringLiteral("AutreCle"), chiffre), EOSError);
    EXPECT_THROW(CryptageAES::Decrypter(QStringLiteral("MaCle"), QStringLiteral("pas du base64 !")), EConvertError);
    // Valid Base64 for "ABC", but not a multiple of 16 bytes: the cipher refuses it, not the
    // decoder, hence the other exception type.
    EXPECT_THROW(CryptageAES::Decrypter(QStringLiteral("MaCle"), QStringLiteral("QUJD")), EOSError); // 3 bytes
    EXPECT_THROW(CryptageAES::Base64_Decode(QStringLiteral("QUJ")), EConvertError);
}

TEST(CryptageAES, EncrypterDoubleCarriesTwoLayersOfPadding)
{
    const auto fixe = CryptageAES::CreerCle(QStringLiteral("MaCle"));
    const auto uuid = CryptageAES::CreerCle(QStringLiteral("UUID-1"));
    // "abc" is 6 bytes, so the first pass gives 16; the expected 44 characters are 32 bytes, since
    // the second pass pads again.
    EXPECT_EQ(CryptageAES::EncrypterDouble(*fixe, *uuid, QStringLiteral("abc")),
              QStringLiteral("Y7YQbdx7oTZwjh1pHAVEaaP1LDnvTvKBJ2Q44nNQZGQ="));
    EXPECT_EQ(CryptageAES::EncrypterDouble(*fixe, *uuid, QString()), QString());
}

TEST(CryptageAES, UrlFormHasNoPlusNorSlash)
{
    const auto cle = CryptageAES::CreerCle(QStringLiteral("MaCle"));
    bool vuRemplacement = false;
    for (int i = 0; i < 200; ++i) {
        const QString texte = QStringLiteral("valeur %1").arg(i);
        const QString standard = CryptageAES::Encrypter(*cle, texte);
        const QString url = CryptageAES::EncrypterAES128Url(*cle, texte);
        EXPECT_FALSE(url.contains(QLatin1Char('+')) || url.contains(QLatin1Char('/'))) << url.toStdString();
        // Undoing the two replacements must give the standard form exactly, so the "=" padding
        // stays. Standard Base64 has neither "-" nor "_", which makes the way back unambiguous.
        EXPECT_EQ(QString(url).replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/')),
                  standard);
        vuRemplacement = vuRemplacement || url != standard;
    }
    // Guards the loop itself: without a single "+" or "/" among the 200 results, the checks above
    // would prove nothing.
    EXPECT_TRUE(vuRemplacement);
}

TEST(CryptageAES, StreamVariant)
{
    // Key "cle": its first 3 UTF-16LE bytes, zero-filled; AES-256-ECB of the
    // ANSI bytes zero-filled to a block, after the 4-byte count.
    EXPECT_EQ(CryptageAES::EncrypterAES(QStringLiteral("cle"), QStringLiteral("Bonjour")),
              QStringLiteral("07000000025A6796B75E8681448CAACC8EB814C1"));
    EXPECT_EQ(CryptageAES::EncrypterAES(QStringLiteral("cle"), QString()), QStringLiteral("00000000"));

    // Every byte is written on two digits, bytes 0x80 to 0x9F included, so any
    // text reads back (trimmed).
    const QString cles[] = {QStringLiteral("cle"), QStringLiteral("une clé de seize"), QString(40, QLatin1Char('k'))};
    for (const QString& cle : cles) {
        for (int i = 0; i < 40; ++i) {
            const QString texte = QStringLiteral("Reçu n°%1 : 12 € « ok »").arg(i);
            const QString chiffre = CryptageAES::EncrypterAES(cle, texte);
            EXPECT_EQ(chiffre.size() % 2, 0);
            EXPECT_EQ(CryptageAES::DecrypterAES(cle, chiffre), texte) << cle.toStdString() << i;
        }
    }
    EXPECT_EQ(CryptageAES::DecrypterAES(QStringLiteral("cle"),
                                        CryptageAES::EncrypterAES(QStringLiteral("cle"), QStringLiteral("  x \t"))),
              QStringLiteral("x"));
    // Refused in turn: an odd number of digits, a pair that is not hexadecimal, and one data byte
    // where a whole block is due.
    EXPECT_THROW(CryptageAES::DecrypterAES(QStringLiteral("cle"), QStringLiteral("0700000")), EConvertError);
    EXPECT_THROW(CryptageAES::DecrypterAES(QStringLiteral("cle"), QStringLiteral("07000000ZZ")), EConvertError);
    EXPECT_THROW(CryptageAES::DecrypterAES(QStringLiteral("cle"), QStringLiteral("0700000011")), EConvertError);
}

TEST(MotDePasse, StoredFormsAreByteExact)
{
    // Each ANSI byte is masked: "a" is 0x61, and 0x61 XOR 0xA7 gives c6. The admin rows carry "$"
    // and another mask: "A", 0x41, becomes 12. An empty admin password is stored as a marker that
    // reads back empty.
    const struct {
        QString clair;
        bool admin;
        const char* stocke;
    } cas[] = {
        {QStringLiteral("abc"), false, "#c6c5c4"},
        {QStringLiteral("Élève€"), false, "#6ecb4fd1c227"},
        {QStringLiteral("Adm1n"), true, "$12373e623d"},
        {QString(), true, "$03040b0c1c1801120c11161f0700"}, // the marker "PWX_OKRA_BELTS"
        {QString(), false, "#"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(CrypterMotDePasse(c.clair, CleCryptageMotDePasse, c.admin), QLatin1String(c.stocke)) << c.clair.toStdString();
        EXPECT_EQ(DecrypterMotDePasse(QLatin1String(c.stocke), CleCryptageMotDePasse, c.admin), c.clair);
        // Without the admin argument, the prefix alone tells which form to read.
        EXPECT_EQ(DecrypterMotDePasse(QLatin1String(c.stocke), CleCryptageMotDePasse), c.clair);
    }
    EXPECT_EQ(CleCryptageMotDePasse, 0xA7);
    EXPECT_EQ(DecrypterMotDePasse(QStringLiteral("#C6C5C4"), CleCryptageMotDePasse), QStringLiteral("abc"));
}

TEST(MotDePasse, TextsWithoutTheExpectedPrefixComeBackUnchanged)
{
    const char* textes[] = {"abc", "", "$c6c5c4", "x#c6"};
    for (const char* t : textes)
        EXPECT_EQ(DecrypterMotDePasse(QLatin1String(t), CleCryptageMotDePasse, false), QLatin1String(t));
    // The prefix must match the admin argument: "#" is not the admin one, so the text comes back
    // undecoded.
    EXPECT_EQ(DecrypterMotDePasse(QStringLiteral("#c6c5c4"), CleCryptageMotDePasse, true), QStringLiteral("#c6c5c4"));
}

TEST(MotDePasse, MalformedInputRaises)
{
    EXPECT_THROW(DecrypterMotDePasse(QStringLiteral("#c6zz"), CleCryptageMotDePasse), EConvertError);
    EXPECT_THROW(DecrypterMotDePasse(QStringLiteral("#c6c"), CleCryptageMotDePasse), EConvertError);
    // "Ω" has no ANSI byte: storing "?" would lose the password.
    try {
        CrypterMotDePasse(QStringLiteral("Ωmega"), CleCryptageMotDePasse, false);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // The message must not repeat the password, since an exception text may end up displayed
        // or logged.
        EXPECT_FALSE(e.Message().contains(QStringLiteral("mega")));
    }
}

TEST(MotDePasse, HexaVersEntier)
{
    const struct {
        const char* texte;
        int valeur;
    } cas[] = {{"", 0}, {"0", 0}, {"ff", 255}, {"Ff", 255}, {"7FFFFFFF", 2147483647}, {"0000000000001A", 26}};
    for (const auto& c : cas)
        EXPECT_EQ(HexaVersEntier(QLatin1String(c.texte)), c.valeur) << c.texte;
    // The result is a signed 32-bit int, so 80000000 is one too many. The value decides, not the
    // digit count: the long run of leading zeros above passes and gives 26.
    EXPECT_THROW(HexaVersEntier(QStringLiteral("80000000")), EIntOverflow);
    EXPECT_THROW(HexaVersEntier(QStringLiteral("1G")), EConvertError);
}
