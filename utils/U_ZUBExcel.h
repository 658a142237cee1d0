#pragma once
// The suite's Excel add-in (an add-in workbook with a companion automation server program):
// finding, activating and removing it; the French names of print areas and titles; the export of
// a workbook to PDF. The add-in operations work on an application object the caller owns and
// raise its automation failures; the PDF export starts and quits its own instance and never
// raises.

#include "U_ZUBExcel_Automation.h"
#include "U_ZUBExcel_LibreOffice.h"

class ZUBExcel {
public:
    ZUBExcel() = delete;

    // The automation server class of the add-in's companion program.
    static const QString ClsidServeurComplement;

    // The position (from 1) of the first add-in named FichierXLA, ASCII letter case ignored; -1
    // when none.
    static int ExcelMacroComplInstalle(TExcelApplication& ExcelApplication, const QString& FichierXLA);
    // Installs the add-in, or makes Excel reload it; true when it was not in Excel's list before.
    static bool ExcelActiverMacroCompl(TExcelApplication& ExcelApplication, const QString& FichierXLA,
                                       const QString& FichierEXE);
    // Unregisters the companion program and deactivates the add-in.
    static void ExcelDesinstallerComplement(TExcelApplication& ExcelApplication, const QString& FichierXLA,
                                            const QString& FichierEXE);
    // Renames the names holding "Print_Area" to "Zone_d_impression", then those holding
    // "Print_Titles" to "Impression_des_titres" (letter case exact, whole name replaced).
    static void ExcelRenommerPrintAreaTitles(TExcelApplication& ExcelApplication);
    // The PDF of the workbook written in the temporary folder under the workbook's name with the
    // extension ".pdf"; empty on failure, the failure going to the error report. Excel is started
    // by DemarrerExcel: on this system, LibreOffice's converter when it is installed.
    static QString EnregistrerFichierExcelEnPdf(const QString& FichierExcel,
                                                const TFabriqueExcel& DemarrerExcel = CreerExcelParDefaut);
};
