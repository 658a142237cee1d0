#pragma once
// The page-number and page-count fields of rich text: one object character whose number is drawn
// when the text is painted, the page it falls on and the count of pages of the document as laid
// out then (the printed page's, at print time; 1 in an editor that shows no pages). Written as
// "{\field{\*\fldinst PAGE}{\fldrslt N}}" and "NUMPAGES".

#include <QByteArray>
#include <QByteArrayView>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

enum class TChampRTF { Aucun, NumeroPage, NombrePages };

// Inserts the field at the cursor, drawn in the character format given.
void InsererChampRTF(QTextCursor& Curseur, TChampRTF Champ, const QTextCharFormat& Format);
// The field an object character's format holds, Aucun for any other format.
TChampRTF ChampRTF(const QTextCharFormat& Format);
// The instruction of a field ("PAGE", "NUMPAGES").
QByteArray InstructionChampRTF(TChampRTF Champ);
// The field an instruction names, Aucun for another ("DATE", "HYPERLINK"...).
TChampRTF ChampDInstruction(QByteArrayView Instruction);
// The page and the count of pages a document's fields show when it is drawn on the page of another
// (a footer on each printed page); a page of 0 lets them follow the document's own pages.
void SetPageChampsRTF(QTextDocument& Document, int Page, int Nombre);
// Makes the document's layout draw its fields, and give its hidden text no room (U_TexteMasqueRTF.h);
// done for a document before it is shown or painted.
void EnregistrerChampsRTF(QTextDocument& Document);
