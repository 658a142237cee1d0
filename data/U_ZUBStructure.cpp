/*
 * Stores the described fields and indexes in two hashes keyed by normalized table name, and
 * answers look-ups from them. Within a table, fields stay in a list in the order they were added,
 * with a second hash giving the first position of each name. Look-ups return pointers into the
 * stored rows, so a caller must let go of them before rows are added, removed or cleared. The
 * counters are updated along with the rows.
 */
#include "U_ZUBStructure.h"

#include "SysUtils.h"

#include <algorithm>

QString TZUBStructure::Cle(const QString& Nom)
{
    return UpperCase(Nom.trimmed());
}

const TZUBStructure::TTable* TZUBStructure::Trouver(const QString& Table) const
{
    const auto it = FTables.constFind(Cle(Table));
    return it == FTables.constEnd() ? nullptr : &*it;
}

void TZUBStructure::AjouterChamp(TLigneStructure Ligne)
{
    // One counter serves all tables, so rows from different tables can be put back in file order
    // by ChampsNommes.
    Ligne.Ordre = ++FOrdre;
    TTable& table = FTables[Cle(Ligne.Table)];
    const QString cle = Cle(Ligne.Champ);
    // A field described twice is found at its first row, as a search in file order finds it.
    if (!table.Positions.contains(cle))
        table.Positions.insert(cle, table.Champs.size());
    table.Champs.append(std::move(Ligne));
    ++FNombreChamps;
}

void TZUBStructure::AjouterIndex(TLigneIndex Ligne)
{
    FIndex[Cle(Ligne.Table)].append(std::move(Ligne));
    ++FNombreIndex;
}

void TZUBStructure::SupprimerChamps(const QString& Table)
{
    const auto it = FTables.find(Cle(Table));
    if (it == FTables.end())
        return;
    FNombreChamps -= static_cast<int>(it->Champs.size());
    // The table's entry stays in the hash with no rows, which is why TablesDecrites tests for an
    // empty list. Both members are cleared together, as the positions index into the list.
    it->Champs.clear();
    it->Positions.clear();
}

void TZUBStructure::SupprimerIndex(const QString& Table)
{
    const auto it = FIndex.find(Cle(Table));
    if (it == FIndex.end())
        return;
    FNombreIndex -= static_cast<int>(it->size());
    FIndex.erase(it);
}

void TZUBStructure::Vider()
{
    FTables.clear();
    FIndex.clear();
    FOrdre = 0;
    FNombreChamps = 0;
    FNombreIndex = 0;
}

const TLigneStructure* TZUBStructure::Champ(const QString& Table, const QString& Champ) const
{
    const TTable* table = Trouver(Table);
    if (!table)
        return nullptr;
    const auto it = table->Positions.constFind(Cle(Champ));
    return it == table->Positions.constEnd() ? nullptr : &table->Champs[*it];
}

QList<const TLigneStructure*> TZUBStructure::ChampsTable(const QString& Table) const
{
    QList<const TLigneStructure*> lignes;
    if (const TTable* table = Trouver(Table))
        for (const TLigneStructure& ligne : table->Champs)
            lignes.append(&ligne);
    return lignes;
}

QList<const TLigneStructure*> TZUBStructure::ChampsNommes(const QString& Champ) const
{
    const QString cle = Cle(Champ);
    QList<const TLigneStructure*> lignes;
    for (const TTable& table : FTables) {
        const auto it = table.Positions.constFind(cle);
        if (it == table.Positions.constEnd())
            continue;
        // Starts at the first row of that name, as no earlier one can match, and goes on to
        // collect repeated descriptions.
        for (qsizetype i = *it; i < table.Champs.size(); ++i)
            if (Cle(table.Champs[i].Champ) == cle)
                lignes.append(&table.Champs[i]);
    }
    // The hash gives its tables in no set order; sorting on Ordre makes the result stable.
    std::sort(lignes.begin(), lignes.end(), [](const TLigneStructure* a, const TLigneStructure* b) { return a->Ordre < b->Ordre; });
    return lignes;
}

QList<const TLigneIndex*> TZUBStructure::IndexTable(const QString& Table) const
{
    QList<const TLigneIndex*> lignes;
    const auto it = FIndex.constFind(Cle(Table));
    if (it != FIndex.constEnd())
        for (const TLigneIndex& ligne : *it)
            lignes.append(&ligne);
    return lignes;
}

QStringList TZUBStructure::TablesDecrites() const
{
    QStringList tables;
    for (auto it = FTables.constBegin(); it != FTables.constEnd(); ++it)
        if (!it->Champs.isEmpty())
            tables.append(it.key());
    return tables;
}
