#pragma once
// A grid's rows written into a spreadsheet workbook (.xlsx), one sheet, one cell per
// tab-separated field. The workbook is written row by row and flushed as it goes, so a grid of
// several hundred thousand rows never has its workbook whole in memory.

#include <QString>
#include <QStringList>

class ZUBExportClasseur {
public:
    ZUBExportClasseur() = delete;

    // Writes Lignes (tab-separated fields) from cell A1 into a new workbook at Chemin. Raises
    // Exception when the workbook cannot be written or holds more rows than a sheet can.
    static void Ecrire(const QStringList& Lignes, const QString& Chemin);
};
