#pragma once
// The header and footer of a note's printed pages: the "{\header...}" and "{\footer...}" groups
// kept when the note was read (they have no place in a text document), each read with the font and
// colour tables of the text it came from into a document of its own, which the printing draws at
// the top or at the foot of every page.

#include <memory>

class QTextDocument;

// The footer of every page of the document; none when the document kept no "{\footer}" group or
// an empty one.
std::unique_ptr<QTextDocument> PiedDePageRTF(const QTextDocument& Document);
// The header of every page of the document; none when the document kept no "{\header}" group or
// an empty one.
std::unique_ptr<QTextDocument> EnTeteRTF(const QTextDocument& Document);

// Gives Copie the headers and footers Source kept, with the tables they name: a copy of a note made
// for printing prints its header and footer.
void CopierGroupesPageRTF(const QTextDocument& Source, QTextDocument& Copie);
