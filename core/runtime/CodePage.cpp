#include "CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

using TableDecodage = std::array<char16_t, 128>;   // bytes 0x80 .. 0xFF
using TableEncodage = std::array<std::uint8_t, 65536>;

// Windows-1252; the five bytes Windows leaves undefined give the C1
// characters of the same code, as Windows' own conversion does.
constexpr TableDecodage ansiHaut = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Code page 850, except 0x80 (the suite's euro sign instead of "Ç") and 0xD5
// (where "Ç" goes instead of dotless ı).
constexpr TableDecodage oemHaut = {
    0x20AC, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x00C7, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The reverse of a page, one entry per UTF-16 unit; 0 marks "no byte"
// (U+0000 itself is ASCII and never looked up here).
TableEncodage construireEncodage(const TableDecodage& haut)
{
    TableEncodage table{};
    for (int i = 0; i < 128; ++i)
        table[haut[i]] = static_cast<std::uint8_t>(0x80 + i);
    return table;
}

const TableEncodage& encodageAnsi()
{
    static const TableEncodage table = construireEncodage(ansiHaut);
    return table;
}

const TableEncodage& encodageOem()
{
    static const TableEncodage table = construireEncodage(oemHaut);
    return table;
}

inline char encoderUnite(char16_t c, const TableEncodage& table)
{
    if (c < 0x80)
        return static_cast<char>(c);
    const std::uint8_t octet = table[c];
    return octet ? static_cast<char>(octet) : CodePage::CaractereInconnu;
}

inline QChar decoderOctet(char octet, const TableDecodage& haut)
{
    const auto o = static_cast<std::uint8_t>(octet);
    return o < 0x80 ? QChar(o) : QChar(haut[o - 0x80]);
}

QByteArray encoder(QStringView texte, const TableEncodage& table)
{
    QByteArray octets(texte.size(), Qt::Uninitialized);
    char* sortie = octets.data();
    const char16_t* entree = texte.utf16();
    for (qsizetype i = 0, n = texte.size(); i < n; ++i)
        sortie[i] = encoderUnite(entree[i], table);
    return octets;
}

QString decoder(QByteArrayView octets, const TableDecodage& haut)
{
    QString texte(octets.size(), Qt::Uninitialized);
    QChar* sortie = texte.data();
    const char* entree = octets.data();
    for (qsizetype i = 0, n = octets.size(); i < n; ++i)
        sortie[i] = decoderOctet(entree[i], haut);
    return texte;
}

QByteArray encoderUtf(QStringView texte, QStringConverter::Encoding encodage, bool avecBom)
{
    QStringEncoder encodeur(encodage, avecBom ? QStringConverter::Flag::WriteBom
                                              : QStringConverter::Flag::Default);
    return encodeur.encode(texte);
}

QString decoderUtf(QByteArrayView octets, QStringConverter::Encoding encodage)
{
    // Stateless flags: a leading byte-order mark is kept as U+FEFF, so that
    // Decoder gives back exactly what the bytes hold.
    QStringDecoder decodeur(encodage, QStringConverter::Flag::Stateless
                                          | QStringConverter::Flag::ConvertInitialBom);
    return decodeur.decode(octets);
}

} // namespace

QByteArray CodePage::EncoderAnsi(QStringView texte) { return encoder(texte, encodageAnsi()); }
// Windows-1252 is Latin-1 but for 0x80..0x9F: Qt's Latin-1 decoding (vectorised), then those
// bytes mended. Eight bytes at a time are skipped while none of them is past ASCII.
QString CodePage::DecoderAnsi(QByteArrayView octets)
{
    if (octets.isEmpty())
        return QString(0, Qt::Uninitialized);   // empty, never null, whatever the view
    QString texte = QString::fromLatin1(octets.data(), octets.size());
    const char* entree = octets.data();
    const qsizetype n = octets.size();
    QChar* sortie = nullptr;
    for (qsizetype i = 0; i < n;) {
        if (n - i >= 8) {
            std::uint64_t mot;
            std::memcpy(&mot, entree + i, sizeof mot);
            if ((mot & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        for (const qsizetype fin = std::min<qsizetype>(i + 8, n); i < fin; ++i) {
            const auto o = static_cast<std::uint8_t>(entree[i]);
            if (o >= 0x80 && o < 0xA0) {
                if (!sortie)
                    sortie = texte.data();
                sortie[i] = QChar(ansiHaut[o - 0x80]);
            }
        }
    }
    return texte;
}
QByteArray CodePage::EncoderOem(QStringView texte) { return encoder(texte, encodageOem()); }
QString CodePage::DecoderOem(QByteArrayView octets) { return decoder(octets, oemHaut); }

char CodePage::VersAnsi(QChar c) { return encoderUnite(c.unicode(), encodageAnsi()); }
char CodePage::VersOem(QChar c) { return encoderUnite(c.unicode(), encodageOem()); }
QChar CodePage::DepuisAnsi(char octet) { return decoderOctet(octet, ansiHaut); }
QChar CodePage::DepuisOem(char octet) { return decoderOctet(octet, oemHaut); }

QByteArray CodePage::Encoder(QStringView texte, TEncodageTexte encodage)
{
    switch (encodage) {
    case TEncodageTexte::Ansi: return EncoderAnsi(texte);
    case TEncodageTexte::Oem: return EncoderOem(texte);
    case TEncodageTexte::Utf8: return encoderUtf(texte, QStringConverter::Utf8, false);
    case TEncodageTexte::Utf8Bom: return encoderUtf(texte, QStringConverter::Utf8, true);
    case TEncodageTexte::Utf16LE: return encoderUtf(texte, QStringConverter::Utf16LE, true);
    case TEncodageTexte::Utf16BE: return encoderUtf(texte, QStringConverter::Utf16BE, true);
    }
    return EncoderAnsi(texte);
}

QString CodePage::Decoder(QByteArrayView octets, TEncodageTexte encodage)
{
    switch (encodage) {
    case TEncodageTexte::Ansi: return DecoderAnsi(octets);
    case TEncodageTexte::Oem: return DecoderOem(octets);
    case TEncodageTexte::Utf8:
    case TEncodageTexte::Utf8Bom: return decoderUtf(octets, QStringConverter::Utf8);
    case TEncodageTexte::Utf16LE: return decoderUtf(octets, QStringConverter::Utf16LE);
    case TEncodageTexte::Utf16BE: return decoderUtf(octets, QStringConverter::Utf16BE);
    }
    return DecoderAnsi(octets);
}

QString CodePage::DecoderFichier(QByteArrayView octets, TEncodageTexte parDefaut, TEncodageTexte* lu)
{
    TEncodageTexte encodage = parDefaut;
    qsizetype marque = 0;
    if (octets.startsWith("\xEF\xBB\xBF")) {
        encodage = TEncodageTexte::Utf8Bom;
        marque = 3;
    } else if (octets.startsWith("\xFF\xFE")) {
        encodage = TEncodageTexte::Utf16LE;
        marque = 2;
    } else if (octets.startsWith("\xFE\xFF")) {
        encodage = TEncodageTexte::Utf16BE;
        marque = 2;
    }
    if (lu)
        *lu = encodage;
    return Decoder(octets.sliced(marque), encodage);
}
