#pragma once
// A Windows command line cut into the argument vector its program would see,
// so that programs start without any command interpreter.
//
// The program name runs to the next blank, or, when it begins with a double
// quote, to the next double quote. In the arguments, blanks and tabs separate,
// double quotes group and are removed, 2n backslashes before a quote give n
// backslashes and a grouping quote, 2n+1 give n backslashes and a literal
// quote, two quotes inside a group give one literal quote, and backslashes
// before anything else stand as they are.

#include <QString>
#include <QStringList>

class LigneCommande {
public:
    LigneCommande() = delete;

    // The program name, then its arguments; empty for a blank line.
    static QStringList Decouper(const QString& ligne);
    // Arguments only (a parameter text handed beside a program name).
    static QStringList DecouperArguments(const QString& parametres);
    // The program file of a command line, as an existence test reads it.
    static QString Programme(const QString& ligne);
};
