#pragma once
// What a note's text may load by a name: a picture written in the name itself (a "data:" address)
// of at most DonneesImageMaximales bytes, nothing else. A text pasted or dropped from a page or a
// mail names what it likes ("file:///dev/zero", a pipe, a server): a name read as a file could
// block the editor for good or fill the memory, and a picture only named could not be stored.

#include <QString>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

// The largest picture a note takes from an address, in bytes: written in the note as two
// characters a byte, it fills the million characters a note may be stored in.
constexpr qsizetype DonneesImageMaximales = 500000;

// The resource Nom of the kind Type as a note loads it: the picture of a bounded "data:" address,
// else the absent picture (ImageAbsenteRTF) or, for a style sheet, empty bytes; never a null value,
// which would let Qt read the name as a file. A picture past the bound sets Refus, in French,
// unless a refusal is already there.
QVariant RessourceNote(int Type, const QUrl& Nom, QString& Refus);

// A document that loads only what RessourceNote gives: the text read from a paste or a drop, and
// the parent of the copies a note's size is measured on (a copy asks its parent).
class TDocumentSansFichier : public QTextDocument {
public:
    using QTextDocument::QTextDocument;
    // The refusal of the first picture too large loaded since it was emptied.
    QString Refus;

protected:
    QVariant loadResource(int Type, const QUrl& Nom) override;
};
