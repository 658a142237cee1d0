#pragma once
// Rich text (RTF) read into a Qt text document: paragraphs with their alignment, and characters
// with their font, size, bold, italic, underline, strike-out and colour, hidden text kept hidden
// (U_TexteMasqueRTF.h); "\'hh" as Windows-1252,
// "\uN" with its fallback characters skipped; page breaks, bookmarks (the text between a
// bookmark's start and end carries its anchor name), hyperlink fields (their result's text anchored
// to the target) and tables (consecutive rows make one table, its columns as wide as the first
// row's cell edges say, merged cells merged again, at most 63 columns);
// the font and colour tables read; pictures and objects shown as their picture and headers and
// footers kept aside, each as its RTF group, with the font and colour tables they name
// (U_ImageRTF.h); the style sheet, the information group
// and other "\*" groups left out. A text that is not rich text is read as plain text.

#include <QFont>
#include <QString>

class QTextDocument;

// The face of a note wherever its text names none: a text read without a font table, the text
// typed in the editor, the synthesis lines above a recipient's note, their printing and footers.
// Times New Roman at 12 points, the face rich text falls back to when it names none.
QFont PoliceTexteRiche();

void ChargerRTF(QTextDocument& Document, const QByteArray& Texte, const QString& PoliceParDefaut = PoliceTexteRiche().family());
