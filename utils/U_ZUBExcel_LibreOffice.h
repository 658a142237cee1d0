#pragma once
// The Excel application of this system for the export of a workbook to PDF: LibreOffice run
// without display ("soffice --headless --convert-to pdf"). It opens a workbook and exports it;
// everything else Excel offers (add-ins, defined names, new workbooks) fails as on a computer
// without Excel.

#include "U_ZUBExcel_Automation.h"

// Starts LibreOffice's converter Programme; an empty name fails as Excel's start does where it
// is not installed.
TFabriqueExcel FabriqueExcelLibreOffice(const QString& Programme);
// LibreOffice found on the search path ("soffice", then "libreoffice"), or none.
QString ProgrammeLibreOffice();
// The start of Excel on this system: LibreOffice's converter when it is installed.
std::unique_ptr<TExcelApplication> CreerExcelParDefaut();
