// The database helper: table datasets created, records added, edited, posted and deleted,
// datasets refreshed and locked, temporary tables dropped.
#include "U_ZUBBdd.h"

#include "SysUtils.h"
#include "TScopeExit.h"
#include "U_ZUBBdd_Outils.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"

#include <QThread>

#include <mutex>

namespace {

// BloquerTables and DebloquerTables each hold their own lock for the whole call: the main thread
// and a background thread sharing in-memory tables lock and unlock them in turn.
std::mutex& VerrouBlocage()
{
    static std::mutex verrou;
    return verrou;
}

// A mutex apart from the one of BloquerTables: a thread waiting there for an edit to end does not
// keep another from unlocking its tables.
std::mutex& VerrouDeblocage()
{
    static std::mutex verrou;
    return verrou;
}

bool EnEdition(const TMemDataSet& DataSet)
{
    return DataSet.State() == dsEdit || DataSet.State() == dsInsert;
}

// The table's own Edit reads a fast-opened table first; any other dataset edits as it is.
void Editer(TMemDataSet& DataSet)
{
    if (auto* table = dynamic_cast<TZUBTable*>(&DataSet))
        table->Edit();
    else
        DataSet.Edit();
}

// Common part of the three CreerTable overloads: the table comes back closed and without a
// database, which the caller must set before Ouvrir opens it.
std::unique_ptr<TZUBTable> NouvelleTable(const QString& Table, const QString& Index, TZUBModeChargement MChargement,
                                         bool VolImportant)
{
    auto table = std::make_unique<TZUBTable>();
    table->SetTableName(Table);
    table->SetModeChargement(MChargement);
    table->VolumeImportant = VolImportant;
    if (!Index.isEmpty())
        table->SetIndexName(Index);
    return table;
}

// Takes ownership and hands it back, so an Open that throws destroys the table and leaves the
// caller nothing to free.
std::unique_ptr<TZUBTable> Ouvrir(std::unique_ptr<TZUBTable> Table, bool Ouvrir)
{
    ZUBLog::Ecrire(QStringLiteral("CreerTable"), Table->DatabaseName() + u'|' + Table->TableName());
    if (Ouvrir)
        Table->Open();
    return Table;
}

} // namespace

// ---- tables

std::unique_ptr<TZUBTable> ZUBBdd::CreerTable(TZUBDataBase& ZUBDataBase, const QString& Table, const QString& Index,
                                             bool Ouvrir, TZUBModeChargement MChargement, bool VolImportant)
{
    auto table = NouvelleTable(Table, Index, MChargement, VolImportant);
    table->SetDataBase(&ZUBDataBase);
    // The leading :: is needed because the bool parameter Ouvrir hides the function of the same
    // name.
    return ::Ouvrir(std::move(table), Ouvrir);
}

std::unique_ptr<TZUBTable> ZUBBdd::CreerTable(const QString& BDD, const QString& Table, const QString& Index, bool Ouvrir,
                                             TZUBModeChargement MChargement, bool VolImportant)
{
    auto table = NouvelleTable(Table, Index, MChargement, VolImportant);
    table->SetDatabaseName(BDD);
    return ::Ouvrir(std::move(table), Ouvrir);
}

std::unique_ptr<TZUBTable> ZUBBdd::CreerTable(const QString& BDD, const QString& Table, const QString& Index,
                                             const QStringList& Champs, bool Ouvrir, TZUBModeChargement MChargement,
                                             bool VolImportant)
{
    auto table = NouvelleTable(Table, Index, MChargement, VolImportant);
    table->SetDatabaseName(BDD);
    table->SetChampsPersistants(Champs);
    return ::Ouvrir(std::move(table), Ouvrir);
}

// Datasets that were open are left closed on the new database, for the caller to reopen. The
// pointers are used without a test, so the list must hold no null.
void ZUBBdd::AssignerDataBase(TZUBDataBase& Base, const std::vector<TZUBDataSet*>& Datasets)
{
    ZUBLog::Ecrire(QStringLiteral("AssignerDataBase (ZUB)"), QString::number(Datasets.size()));
    for (TZUBDataSet* dataSet : Datasets) {
        if (dataSet->Active())
            dataSet->Close();
        dataSet->SetDataBase(&Base);
    }
}

// ---- records

void ZUBBdd::AjouterEnreg(TZUBTable& Table, int NbEnregTables)
{
    ZUBLog::Ecrire(QStringLiteral("AjouterEnreg"), Table.TableName());
    const bool restreinte = Table.Filtered() || Table.MasterSource() != nullptr;
    // NbEnregTables is the caller's count: 0 says empty, -1 asks for a count here, and another
    // value leads to Append. The order of the tests keeps EstTableVide, which may query the
    // database, for the -1 case of a filtered or detail table.
    if (restreinte && (NbEnregTables == 0 || (NbEnregTables == -1 && EstTableVide(Table))))
        Table.Insert();
    else
        Table.Append();
}

