// The update of a firm's payroll commons from a delivery of 50 000 commands (variables of 50 000
// codes, each looked up, checked and inserted), beside its floor: the same commands read from a
// delivery made the same way and applied by prepared statements with bound values to a commons
// base of the same structure (the real VARIABLE table, every column and index): per command, the
// label's lookup, the check that the variable is not there yet and the insert, in one
// transaction. Every SQLite result of the floor is checked; both bases must then hold the same
// variables (their number and a digest of what they hold), or the benchmark stops with a non-zero
// exit and no ratio. Prints both rates and their ratio.
#include "BaseSQLite.h"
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
#include <memory>
#include <stdexcept>
#include <string>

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

// The delivery of NombreCommandes variables, written into the delivery base Fichier under the
// alias the update reads.
std::unique_ptr<TZUBDataBase> Livrer(const QString& Fichier)
{
    auto livre = Ouvrir(QStringLiteral("DB_C_PAIEMT"), Fichier, QStringLiteral("DB_C_PAIEMT.STRUCT"));
    livre->DebutBlocTransactionnel();
    for (int i = 0; i < NombreCommandes; ++i)
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_PAIEMT"),
                            QStringLiteral("INSERT INTO MAJ_PAIE (MAJ_DOMAINE, MAJ_COMMANDE, MAJ_CLE, MAJ_OPTIONS, MAJ_VALEUR, "
                                           "MAJ_LIB, MAJ_VERSION) VALUES (\"VAR\", \"AJOU\", \"%1\", \"\", \"%2\", "
                                           "\"Livraison\", 91)")
                                .arg(QString::number(i + 1), Valeur(i)));
    livre->FinBlocTransactionnel();
    return livre;
}

// What a commons base holds of the variables, as one text both sides must give alike.
const char* const EmpreinteVariables =
    "SELECT COUNT(*) || ';' || TOTAL(VAR_CODE) || ';' || TOTAL(VAR_ANNEE * 100 + VAR_MOIS) || ';' || "
    "GROUP_CONCAT(DISTINCT VAR_NAT) || ';' || COUNT(VAR_TX_SAL) || ';' || TOTAL(VAR_BASE_SAL) || ';' || "
    "TOTAL(VAR_BASE_PAT) || ';' || TOTAL(VAR_CRDS) || ';' || TOTAL(VAR_TCPP) || ';' || COUNT(NULLIF(VAR_LIB, '')) FROM VARIABLE";

// A failing SQLite call of the floor stops the benchmark: a floor that wrote nothing is no floor.
void Verifier(sqlite3* Base, int Code, int Attendu, const char* Etape)
{
    if (Code != Attendu)
        throw std::runtime_error(std::string("plancher : ") + Etape + " : " + (Base ? sqlite3_errmsg(Base) : sqlite3_errstr(Code)));
}

// The first column of the first row of a reading, as text.
QByteArray LireTexte(sqlite3* Base, const char* Requete)
{
    sqlite3_stmt* lecture = nullptr;
    Verifier(Base, sqlite3_prepare_v2(Base, Requete, -1, &lecture, nullptr), SQLITE_OK, Requete);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> fin(lecture, sqlite3_finalize);
    Verifier(Base, sqlite3_step(lecture), SQLITE_ROW, Requete);
    return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(lecture, 0)));
}

struct TInstruction {
    sqlite3* Base;
    sqlite3_stmt* Instruction = nullptr;
    TInstruction(sqlite3* B, const char* Sql) : Base(B)
    {
        Verifier(Base, sqlite3_prepare_v2(Base, Sql, -1, &Instruction, nullptr), SQLITE_OK, Sql);
    }
    ~TInstruction() { sqlite3_finalize(Instruction); }
    TInstruction(const TInstruction&) = delete;
    TInstruction& operator=(const TInstruction&) = delete;

