#pragma once
// The PDF writer of the reports: pages of 748 x 1078 pixels (1078 x 748 in landscape) plus a
// 6 mm margin on every side at screen resolution, bookmarks as outline entries, the producer
// "ZUB-GROUPE", streams compressed unless "/COMPRESSPDF-" is on the command line, and the
// protection applied when the document ends (U_FinalisationPDF.h).

#include "U_DestinationImpression.h"
#include "U_FinalisationPDF.h"

#include <QList>
#include <QPainter>
#include <QString>

#include <memory>

class QPdfWriter;

class TWPPDFPrinterOrientable : public TSortieImpression {
public:
    // Resolution: the screen's pixels per inch, which the page and the margin are measured in.
    explicit TWPPDFPrinterOrientable(int Resolution = 96);
    ~TWPPDFPrinterOrientable() override;

    QString FileName;
    QString Titre;
    TPrinterOrientation Orientation = poPortrait;
    // Permissions, encryption, key length and owner password: no encryption and the default owner
    // password in force at creation; the preview's export applies the firm's settings.
    TProtectionPDF Protection;
    QString MotDePasseUtilisateur;
    bool CompresserFlux = true;

    int Marge() const { return FMarge; }
    int LargeurPageEnCours() const override { return FLargeurPage; }
    int HauteurPageEnCours() const override { return FHauteurPage; }
    int ResolutionSortie() const override { return FResolution; }
    QPainter* Canvas() override { return FPainter ? FPainter.get() : nullptr; }
    bool Printing() const override { return FPainter != nullptr; }
    int PageCount() const { return FPages; }

    // Opens FileName and starts the first page. Raises EMoteurImpression when the file cannot be
    // created.
    void BeginDoc();
    // Starts a page of the current orientation's size (the first one in BeginDoc).
    void DebutPage();
    // Ends the document and finishes the file (producer, bookmarks, compression, protection).
    void EndDoc();
    // Throws away a document being written, its file removed.
    void Abort();
    // A bookmark on the current page, listed as a top-level outline entry.
    void CreerSignet(const QString& Nom);

private:
    void TaillePage(int& Largeur, int& Hauteur) const;
    const int FResolution;
    const int FMarge;
    int FLargeurPage = 0, FHauteurPage = 0;
    int FPages = 0;
    QList<TSignetPDF> FSignets;
    std::unique_ptr<QPdfWriter> FWriter;
    std::unique_ptr<QPainter> FPainter;
};
