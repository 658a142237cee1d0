// Entries of four lines generated in memory (checks on) and synchronised into a dossier, beside a
// raw write of the same rows into the same tables: prepared sqlite3 inserts in one transaction for
// a dossier of files, multi-row INSERT statements in one transaction on the MariaDB server (when
// scripts/test-mariadb runs it). The raw side times only its writing (its texts and statements are
// made before), checks every result and counts the rows it left; the program's side counts its
// entries and lines too; any shortfall, on either side, stops the program with a non-zero exit and
// no ratio. Prints the times, their ratio and the peak memory.
//   scripts/test-mariadb build/bench/entries/bench_synchro
// MELIX_BENCH_LIGNES sets the number of lines (1 000 000 by default), MELIX_BENCH_LIGNES_MYSQL
// the number on the server (the same by default). On the server, the same run is also measured
// for a published dossier, its web copy on the server too, beside the run without copy
// (MELIX_BENCH_LIGNES_COPIE lines, 100 000 by default); both runs count the entries and lines of
// the dossier, the second those of the copy as well. The two runs alternate
// MELIX_BENCH_REPETITIONS times (3 by default), each on a new dossier; the ratio is that of
// their fastest runs (what other work on the machine adds is left out), the medians printed
// beside it.

#include "ExecuterBenchmarks.h"
#include "CommunEssai.h"
#include "FichiersJet.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "JetConnexion.h"
#include "JetDates.h"
#include "JetTexte.h"
#include "U_GenEcrLocal.h"
#include "U_ModulesDonnees.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

QString Env(const char* Nom)
{
    const char* v = std::getenv(Nom);
    return v ? QString::fromUtf8(v) : QString();
}

int Nombre(const char* Variable, int Defaut)
{
    bool ok = false;
    const int n = Env(Variable).toInt(&ok);
    return ok && n > 0 ? n : Defaut;
}

// The process's peak resident memory, in megabytes.
double PicMemoireMo()
{
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    while (std::getline(statut, ligne))
        if (ligne.rfind("VmHWM:", 0) == 0) return std::stod(ligne.substr(6)) / 1024.0;
    return 0;
}

double Secondes(std::chrono::steady_clock::time_point Debut)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Debut).count();
}

TParametresMySQL Parametres(const QString& Schema)
{
    return {Env("MELIX_TEST_MYSQL_HOST"), Env("MELIX_TEST_MYSQL_PORT").toInt(), Env("MELIX_TEST_MYSQL_USER"),
            Env("MELIX_TEST_MYSQL_PASSWORD"), Schema};
}

