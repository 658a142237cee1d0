#pragma once
// The preview printer: a printer-like destination that records each page as a picture (QPicture)
// of 748 x 1078 pixels (1078 x 748 in landscape) at 96 pixels per inch, then shows the page
// selected. Pages are saved as SVG files, the vector format of this system.

#include "U_DestinationImpression.h"

#include <QList>
#include <QPainter>
#include <QPicture>

#include <functional>
#include <memory>

enum TPrinterPrevuStatus { mpReady, mpBusy, mpFinished };

class TPrinterPrevu : public TSortieImpression {
public:
    TPrinterPrevu();
    ~TPrinterPrevu() override;

    // Fired when a page is selected, with a painter on the page shown: it may draw more on it.
    std::function<void(QPainter&)> SurChangementDePage;
    // The window that shows the pages.
    std::function<void()> OnPreview;
    bool Canceled = false;

    TPrinterPrevuStatus Status() const { return FStatus; }
    TPrinterOrientation Orientation() const { return FOrientation; }
    // Sets the page sizes and margins.
    void SetOrientation(TPrinterOrientation O);
    int LargeurPage() const { return FLargeurPage; }
    int HauteurPage() const { return FHauteurPage; }
    int LeftWaste() const { return FMarge; }
    int TopWaste() const { return FMarge; }
    int TotalLargeurPage() const { return FLargeurPage + 2 * FMarge; }
    int TotalHauteurPage() const { return FHauteurPage + 2 * FMarge; }
    int Resolution() const { return 96; }
    int PageCount() const { return FPages.size() + (FCourante ? 1 : 0); }
    int PageNumber() const { return FPageNumber; }
    // Selects page Value (1-based) once the document is finished; out of range is ignored.
    void SetPageNumber(int Value);
    // The page selected once the document is finished.
    const QPicture& Page() const { return FPage; }
    // A recorded page, 1-based.
    const QPicture& PageEnregistree(int Numero) const { return FPages.at(Numero - 1); }

    void BeginDoc();
    void NewPage();
    void EndDoc();
    // Frees the recorded pages of a finished document.
    void CleanUp();

    // The selected page, or every page as NomFichier + "_pg" + number + ".svg"; the selection is
    // kept. Raise EMoteurImpression when a file cannot be written.
    void SauverPageEMF(const QString& NomFichier) const;
    void SauverEtatEMF(const QString& NomFichier);
    // The selected page drawn into an image of its size.
    QImage ImagePage() const;
    void CopierPageDansClipBoard() const;
    // Fires OnPreview; without a window, an error message.
    void Preview();
    void Cancel() { Canceled = true; }

    QPainter* Canvas() override { return FPainter ? FPainter.get() : nullptr; }
    int LargeurPageEnCours() const override { return FLargeurPage; }
    int HauteurPageEnCours() const override { return FHauteurPage; }
    int ResolutionSortie() const override { return Resolution(); }
    bool Printing() const override { return FStatus == mpBusy; }

private:
    void CommencerPage();
    void FermerPage();

    TPrinterPrevuStatus FStatus = mpReady;
    TPrinterOrientation FOrientation = poPortrait;
    int FLargeurPage = 748;
    int FHauteurPage = 1078;
    int FMarge = 19;
    int FPageNumber = 0;
    QList<QPicture> FPages;
    std::unique_ptr<QPicture> FCourante;
    std::unique_ptr<QPainter> FPainter;
    QPicture FPage;
};
