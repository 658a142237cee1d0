#include "U_UtilsDiversTransaction.h"

#include "U_ZUBBdd.h"

#include <algorithm>

TTransaction::TTransaction(TZUBDataBase& MySQLDataBase) : FConnexion(&MySQLDataBase) {}

void TTransaction::SetMaxRequetes(int MaxRequetes)
{
    FMaxRequetes = std::max(1, MaxRequetes);
}

void TTransaction::ExecuterSQL(const QString& Requete)
{
    FRequetes.Add(Requete);
    if (FRequetes.Count() >= FMaxRequetes) Valider();
}

void TTransaction::Valider()
{
    QString lot;
    int nombre = 0;
    for (int i = 0; i < FRequetes.Count(); ++i) {
        const QString& requete = FRequetes[i];
        lot += requete;
        if (!requete.endsWith(u';')) lot += u';';
        if (++nombre == FMaxRequetes) {
            ZUBBdd::ExecuterSQL(*FConnexion, lot);
            lot.clear();
            nombre = 0;
        }
    }
    if (!lot.isEmpty()) ZUBBdd::ExecuterSQL(*FConnexion, lot);
    FRequetes.Clear();
}

void TTransaction::Annuler(int APartirDe)
{
    if (APartirDe < 0) throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(APartirDe));
    while (FRequetes.Count() > APartirDe) FRequetes.Delete(FRequetes.Count() - 1);
}