// A dossier opened by the accounting data module, exercise 2024 in euros, on a Jet file or on a
// schema of the server.
class TDossier {
public:
    explicit TDossier(bool MySQL) : FMySQL(MySQL)
    {
        EnregistrerMoteursFichiers();
        EnregistrerMoteurMySQL();
        CreerFichierJet(Fichier(QStringLiteral("C_COMMUN.MDB")), QStringLiteral("C_COMMUN"));
        CreerFichierJet(Fichier(QStringLiteral("C_COMPTA.MDB")), QStringLiteral("C_COMPTA"));
        if (FMySQL) {
            TZUBConnexionMySQL admin(Parametres(QString()));
            admin.Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
            admin.Executer(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(Schema));
            TZUBConnexionMySQL schema(Parametres(Schema));
            ZUBGestionBddSQL::AppliquerStructure(schema, Structures + QStringLiteral("/DB_D_COMPTA.STRUCT"), false);
        } else {
            CreerFichierJet(Fichier(QStringLiteral("D_COMPTA.MDB")), QStringLiteral("D_COMPTA"));
        }
        FCommunBase = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseC_COMMUN"));
        FCommunBase->SetDatabaseName(QStringLiteral("DB_C_COMMUN"));
        OuvrirJet(*FCommunBase, Fichier(QStringLiteral("C_COMMUN.MDB")), QStringLiteral("C_COMMUN"));
        ZUBBdd::ExecuterSQL(*FCommunBase, QStringLiteral("INSERT INTO DOSSIER (CAB_CODE, DOS_CODE, DOS_OBS) VALUES ('A', '123', '')"));
        InitialiserComptabilite();
        DefinirModuleCommun(NouveauCommun());
        DataModuleBDDCommun();
        DefinirModuleCommun(NouveauCommun());
        TDataModuleBDDCompta& dm = DataModuleBDDCompta();
        OuvrirJet(dm.DatabaseC_COMPTA(), Fichier(QStringLiteral("C_COMPTA.MDB")), QStringLiteral("C_COMPTA"));
        Connecter(dm.DatabaseD_COMPTA());
        for (const auto& [code, nature] : {std::pair{"AC", 1}, std::pair{"VE", 2}, std::pair{"BQ", 3}, std::pair{"OD", 4}})
            Sql(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB, JNL_NATURE) VALUES ('%1', 'Journal', %2)")
                    .arg(QLatin1String(code), QString::number(nature)));
        for (const char* compte : {"401000", "445660", "512000", "606100", "F0001"})
            Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG, CPT_COL, CPT_CPT_COL, CPT_ACT) VALUES "
                               "('%1', 'Compte', '%2', FALSE, '', 'N')")
                    .arg(QLatin1String(compte), compte[0] == 'F' ? QStringLiteral("F") : QStringLiteral("G")));
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_ED_DEF, PAR_SAISIE_SUPERV) VALUES "
                           "(DATESERIAL(2024, 12, 31), 0, FALSE)"));
        dm.TableCYCLE().Open();
        dm.AffectationORICycles();
        dm.TableRACINE_CYCLE().Open();
        dm.TablePARAMETRAGE().Open();
        TZUBTable& cabinet = dm.TableCABINET_PARAMETRE();
        cabinet.Open();
        cabinet.Append();
        cabinet.FieldByName(QStringLiteral("CAB_CODE")).SetAsString(QStringLiteral("A"));
        cabinet.Post();
        dm.AttenteOuvrirDossier.Executer();
    }

    ~TDossier()
    {
        LibererDataModuleBDDCompta();
        LibererDataModuleBDDCommun();
        FCommunBase.reset();
        DefinirModuleCommun(nullptr);
        DefinirModuleCompta(nullptr);
        if (FMySQL) TZUBConnexionMySQL(Parametres(QString())).Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        if (FCopie) TZUBConnexionMySQL(Parametres(QString())).Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(SchemaCopie));
    }

    // The dossier's web copy, a schema of the server, opened as a published dossier's copy is
    // (the engine rewrites no escape).
    void OuvrirCopie()
    {
        FCopie = true;
        TZUBConnexionMySQL admin(Parametres(QString()));
        admin.Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(SchemaCopie));
        admin.Executer(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(SchemaCopie));
        TZUBConnexionMySQL schema(Parametres(SchemaCopie));
        ZUBGestionBddSQL::AppliquerStructure(schema, Structures + QStringLiteral("/DB_D_NETVANE.STRUCT"), false);
        TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
        copie.SetRepertoireStructure(Structures);
        copie.SetNomFichierStruct(QStringLiteral("DB_D_NETVANE.STRUCT"));
        copie.CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                          Env("MELIX_TEST_MYSQL_PASSWORD"), SchemaCopie, QString(), Env("MELIX_TEST_MYSQL_USER"));
        copie.Moteur()->SetGestionCaractereEchappement(false);
        copie.Open();
    }
    int CompterCopie(const QString& Table)
    {
        auto q = ZUBBdd::CreerRequete(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                      QStringLiteral("SELECT COUNT(*) FROM ") + Table, true);
        return q->Fields(0).AsInteger();
    }

    QString Fichier(const QString& Nom) const { return FRepertoire.filePath(Nom); }
    void Sql(const QString& Requete) { ZUBBdd::ExecuterSQL(DataModuleBDDCompta().DatabaseD_COMPTA(), Requete); }
    int Compter(const QString& Table)
    {
        auto q = ZUBBdd::CreerRequete(DataModuleBDDCompta().DatabaseD_COMPTA(),
                                      QStringLiteral("SELECT COUNT(*) FROM ") + Table, true);
        return q->Fields(0).AsInteger();
    }
    void Connecter(TZUBDataBase& Base) const
    {
        Base.SetRepertoireStructure(Structures);
        Base.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        if (FMySQL)
            Base.CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                             Env("MELIX_TEST_MYSQL_PASSWORD"), Schema, QString(), Env("MELIX_TEST_MYSQL_USER"));
        else
            Base.CreerMoteur(TTypeMoteurZUB::Jet, Fichier(QStringLiteral("D_COMPTA.MDB")));
        Base.Open();
    }

    const QString Schema = QStringLiteral("melix_bench_synchro_%1").arg(getpid());
    const QString SchemaCopie = QStringLiteral("melix_bench_copie_%1").arg(getpid());

