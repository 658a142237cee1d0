// The statements generation of 2 000 groupings over five exercises on a dossier of 200 000 entry
// lines (40 000 per exercise: N in the entry tables, N-1 to N-4 in the history tables), beside the
// raw balance query that reads the same lines: each exercise's lines summed by account with
// sqlite3 on the same file. The dossier, its accounts and the personal layouts' groupings are
// written before the clock starts; the generation is timed from its start (balances built from the
// lines, every grouping computed for the five exercises) to its in-memory result. Prints the
// times, the groupings per second and the ratio of the generation to the raw query; a grouping in
// error or a raw total that differs from the generation's stops the program with a non-zero exit.
//   build/bench/accounting/bench_generation
// MELIX_BENCH_LIGNES sets the number of lines (200 000 by default), MELIX_BENCH_REGROUPEMENTS the
// number of groupings (2 000).

#include "ExecuterBenchmarks.h"
#include "CommunEssai.h"
#include "FichiersJet.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "D_BDDCompta_BalArc.h"
#include "JetDates.h"
#include "JetTexte.h"
#include "U_DataModuleBDDPlaq.h"
#include "U_GenPlaq.h"
#include "U_ModulesDonnees.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBTable.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The years run back from AnneeN: index k in the loops below stands for AnneeN - k, so 0 is 2024
// and 4 is 2020. Raising this count also makes Ecrire fill one more PAR_DEB_EXn and PAR_FIN_EXn
// pair, so PARAMETRE_COMPTA must have those columns or its insert fails.
constexpr int Exercices = 5;
constexpr int AnneeN = 2024;

// An unset variable, a text that does not start with a number, zero and a negative value all fall
// back to Defaut, because atoi gives 0 for text it cannot read. "5000" gives 5000, "abc" gives the
// default.
int Nombre(const char* Variable, int Defaut)
{
    const char* v = std::getenv(Variable);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : Defaut;
}

// The steady clock never goes back when the system time is changed, so a duration cannot come out
// negative.
double Secondes(std::chrono::steady_clock::time_point Debut)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Debut).count();
}

// The expected code is a parameter because success differs by call: SQLITE_OK for an open, a
// prepare or an exec, SQLITE_DONE for the step of an insert. The exception reaches
// ExecuterBenchmarks, which prints it and returns 1.
void Verifier(sqlite3* Base, int Resultat, int Attendu, const std::string& Quoi)
{
    if (Resultat != Attendu)
        throw std::runtime_error(Quoi + " : " + sqlite3_errmsg(Base));
}

