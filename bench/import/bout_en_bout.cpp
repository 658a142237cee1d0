// The whole import, end to end: an entries file of one million lines over 200 dossiers imported by
// the program, run unattended as a process on a firm made by the firm maker (Jet dossiers over
// SQLite), through the database generators and through the in-memory ones. Its floor: the rows the
// import wrote into ECRITURE, LIGNE_ECRITURE and ECHEANCE of each dossier, every column as stored,
// inserted again by prepared statements into a copy of that dossier's database taken before the
// import (same indexes, the JET collation registered), one transaction per dossier; every SQLite
// code is checked and the copies must hold the import's rows, so a failing floor stops the
// benchmark. The program must end with exit code 0 and every dossier must then hold exactly the
// entries file's lines for it (their number, debits and credits), or the benchmark stops with a
// non-zero exit. Prints per pair the time, lines per second, the program's peak memory, the floor and
// the ratio, and the split of the program's time between its phases (splitting, opening of the
// dossiers, first pass, entries, end pass with its synchronisation wait and balance rebuild), as
// the program measured them itself (MELIX_CHRONO_IMPORT). Before them, the program's start and one
// dossier's opening on a small import (MELIX_BENCH_LIGNES_DEMARRAGE lines, 10 000 by default, over
// MELIX_BENCH_DOSSIERS_DEMARRAGE dossiers, 2 by default).
// With the MariaDB test server (scripts/test-mariadb), 100 000 lines on MariaDB dossiers too,
// through both pairs, beside their floor: the rows the import wrote into each dossier's schema,
// inserted again by multi-row INSERTs into empty copies of its tables (CREATE TABLE ... LIKE), one
// transaction per dossier, with the same check of the copies. The server writes its dirty pages
// before the import and before the floor, so that each starts clean. Each MariaDB case drops the
// schemas its firm made once it is measured.
// Then the next import of as many other lines into the firm whose dossiers hold the first, where
// the dossiers' lines of the file's identities are read and looked up.
// Then what an import costs by its own lines, not by the dossier's history: ten lines into
// dossiers of 10 000, 100 000 and 1 000 000 lines (written directly into the dossier, copies of a
// first import's entry with references, dates and amounts of their own), on files and on MariaDB,
// side by side, each with its processor time and peak memory; and 100 000 and 200 000 lines into
// one dossier, files and MariaDB, whose peak memory must not follow the dossier's share of the file.
// Each peak is the program's own, measured from a small process of its own (MesureProcessus.h).
//   MELIX_BENCH_LIGNES, MELIX_BENCH_DOSSIERS change the size; MELIX_BENCH_TAILLES_DOSSIER the
//   dossiers' sizes (separated by commas).
#include "BaseSQLite.h"
#include "CheminsConstruits.h"
#include "ParametresImprimes.h"
#include "ExecuterBenchmarks.h"
#include "GenerateurEntrees.h"
#include "EntreesCabinet.h"
#include "MesureProcessus.h"


#include <benchmark/benchmark.h>
#include <mysql.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace {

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
    maker.start(CheminConstruit("MELIX_CREER_CABINET"), arguments << QDir(Racine).filePath(QStringLiteral("cabinet")));
    maker.waitForFinished(-1);
    const QString sortie = QString::fromUtf8(maker.readAllStandardOutput());
    if (maker.exitCode() != 0) throw std::runtime_error(maker.readAllStandardError().toStdString());
    return ParametresImprimes(sortie);
}

// The program's own split of its time, one "<phase> <seconds>" per line; empty when it wrote none.
QList<std::pair<QString, double>> LirePhases(const QString& Fichier)
{
    QList<std::pair<QString, double>> phases;
    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::ReadOnly)) return phases;
    while (!fichier.atEnd()) {
        const QStringList champs = QString::fromUtf8(fichier.readLine()).trimmed().split(u' ');
        if (champs.size() == 2) phases.append({champs[0], champs[1].toDouble()});
    }
    return phases;
}

// The phases as shares of the run's time; what no phase holds is the start, the firm's opening
// and the end of the program.
void AfficherPhases(const QList<std::pair<QString, double>>& Phases, double Total)
{
    if (Phases.isEmpty()) {
        std::printf("  (le programme n'a pas écrit la durée de ses phases)\n");
        return;
    }
    double mesure = 0;
    for (const auto& [nom, secondes] : Phases) {
        // The synchronisation wait and the balance rebuild are parts of the end pass.
        const bool partie = nom == u"synchronisation" || nom == u"balance";
        if (!partie) mesure += secondes;
        std::printf("  %s%-16s %7.2f s  %5.1f %%\n", partie ? "  dont " : "", qPrintable(nom), secondes, 100.0 * secondes / Total);
    }
    std::printf("  %-16s %7.2f s  %5.1f %%\n", "reste", Total - mesure, 100.0 * (Total - mesure) / Total);
}

// The reading phase of the rule that brings each line once (the file's identities awaited, the
// dossier's lines of those identities read and matched). It is not all the rule costs: the
// identities are computed when the files are read ahead and written with the lines. What the whole
// rule costs is the difference with a build made without it (MELIX_MESURE_SANS_LIGNES_UNE_FOIS),
// which this benchmark names when it is one.
void AfficherCoutEcrituresImportees(const QList<std::pair<QString, double>>& Phases, double Total)
{
#ifdef MELIX_MESURE_SANS_LIGNES_UNE_FOIS
    std::printf("Construction de mesure SANS la règle des lignes importées une fois (MELIX_MESURE_SANS_LIGNES_UNE_FOIS)\n");
#endif
    for (const auto& [nom, secondes] : Phases)
        if (nom == u"ecritures_importees")
            std::printf("Lignes déjà importées, phase de lecture : %.2f s sur %.1f s (%.1f %%)\n", secondes, Total, 100.0 * secondes / Total);
}