private:
    static std::unique_ptr<TCommunTest> NouveauCommun()
    {
        auto c = std::make_unique<TCommunTest>();
        c->Cabinet[QStringLiteral("CAB_CODE")] = QStringLiteral("A");
        c->Dossier[QStringLiteral("DOS_CODE")] = QStringLiteral("123");
        c->Dossier[QStringLiteral("DOS_DEB_EX0")] = EncodeDate(2024, 1, 1);
        c->Dossier[QStringLiteral("DOS_FIN_EX0")] = EncodeDate(2024, 12, 31);
        c->Dossier[QStringLiteral("DOS_MON_EX0")] = QStringLiteral("E");
        return c;
    }

    bool FMySQL;
    bool FCopie = false;
    QTemporaryDir FRepertoire;
    std::unique_ptr<TZUBDataBase> FCommunBase;
};

// Entry e of four lines: a purchase of 100 with 20 of VAT paid to the supplier.
struct TLigneBrute {
    const char* Compte;
    qint64 Debit, Credit;   // whole units
};
const TLigneBrute Modele[4] = {{"606100", 100, 0}, {"445660", 20, 0}, {"F0001", 0, 60}, {"F0001", 0, 60}};
int Mois(int e) { return e % 12 + 1; }
int Jour(int e) { return e % 28 + 1; }
QString Libelle(int e) { return QStringLiteral("Facture %1").arg(e); }

struct TResultat {
    double Generation = 0, Synchronisation = 0, Brut = 0, Cloture = 0;
};
TResultat Fichiers, Serveur, SansCopie, AvecCopie;

// The times of the repeated runs of one side: its fastest run (with its generation) and its median.
struct TRepetitions {
    std::vector<TResultat> Runs;
    const TResultat& Minimum() const
    {
        return *std::min_element(Runs.begin(), Runs.end(),
                                 [](const TResultat& a, const TResultat& b) { return a.Synchronisation < b.Synchronisation; });
    }
    double Mediane() const
    {
        std::vector<double> t;
        for (const TResultat& r : Runs) t.push_back(r.Synchronisation);
        std::sort(t.begin(), t.end());
        return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    }
};
TRepetitions RepetitionsSansCopie, RepetitionsAvecCopie;

double EnMemoireEtSynchronise(TDossier& Dossier, int NbLignes, double& Generation, double& Cloture)
{
    const auto debut = std::chrono::steady_clock::now();
    TGenererEcritureLocale g(tmgeMultiEcriture);
    g.SetOuvrirBaseSynchro([&Dossier](const QString& Nom) {
        auto base = std::make_unique<TZUBDataBase>(Nom);
        base->SetDatabaseName(Nom);
        Dossier.Connecter(*base);
        RendreConnexionPrivee(*base);
        return base;
    });
    g.SetMethodeErreurEcriture([](TErreurEcriture& e) {
        if (e != eeOk) throw std::runtime_error("contrôle refusé");
    });
    for (int e = 0; e < NbLignes / 4; ++e) {
        g.InitEcriture(2024, quint8(Mois(e)), u'E', QStringLiteral("AC"), false, QString(), QString(), tesImport, 0, 0);
        for (const TLigneBrute& l : Modele)
            g.AjouterLigne(quint8(Jour(e)), QStringLiteral("P%1").arg(e), QString(), Libelle(e),
                           Currency::FromRaw(l.Debit * 10000), Currency::FromRaw(l.Credit * 10000),
                           QString::fromLatin1(l.Compte), QString(), 1.0, TDateTime(), u'R', Currency(), QString(),
                           QString(), QString(), false, Currency(), QString(), QString());
        g.Valider(false);
    }
    Generation = Secondes(debut);
    // The closing (balances, markers, the data module's entry tables read again) starts with
    // the last label.
    double finalisation = 0;
    TSynchroniserEcritureLocale::SurEtape() = [debut, &finalisation](const QString& Libelle) {
        if (Libelle == QStringLiteral("Finalisation du traitement...")) finalisation = Secondes(debut);
        if (!Env("MELIX_BENCH_ETAPES").isEmpty()) std::printf("%8.3f s  %s\n", Secondes(debut), qPrintable(Libelle));
    };
    g.Synchroniser(false, 0);
    TSynchroniserEcritureLocale::SurEtape() = nullptr;
    const double total = Secondes(debut);
    Cloture = total - finalisation;
    return total;
}