// A table already in edit or insert state is left alone, so the call can be repeated during an
// edit.
void ZUBBdd::EditerEnreg(TZUBTable& Table)
{
    ZUBLog::Ecrire(QStringLiteral("EditerEnreg (Table)"), Table.TableName());
    if (!EnEdition(Table))
        Table.Edit();
}

void ZUBBdd::EditerEnreg(TMemDataSet& DataSet)
{
    ZUBLog::Ecrire(QStringLiteral("EditerEnreg (DataSet)"), DataSet.Name);
    if (!EnEdition(DataSet))
        Editer(DataSet);
}

// Exceptions are logged and not passed on: after the last failed try the method returns normally,
// so the caller must look at State to know whether editing began. With NbEssais at 0 or less
// nothing is tried.
void ZUBBdd::EditerEnreg(TMemDataSet& DataSet, int NbEssais, int Delai)
{
    ZUBLog::Ecrire(QStringLiteral("EditerEnreg (DataSet + Essais)"), DataSet.Name);
    if (NbEssais <= 0 || EnEdition(DataSet))
        return;
    // Every try counts, also one that did not raise: a dataset that cannot reach the edit state
    // ends the loop instead of holding the caller forever.
    for (int restants = NbEssais; restants > 0 && !EnEdition(DataSet); --restants) {
        try {
            Editer(DataSet);
        } catch (const Exception& e) {
            ZUBLog::Ecrire(QStringLiteral("EditerEnreg (DataSet + Essais)"), e.Message());
            // No pause follows the last try: with NbEssais 3 and Delai 100, failures at restants 3
            // and 2 wait 100 ms each and the one at 1 ends the loop at once.
            if (restants >= 2 && Delai > 0)
                QThread::msleep(static_cast<unsigned long>(Delai));
        }
    }
}

void ZUBBdd::ValiderEnreg(TZUBTable& Table)
{
    ZUBLog::Ecrire(QStringLiteral("ValiderEnreg"), Table.TableName());
    if (!EnEdition(Table))
        return;
    try {
        Table.Post();
    } catch (const Exception& e) {
        // Reported with the table name, then rethrown, so the caller still decides what becomes of
        // the record that was not posted.
        ZUBLog::Signaler(QStringLiteral("ValiderEnreg | ") + Table.TableName());
        ZUBLog::Signaler(e.Message());
        throw;
    }
}

void ZUBBdd::SupprimerEnreg(TZUBTable& Table)
{
    ZUBLog::Ecrire(QStringLiteral("SupprimerEnreg"), Table.TableName());
    // A record still being inserted is not in the table yet, so Cancel drops it; Delete is for a
    // record already there.
    if (Table.State() == dsInsert)
        Table.Cancel();
    else
        Table.Delete();
}

void ZUBBdd::ViderTable(TZUBTable& Table)
{
    // Closing first makes EstTableVide count by alias instead of from the open dataset. EmptyTable
    // then runs only when there are records, and the table ends open either way.
    Table.Close();
    if (!EstTableVide(Table)) {
        Table.Open();
        Table.EmptyTable();
        return;
    }
    Table.Open();
}

void ZUBBdd::AllerDernierEnreg(TZUBTable& Table)
{
    ZUBLog::Ecrire(QStringLiteral("AllerDernierEnreg"), Table.TableName());
    if (Table.RecordCount() > 0)
        Table.Last();
}

// Reaches the end with Next, visiting each record from the current one on, where AllerDernierEnreg
// jumps with Last.
void ZUBBdd::ForcerDernierEnreg(TZUBTable& Table)
{
    ZUBLog::Ecrire(QStringLiteral("ForcerDernierEnreg"), Table.TableName());
    Table.DisableControls();
    const TScopeExit reactiver([&Table] { Table.EnableControls(); });
    while (!Table.Eof())
        Table.Next();
}

// ---- refreshing

void ZUBBdd::RafraichirDataBase(TZUBDataBase& DataBase)
{
    ZUBLog::Ecrire(QStringLiteral("RafraichirDataBase"), DataBase.DatabaseName());
    DataBase.Close();
    DataBase.Open();
}

void ZUBBdd::RafraichirDataSets(const std::vector<TZUBDataSet*>& Datasets)
{
    ZUBLog::Ecrire(QStringLiteral("RafraichirDataSets (ZUB)"), QString::number(Datasets.size()));
    for (TZUBDataSet* dataSet : Datasets) {
        if (dataSet->Active())
            dataSet->Refresh();
        else
            dataSet->Open();
    }
}

