#pragma once
// The running program, the computer, the user and the other processes.

#include <QString>

class TStringList;

class ZUBSysteme {
public:
    ZUBSysteme() = delete;

    // The running program's file name without folder, lower case, double
    // quotes removed.
    static QString ObtenirNomExecutable();
    // The name that tells a program of the suite: an executable's file name without folder, double
    // quotes or extension, lower case ("zididorez" for "C:\Prog\ZIDIDOREZ.EXE" as for
    // "/opt/prog/zididorez"). A Linux build's programs carry no ".exe".
    static QString NomProgramme(const QString& Executable);
    // The running program is the program Nom (given with or without its extension), letter case
    // ignored. Every test of which program runs goes through it.
    static bool EstProgramme(const QString& Nom);
    // The computer's short host name (before the first "."), at most 15
    // characters, trimmed; "?" when empty.
    static QString ObtenirNomOrdinateur();
    // The login name of the user running the program; empty when the system
    // cannot tell.
    static QString ObtenirNomUtilisateur();
    // Empties Strings, then adds the executable file name of every running
    // process that can be seen.
    static void ObtenirListeProcessus(TStringList& Strings);
    // NomProcessus is one of those names, ignoring letter case.
    static bool EstProcessusActif(const QString& NomProcessus);
    // false: the program runs under a debugger. true: a window of the
    // development environment is open, which never happens here (false).
    static bool EstIDEEnExecution(bool ToutesInstances);
    // The local machine's value "MSIX" under "SOFTWARE\Orvane" is exactly "OUI".
    static bool EstExecutionMSIX();
};
