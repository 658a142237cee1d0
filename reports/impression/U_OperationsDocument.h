#pragma once
// The printing objects a program shares (the printer, the shared PDF writer writing "defaut.pdf"
// in the temporary folder, the shared preview printer and the second one that draws the label
// picture) and the three document operations that begin, advance and end a document on any
// destination. The owner of the context (the program, or a test) creates it once.

#include "U_DestinationImpression.h"
#include "U_Imprimante.h"
#include "U_ImprimantePDF.h"
#include "U_Prevu.h"

class TContexteImpression {
public:
    TContexteImpression();

    TImprimante Imprimante;
    TWPPDFPrinterOrientable PDF;
    TPrinterPrevu Prevu;        // diPrevu and diEMF
    TPrinterPrevu SecondPrevu;  // diNeant

    // The target of a destination: Pdf, or the shared writer when null, for diPDF. Raises
    // EMoteurImpression (ceAutreErreur) for a destination without canvas.
    TSortieImpression& Sortie(TDestinationImpression Dest, TWPPDFPrinterOrientable* Pdf = nullptr);
};

// Each raises EMoteurImpression (ceAutreErreur, "La destination d'impression n'est pas correcte
// (n) !") for a destination it does not serve. Pdf null means the shared PDF writer.
void DebutDocument(TContexteImpression& C, TDestinationImpression Dest, TPrinterOrientation Orientation,
                   const QString& Titre, TWPPDFPrinterOrientable* Pdf = nullptr);
void NouvellePage(TContexteImpression& C, TDestinationImpression Dest, TWPPDFPrinterOrientable* Pdf = nullptr);
// For diPDF, logs "Génération du PDF terminée : "<file>"".
void FinDocument(TContexteImpression& C, TDestinationImpression Dest, TWPPDFPrinterOrientable* Pdf = nullptr);
