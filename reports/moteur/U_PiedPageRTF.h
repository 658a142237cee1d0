#pragma once
// The header and footer of a note's printed pages: the "{\header...}" and "{\footer...}" groups
// kept when the note was read (they have no place in a text document), each read with the font and
// colour tables of the text it came from into a document of its own, which the printing draws at
// the top or at the foot of every page.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class QTextDocument;

// The footer of every page of the document; none when the document kept no "{\footer}" group or
// an empty one.
std::unique_ptr<QTextDocument> PiedDePageRTF(const QTextDocument& Document);
// The header of every page of the document; none when the document kept no "{\header}" group or
// an empty one.
std::unique_ptr<QTextDocument> EnTeteRTF(const QTextDocument& Document);

// Gives Copie the headers and footers Source kept, with the tables they name, and its default font
// (U_TexteRiche.h): a copy of a note made for printing prints its header and footer.
void CopierGroupesPageRTF(const QTextDocument& Source, QTextDocument& Copie);

// The group (a header's, a footer's) with its font and colour numbers, which name entries of the
// tables it was read with ("{\fonttbl...}{\colortbl...}"), renumbered to name the same fonts and
// colours in the lists given (a font by its name, at its number; a colour at its number less one,
// as a colour table starting with the automatic colour numbers them), those missing added: a group
// written with a text of other tables keeps its fonts and colours.
QByteArray RenumeroterGroupeRTF(const QByteArray& Groupe, const QByteArray& Tables, QList<QString>& Polices, QList<QColor>& Couleurs);

// The header (EnTete) or footer of the document replaced by the text of Bandeau; an empty text
// removes it. The other groups kept are given the same tables.
void SetBandeauRTF(QTextDocument& Document, bool EnTete, const QTextDocument& Bandeau);
