// The record cache: whole copies of some tables of the database, restricted to the fields the
// table dataset loaded and indexed on the primary key, so that key look-ups do not reach the
// engine. The datasets keep the copies in step with their writes. Used on the main thread only,
// without lock.
#include "U_ZUBDataBase.h"

#include "SysUtils.h"
#include "TIndexDef.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataSet.h"

#include <iterator>

namespace {

const QString NomIndexCache = QStringLiteral("PrimaryKey");

// A never-assigned element of an array of new values stands for a null value.
void Affecter(TField& Champ, const Variant& Valeur)
{
    if (Valeur.IsNull() || Valeur.IsEmpty())
        Champ.Clear();
    else
        Champ.SetValue(Valeur);
}

// Starts an edit or insert of the cached table, fills it and posts it; on failure the pending
// change is cancelled, so that the copy is left as it was.
template <class Action>
void EcrireEnregistrement(TMemDataSet& Cache, Action&& Ecrire)
{
    try {
        Ecrire();
        Cache.Post();
    } catch (...) {
        if (Cache.State() == dsEdit || Cache.State() == dsInsert)
            Cache.Cancel();
        throw;
    }
}

// Appends a row to the cached table, each field taking the value `Valeur` gives for its name.
template <class ValeurDe>
void AjouterEnregistrement(TMemDataSet& Cache, ValeurDe&& Valeur)
{
    EcrireEnregistrement(Cache, [&] {
        Cache.Append();
        for (int i = 0; i < Cache.FieldCount(); ++i) {
            TField& champ = Cache.Fields(i);
            Affecter(champ, Valeur(champ.FieldName()));
        }
    });
}

// The entry at a position of the list of cached tables.
template <class Liste>
auto Entree(Liste& Tables, int Idx)
{
    if (Idx < 0 || Idx >= static_cast<int>(Tables.size()))
        throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(Idx));
    return std::next(Tables.begin(), Idx);
}

} // namespace

bool TZUBDataBase::AutoriserCache(const QString& Table) const
{
    return FTablesPasMettreEnCache.IndexOf(QStringLiteral("*")) < 0 && FTablesPasMettreEnCache.IndexOf(Table) < 0;
}

void TZUBDataBase::AjouterTableIndexEnCache(TZUBDataSet& ZUBDataSet, const QStringList& ListeIndex,
                                            const QString& ChampsClePrimaire)
{
    // A copy is only ever searched by its key: a table without one is not kept.
    if (SplitFieldNames(ChampsClePrimaire).isEmpty())
        return;
    const QString table = ZUBDataSet.NomTable(false);
    auto cache = std::make_unique<TMemDataSet>(QStringLiteral("TableCache") + table);
    // Values are copied as they are, also those of an auto-increment field.
    cache->IgnoreAutoIncPopulation = true;
    for (const QString& nom : ListeIndex) {
        const TField& champ = ZUBDataSet.FieldByName(Trim(nom));
        CreerChamp(*cache, champ.DataType(), champ.DisplayLabel, champ.FieldName(), champ.Size(), true, false);
    }
    ZUBDataSet.First();
    cache->LoadFromDataSet(ZUBDataSet);
    // Indexed once, after the bulk load.
    cache->AddIndex(NomIndexCache, ChampsClePrimaire, ixPrimary | ixUnique);
    cache->SetIndexName(NomIndexCache);
    FTablesEnCache[table] = std::move(cache);
}

bool TZUBDataBase::TableIndexEnCache(const QString& Table, int& Idx)
{
    const auto it = FTablesEnCache.find(Table);
    if (it == FTablesEnCache.end())
        return false;
    Idx = static_cast<int>(std::distance(FTablesEnCache.begin(), it));
    if (!it->second->Active()) {
        LibererTableIndexEnCache(Idx);
        return false;
    }
    return true;
}

TMemDataSet& TZUBDataBase::ObtenirTableIndexEnCache(int Idx)
{
    return *Entree(FTablesEnCache, Idx)->second;
}

void TZUBDataBase::AjouterEnregTableEnCache(TZUBDataSet& ZUBDataSet)
{
    if (TMemDataSet* cache = TableEnCache(ZUBDataSet.NomTable(false)))
        AjouterEnregistrement(*cache, [&](const QString& Nom) { return ZUBDataSet.FieldByName(Nom).Value(); });
}

void TZUBDataBase::AjouterEnregTableEnCache(TZUBDataSet& ZUBDataSet, const QList<Variant>& ArrayValeurChamps)
{
    if (TMemDataSet* cache = TableEnCache(ZUBDataSet.NomTable(false)))
        AjouterEnregistrement(*cache, [&](const QString& Nom) {
            const int position = ZUBDataSet.FieldByName(Nom).Index();
            return position < ArrayValeurChamps.size() ? ArrayValeurChamps[position] : Variant();
        });
}

void TZUBDataBase::ModifierEnregTableEnCache(TZUBDataSet& ZUBDataSet, const QStringList& ValeurClePrimaire)
{
    const QString table = ZUBDataSet.NomTable(false);
    TMemDataSet* cache = TableEnCache(table);
    if (!cache)
        return;
    LocaliserEnregCache(*cache, table, ValeurClePrimaire);
    EcrireEnregistrement(*cache, [&] {
        cache->Edit();
        for (int i = 0; i < cache->FieldCount(); ++i) {
            TField& champ = cache->Fields(i);
            if (const TField* source = ZUBDataSet.FindField(champ.FieldName()))
                Affecter(champ, source->Value());
        }
    });
}

void TZUBDataBase::SupprimerEnregTableEnCache(const QString& Table, const QStringList& ValeurClePrimaire)
{
    TMemDataSet* cache = TableEnCache(Table);
    if (!cache)
        return;
    LocaliserEnregCache(*cache, Table, ValeurClePrimaire);
    cache->Delete();
}

void TZUBDataBase::VerifierEnregCacheExiste(const QString& Table, const QStringList& ValeurClePrimaire)
{
    if (TMemDataSet* cache = TableEnCache(Table))
        LocaliserEnregCache(*cache, Table, ValeurClePrimaire);
}

TMemDataSet* TZUBDataBase::TableEnCache(const QString& Table)
{
    int idx = -1;
    return TableIndexEnCache(Table, idx) ? &ObtenirTableIndexEnCache(idx) : nullptr;
}

void TZUBDataBase::LocaliserEnregCache(TMemDataSet& Cache, const QString& Table, const QStringList& ValeurClePrimaire)
{
    if (!ChercherCle(Cache, ValeurClePrimaire))
        throw TZUBDALException(Format(QStringLiteral("Enregistrement introuvable dans la table \"%s\" du cache !\r\n"
                                                     "L'enregistrement peut avoir été modifié/supprimé !"),
                                      {Table}));
}

void TZUBDataBase::LibererTableIndexEnCache(int Idx)
{
    FTablesEnCache.erase(Entree(FTablesEnCache, Idx));
}
