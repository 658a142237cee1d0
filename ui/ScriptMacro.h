#pragma once
// The macro script replayed on the windows, loaded at start-up, the state of
// its replay (current line, delay after each action, report) and the /NOMS
// mode (component names shown to help writing scripts).
//
// A script is a list of normalised lines: trimmed, comments and blank lines
// dropped, upper-cased except the texts after "DEBUT", "FIN" and "MESSAGE".
// The current line only moves forward. The windows replay it (TFicheMacro);
// the message dialog and the print dialog read their answers from it.
//
// An operator pauses, resumes or stops a replay with the control file
// "MACRO.LPS" of the user's temporary folder ("PAUSE", "LECTURE", "STOP").
//
// Main thread only.

#include <QString>
#include <QStringList>

#include <functional>

// Replay state of the process.
struct TEtatMacro {
    QStringList Script;      // normalised lines; empty when no script is loaded
    bool ScriptCharge = false;
    int Index = 0;           // current line
    bool ModeNoms = false;   // /NOMS
    int Delai = 0;           // milliseconds waited after each component action
    QStringList CompteRendu; // the replay report, one line per item
};

const TEtatMacro& EtatMacro();

// Title of the printed replay report.
QString TitreCompteRenduMacro();

// Sets the /NOMS mode, deletes the replay control file "MACRO.LPS" of the
// user's temporary folder, then loads Fichier, or when it is empty the file
// named by /MACRO (no script when there is none or it does not exist).
void ChargerMacro(const QString& Fichier = QString());
// A script is loaded and lines remain.
bool MacroEnCours();
// Empties the replay state (end of the program).
void LibererMacro();

// The current line; empty when no line remains.
QString LigneMacroCourante();
// Moves to the next line.
void AvancerMacro();
// Moves to Index (at most the line count).
void DefinirIndexMacro(int Index);
void DefinirDelaiMacro(int Millisecondes);

// The text before the first blank of Ligne, which keeps what follows it.
QString ExtrairePremierMot(QString& Ligne);

// Adds Ligne, without its double quotes, to the report, its control and invisible characters
// written as their codes (LignesMontrables); an empty line is not added.
void AjouterCompteRendu(const QString& Ligne);
void ViderCompteRendu();

// When a replay is in progress and the current line's first word is
// Instruction: Valeur receives the rest of the line before its first ";",
// trimmed, the line is consumed and the answer is true. Otherwise Valeur is
// empty, nothing is consumed and the answer is false.
bool LireInstructionMacro(const QString& Instruction, QString& Valeur);

// The index of the line that follows the block of the section whose header is
// at IndexEntete: the first "DEBUT" opens it, later ones nest, each "FIN"
// closes one ("FINCR" does not count). The line count when the block is not
// closed.
int FinDeSectionMacro(int IndexEntete);

enum class TControleMacro { Continuer, Pause, Lecture, Stop };
QString CheminControleMacro();
// The content of the control file; Continuer when it is absent or holds
// anything else.
TControleMacro LireControleMacro();

// Every wait of a replay (the delay after an action, the pause, a message
// shown for a moment) goes through this function; tests put theirs.
void AttendreMacro(int Millisecondes);
// Replaces the waiting function (the sleeping one when null); returns the former.
std::function<void(int)> DefinirAttenteMacro(std::function<void(int)> Attente);

// Prints (previews) the replay report. The reports install the printing; until
// then the report is kept and not printed.
void ImprimerCompteRenduMacro();
void DefinirImpressionCompteRenduMacro(std::function<void(const QString& Titre, const QStringList& Lignes)> Impression);
