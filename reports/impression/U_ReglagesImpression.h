#pragma once
// What a printer is set to, as values a report can keep: the device (print queue or PDF file,
// page layout, duplex, colour, paper source) and a report's own print settings (the queue it goes
// to, its paper, copies, paper source, page range and, once prepared, the device of its printer).

#include <Exceptions.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

#include <optional>

MELIX_EXCEPTION(EPrinter, Exception);

// The device a printer prints on and how it is set.
struct TPeripheriqueImpression {
    QString NomImprimante;
    QPrinter::OutputFormat Format = QPrinter::NativeFormat;
    QString FichierSortie;
    QPageLayout MiseEnPage;
    QPrinter::DuplexMode Duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode Couleur = QPrinter::Color;
    QPrinter::PaperSource Bac = QPrinter::Auto;

    static TPeripheriqueImpression Lire(const QPrinter& Printer);
    // Raises EPrinter when the device names a print queue the system does not know (a printer
    // removed since).
    void Verifier() const;
    void Appliquer(QPrinter& Printer) const;
};

// A report's print settings.
struct TReglagesEtat {
    QString IndexImprimante;  // the print queue; empty: the device's own
    QPageSize Papier;         // not valid: the printer's paper; a custom size keeps its width and length
    int Copies = 1;
    QPrinter::PaperSource Bac = QPrinter::Auto;  // Auto: the printer's
    int PremierePage = 0;  // 0: from the first page
    int DernierePage = 0;  // 0: to the last page
    // The report's own printer, which exists once the report is prepared.
    std::optional<TPeripheriqueImpression> Imprimante;

    bool ImprimantePreparee() const { return Imprimante.has_value(); }
    // Printer takes the report's device (when prepared), then its queue, paper, copies and paper
    // source.
    void Appliquer(QPrinter& Printer) const;
};
