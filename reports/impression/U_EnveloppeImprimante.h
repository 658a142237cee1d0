#pragma once
// The printer as the rich-text printing sees it: a rich text printed while a report job is open
// adds its pages to that job and leaves it open; otherwise it opens and closes its own job.

#include "U_Imprimante.h"

class TSpecialPrinterWrapper {
public:
    explicit TSpecialPrinterWrapper(TImprimante& Imprimante) : FImprimante(Imprimante) {}

    void BeginDoc(const QString& Titre);
    void EndDoc();
    void NewPage() { FImprimante.NewPage(); }
    void SetCopies(int Copies) { FImprimante.SetCopies(Copies); }
    QPainter* Canvas() { return FImprimante.Canvas(); }
    bool Printing() const { return FImprimante.Printing(); }
    // True when this wrapper opened the job itself.
    bool ImpressionSeparee() const { return FImpressionSeparee; }

private:
    TImprimante& FImprimante;
    bool FImpressionSeparee = false;
};
