#pragma once
// The printer: a Qt printer (CUPS) with the printable frame that keeps 6 mm from every paper
// edge, or the printer's own unprintable margin when that is larger. Beginning a job while one is
// open aborts the open one first.

#include "U_DestinationImpression.h"

#include <QPainter>
#include <QPrinter>
#include <QRect>

#include <memory>

// The printable frame of a job, in device pixels relative to the printable area.
struct TInfosMargesImp {
    struct {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
    } Page;
    int Largeur = 0;
    int Hauteur = 0;
};

// What the device tells of its paper, all in device pixels: physical width and height, offset of
// the printable area, size of the printable area, and the resolution on both axes.
struct TMesuresPeripherique {
    int LargeurPhysique = 0, HauteurPhysique = 0;
    int DecalageX = 0, DecalageY = 0;
    int LargeurImprimable = 0, HauteurImprimable = 0;
    int PixelsParPouceX = 0, PixelsParPouceY = 0;
};

TInfosMargesImp CalculerCadreImprimable(const TMesuresPeripherique& M);

class TImprimante : public TSortieImpression {
public:
    TImprimante();
    ~TImprimante() override;

    QPrinter& Printer() { return FPrinter; }
    const TInfosMargesImp& InfosMargesImp() const { return FInfosMargesImp; }

    // Aborts a job in progress, sets the orientation, computes the printable frame, titles the
    // job and begins it. Raises EMoteurImpression when the printer refuses the job.
    void BeginDoc(TPrinterOrientation Orientation, const QString& NomSpool);
    void NewPage();
    // The orientation of the pages to come: during a job, from the next page on (its printable
    // frame follows), so that a document may mix portrait and landscape pages.
    void SetOrientation(TPrinterOrientation Orientation);
    void EndDoc();
    void Abort();
    // Copies are ignored while a job prints.
    void SetCopies(int Copies);
    int Copies() const { return FPrinter.copyCount(); }

    QPainter* Canvas() override { return FPainter ? FPainter.get() : nullptr; }
    int LargeurPageEnCours() const override;
    int HauteurPageEnCours() const override;
    int ResolutionSortie() const override { return FPrinter.resolution(); }
    bool Printing() const override { return FPainter != nullptr; }

private:
    QPrinter FPrinter;
    std::unique_ptr<QPainter> FPainter;
    TInfosMargesImp FInfosMargesImp;
};
