// The whole import, end to end: an entries file of one million lines over 200 dossiers imported by
// the program, run unattended as a process on a firm made by the firm maker (Jet dossiers over
// SQLite), through the database generators and through the in-memory ones. Its floor: the rows the
// import wrote into ECRITURE, LIGNE_ECRITURE and ECHEANCE of each dossier, every column as stored,
// inserted again by prepared statements into a copy of that dossier's database taken before the
// import (same indexes, the JET collation registered), one transaction per dossier; every SQLite
// code is checked and the copies must hold the import's rows, so a failing floor stops the
// benchmark. Prints per pair the time, lines per second, the program's peak memory, the floor and
// the ratio.
// With the MariaDB test server (scripts/test-mariadb), 100 000 lines on MariaDB dossiers too, beside
// raw prepared inserts into tables of the same columns on that server.
//   MELIX_BENCH_LIGNES, MELIX_BENCH_DOSSIERS change the size.
#include "GenerateurEntrees.h"

#include "JetEnregistrement.h"

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct TMesure {
    double Secondes = 0;
    long PicKo = 0;
    int Code = -1;
};

int Taille(const char* Variable, int Defaut)
{
    const int valeur = qEnvironmentVariableIntValue(Variable);
    return valeur > 0 ? valeur : Defaut;
}

// Makes a firm of NbDossiers dossiers "D000" ... in Racine; the switches that start the program.
QStringList CreerCabinet(const QString& Racine, int NbDossiers, bool SurMariaDB)
{
    QStringList arguments;
    for (int i = 0; i < NbDossiers; ++i) arguments << QStringLiteral("--dossier") << QStringLiteral("D%1").arg(i, 3, 10, QChar(u'0'));
    if (SurMariaDB)
        arguments << QStringLiteral("--mariadb")
                  << qEnvironmentVariable("MELIX_TEST_MYSQL_HOST") + u':' + qEnvironmentVariable("MELIX_TEST_MYSQL_PORT")
                  << QStringLiteral("--utilisateur-sql") << qEnvironmentVariable("MELIX_TEST_MYSQL_USER")
                  << QStringLiteral("--mot-de-passe-sql") << qEnvironmentVariable("MELIX_TEST_MYSQL_PASSWORD");
    QProcess maker;
    maker.start(QStringLiteral(MELIX_CREER_CABINET), arguments << QDir(Racine).filePath(QStringLiteral("cabinet")));
    maker.waitForFinished(-1);
    const QString sortie = QString::fromUtf8(maker.readAllStandardOutput());
    if (maker.exitCode() != 0) throw std::runtime_error(maker.readAllStandardError().toStdString());
    return QRegularExpression(QStringLiteral("Paramètres du programme : (.*)")).match(sortie).captured(1).trimmed().split(u' ');
}

