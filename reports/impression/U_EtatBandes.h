#pragma once
// A small banded report: a page header and a page footer drawn on every page, and detail bands
// laid out top to bottom, a band that does not fit starting a new page, a band asking for it
// ending its page. The report draws on any destination of the print layer.

#include "U_OperationsDocument.h"
#include "U_ReglagesImpression.h"

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

struct TPageEtat {
    int Numero = 0;       // 1-based
    bool Derniere = false;  // known while the footer of the last page is drawn
    int Total = 0;          // the report's pages (0 where no report is laid out)
};

struct TBandeEtat {
    double HauteurMm = 5;
    // Draws the band in Zone (device pixels).
    std::function<void(QPainter&, const QRect& Zone, const TPageEtat&)> Dessiner;
    // The band is not printed and the next band starts a new page.
    bool SautDePage = false;
    // For detail bands: true on the last detail band of the report.
    bool DerniereBande = false;
    // When given, the band's height in device pixels for a zone Largeur pixels wide on an output of
    // Resolution pixels per inch, measured with the output's painter (a band whose text wraps);
    // HauteurMm is then not used.
    std::function<int(QPainter&, int Largeur, int Resolution)> Hauteur{};
};

class TEtatBandes {
public:
    QString Titre;
    TPrinterOrientation Orientation = poPortrait;
    double MargeMm = 10;  // from the paper's edges
    TBandeEtat EnTete;
    TBandeEtat PiedPage;
    QList<TBandeEtat> Details;
    // What the report prints with (ZUBImpression hands them over from a printer or a report).
    TReglagesEtat Impression;

    // Begins, draws and ends the document on Dest; returns the number of pages. Pdf null means
    // the context's shared PDF writer.
    int Generer(TContexteImpression& C, TDestinationImpression Dest, TWPPDFPrinterOrientable* Pdf = nullptr) const;
    // Only the pages De to A (1-based, both included; A = 0: to the end) go to the destination.
    int GenererPages(TContexteImpression& C, TDestinationImpression Dest, int De, int A) const;
    // On the context's printer with the report's own settings (its device once prepared, queue,
    // paper, copies, paper source, page range), which the printer gives back afterwards; returns the
    // number of pages printed.
    int Imprimer(TContexteImpression& C) const;
    // Several reports one after the other in one document; returns the number of pages.
    static int GenererListe(const QList<const TEtatBandes*>& Etats, TContexteImpression& C, TDestinationImpression Dest,
                            TWPPDFPrinterOrientable* Pdf = nullptr);
    // The pages the report takes on a sheet of that height, in millimetres (tests, page ranges).
    int CompterPages(double HauteurFeuilleMm) const;

private:
    // Draws the pages on a document already begun, its first page already started unless
    // PageSuivante, in which case a new page comes first.
    int Dessiner(TContexteImpression& C, TDestinationImpression Dest, TWPPDFPrinterOrientable* Pdf,
                 bool PageSuivante, int De = 1, int A = 0) const;
};

// Millimetres to device pixels at a resolution.
int MmEnPixels(double Mm, int Resolution);
