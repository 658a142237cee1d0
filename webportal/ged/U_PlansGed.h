#pragma once
// Whether and where documents go into the document store, without starting anything: the
// document-management program of the workstation, its folder and installation, the collaborator's
// right, the classification plans of the firm's commons (a function code mapped to a node of the
// document tree) and the nodes a search takes.

#include <QList>
#include <QString>

struct TPlanClas {
    int ArbogedID = -1;
    QString ArbogedCH;
};
using TListePlanClas = QList<TPlanClas>;

// The value that designates the document-management program the system drives.
inline constexpr int ProgrammeGedDocvane = 2;

// The plan Code of the commons: its node's path for display, its node id and whether filing is
// automatic; empty, -1 and false when the plan is absent.
void LirePlanClassement(const QString& Code, QString& ArbogedCH, int& ArbogedID, bool& ModeAuto);
int ArbogedIdPlanClassement(const QString& Code);
bool ModeAutoPlanClassement(const QString& Code);
// The node of the plan "CSAI" for the entries' documents: only when that plan files
// automatically, else -1.
int ArbogedIdPlanSaisie();
// Tabs and backslashes of a node path become "->".
QString FormaterCheminArbo(const QString& Chemin);

// 2 in client-access mode; otherwise the configuration's value, read once unless Forcer.
int ProgrammeGed(bool Forcer);
void AffecterProgrammeGed(int Valeur);
// The folder of the document-management programs: "/REPEXEGED" when given, else the document-
// store client's install folder; empty when that client is not installed. Computed once unless
// Forcer.
QString RepertoireExeGed(bool Forcer);
// A program of that folder ("VUDUR.EXE", "VUDur_Lanceur.exe"); the bare name when the folder is
// empty.
QString CheminProgrammeGed(const QString& Programme);
// True when the main program is found; otherwise a warning that says what is missing.
bool VerifierInstallationGed();
// The document store is the workstation's and the collaborator has the right "TGED".
bool GedAutorisee();