    void Entier(int Index, qint64 Valeur) { Verifier(Base, sqlite3_bind_int64(Instruction, Index, Valeur), SQLITE_OK, "liaison"); }
    void Texte(int Index, const char* Debut, int Taille)
    {
        Verifier(Base, sqlite3_bind_text(Instruction, Index, Debut, Taille, SQLITE_STATIC), SQLITE_OK, "liaison");
    }
    // An amount the command gives (Present), else NULL.
    void Montant(int Index, bool Present, double Valeur)
    {
        Verifier(Base, Present ? sqlite3_bind_double(Instruction, Index, Valeur) : sqlite3_bind_null(Instruction, Index), SQLITE_OK,
                 "liaison");
    }
    int Pas(const char* Etape) const
    {
        const int code = sqlite3_step(Instruction);
        if (code != SQLITE_ROW && code != SQLITE_DONE)
            Verifier(Base, code, SQLITE_DONE, Etape);
        return code;
    }
    void Reinitialiser() { Verifier(Base, sqlite3_reset(Instruction), SQLITE_OK, "reset"); }
};

// The sub-fields of a delivered value ("T!!1!000000123!..."), as the update reads them.
QList<QByteArray> SousChamps(const char* Valeur, int Taille)
{
    return QByteArray::fromRawData(Valeur, Taille).split('!');
}

