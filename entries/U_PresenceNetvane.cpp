/*
 * Answers from cached flags: the first question goes through Lire, which looks the entry up and
 * stores the result with Definir, and later questions reuse it until Oublier is called.
 */
#include "U_PresenceNetvane.h"

#include "D_BDDCompta.h"
#include "U_GenEcrSuppression.h"

void TPresenceNetvane::Lire(TEcriture& Ecriture)
{
    if (FConnue) return;
    // Without a positive code there is nothing to look up.
    const TPresenceCopie presence = Ecriture.ECR_CODE > 0 ? PresenceDansCopie(Ecriture.ECR_CODE) : TPresenceCopie();
    if (DossierPublieSurWeb(false)) Ecriture.ECR_CODE_MYSQL = presence.EcrCodeMySQL;
    Definir(presence.Existe, presence.Supprimee);
}

bool TPresenceNetvane::Existe(TEcriture& Ecriture)
{
    Lire(Ecriture);
    return FExiste;
}

bool TPresenceNetvane::Supprimee(TEcriture& Ecriture)
{
    Lire(Ecriture);
    return FSupprimee;
}

bool TPresenceNetvane::IgnorerSynchroMySQL(TEcriture& Ecriture)
{
    return Supprimee(Ecriture) || !Existe(Ecriture);
}

void TPresenceNetvane::Definir(bool Existe, bool Supprimee)
{
    FExiste = Existe;
    FSupprimee = Supprimee;
    FConnue = true;
}
