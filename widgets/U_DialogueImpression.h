#pragma once
// The print dialog as the program shows it: during a macro replay whose
// current line is "IMPRIMANTE printer;copies" the dialog is not shown; the
// line chooses the printer (the first one when the named printer is unknown)
// and the number of copies, and is consumed.

class QPrintDialog;

// True when the dialog was accepted, or answered by the macro script.
bool ExecuterDialogueImpression(QPrintDialog& Dialogue);
