// One million entry lines (15 columns: integers, texts, amounts, dates) inserted through the Jet
// engine in one transaction block, beside raw sqlite3 prepared inserts of the same rows into the
// same schema. The rows are generated before either clock starts, so both sides time only their
// writing. The raw side gets its texts and dates as UTF-8 bytes made before its clock (the engine
// keeps its own buffers), binds them without a copy, binds again only the values that differ from
// the row before (as the engine skips an unchanged parameter) and opens SQLite without its mutexes
// (as the engine does): its clock holds SQLite's work and little else. Every SQLite result of the
// raw side is checked and both files must then hold every row, or the benchmark stops with a
// non-zero exit and no ratio. Prints both rates and their ratio.

#include "ExecuterBenchmarks.h"
#include "JetConnexion.h"
#include "JetDates.h"
#include "JetTexte.h"
#include "TDateTime.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBMoteurJet.h"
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
#include <vector>

namespace {

constexpr int NombreLignes = 1000000;

const char* const Creation =
    "CREATE TABLE %1 (ECR_CODE LONG, LE_LIGNE SMALLINT, JNL_CODE TEXT(3), LE_DATE DATETIME, CPT_CODE TEXT(10), "
    "LE_LIB TEXT(50), LE_LIB2 TEXT(50), LE_DEB CURRENCY, LE_CRE CURRENCY, LE_ECHEANCE DATETIME, LE_PIECE TEXT(10), "
    "LE_LETTRE TEXT(3), LE_QTE DOUBLE, LE_POINTE YESNO, LE_MAJ DATETIME)";

struct Ligne {
    qint64 Ecriture;
    int Numero;
    QString Journal;
    double Date;
    QString Compte;
    QString Libelle;
    QString Libelle2;
    qint64 Debit;   // ten-thousandths
    qint64 Credit;
    double Echeance;
    QString Piece;
    QString Lettre;
    double Quantite;
    bool Pointee;
    double Maj;
};

Ligne Generer(int i)
{
    const double jour = JetDates::Serie(2024, 1, 1) + i % 365;
    return {i / 4 + 1,
            i % 4 + 1,
            QStringLiteral("AC"),
            jour,
            QStringLiteral("4010%1").arg(i % 997),
            QStringLiteral("Facture fournisseur %1").arg(i),
            QString(),
            i % 2 ? 0 : (i % 100000) * 123,
            i % 2 ? (i % 100000) * 123 : 0,
            jour + 30,
            QStringLiteral("P%1").arg(i / 4),
            QString(),
            1.5,
            i % 3 == 0,
            jour + 0.5};
}

// The rows both sides write, made once before any clock starts.
const std::vector<Ligne>& Lignes()
{
    static const std::vector<Ligne> lignes = [] {
        std::vector<Ligne> v;
        v.reserve(NombreLignes);
        for (int i = 0; i < NombreLignes; ++i)
            v.push_back(Generer(i));
        return v;
    }();
    return lignes;
}

// The rows a finished file holds; a side that wrote fewer (or more) measured nothing.
void VerifierNombreLignes(const QString& Chemin, const char* Cote)
{
    JetConnexion controle;
    if (!controle.Ouvrir(Chemin))
        throw std::runtime_error(std::string(Cote) + " : " + controle.DerniereErreur().toStdString());
    auto compte = controle.Preparer(QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE"));
    const qint64 nombre = compte && compte->Suivant() ? compte->Valeur(0).Entier : -1;
    if (nombre != NombreLignes)
        throw std::runtime_error(std::string(Cote) + " : " + std::to_string(nombre) + " lignes écrites sur " + std::to_string(NombreLignes));
}

class TLigneEcriture : public TZUBDataSet {
public:
    TLigneEcriture() : TZUBDataSet(QStringLiteral("LigneEcriture"))
    {
        AddField(QStringLiteral("ECR_CODE"), ftInteger);
        AddField(QStringLiteral("LE_LIGNE"), ftSmallint);
        AddField(QStringLiteral("JNL_CODE"), ftString, 3);
        AddField(QStringLiteral("LE_DATE"), ftDateTime);
        AddField(QStringLiteral("CPT_CODE"), ftString, 10);
        AddField(QStringLiteral("LE_LIB"), ftString, 50);
        AddField(QStringLiteral("LE_LIB2"), ftString, 50);
        AddField(QStringLiteral("LE_DEB"), ftCurrency);
        AddField(QStringLiteral("LE_CRE"), ftCurrency);
        AddField(QStringLiteral("LE_ECHEANCE"), ftDateTime);
        AddField(QStringLiteral("LE_PIECE"), ftString, 10);
        AddField(QStringLiteral("LE_LETTRE"), ftString, 3);
        AddField(QStringLiteral("LE_QTE"), ftFloat);
        AddField(QStringLiteral("LE_POINTE"), ftBoolean);
        AddField(QStringLiteral("LE_MAJ"), ftDateTime);
    }
    QString NomTable(bool) override { return QStringLiteral("LIGNE_ECRITURE"); }
};

double SecondesJet = 0;
double SecondesBrut = 0;

QTemporaryDir& Dossier()
{
    static QTemporaryDir dossier;
    return dossier;
}

void InsertionMoteurJet(benchmark::State& etat)
{
    EnregistrerMoteursFichiers();
    for (auto _ : etat) {
        const QString chemin = QDir(Dossier().path()).filePath(QStringLiteral("D_COMPTA.MDB"));
        QFile::remove(chemin);
        {
            JetConnexion creation;
            creation.Ouvrir(chemin, true);
        }
        TZUBDataBase base(QStringLiteral("DB_D_COMPTA"));
        base.SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
        base.CreerMoteur(TTypeMoteurZUB::Jet, chemin);
        base.Open();
        TZUBDAL& moteur = *base.Moteur();
        moteur.EnvoyerRequete(QString::fromLatin1(Creation).arg(QStringLiteral("LIGNE_ECRITURE")));
        moteur.EnvoyerRequete(QStringLiteral("CREATE UNIQUE INDEX PK_LE ON LIGNE_ECRITURE (ECR_CODE, LE_LIGNE)"));
        TLigneEcriture dataSet;
        dataSet.SetDataBase(&base);
        dataSet.Open();
        TValeursChamps valeurs(15);
        const std::vector<Ligne>& lignes = Lignes();
        const auto debut = std::chrono::steady_clock::now();
        base.DebutBlocTransactionnel();
        for (const Ligne& l : lignes) {
            valeurs[0] = Variant(static_cast<long long>(l.Ecriture));
            valeurs[1] = Variant(l.Numero);
            valeurs[2] = Variant(l.Journal);
            valeurs[3] = Variant(TDateTime(l.Date));
            valeurs[4] = Variant(l.Compte);
            valeurs[5] = Variant(l.Libelle);
            valeurs[6] = Variant(l.Libelle2);
            valeurs[7] = Variant(Currency::FromRaw(l.Debit));
            valeurs[8] = Variant(Currency::FromRaw(l.Credit));
            valeurs[9] = Variant(TDateTime(l.Echeance));
            valeurs[10] = Variant(l.Piece);
            valeurs[11] = Variant(l.Lettre);
            valeurs[12] = Variant(l.Quantite);
            valeurs[13] = Variant(l.Pointee);
            valeurs[14] = Variant(TDateTime(l.Maj));
            moteur.Ajouter(dataSet, valeurs);
        }
        base.FinBlocTransactionnel();
        SecondesJet = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        etat.SetIterationTime(SecondesJet);
        VerifierNombreLignes(chemin, "moteur Jet");
    }
    etat.counters["lignes/s"] = NombreLignes / SecondesJet;
}

// A failing SQLite call stops the benchmark with its message.
void Verifier(sqlite3* Base, int Code, int Attendu, const char* Etape)
{
    if (Code != Attendu)
        throw std::runtime_error(std::string("SQLite brut : ") + Etape + " : " + (Base ? sqlite3_errmsg(Base) : sqlite3_errstr(Code)));
}

// A row as the raw side binds it: texts and dates as UTF-8, amounts as the stored reals, the truth
// as Jet's -1 or 0.
struct LigneBrute {
    qint64 Ecriture;
    int Numero;
    QByteArray Journal, Date, Compte, Libelle, Libelle2;
    double Debit, Credit;
    QByteArray Echeance, Piece, Lettre;
    double Quantite;
    int Pointee;
    QByteArray Maj;
};

std::vector<LigneBrute> LignesBrutes()
{
    std::vector<LigneBrute> brutes;
    brutes.reserve(NombreLignes);
    for (const Ligne& l : Lignes())
        brutes.push_back({l.Ecriture, l.Numero, l.Journal.toUtf8(), JetDates::Texte(l.Date).toUtf8(), l.Compte.toUtf8(),
                          l.Libelle.toUtf8(), l.Libelle2.toUtf8(), static_cast<double>(l.Debit) / 10000.0,
                          static_cast<double>(l.Credit) / 10000.0, JetDates::Texte(l.Echeance).toUtf8(), l.Piece.toUtf8(),
                          l.Lettre.toUtf8(), l.Quantite, l.Pointee ? -1 : 0, JetDates::Texte(l.Maj).toUtf8()});
    return brutes;
}

// Each Lier* binds its value unless the row before bound the same one there (Avant null: the
// first row). The bytes stay alive until the step that reads them, so SQLite takes no copy.
void LierTexte(sqlite3* Base, sqlite3_stmt* Instruction, int Index, const QByteArray& Texte, const QByteArray* Avant)
{
    if (!Avant || *Avant != Texte)
        Verifier(Base, sqlite3_bind_text(Instruction, Index, Texte.constData(), static_cast<int>(Texte.size()), SQLITE_STATIC),
                 SQLITE_OK, "liaison");
}

void LierEntier(sqlite3* Base, sqlite3_stmt* Instruction, int Index, qint64 Valeur, const qint64* Avant)
{
    if (!Avant || *Avant != Valeur)
        Verifier(Base, sqlite3_bind_int64(Instruction, Index, Valeur), SQLITE_OK, "liaison");
}

void LierReel(sqlite3* Base, sqlite3_stmt* Instruction, int Index, double Valeur, const double* Avant)
{
    if (!Avant || *Avant != Valeur)
        Verifier(Base, sqlite3_bind_double(Instruction, Index, Valeur), SQLITE_OK, "liaison");
}

void LierLigne(sqlite3* Base, sqlite3_stmt* Instruction, const LigneBrute& L, const LigneBrute* A)
{
    const auto avant = [A](const auto& Membre) { return A ? &(A->*Membre) : nullptr; };
    LierEntier(Base, Instruction, 1, L.Ecriture, avant(&LigneBrute::Ecriture));
    const qint64 numero = L.Numero;
    const qint64 numeroAvant = A ? A->Numero : 0;
    LierEntier(Base, Instruction, 2, numero, A ? &numeroAvant : nullptr);
    LierTexte(Base, Instruction, 3, L.Journal, avant(&LigneBrute::Journal));
    LierTexte(Base, Instruction, 4, L.Date, avant(&LigneBrute::Date));
    LierTexte(Base, Instruction, 5, L.Compte, avant(&LigneBrute::Compte));
    LierTexte(Base, Instruction, 6, L.Libelle, avant(&LigneBrute::Libelle));
    LierTexte(Base, Instruction, 7, L.Libelle2, avant(&LigneBrute::Libelle2));
    LierReel(Base, Instruction, 8, L.Debit, avant(&LigneBrute::Debit));
    LierReel(Base, Instruction, 9, L.Credit, avant(&LigneBrute::Credit));
    LierTexte(Base, Instruction, 10, L.Echeance, avant(&LigneBrute::Echeance));
    LierTexte(Base, Instruction, 11, L.Piece, avant(&LigneBrute::Piece));
    LierTexte(Base, Instruction, 12, L.Lettre, avant(&LigneBrute::Lettre));
    LierReel(Base, Instruction, 13, L.Quantite, avant(&LigneBrute::Quantite));
    const qint64 pointee = L.Pointee;
    const qint64 pointeeAvant = A ? A->Pointee : 0;
    LierEntier(Base, Instruction, 14, pointee, A ? &pointeeAvant : nullptr);
    LierTexte(Base, Instruction, 15, L.Maj, avant(&LigneBrute::Maj));
}

void InsertionSQLiteBrute(benchmark::State& etat)
{
    for (auto _ : etat) {
        // The same schema: the table the Jet provider made, created again in a raw file.
        const QString cheminJet = QDir(Dossier().path()).filePath(QStringLiteral("SCHEMA.MDB"));
        QFile::remove(cheminJet);
        QString schema;
        QString index;
        {
            JetConnexion jet;
            if (!jet.Ouvrir(cheminJet, true)
                || jet.Executer(QString::fromLatin1(Creation).arg(QStringLiteral("LIGNE_ECRITURE"))) < 0
                || jet.Executer(QStringLiteral("CREATE UNIQUE INDEX PK_LE ON LIGNE_ECRITURE (ECR_CODE, LE_LIGNE)")) < 0)
                throw std::runtime_error("schéma : " + jet.DerniereErreur().toStdString());
            jet.DefinirTraduction(false);
            auto lecture = jet.Preparer(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = 'LIGNE_ECRITURE' ORDER BY type DESC"));
            if (!lecture || !lecture->Suivant())
                throw std::runtime_error("schéma : table introuvable");
            schema = lecture->Valeur(0).Texte;
            if (!lecture->Suivant())
                throw std::runtime_error("schéma : index introuvable");
            index = lecture->Valeur(0).Texte;
        }
        const QString chemin = QDir(Dossier().path()).filePath(QStringLiteral("BRUT.DB"));
        QFile::remove(chemin);
        sqlite3* base = nullptr;
        const int ouverture =
            sqlite3_open_v2(chemin.toUtf8().constData(), &base, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> fermeture(base, sqlite3_close);
        Verifier(base, ouverture, SQLITE_OK, "ouverture");
        if (!JetTexte::Enregistrer(base))
            throw std::runtime_error("SQLite brut : fonctions Jet non enregistrées");
        Verifier(base, sqlite3_exec(base, schema.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK, "table");
        Verifier(base, sqlite3_exec(base, index.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK, "index");
        sqlite3_stmt* insertion = nullptr;
        Verifier(base, sqlite3_prepare_v2(base, "INSERT INTO LIGNE_ECRITURE VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insertion, nullptr),
                 SQLITE_OK, "préparation");
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalisation(insertion, sqlite3_finalize);
        const std::vector<LigneBrute> lignes = LignesBrutes();
        const auto debut = std::chrono::steady_clock::now();
        Verifier(base, sqlite3_exec(base, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, "BEGIN");
        const LigneBrute* avant = nullptr;
        for (const LigneBrute& l : lignes) {
            LierLigne(base, insertion, l, avant);
            Verifier(base, sqlite3_step(insertion), SQLITE_DONE, "insertion");
            Verifier(base, sqlite3_reset(insertion), SQLITE_OK, "reset");
            avant = &l;
        }
        Verifier(base, sqlite3_exec(base, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, "COMMIT");
        SecondesBrut = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        finalisation.reset();
        fermeture.reset();
        VerifierNombreLignes(chemin, "SQLite brut");
        etat.SetIterationTime(SecondesBrut);
    }
    etat.counters["lignes/s"] = NombreLignes / SecondesBrut;
}

} // namespace

BENCHMARK(InsertionSQLiteBrute)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InsertionMoteurJet)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (const int code = ExecuterBenchmarks(argc, argv)) return code;
    if (SecondesJet > 0 && SecondesBrut > 0)
        std::printf("SQLite brut : %.0f lignes/s ; moteur Jet : %.0f lignes/s ; rapport : %.2f\n", NombreLignes / SecondesBrut,
                    NombreLignes / SecondesJet, SecondesJet / SecondesBrut);
    return 0;
}