void Executer(sqlite3* Base, const QString& Sql)
{
    // No error buffer is asked of sqlite3_exec, as Verifier reads the message from the connection.
    // Only the first 60 characters of the statement go into the error text.
    Verifier(Base, sqlite3_exec(Base, Sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK, Sql.left(60).toStdString());
}

// 400 accounts: 50 of each of eight roots of the chart.
std::vector<QString> Comptes()
{
    std::vector<QString> comptes;
    // The number k is padded to three digits, so the codes are 101000 to 101049, then 164000 to
    // 164049 and so on. The account at index 52 is thus 164002. As k stays below 50, the fourth
    // character is always 0, and a four-character prefix covers all fifty accounts of its root.
    for (const char* racine : {"101", "164", "215", "401", "411", "512", "607", "707"})
        for (int k = 0; k < 50; ++k)
            comptes.push_back(QString::fromLatin1(racine) + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0')));
    return comptes;
}

// The lines of one exercise, entries of two lines (one debit, one credit of the same amount), in
// the entry tables for N and in the history tables for the exercises before.
void EcrireExercice(sqlite3* Base, int Annee, int NbLignes, const std::vector<QString>& Comptes)
{
    const bool histo = Annee != AnneeN;
    // Both forms take the year and the month as parameters 1 and 2, so the loop binds them without
    // knowing which table it fills.
    const char* ecriture = histo ? "INSERT INTO HISTO_ECRITURE (HE_ANNEE, HE_MOIS, HE_MON, JNL_CODE, HE_EXT, HE_REF, HE_GED, HE_STATUT, "
                                   "HE_COL_SAI, HE_TYPE_FACT, HE_CODE_TEMP, HE_THREADID) VALUES (?,?,'E','OD',0,'','',1,'COL1',0,0,0)"
                                 : "INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, JNL_CODE, ECR_EXT, ECR_REF, ECR_GED, ECR_STATUT, "
                                   "ECR_COL_SAI, ECR_TYPE_FACT, ECR_EIC, ECR_CODE_TEMP, ECR_THREADID) VALUES (?,?,'E','OD',0,'','',1,'COL1',0,0,0,0)";
    // The two line statements keep the same eight parameters in the same order: entry code, day,
    // debit and credit in the original currency, debit and credit in the pivot one, rank, account.
    // A change to one list must be made in the other and in the binds below.
    const char* ligne = histo ? "INSERT INTO HISTO_LIGNE_ECRITURE (HE_CODE, HLE_JOUR, HLE_PIECE, HLE_FACTURE, HLE_LIB, HLE_DEB_ORG, "
                                "HLE_CRE_ORG, HLE_DEB_PIV, HLE_CRE_PIV, HLE_ORDRE, CPT_CODE, HLE_TAUX, HLE_REGL) "
                                "VALUES (?,?,'P','','Ligne',?,?,?,?,?,?,1,'R')"
                              : "INSERT INTO LIGNE_ECRITURE (ECR_CODE, LE_JOUR, LE_PIECE, LE_FACTURE, LE_LIB, LE_DEB_ORG, LE_CRE_ORG, "
                                "LE_DEB_PIV, LE_CRE_PIV, LE_ORDRE, CPT_CODE, LE_TAUX, LE_REGL, LE_CODE_TEMP, LE_THREADID) "
                                "VALUES (?,?,'P','','Ligne',?,?,?,?,?,?,1,'R',0,0)";
    sqlite3_stmt* e = nullptr;
    sqlite3_stmt* l = nullptr;
    Verifier(Base, sqlite3_prepare_v2(Base, ecriture, -1, &e, nullptr), SQLITE_OK, "préparation écriture");
    // The statements are finalized when the function leaves, by an exception too. sqlite3_close
    // refuses to close a connection that still has live statements, so they must be gone before
    // the caller's handle is released.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finE(e, sqlite3_finalize);
    Verifier(Base, sqlite3_prepare_v2(Base, ligne, -1, &l, nullptr), SQLITE_OK, "préparation ligne");
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finL(l, sqlite3_finalize);
    // The codes are converted once, before the loop. The vector must not change afterwards, since
    // the statement is given pointers into its elements.
    std::vector<QByteArray> codes;
    for (const QString& c : Comptes)
        codes.push_back(c.toLatin1());
    // Each turn writes one entry and its two lines, so 40 000 lines make 20 000 entries. An odd
    // count loses its last line.
    for (int n = 0; n < NbLignes / 2; ++n) {
        // A statement that has been stepped must be reset before it can be bound again. The reset
        // keeps the old bindings, which is harmless here because every parameter is bound anew on
        // each turn.
        sqlite3_reset(e);
        sqlite3_bind_int(e, 1, Annee);
        sqlite3_bind_int(e, 2, 1 + n % 12);
        Verifier(Base, sqlite3_step(e), SQLITE_DONE, "écriture");
        // The row id has to be read before the two lines are inserted, as each of those inserts
        // replaces the connection's last row id.
        const sqlite3_int64 code = sqlite3_last_insert_rowid(Base);
        // The amount depends only on n and the year, so each run writes the same dossier. For n =
        // 1 in 2024 it is 2061 + 0.25 = 2061.25. Quarters are exact in a double, so the sums carry
        // no rounding error.
        const double montant = double((n * 37 + Annee) % 5000) + 0.25 * (n % 4);
        for (int i = 0; i < 2; ++i) {
            // The credit line takes the account 131 places after the debit one, modulo 400, so the
            // two never share an account. For n = 0 in 2024 the debit goes to index 24, account
            // 101024, and the credit to index 155, account 401005.
            const QByteArray& compte = codes[size_t((n * 7 + i * 131 + Annee) % int(codes.size()))];
            sqlite3_reset(l);
            sqlite3_bind_int64(l, 1, code);
            // Days stop at 28, so each one exists in every month, February included.
            sqlite3_bind_int(l, 2, 1 + n % 28);
            sqlite3_bind_double(l, 3, i == 0 ? montant : 0);
            sqlite3_bind_double(l, 4, i == 0 ? 0 : montant);
            // The pivot amounts repeat the original ones, in keeping with the rate of 1 written in
            // the statement. These are the columns the raw queries sum.
            sqlite3_bind_double(l, 5, i == 0 ? montant : 0);
            sqlite3_bind_double(l, 6, i == 0 ? 0 : montant);
            sqlite3_bind_int(l, 7, i);
            // SQLITE_STATIC makes SQLite keep the pointer without copying the text, which holds
            // because codes outlives every step of the loop.
            sqlite3_bind_text(l, 8, compte.constData(), int(compte.size()), SQLITE_STATIC);
            Verifier(Base, sqlite3_step(l), SQLITE_DONE, "ligne");
        }
    }
}

// Grouping i of the personal layouts: account ranges, negated ranges with a range type, and
// groupings of lower rank (each computed once, then read from the cache).
QString Formule(int i, const std::vector<QString>& Comptes)
{
    // The step of 13 has no common factor with 400, so any 400 successive groupings start from 400
    // different accounts. Grouping 4 gives index 52, account 164002.
    const QString compte = Comptes[size_t(i * 13 % int(Comptes.size()))];
    // A reference always points to a lower number (i / 2, i - 1 or i / 3), so the groupings cannot
    // form a cycle. Groupings 2 and 3 refer to nothing, which gives the chains a base.
    switch (i % 4) {
    case 0: return QStringLiteral("F[%1...]").arg(compte.left(4));
    // Grouping 5 takes account 164015 and becomes F[164:1649...,CD].
    case 1: return QStringLiteral("F[%1:%2...,CD]").arg(compte.left(3), compte.left(3) + u'9');
    // Grouping 6 takes account 164028 and becomes F[-16402...]+R[G3].
    case 2: return i > 4 ? QStringLiteral("F[-%1...]+R[G%2]").arg(compte.left(5), QString::number(i / 2)) : QStringLiteral("F[-%1...]").arg(compte.left(5));
    // Grouping 7 becomes R[G6]-R[G2]*2, and G6 itself refers to G3, so one evaluation can go down
    // several levels.
    default: return i > 4 ? QStringLiteral("R[G%1]-R[G%2]*2").arg(QString::number(i - 1), QString::number(i / 3)) : QStringLiteral("F[%1]").arg(compte);
    }
}

// The dossier and the layouts, written before any timing.
class TDonnees {
public:
    // The member Comptes hides the function of the same name, hence the :: in the initializer. The
    // files are created first, then filled through plain sqlite3 connections that Ecrire closes,
    // and only then opened by the data modules.
    TDonnees(int NbLignes, int NbRegroupements) : Comptes(::Comptes())
    {
        EnregistrerMoteursFichiers();
        for (const char* nom : {"C_COMMUN", "C_COMPTA", "D_COMPTA", "C_PLAQPERS", "TEMP"})
            if (!CreerFichierJet(Fichier(QString::fromLatin1(nom)), QString::fromLatin1(nom)))
                throw std::runtime_error(std::string("fichier ") + nom);
        Ecrire(NbLignes, NbRegroupements);
        Ouvrir();
    }
    // Tables and databases are closed here, before the members are destroyed. FRepertoire is
    // declared ahead of FCommun and FTemp, so it is destroyed after them and the directory is
    // removed once nothing in it is open.
    ~TDonnees()
    {
        TDataModuleBDDPlaq& plaq = DataModuleBDDPlaq();
        plaq.TableRegroupementPers->Close();
        plaq.DatabaseC_PLAQPERS->Close();
        FTemp.Close();
        LibererDataModuleBDDCompta();
        LibererDataModuleBDDCommun();
        FCommun.reset();
        DefinirModuleCommun(nullptr);
        DefinirModuleCompta(nullptr);
    }

    QString Fichier(const QString& Nom) const { return FRepertoire.filePath(Nom + QStringLiteral(".MDB")); }
    const std::vector<QString> Comptes;

private:
    void Ecrire(int NbLignes, int NbRegroupements)
    {
        sqlite3* base = nullptr;
        // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
        // SQLite can return a handle even when the open fails, so the handle gets its owner before
        // the result is checked.
        const int ouverture = sqlite3_open_v2(Fichier(QStringLiteral("D_COMPTA")).toUtf8().constData(), &base, SQLITE_OPEN_READWRITE, nullptr);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> fermeture(base, sqlite3_close);
        Verifier(base, ouverture, SQLITE_OK, "ouverture du dossier");
        // SQLite ties functions and collations to a connection, not to the file, so each raw
        // connection opened in this program registers them again.
        if (!JetTexte::Enregistrer(base))
            throw std::runtime_error("fonctions Jet non enregistrées");
        // One transaction holds all the inserts; otherwise SQLite would commit each of them to
        // disk on its own. If an insert throws, closing the connection rolls back what was
        // written.
        Executer(base, QStringLiteral("BEGIN"));
        Executer(base, QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB, JNL_NATURE) VALUES ('OD', 'Opérations diverses', 4)"));
        for (const QString& compte : Comptes)
            Executer(base, QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG, CPT_COL, CPT_CPT_COL, CPT_ACT) "
                                          "VALUES ('%1', 'Compte %1', 'G', 0, '', 'N')").arg(compte));
        // The two lists must stay in step, as they are joined into one insert. The loop adds the
        // past years only, from PAR_DEB_EX1 in 2023 to PAR_FIN_EX4 in 2020; the dates of N come
        // from NouveauCommun.
        QStringList colonnes{QStringLiteral("PAR_REV_DATE"), QStringLiteral("PAR_ED_DEF"), QStringLiteral("PAR_SAISIE_SUPERV")};
        QStringList valeurs{JourJet(AnneeN, 12, 31), QStringLiteral("0"), QStringLiteral("0")};
        for (int i = 1; i < Exercices; ++i) {
            colonnes << QStringLiteral("PAR_DEB_EX%1").arg(i) << QStringLiteral("PAR_FIN_EX%1").arg(i);
            valeurs << JourJet(AnneeN - i, 1, 1) << JourJet(AnneeN - i, 12, 31);
        }
        Executer(base, QStringLiteral("INSERT INTO PARAMETRE_COMPTA (%1) VALUES (%2)").arg(colonnes.join(u','), valeurs.join(u',')));
        // The division drops any remainder: 200 003 lines asked for still give 40 000 per
        // exercise.
        for (int k = 0; k < Exercices; ++k)
            EcrireExercice(base, AnneeN - k, NbLignes / Exercices, Comptes);
        Executer(base, QStringLiteral("COMMIT"));

        sqlite3* plaq = nullptr;
        const int ouverturePlaq = sqlite3_open_v2(Fichier(QStringLiteral("C_PLAQPERS")).toUtf8().constData(), &plaq, SQLITE_OPEN_READWRITE, nullptr);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> fermeturePlaq(plaq, sqlite3_close);
        Verifier(plaq, ouverturePlaq, SQLITE_OK, "ouverture des mises en page");
        if (!JetTexte::Enregistrer(plaq))
            throw std::runtime_error("fonctions Jet non enregistrées");
        Executer(plaq, QStringLiteral("BEGIN"));
        // Both values go through a single call of arg, which replaces the markers in one pass and
        // never rescans the formula. The formulas hold no apostrophe, so they can stand inside the
        // quoted SQL text.
        for (int i = 1; i <= NbRegroupements; ++i)
            Executer(plaq, QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIB, REG_FORMULE, REG_STAT, REG_NON_CONVERT) "
                                          "VALUES ('G%1', 'G%1', '%2', '', 0)").arg(QString::number(i), Formule(i, Comptes)));
        Executer(plaq, QStringLiteral("COMMIT"));
    }

    // A date as the Jet layer stores it.
    static QString JourJet(int Annee, int Mois, int Jour) { return u'\'' + JetDates::Texte(double(EncodeDate(Annee, Mois, Jour))) + u'\''; }

    void Ouvrir()
    {
        FCommun = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseC_COMMUN"));
        FCommun->SetDatabaseName(QStringLiteral("DB_C_COMMUN"));
        OuvrirJet(*FCommun, Fichier(QStringLiteral("C_COMMUN")), QStringLiteral("C_COMMUN"));
        // The codes A and 123 must match those NouveauCommun gives for the current cabinet and
        // dossier.
        ZUBBdd::ExecuterSQL(*FCommun, QStringLiteral("INSERT INTO DOSSIER (CAB_CODE, DOS_CODE, DOS_OBS) VALUES ('A', '123', '')"));
        InitialiserComptabilite();
        DefinirModuleCommun(NouveauCommun());
        DataModuleBDDCommun();
        DefinirModuleCommun(NouveauCommun());
        TDataModuleBDDCompta& dm = DataModuleBDDCompta();
        OuvrirJet(dm.DatabaseC_COMPTA(), Fichier(QStringLiteral("C_COMPTA")), QStringLiteral("C_COMPTA"));
        TZUBDataBase& dossier = dm.DatabaseD_COMPTA();
        dossier.SetRepertoireStructure(Structures);
        dossier.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        dossier.CreerMoteur(TTypeMoteurZUB::Jet, Fichier(QStringLiteral("D_COMPTA")));
        dossier.Open();
        dm.TableCYCLE().Open();
        dm.AffectationORICycles();
        dm.TableRACINE_CYCLE().Open();
        dm.TablePARAMETRAGE().Open();
        // The cabinet's parameter row carries the same code A, and it is posted before
        // AttenteOuvrirDossier runs.
        TZUBTable& cabinet = dm.TableCABINET_PARAMETRE();
        cabinet.Open();
        cabinet.Append();
        cabinet.FieldByName(QStringLiteral("CAB_CODE")).SetAsString(QStringLiteral("A"));
        cabinet.Post();
        dm.AttenteOuvrirDossier.Executer();

        TDataModuleBDDPlaq& plaq = DataModuleBDDPlaq();
        OuvrirJet(*plaq.DatabaseC_PLAQPERS, Fichier(QStringLiteral("C_PLAQPERS")), QStringLiteral("C_PLAQPERS"));
        plaq.TableRegroupementPers->Open();
        FTemp.SetDatabaseName(QStringLiteral("DB_TEMP"));
        OuvrirJet(FTemp, Fichier(QStringLiteral("TEMP")), QStringLiteral("TEMP"));
    }

    static std::unique_ptr<TCommunTest> NouveauCommun()
    {
        auto c = std::make_unique<TCommunTest>();
        c->Cabinet[QStringLiteral("CAB_CODE")] = QStringLiteral("A");
        c->Dossier[QStringLiteral("DOS_CODE")] = QStringLiteral("123");
        // These dates must agree with the first period of PeriodesExercices, both being the whole
        // year AnneeN.
        c->Dossier[QStringLiteral("DOS_DEB_EX0")] = EncodeDate(AnneeN, 1, 1);
        c->Dossier[QStringLiteral("DOS_FIN_EX0")] = EncodeDate(AnneeN, 12, 31);
        c->Dossier[QStringLiteral("DOS_MON_EX0")] = QStringLiteral("E");
        return c;
    }

    QTemporaryDir FRepertoire;
    std::unique_ptr<TZUBDataBase> FCommun;
    TZUBDataBase FTemp{QStringLiteral("DatabaseTEMP")};
};