// Runs the program and waits for it: its wall time and its own peak memory.
TMesure Lancer(const QStringList& Arguments)
{
    std::vector<QByteArray> textes{QByteArray(MELIX_PROGRAMME_IMPORT)};
    for (const QString& argument : Arguments) textes.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& texte : textes) argv.push_back(texte.data());
    argv.push_back(nullptr);
    const auto debut = std::chrono::steady_clock::now();
    pid_t pid = 0;
    TMesure mesure;
    if (posix_spawn(&pid, MELIX_PROGRAMME_IMPORT, nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("impossible de lancer " MELIX_PROGRAMME_IMPORT);
    int statut = 0;
    rusage usage{};
    wait4(pid, &statut, 0, &usage);
    mesure.Secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    mesure.PicKo = usage.ru_maxrss;
    mesure.Code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    return mesure;
}

// The tables an import writes, in the order an entry writes them.
const char* const TablesImport[] = {"ECRITURE", "LIGNE_ECRITURE", "ECHEANCE"};

// A failing step of the floor stops the benchmark: a floor that wrote nothing is no floor.
void Verifier(sqlite3* Base, int Code, int Attendu, const char* Etape)
{
    if (Code != Attendu)
        throw std::runtime_error(std::string("plancher : ") + Etape + " : " + (Base ? sqlite3_errmsg(Base) : sqlite3_errstr(Code)));
}

struct TBase {
    sqlite3* Base = nullptr;
    explicit TBase(const QString& Chemin)
    {
        const int code = sqlite3_open_v2(Chemin.toUtf8().constData(), &Base, SQLITE_OPEN_READWRITE, nullptr);
        if (code != SQLITE_OK) {
            const std::string message = Base ? sqlite3_errmsg(Base) : sqlite3_errstr(code);
            sqlite3_close(Base);
            throw std::runtime_error("plancher : ouverture de " + Chemin.toStdString() + " : " + message);
        }
        // The dossier's indexes compare texts with the provider's collation.
        if (!JetEnregistrement::Enregistrer(Base))
            throw std::runtime_error(std::string("plancher : collation JET : ") + sqlite3_errmsg(Base));
    }
    ~TBase() { sqlite3_close(Base); }
    TBase(const TBase&) = delete;
    TBase& operator=(const TBase&) = delete;
};

struct TInstruction {
    sqlite3_stmt* Instruction = nullptr;
    TInstruction(sqlite3* Base, const QByteArray& Texte)
    {
        Verifier(Base, sqlite3_prepare_v2(Base, Texte.constData(), -1, &Instruction, nullptr), SQLITE_OK, Texte.constData());
    }
    ~TInstruction() { sqlite3_finalize(Instruction); }
    TInstruction(const TInstruction&) = delete;
    TInstruction& operator=(const TInstruction&) = delete;
};

// The rows one table of a dossier holds after the import: its columns and their values as stored.
struct TLignesTable {
    QByteArray Insertion;
    int NbColonnes = 0;
    std::vector<sqlite3_value*> Valeurs;
    TLignesTable() = default;
    TLignesTable(TLignesTable&& Autre) noexcept
        : Insertion(std::move(Autre.Insertion)), NbColonnes(Autre.NbColonnes), Valeurs(std::move(Autre.Valeurs))
    {
    }
    ~TLignesTable()
    {
        for (sqlite3_value* valeur : Valeurs) sqlite3_value_free(valeur);
    }
    std::size_t NbLignes() const { return NbColonnes ? Valeurs.size() / NbColonnes : 0; }
};

TLignesTable LireTable(sqlite3* Base, const char* Table)
{
    TLignesTable lignes;
    TInstruction lecture(Base, QByteArray("SELECT * FROM ") + Table + " ORDER BY rowid");
    lignes.NbColonnes = sqlite3_column_count(lecture.Instruction);
    QByteArrayList colonnes, parametres;
    for (int c = 0; c < lignes.NbColonnes; ++c) {
        colonnes << QByteArray("[") + sqlite3_column_name(lecture.Instruction, c) + "]";
        parametres << "?";
    }
    lignes.Insertion = QByteArray("INSERT INTO ") + Table + " (" + colonnes.join(',') + ") VALUES (" + parametres.join(',') + ")";
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(lecture.Instruction)) == SQLITE_ROW)
        for (int c = 0; c < lignes.NbColonnes; ++c) lignes.Valeurs.push_back(sqlite3_value_dup(sqlite3_column_value(lecture.Instruction, c)));
    Verifier(Base, code, SQLITE_DONE, "lecture des lignes importées");
    return lignes;
}

long CompterLignes(sqlite3* Base, const char* Table)
{
    TInstruction compte(Base, QByteArray("SELECT COUNT(*) FROM ") + Table);
    Verifier(Base, sqlite3_step(compte.Instruction), SQLITE_ROW, "compte des lignes");
    return sqlite3_column_int64(compte.Instruction, 0);
}

