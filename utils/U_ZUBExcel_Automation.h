#pragma once
// Excel's automation objects, reduced to the members ZUBExcel uses. Indexes start at 1, as in
// Excel's collections. Objects returned by reference belong to the application object.
//
// No Excel runs on this system: the PDF export goes through LibreOffice when it is installed
// (U_ZUBExcel_LibreOffice.h); CreerExcelNonInstalle fails as Excel's start fails on a computer
// without it; tests give the operations application objects of their own.

#include <QString>

#include <functional>
#include <memory>

// One add-in of the application's list.
class TExcelComplement {
public:
    virtual ~TExcelComplement() = default;
    virtual QString Name() const = 0;      // file name, "MACRO.XLA"
    virtual QString Path() const = 0;      // its folder, without trailing "\"
    virtual QString FullName() const = 0;  // folder and file name
    virtual bool Installed() const = 0;
    // Marking an add-in installed makes Excel load it.
    virtual void SetInstalled(bool Valeur) = 0;
};

class TExcelClasseur {
public:
    virtual ~TExcelClasseur() = default;
    virtual void Close(bool SaveChanges) = 0;
    // ExportAsFixedFormat of type PDF to that file, the other options left to Excel.
    virtual void ExportAsFixedFormatPDF(const QString& Fichier) = 0;
};

class TExcelApplication {
public:
    virtual ~TExcelApplication() = default;
    virtual void Connect() = 0;

    virtual int AddInsCount() const = 0;
    virtual TExcelComplement& AddIn(int Index) = 0;
    // Adds the add-in file to the list (copying it into Excel's folder when asked).
    virtual TExcelComplement& AddInsAdd(const QString& Fichier, bool CopyFile) = 0;

    virtual int WorkbooksCount() const = 0;
    virtual TExcelClasseur& WorkbooksAdd() = 0;
    virtual TExcelClasseur& WorkbooksOpen(const QString& Fichier) = 0;

    // The defined names of the workbooks (print areas, print titles ...).
    virtual int NamesCount() const = 0;
    virtual QString NameName(int Index) const = 0;
    virtual void SetNameName(int Index, const QString& Nom) = 0;

    virtual void SetDisplayAlerts(bool Valeur) = 0;
    virtual void Quit() = 0;
};

// Starts a new Excel instance ("Excel.Application"); raises when Excel cannot be started.
using TFabriqueExcel = std::function<std::unique_ptr<TExcelApplication>()>;

// The start of Excel on this system: EOSError "Excel n'est pas installé sur ce poste.".
std::unique_ptr<TExcelApplication> CreerExcelNonInstalle();
