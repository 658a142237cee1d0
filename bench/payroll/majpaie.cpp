// The update of a firm's payroll commons from a delivery of 50 000 commands (variables of 50 000
// codes, each looked up, checked and inserted), beside raw sqlite3 prepared inserts of the same
// rows into the same table. Prints both rates and their ratio.

#include "CheminsConstruits.h"
#include "ExecuterBenchmarks.h"
#include "TAttente.h"
#include "U_MajPaie.h"
#include "U_ModelesBases.h"
#include "U_PaieSQL.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteursFichiers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int NombreCommandes = 50000;
double SecondesMaj = 0;
double SecondesBrutes = 0;

QTemporaryDir& Dossier()
{
    static QTemporaryDir dossier;
    return dossier;
}

QString Valeur(int i)
{
    return QStringLiteral("T!!1!%1!0!!0!!1!000050000!0!!0!!O!N!01!01!2025!").arg(i % 1000000, 9, 10, QChar(u'0'));
}

std::unique_ptr<TZUBDataBase> Ouvrir(const QString& Alias, const QString& Fichier, const QString& Structure)
{
    QFile::remove(Fichier);
    CreerBaseVide(Fichier, CheminConstruit("MELIX_BASE_DIR"), Structure);
    auto base = std::make_unique<TZUBDataBase>(Alias);
    base->SetDatabaseName(Alias);
    base->SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
    base->SetNomFichierStruct(Structure);
    base->CreerMoteur(TTypeMoteurZUB::Jet, Fichier);
    base->Open();
    return base;
}

void MiseAJourCommuns(benchmark::State& etat)
{
    EnregistrerMoteursFichiers();
    ParametrageCommun().RepTemporaire = Dossier().path();
    ParametrageCommun().RepCommun = Dossier().path();
    for (auto _ : etat) {
        const auto livre = Ouvrir(QStringLiteral("DB_C_PAIEMT"), Dossier().filePath(QStringLiteral("C_PAIEMT.MDB")),
                                  QStringLiteral("DB_C_PAIEMT.STRUCT"));
        const auto communs = Ouvrir(QStringLiteral("DB_C_PAIE"), Dossier().filePath(QStringLiteral("C_PAIE.MDB")),
                                    QStringLiteral("DB_C_PAIE.STRUCT"));
        // Versions 38 and above: the repairs of older commons run too, on empty tables.
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_PAIE"), QStringLiteral("INSERT INTO VERSION_SOCIALE (VER_NUM) VALUES (90)"));
        livre->DebutBlocTransactionnel();
        for (int i = 0; i < NombreCommandes; ++i)
            ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_PAIEMT"),
                                QStringLiteral("INSERT INTO MAJ_PAIE (MAJ_DOMAINE, MAJ_COMMANDE, MAJ_CLE, MAJ_OPTIONS, MAJ_VALEUR, "
                                               "MAJ_LIB, MAJ_VERSION) VALUES (\"VAR\", \"AJOU\", \"%1\", \"\", \"%2\", "
                                               "\"Livraison\", 91)")
                                    .arg(QString::number(i + 1), Valeur(i)));
        livre->FinBlocTransactionnel();
        const auto debut = std::chrono::steady_clock::now();
        TMajPaie maj;
        maj.MettreAJour(false);
        SecondesMaj = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        etat.SetIterationTime(SecondesMaj);
        if (LireEntierPaie(QStringLiteral("DB_C_PAIE"), QStringLiteral("SELECT COUNT(*) AS NB FROM VARIABLE"),
                           QStringLiteral("NB"))
            != NombreCommandes)
            etat.SkipWithError("les variables ne sont pas toutes écrites");
        communs->Close();
        livre->Close();
    }
    etat.counters["commandes/s"] = NombreCommandes / SecondesMaj;
}

void InsertionsBrutes(benchmark::State& etat)
{
    for (auto _ : etat) {
        const QByteArray chemin = Dossier().filePath(QStringLiteral("BRUT.DB")).toUtf8();
        QFile::remove(QString::fromUtf8(chemin));
        sqlite3* base = nullptr;
        sqlite3_open(chemin.constData(), &base);
        sqlite3_exec(base,
                     "CREATE TABLE VARIABLE (VAR_CODE INTEGER, VAR_ANNEE INTEGER, VAR_MOIS INTEGER, VAR_NAT TEXT, VAR_LIB "
                     "TEXT, VAR_CRDS INTEGER, VAR_TCPP INTEGER, VAR_BASE_SAL INTEGER, VAR_TX_SAL INTEGER, VAR_MT_SAL "
                     "INTEGER, VAR_BASE_PAT INTEGER, VAR_TX_PAT INTEGER, VAR_MT_PAT INTEGER, PRIMARY KEY (VAR_CODE, "
                     "VAR_ANNEE, VAR_MOIS))",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insertion = nullptr;
        sqlite3_prepare_v2(base, "INSERT INTO VARIABLE VALUES (?,2025,1,'T','',1,0,?,NULL,NULL,500000,NULL,NULL)", -1,
                           &insertion, nullptr);
        const auto debut = std::chrono::steady_clock::now();
        sqlite3_exec(base, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < NombreCommandes; ++i) {
            sqlite3_reset(insertion);
            sqlite3_bind_int(insertion, 1, i + 1);
            sqlite3_bind_int64(insertion, 2, static_cast<qint64>(i % 1000000) * 10);
            sqlite3_step(insertion);
        }
        sqlite3_exec(base, "COMMIT", nullptr, nullptr, nullptr);
        SecondesBrutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        etat.SetIterationTime(SecondesBrutes);
        sqlite3_finalize(insertion);
        sqlite3_close(base);
    }
    etat.counters["lignes/s"] = NombreCommandes / SecondesBrutes;
}

} // namespace

BENCHMARK(MiseAJourCommuns)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(InsertionsBrutes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (const int code = ExecuterBenchmarks(argc, argv)) return code;
    if (SecondesMaj > 0 && SecondesBrutes > 0)
        std::printf("Mise à jour : %.0f commandes/s ; insertions brutes : %.0f lignes/s ; rapport %.1f\n",
                    NombreCommandes / SecondesMaj, NombreCommandes / SecondesBrutes, SecondesMaj / SecondesBrutes);
    return 0;
}
