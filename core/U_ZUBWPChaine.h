#pragma once
// Short texts for the rich-text helpers: a length byte followed by at most
// 255 bytes in the ANSI code page.

#include "Exceptions.h"

#include <QByteArray>
#include <QString>

// First byte: the number of characters; then one ANSI byte per character.
using ShortString = QByteArray;

MELIX_EXCEPTION(EZUBWPTailleChaineException, Exception);

class TZUBWPChaine {
public:
    TZUBWPChaine() = delete;

    static constexpr int TailleMax = 255;

    // Raises EZUBWPTailleChaineException for a text longer than 255 characters.
    static ShortString ConvertirEnShortString(const QString& Chaine);
};
