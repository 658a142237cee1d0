#include "U_ReperesDossier.h"

#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"

#include <QStringList>

namespace {

qint64 Maximum(TZUBDataBase& Base, const QString& Table, const QString& Champ)
{
    const auto requete = ZUBBdd::CreerRequete(Base, QStringLiteral("SELECT MAX(%1) FROM %2").arg(Champ, Table), true);
    return requete->Eof() || requete->Fields(0).IsNull() ? 0 : requete->Fields(0).AsLargeInt();
}

} // namespace

QString TReperesDossier::Texte() const
{
    return QStringList{QString::number(Ecriture), QString::number(Ligne), QString::number(Echeance), QString::number(Histo),
                       QString::number(LigneHisto)}
        .join(u';');
}

std::optional<TReperesDossier> TReperesDossier::Lire(const QString& Texte)
{
    const QStringList champs = Texte.split(u';');
    if (champs.size() != 5)
        return std::nullopt;
    qint64 valeurs[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        valeurs[i] = champs[i].toLongLong(&ok);
        if (!ok || valeurs[i] < 0)
            return std::nullopt;
    }
    return TReperesDossier{valeurs[0], valeurs[1], valeurs[2], valeurs[3], valeurs[4]};
}

TReperesDossier LireReperesDossier(TZUBDataBase& Base)
{
    return {Maximum(Base, QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE")),
            Maximum(Base, QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CODE")),
            Maximum(Base, QStringLiteral("ECHEANCE"), QStringLiteral("ECH_CODE")),
            Maximum(Base, QStringLiteral("HISTO_ECRITURE"), QStringLiteral("HE_CODE")),
            Maximum(Base, QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("HLE_CODE"))};
}

void RetirerAuDelaDesReperes(TZUBDataBase& Base, const TReperesDossier& Reperes)
{
    const QString ecr = QString::number(Reperes.Ecriture);
    const QString le = QString::number(Reperes.Ligne);
    const QString ech = QString::number(Reperes.Echeance);
    const QString he = QString::number(Reperes.Histo);
    const QString hle = QString::number(Reperes.LigneHisto);
    // Children first, so that no row is ever left pointing at a removed one.
    const QStringList requetes = {
        QStringLiteral("DELETE FROM ANALYTIQUE WHERE LE_CODE > %1").arg(le),
        QStringLiteral("DELETE FROM LIGNE_TVA_ENCAISSEMENT WHERE LE_CODE > %1").arg(le),
        QStringLiteral("DELETE FROM LIGNE_TVA_DECAISSEMENT WHERE LE_CODE > %1").arg(le),
        QStringLiteral("DELETE FROM ZUB_BANQUE_LIGNE WHERE LE_CODE > %1").arg(le),
        QStringLiteral("DELETE FROM ECHEANCE WHERE (ECH_CODE > %1) OR (LE_CODE > %2)").arg(ech, le),
        QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE (LE_CODE > %1) OR (ECR_CODE > %2)").arg(le, ecr),
        QStringLiteral("DELETE FROM TACHE WHERE ECR_CODE > %1").arg(ecr),
        QStringLiteral("DELETE FROM ECRITURE WHERE ECR_CODE > %1").arg(ecr),
        QStringLiteral("DELETE FROM HISTO_ANALYTIQUE WHERE HLE_CODE > %1").arg(hle),
        QStringLiteral("DELETE FROM HISTO_LIGNE_ECRITURE WHERE (HLE_CODE > %1) OR (HE_CODE > %2)").arg(hle, he),
        QStringLiteral("DELETE FROM HISTO_ECRITURE WHERE HE_CODE > %1").arg(he)};
    TZUBBlocTransactionnel bloc(Base);
    for (const QString& requete : requetes)
        ZUBBdd::ExecuterSQL(Base, requete);
    bloc.Valider();
}