// A failing SQLite call of the raw side stops the benchmark: a floor that wrote nothing is no floor.
void Verifier(sqlite3* Base, int Code, int Attendu, const char* Etape)
{
    if (Code != Attendu)
        throw std::runtime_error(std::string("brut : ") + Etape + " : " + (Base ? sqlite3_errmsg(Base) : sqlite3_errstr(Code)));
}

void LierTexte(sqlite3* Base, sqlite3_stmt* Instruction, int Index, const QByteArray& Utf8)
{
    Verifier(Base, sqlite3_bind_text(Instruction, Index, Utf8.constData(), int(Utf8.size()), SQLITE_TRANSIENT), SQLITE_OK, "liaison");
}

void LierEntier(sqlite3* Base, sqlite3_stmt* Instruction, int Index, sqlite3_int64 Valeur)
{
    Verifier(Base, sqlite3_bind_int64(Instruction, Index, Valeur), SQLITE_OK, "liaison");
}

void LierReel(sqlite3* Base, sqlite3_stmt* Instruction, int Index, double Valeur)
{
    Verifier(Base, sqlite3_bind_double(Instruction, Index, Valeur), SQLITE_OK, "liaison");
}

// The texts of each entry (its piece number and label), made before the raw side's clock starts.
struct TTextesEcriture {
    QByteArray Piece, Libelle;
};
std::vector<TTextesEcriture> TextesEcritures(int NbLignes)
{
    std::vector<TTextesEcriture> textes;
    textes.reserve(std::size_t(NbLignes / 4));
    for (int e = 0; e < NbLignes / 4; ++e) textes.push_back({QStringLiteral("P%1").arg(e).toUtf8(), Libelle(e).toUtf8()});
    return textes;
}

// The rows a raw side left in the dossier: every entry and every line, or the benchmark stops.
void VerifierComptes(qint64 Ecritures, qint64 Lignes, int NbLignes, const char* Cote)
{
    if (Ecritures != NbLignes / 4 || Lignes != NbLignes)
        throw std::runtime_error(std::string(Cote) + " : " + std::to_string(Ecritures) + " écritures et " + std::to_string(Lignes)
                                 + " lignes écrites, " + std::to_string(NbLignes / 4) + " et " + std::to_string(NbLignes) + " attendues");
}

qint64 CompterSQLite(sqlite3* Base, const char* Requete)
{
    sqlite3_stmt* compte = nullptr;
    Verifier(Base, sqlite3_prepare_v2(Base, Requete, -1, &compte, nullptr), SQLITE_OK, Requete);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalisation(compte, sqlite3_finalize);
    Verifier(Base, sqlite3_step(compte), SQLITE_ROW, Requete);
    return sqlite3_column_int64(compte, 0);
}