TPeriodes PeriodesExercices()
{
    TPeriodes periodes{};
    // Slot 0 is N and slot 4 is N-4, the same numbering as k in BalanceBrute.
    for (int k = 0; k < Exercices; ++k)
        periodes[k] = {EncodeDate(AnneeN - k, 1, 1), EncodeDate(AnneeN - k, 12, 31)};
    return periodes;
}

// The raw query: each exercise's lines summed by account, every row read. Returns its time; Controle
// receives the debit less credit of the accounts of root 101 on N, which the report prints.
double BalanceBrute(const QString& Fichier, double& Controle)
{
    sqlite3* base = nullptr;
    const int ouverture = sqlite3_open_v2(Fichier.toUtf8().constData(), &base, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> fermeture(base, sqlite3_close);
    Verifier(base, ouverture, SQLITE_OK, "ouverture brute");
    if (!JetTexte::Enregistrer(base))
        throw std::runtime_error("fonctions Jet non enregistrées");
    // The clock starts once the file is open and the functions are registered, so the time covers
    // preparing the five queries and reading their rows.
    const auto debut = std::chrono::steady_clock::now();
    Controle = 0;
    // The year picks the tables as in EcrireExercice: k = 0 reads the entry tables, the others the
    // history ones.
    for (int k = 0; k < Exercices; ++k) {
        const std::string requete =
            k == 0 ? "SELECT LIGNE_ECRITURE.CPT_CODE, SUM(LE_DEB_PIV), SUM(LE_CRE_PIV) FROM ECRITURE INNER JOIN LIGNE_ECRITURE "
                     "ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE ECR_ANNEE = " + std::to_string(AnneeN)
                         + " GROUP BY LIGNE_ECRITURE.CPT_CODE"
                   : "SELECT HISTO_LIGNE_ECRITURE.CPT_CODE, SUM(HLE_DEB_PIV), SUM(HLE_CRE_PIV) FROM HISTO_ECRITURE INNER JOIN "
                     "HISTO_LIGNE_ECRITURE ON HISTO_ECRITURE.HE_CODE = HISTO_LIGNE_ECRITURE.HE_CODE WHERE HE_ANNEE = "
                         + std::to_string(AnneeN - k) + " GROUP BY HISTO_LIGNE_ECRITURE.CPT_CODE";
        sqlite3_stmt* q = nullptr;
        Verifier(base, sqlite3_prepare_v2(base, requete.c_str(), -1, &q, nullptr), SQLITE_OK, "balance brute");
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> fin(q, sqlite3_finalize);
        // rfind with position 0 is a test for a leading "101". The check on k comes first, so the
        // rows of past years are stepped through without their text being read.
        while (sqlite3_step(q) == SQLITE_ROW)
            if (k == 0 && std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))).rfind("101", 0) == 0)
                Controle += sqlite3_column_double(q, 1) - sqlite3_column_double(q, 2);
    }
    return Secondes(debut);
}