// Runs the program and waits for it: its wall time, processor time and its own peak memory. The
// program installs no platform library: with a scenario of the platform's stand-in, the same
// program with the stand-in installed runs.
TMesureProcessus Lancer(const QStringList& Arguments)
{
    const char* programme = qEnvironmentVariableIsSet("MELIX_UQACLIENT") ? "MELIX_IMPORT_PLATEFORME" : "MELIX_PROGRAMME_IMPORT";
    return LancerMesure(CheminConstruit(programme), Arguments);
}

// What the entries file holds for one dossier: its lines, their debits and credits in cents.
struct TContenuDossier {
    long Lignes = 0;
    long long Debit = 0, Credit = 0;
    bool operator==(const TContenuDossier&) const = default;
    std::string Texte() const
    {
        return std::to_string(Lignes) + " lignes, débit " + std::to_string(Debit) + ", crédit " + std::to_string(Credit) + " centimes";
    }
};

long long Centimes(const QByteArray& Montant)
{
    return Montant.isEmpty() ? 0 : std::llround(QByteArray(Montant).replace(',', '.').toDouble() * 100);
}

// The file's lines by dossier code (its first field; debit and credit are the eighth and ninth).
QMap<QString, TContenuDossier> ContenuFichier(const QString& Fichier)
{
    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::ReadOnly)) throw std::runtime_error("lecture de " + Fichier.toStdString() + " impossible");
    QMap<QString, TContenuDossier> contenu;
    while (!fichier.atEnd()) {
        const QList<QByteArray> champs = fichier.readLine().split(';');
        if (champs.size() < 9) continue;
        TContenuDossier& dossier = contenu[QString::fromUtf8(champs[0])];
        ++dossier.Lignes;
        dossier.Debit += Centimes(champs[7]);
        dossier.Credit += Centimes(champs[8]);
    }
    return contenu;
}

// Each dossier's lines against the file's: a dossier the file does not name must have none.
void VerifierDossiers(const QMap<QString, TContenuDossier>& Fichier, const QMap<QString, TContenuDossier>& Dossiers)
{
    if (Dossiers.isEmpty()) throw std::runtime_error("import : aucun dossier lu");
    for (auto dossier = Dossiers.cbegin(); dossier != Dossiers.cend(); ++dossier) {
        const TContenuDossier attendu = Fichier.value(dossier.key());
        if (!(dossier.value() == attendu))
            throw std::runtime_error("import : le dossier " + dossier.key().toStdString() + " a " + dossier.value().Texte()
                                     + " ; le fichier en donne " + attendu.Texte());
    }
    for (auto ligne = Fichier.cbegin(); ligne != Fichier.cend(); ++ligne)
        if (!Dossiers.contains(ligne.key())) throw std::runtime_error("import : pas de dossier " + ligne.key().toStdString());
}

const char* const RequeteContenu = "SELECT COUNT(*), ROUND(SUM(LE_DEB_PIV) * 100), ROUND(SUM(LE_CRE_PIV) * 100) FROM LIGNE_ECRITURE";

// The tables an import writes, in the order an entry writes them.
const char* const TablesImport[] = {"ECRITURE", "LIGNE_ECRITURE", "ECHEANCE"};

// A failing step of the floor stops the benchmark: a floor that wrote nothing is no floor.
void Verifier(sqlite3* Base, int Code, int Attendu, const char* Etape)
{
    if (Code != Attendu)
        throw std::runtime_error(std::string("plancher : ") + Etape + " : " + (Base ? sqlite3_errmsg(Base) : sqlite3_errstr(Code)));
}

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
        TBaseSQLite source(Importee);
        for (const char* table : TablesImport) tables.push_back(LireTable(source.Base, table));
    }
    const auto debut = std::chrono::steady_clock::now();
    {
        TBaseSQLite base(Copie);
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
    TBaseSQLite copie(Copie);
    for (int t = 0; t < 3; ++t) {
        const long attendu = long(tables[t].NbLignes());
        if (CompterLignes(copie.Base, TablesImport[t]) != attendu)
            throw std::runtime_error(std::string("plancher : ") + TablesImport[t] + " de " + Copie.toStdString() + " n'a pas "
                                     + std::to_string(attendu) + " lignes");
        Comptes[t] += attendu;
    }
    return secondes;
}

// A connection to the MariaDB test server; a failing statement stops the benchmark.
struct TConnexionMariaDB {
    MYSQL* Connexion = mysql_init(nullptr);
    TConnexionMariaDB()
    {
        const QByteArray hote = qEnvironmentVariable("MELIX_TEST_MYSQL_HOST").toUtf8();
        const QByteArray utilisateur = qEnvironmentVariable("MELIX_TEST_MYSQL_USER").toUtf8();
        const QByteArray motDePasse = qEnvironmentVariable("MELIX_TEST_MYSQL_PASSWORD").toUtf8();
        if (!mysql_real_connect(Connexion, hote.constData(), utilisateur.constData(), motDePasse.constData(), nullptr,
                                static_cast<unsigned>(qEnvironmentVariableIntValue("MELIX_TEST_MYSQL_PORT")), nullptr, 0)) {
            const std::string message = mysql_error(Connexion);
            mysql_close(Connexion);
            throw std::runtime_error("plancher MariaDB : " + message);
        }
        mysql_set_character_set(Connexion, "utf8mb4");
    }
    ~TConnexionMariaDB() { mysql_close(Connexion); }
    TConnexionMariaDB(const TConnexionMariaDB&) = delete;
    TConnexionMariaDB& operator=(const TConnexionMariaDB&) = delete;

    void Executer(const QByteArray& Requete)
    {
        if (mysql_real_query(Connexion, Requete.constData(), static_cast<unsigned long>(Requete.size())) != 0)
            throw std::runtime_error("plancher MariaDB : " + std::string(mysql_error(Connexion)) + " : " + Requete.left(200).toStdString());
    }

