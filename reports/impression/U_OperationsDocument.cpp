/*
 * Sends the start, page changes and end of a document to the output its destination selects, so
 * that callers follow one sequence: DebutDocument, NouvellePage for each further page,
 * FinDocument. Sortie gives the matching output to draw on. A PDF writer passed in replaces the
 * context's own and must be passed to every call, or the later ones would act on another writer.
 */
#include "U_OperationsDocument.h"

#include "U_Impression.h"
#include "U_ZUBChemin.h"
#include "U_ZUBLog.h"

#include <QDir>

namespace {

[[noreturn]] void DestinationIncorrecte(TDestinationImpression Dest)
{
    throw EMoteurImpression(ceAutreErreur,
                            QStringLiteral("La destination d'impression n'est pas correcte (%1) !").arg(int(Dest)));
}

TWPPDFPrinterOrientable& Writer(TContexteImpression& C, TWPPDFPrinterOrientable* Pdf)
{
    return Pdf ? *Pdf : C.PDF;
}

} // namespace

TContexteImpression::TContexteImpression()
{
    // A default target, so the shared writer can be used before a caller names a file.
    PDF.FileName = QDir(ZUBChemin::GetCheminTempPrive()).filePath(QStringLiteral("defaut.pdf"));
}

TSortieImpression& TContexteImpression::Sortie(TDestinationImpression Dest, TWPPDFPrinterOrientable* Pdf)
{
    switch (Dest) {
    // A separate preview, so this destination leaves the pages of Prevu alone.
    case diNeant: return SecondPrevu;
    case diImprimante: return Imprimante;
    case diPrevu:
    case diEMF: return Prevu;
    case diPDF: return Writer(*this, Pdf);
    // The function returns a reference, so an unknown destination has to raise.
    default: throw EMoteurImpression(ceAutreErreur, QStringLiteral("Canvas non défini pour cette destination !"));
    }
}

void DebutDocument(TContexteImpression& C, TDestinationImpression Dest, TPrinterOrientation Orientation,
                   const QString& Titre, TWPPDFPrinterOrientable* Pdf)
{
    switch (Dest) {
    case diNeant:
        C.SecondPrevu.SetOrientation(Orientation);
        C.SecondPrevu.BeginDoc();
        return;
    case diImprimante: C.Imprimante.BeginDoc(Orientation, Titre); return;
    case diPrevu:
    case diEMF:
        C.Prevu.SetOrientation(Orientation);
        C.Prevu.BeginDoc();
        return;
    case diPDF: {
        TWPPDFPrinterOrientable& w = Writer(C, Pdf);
        // Set before BeginDoc, which sizes the first page from it.
        w.Orientation = Orientation;
        // A title already on the writer wins, such as the one ExporterEtatPDF sets.
        if (w.Titre.isEmpty()) w.Titre = Titre;
        w.BeginDoc();
        return;
    }
    default: DestinationIncorrecte(Dest);
    }
}

void NouvellePage(TContexteImpression& C, TDestinationImpression Dest, TWPPDFPrinterOrientable* Pdf)
{
    switch (Dest) {
    case diNeant: C.SecondPrevu.NewPage(); return;
    case diImprimante: C.Imprimante.NewPage(); return;
    case diPrevu:
    case diEMF: C.Prevu.NewPage(); return;
    case diPDF: {
        TWPPDFPrinterOrientable& w = Writer(C, Pdf);
        // DebutPage needs the writer BeginDoc creates; without an open document the call is
        // ignored.
        if (w.Printing()) w.DebutPage();
        return;
    }
    default: DestinationIncorrecte(Dest);
    }
}

void FinDocument(TContexteImpression& C, TDestinationImpression Dest, TWPPDFPrinterOrientable* Pdf)
{
    switch (Dest) {
    case diNeant: C.SecondPrevu.EndDoc(); return;
    case diImprimante: C.Imprimante.EndDoc(); return;
    case diPrevu:
    case diEMF: C.Prevu.EndDoc(); return;
    case diPDF: {
        TWPPDFPrinterOrientable& w = Writer(C, Pdf);
        w.EndDoc();
        // A failure in EndDoc raises first, so this line is not logged then.
        ZUBLog::Signaler(QStringLiteral("Génération du PDF terminée : \"%1\"").arg(w.FileName));
        return;
    }
    default: DestinationIncorrecte(Dest);
    }
}