void GenerationFaceALaBalanceBrute(benchmark::State& State)
{
    const int nbLignes = Nombre("MELIX_BENCH_LIGNES", 200000);
    const int nbRegroupements = Nombre("MELIX_BENCH_REGROUPEMENTS", 2000);
    // The dossier is built once, outside the measured loop.
    TDonnees donnees(nbLignes, nbRegroupements);
    for (auto _ : State) {
        TGenerationES generation;
        generation.SansProgression = true;
        generation.SetPeriodes(PeriodesExercices());
        // N from its lines too, as the raw query reads them (not from the dossier's balance table).
        generation.CreationTableBalArc().ForcerCalculBalance = true;
        // These are the codes G1, G2 and so on that Ecrire stored as REG_CODE.
        for (int i = 1; i <= nbRegroupements; ++i)
            generation.ListeRegroup().Add(QStringLiteral("G%1").arg(i));
        const auto debut = std::chrono::steady_clock::now();
        // Executer builds the five exercises' balances from the lines, then computes the groupings.
        generation.Executer();
        const double temps = Secondes(debut);
        // Errors are collected in a list during the run, so they have to be looked for here. The
        // first one ends the benchmark before any figure is printed.
        if (!generation.ListeErreurs().ToStringList().isEmpty())
            throw std::runtime_error("regroupement en erreur : " + generation.ListeErreurs().ToStringList().first().toStdString());
        double controle = 0;
        const double brut = BalanceBrute(donnees.Fichier(QStringLiteral("D_COMPTA")), controle);
        // G4 is an account-prefix term (Formule, case 0): checked against the raw sum of its accounts on N.
        const QString prefixe = donnees.Comptes[size_t(4 * 13 % int(donnees.Comptes.size()))].left(4);
        // With fewer than 4 groupings asked for, G4 is neither written nor requested, so this
        // check needs at least 4.
        const int g1 = generation.RegroupCalc().IndexOf(QStringLiteral("G4"));
        if (g1 < 0 || generation.NbCalculs() < nbRegroupements)
            throw std::runtime_error("regroupements non calculés");
        // The prefix is 1640, which takes in all fifty accounts of root 164. No year is needed in
        // the query, since LIGNE_ECRITURE holds only the lines of N.
        double attendu = 0;
        {
            sqlite3* base = nullptr;
            sqlite3_open_v2(donnees.Fichier(QStringLiteral("D_COMPTA")).toUtf8().constData(), &base, SQLITE_OPEN_READONLY, nullptr);
            std::unique_ptr<sqlite3, int (*)(sqlite3*)> fermeture(base, sqlite3_close);
            if (!JetTexte::Enregistrer(base))
                throw std::runtime_error("fonctions Jet non enregistrées");
            sqlite3_stmt* q = nullptr;
            Verifier(base,
                     sqlite3_prepare_v2(base,
                                        ("SELECT SUM(LE_DEB_PIV) - SUM(LE_CRE_PIV) FROM LIGNE_ECRITURE WHERE CPT_CODE LIKE '"
                                         + prefixe.toStdString() + "%'").c_str(),
                                        -1, &q, nullptr),
                     SQLITE_OK, "contrôle");
            std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> fin(q, sqlite3_finalize);
            // An aggregate without GROUP BY returns one row even when no line matches; its sum is
            // then NULL, which sqlite3_column_double reads as 0.
            sqlite3_step(q);
            attendu = sqlite3_column_double(q, 0);
        }
        // Index 0 is N, the only year the query covers. The amounts are multiples of 0.25, so half
        // a cent absorbs conversion noise and still catches one wrong line.
        if (std::abs(generation.RegroupCalc().LireSolde(g1, 0).ToDouble() - attendu) > 0.005)
            throw std::runtime_error("G4 ne vaut pas la somme brute de ses comptes");
        const double parSeconde = temps > 0 ? nbRegroupements / temps : 0.0;
        std::printf("\n%d lines over %d exercises, %d groupings (%d evaluated), raw check of root 101 on N: %.2f\n", nbLignes,
                    Exercices, nbRegroupements, generation.NbCalculs(), controle);
        std::printf("%-28s %9.3fs %14.1f groupings/s\n", "generation (5 exercises)", temps, parSeconde);
        std::printf("%-28s %9.3fs\n", "raw balance query (5)", brut);
        std::printf("%-28s %9.2fx\n\n", "generation / raw query", brut > 0 ? temps / brut : 0.0);
        // These counters carry the result. The library's own time for the iteration also includes
        // the raw query and the check.
        State.counters["groupings_per_s"] = parSeconde;
        State.counters["ratio_to_raw"] = brut > 0 ? temps / brut : 0.0;
    }
}

// A single iteration is fixed so that the library does not repeat the run to reach its minimum
// time.
BENCHMARK(GenerationFaceALaBalanceBrute)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object is created before the benchmarks and outlives all of them.
    QCoreApplication application(argc, argv);
    if (const int code = ExecuterBenchmarks(argc, argv)) return code;
    return 0;
}
