/*
 * Shows the print dialog, or sets its printer from the current macro line instead and reports it
 * as accepted.
 */
#include "U_DialogueImpression.h"

#include <ScriptMacro.h>
#include <SysUtils.h>

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

bool ExecuterDialogueImpression(QPrintDialog& Dialogue)
{
    QString reste = LigneMacroCourante();
    // ExtrairePremierMot shortens reste, which below holds only what follows the keyword. For
    // "IMPRIMANTE LASER;2" that gives the name "LASER" and 2 copies; without a semicolon the copy
    // count is left alone.
    if (!MacroEnCours() || ExtrairePremierMot(reste) != u"IMPRIMANTE") return Dialogue.exec() == QDialog::Accepted;
    const qsizetype pointVirgule = reste.indexOf(u';');
    const QString nom = Trim(pointVirgule < 0 ? reste : reste.left(pointVirgule));
    const QStringList imprimantes = QPrinterInfo::availablePrinterNames();
    QString choisie = imprimantes.isEmpty() ? QString() : imprimantes.first();
    // The script's line is in upper case.
    for (const QString& imprimante : imprimantes)
        if (imprimante.compare(nom, Qt::CaseInsensitive) == 0) choisie = imprimante;
    if (!choisie.isEmpty()) Dialogue.printer()->setPrinterName(choisie);
    if (pointVirgule >= 0) Dialogue.printer()->setCopyCount(StrToInt(Trim(reste.mid(pointVirgule + 1))));
    AvancerMacro();
    return true;
}
