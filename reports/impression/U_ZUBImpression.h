#pragma once
// Printer settings handed from one printer to another: device, page layout and copies.

class QPrinter;

class ZUBImpression {
public:
    ZUBImpression() = delete;
    // Logs a trace line first. When the destination does not take the source's device, the error
    // is logged, shown and raised again (EMoteurImpression).
    static void TransfererParamImpression(const QPrinter& PrinterSrc, QPrinter& PrinterDst);
};
