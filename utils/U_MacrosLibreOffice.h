#pragma once
// A document worked on by LibreOffice before its PDF is made: LibreOffice started without display
// and listening on a private pipe, driven through its Python bridge (python3-uno), which opens the
// document hidden with its own macros off (none bound to its opening or its events runs), runs
// the macros asked for by name (a workbook's VBA code made executable then, for what LibreOffice's
// VBA support can run), refreshes the links,
// recalculates, leaves a spreadsheet's page headers and footers out when asked, exports the PDF and
// ends LibreOffice.

#include "U_ZUBExcel_LibreOffice.h"

class QProcess;

// How long LibreOffice may go without using the processor before it is stopped: a loaded machine
// slows it down without stopping it, one waiting on nothing is stopped.
constexpr int DelaiLibreOfficeMs = 180000;
// How long it may work on one document in all, however busy it keeps.
constexpr int DureeMaxLibreOfficeMs = 30 * 60 * 1000;

// The argument that gives LibreOffice a profile of its own in the folder Travail.
QString ProfilLibreOffice(const QString& Travail);
// Starts LibreOffice in a process group of its own: its launcher starts the office process, which
// stopping the launcher alone would leave running.
void DemarrerLibreOffice(QProcess& Processus, const QString& Programme, const QStringList& Arguments);
// Stops LibreOffice's whole process group and waits for the launcher.
void ArreterLibreOffice(QProcess& Processus);
// Waits for Processus to end while it or the process group Groupe (LibreOffice's, 0 for none) keeps
// using the processor: false once DelaiLibreOfficeMs passed without either using it, or after
// DureeMaxLibreOfficeMs in all. Processus is left running then, for its caller to stop.
bool AttendreLibreOffice(QProcess& Processus, qint64 Groupe);

// Traitement on Source (a local path), then its PDF written as Produit; Travail is a private
// folder for the profile and the driver. Answers the macros that did not run, "<name> : <reason>";
// raises EOSError when LibreOffice or its bridge cannot start, fails, or is stopped.
QStringList TraiterEtConvertir(const QString& Programme, const QString& Travail, const QString& Source,
                               const QString& Produit, const TTraitementDocument& Traitement);