    // The whole answer of a reading, freed by its owner.
    std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES*)> Lire(const QByteArray& Requete)
    {
        Executer(Requete);
        MYSQL_RES* resultat = mysql_store_result(Connexion);
        if (!resultat) throw std::runtime_error("plancher MariaDB : " + std::string(mysql_error(Connexion)));
        return {resultat, mysql_free_result};
    }

    // The schemas whose name is LIKE Motif.
    QList<QByteArray> Schemas(const QByteArray& Motif)
    {
        QList<QByteArray> schemas;
        auto resultat = Lire("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE '" + Motif + "'");
        while (MYSQL_ROW ligne = mysql_fetch_row(resultat.get())) schemas << QByteArray(ligne[0]);
        return schemas;
    }

    long Compter(const QByteArray& Table)
    {
        auto resultat = Lire("SELECT COUNT(*) FROM " + Table);
        MYSQL_ROW ligne = mysql_fetch_row(resultat.get());
        return ligne && ligne[0] ? std::atol(ligne[0]) : -1;
    }
};

// Writes the server's dirty pages before a timed phase, so that neither the import nor the floor
// pays for the writes of what ran before it (the firm's set-up, the other phase).
void EcrirePagesSales()
{
    TConnexionMariaDB base;
    auto lire = [&](const QByteArray& Requete) {
        auto resultat = base.Lire(Requete);
        MYSQL_ROW ligne = mysql_fetch_row(resultat.get());
        return ligne && ligne[0] ? QByteArray(ligne[0]) : QByteArray();
    };
    const QByteArray seuil = lire("SELECT @@GLOBAL.innodb_max_dirty_pages_pct");
    const QByteArray seuilBas = lire("SELECT @@GLOBAL.innodb_max_dirty_pages_pct_lwm");
    base.Executer("SET GLOBAL innodb_max_dirty_pages_pct_lwm = 0");
    base.Executer("SET GLOBAL innodb_max_dirty_pages_pct = 0");
    const auto debut = std::chrono::steady_clock::now();
    while (lire("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'INNODB_BUFFER_POOL_PAGES_DIRTY'").toLong() > 0
           && std::chrono::steady_clock::now() - debut < std::chrono::seconds(60))
        QThread::msleep(20);
    base.Executer("SET GLOBAL innodb_max_dirty_pages_pct = " + seuil);
    base.Executer("SET GLOBAL innodb_max_dirty_pages_pct_lwm = " + seuilBas);
}

// The multi-row INSERTs (a thousand rows each) of the rows of one table, values as stored.
QList<QByteArray> InsertionsMultiLignes(TConnexionMariaDB& Base, const QByteArray& Source, const QByteArray& Cible, long& NbLignes)
{
    auto resultat = Base.Lire("SELECT * FROM " + Source);
    const unsigned nbChamps = mysql_num_fields(resultat.get());
    const MYSQL_FIELD* champs = mysql_fetch_fields(resultat.get());
    QList<QByteArray> insertions;
    QByteArray requete;
    NbLignes = 0;
    while (MYSQL_ROW ligne = mysql_fetch_row(resultat.get())) {
        const unsigned long* longueurs = mysql_fetch_lengths(resultat.get());
        requete += requete.isEmpty() ? "INSERT INTO " + Cible + " VALUES (" : QByteArray(",(");
        for (unsigned c = 0; c < nbChamps; ++c) {
            if (c) requete += ',';
            if (!ligne[c]) {
                requete += "NULL";
            } else if (IS_NUM(champs[c].type)) {
                requete.append(ligne[c], qsizetype(longueurs[c]));
            } else {
                QByteArray echappe(qsizetype(longueurs[c]) * 2 + 1, Qt::Uninitialized);
                echappe.truncate(qsizetype(mysql_real_escape_string(Base.Connexion, echappe.data(), ligne[c], longueurs[c])));
                requete += '\'' + echappe + '\'';
            }
        }
        requete += ')';
        if (++NbLignes % 1000 == 0) insertions << std::exchange(requete, QByteArray());
    }
    if (!requete.isEmpty()) insertions << requete;
    return insertions;
}

// The floor on MariaDB: for each dossier's schema, the rows the import wrote into ECRITURE,
// LIGNE_ECRITURE and ECHEANCE inserted again by multi-row INSERTs into empty copies of those
// tables (same columns and indexes) in a scratch schema, one transaction per dossier; the copies
// must then hold the import's rows.
double InsertionBruteMariaDB(int NbLignes)
{
    TConnexionMariaDB base;
    QList<QByteArray> schemas;
    {
        auto resultat = base.Lire("SELECT DISTINCT TABLE_SCHEMA FROM information_schema.TABLES WHERE UPPER(TABLE_NAME) = 'LIGNE_ECRITURE' "
                                  "AND TABLE_SCHEMA <> 'melix_brut' ORDER BY 1");
        while (MYSQL_ROW ligne = mysql_fetch_row(resultat.get())) schemas << QByteArray(ligne[0]);
    }
    double secondes = 0;
    long comptes[3] = {};
    for (const QByteArray& schema : schemas) {
        base.Executer("DROP DATABASE IF EXISTS melix_brut");
        base.Executer("CREATE DATABASE melix_brut");
        QList<QByteArray> insertions;
        QByteArray cibles[3];
        long nbLignes[3] = {};
        for (int t = 0; t < 3; ++t) {
            auto nom = base.Lire("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" + schema
                                 + "' AND UPPER(TABLE_NAME) = '" + TablesImport[t] + "'");
            MYSQL_ROW ligne = mysql_fetch_row(nom.get());
            if (!ligne) throw std::runtime_error("plancher MariaDB : pas de table " + std::string(TablesImport[t]) + " dans " + schema.toStdString());
            const QByteArray source = "`" + schema + "`.`" + ligne[0] + "`";
            cibles[t] = QByteArray("melix_brut.`") + ligne[0] + "`";
            base.Executer("CREATE TABLE " + cibles[t] + " LIKE " + source);
            insertions += InsertionsMultiLignes(base, source, cibles[t], nbLignes[t]);
        }
        const auto debut = std::chrono::steady_clock::now();
        base.Executer("START TRANSACTION");
        for (const QByteArray& insertion : insertions) base.Executer(insertion);
        base.Executer("COMMIT");
        secondes += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        for (int t = 0; t < 3; ++t) {
            if (base.Compter(cibles[t]) != nbLignes[t])
                throw std::runtime_error("plancher MariaDB : " + std::string(TablesImport[t]) + " de " + schema.toStdString()
                                         + " n'a pas les lignes de l'import");
            comptes[t] += nbLignes[t];
        }
    }
    base.Executer("DROP DATABASE IF EXISTS melix_brut");
    std::printf("Plancher MariaDB : %lld schémas, %ld écritures, %ld lignes, %ld échéances\n", static_cast<long long>(schemas.size()),
                comptes[0], comptes[1], comptes[2]);
    if (comptes[1] < NbLignes || comptes[2] < NbLignes || comptes[0] == 0)
        throw std::runtime_error("plancher MariaDB : les dossiers n'ont pas les lignes du fichier d'entrées");
    return secondes;
}

