/*
 * Turns a list of bands into pages: heights are measured in millimetres, cut into pages, then
 * drawn in device pixels between header and footer. Generer, GenererListe and GenererPages each
 * begin a document, draw through Dessiner and end it, and they pass an exception on only after
 * closing or aborting the document. Imprimer adds the report's own printer settings around
 * GenererPages.
 */
#include "U_EtatBandes.h"

#include "U_Impression.h"

#include <algorithm>
#include <cmath>

// An inch is 25.4 mm: 5 mm at 600 pixels per inch is 118.11, rounded to 118.
int MmEnPixels(double Mm, int Resolution)
{
    return int(std::lround(Mm * Resolution / 25.4));
}

namespace {

// The paper's edge lies 6 mm outside the page of the printer and of the preview; the PDF writer's
// page is the whole sheet.
double MargeDestination(TDestinationImpression Dest, double MargeMm)
{
    // A 10 mm margin is drawn as 4 mm on a printer and 10 mm in a PDF; one under 6 mm becomes 0,
    // not negative.
    return Dest == diPDF ? MargeMm : std::max(0.0, MargeMm - 6);
}

// The height of each detail band on the output, in millimetres: its own, or the one it measures
// for the page's width with the output's painter.
QList<double> HauteursMm(const QList<TBandeEtat>& Details, QPainter* Painter, int Largeur, int Resolution)
{
    QList<double> hauteurs;
    hauteurs.reserve(Details.size());
    // Measured heights come back in pixels and are converted so that Decouper compares one unit.
    // With no painter the band's HauteurMm is taken, which also avoids dividing by a zero
    // resolution.
    for (const TBandeEtat& b : Details)
        hauteurs.append(b.Hauteur && Painter ? b.Hauteur(*Painter, Largeur, Resolution) * 25.4 / Resolution : b.HauteurMm);
    return hauteurs;
}

// Detail bands split into pages: the indexes of the first band of each page.
QList<int> Decouper(const QList<TBandeEtat>& Details, const QList<double>& Hauteurs, double Disponible)
{
    // Page one always exists, so a report without details still prints its header and footer.
    QList<int> debuts{0};
    double occupe = 0;
    for (int i = 0; i < Details.size(); ++i) {
        const TBandeEtat& b = Details[i];
        // A break in last place adds no page, but two breaks in a row leave a page with no detail
        // band.
        if (b.SautDePage) {
            if (i + 1 < Details.size()) debuts.append(i + 1);
            occupe = 0;
            continue;
        }
        // With 20 mm available and bands of 8 mm, the third (16 + 8 = 24) starts a new page. A
        // band taller than the page stays where it is when the page is still empty; otherwise its
        // index would be listed twice.
        if (occupe > 0 && occupe + Hauteurs[i] > Disponible) {
            debuts.append(i);
            occupe = 0;
        }
        occupe += Hauteurs[i];
    }
    return debuts;
}

} // namespace

int TEtatBandes::CompterPages(double HauteurFeuilleMm) const
{
    // No painter here, so a band that measures itself counts for its HauteurMm.
    return Decouper(Details, HauteursMm(Details, nullptr, 0, 0), HauteurFeuilleMm - 2 * MargeMm - EnTete.HauteurMm - PiedPage.HauteurMm)
        .size();
}

int TEtatBandes::Generer(TContexteImpression& C, TDestinationImpression Dest, TWPPDFPrinterOrientable* Pdf) const
{
    return GenererListe({this}, C, Dest, Pdf);
}

int TEtatBandes::GenererListe(const QList<const TEtatBandes*>& Etats, TContexteImpression& C,
                              TDestinationImpression Dest, TWPPDFPrinterOrientable* Pdf)
{
    // Checked before the document begins, so there is nothing to close.
    if (Etats.isEmpty()) throw EMoteurImpression(ceRienAImprimer);
    // The first report's orientation and title hold for the whole document.
    DebutDocument(C, Dest, Etats.first()->Orientation, Etats.first()->Titre, Pdf);
    int pages = 0;
    try {
        // The first report uses the page opened with the document; the later ones ask for a new
        // one. Page numbers and totals restart with each report.
        for (const TEtatBandes* e : Etats) pages += e->Dessiner(C, Dest, Pdf, pages > 0);
    } catch (...) {
        // The destination is freed for the next document; a PDF file left half written is removed.
        if (Dest == diPDF)
            (Pdf ? *Pdf : C.PDF).Abort();
        else
            FinDocument(C, Dest, Pdf);
        throw;
    }
    FinDocument(C, Dest, Pdf);
    return pages;
}

