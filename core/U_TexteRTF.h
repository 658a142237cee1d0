#pragma once
// The plain text of a rich text, as a rich-edit control shows it once loaded: paragraphs
// separated by CR LF, tabs kept, characters given by "\'hh" (ANSI, Windows-1252) or "\uN"
// decoded, and the tables, pictures and other hidden parts of the document left out. A text that
// is not rich text is its own plain text.

#include <QString>

QString TexteDepuisRTF(const QString& RichText);