// The floor's work: each delivered variable read, its label looked up, its absence checked and
// its row inserted with the update's values. Timed from the transaction's start to its commit.
double PlancherVariables(const QString& Communs, const QString& Livraison)
{
    TBaseSQLite base(Communs);
    const QByteArray attache = "ATTACH DATABASE '" + Livraison.toUtf8() + "' AS livre";
    Verifier(base.Base, sqlite3_exec(base.Base, attache.constData(), nullptr, nullptr, nullptr), SQLITE_OK, "ATTACH");
    TInstruction commandes(base.Base, "SELECT MAJ_CLE, MAJ_VALEUR FROM livre.MAJ_PAIE WHERE MAJ_DOMAINE = 'VAR' AND MAJ_COMMANDE = "
                                      "'AJOU' ORDER BY MAJ_VERSION, MAJ_ORDRE, MAJ_CODE");
    TInstruction libelle(base.Base, "SELECT LIB_LIB FROM LIBELLE WHERE LIB_CODE = ? AND LIB_TYPE = 'B'");
    TInstruction presente(base.Base, "SELECT COUNT(VAR_CODE) FROM VARIABLE WHERE VAR_CODE = ? AND VAR_ANNEE = ? AND VAR_MOIS = ?");
    TInstruction insertion(base.Base, "INSERT INTO VARIABLE (VAR_CODE, VAR_ANNEE, VAR_MOIS, VAR_NAT, VAR_LIB, VAR_CRDS, VAR_TCPP, "
                                      "VAR_BASE_SAL, VAR_TX_SAL, VAR_MT_SAL, VAR_BASE_PAT, VAR_TX_PAT, VAR_MT_PAT) VALUES "
                                      "(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    int lues = 0;
    const auto debut = std::chrono::steady_clock::now();
    Verifier(base.Base, sqlite3_exec(base.Base, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, "BEGIN");
    while (commandes.Pas("lecture des commandes") == SQLITE_ROW) {
        ++lues;
        const qint64 code = sqlite3_column_int64(commandes.Instruction, 0);
        const char* valeur = reinterpret_cast<const char*>(sqlite3_column_text(commandes.Instruction, 1));
        const QList<QByteArray> v = SousChamps(valeur, sqlite3_column_bytes(commandes.Instruction, 1));
        if (v.size() < 19)
            throw std::runtime_error("plancher : valeur illisible " + std::string(valeur));
        const double diviseur = valeur[0] == '$' ? 10000.0 : 1000.0;
        const QByteArray nature = QByteArray(v[0]).replace('$', "");
        const qint64 mois = v[17].toInt(), annee = v[18].toInt();
        libelle.Entier(1, code);
        const QByteArray lib = libelle.Pas("libellé") == SQLITE_ROW
                                   ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(libelle.Instruction, 0))).trimmed()
                                   : QByteArray();
        libelle.Reinitialiser();
        presente.Entier(1, code);
        presente.Entier(2, annee);
        presente.Entier(3, mois);
        presente.Pas("contrôle");
        const bool deja = sqlite3_column_int64(presente.Instruction, 0) > 0;
        presente.Reinitialiser();
        if (deja)
            continue;
        insertion.Entier(1, code);
        insertion.Entier(2, annee);
        insertion.Entier(3, mois);
        insertion.Texte(4, nature.constData(), int(nature.size()));
        insertion.Texte(5, lib.constData(), int(lib.size()));
        insertion.Entier(6, v[14] == "O" ? -1 : 0);
        insertion.Entier(7, v[15] == "O" ? -1 : 0);
        for (int m = 0; m < 6; ++m)
            insertion.Montant(8 + m, v[2 + 2 * m] == "1", v[3 + 2 * m].toLongLong() / diviseur);
        insertion.Pas("insertion");
        insertion.Reinitialiser();
    }
    Verifier(base.Base, sqlite3_exec(base.Base, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, "COMMIT");
    const double secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    if (lues != NombreCommandes)
        throw std::runtime_error("plancher : " + std::to_string(lues) + " commandes lues sur " + std::to_string(NombreCommandes));
    return secondes;
}

QByteArray EmpreinteProgramme;

void MiseAJourCommuns(benchmark::State& etat)
{
    EnregistrerMoteursFichiers();
    ParametrageCommun().RepTemporaire = Dossier().path();
    ParametrageCommun().RepCommun = Dossier().path();
    for (auto _ : etat) {
        const auto livre = Livrer(Dossier().filePath(QStringLiteral("C_PAIEMT.MDB")));
        const auto communs = Ouvrir(QStringLiteral("DB_C_PAIE"), Dossier().filePath(QStringLiteral("C_PAIE.MDB")),
                                    QStringLiteral("DB_C_PAIE.STRUCT"));
        // Versions 38 and above: the repairs of older commons run too, on empty tables.
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_C_PAIE"), QStringLiteral("INSERT INTO VERSION_SOCIALE (VER_NUM) VALUES (90)"));
        const auto debut = std::chrono::steady_clock::now();
        TMajPaie maj;
        maj.MettreAJour(false);
        SecondesMaj = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        etat.SetIterationTime(SecondesMaj);
        communs->Close();
        livre->Close();
        EmpreinteProgramme = LireTexte(TBaseSQLite(Dossier().filePath(QStringLiteral("C_PAIE.MDB"))).Base, EmpreinteVariables);
        if (!EmpreinteProgramme.startsWith(QByteArray::number(NombreCommandes) + ';'))
            throw std::runtime_error("mise à jour : les variables ne sont pas toutes écrites : " + EmpreinteProgramme.toStdString());
    }
    etat.counters["commandes/s"] = NombreCommandes / SecondesMaj;
}

void PlancherMiseAJour(benchmark::State& etat)
{
    EnregistrerMoteursFichiers();
    for (auto _ : etat) {
        const QString livraison = Dossier().filePath(QStringLiteral("PLANCHER_PAIEMT.MDB"));
        Livrer(livraison)->Close();
        const QString communs = Dossier().filePath(QStringLiteral("PLANCHER_PAIE.MDB"));
        QFile::remove(communs);
        CreerBaseVide(communs, CheminConstruit("MELIX_BASE_DIR"), QStringLiteral("DB_C_PAIE.STRUCT"));
        SecondesBrutes = PlancherVariables(communs, livraison);
        etat.SetIterationTime(SecondesBrutes);
        const QByteArray empreinte = LireTexte(TBaseSQLite(communs).Base, EmpreinteVariables);
        if (!empreinte.startsWith(QByteArray::number(NombreCommandes) + ';'))
            throw std::runtime_error("plancher : les variables ne sont pas toutes écrites : " + empreinte.toStdString());
        if (!EmpreinteProgramme.isEmpty() && empreinte != EmpreinteProgramme)
            throw std::runtime_error("plancher : " + empreinte.toStdString() + " ; mise à jour : " + EmpreinteProgramme.toStdString());
    }
    etat.counters["commandes/s"] = NombreCommandes / SecondesBrutes;
}

} // namespace

BENCHMARK(MiseAJourCommuns)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlancherMiseAJour)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (const int code = ExecuterBenchmarks(argc, argv)) return code;
    if (SecondesMaj > 0 && SecondesBrutes > 0)
        std::printf("Mise à jour : %.0f commandes/s ; plancher : %.0f commandes/s ; rapport %.1f\n",
                    NombreCommandes / SecondesMaj, NombreCommandes / SecondesBrutes, SecondesMaj / SecondesBrutes);
    return 0;
}