// The schemas of the server that are not the server's own.
QList<QByteArray> SchemasUtilisateur(TConnexionMariaDB& Base)
{
    QList<QByteArray> schemas;
    auto resultat = Base.Lire("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME NOT IN "
                              "('mysql', 'information_schema', 'performance_schema', 'sys')");
    while (MYSQL_ROW ligne = mysql_fetch_row(resultat.get())) schemas << QByteArray(ligne[0]);
    return schemas;
}

// Drops the schemas a case made (those not there before it), so that the next case's firm can be
// made on the same server.
void SupprimerSchemasCrees(const QList<QByteArray>& Avant)
{
    TConnexionMariaDB base;
    for (const QByteArray& schema : SchemasUtilisateur(base))
        if (!Avant.contains(schema)) base.Executer("DROP DATABASE `" + schema + "`");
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

// The lines each dossier of files holds, by dossier code (the last four letters of its folder's
// name, the firm's code coming first).
QMap<QString, TContenuDossier> ContenuDossiersFichiers(const std::vector<TDossierBrut>& Dossiers)
{
    QMap<QString, TContenuDossier> contenu;
    for (const TDossierBrut& dossier : Dossiers) {
        TBaseSQLite base(dossier.Importee);
        TInstruction lecture(base.Base, RequeteContenu);
        Verifier(base.Base, sqlite3_step(lecture.Instruction), SQLITE_ROW, "contenu du dossier");
        contenu[QFileInfo(dossier.Importee).dir().dirName().right(4)] = {long(sqlite3_column_int64(lecture.Instruction, 0)),
                                                                          sqlite3_column_int64(lecture.Instruction, 1),
                                                                          sqlite3_column_int64(lecture.Instruction, 2)};
    }
    return contenu;
}

// The same for the dossiers' schemas on MariaDB ("compta_" and the dossier's code).
QMap<QString, TContenuDossier> ContenuDossiersMariaDB()
{
    TConnexionMariaDB base;
    QMap<QString, TContenuDossier> contenu;
    for (const QByteArray& schema : base.Schemas("compta_%")) {
        auto nom = base.Lire("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" + schema
                             + "' AND UPPER(TABLE_NAME) = 'LIGNE_ECRITURE'");
        MYSQL_ROW table = mysql_fetch_row(nom.get());
        if (!table) throw std::runtime_error("import : pas de table LIGNE_ECRITURE dans " + schema.toStdString());
        auto resultat = base.Lire(QByteArray(RequeteContenu).replace("LIGNE_ECRITURE", "`" + schema + "`.`" + table[0] + "`"));
        MYSQL_ROW ligne = mysql_fetch_row(resultat.get());
        if (!ligne) throw std::runtime_error("import : " + schema.toStdString() + " illisible");
        contenu[QString::fromUtf8(schema.mid(7)).toUpper()] = {std::atol(ligne[0]), ligne[1] ? std::atoll(ligne[1]) : 0,
                                                       ligne[2] ? std::atoll(ligne[2]) : 0};
    }
    return contenu;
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
// true; the commons' schema on MariaDB).
void GenererEnMemoire(const QString& Racine, bool SurMariaDB)
{
    if (SurMariaDB) {
        TConnexionMariaDB serveur;
        serveur.Executer("UPDATE prod_commun.PARAMETRES_APPLICATION SET PAR_GENECR_LOCAL = 1");
        if (mysql_affected_rows(serveur.Connexion) != 1) throw std::runtime_error("écritures en mémoire : les communs n'ont pas de paramètres");
        return;
    }
    sqlite3* base = nullptr;
    sqlite3_open(QDir(Racine).filePath(QStringLiteral("cabinet/Commun/C_COMMUN.MDB")).toUtf8().constData(), &base);
    sqlite3_exec(base, "DELETE FROM PARAMETRES_APPLICATION; INSERT INTO PARAMETRES_APPLICATION (PAR_GENECR_LOCAL) VALUES (-1)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(base);
}

// What a run of the program took: its time, and its own split of it.
struct TDureesImport {
    double Secondes = 0;
    QList<std::pair<QString, double>> Phases;
};

// One end-to-end import of NbLignes over NbDossiers; the raw insert beside it.
// The program's environment in Racine: its own registry, no display, and on MariaDB the client
// platform's stand-in that knows the server, which the program asks for the dossiers' schemas.
void PreparerEnvironnement(const QString& Racine, bool SurMariaDB)
{
    qputenv("MELIX_REGISTRE", QDir(Racine).filePath(QStringLiteral("registre")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!SurMariaDB) {
        qunsetenv("MELIX_UQACLIENT");
        return;
    }
    const QString scenario = QDir(Racine).filePath(QStringLiteral("uqaclient.json"));
    QFile fichier(scenario);
    if (!fichier.open(QIODevice::WriteOnly)) throw std::runtime_error("écriture impossible");
    fichier.write(QStringLiteral(R"({"serveurs": [{"adresse": "%1:%2", "utilisateur": "%3", "motDePasse": "%4", "mariadb": true}]})")
                      .arg(qEnvironmentVariable("MELIX_TEST_MYSQL_HOST"), qEnvironmentVariable("MELIX_TEST_MYSQL_PORT"),
                           qEnvironmentVariable("MELIX_TEST_MYSQL_USER"), qEnvironmentVariable("MELIX_TEST_MYSQL_PASSWORD"))
                      .toUtf8());
    qputenv("MELIX_UQACLIENT", scenario.toUtf8());
}

TDureesImport Importer(benchmark::State& Etat, int NbLignes, int NbDossiers, bool SurMariaDB, bool EnMemoire = false)
{
    QTemporaryDir racine;
    PreparerEnvironnement(racine.path(), SurMariaDB);
    QList<QByteArray> schemasAvant;
    if (SurMariaDB) {
        TConnexionMariaDB serveur;
        schemasAvant = SchemasUtilisateur(serveur);
    }
    const QStringList parametres = CreerCabinet(racine.path(), NbDossiers, SurMariaDB);
    if (EnMemoire) GenererEnMemoire(racine.path(), SurMariaDB);
    const QString fichierPhases = QDir(racine.path()).filePath(QStringLiteral("phases.txt"));
    qputenv("MELIX_CHRONO_IMPORT", fichierPhases.toUtf8());
    const std::vector<TDossierBrut> dossiers = SurMariaDB ? std::vector<TDossierBrut>{} : CopierDossiers(racine.path());
    const QString entrees = QDir(racine.path()).filePath(QStringLiteral("entrees.txt"));
    // One dossier's share comes as a firm's export gives it (each month's journal one long run of
    // invoices, EntreesCabinet.h); many dossiers' as short runs spread over them.
    if (NbDossiers == 1)
        GenererEntreesCabinet(entrees, NbLignes, QStringLiteral("D000"), QDate::currentDate().year());
    else
        GenererEntrees(entrees, NbLignes, 10, NbDossiers, QDate::currentDate().year());
    // The program sets the file aside once imported: its lines are counted before.
    const QMap<QString, TContenuDossier> contenuFichier = ContenuFichier(entrees);
    TMesureProcessus mesure;
    if (SurMariaDB) EcrirePagesSales();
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
    Etat.counters["processeur_s"] = mesure.Processeur;
    std::printf("%s%s : %d lignes, %d dossiers : %.1f s (processeur %.2f s), %.0f lignes/s, pic mémoire %.0f Mo, code de sortie %d\n",
                SurMariaDB ? "Import MariaDB" : "Import fichiers", EnMemoire ? ", écritures en mémoire" : "", NbLignes, NbDossiers,
                mesure.Secondes, mesure.Processeur, NbLignes / mesure.Secondes, double(mesure.PicKo) / 1024.0, mesure.Code);
    const QList<std::pair<QString, double>> phases = LirePhases(fichierPhases);
    AfficherPhases(phases, mesure.Secondes);
    AfficherCoutEcrituresImportees(phases, mesure.Secondes);
    if (mesure.Code != 0)
        throw std::runtime_error("le programme a rendu le code " + std::to_string(mesure.Code) + " : voir "
                                 + QDir(racine.path()).filePath(QStringLiteral("import.log")).toStdString());
    VerifierDossiers(contenuFichier, SurMariaDB ? ContenuDossiersMariaDB() : ContenuDossiersFichiers(dossiers));
    if (SurMariaDB) EcrirePagesSales();
    const double brut = SurMariaDB ? InsertionBruteMariaDB(NbLignes) : InsertionBruteFichier(dossiers, NbLignes);
    if (SurMariaDB) SupprimerSchemasCrees(schemasAvant);
    Etat.counters["brut_lignes/s"] = NbLignes / brut;
    Etat.counters["rapport"] = mesure.Secondes / brut;
    std::printf("Plancher (insertion brute) : %.1f s, %.0f lignes/s ; rapport import / brut : %.1f\n", brut, NbLignes / brut,
                mesure.Secondes / brut);
    return {mesure.Secondes, phases};
}

// A dossier's database reached by plain statements, files or server alike, to make a large
// dossier without importing it.
class TBaseDossier {
public:
    virtual ~TBaseDossier() = default;
    virtual void Executer(const QByteArray& Requete) = 0;
    virtual long long Valeur(const QByteArray& Requete) = 0;
    // Table's columns in their order.
    virtual QByteArrayList Colonnes(const QByteArray& Table) = 0;
    // Its name in statements.
    virtual QByteArray Table(const char* Nom) = 0;
    // An expression of 32 random hexadecimal digits, as an identity reads.
    virtual QByteArray Identite() const = 0;
    // The rows 1 to N, as a table of one column k.
    virtual QByteArray Suite(long long N) const = 0;
    // A number's expression as text.
    virtual QByteArray EnTexte(const QByteArray& Nombre) const = 0;
};

class TBaseDossierFichiers : public TBaseDossier {
public:
    explicit TBaseDossierFichiers(const QString& Chemin) : FBase(Chemin) {}
    void Executer(const QByteArray& Requete) override
    {
        Verifier(FBase.Base, sqlite3_exec(FBase.Base, Requete.constData(), nullptr, nullptr, nullptr), SQLITE_OK, Requete.constData());
    }
    long long Valeur(const QByteArray& Requete) override
    {
        TInstruction lecture(FBase.Base, Requete);
        Verifier(FBase.Base, sqlite3_step(lecture.Instruction), SQLITE_ROW, Requete.constData());
        return sqlite3_column_int64(lecture.Instruction, 0);
    }
    QByteArrayList Colonnes(const QByteArray& Table) override
    {
        QByteArrayList colonnes;
        TInstruction lecture(FBase.Base, "PRAGMA table_info(" + Table + ")");
        while (sqlite3_step(lecture.Instruction) == SQLITE_ROW)
            colonnes << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(lecture.Instruction, 1)));
        return colonnes;
    }
    QByteArray Table(const char* Nom) override { return Nom; }
    QByteArray Identite() const override { return "lower(hex(randomblob(16)))"; }
    QByteArray EnTexte(const QByteArray& Nombre) const override { return "CAST(" + Nombre + " AS TEXT)"; }
    QByteArray Suite(long long N) const override
    {
        return "(WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " + QByteArray::number(N) + ") SELECT k FROM n)";
    }

private:
    TBaseSQLite FBase;
};

class TBaseDossierMariaDB : public TBaseDossier {
public:
    explicit TBaseDossierMariaDB(const QByteArray& Schema) : FSchema(Schema) {}
    void Executer(const QByteArray& Requete) override { FServeur.Executer(Requete); }
    long long Valeur(const QByteArray& Requete) override
    {
        auto resultat = FServeur.Lire(Requete);
        MYSQL_ROW ligne = mysql_fetch_row(resultat.get());
        if (!ligne || !ligne[0]) throw std::runtime_error("dossier : pas de valeur pour " + Requete.toStdString());
        return std::atoll(ligne[0]);
    }
    QByteArrayList Colonnes(const QByteArray& Table) override
    {
        QByteArrayList colonnes;
        auto resultat = FServeur.Lire("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" + FSchema
                                      + "' AND TABLE_NAME = '" + Table.sliced(Table.indexOf('.') + 2).chopped(1) + "' ORDER BY ORDINAL_POSITION");
        while (MYSQL_ROW ligne = mysql_fetch_row(resultat.get())) colonnes << QByteArray(ligne[0]);
        return colonnes;
    }
    QByteArray Table(const char* Nom) override
    {
        auto resultat = FServeur.Lire("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" + FSchema
                                      + "' AND UPPER(TABLE_NAME) = '" + Nom + "'");
        MYSQL_ROW ligne = mysql_fetch_row(resultat.get());
        if (!ligne) throw std::runtime_error("dossier : pas de table " + std::string(Nom) + " dans " + FSchema.toStdString());
        return "`" + FSchema + "`.`" + ligne[0] + "`";
    }
    QByteArray Identite() const override { return "MD5(RAND())"; }
    QByteArray EnTexte(const QByteArray& Nombre) const override { return "CAST(" + Nombre + " AS CHAR)"; }
    QByteArray Suite(long long N) const override { return "(SELECT seq AS k FROM `" + FSchema + "`.seq_1_to_" + QByteArray::number(N) + ")"; }

private:
    QByteArray FSchema;
    TConnexionMariaDB FServeur;
};

// Grows the dossier by about NbLignes entry lines written directly, as an import would have left
// them: copies of the first entry the dossier holds (with the lines of the import that made it),
// each entry with a reference of its own, spread over the months and days, its amounts scaled by a
// factor of its own (an entry stays balanced), each line with an identity of its own, so that the
// dossier's indexes hold as many keys as a real one's. The journal and the accounts stay the first
// entry's: they are those the dossier knows. Its count of lines afterwards.
long long GrossirDossier(TBaseDossier& Base, long long NbLignes)
{
    const QByteArray ecritures = Base.Table("ECRITURE"), lignes = Base.Table("LIGNE_ECRITURE");
    const long long modele = Base.Valeur("SELECT MIN(ECR_CODE) FROM " + ecritures);
    const long long dernier = Base.Valeur("SELECT MAX(ECR_CODE) FROM " + ecritures);
    const long long parEcriture = Base.Valeur("SELECT COUNT(*) FROM " + lignes + " WHERE ECR_CODE = " + QByteArray::number(modele));
    if (parEcriture == 0) throw std::runtime_error("dossier : la première écriture n'a pas de ligne");
    QByteArrayList colonnesEcriture, valeursEcriture;
    for (const QByteArray& colonne : Base.Colonnes(ecritures)) {
        if (colonne == "ECR_CODE") continue;
        colonnesEcriture << colonne;
        valeursEcriture << (colonne == "ECR_REF" ? Base.EnTexte("900000 + k") : colonne == "ECR_MOIS" ? QByteArray("1 + k % 12") : colonne);
    }
    Base.Executer("BEGIN");
    Base.Executer("INSERT INTO " + ecritures + " (" + colonnesEcriture.join(", ") + ") SELECT " + valeursEcriture.join(", ") + " FROM "
                  + ecritures + ", " + Base.Suite(std::max(1LL, NbLignes / parEcriture)) + " n WHERE ECR_CODE = " + QByteArray::number(modele));
    const QByteArrayList montants{"LE_DEB_ORG", "LE_CRE_ORG", "LE_DEB_PIV", "LE_CRE_PIV"};
    QByteArrayList colonnes, valeurs;
    for (const QByteArray& colonne : Base.Colonnes(lignes)) {
        if (colonne == "LE_CODE") continue;
        colonnes << colonne;
        if (colonne == "ECR_CODE") valeurs << "e.ECR_CODE";
        else if (colonne == "LE_IMPORT") valeurs << Base.Identite();
        else if (colonne == "LE_PIECE") valeurs << "e.ECR_REF";
        else if (colonne == "LE_JOUR") valeurs << "1 + e.ECR_CODE % 28";
        else if (montants.contains(colonne)) valeurs << "l." + colonne + " * (1 + e.ECR_CODE % 97)";
        else valeurs << "l." + colonne;
    }
    Base.Executer("INSERT INTO " + lignes + " (" + colonnes.join(", ") + ") SELECT " + valeurs.join(", ") + " FROM " + ecritures
                  + " e JOIN " + lignes + " l ON l.ECR_CODE = " + QByteArray::number(modele) + " WHERE e.ECR_CODE > "
                  + QByteArray::number(dernier));
    Base.Executer("COMMIT");
    return Base.Valeur("SELECT COUNT(*) FROM " + lignes);
}

// What one import cost the program: its processor time (every thread, user and system), its wall
// time and its peak memory.
void AfficherMesure(const char* Cas, const TMesureProcessus& Mesure)
{
    std::printf("  %-44s processeur %7.2f s, durée %7.2f s, pic mémoire %5.0f Mo\n", Cas, Mesure.Processeur, Mesure.Secondes,
                double(Mesure.PicKo) / 1024.0);
}

// Ten new lines into a dossier of Taille lines (written directly after a first import of ten
// lines): the dossier must then hold them all.
TMesureProcessus ImporterDansGrandDossier(long long Taille, bool SurMariaDB)
{
    QTemporaryDir racine;
    PreparerEnvironnement(racine.path(), SurMariaDB);
    qunsetenv("MELIX_CHRONO_IMPORT");
    QList<QByteArray> schemasAvant;
    if (SurMariaDB) {
        TConnexionMariaDB serveur;
        schemasAvant = SchemasUtilisateur(serveur);
    }
    const QStringList arguments = QStringList{QStringLiteral("/AUTO"),
                                              QStringLiteral("/FICHIER_LOG=") + QDir(racine.path()).filePath(QStringLiteral("import.log")),
                                              QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}
                                  + CreerCabinet(racine.path(), 1, SurMariaDB);
    const int annee = QDate::currentDate().year();
    const QString premier = QDir(racine.path()).filePath(QStringLiteral("premier.txt"));
    GenererEntrees(premier, 10, 10, 1, annee);
    if (Lancer(QStringList{QStringLiteral("/FICHIER=") + premier} + arguments).Code != 0)
        throw std::runtime_error("grand dossier : le premier import a échoué");
    std::unique_ptr<TBaseDossier> base;
    if (SurMariaDB) {
        QList<QByteArray> schemas = TConnexionMariaDB().Schemas("compta_%");
        schemas.removeIf([&schemasAvant](const QByteArray& Schema) { return schemasAvant.contains(Schema); });
        if (schemas.size() != 1) throw std::runtime_error("grand dossier : le schéma du dossier est introuvable");
        base = std::make_unique<TBaseDossierMariaDB>(schemas.constFirst());
    } else
        base = std::make_unique<TBaseDossierFichiers>(CopierDossiers(racine.path()).at(0).Importee);
    const long long tenues = GrossirDossier(*base, Taille);
    const QString suivant = QDir(racine.path()).filePath(QStringLiteral("suivant.txt"));
    GenererEntrees(suivant, 10, 10, 1, annee, 1000);
    if (SurMariaDB) EcrirePagesSales();
    const QString fichierPhases = QDir(racine.path()).filePath(QStringLiteral("phases.txt"));
    qputenv("MELIX_CHRONO_IMPORT", fichierPhases.toUtf8());
    const TMesureProcessus mesure = Lancer(QStringList{QStringLiteral("/FICHIER=") + suivant} + arguments);
    qunsetenv("MELIX_CHRONO_IMPORT");
    if (mesure.Code != 0) throw std::runtime_error("grand dossier : le programme a rendu le code " + std::to_string(mesure.Code));
    std::printf("  dossier de %lld lignes, phases :\n", Taille);
    AfficherPhases(LirePhases(fichierPhases), mesure.Secondes);
    const long long apres = base->Valeur("SELECT COUNT(*) FROM " + base->Table("LIGNE_ECRITURE"));
    if (apres != tenues + 10)
        throw std::runtime_error("grand dossier : " + std::to_string(apres) + " lignes au lieu de " + std::to_string(tenues + 10));
    base.reset();
    if (SurMariaDB) SupprimerSchemasCrees(schemasAvant);
    return mesure;
}

// Ten lines into dossiers of 10 000, 100 000 and 1 000 000 lines (MELIX_BENCH_TAILLES_DOSSIER, sizes
// separated by commas), on files and, with the test server, on MariaDB: what each import cost,
// side by side in one run, and the largest dossier's processor time over the smallest's.
void LignesDansGrandDossier(benchmark::State& Etat)
{
    QList<long long> tailles;
    for (const QString& taille : qEnvironmentVariable("MELIX_BENCH_TAILLES_DOSSIER", QStringLiteral("10000,100000,1000000")).split(u','))
        tailles << taille.toLongLong();
    const bool serveur = !qEnvironmentVariable("MELIX_TEST_MYSQL_PORT").isEmpty();
    for (auto _ : Etat) {
        double total = 0;
        for (const bool surMariaDB : {false, true}) {
            if (surMariaDB && !serveur) {
                std::printf("  (pas de serveur MariaDB de test : scripts/test-mariadb)\n");
                continue;
            }
            std::printf("10 lignes dans un dossier, %s :\n", surMariaDB ? "MariaDB" : "fichiers");
            QList<TMesureProcessus> mesures;
            for (const long long taille : tailles) {
                mesures << ImporterDansGrandDossier(taille, surMariaDB);
                total += mesures.constLast().Processeur;
                AfficherMesure(qPrintable(QStringLiteral("dossier de %1 lignes").arg(taille)), mesures.constLast());
            }
            std::printf("  processeur, plus grand dossier / plus petit : %.2f\n", mesures.constLast().Processeur / mesures.constFirst().Processeur);
        }
        Etat.SetIterationTime(total);
    }
}

// Every line of the file into one dossier (100 000 and 200 000 lines, two years of a firm's
// months), on files and, with the test server, on MariaDB: memory must not follow one dossier's
// share of the file, and the savepoints' journal goes on in a file past its size in memory.
void ImportUnDossier(benchmark::State& Etat)
{
    const bool surMariaDB = Etat.range(1) != 0;
    if (surMariaDB && qEnvironmentVariable("MELIX_TEST_MYSQL_PORT").isEmpty()) {
        Etat.SkipWithError("pas de serveur MariaDB de test (scripts/test-mariadb)");
        for (auto _ : Etat) {
        }
        return;
    }
    Importer(Etat, int(Etat.range(0)), 1, surMariaDB);
}

void ImportFichiers(benchmark::State& Etat)
{
    Importer(Etat, Taille("MELIX_BENCH_LIGNES", 1000000), Taille("MELIX_BENCH_DOSSIERS", 200), false);
}

void ImportFichiersEnMemoire(benchmark::State& Etat)
{
    Importer(Etat, Taille("MELIX_BENCH_LIGNES", 1000000), Taille("MELIX_BENCH_DOSSIERS", 200), false, true);
}

// The next import into a firm whose dossiers hold a first one of the same size (other pieces): each
// dossier's lines of the identities its file's lines have are read (none here) and each line of
// the file looked up among them, every line then written with its identity. Its time, its phases
// and the reading phase of the rule in it.
void ImportSuivant(benchmark::State& Etat)
{
    const int nbLignes = Taille("MELIX_BENCH_LIGNES", 1000000), nbDossiers = Taille("MELIX_BENCH_DOSSIERS", 200);
    QTemporaryDir racine;
    qputenv("MELIX_REGISTRE", QDir(racine.path()).filePath(QStringLiteral("registre")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("MELIX_UQACLIENT");
    qunsetenv("MELIX_CHRONO_IMPORT");
    const QStringList arguments = QStringList{QStringLiteral("/AUTO"),
                                              QStringLiteral("/FICHIER_LOG=") + QDir(racine.path()).filePath(QStringLiteral("import.log")),
                                              QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")}
                                  + CreerCabinet(racine.path(), nbDossiers, false);
    const int annee = QDate::currentDate().year();
    const QString premier = QDir(racine.path()).filePath(QStringLiteral("premier.txt"));
    GenererEntrees(premier, nbLignes, 10, nbDossiers, annee);
    TMesureProcessus mesure = Lancer(QStringList{QStringLiteral("/FICHIER=") + premier} + arguments);
    if (mesure.Code != 0) throw std::runtime_error("premier import : le programme a rendu le code " + std::to_string(mesure.Code));
    const QString suivant = QDir(racine.path()).filePath(QStringLiteral("suivant.txt"));
    GenererEntrees(suivant, nbLignes, 10, nbDossiers, annee, nbLignes);
    const QString fichierPhases = QDir(racine.path()).filePath(QStringLiteral("phases.txt"));
    qputenv("MELIX_CHRONO_IMPORT", fichierPhases.toUtf8());
    for (auto _ : Etat) {
        mesure = Lancer(QStringList{QStringLiteral("/FICHIER=") + suivant} + arguments);
        Etat.SetIterationTime(mesure.Secondes);
    }
    qunsetenv("MELIX_CHRONO_IMPORT");
    if (mesure.Code != 0) throw std::runtime_error("import suivant : le programme a rendu le code " + std::to_string(mesure.Code));
    std::printf("Import suivant : %d lignes, %d dossiers qui en tiennent autant : %.1f s, %.0f lignes/s\n", nbLignes, nbDossiers,
                mesure.Secondes, nbLignes / mesure.Secondes);
    const QList<std::pair<QString, double>> phases = LirePhases(fichierPhases);
    AfficherPhases(phases, mesure.Secondes);
    AfficherCoutEcrituresImportees(phases, mesure.Secondes);
}

// The program's start and the opening of one dossier, on a small import (10 000 lines over 2
// dossiers by default): the firm's opening, one dossier's opening and closing (their phase over
// the dossiers) and what no phase holds (the process's start and end), each beside the run's time.
void DemarrageEtOuverture(benchmark::State& Etat)
{
    const int nbDossiers = Taille("MELIX_BENCH_DOSSIERS_DEMARRAGE", 2);
    const TDureesImport import = Importer(Etat, Taille("MELIX_BENCH_LIGNES_DEMARRAGE", 10000), nbDossiers, false);
    double total = 0, cabinet = 0, ouverture = 0;
    for (const auto& [nom, secondes] : import.Phases) {
        if (nom == u"cabinet") cabinet = secondes;
        if (nom == u"ouverture") ouverture = secondes;
        if (nom != u"synchronisation" && nom != u"balance") total += secondes;
    }
    if (import.Phases.isEmpty()) throw std::runtime_error("démarrage : le programme n'a pas écrit la durée de ses phases");
    const double duree = import.Secondes;
    Etat.counters["cabinet_s"] = cabinet;
    Etat.counters["ouverture_dossier_s"] = ouverture / nbDossiers;
    Etat.counters["hors_phases_s"] = duree - total;
    std::printf("Démarrage : ouverture du cabinet %.3f s ; ouverture et fermeture d'un dossier %.3f s ; démarrage et fin du "
                "processus (hors phases) %.3f s ; sur %.3f s\n",
                cabinet, ouverture / nbDossiers, duree - total, duree);
}

void ImporterSurMariaDB(benchmark::State& Etat, bool EnMemoire)
{
    if (qEnvironmentVariable("MELIX_TEST_MYSQL_PORT").isEmpty()) {
        Etat.SkipWithError("pas de serveur MariaDB de test (scripts/test-mariadb)");
        for (auto _ : Etat) {
        }
        return;
    }
    Importer(Etat, Taille("MELIX_BENCH_LIGNES_MARIADB", 100000), Taille("MELIX_BENCH_DOSSIERS_MARIADB", 20), true, EnMemoire);
}

void ImportMariaDB(benchmark::State& Etat)
{
    ImporterSurMariaDB(Etat, false);
}

void ImportMariaDBEnMemoire(benchmark::State& Etat)
{
    ImporterSurMariaDB(Etat, true);
}

} // namespace

BENCHMARK(DemarrageEtOuverture)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(ImportFichiers)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(ImportFichiersEnMemoire)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(ImportSuivant)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(LignesDansGrandDossier)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
// 1 000 000 lines into one dossier takes minutes on files and on the
// server, with its floor: it is not a default case. To measure it, add 1000000 to the first list
// and run --benchmark_filter='ImportUnDossier/lignes:1000000' (under scripts/test-mariadb for the
// server's case).
BENCHMARK(ImportUnDossier)->ArgsProduct({{100000, 200000}, {0, 1}})->ArgNames({"lignes", "mariadb"})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(ImportMariaDB)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(ImportMariaDBEnMemoire)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    if (const int code = ExecuterBenchmarks(argc, argv)) return code;
    return 0;
}
