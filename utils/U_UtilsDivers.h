#pragma once
// General helpers every part of the program calls: the start-up of the
// program's settings, the application mode, routines that hand over to the
// helper classes (strings, SQL literals, formats, parameter line, log,
// registry, processes, files, password scrambling, form registry) and small
// utilities of their own (SQL escaping, number and date tests, URL
// parameters, environment variables, binary texts, file versions).
//
// The routines that need a database live in the data layer
// (U_UtilsDiversBdd.h); the command objects in U_UtilsDiversExecuter.h and the
// small containers in U_UtilsDiversListes.h.
//
// No locks: everything but the start-up and DefinirModeApplicatif may run on
// any thread.

#include "Currency.h"
#include "Exceptions.h"
#include "TDateTime.h"
// CrypterMotDePasse and DecrypterMotDePasse are reached through this header.
#include "U_Cryptage.h"
#include "U_ZUBExecuter.h"
#include "U_ZUBFormater.h"
#include "U_ZUBRegistre.h"

#include <TZUBCreerFiches.h>

#include <QString>
#include <QStringList>

#include <cstdint>

class QObject;
class TStringList;

// ---- start-up

// The program's entry point starts the core services in this order:
//     ZUBLog::Initialiser();
//     ZUBParametre::Initialiser(argc, argv);
//     InitialiserUtilsDivers();
// and ends them with ZUBParametre::Finaliser() and ZUBLog::Finaliser().

// The rich-text components set to French, then InitialiserDemarrage.
void InitialiserUtilsDivers();

// Creates the error report in the user's temporary folder, identifies the
// program in it, sets the trace from /TRACER or the registry value "Tracer",
// loads the visual styles (unless /THEME-) and the macro script, sets the
// forced background colour from /COULEUR and resets the application mode. A
// /COULEUR value that is not an integer raises EConvertError, which stops the
// start.
void InitialiserDemarrage();

// "Compilé avec les directives suivantes : " and the program's build options.
void SignalerDirectivesCompilation();

// ---- application mode: 0 (none) until set once

MELIX_EXCEPTION(EModeApplicatif, Exception);

// Records Mode; a mode already recorded raises EModeApplicatif.
void DefinirModeApplicatif(std::uint8_t Mode);
std::uint8_t ModeApplicatif();

class InfosIDE {
public:
    InfosIDE() = delete;
    // This program is never a module loaded by its development environment.
    static bool EstProcessIDE() { return false; }
};

// ---- forwarders: each behaves exactly as its target

int PosIgnoreCase(const QString& SousChaine, const QString& Chaine);
QString ExtraireEltSyntaxical(QString& Chaine, QChar Separateur);
QString ExtraireEltSyntaxical(QString& Chaine, const QString& Separateur);
// Raises EZUBException for a text that is not an integer.
int ConvertirEnEntier(const QString& Chaine);
QString FormaterMemo(const QString& Memo);
void ChargerRichEdit(const QString& RichText, QObject* ObjetRichEdit);
// The plain text of a rich text (U_TexteRTF); empty for an empty text.
QString ConvertirRTFEnTexte(const QString& RichText);
bool ConvertirOEMEnChar(const QString& Src, QString& Dst);
QString ValSQLMonnaie(Currency Valeur);
QString ValSQLDouble(double Valeur);
QString ValSQLBooleen(bool Valeur);
Currency ArrondiMonnetaire(double C);
QString FormaterNombre(TZUBTypeChamp Fmt, double Nb);
bool ParametreExiste(const QString& Param);
QString LireParametre(const QString& Param, QChar Separateur = u'=', QChar SepParams = u' ');
void SignalerErreur(const QString& Chaine);
void SignalerInfo(const QString& Chaine);
void Tracer(const QString& Methode, const QString& Chaine = QString());
bool TraceActive();
QString LireRegistre(HKEY CleGlobale, const QString& CleLocale, const QString& Entree);
THandleProcessus ExecWin(const QString& Programme, bool ControlerExistance, std::uint16_t Affichage,
                         bool LibererHandle);
void ExecShellAttendre(const QString& Programme, const QString& Parametres, bool RunAdmin, bool AffMess,
                       int AffOption);
// Read-only, hidden, system and archived files of the pattern.
void ChercherFichiers(const QString& Repertoire, const QString& Fichiers, TStringList& Liste);
int CompterNombreLignes(const QString& Fichier);
// The temporary folder with a trailing separator.
QString ObtenirRepertoireTemp();
int HexaEnEntier(const QString& Chaine);
TZUBCreerFiches& ObtenirCreerFiches();
// Creates a TFiche into Fiche through the form registry, unless it holds one.
template <class TFiche>
void CreerFiche(TFiche*& Fiche)
{
    ObtenirCreerFiches().CreerFiche(Fiche);
}
QString MotDePassePDF();

