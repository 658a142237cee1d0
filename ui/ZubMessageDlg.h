#pragma once
// Message dialogs: every question, warning and error message goes through
// ZubMessageDlg::Afficher, which records the message as a trace line and hands
// it to the process-wide user interface (see InterfaceUtilisateur.h). Off the
// main thread nothing is shown and the answer is 1 (OK).
//
// While a macro script is replayed (ScriptMacro.h) the answer may come from
// the script: a message with the single button OK goes to the replay report
// and is answered OK; a question is answered by a current line
// "CONFIRMATION <answer>" (OK, ANNULER, OUI, NON, IGNORER, RECOMMENCER), which
// is consumed, or else by the caller's Defaut. Such a message is shown for
// 800 ms without waiting; any other goes to the user.

#include <VarRec.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <initializer_list>

class QObject;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
    mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore,
    mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};

// A set of dialog buttons.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> Boutons)
    {
        for (TMsgDlgBtn b : Boutons) FBits |= Bit(b);
    }
    constexpr bool Contient(TMsgDlgBtn Bouton) const { return (FBits & Bit(Bouton)) != 0; }
    constexpr bool EstVide() const { return FBits == 0; }
    constexpr bool operator==(const TMsgDlgButtons&) const = default;
    // The buttons of the set, in the order of TMsgDlgBtn.
    QList<TMsgDlgBtn> Liste() const;

private:
    static constexpr std::uint32_t Bit(TMsgDlgBtn b) { return 1u << static_cast<int>(b); }
    std::uint32_t FBits = 0;
};

inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline constexpr TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// Modal results: the answers of a dialog.
enum : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

// The modal result a button gives.
int ResultatBouton(TMsgDlgBtn Bouton);
// The button a dialog of these buttons answers when nobody chooses: OK, else
// Yes, else Retry, else the first button.
TMsgDlgBtn BoutonParDefaut(const TMsgDlgButtons& Boutons);
// French names, as written in the error report of an unattended run.
QString NomTypeDialogue(TMsgDlgType Type);
QString NomBouton(TMsgDlgBtn Bouton);

class ZubMessageDlg {
public:
    ZubMessageDlg() = delete;
    // Shows the message and returns the modal result chosen. Defaut is the
    // answer given on the user's behalf by an unattended run (0: none).
    // FormAppel, the calling form, does not change what is shown.
    static int Afficher(const QString& AMessage, TMsgDlgType ADialogType, const TMsgDlgButtons& AButtons,
                        int HelpCtx = 0, std::uint16_t Defaut = 0, QObject* FormAppel = nullptr);
    // Afficher with AMessage formatted with Args (Format's rules: %s, %d ...).
    static int AfficherFMT(const QString& AMessage, const QList<TVarRec>& Args, TMsgDlgType ADialogType,
                           const TMsgDlgButtons& AButtons, int HelpCtx = 0, std::uint16_t Defaut = 0,
                           QObject* FormAppel = nullptr);

    // How long a message answered by the macro script stays on screen.
    static constexpr int DureeMessageMacro = 800;

private:
    // The answer the macro script gives, 0 when it gives none.
    static int ReponseMacro(const QString& AMessage, const TMsgDlgButtons& AButtons, std::uint16_t Defaut);
};

// Afficher with the same arguments, its answer as a 16-bit value (ERangeError
// when it does not fit).
std::uint16_t AfficherMessage(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                              int HelpCtx = 0, std::uint16_t Defaut = 0, QObject* FormAppel = nullptr);
