#pragma once
// The Excel application of this system for the export of a workbook to PDF: LibreOffice run
// without display ("soffice --headless --convert-to pdf"). It opens a workbook and exports it;
// everything else Excel offers (add-ins, defined names, new workbooks) fails as on a computer
// without Excel.

#include "U_ZUBExcel_Automation.h"

#include <QStringList>

// What is done to a document once LibreOffice has opened it, before its PDF is made.
struct TTraitementDocument {
    // Macro calls in order, each the macro's name then its arguments (all text; "" an empty one).
    // A macro the document lacks, or that fails, is answered by its name.
    QList<QStringList> Macros;
    // The document's own macros run when it has them, without arguments; none is missed.
    QStringList MacrosSiPresentes;
    // The links refreshed, then every formula recalculated.
    bool Recalculer = false;
    // A spreadsheet's pages printed without their page header and footer: its cells alone.
    bool CellulesSeules = false;
    // A spreadsheet's active sheet alone, its cells on one page however many they are.
    bool FeuilleActiveSeule = false;
    // The document is refused unless it opens as the kind its name says (".xls", ".xlsx", ".xlsm",
    // ".ods" a spreadsheet; ".doc", ".docx", ".odt" a text), rather than as text LibreOffice
    // makes of a damaged file.
    bool GenreVerifie = false;
    bool Vide() const { return Macros.isEmpty() && MacrosSiPresentes.isEmpty() && !Recalculer && !CellulesSeules && !FeuilleActiveSeule && !GenreVerifie; }
};

// Source (a workbook, a text document) turned into the PDF file Cible by LibreOffice's Programme
// without display, in a profile of its own, after Traitement; stopped after three minutes. Answers
// the macros that did not run, each "<name> : <reason>". Raises EOSError when LibreOffice cannot
// start, make the PDF or was stopped, EInOutError when a file cannot be read or written.
QStringList ConvertirEnPdfLibreOffice(const QString& Programme, const QString& Source, const QString& Cible,
                                      const TTraitementDocument& Traitement = {});

// Starts LibreOffice's converter Programme; an empty name fails as Excel's start does where it
// is not installed.
TFabriqueExcel FabriqueExcelLibreOffice(const QString& Programme);
// LibreOffice found on the search path ("soffice", then "libreoffice"), or none.
QString ProgrammeLibreOffice();
// The start of Excel on this system: LibreOffice's converter when it is installed.
std::unique_ptr<TExcelApplication> CreerExcelParDefaut();
