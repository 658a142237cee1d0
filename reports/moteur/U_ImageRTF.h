#pragma once
// The pictures of rich text (RTF) in a Qt text document. A "\pict" group (PNG, JPEG, or a metafile
// or bitmap Qt cannot draw, shown as a grey frame of its size), a Word picture group
// ("\*\shppict") or an embedded object (shown as its result picture) becomes one image character
// whose format keeps the group's RTF text: a note read and written again gives the group back as
// it stood, whatever Qt could draw of it. A picture put in by the editor has no group and is
// written as a PNG "\pict". The document's headers and footers, which a text document has no place
// for, are kept the same way on its root frame.

#include <QByteArray>
#include <QImage>
#include <QByteArrayView>
#include <QList>
#include <QSizeF>

// The largest page of rich text, 22 inches either way, in twips: no length or picture of a note
// goes beyond it.
constexpr int PlusGrandePageTwips = 22 * 1440;

// The pixels of pictures one document keeps in all (128 MB of bitmaps): beyond them a picture is
// kept with fewer pixels, or as a frame, drawn at its size all the same, and the error report says
// so once for the document. A picture repeated, and frames of one size, are kept once.
constexpr qint64 BudgetPixelsImagesRTF = qint64(32) << 20;

class QImage;
class QTextCursor;
class QTextDocument;
class QTextImageFormat;

// The end of the group starting at Debut (its '{'): the position after its closing brace, the
// text's size when the group is not closed. Escaped braces and "\binN" data are stepped over.
qsizetype FinGroupeRTF(QByteArrayView Texte, qsizetype Debut);

// The text of the group starting at Debut; one the end of the text cuts short closed with the
// braces it lacks, binary data cut short left out with its "\binN", so that written back it takes
// nothing after it.
QByteArray GroupeFermeRTF(QByteArrayView Texte, qsizetype Debut);

// Inserts at the cursor the picture of Groupe (a whole "{\pict...}", "{\*\shppict...}" or
// "{\object...}" group), the group kept in the character's format. A group holding no picture
// is shown as a grey frame, kept all the same.
void InsererImageRTF(QTextCursor& Curseur, const QByteArray& Groupe);

// The RTF group of an image character of the document: the group it was read from, or its
// picture as a PNG "\pict" sized as shown; empty when the picture cannot be found.
QByteArray GroupeImageRTF(const QTextDocument& Document, const QTextImageFormat& Format);

// Gives the document the pictures of its image characters read from RTF that it lacks: a text
// copied from another document keeps the formats but not the resources behind them.
void RattacherImagesRTF(QTextDocument& Document);
// What a document's loader answers for a picture it does not load (a name it will not read): one
// transparent pixel, which Qt draws rather than reading the name as a file, marked so that it is
// never taken for the picture itself, neither kept as found nor written in the note.
QImage ImageAbsenteRTF();

// Some pictures of the document are kept with fewer pixels than they have, beyond its budget.
bool ImagesReduitesRTF(const QTextDocument& Document);

// The header and footer groups of the document ("{\header...}", "{\footerf...}"), as read.
QList<QByteArray> GroupesPageRTF(const QTextDocument& Document);
void SetGroupesPageRTF(QTextDocument& Document, const QList<QByteArray>& Groupes);
// The font and colour tables of the text those groups were read from ("{\fonttbl...}{\colortbl...}"),
// which their font and colour numbers name; empty for a document without such groups.
QByteArray TablesPageRTF(const QTextDocument& Document);
void SetTablesPageRTF(QTextDocument& Document, const QByteArray& Tables);