// The same rows written straight into the dossier file by prepared statements, one transaction;
// only the writing is timed.
double BrutFichier(const QString& Chemin, int NbLignes)
{
    const std::vector<TTextesEcriture> textes = TextesEcritures(NbLignes);
    sqlite3* base = nullptr;
    const int ouverture = sqlite3_open_v2(Chemin.toUtf8().constData(), &base, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> fermeture(base, sqlite3_close);
    Verifier(base, ouverture, SQLITE_OK, "ouverture");
    if (!JetTexte::Enregistrer(base)) throw std::runtime_error("brut : fonctions Jet non enregistrées");
    sqlite3_stmt* ecriture = nullptr;
    sqlite3_stmt* ligne = nullptr;
    Verifier(base,
             sqlite3_prepare_v2(base, "INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, JNL_CODE, ECR_EXT, ECR_REF, ECR_GED, "
                                      "ECR_STATUT, ECR_COL_SAI, ECR_DATE_SAI, ECR_TYPE_FACT, ECR_EIC, ECR_CODE_TEMP, ECR_THREADID) "
                                      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0,0)",
                                -1, &ecriture, nullptr),
             SQLITE_OK, "préparation ECRITURE");
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finEcriture(ecriture, sqlite3_finalize);
    Verifier(base,
             sqlite3_prepare_v2(base, "INSERT INTO LIGNE_ECRITURE (ECR_CODE, LE_JOUR, LE_PIECE, LE_FACTURE, LE_LIB, LE_DEB_ORG, "
                                      "LE_CRE_ORG, LE_DEB_PIV, LE_CRE_PIV, LE_ORDRE, CPT_CODE, LE_TAUX, LE_REGL, LE_CODE_TEMP, "
                                      "LE_THREADID) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0,0)",
                                -1, &ligne, nullptr),
             SQLITE_OK, "préparation LIGNE_ECRITURE");
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finLigne(ligne, sqlite3_finalize);
    const QByteArray aujourdhui = JetDates::Texte(double(Date())).toUtf8();
    const QByteArray vide, mon("E"), journal("AC"), collaborateur("COL1"), reglement("R");
    QByteArray comptes[4];
    for (int i = 0; i < 4; ++i) comptes[i] = QByteArray(Modele[i].Compte);
    const auto debut = std::chrono::steady_clock::now();
    Verifier(base, sqlite3_exec(base, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, "BEGIN");
    for (int e = 0; e < NbLignes / 4; ++e) {
        Verifier(base, sqlite3_reset(ecriture), SQLITE_OK, "reset");
        LierEntier(base, ecriture, 1, 2024);
        LierEntier(base, ecriture, 2, Mois(e));
        LierTexte(base, ecriture, 3, mon);
        LierTexte(base, ecriture, 4, journal);
        LierEntier(base, ecriture, 5, 0);
        LierTexte(base, ecriture, 6, vide);
        LierTexte(base, ecriture, 7, vide);
        LierEntier(base, ecriture, 8, 1);
        LierTexte(base, ecriture, 9, collaborateur);
        LierTexte(base, ecriture, 10, aujourdhui);
        LierEntier(base, ecriture, 11, 0);
        LierEntier(base, ecriture, 12, 0);
        Verifier(base, sqlite3_step(ecriture), SQLITE_DONE, "ECRITURE");
        const sqlite3_int64 code = sqlite3_last_insert_rowid(base);
        for (int i = 0; i < 4; ++i) {
            const TLigneBrute& l = Modele[i];
            Verifier(base, sqlite3_reset(ligne), SQLITE_OK, "reset");
            LierEntier(base, ligne, 1, code);
            LierEntier(base, ligne, 2, Jour(e));
            LierTexte(base, ligne, 3, textes[std::size_t(e)].Piece);
            LierTexte(base, ligne, 4, vide);
            LierTexte(base, ligne, 5, textes[std::size_t(e)].Libelle);
            LierReel(base, ligne, 6, double(l.Debit));
            LierReel(base, ligne, 7, double(l.Credit));
            LierReel(base, ligne, 8, double(l.Debit));
            LierReel(base, ligne, 9, double(l.Credit));
            LierEntier(base, ligne, 10, i);
            LierTexte(base, ligne, 11, comptes[i]);
            LierReel(base, ligne, 12, 1.0);
            LierTexte(base, ligne, 13, reglement);
            Verifier(base, sqlite3_step(ligne), SQLITE_DONE, "LIGNE_ECRITURE");
        }
    }
    Verifier(base, sqlite3_exec(base, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, "COMMIT");
    const double secondes = Secondes(debut);
    VerifierComptes(CompterSQLite(base, "SELECT COUNT(*) FROM ECRITURE"), CompterSQLite(base, "SELECT COUNT(*) FROM LIGNE_ECRITURE"), NbLignes,
                    "brut fichier");
    return secondes;
}

// The same rows sent as multi-row INSERT statements of 1000 rows, one transaction; the statements
// are written before the clock starts, each must store all its rows.
double BrutServeur(const QString& Schema, int NbLignes)
{
    struct TLot {
        QString Ecritures, Lignes;
        qint64 NbEcritures = 0;
    };
    std::vector<TLot> lots;
    const int premier = 10000000;
    const int nbEcritures = NbLignes / 4;
    for (int debutLot = 0; debutLot < nbEcritures; debutLot += 1000) {
        const int fin = qMin(nbEcritures, debutLot + 1000);
        QStringList ecritures, lignes;
        for (int e = debutLot; e < fin; ++e) {
            ecritures << QStringLiteral("(%1, 2024, %2, 'E', 'AC', 0, '', '', 1, 'COL1', CURDATE(), 0, 0, 0, 0)")
                             .arg(QString::number(premier + e), QString::number(Mois(e)));
            for (int i = 0; i < 4; ++i)
                lignes << QStringLiteral("(%1, %2, 'P%3', '', '%4', %5, %6, %5, %6, %7, '%8', 1, 'R', 0, 0)")
                              .arg(QString::number(premier + e), QString::number(Jour(e)), QString::number(e), Libelle(e),
                                   QString::number(Modele[i].Debit), QString::number(Modele[i].Credit), QString::number(i),
                                   QLatin1String(Modele[i].Compte));
        }
        lots.push_back({QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, ECR_ANNEE, ECR_MOIS, ECR_MON, JNL_CODE, ECR_EXT, ECR_REF, "
                                       "ECR_GED, ECR_STATUT, ECR_COL_SAI, ECR_DATE_SAI, ECR_TYPE_FACT, ECR_EIC, ECR_CODE_TEMP, "
                                       "ECR_THREADID) VALUES ")
                            + ecritures.join(u','),
                        QStringLiteral("INSERT INTO LIGNE_ECRITURE (ECR_CODE, LE_JOUR, LE_PIECE, LE_FACTURE, LE_LIB, LE_DEB_ORG, "
                                       "LE_CRE_ORG, LE_DEB_PIV, LE_CRE_PIV, LE_ORDRE, CPT_CODE, LE_TAUX, LE_REGL, LE_CODE_TEMP, "
                                       "LE_THREADID) VALUES ")
                            + lignes.join(u','),
                        fin - debutLot});
    }
    TZUBConnexionMySQL c(Parametres(Schema));
    c.Connecter();
    const auto debut = std::chrono::steady_clock::now();
    c.Executer(QStringLiteral("START TRANSACTION"));
    for (const TLot& lot : lots) {
        // Executer raises on a failing statement; a statement that stored fewer rows stops too.
        if (c.Executer(lot.Ecritures) != lot.NbEcritures || c.Executer(lot.Lignes) != 4 * lot.NbEcritures)
            throw std::runtime_error("brut serveur : un INSERT n'a pas écrit toutes ses lignes");
    }
    c.Executer(QStringLiteral("COMMIT"));
    const double secondes = Secondes(debut);
    auto compte = [&c](const QString& Table) {
        auto resultat = c.Interroger(QStringLiteral("SELECT COUNT(*) FROM ") + Table);
        return resultat->Suivant() ? resultat->Texte(0).toLongLong() : -1;
    };
    VerifierComptes(compte(QStringLiteral("ECRITURE")), compte(QStringLiteral("LIGNE_ECRITURE")), NbLignes, "brut serveur");
    return secondes;
}

// The rows a synchronisation left: every entry and every line in the dossier, and in its web copy
// when it has one, or the benchmark stops.
void VerifierSynchronisation(TDossier& Dossier, int NbLignes, bool AvecCopie)
{
    VerifierComptes(Dossier.Compter(QStringLiteral("ECRITURE")), Dossier.Compter(QStringLiteral("LIGNE_ECRITURE")), NbLignes,
                    "synchronisation");
    if (AvecCopie)
        VerifierComptes(Dossier.CompterCopie(QStringLiteral("ECRITURE")), Dossier.CompterCopie(QStringLiteral("LIGNE_ECRITURE")), NbLignes,
                        "copie web");
}

void Mesurer(benchmark::State& Etat, bool MySQL, TResultat& R)
{
    const int nb = MySQL ? Nombre("MELIX_BENCH_LIGNES_MYSQL", Nombre("MELIX_BENCH_LIGNES", 1000000))
                         : Nombre("MELIX_BENCH_LIGNES", 1000000);
    if (MySQL && Env("MELIX_TEST_MYSQL_HOST").isEmpty()) {
        Etat.SkipWithError("pas de serveur : lancer sous scripts/test-mariadb");
        return;
    }
    for (auto _ : Etat) {
        {
            TDossier brut(MySQL);
            if (MySQL) {
                R.Brut = BrutServeur(brut.Schema, nb);
            } else {
                // The data module lets go of the file first.
                LibererDataModuleBDDCompta();
                R.Brut = BrutFichier(brut.Fichier(QStringLiteral("D_COMPTA.MDB")), nb);
            }
        }
        TDossier dossier(MySQL);
        R.Synchronisation = EnMemoireEtSynchronise(dossier, nb, R.Generation, R.Cloture);
        VerifierSynchronisation(dossier, nb, false);
        Etat.SetIterationTime(R.Synchronisation);
    }
    Etat.counters["lignes"] = nb;
    Etat.counters["brut_s"] = R.Brut;
    Etat.counters["generation_s"] = R.Generation;
    Etat.counters["cloture_s"] = R.Cloture;
    Etat.counters["rapport"] = R.Synchronisation / R.Brut;
    Etat.counters["pic_Mo"] = PicMemoireMo();
}

// The same entries on the server, synchronised without then with the dossier's web copy.
void SynchroServeurCopie(benchmark::State& Etat)
{
    const int nb = Nombre("MELIX_BENCH_LIGNES_COPIE", 100000);
    if (Env("MELIX_TEST_MYSQL_HOST").isEmpty()) {
        Etat.SkipWithError("pas de serveur : lancer sous scripts/test-mariadb");
        return;
    }
    const int repetitions = Nombre("MELIX_BENCH_REPETITIONS", 3);
    for (auto _ : Etat) {
        for (int r = 0; r < repetitions; ++r) {
            for (const bool copie : {false, true}) {
                TDossier dossier(true);
                if (copie) dossier.OuvrirCopie();
                TResultat run;
                run.Synchronisation = EnMemoireEtSynchronise(dossier, nb, run.Generation, run.Cloture);
                VerifierSynchronisation(dossier, nb, copie);
                (copie ? RepetitionsAvecCopie : RepetitionsSansCopie).Runs.push_back(run);
            }
        }
        SansCopie = RepetitionsSansCopie.Minimum();
        AvecCopie = RepetitionsAvecCopie.Minimum();
        Etat.SetIterationTime(AvecCopie.Synchronisation);
    }
    Etat.counters["lignes"] = nb;
    Etat.counters["sans_copie_s"] = SansCopie.Synchronisation;
    Etat.counters["rapport"] = AvecCopie.Synchronisation / SansCopie.Synchronisation;
}

void SynchroFichiers(benchmark::State& Etat) { Mesurer(Etat, false, Fichiers); }
void SynchroServeur(benchmark::State& Etat) { Mesurer(Etat, true, Serveur); }

} // namespace

