#include "ZubMessageDlg.h"

#include "FilPrincipal.h"
#include "InterfaceUtilisateur.h"

#include <Exceptions.h>
#include <U_ZUBLog.h>

#include <limits>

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
    return mrNone;
}

TMsgDlgBtn BoutonParDefaut(const TMsgDlgButtons& Boutons)
{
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
    if (!EstFilPrincipal()) {
        // Callers on other threads take 1 as the answer to any question.
        ZUBLog::Ecrire(QStringLiteral("_MessageDlg"), AMessage);
        return mrOk;
    }
    ZUBLog::Ecrire(QStringLiteral("ZubMessageDlg.Afficher"), AMessage);
    return InterfaceUtilisateur().AfficherDialogue({AMessage, ADialogType, AButtons, HelpCtx, Defaut});
}

std::uint16_t AfficherMessage(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                              int HelpCtx, std::uint16_t Defaut, QObject* FormAppel)
{
    const int reponse = ZubMessageDlg::Afficher(Msg, DlgType, Buttons, HelpCtx, Defaut, FormAppel);
    if (reponse < 0 || reponse > std::numeric_limits<std::uint16_t>::max())
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue"));
    return static_cast<std::uint16_t>(reponse);
}