void ZUBBdd::RafraichirTables(const std::vector<TZUBTable*>& Tables)
{
    ZUBLog::Ecrire(QStringLiteral("RafraichirTables"), QString::number(Tables.size()));
    for (TZUBTable* table : Tables) {
        // Must come before Open or Refresh, which could otherwise be served from the cached copy.
        if (TZUBDataBase* base = table->DataBase())
            base->SupprimerTableIndexEnCache(table->TableName());
        if (!table->Active()) {
            table->Open();
            continue;
        }
        // A fast-opened table not read yet reads the database at its first access: with the
        // cached copy dropped, that reading is already fresh.
        if (!table->TableChargee())
            continue;
        if (table->IsEmpty()) {
            table->Close();
            table->Open();
            continue;
        }
        try {
            table->Refresh();
        } catch (const Exception& e) {
            // A refresh that cannot find its record again falls back on a full reopening.
            ZUBLog::Ecrire(QStringLiteral("RafraichirTables"), e.Message());
            table->Close();
            table->Open();
        }
    }
}

void ZUBBdd::RafraichirRequete(TZUBQuery& Query, const QString& Champ)
{
    ZUBLog::Ecrire(QStringLiteral("RafraichirRequete"),
                   Format(QStringLiteral("%s %s"), {Query.Name, Query.SQL().join(QStringLiteral("\r\n"))}));
    Query.DisableControls();
    const TScopeExit reactiver([&Query] { Query.EnableControls(); });
    QString valeur;
    // Read before Close, which loses the current record. An empty Champ, or a closed or empty
    // query, leaves valeur empty.
    if (!Champ.isEmpty() && Query.Active() && !Query.IsEmpty())
        valeur = Query.FieldByName(Champ).AsString();
    Query.Close();
    Query.Open();
    // The empty test comes first, so Locate is never called with an empty Champ; a value no longer
    // found also ends on the first record.
    if (valeur.isEmpty() || !Query.Locate(Champ, {Variant(valeur)}, loPartialKey))
        Query.First();
}

// ---- locks shared with a background thread

void ZUBBdd::BloquerTables(const std::vector<TZUBTable*>& Tables)
{
    const std::lock_guard<std::mutex> verrou(VerrouBlocage());
    // The calling thread must not itself be editing one of these tables, as nothing would then end
    // the wait below.
    for (TZUBTable* table : Tables) {
        // A table the other thread is editing is locked once it is back in browse state; a
        // closed table has no edit to wait for.
        while (table->Active() && table->State() != dsBrowse)
            QThread::msleep(25);
        table->Lock();
    }
}

void ZUBBdd::DebloquerTables(const std::vector<TZUBTable*>& Tables)
{
    const std::lock_guard<std::mutex> verrou(VerrouDeblocage());
    for (TZUBTable* table : Tables)
        table->Unlock();
}

// ---- temporary tables

bool ZUBBdd::DetruireTableTemp(const QString& NomBDD, const QString& NomTable)
{
    ZUBLog::Ecrire(QStringLiteral("DetruireTableTemp"), NomTable);
    // The prefix test is case-sensitive: "TMP_A1" passes it, "tmp_A1" does not.
    bool nomCorrect = NomTable.left(4) == u"TMP_";
    try {
        // Called for its exception only; the name it returns is NomTable unchanged.
        ZUBBddOutils::Nom(NomTable);
    } catch (const TZUBDALException&) {
        nomCorrect = false;
    }
    if (!nomCorrect)
        throw EDetruireTableTemp(Format(QStringLiteral("Nom de table temporaire incorrect \"%s\" ! "), {NomTable}));
    try {
        // A wrong name raises, but a DROP that fails, as for a missing table, is logged and
        // answered by false.
        Executer(NomBDD, Format(QStringLiteral("DROP TABLE %s"), {NomTable}), false);
    } catch (const Exception& e) {
        ZUBLog::Ecrire(QStringLiteral("DetruireTableTemp"), e.Message());
        return false;
    }
    return true;
}

void ZUBBdd::DetruireTableTemp(TZUBDataBase& Base, const QString& NomTable)
{
    ZUBLog::Ecrire(QStringLiteral("DetruireTableTemp (ZUB)"), NomTable);
    // IF EXISTS makes a missing table no error. Other failures reach the caller, as does the
    // TZUBDALException of a name that Nom refuses.
    ExecuterSQL(Base, Format(QStringLiteral("DROP TABLE IF EXISTS %s"), {ZUBBddOutils::Nom(NomTable)}));
}
