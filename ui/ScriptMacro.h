#pragma once
// The macro script replayed on the windows, loaded at start-up, and the
// /NOMS mode (component names shown to help writing scripts).

#include <QString>
#include <QStringList>

// Replay state of the process.
struct TEtatMacro {
    QStringList Script;      // normalised lines; empty when no script is loaded
    bool ScriptCharge = false;
    int Index = 0;           // current line
    bool ModeNoms = false;   // /NOMS
};

const TEtatMacro& EtatMacro();

// Sets the /NOMS mode, deletes the replay control file "MACRO.LPS" of the
// user's temporary folder, then loads Fichier, or when it is empty the file
// named by /MACRO (no script when there is none or it does not exist).
void ChargerMacro(const QString& Fichier = QString());
// A script is loaded and lines remain.
bool MacroEnCours();
// Empties the replay state (end of the program).
void LibererMacro();
