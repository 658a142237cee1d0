#pragma once
// Where a document goes and the one interface every page destination offers: a painter on the
// page being drawn, the page size in device pixels and the device resolution. The printer, the
// PDF writer and the preview printer implement it; the document operations
// (U_OperationsDocument.h) begin, advance and end a document on any of them.

#include <QString>

class QPainter;

enum TDestinationImpression {
    diNeant,       // the second preview printer (the label picture)
    diImprimante,  // the shared printer
    diFichiers,    // page files (no canvas here)
    diFenModif,    // page files for the fill-in window (no canvas here)
    diPrevu,       // the shared preview printer
    diEMF,         // the shared preview printer, its pages then saved as files
    diPDF,         // a PDF writer
};

enum TPrinterOrientation { poPortrait, poLandscape };

class TSortieImpression {
public:
    virtual ~TSortieImpression() = default;
    // The painter of the page being drawn; null outside a document.
    virtual QPainter* Canvas() = 0;
    // The drawable page, in device pixels.
    virtual int LargeurPageEnCours() const = 0;
    virtual int HauteurPageEnCours() const = 0;
    // Device pixels per inch.
    virtual int ResolutionSortie() const = 0;
    virtual bool Printing() const = 0;
};
