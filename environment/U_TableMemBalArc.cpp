/*
 * Holds amounts per account and per period as objects attached to the rows of a sorted string
 * list. FDyn, set by the constructor, decides whether a new row gets a fixed array or a vector,
 * and the accessors test it before they cast the row's object to that type. Reading and writing
 * single amounts goes through Periode, which picks the right kind and checks the period.
 */
#include "U_TableMemBalArc.h"

#include "EGestion.h"

#include <memory>

namespace {

const QString MessageMelange =
    QStringLiteral("Impossible de mélanger les types TPerDC et TPerDCDyn au sein d'une même instance.");

[[noreturn]] void PeriodeHorsLimites(int P)
{
    throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : période %1").arg(P));
}

} // namespace

TTableMemBalArc::TTableMemBalArc()
{
    SetSorted(true);
    SetCaseSensitive(false);
    SetDuplicates(dupIgnore);
}

TTableMemBalArc::TTableMemBalArc(int LongueurPeriodesDynamiques)
    : TTableMemBalArc()
{
    FDyn = true;
    FLongueurPeriodeSiDyn = LongueurPeriodesDynamiques;
}

int TTableMemBalArc::Ajouter(const QString& S)
{
    int index = 0;
    // Find is asked first so that a known account returns its index at once, without building a
    // new object or touching its amounts.
    if (Find(S, index)) return index;
    if (FDyn) return AddObject(S, std::make_unique<TPerDCDyn>(static_cast<std::size_t>(FLongueurPeriodeSiDyn)));
    return AddObject(S, std::make_unique<TPerDC>());
}

void TTableMemBalArc::Supprimer(int Index)
{
    Delete(Index);
}

void TTableMemBalArc::ToutSupprimer()
{
    while (Count() > 0) Delete(0);
}

TPerDC TTableMemBalArc::LPerDC(int Idx) const
{
    if (FDyn)
        throw EGestion(
            QStringLiteral("Cette instance doit utiliser des périodes dynamiques. Utiliser la méthode PerDCDyn."));
    // Dereferencing into a return by value copies the array: changes to it don't reach the row
    // until EPerDC stores them.
    return *Objet<TPerDC>(Idx);
}

void TTableMemBalArc::EPerDC(int Idx, const TPerDC& Value)
{
    if (FDyn) throw EGestion(MessageMelange);
    *Objet<TPerDC>(Idx) = Value;
}

TPerDCDyn& TTableMemBalArc::LPerDCDyn(int Idx) const
{
    if (!FDyn)
        throw EGestion(
            QStringLiteral("Cette instance doit utiliser des périodes standards. Utiliser la méthode PerDC."));
    return *Objet<TPerDCDyn>(Idx);
}

void TTableMemBalArc::EPerDCDyn(int Idx, const TPerDCDyn& Value)
{
    if (!FDyn) throw EGestion(MessageMelange);
    *Objet<TPerDCDyn>(Idx) = Value;
}

TDebitCredit& TTableMemBalArc::Periode(int Num, int P) const
{
    if (FDyn) {
        TPerDCDyn& periodes = LPerDCDyn(Num);
        // The sign is tested before the cast to an unsigned index, which would turn -1 into a huge
        // number. Five periods accept 0 to 4.
        if (P < 0 || P >= static_cast<int>(periodes.size())) PeriodeHorsLimites(P);
        return periodes[static_cast<std::size_t>(P)];
    }
    TPerDC& periodes = *Objet<TPerDC>(Num);
    if (P < 0 || P >= static_cast<int>(periodes.size())) PeriodeHorsLimites(P);
    return periodes[static_cast<std::size_t>(P)];
}

Currency TTableMemBalArc::Lire(int Num, int P, TChoixDebitCredit DC) const
{
    const TDebitCredit& periode = Periode(Num, P);
    switch (DC) {
    case cdcDebit: return periode.Debit;
    case cdcCredit: return periode.Credit;
    case cdcBudget: return periode.Budget;
    }
    // Reached only by a value outside the three enumerators, for instance one cast from an
    // integer.
    return Currency();
}

Currency TTableMemBalArc::LireSolde(int Num, int P) const
{
    const TDebitCredit& periode = Periode(Num, P);
    return periode.Debit - periode.Credit;
}

void TTableMemBalArc::Ecrire(int Num, int P, TChoixDebitCredit DC, Currency C)
{
    TDebitCredit& periode = Periode(Num, P);
    switch (DC) {
    case cdcDebit: periode.Debit = C; break;
    case cdcCredit: periode.Credit = C; break;
    case cdcBudget: periode.Budget = C; break;
    }
}
