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

// Each batch leaves the queue once the database has taken it: after a failure the queue holds
// the refused batch and what follows, so sending again never repeats a write.
void TTransaction::Valider()
{
    int envoyees = 0;
    const auto retirerEnvoyees = [&] {
        TStringList reste;
        for (int i = envoyees; i < FRequetes.Count(); ++i)
            reste.Add(FRequetes[i]);
        FRequetes.Assign(reste);
    };
    QString lot;
    int nombre = 0;
    try {
        for (int i = 0; i < FRequetes.Count(); ++i) {
            const QString& requete = FRequetes[i];
            lot += requete;
            if (!requete.endsWith(u';')) lot += u';';
            if (++nombre == FMaxRequetes || i == FRequetes.Count() - 1) {
                ZUBBdd::ExecuterSQL(*FConnexion, lot);
                envoyees = i + 1;
                lot.clear();
                nombre = 0;
            }
        }
    } catch (...) {
        retirerEnvoyees();
        throw;
    }
    FRequetes.Clear();
}

void TTransaction::Annuler(int APartirDe)
{
    if (APartirDe < 0) throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(APartirDe));
    while (FRequetes.Count() > APartirDe) FRequetes.Delete(FRequetes.Count() - 1);
}