BENCHMARK(SynchroFichiers)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(SynchroServeur)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(SynchroServeurCopie)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (const int code = ExecuterBenchmarks(argc, argv)) return code;
    for (const auto& [nom, r] : {std::pair{"fichiers", Fichiers}, std::pair{"serveur", Serveur}})
        if (r.Brut > 0)
            std::printf("%s : brut %.1f s ; en mémoire %.1f s (génération %.1f s, écriture %.1f s, clôture %.1f s) ; "
                        "rapport %.2f, sans la clôture %.2f\n",
                        nom, r.Brut, r.Synchronisation, r.Generation, r.Synchronisation - r.Generation - r.Cloture,
                        r.Cloture, r.Synchronisation / r.Brut, (r.Synchronisation - r.Cloture) / r.Brut);
    if (SansCopie.Synchronisation > 0) {
        std::printf("copie web, %zu runs de chaque côté, les plus rapides : sans copie %.1f s ; avec copie %.1f s (génération "
                    "%.1f s, après la génération %.1f s) ; rapport %.2f\n",
                    RepetitionsAvecCopie.Runs.size(), SansCopie.Synchronisation, AvecCopie.Synchronisation, AvecCopie.Generation,
                    AvecCopie.Synchronisation - AvecCopie.Generation, AvecCopie.Synchronisation / SansCopie.Synchronisation);
        std::printf("copie web, médianes : sans copie %.1f s ; avec copie %.1f s ; rapport %.2f\n", RepetitionsSansCopie.Mediane(),
                    RepetitionsAvecCopie.Mediane(), RepetitionsAvecCopie.Mediane() / RepetitionsSansCopie.Mediane());
        for (std::size_t i = 0; i < RepetitionsAvecCopie.Runs.size(); ++i)
            std::printf("  run %zu : sans copie %.2f s, avec copie %.2f s\n", i + 1, RepetitionsSansCopie.Runs[i].Synchronisation,
                        RepetitionsAvecCopie.Runs[i].Synchronisation);
    }
    std::printf("pic mémoire : %.0f Mo\n", PicMemoireMo());
    return 0;
}