// ---- SQL texts

// Safe inside a double-quoted Jet literal: '"' doubled, "#", "*" and "?"
// between brackets, ":" replaced by a blank.
QString EchapperChaineJet(const QString& Chaine);
// Backslash escaping: "\" doubled; the quote ("'" or "\"") preceded by "\";
// with EchapperJokers "%" and "_" too.
QString EchapperChaineSQL(const QString& Chaine, const QString& Guillemet, bool EchapperJokers);
// EchapperChaineSQL with the double quote, between double quotes.
QString TexteSQLEchappe(const QString& Chaine);
// Between double quotes, nothing escaped.
QString EntreGuillemets(const QString& Chaine);
// Between double quotes, inner double quotes doubled.
QString ValSQLTexte(const QString& Chaine);
// The text, or "\"\"" when it is empty.
QString ValeurOuGuillemets(const QString& Chaine);
// "CONCAT(a,b,...)": an empty or blank element between double quotes, others
// as they are (expressions or columns).
QString ConcatSQL(const QStringList& Elements);

// ---- texts and numbers

// Replaces every occurrence (Tout) or the first one, letter case exact;
// returns how many occurrences there were before replacing.
int RemplacerChaine(QString& Chaine, const QString& Ancienne, const QString& Nouvelle, bool Tout);
QString SoulignesEnEspaces(const QString& Chaine);
// Trimmed; a "-" first, then digits and decimal separators (of the process
// settings), blanks from the second character when EspacesAutorises. Empty
// and "-" alone are not numeric.
bool EstNumerique(const QString& Chaine, bool EspacesAutorises = false);
bool EstNumeriqueOuVide(const QString& Chaine);
int BooleenEnEntier(bool Valeur);
// A text of "0" and "1" (any other character counts as 0), the last one
// weighing 1. 256 characters or more raise ERangeError; a value past the
// 32-bit signed range EIntOverflow.
int BinaireEnEntier(const QString& Chaine);
// The binary digits without leading zero ("0" for 0); a negative value gives
// its 32 bits of two's complement.
QString EntierEnBinaire(int Valeur);
// -1 when absent; without CasSensible a-z and A-Z compare equal.
int IndexDansTableau(const QString& Chaine, const QStringList& Tableau, bool CasSensible);

// ---- dates

// The date of a text in the short date format; 0 for a blank text or a text
// that is not a date.
TDateTime ConvertirChaineEnDate(const QString& Chaine);
// A month outside 1..12 raises ERangeError.
int NbJoursDansMois(int Mois, int Annee);
bool EstDernierJourMois(TDateTime LaDate);

// ---- settings, paths and environment

// The value of a parameter after the first "?": "&" between pairs, "=" in a
// pair, names compared without a-z case, first match; no percent-decoding.
QString LireParametreURL(const QString& URL, const QString& Nom);
QString CleRegistreGlobal();
QString SeparateurListe();
// The text before the last separator ("\" or "/") that is not the final
// character; empty when there is none.
QString ExtraireRepertoireParent(const QString& Chemin);
// The folder exists and, unless RelatifAccepte, its path is not relative.
bool RepertoireExiste(const QString& Chemin, bool RelatifAccepte);
// %NAME% replaced by the environment variable (name compared without case),
// an unknown one left as written; the result trimmed; the text unchanged
// when the result passes 1023 characters.
QString DevelopperVariablesEnvironnement(const QString& Chaine);
// %APPDATA%, else the user's configuration folder.
QString RepertoireAppData();
// %ProgramFiles%, else "/opt".
QString RepertoireProgramFiles();
// The installation's "RepExe" (local machine, "SOFTWARE\Orvane\Production"),
// double quotes removed; empty unless an existing folder given by an
// absolute path.
QString ObtenirRepExe();
// Opening the file read-only; a missing or unreadable file raises EInOutError.
qint64 TailleFichier(const QString& Fichier);
int CompterFichiers(const QString& Repertoire, const QString& Fichiers);
// The program runs in a remote session (SSH or remote desktop).
bool EstSessionDistante();
void NeRienFaire();

// ---- versions

// The four numbers of the file's version; all 0 without version.
void LireVersionFichier(const QString& Fichier, int& Majeure, int& Mineure, int& Release, int& Construction);
// The same, plus the file's modification date; the running program when
// Fichier is empty.
void LireVersionEtDateFichier(int& Majeure, int& Mineure, int& Release, int& Construction, TDateTime& DateFichier,
                              const QString& Fichier);
// The 25 version keys, in order.
const QStringList& ClesVersion();
// "key=value" for each version key the file's version information holds.
void LireInfosVersion(const QString& Fichier, TStringList& Liste);
