/*
 * Decodes UTF-8 bytes into UTF-16 and repairs French text decoded with the wrong charset.
 * ConvertirEnChaine wraps ToUnicode with a buffer of its own, while Decoder works on a string that
 * is already decoded. No state is kept between calls.
 */
#include "U_Encodage.h"

#include <QList>

#include <algorithm>
#include <cstring>

std::uint32_t UTF8::ToUnicode(char16_t* Dest, std::uint32_t MaxDestChars, const char* Source,
                              std::uint32_t SourceBytes)
{
    if (!Source)
        return 0;
    const bool jusquAuZero = SourceBytes == JusquAuZero;
    // The added 1 takes in the terminator: "abc" measures 4 bytes and decodes to 4 units, the last
    // one zero.
    const qsizetype taille = jusquAuZero ? static_cast<qsizetype>(std::strlen(Source)) + 1 : SourceBytes;
    const QString texte = QString::fromUtf8(Source, taille);
    std::uint32_t nombre = static_cast<std::uint32_t>(texte.size());
    if (!Dest || MaxDestChars == 0)
        return nombre;
    if (nombre == 0 || nombre > MaxDestChars)
        return 0;
    // The copy happens once the size is known to fit, so a refused text leaves Dest untouched.
    std::copy_n(reinterpret_cast<const char16_t*>(texte.utf16()), nombre, Dest);
    if (jusquAuZero && texte.back() == QChar(0))
        return nombre;
    // With room for 4 units and the text "abcd", the count falls to 3 and the zero replaces "d".
    if (nombre == MaxDestChars && nombre > 1)
        --nombre;
    // A one-unit buffer filled by its text has no room left for the zero.
    if (nombre < MaxDestChars)
        Dest[nombre] = 0;
    return nombre;
}

QString UTF8::ConvertirEnChaine(const char* S, int Size)
{
    constexpr std::uint32_t TailleTampon = 16385;
    QList<char16_t> tampon(TailleTampon, 0);
    const std::uint32_t nombre =
        ToUnicode(tampon.data(), TailleTampon, S, static_cast<std::uint32_t>(std::max(Size, 0)));
    return QString(reinterpret_cast<const QChar*>(tampon.constData()), nombre);
}

namespace {

struct TReparation {
    const char16_t* Sequence;
    char16_t Caractere;
};

// Each French character as its UTF-8 bytes read through Windows-1252 show it,
// applied in this order: the sequences beginning with U+00C3 come before the
// lone U+00C3 of "à" (whose second byte, a no-break space, is often lost).
const TReparation Reparations[] = {
    {u"\u00C3\u00A2", u'\u00E2'}, {u"\u00C3\u00A9", u'\u00E9'}, {u"\u00C3\u00A8", u'\u00E8'},
    {u"\u00C3\u00AA", u'\u00EA'}, {u"\u00C3\u00AB", u'\u00EB'}, {u"\u00C3\u00AE", u'\u00EE'},
    {u"\u00C3\u00AF", u'\u00EF'}, {u"\u00C3\u00B4", u'\u00F4'}, {u"\u00C3\u00B6", u'\u00F6'},
    {u"\u00C3\u00B9", u'\u00F9'}, {u"\u00C3\u00BB", u'\u00FB'}, {u"\u00C3\u00BC", u'\u00FC'},
    {u"\u00C3\u00A7", u'\u00E7'}, {u"\u00C5\u201C", u'\u0153'}, {u"\u00E2\u201A\u00AC", u'\u20AC'},
    {u"\u00C2\u00B0", u'\u00B0'}, {u"\u00C3\u201A", u'\u00C2'}, {u"\u00C3\u2030", u'\u00C9'},
    {u"\u00C3\u02C6", u'\u00C8'}, {u"\u00C3\u0160", u'\u00CA'}, {u"\u00C3\u2039", u'\u00CB'},
    {u"\u00C3\u017D", u'\u00CE'}, {u"\u00C3\u201D", u'\u00D4'}, {u"\u00C3\u2013", u'\u00D6'},
    {u"\u00C3\u2122", u'\u00D9'}, {u"\u00C3\u203A", u'\u00DB'}, {u"\u00C3\u0153", u'\u00DC'},
    {u"\u00C3\u2021", u'\u00C7'}, {u"\u00C5\u2019", u'\u0152'}, {u"\u00C3\u20AC", u'\u00C0'},
    {u"\u00C3\u00A0", u'\u00E0'}, {u"\u00C3", u'\u00E0'},
};

} // namespace

QString UTF8::Decoder(const QString& Chaine)
{
    QString texte = Chaine;
    // Table order matters: were the lone U+00C3 replaced first, U+00C3 U+00A9 would become U+00E0
    // U+00A9 instead of U+00E9.
    for (const TReparation& r : Reparations)
        texte.replace(QString::fromUtf16(r.Sequence), QChar(r.Caractere));
    return texte;
}
