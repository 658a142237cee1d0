/*
 * Turns a message and a set of buttons into a modal result. Afficher is the common path: it logs
 * the text, settles the answer itself off the main thread, then tries the macro script, and only
 * then asks the user interface. AfficherFMT and AfficherMessage wrap it, one formatting the text
 * first, the other narrowing the answer. The remaining functions translate buttons and dialog
 * types into results and French names, and keep no state.
 */
#include "ZubMessageDlg.h"

#include "FilPrincipal.h"
#include "InterfaceUtilisateur.h"
#include "ScriptMacro.h"

#include <Exceptions.h>
#include <SysUtils.h>
#include <U_ZUBLog.h>

#include <limits>

// The walk from mbYes to mbClose relies on the enumerators being consecutive; a button added
// outside these two bounds would be missed.
QList<TMsgDlgBtn> TMsgDlgButtons::Liste() const
{
    QList<TMsgDlgBtn> boutons;
    for (int b = mbYes; b <= mbClose; ++b)
        if (Contient(static_cast<TMsgDlgBtn>(b))) boutons << static_cast<TMsgDlgBtn>(b);
    return boutons;
}

int ResultatBouton(TMsgDlgBtn Bouton)
{
    switch (Bouton) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrHelp;
    case mbClose: return mrClose;
    }
    // Reached only by a value outside the enumeration; mrNone then means no answer.
    return mrNone;
}

TMsgDlgBtn BoutonParDefaut(const TMsgDlgButtons& Boutons)
{
    // Yes, No and Cancel give mbYes, and Abort, Retry and Ignore give mbRetry. Abort with Ignore
    // holds none of the three preferred buttons, so the first in enumeration order, mbAbort, is
    // taken.
    for (TMsgDlgBtn prefere : {mbOK, mbYes, mbRetry})
        if (Boutons.Contient(prefere)) return prefere;
    const QList<TMsgDlgBtn> liste = Boutons.Liste();
    // A dialog without buttons shows OK.
    return liste.isEmpty() ? mbOK : liste.first();
}

QString NomTypeDialogue(TMsgDlgType Type)
{
    switch (Type) {
    case mtWarning: return QStringLiteral("Avertissement");
    case mtError: return QStringLiteral("Erreur");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirmation");
    case mtCustom: break;
    }
    return QStringLiteral("Message");
}

QString NomBouton(TMsgDlgBtn Bouton)
{
    switch (Bouton) {
    case mbYes: return QStringLiteral("Oui");
    case mbNo: return QStringLiteral("Non");
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Annuler");
    case mbAbort: return QStringLiteral("Abandonner");
    case mbRetry: return QStringLiteral("Réessayer");
    case mbIgnore: return QStringLiteral("Ignorer");
    case mbAll: return QStringLiteral("Tous");
    case mbNoToAll: return QStringLiteral("Non à tout");
    case mbYesToAll: return QStringLiteral("Oui à tout");
    case mbHelp: return QStringLiteral("Aide");
    case mbClose: return QStringLiteral("Fermer");
    }
    return QString();
}

int ZubMessageDlg::Afficher(const QString& AMessage, TMsgDlgType ADialogType, const TMsgDlgButtons& AButtons,
                            int HelpCtx, std::uint16_t Defaut, QObject* FormAppel)
{
    // This test comes first so that neither the macro script nor the user interface is touched
    // from another thread. Even a Yes/No question gets mrOk here, not mrYes, so such callers must
    // not wait for mrYes.
    if (!EstFilPrincipal()) {
        // Callers on other threads take 1 as the answer to any question.
        ZUBLog::Ecrire(QStringLiteral("_MessageDlg"), AMessage);
        return mrOk;
    }
    ZUBLog::Ecrire(QStringLiteral("ZubMessageDlg.Afficher"), AMessage);
    const TDemandeDialogue demande{AMessage, ADialogType, AButtons, HelpCtx, Defaut};
    if (MacroEnCours()) {
        const int reponse = ReponseMacro(AMessage, AButtons, Defaut);
        // mrNone means the script had nothing to say: the message then falls through to the
        // ordinary dialog below. That happens with no CONFIRMATION line and a Defaut of 0, or with
        // an answer word that is not in the table.
        if (reponse != mrNone) {
            InterfaceUtilisateur().MontrerDialogueBref(demande, reponse, DureeMessageMacro);
            return reponse;
        }
    }
    return InterfaceUtilisateur().AfficherDialogue(demande);
}

// For the line "CONFIRMATION OUI", mot receives the first word and reste keeps "OUI", which the
// table turns into mrYes. The word must match exactly, capitals included.
int ZubMessageDlg::ReponseMacro(const QString& AMessage, const TMsgDlgButtons& AButtons, std::uint16_t Defaut)
{
    QString reste = LigneMacroCourante();
    const QString mot = ExtrairePremierMot(reste);
    // Only the set made of OK alone is a plain notice. It leaves the current script line in place,
    // even a CONFIRMATION, for the next question.
    if (AButtons == TMsgDlgButtons{mbOK}) {
        AjouterCompteRendu(AMessage);
        return mrOk;
    }
    if (mot != u"CONFIRMATION") return Defaut;
    // The line is consumed before its answer is looked up, so an unknown word is not met again by
    // the next question.
    AvancerMacro();
    static const struct {
        const char16_t* Mot;
        int Reponse;
    } reponses[] = {{u"OK", mrOk},         {u"ANNULER", mrCancel}, {u"OUI", mrYes},
                    {u"NON", mrNo},        {u"IGNORER", mrIgnore}, {u"RECOMMENCER", mrRetry}};
    for (const auto& r : reponses)
        if (reste == QStringView(r.Mot)) return r.Reponse;
    return mrNone;
}

int ZubMessageDlg::AfficherFMT(const QString& AMessage, const QList<TVarRec>& Args, TMsgDlgType ADialogType,
                               const TMsgDlgButtons& AButtons, int HelpCtx, std::uint16_t Defaut, QObject* FormAppel)
{
    // Formatting comes before everything else, so the log and the replay report receive the
    // finished text.
    return Afficher(Format(AMessage, Args), ADialogType, AButtons, HelpCtx, Defaut, FormAppel);
}

std::uint16_t AfficherMessage(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                              int HelpCtx, std::uint16_t Defaut, QObject* FormAppel)
{
    const int reponse = ZubMessageDlg::Afficher(Msg, DlgType, Buttons, HelpCtx, Defaut, FormAppel);
    // Accepted answers run from 0 to 65535. A result of -1 or 70000 raises the error instead of
    // being silently cut to 16 bits by the cast.
    if (reponse < 0 || reponse > std::numeric_limits<std::uint16_t>::max())
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue"));
    return static_cast<std::uint16_t>(reponse);
}
