/*
 * BeginDoc notes whether it opened the job, and EndDoc closes only such a job, then clears the
 * note.
 */
#include "U_EnveloppeImprimante.h"

void TSpecialPrinterWrapper::BeginDoc(const QString& Titre)
{
    if (FImprimante.Printing()) {
        FImpressionSeparee = false;
        return;
    }
    FImpressionSeparee = true;
    FImprimante.BeginDoc(poPortrait, Titre);
}

void TSpecialPrinterWrapper::EndDoc()
{
    if (FImpressionSeparee) FImprimante.EndDoc();
    FImpressionSeparee = false;
}
