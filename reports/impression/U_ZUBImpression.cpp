#include "U_ZUBImpression.h"

#include "InterfaceUtilisateur.h"
#include "U_Impression.h"
#include "U_ZUBLog.h"

#include <QPrinter>

void ZUBImpression::TransfererParamImpression(const QPrinter& PrinterSrc, QPrinter& PrinterDst)
{
    ZUBLog::Ecrire(QStringLiteral("TransfererParamImpression"));
    PrinterDst.setPrinterName(PrinterSrc.printerName());
    PrinterDst.setOutputFormat(PrinterSrc.outputFormat());
    PrinterDst.setOutputFileName(PrinterSrc.outputFileName());
    PrinterDst.setPageLayout(PrinterSrc.pageLayout());
    PrinterDst.setDuplex(PrinterSrc.duplex());
    PrinterDst.setColorMode(PrinterSrc.colorMode());
    PrinterDst.setCopyCount(PrinterSrc.copyCount());
    if (PrinterDst.printerName() == PrinterSrc.printerName()) return;
    const QString message = QStringLiteral("Erreur lors de la lecture des informations de l'imprimante ! "
                                           "(TransfererParamImpression : \"%1\")")
                                .arg(QStringLiteral("imprimante \"%1\" introuvable").arg(PrinterSrc.printerName()));
    ZUBLog::Signaler(message);
    AfficherMessage(message, mtError, {mbOK});
    throw EMoteurImpression(ceAutreErreur, message);
}
