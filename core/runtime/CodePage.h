#pragma once
// Conversions between text and the two single-byte code pages of the suite's
// files: "ANSI" (Windows-1252) and "OEM" (code page 850).
//
// The suite writes the euro sign as byte 0x80 in both pages. In code page 850
// that byte is also "Ç", so "Ç" is written as 0xD5 (the slot the 850 family
// already repurposes, dotless ı) and 0xD5 reads back as "Ç": every character
// of a French text survives a round trip. Characters with no byte in the page
// become "?", one byte per UTF-16 unit, so a text of n characters always gives
// n bytes (fixed-width records are measured in characters).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Encodings of the text files read and written by the system.
enum class TEncodageTexte {
    Ansi,       // Windows-1252
    Oem,        // code page 850 with the suite's euro sign
    Utf8,       // UTF-8 without byte-order mark
    Utf8Bom,    // UTF-8 preceded by EF BB BF
    Utf16LE,    // UTF-16 little-endian preceded by FF FE
    Utf16BE,    // UTF-16 big-endian preceded by FE FF
};

class CodePage {
public:
    CodePage() = delete;

    static constexpr char CaractereInconnu = '?';

    static QByteArray EncoderAnsi(QStringView texte);
    static QString DecoderAnsi(QByteArrayView octets);
    static QByteArray EncoderOem(QStringView texte);
    static QString DecoderOem(QByteArrayView octets);

    // One byte or one character; CaractereInconnu when the page has no byte.
    static char VersAnsi(QChar c);
    static char VersOem(QChar c);
    static QChar DepuisAnsi(char octet);
    static QChar DepuisOem(char octet);

    // Whole texts in any of the file encodings, byte-order mark included
    // when the encoding has one. Decoding takes no mark off (see
    // DecoderFichier); invalid UTF sequences become U+FFFD, no byte is dropped.
    static QByteArray Encoder(QStringView texte, TEncodageTexte encodage);
    static QString Decoder(QByteArrayView octets, TEncodageTexte encodage);

    // The content of a file: a byte-order mark at its start decides the
    // encoding, else `parDefaut` does. `lu` receives the encoding used.
    static QString DecoderFichier(QByteArrayView octets, TEncodageTexte parDefaut,
                                  TEncodageTexte* lu = nullptr);
};
