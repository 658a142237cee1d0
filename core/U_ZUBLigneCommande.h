#pragma once
// The command line of every program of the suite, checked before the program opens or writes
// anything: a switch it does not know (a misspelt one would otherwise be ignored and the program go
// on without it, on another firm or file) is named and the program ends with SortieLigneRefusee.
// The switches are then read through the parameter line (U_ZUBParametre).

#include <QString>
#include <QStringList>

class QCommandLineParser;

class ZUBLigneCommande {
public:
    ZUBLigneCommande() = delete;

    // The exit code of a program whose command line is refused: nothing was opened or written.
    static constexpr int SortieLigneRefusee = 2;

    // The switches the foundation beneath every program reads (the firm's opening, the client
    // platform, the data access, the windows), by name; a name ending in "=" or ":" takes its
    // value after that sign.
    static const QStringList& ParametresFondation();
    // The options a windowed Qt application takes for itself ("-platform xcb", "-style fusion"...),
    // written as AutresParametres takes them: a name ending with a blank takes the next argument as
    // its value.
    static const QStringList& OptionsFenetresQt();
    // The first argument the program does not take, as given up to its "=" included; empty when
    // every one is known. A switch (an argument beginning with "/") is known when it is a switch of
    // the foundation or one of AutresParametres (written as the known ones are: "/NOM", or "/NOM="
    // for a switch with a value), letter case aside. Any other argument ("--inconnu", "-AUTO", a
    // switch whose "/" was lost, a stray word) is unknown, unless AutresParametres holds it as an
    // option beginning with "-" (exact letter case, as Qt reads them; see OptionsFenetresQt).
    static QString ParametreInconnu(const QStringList& Arguments, const QStringList& AutresParametres = {});
    // The first switch (an argument beginning with "/") given twice, letter case aside ("/CONFIG:1"
    // and "/CONFIG=2" are one switch), named up to its separator included; empty when none is.
    // Only the first would be read: the other would be dropped without a word.
    static QString ParametreRepete(const QStringList& Arguments);
    // The first switch given with an empty value ("/CABINET=", or blanks only: read back trimmed,
    // "/CABINET= " is as empty), as given; empty when none is. A password switch (/MDPC=...) may be
    // empty: a password that is none.
    static QString ParametreVide(const QStringList& Arguments);
    // Message, a failure told by a program, on the error output, its lines kept and any other
    // control or invisible character it echoes written as its code (LignesMontrables).
    static void EcrireErreur(const QString& Message);
    // Why the program does not take Arguments, as one line ("Paramètre inconnu : /FICHER=",
    // "Paramètre répété : /FICHIER=", "Argument vide : /CABINET="); empty when it takes them.
    static QString RefusParametres(const QStringList& Arguments, const QStringList& AutresParametres = {});
    // "Paramètre inconnu : <Parametre>" on the error output, with where the list is given.
    static void SignalerParametreInconnu(const QString& Parametre);
    // Refus on the error output, with where the list is given.
    static void SignalerRefus(const QString& Refus);
    // Names the unknown or repeated switch of Arguments on the error output; false when there is one.
    static bool VerifierParametres(const QStringList& Arguments, const QStringList& AutresParametres = {});
    // The first argument (argv[0], the program, excluded) whose bytes are not a text the program
    // can take back as it was (not UTF-8: a name written in another encoding), named as
    // RefusParametres names an argument: a switch or option up to its "=", any other between
    // double quotes; empty when every one is.
    static QString ArgumentIllisible(int argc, const char* const* argv);
    // "Argument illisible : <ArgumentIllisible> (...)"; empty when every argument is a text.
    static QString RefusArgumentIllisible(int argc, const char* const* argv);
    // Names that argument on the error output; false when there is one.
    static bool VerifierArgumentsLisibles(int argc, const char* const* argv);
    // Parses Arguments (the program's, its name first) with Qt's parser: an unknown option or a
    // missing value is named on the error output as above; false then. The positional arguments
    // are the program's to check (a Linux path begins with "/" too), with PositionnelsEnTrop.
    static bool VerifierLigneCommande(QCommandLineParser& Ligne, const QStringList& Arguments);
    // Names the first positional argument of Ligne beyond the Attendus the program takes as an
    // unknown one; false when there is one.
    static bool VerifierPositionnelsEnTrop(const QCommandLineParser& Ligne, qsizetype Attendus);
    // Names on the error output an option of Ligne given twice though it is none of Repetables
    // (only the last would be read), or an option value given empty or blank (but those of
    // VidesPermis, where empty has a meaning: a password that is none) or a positional argument
    // given empty (a variable a script left unset); false then. Positionnels are the names of the program's positional
    // arguments, in their order, as its --help gives them.
    static bool VerifierVidesEtRepetes(const QCommandLineParser& Ligne, const QStringList& Repetables,
                                       const QStringList& Positionnels, const QStringList& VidesPermis = {});
    // "/?", "-?", "-h", "--help" or "/AIDE" among the arguments.
    static bool AideDemandee(const QStringList& Arguments);
    // The exit codes a program's --help states: 0 done, 1 Echec (what a failure leaves), 2 the
    // command line refused.
    static QString AideCodesSortie(const QString& Echec);
};
