#pragma once
// UTF-8 helpers, among them the repair of French text whose UTF-8 bytes were
// read one byte per character as Windows-1252.

#include <QString>

#include <cstdint>

class UTF8 {
public:
    UTF8() = delete;

    // SourceBytes of a source measured up to its terminating zero, which is
    // then counted among the characters.
    static constexpr std::uint32_t JusquAuZero = UINT32_MAX;

    // Decodes SourceBytes bytes of Source into at most MaxDestChars UTF-16
    // units of Dest and returns the count written. No source gives 0; no
    // destination (or MaxDestChars 0) gives the count needed; a text that
    // does not fit gives 0. Unless the source was measured to its terminator,
    // a zero is written after the text, the last unit giving way to it when
    // the text fills the whole buffer.
    static std::uint32_t ToUnicode(char16_t* Dest, std::uint32_t MaxDestChars, const char* Source,
                                   std::uint32_t SourceBytes);
    // The first Size bytes of S decoded as UTF-8, through a buffer of 16385
    // units: at most 16384 come back, and a text that does not fit gives an
    // empty result.
    static QString ConvertirEnChaine(const char* S, int Size);
    // Chaine with the French characters repaired (see the table in the source).
    static QString Decoder(const QString& Chaine);
};