int TEtatBandes::GenererPages(TContexteImpression& C, TDestinationImpression Dest, int De, int A) const
{
    DebutDocument(C, Dest, Orientation, Titre, nullptr);
    int pages = 0;
    try {
        pages = Dessiner(C, Dest, nullptr, false, std::max(1, De), A);
    } catch (...) {
        if (Dest == diPDF)
            C.PDF.Abort();
        else
            FinDocument(C, Dest, nullptr);
        throw;
    }
    FinDocument(C, Dest, nullptr);
    return pages;
}

int TEtatBandes::Imprimer(TContexteImpression& C) const
{
    QPrinter& printer = C.Imprimante.Printer();
    // Read before the report's settings are applied, so that both the normal and the failing path
    // can put them back.
    const TPeripheriqueImpression avant = TPeripheriqueImpression::Lire(printer);
    const int copiesAvant = printer.copyCount();
    const auto remettre = [&] {
        avant.Appliquer(printer);
        printer.setCopyCount(copiesAvant);
    };
    Impression.Appliquer(printer);
    int pages = 0;
    try {
        pages = GenererPages(C, diImprimante, Impression.PremierePage, Impression.DernierePage);
    } catch (...) {
        remettre();
        throw;
    }
    remettre();
    return pages;
}

int TEtatBandes::Dessiner(TContexteImpression& C, TDestinationImpression Dest, TWPPDFPrinterOrientable* Pdf,
                          bool PageSuivante, int De, int A) const
{
    TSortieImpression& s = C.Sortie(Dest, Pdf);
    const int res = s.ResolutionSortie();
    const int marge = MmEnPixels(MargeDestination(Dest, MargeMm), res);
    const QRect page(marge, marge, s.LargeurPageEnCours() - 2 * marge, s.HauteurPageEnCours() - 2 * marge);
    const int hEnTete = MmEnPixels(EnTete.HauteurMm, res);
    const int hPied = MmEnPixels(PiedPage.HauteurMm, res);
    const double disponibleMm = (page.height() - hEnTete - hPied) * 25.4 / res;
    const QList<double> hauteurs = HauteursMm(Details, s.Canvas(), page.width(), res);
    const QList<int> debuts = Decouper(Details, hauteurs, disponibleMm);
    int dessinees = 0;
    for (int p = 0; p < debuts.size(); ++p) {
        // Skipped pages still count: printing 2 to 3 of a five-page report shows numbers 2 and 3
        // with a total of 5.
        if (p + 1 < De || (A > 0 && p + 1 > A)) continue;
        if (dessinees++ > 0 || PageSuivante) NouvellePage(C, Dest, Pdf);
        // Fetched after the page change, since the canvas belongs to the page being drawn.
        QPainter& painter = *s.Canvas();
        const TPageEtat infos{p + 1, p + 1 == debuts.size(), int(debuts.size())};
        if (EnTete.Dessiner) EnTete.Dessiner(painter, QRect(page.left(), page.top(), page.width(), hEnTete), infos);
        int y = page.top() + hEnTete;
        const int fin = p + 1 < debuts.size() ? debuts[p + 1] : Details.size();
        for (int i = debuts[p]; i < fin; ++i) {
            const TBandeEtat& b = Details[i];
            if (b.SautDePage) continue;
            const int h = MmEnPixels(hauteurs[i], res);
            if (b.Dessiner) b.Dessiner(painter, QRect(page.left(), y, page.width(), h), infos);
            y += h;
        }
        // The footer is placed from the bottom of the page, however little the details fill.
        if (PiedPage.Dessiner)
            PiedPage.Dessiner(painter, QRect(page.left(), page.bottom() - hPied, page.width(), hPied), infos);
    }
    return dessinees;
}
