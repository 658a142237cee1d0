#pragma once
// Starting programs. A Windows command line ("prog" arg "a b" ...) is cut into
// an argument vector with the Windows quoting rules and the program is started
// directly, never through a command interpreter: nothing in the arguments is
// ever interpreted.

#include "Exceptions.h"

#include <QString>
#include <QStringList>

#include <cstdint>

MELIX_EXCEPTION(EZUBExecuter, Exception);

// The show modes callers pass; programs here have no window to show, so they
// are accepted and have no effect.
inline constexpr std::uint16_t SW_HIDE = 0;
inline constexpr std::uint16_t SW_SHOWNORMAL = 1;
inline constexpr std::uint16_t SW_SHOWMINIMIZED = 2;
inline constexpr std::uint16_t SW_SHOWMAXIMIZED = 3;
inline constexpr std::uint16_t SW_SHOW = 5;
inline constexpr std::uint16_t SW_MINIMIZE = 6;

// A started process: its process id; 0 for none.
using THandleProcessus = std::int64_t;

class ZUBExecuter {
public:
    ZUBExecuter() = delete;

    // Starts the command line Programme. With ControlerExistance, a program
    // file that does not exist raises EZUBExecuter "Programme \"%s\" non
    // trouvé !". Returns the process, to be waited for by the caller, or 0
    // when the start failed or LibererHandle is true (the process is then
    // reaped in the background when it ends).
    static THandleProcessus ExecWin(const QString& Programme, bool ControlerExistance, std::uint16_t Affichage,
                                    bool LibererHandle);
    // ExecWin, then waits for the end of the process and returns its exit
    // code; -1 when it could not be started. A process ended by a signal has
    // no exit code that fits: ERangeError.
    static int ExecDOS(const QString& Programme, bool ControlerExistance, std::uint16_t Affichage);
    // ExecDOS for a program and its arguments given apart (the program first): they reach the
    // program as they stand, whatever quotes or blanks they hold.
    static int ExecArguments(const QStringList& Arguments);
    // Opens Programme with the parameters (a program is run, a document given
    // to the desktop's opener) and waits for the end; with AffMess tells the
    // user whether it could be started. RunAdmin asks for no elevation here:
    // the program runs as the current user.
    static void ExecShellAttendre(const QString& Programme, const QString& Parametres, bool RunAdmin, bool AffMess,
                                  int AffOption);
    // Opens Programme with the parameters without waiting, in the program's
    // folder (none for a relative path). With VerifExistance, an absent
    // program is reported by a warning and nothing is started.
    static void LancePrg(const QString& Programme, const QString& Parametres, bool VerifExistance);

private:
    // Waits for the process and answers its exit code, -1 for none started.
    static int CodeDeSortie(THandleProcessus Processus);
};
