/*
 * Checks a unit's label and bounds, supplies the default bounds and builds the SQL that rewrites
 * the copy's UNITE table. The functions share no state and touch no database: callers receive a
 * refusal, a value or a list of statements to act on. The two limits below serve as the bounds of
 * a new unit, the lower one also as the smallest four-decimal quantity.
 */
#include "U_ControleUnite.h"

#include "U_ZUBValSQL.h"

namespace {

// Raw values count ten-thousandths: 1 is 0.0001 and 9999999999 is 999999.9999.
const Currency UnDixMillieme = Currency::FromRaw(1);
const Currency Maximum = Currency::FromRaw(9999999999LL);

// QString::number writes a point whatever the locale; a decimal comma would split the number in
// two inside VALUES.
QString Nombre4(Currency Valeur)
{
    return QString::number(Valeur.ToDouble(), 'f', 4);
}

} // namespace

TUnite NouvelleUnite(const QString& Code)
{
    TUnite u;
    u.UN_CODE = Code;
    u.UN_DEC = 4;
    u.UN_MINQTE = UnDixMillieme;
    u.UN_MAXQTE = Maximum;
    u.UN_MINPRIXUNI = UnDixMillieme;
    u.UN_MAXPRIXUNI = Maximum;
    return u;
}

std::optional<TRefusUnite> ControlerUnite(const TUnite& Unite)
{
    if (Unite.UN_LIB.trimmed().isEmpty())
        return TRefusUnite{QStringLiteral("Vous devez saisir un libellé pour l'unité"), TChampUnite::Libelle};
    // Equal bounds pass, which fixes the quantity to one value.
    if (Unite.UN_MAXQTE < Unite.UN_MINQTE)
        return TRefusUnite{QStringLiteral("La quantité minimale ne peut être supérieure à celle maximale"),
                           TChampUnite::MinQte};
    if (Unite.UN_MAXPRIXUNI < Unite.UN_MINPRIXUNI)
        return TRefusUnite{QStringLiteral("Le prix unitaire minimum ne peut être supérieure à celui maximum"),
                           TChampUnite::MinPrixUni};
    // Currency has four decimals, so anything above zero is at least 0.0001. As the maximum was
    // already found not below the minimum, it is positive too once this passes.
    if (Unite.UN_MINPRIXUNI <= Currency())
        return TRefusUnite{QStringLiteral("Le prix unitaire minimum ne peut être inférieur à 0.0001"),
                           TChampUnite::MinPrixUni};
    if (Unite.UN_MINQTE <= Currency())
        return TRefusUnite{QStringLiteral("La quantité minimale ne peut être inférieure à 0.0001"), TChampUnite::MinQte};
    return std::nullopt;
}

// Raw 100 is 0.01. A count other than 0 or 2, such as 3, gets 0.0001.
Currency QuantiteMinimale(int Decimales)
{
    if (Decimales == 0) return Currency(1);
    if (Decimales == 2) return Currency::FromRaw(100);
    return UnDixMillieme;
}

bool UnitesCompatibles(int DecimalesSource, int DecimalesDestination)
{
    // From 0 to 2 decimals 5 becomes 5.00 and passes; from 4 to 2, 1.2345 would lose its last
    // digits.
    return DecimalesDestination >= DecimalesSource;
}

QStringList InstructionsCopieUnites(const std::vector<TUnite>& Unites)
{
    // Has to run first, or it would remove the new rows; with no units it is the only statement
    // and leaves the table empty.
    QStringList r{QStringLiteral("DELETE FROM UNITE")};
    for (const TUnite& u : Unites)
        r << QStringLiteral("INSERT INTO UNITE(UN_CODE, UN_LIB, UN_DEC, UN_MINQTE, UN_MAXQTE, UN_MINPRIXUNI, "
                            "UN_MAXPRIXUNI) VALUES(%1, %2, %3, %4, %5, %6, %7)")
                 .arg(ZUBValSQLJet::Texte(u.UN_CODE), ZUBValSQLJet::Texte(u.UN_LIB), QString::number(u.UN_DEC), Nombre4(u.UN_MINQTE),
                      Nombre4(u.UN_MAXQTE), Nombre4(u.UN_MINPRIXUNI), Nombre4(u.UN_MAXPRIXUNI));
    return r;
}
