#pragma once
// A number kept on the line of its unit ("120 s au plus", "3 Mo") when a window wraps a text: a
// wrap between them reads as two unrelated lines.
#include <QString>

// Texte with the blank between a number and its unit made a no-break space.
QString UnitesInsecables(QString Texte);
