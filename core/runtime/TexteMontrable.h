#pragma once
// What a user or a file gave, shown back in a message, on the error output or in a log: its
// control characters (ESC, BEL...) would act on the terminal or cut the line, and its invisible
// ones (U+FEFF, U+2060, U+200B, the direction marks...) would leave two different names looking
// alike. Both are written as their code: "\x1B", "\uFEFF".
#include <QString>

// Texte with every control and invisible character written as its code.
QString TexteMontrable(const QString& Texte);
// The same for a whole message of one or more lines: its line breaks ("\n", "\r\n") and tabs are
// kept as they are, any other control or invisible character written as its code.
QString LignesMontrables(const QString& Texte);
