/*
 * Copies two tables of the payroll parameters out of a Jet database, each into a SQLite file of
 * its own. EcrireCachesRubriques opens the source and keeps it open while EcrireCache runs once
 * per table, since the rows are read through the source's alias. Both runs use the same cache
 * alias one after the other, each closing its database before the next opens.
 */
#include "U_CachesRubriques.h"

#include "EGestion.h"
#include "TField.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <QDir>
#include <QFile>

namespace {

const QString AliasParametres = QStringLiteral("DB_CACHE_PARAMETRES");
const QString AliasCache = QStringLiteral("DB_CACHE_RUBRIQUES");
const QString FichierStructure = QStringLiteral("DB_C_PAIEMT.STRUCT");

// The table is made from the structure file, with its indexes, then filled row by row.
void EcrireCache(const QString& Table, const QString& Fichier, const QString& RepertoireStructure)
{
    QFile::remove(Fichier);
    TZUBDataBase cache(AliasCache);
    cache.SetDatabaseName(AliasCache);
    cache.SetRepertoireStructure(RepertoireStructure);
    cache.SetNomFichierStruct(FichierStructure);
    cache.CreerMoteur(TTypeMoteurZUB::SQLite, Fichier);
    cache.Open();
    TZUBTable destination;
    destination.SetDatabaseName(AliasCache);
    destination.SetTableName(Table);
    // Columns and indexes are described on the table object first, because CreateTable builds from
    // that description.
    cache.CreerChampsPersistantsTable(destination);
    cache.AjouterIndex(destination, QString(), true);
    destination.CreateTable();
    destination.Open();
    const auto source = ZUBBdd::CreerRequete(AliasParametres, QStringLiteral("SELECT * FROM %1").arg(Table), true);
    // One block around all the rows: a failure before Valider leaves the copy unvalidated, and a
    // single transaction spares SQLite a commit for each row.
    TZUBBlocTransactionnel bloc(cache);
    for (source->First(); !source->Eof(); source->Next()) {
        destination.Append();
        for (int i = 0; i < source->FieldCount(); ++i) {
            const TField& champ = source->Fields(i);
            // Values are matched by column name, not by position, so the two column orders may
            // differ. A source column the structure file does not know is skipped.
            if (TField* cible = destination.FindField(champ.FieldName())) cible->SetValue(champ.Value());
        }
        destination.Post();
    }
    bloc.Valider();
    destination.Close();
    cache.Close();
}

} // namespace

void EcrireCachesRubriques(const QString& FichierParametres, const QString& RepertoireStructure, const QString& Repertoire)
{
    // This alias is the one EcrireCache queries, so the connection must be open before the first
    // call and closed only after the second.
    TZUBDataBase parametres(AliasParametres);
    parametres.SetDatabaseName(AliasParametres);
    parametres.SetRepertoireStructure(RepertoireStructure);
    parametres.SetNomFichierStruct(FichierStructure);
    parametres.CreerMoteur(TTypeMoteurZUB::Jet, FichierParametres);
    parametres.Open();
    const QDir repertoire(Repertoire);
    EcrireCache(QStringLiteral("RUBRIQUE"), repertoire.filePath(QLatin1String(FichierCacheRubriques)), RepertoireStructure);
    EcrireCache(QStringLiteral("LIGNE_RUBRIQUE"), repertoire.filePath(QLatin1String(FichierCacheLignesRubriques)),
                RepertoireStructure);
    parametres.Close();
}
