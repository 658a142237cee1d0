// The whole import, end to end: an entries file of one million lines over 200 dossiers imported by
// the program, run unattended as a process on a firm made by the firm maker (Jet dossiers over
// SQLite), through the database generators and through the in-memory ones, beside raw sqlite3
// prepared inserts of the same entries and lines into one dossier's database in one transaction. Prints lines per second, the ratio and the program's peak memory.
// With the MariaDB test server (scripts/test-mariadb), 100 000 lines on MariaDB dossiers too, beside
// raw prepared inserts into tables of the same columns on that server.
//   MELIX_BENCH_LIGNES, MELIX_BENCH_DOSSIERS change the size.
#include "GenerateurEntrees.h"

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <cstdio>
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

// The same entries (two lines each) inserted by raw prepared statements into ECRITURE and
// LIGNE_ECRITURE of a copy of one dossier's database, in one transaction.
double InsertionBrute(const QString& Base, int NbLignes)
{
    sqlite3* base = nullptr;
    sqlite3_open(Base.toUtf8().constData(), &base);
    sqlite3_stmt* ecriture = nullptr;
    sqlite3_stmt* ligne = nullptr;
    sqlite3_prepare_v2(base, "INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_REF) VALUES (?, ?, ?, ?, 'E', ?)",
                       -1, &ecriture, nullptr);
    sqlite3_prepare_v2(base, "INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, LE_ORDRE, LE_JOUR, LE_PIECE, LE_LIB, CPT_CODE, "
                             "LE_DEB_ORG, LE_CRE_ORG, LE_DEB_PIV, LE_CRE_PIV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &ligne, nullptr);
    const auto debut = std::chrono::steady_clock::now();
    sqlite3_exec(base, "BEGIN", nullptr, nullptr, nullptr);
    const int annee = QDate::currentDate().year();
    for (int i = 0; i < NbLignes; ++i) {
        const int code = i / 2 + 1;
        const QByteArray piece = QByteArray("P") + QByteArray::number(i / 2);
        if (i % 2 == 0) {
            sqlite3_bind_int(ecriture, 1, code);
            sqlite3_bind_text(ecriture, 2, "AC", -1, SQLITE_STATIC);
            sqlite3_bind_int(ecriture, 3, annee);
            sqlite3_bind_int(ecriture, 4, 1 + (i / 10 / 3) % 12);
            sqlite3_bind_text(ecriture, 5, piece.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(ecriture);
            sqlite3_reset(ecriture);
        }
        const QByteArray libelle = QStringLiteral("Achat café n°%1").arg(i / 2).toUtf8();
        const bool debit = i % 2 == 0;
        sqlite3_bind_int(ligne, 1, i + 1);
        sqlite3_bind_int(ligne, 2, code);
        sqlite3_bind_int(ligne, 3, i % 2 + 1);
        sqlite3_bind_int(ligne, 4, 1 + i % 28);
        sqlite3_bind_text(ligne, 5, piece.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ligne, 6, libelle.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ligne, 7, debit ? "601000" : "401000", -1, SQLITE_STATIC);
        for (int c : {8, 10}) sqlite3_bind_double(ligne, c, debit ? 123.45 : 0);
        for (int c : {9, 11}) sqlite3_bind_double(ligne, c, debit ? 0 : 123.45);
        sqlite3_step(ligne);
        sqlite3_reset(ligne);
    }
    sqlite3_exec(base, "COMMIT", nullptr, nullptr, nullptr);
    const double secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    sqlite3_finalize(ecriture);
    sqlite3_finalize(ligne);
    sqlite3_close(base);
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

double InsertionBruteFichier(const QString& Racine, int NbLignes);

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
    const double brut = SurMariaDB ? InsertionBruteMariaDB(NbLignes) : InsertionBruteFichier(racine.path(), NbLignes);
    Etat.counters["brut_lignes/s"] = NbLignes / brut;
    Etat.counters["rapport"] = mesure.Secondes / brut;
    std::printf("Insertion brute préparée : %.1f s, %.0f lignes/s ; rapport import / brut : %.1f\n", brut, NbLignes / brut,
                mesure.Secondes / brut);
}

// The raw insert into a copy of the empty dossier database of the firm's Base folder.
double InsertionBruteFichier(const QString& Racine, int NbLignes)
{
    const QString copie = QDir(Racine).filePath(QStringLiteral("brut.MDB"));
    QFile::copy(QDir(Racine).filePath(QStringLiteral("cabinet/Programme/Base/D_COMPTA.MDB")), copie);
    return InsertionBrute(copie, NbLignes);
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