// The floor of one dossier: the rows the import wrote into its database, every column with the
// value stored, inserted by prepared statements into a copy of that database taken before the
// import (same indexes, same collation), in one transaction. Timed from the open to the close.
double InsertionBrute(const QString& Importee, const QString& Copie, long (&Comptes)[3])
{
    std::vector<TLignesTable> tables;
    {
        TBase source(Importee);
        for (const char* table : TablesImport) tables.push_back(LireTable(source.Base, table));
    }
    const auto debut = std::chrono::steady_clock::now();
    {
        TBase base(Copie);
        std::vector<std::unique_ptr<TInstruction>> insertions;
        for (const TLignesTable& table : tables) insertions.push_back(std::make_unique<TInstruction>(base.Base, table.Insertion));
        Verifier(base.Base, sqlite3_exec(base.Base, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, "BEGIN");
        for (std::size_t t = 0; t < tables.size(); ++t) {
            sqlite3_stmt* insertion = insertions[t]->Instruction;
            const int nbColonnes = tables[t].NbColonnes;
            for (std::size_t ligne = 0; ligne < tables[t].NbLignes(); ++ligne) {
                for (int c = 0; c < nbColonnes; ++c)
                    Verifier(base.Base, sqlite3_bind_value(insertion, c + 1, tables[t].Valeurs[ligne * nbColonnes + c]), SQLITE_OK,
                             "liaison");
                Verifier(base.Base, sqlite3_step(insertion), SQLITE_DONE, TablesImport[t]);
                Verifier(base.Base, sqlite3_reset(insertion), SQLITE_OK, "reset");
            }
        }
        Verifier(base.Base, sqlite3_exec(base.Base, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, "COMMIT");
    }
    const double secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    // The floor's own check: the copy holds what the import wrote, row for row.
    TBase copie(Copie);
    for (int t = 0; t < 3; ++t) {
        const long attendu = long(tables[t].NbLignes());
        if (CompterLignes(copie.Base, TablesImport[t]) != attendu)
            throw std::runtime_error(std::string("plancher : ") + TablesImport[t] + " de " + Copie.toStdString() + " n'a pas "
                                     + std::to_string(attendu) + " lignes");
        Comptes[t] += attendu;
    }
    return secondes;
}

// The same entries and lines inserted by raw prepared statements into tables of the same columns
// in a scratch schema of the MariaDB test server, in one transaction.
double InsertionBruteMariaDB(int NbLignes)
{
    MYSQL* connexion = mysql_init(nullptr);
    const QByteArray hote = qEnvironmentVariable("MELIX_TEST_MYSQL_HOST").toUtf8();
    const QByteArray utilisateur = qEnvironmentVariable("MELIX_TEST_MYSQL_USER").toUtf8();
    const QByteArray motDePasse = qEnvironmentVariable("MELIX_TEST_MYSQL_PASSWORD").toUtf8();
    if (!mysql_real_connect(connexion, hote.constData(), utilisateur.constData(), motDePasse.constData(), nullptr,
                            static_cast<unsigned>(qEnvironmentVariableIntValue("MELIX_TEST_MYSQL_PORT")), nullptr, 0))
        throw std::runtime_error(mysql_error(connexion));
    for (const char* requete :
         {"DROP DATABASE IF EXISTS melix_brut", "CREATE DATABASE melix_brut", "USE melix_brut",
          "CREATE TABLE ECRITURE (ECR_CODE INT PRIMARY KEY, JNL_CODE VARCHAR(4), ECR_ANNEE INT, ECR_MOIS INT, ECR_MON "
          "VARCHAR(1), ECR_REF VARCHAR(32)) ENGINE=InnoDB",
          "CREATE TABLE LIGNE_ECRITURE (LE_CODE INT PRIMARY KEY, ECR_CODE INT, LE_ORDRE INT, LE_JOUR INT, LE_PIECE "
          "VARCHAR(16), LE_LIB VARCHAR(50), CPT_CODE VARCHAR(13), LE_DEB_ORG DECIMAL(19,4), LE_CRE_ORG DECIMAL(19,4), "
          "LE_DEB_PIV DECIMAL(19,4), LE_CRE_PIV DECIMAL(19,4)) ENGINE=InnoDB"})
        mysql_query(connexion, requete);
    MYSQL_STMT* ecriture = mysql_stmt_init(connexion);
    MYSQL_STMT* ligne = mysql_stmt_init(connexion);
    const char* texteEcriture = "INSERT INTO ECRITURE VALUES (?, 'AC', ?, ?, 'E', ?)";
    const char* texteLigne = "INSERT INTO LIGNE_ECRITURE VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    mysql_stmt_prepare(ecriture, texteEcriture, static_cast<unsigned long>(strlen(texteEcriture)));
    mysql_stmt_prepare(ligne, texteLigne, static_cast<unsigned long>(strlen(texteLigne)));
    const int annee = QDate::currentDate().year();
    const auto debut = std::chrono::steady_clock::now();
    mysql_query(connexion, "START TRANSACTION");
    int entiers[6] = {};
    double montants[4] = {};
    char piece[17] = {}, libelle[64] = {}, compte[14] = {};
    unsigned long longueurs[3] = {};
    auto entier = [](MYSQL_BIND& b, int* v) { b.buffer_type = MYSQL_TYPE_LONG; b.buffer = v; };
    auto texte = [](MYSQL_BIND& b, char* v, unsigned long* l) {
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = v;
        b.length = l;
    };
    MYSQL_BIND lieEcriture[4] = {}, lieLigne[11] = {};
    entier(lieEcriture[0], &entiers[1]);
    entier(lieEcriture[1], &entiers[4]);
    entier(lieEcriture[2], &entiers[5]);
    texte(lieEcriture[3], piece, &longueurs[0]);
    for (int i = 0; i < 4; ++i) entier(lieLigne[i], &entiers[i]);
    texte(lieLigne[4], piece, &longueurs[0]);
    texte(lieLigne[5], libelle, &longueurs[1]);
    texte(lieLigne[6], compte, &longueurs[2]);
    for (int i = 0; i < 4; ++i) {
        lieLigne[7 + i].buffer_type = MYSQL_TYPE_DOUBLE;
        lieLigne[7 + i].buffer = &montants[i];
    }
    mysql_stmt_bind_param(ecriture, lieEcriture);
    mysql_stmt_bind_param(ligne, lieLigne);
    for (int i = 0; i < NbLignes; ++i) {
        const bool debit = i % 2 == 0;
        entiers[0] = i + 1;
        entiers[1] = i / 2 + 1;
        entiers[2] = i % 2 + 1;
        entiers[3] = 1 + i % 28;
        entiers[4] = annee;
        entiers[5] = 1 + (i / 10 / 3) % 12;
        longueurs[0] = static_cast<unsigned long>(std::snprintf(piece, sizeof piece, "P%d", i / 2));
        longueurs[1] = static_cast<unsigned long>(std::snprintf(libelle, sizeof libelle, "Achat caf\xc3\xa9 n\xc2\xb0%d", i / 2));
        longueurs[2] = static_cast<unsigned long>(std::snprintf(compte, sizeof compte, "%s", debit ? "601000" : "401000"));
        montants[0] = montants[2] = debit ? 123.45 : 0;
        montants[1] = montants[3] = debit ? 0 : 123.45;
        if (debit) mysql_stmt_execute(ecriture);
        mysql_stmt_execute(ligne);
    }
    mysql_query(connexion, "COMMIT");
    const double secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    mysql_stmt_close(ecriture);
    mysql_stmt_close(ligne);
    mysql_query(connexion, "DROP DATABASE melix_brut");
    mysql_close(connexion);
    return secondes;
}

// The accounting database of each dossier of the firm, copied aside before the import: the floor
// writes into these copies.
struct TDossierBrut {
    QString Importee;
    QString Copie;
};

std::vector<TDossierBrut> CopierDossiers(const QString& Racine)
{
    std::vector<TDossierBrut> dossiers;
    const QString modeles = QDir(Racine).filePath(QStringLiteral("cabinet/Programme"));
    QDir(Racine).mkpath(QStringLiteral("brut"));
    QDirIterator fichiers(QDir(Racine).filePath(QStringLiteral("cabinet")), {QStringLiteral("D_COMPTA.MDB")}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (fichiers.hasNext()) {
        const QString chemin = fichiers.next();
        if (chemin.startsWith(modeles)) continue;
        const QString copie = QDir(Racine).filePath(QStringLiteral("brut/%1.MDB").arg(dossiers.size()));
        if (!QFile::copy(chemin, copie)) throw std::runtime_error("plancher : copie de " + chemin.toStdString() + " impossible");
        dossiers.push_back({chemin, copie});
    }
    return dossiers;
}

double InsertionBruteFichier(const std::vector<TDossierBrut>& Dossiers, int NbLignes)
{
    double secondes = 0;
    long comptes[3] = {};
    for (const TDossierBrut& dossier : Dossiers) secondes += InsertionBrute(dossier.Importee, dossier.Copie, comptes);
    std::printf("Plancher : %zu dossiers, %ld écritures, %ld lignes, %ld échéances\n", Dossiers.size(), comptes[0], comptes[1],
                comptes[2]);
    // Every line of the entries file is a line of an entry with its due date.
    if (comptes[1] < NbLignes || comptes[2] < NbLignes || comptes[0] == 0)
        throw std::runtime_error("plancher : les dossiers n'ont pas les lignes du fichier d'entrées");
    return secondes;
}

// The firm builds its entries in memory and synchronises them in bulk (the commons' flag, Jet's
// true).
void GenererEnMemoire(const QString& Racine)
{
    sqlite3* base = nullptr;
    sqlite3_open(QDir(Racine).filePath(QStringLiteral("cabinet/Commun/C_COMMUN.MDB")).toUtf8().constData(), &base);
    sqlite3_exec(base, "DELETE FROM PARAMETRES_APPLICATION; INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (-1)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(base);
}

// One end-to-end import of NbLignes over NbDossiers; the raw insert beside it.
void Importer(benchmark::State& Etat, int NbLignes, int NbDossiers, bool SurMariaDB, bool EnMemoire = false)
{
    QTemporaryDir racine;
    qputenv("MELIX_REGISTRE", QDir(racine.path()).filePath(QStringLiteral("registre")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (SurMariaDB) {
        // The client platform's stand-in that knows the server, which the program asks for the
        // dossiers' schemas.
        const QString scenario = QDir(racine.path()).filePath(QStringLiteral("uqaclient.json"));
        QFile fichier(scenario);
        if (!fichier.open(QIODevice::WriteOnly)) throw std::runtime_error("écriture impossible");
        fichier.write(QStringLiteral(R"({"serveurs": [{"adresse": "%1:%2", "utilisateur": "%3", "motDePasse": "%4", "mariadb": true}]})")
                          .arg(qEnvironmentVariable("MELIX_TEST_MYSQL_HOST"), qEnvironmentVariable("MELIX_TEST_MYSQL_PORT"),
                               qEnvironmentVariable("MELIX_TEST_MYSQL_USER"), qEnvironmentVariable("MELIX_TEST_MYSQL_PASSWORD"))
                          .toUtf8());
        qputenv("MELIX_UQACLIENT", scenario.toUtf8());
    }
    const QStringList parametres = CreerCabinet(racine.path(), NbDossiers, SurMariaDB);
    if (EnMemoire) GenererEnMemoire(racine.path());
    const std::vector<TDossierBrut> dossiers = SurMariaDB ? std::vector<TDossierBrut>{} : CopierDossiers(racine.path());
    const QString entrees = QDir(racine.path()).filePath(QStringLiteral("entrees.txt"));
    GenererEntrees(entrees, NbLignes, 10, NbDossiers, QDate::currentDate().year());
    TMesure mesure;
    for (auto _ : Etat) {
        mesure = Lancer(QStringList{QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO"),
                                    QStringLiteral("/FICHIER_LOG=") + QDir(racine.path()).filePath(QStringLiteral("import.log")),
                                    QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}
                        + parametres);
        Etat.SetIterationTime(mesure.Secondes);
    }
    Etat.counters["lignes/s"] = NbLignes / mesure.Secondes;
    Etat.counters["pic_memoire_Mo"] = double(mesure.PicKo) / 1024.0;
    Etat.counters["code_sortie"] = mesure.Code;
    std::printf("%s : %d lignes, %d dossiers : %.1f s, %.0f lignes/s, pic mémoire %.0f Mo, code de sortie %d\n",
                SurMariaDB ? "Import MariaDB" : EnMemoire ? "Import fichiers, écritures en mémoire" : "Import fichiers", NbLignes, NbDossiers, mesure.Secondes,
                NbLignes / mesure.Secondes, double(mesure.PicKo) / 1024.0, mesure.Code);
    const double brut = SurMariaDB ? InsertionBruteMariaDB(NbLignes) : InsertionBruteFichier(dossiers, NbLignes);
    Etat.counters["brut_lignes/s"] = NbLignes / brut;
    Etat.counters["rapport"] = mesure.Secondes / brut;
    std::printf("Insertion brute préparée : %.1f s, %.0f lignes/s ; rapport import / brut : %.1f\n", brut, NbLignes / brut,
                mesure.Secondes / brut);
}

void ImportFichiers(benchmark::State& Etat)
{
    Importer(Etat, Taille("MELIX_BENCH_LIGNES", 1000000), Taille("MELIX_BENCH_DOSSIERS", 200), false);
}

void ImportFichiersEnMemoire(benchmark::State& Etat)
{
    Importer(Etat, Taille("MELIX_BENCH_LIGNES", 1000000), Taille("MELIX_BENCH_DOSSIERS", 200), false, true);
}

void ImportMariaDB(benchmark::State& Etat)
{
    if (qEnvironmentVariable("MELIX_TEST_MYSQL_PORT").isEmpty()) {
        Etat.SkipWithError("pas de serveur MariaDB de test (scripts/test-mariadb)");
        for (auto _ : Etat) {
        }
        return;
    }
    Importer(Etat, Taille("MELIX_BENCH_LIGNES_MARIADB", 100000), Taille("MELIX_BENCH_DOSSIERS_MARIADB", 20), true);
}

} // namespace

BENCHMARK(ImportFichiers)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(ImportFichiersEnMemoire)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(ImportMariaDB)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
