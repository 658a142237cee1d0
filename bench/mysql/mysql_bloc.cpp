// Entry lines written through the MySQL engine to the server of scripts/test-mariadb: inside one
// transaction block (sent in batches of 300 statements) and one statement at a time outside a
// block. Reports rows per second; checks that every row reached the server.
//   scripts/test-mariadb build-mysql/bench/mysql/bench_mysql_bloc

#include "Currency.h"
#include "ExecuterBenchmarks.h"
#include "TField.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

QString Env(const char* Nom)
{
    // An unset variable and an empty one both come back as an empty string, so Ouvrir needs a
    // single test for either.
    const char* v = std::getenv(Nom);
    return v ? QString::fromUtf8(v) : QString();
}

// The field names must match the columns of the CREATE TABLE in Ouvrir, and NomTable its table.
class TLigne : public TZUBDataSet {
public:
    TLigne() : TZUBDataSet(QStringLiteral("Ligne"))
    {
        AddField(QStringLiteral("LE_NUM"), ftInteger);
        AddField(QStringLiteral("LE_CPT"), ftString, 10);
        AddField(QStringLiteral("LE_LIB"), ftString, 50);
        AddField(QStringLiteral("LE_DEB"), ftCurrency);
        AddField(QStringLiteral("LE_CRE"), ftCurrency);
        ChampsClePrimaire = QStringLiteral("LE_NUM");
    }
    QString NomTable(bool) override { return QStringLiteral("LIGNE"); }
};

struct TServeur {
    // The process number keeps two runs at once on one server apart. Both benchmarks of a run
    // share the name, so each drops the database when it ends.
    QString Schema = QStringLiteral("melix_bench_%1").arg(getpid());
    std::unique_ptr<TZUBConnexionMySQL> Admin;
    std::unique_ptr<TZUBDataBase> Base;

    bool Ouvrir()
    {
        // Leaves before anything is created: Admin stays null and the destructor then sends
        // nothing.
        if (Env("MELIX_TEST_MYSQL_HOST").isEmpty())
            return false;
        EnregistrerMoteurMySQL();
        // Opened with an empty schema, since the database does not exist yet; later queries
        // through Admin must name it.
        Admin = std::make_unique<TZUBConnexionMySQL>(TParametresMySQL{
            Env("MELIX_TEST_MYSQL_HOST"), Env("MELIX_TEST_MYSQL_PORT").toInt(), Env("MELIX_TEST_MYSQL_USER"),
            Env("MELIX_TEST_MYSQL_PASSWORD"), QString()});
        Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        Admin->Executer(QStringLiteral("CREATE DATABASE %1").arg(Schema));
        Base = std::make_unique<TZUBDataBase>(QStringLiteral("DB_BENCH"));
        Base->SetDatabaseName(QStringLiteral("DB_BENCH"));
        Base->CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                          Env("MELIX_TEST_MYSQL_PASSWORD"), Schema, QString(), Env("MELIX_TEST_MYSQL_USER"));
        Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE LIGNE (LE_NUM INT PRIMARY KEY, LE_CPT VARCHAR(10), "
                                               "LE_LIB VARCHAR(50), LE_DEB DECIMAL(19,4), LE_CRE DECIMAL(19,4)) ENGINE=InnoDB"));
        return true;
    }
    ~TServeur()
    {
        // The engine goes first, so that the database is dropped through Admin once Base no longer
        // uses it.
        Base.reset();
        if (Admin)
            Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
    }
    // Needs a successful Ouvrir, as Base is null before it; an engine of another type throws
    // std::bad_cast.
    TZUBMoteurMySQL& Moteur() { return dynamic_cast<TZUBMoteurMySQL&>(*Base->Moteur()); }
};

void Ecrire(TServeur& Serveur, int Nombre, bool EnBloc, benchmark::State& State)
{
    TLigne ligne;
    ligne.SetDataBase(Serveur.Base.get());
    ligne.Open();
    for (auto _ : State) {
        // Emptying the table is left out of the time, and keeps LE_NUM free to restart at 1.
        State.PauseTiming();
        Serveur.Moteur().EnvoyerRequete(QStringLiteral("DELETE FROM LIGNE"));
        State.ResumeTiming();
        std::unique_ptr<TZUBBlocTransactionnel> bloc;
        if (EnBloc)
            bloc = std::make_unique<TZUBBlocTransactionnel>(*Serveur.Base);
        for (int i = 1; i <= Nombre; ++i) {
            ligne.Append();
            ligne.FieldByName(QStringLiteral("LE_NUM")).SetAsInteger(i);
            ligne.FieldByName(QStringLiteral("LE_CPT")).SetAsString(QStringLiteral("4010%1").arg(i % 97));
            ligne.FieldByName(QStringLiteral("LE_LIB")).SetAsString(QStringLiteral("Facture l'été n°%1").arg(i));
            // Odd rows are credits and even rows debits: i = 1 gives a raw credit of 123, i = 2 a
            // raw debit of 246.
            ligne.FieldByName(QStringLiteral("LE_DEB")).SetAsCurrency(Currency::FromRaw(i % 2 ? 0 : i * 123));
            ligne.FieldByName(QStringLiteral("LE_CRE")).SetAsCurrency(Currency::FromRaw(i % 2 ? i * 123 : 0));
            Serveur.Moteur().Ajouter(ligne, {});
            ligne.Post();
        }
        // Validated while the clock runs, so the end of the block counts in the rate, and before
        // the check, as Admin's separate connection sees only committed rows.
        if (bloc)
            bloc->Valider();
        State.PauseTiming();
        ligne.EmptyTable();
        auto compte = Serveur.Admin->Interroger(QStringLiteral("SELECT COUNT(*) FROM %1.LIGNE").arg(Serveur.Schema));
        if (!compte->Suivant() || compte->Texte(0).toLongLong() != Nombre)
            throw std::runtime_error("rows missing");
        // The library expects a running timer when the loop comes round or ends.
        State.ResumeTiming();
    }
    // The count is multiplied by the iterations, then divided by the time: 3 passes of 20000 rows
    // in 1.5 s give 40000 rows per second.
    State.counters["lignes/s"] = benchmark::Counter(static_cast<double>(Nombre), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AjouterEnBloc(benchmark::State& State)
{
    TServeur serveur;
    if (!serveur.Ouvrir()) {
        State.SkipWithError("no test server: run under scripts/test-mariadb");
        return;
    }
    Ecrire(serveur, 20000, true, State);
}

void BM_AjouterHorsBloc(benchmark::State& State)
{
    TServeur serveur;
    if (!serveur.Ouvrir()) {
        State.SkipWithError("no test server: run under scripts/test-mariadb");
        return;
    }
    Ecrire(serveur, 2000, false, State);
}

// Real time, because the process uses no processor time while it waits for the server.
BENCHMARK(BM_AjouterEnBloc)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_AjouterHorsBloc)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return ExecuterBenchmarks(argc, argv);
}
