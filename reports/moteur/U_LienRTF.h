#pragma once
// A hyperlink of rich text: the instruction of a "HYPERLINK" field ("HYPERLINK \"https://...\"",
// "HYPERLINK \l \"signet\"", with switches such as "\o" for its tip) read into the target the text
// is anchored to, a place in the document given after '#'. The instruction read is kept with the
// characters, so that a link written back unchanged keeps its switches.

#include <QByteArrayView>
#include <QString>

class QTextCharFormat;

// The instruction of a field group ("{\field{\*\fldinst ...}{\fldrslt ...}}") as its text reads:
// escaped characters decoded, control words, braces and ignorable groups ("{\*\datafield ...}")
// left out.
QString InstructionGroupeChampRTF(QByteArrayView Groupe);
// The target of a hyperlink instruction, empty for another field.
QString CibleLienRTF(const QString& Instruction);
// Anchors the format to the link the instruction names (nothing for another instruction).
void SetLienRTF(QTextCharFormat& Format, const QString& Instruction);
// The instruction to write for the format's link: the one read when it still names the format's
// target, else one made from the target.
QString InstructionLienRTF(const QTextCharFormat& Format);
