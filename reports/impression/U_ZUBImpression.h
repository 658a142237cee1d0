#pragma once
// Printer settings handed from a printer to another printer, from a printer to a report, and from
// a report to another report. Each call writes a trace line first.

class QPrinter;
class TEtatBandes;

class ZUBImpression {
public:
    ZUBImpression() = delete;
    // The destination takes the source's device, then its copies. When it does not take the
    // device, the error is logged, shown and raised again (EMoteurImpression).
    static void TransfererParamImpression(const QPrinter& PrinterSrc, QPrinter& PrinterDst);
    // The report goes to the printer's queue, its printer (prepared when it is not) takes the
    // printer's device, and it takes the printer's copies. An error is logged, shown and raised
    // again.
    static void TransfererParamImpression(const QPrinter& PrinterSrc, TEtatBandes& QuickRepDst);
    // The destination takes the source's queue, paper (a custom size with its width and length),
    // orientation, copies, paper source and page range, and its printer (prepared when it is not)
    // the device of the source's printer. The source must be prepared. An error is logged and
    // shown, not raised.
    static void TransfererParamImpression(const TEtatBandes& QuickRepSrc, TEtatBandes& QuickRepDst);
};
