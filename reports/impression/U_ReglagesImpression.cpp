/*
 * Reads a printer's settings into a value, applies that value to another printer, and lays a
 * report's own settings over it.
 */
#include "U_ReglagesImpression.h"

#include <QPrinterInfo>

TPeripheriqueImpression TPeripheriqueImpression::Lire(const QPrinter& Printer)
{
    TPeripheriqueImpression p;
    p.NomImprimante = Printer.printerName();
    p.Format = Printer.outputFormat();
    p.FichierSortie = Printer.outputFileName();
    p.MiseEnPage = Printer.pageLayout();
    p.Duplex = Printer.duplex();
    p.Couleur = Printer.colorMode();
    p.Bac = Printer.paperSource();
    return p;
}

void TPeripheriqueImpression::Verifier() const
{
    // Only native output needs a known queue; a device that prints to a PDF file passes whatever
    // its name.
    if (Format == QPrinter::NativeFormat && !QPrinterInfo::availablePrinterNames().contains(NomImprimante))
        throw EPrinter(QStringLiteral("imprimante \"%1\" introuvable").arg(NomImprimante));
}

void TPeripheriqueImpression::Appliquer(QPrinter& Printer) const
{
    Printer.setPrinterName(NomImprimante);
    // Set after the name, because naming a queue can itself change the output format: an empty
    // name selects PDF.
    Printer.setOutputFormat(Format);
    Printer.setOutputFileName(FichierSortie);
    Printer.setPageLayout(MiseEnPage);
    Printer.setDuplex(Duplex);
    Printer.setColorMode(Couleur);
    Printer.setPaperSource(Bac);
}

void TReglagesEtat::Appliquer(QPrinter& Printer) const
{
    // The device goes first, since it would otherwise overwrite the queue, paper and source chosen
    // for the report.
    if (Imprimante) Imprimante->Appliquer(Printer);
    if (!IndexImprimante.isEmpty() && IndexImprimante != Printer.printerName()) Printer.setPrinterName(IndexImprimante);
    if (Papier.isValid()) Printer.setPageSize(Papier);
    Printer.setCopyCount(Copies);
    if (Bac != QPrinter::Auto) Printer.setPaperSource(Bac);
}
