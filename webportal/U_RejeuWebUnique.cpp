#include "U_RejeuWebUnique.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "SysUtils.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QCryptographicHash>

namespace {

QString NomMarque(const QString& Genre, int Code, const QString& Empreinte)
{
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(Empreinte.toUtf8(), QCryptographicHash::Sha1).toHex());
    return ZUBValSQLJet::Texte(Format(QStringLiteral("Rejeu web %s %d %s"), {Genre, Code, digest}));
}

}  // namespace

bool RejeuWebMarque(const QString& Genre, int Code, const QString& Empreinte)
{
    auto q = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta,
        QStringLiteral("SELECT COUNT(*) AS NB FROM INFOS_FENETRE WHERE IF_FENETRE = ") + NomMarque(Genre, Code, Empreinte), true);
    q->First();
    return !q->Eof() && q->Fields(0).AsInteger() > 0;
}

bool AppliquerRejeuWebUneFois(const QString& Genre, int Code, const QString& Empreinte, const std::function<bool()>& Appliquer,
                              const std::function<void()>& RetirerDeLaCopie)
{
    const QString marque = NomMarque(Genre, Code, Empreinte);
    if (!RejeuWebMarque(Genre, Code, Empreinte)) {
        TZUBTransactionEcriture transaction(DataModuleBDDCompta().DatabaseD_COMPTA());
        if (!Appliquer())
            return false;
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE) VALUES (%1)").arg(marque));
        transaction.Valider();
    }
    RetirerDeLaCopie();
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM INFOS_FENETRE WHERE IF_FENETRE = ") + marque);
    return true;
}
