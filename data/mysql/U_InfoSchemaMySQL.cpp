// Columns and indexes of a MySQL schema, read once per table.
#include "U_InfoSchemaMySQL.h"

#include "TField.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBdd_Outils.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

int Longueur(const TField& Champ)
{
    switch (Champ.DataType()) {
    case ftString:
    case ftWideString:
        return Champ.Size();
    default:
        return 0;
    }
}

} // namespace

TInfoSchemaMySQL::TInfoSchemaMySQL(TZUBDataBase& Database) : FDatabase(Database) {}

bool TInfoSchemaMySQL::AjouterChampMySQLNonExiste(const QString& NomTable, const QString& NomChamp)
{
    // The maps are keyed by upper-cased name, so "Clients" and "CLIENTS" share one entry; the
    // reader gets the name as given and upper-cases it itself when storing.
    const QString table = NomTable.toUpper();
    if (!FChamps.contains(table))
        LireChamps(NomTable);
    return FChamps.value(table).contains(NomChamp.toUpper());
}

bool TInfoSchemaMySQL::AjouterIndexMySQLNonExiste(const QString& NomTable, const QString& NomIndex)
{
    const QString table = NomTable.toUpper();
    // A table without indexes is stored as an empty set, so it counts as read and is not queried
    // again.
    if (!FIndex.contains(table))
        LireIndex(NomTable);
    return FIndex.value(table).contains(NomIndex.toUpper());
}

int TInfoSchemaMySQL::LongueurChampMySQL(const QString& NomTable, const QString& NomChamp) const
{
    // Also 0 for a table whose columns were not read yet: AjouterChampMySQLNonExiste must have
    // been asked about that table first.
    return FChamps.value(NomTable.toUpper()).value(NomChamp.toUpper(), 0);
}

void TInfoSchemaMySQL::LireChamps(const QString& Table)
{
    // With limit 0 no row comes back; the result's field descriptions alone give the names and
    // lengths.
    const std::unique_ptr<TZUBQuery> requete = ZUBBdd::CreerRequete(
        FDatabase, QStringLiteral("Select * from %1 limit 0").arg(ZUBBddOutils::Nom(Table)), true);
    QHash<QString, int> champs;
    for (int i = 0; i < requete->FieldCount(); ++i) {
        const TField& champ = requete->Fields(i);
        champs.insert(champ.FieldName().toUpper(), Longueur(champ));
    }
    // Stored only once read whole: a failed read is asked again next time.
    FChamps.insert(Table.toUpper(), champs);
}

void TInfoSchemaMySQL::LireIndex(const QString& Table)
{
    // The filter needs the schema's name as the server knows it, taken from the MySQL engine;
    // under another engine the database's own name stands in.
    auto* moteur = dynamic_cast<TZUBMoteurMySQL*>(FDatabase.Moteur());
    const QString schema = moteur ? moteur->NomBaseDeDonnees() : FDatabase.DatabaseName();
    // STATISTICS holds one row per column of an index: an index on (A, B) gives two rows, which
    // distinct brings down to one name.
    const std::unique_ptr<TZUBQuery> requete = ZUBBdd::CreerRequete(
        FDatabase,
        QStringLiteral("select distinct INDEX_NAME from information_schema.STATISTICS where (table_schema = %1) and "
                       "(table_name = %2) order by index_name")
            .arg(ZUBValSQL::TexteMySQL(schema), ZUBValSQL::TexteMySQL(ZUBBddOutils::Nom(Table))),
        true);
    QSet<QString> index;
    for (requete->First(); !requete->Eof(); requete->Next())
        index.insert(requete->Fields(0).AsString().toUpper());
    FIndex.insert(Table.toUpper(), index);
}
