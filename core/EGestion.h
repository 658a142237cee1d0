#pragma once
// The business exception: every refusal the user is meant to read (a dossier not found, a
// forbidden operation, a wrong setting) is an EGestion carrying a French sentence, shown or
// logged as it stands. Other subsystems derive their own business exceptions from it.

#include "Exceptions.h"

class EGestion : public Exception {
public:
    // The message is Msg without the blanks and control characters (every character up to
    // U+0020) at either end; an inner line break stays.
    explicit EGestion(const QString& Msg, bool ErreurInattendue = false);
    QString ClassName() const override { return QStringLiteral("EGestion"); }

    // The raiser marks the error as unexpected.
    bool ErreurInattendue() const { return FErreurInattendue; }

private:
    bool FErreurInattendue = false;
};

// The program must end with this exit code: raised instead of ending the process where it
// stands, so that what is open is closed on the way out; the program's entry point turns it into
// its exit code. The message, when not empty, has been shown or written already.
class EArretApplication : public Exception {
public:
    explicit EArretApplication(int CodeSortie, const QString& Message = QString());
    QString ClassName() const override { return QStringLiteral("EArretApplication"); }
    int CodeSortie() const { return FCodeSortie; }

private:
    int FCodeSortie;
};

// The message of any exception: an exception of the program gives its French message, another
// its what() text.
QString MessageException(const std::exception& E);
