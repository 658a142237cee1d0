#pragma once
// The native server connection of the MySQL/MariaDB engine, over the libmariadb C API, and the
// rows a statement gives back. One connection may serve several engines (databases created to
// share it): they hold it together and take its lock around every use, so their statements never
// interleave. The lock is re-entrant for the thread that holds it.
//
// The session is set up so that the statements the data layer writes read as it means them:
// texts in utf8mb4, backslash escapes and double-quoted literals on, zero dates accepted, and
// UPDATE counting the rows it matched.

#include <QByteArray>
#include <QHash>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <span>
#include <vector>

struct st_mysql;
struct st_mysql_res;

// The settings of a server connection.
struct TParametresMySQL {
    QString Host;
    int Port = 0;  // 0: 3306
    QString NomUtilisateur;
    QString MotDePasse;
    QString NomBaseDeDonnees;  // empty: no current schema
};

// Whether a request names a table, letters of either case: what QString::contains(Table,
// Qt::CaseInsensitive) answers, found by jumps over the request.
bool RequeteNommeTable(QStringView Requete, QStringView Table);
// The table a statement inserts into when it is a single INSERT headed "INSERT INTO name" (the
// name bare or between grave accents, ASCII, not qualified by a schema); empty otherwise, and for a
// text holding a ";" anywhere, which may hold a second statement.
QStringView TableInseree(QStringView Instruction);

// The description of a result column.
struct TColonneMySQL {
    QString Nom;
    int TypeNatif = 0;         // enum_field_types
    int Taille = 0;            // in characters for texts
    int Decimales = 0;
    bool NonNull = false;
    bool Binaire = false;      // bytes, not text
    bool Booleen = false;      // BIT(1) or TINYINT(1)
    bool AutoIncrement = false;
};

// Every row of a result, held in memory once read.
class TResultatMySQL {
public:
    TResultatMySQL(st_mysql_res* Resultat);
    ~TResultatMySQL();
    TResultatMySQL(const TResultatMySQL&) = delete;
    TResultatMySQL& operator=(const TResultatMySQL&) = delete;

    const std::vector<TColonneMySQL>& Colonnes() const { return FColonnes; }
    int NbColonnes() const { return static_cast<int>(FColonnes.size()); }
    // The first column of that name, case ignored as QString::compare ignores it; -1 when absent.
    // The names are put in a table on the first call, so that mapping many names costs no search.
    int IndexColonne(QStringView Nom) const;
    qint64 NbLignes() const;
    // Moves to the next row; false at the end.
    bool Suivant();
    // The current row's value of a column: Null, text (UTF-8 decoded) or bytes.
    bool EstNull(int Colonne) const;
    QString Texte(int Colonne) const;
    QByteArray Octets(int Colonne) const;

private:
    st_mysql_res* FResultat;
    std::vector<TColonneMySQL> FColonnes;
    char** FLigne = nullptr;
    unsigned long* FLongueurs = nullptr;
    // IndexColonne's table: the first column of each folded name, and the columns whose name
    // holds a surrogate, which the comparison folds by its pair and are searched one by one.
    mutable QHash<QString, int> FIndexNoms;
    mutable std::vector<int> FNomsSurrogats;
    mutable bool FIndexFait = false;
};

class TZUBConnexionMySQL {
public:
    explicit TZUBConnexionMySQL(TParametresMySQL Parametres);
    ~TZUBConnexionMySQL();
    TZUBConnexionMySQL(const TZUBConnexionMySQL&) = delete;
    TZUBConnexionMySQL& operator=(const TZUBConnexionMySQL&) = delete;

    // The lock of the connection, shared by every engine using it.
    QRecursiveMutex& Verrou() { return FVerrou; }

    const TParametresMySQL& Parametres() const { return FParametres; }
    // A connected connection whose settings change is let go, so that the next statement opens a
    // session with them (on the new schema); while a transaction is open, they wait for the next
    // connection.
    void SetParametres(const TParametresMySQL& Valeur);

    bool Connecte() const { return FMySQL != nullptr; }
    // Raises TZUBDALException naming the server when the connection is refused.
    void Connecter();
    // An open server transaction is rolled back by the server when the session ends.
    void Deconnecter();
    // The server lost the session (killed, gone): it is let go. One lost inside an open transaction
    // took the transaction's statements with it: no statement is sent on a fresh session (it would
    // be written outside the transaction, alone) until the transaction's owner ends it
    // (AnnulerTransaction, or ValiderTransaction, which raises) or closes the connection.
    void PerdreSession();
    // True from a session lost inside a transaction until its owner ends it.
    bool TransactionRompue() const { return FTransactionRompue; }
    // Sessions the server lost on this connection: a caller that must not go on after a loss
    // compares it with the figure it took before.
    quint64 SessionsPerdues() const { return FSessionsPerdues; }
    // Counts the connections made, so that prepared statements know when to prepare again.
    quint64 Generation() const { return FGeneration; }

    // Runs one statement, or several separated by ";", every result drained; the rows affected
    // (rows read for a statement giving rows), added up. Connects first when needed. A failure
    // raises with the server's message and the statement.
    qint64 Executer(const QString& Requete);
    // Runs statements giving no rows in one request, in order; for each, the rows it affected
    // and the auto-increment value of its first row (0 when it stored none). A failure stops
    // there and raises with the server's message and the failed statement alone.
    struct TEffetInstruction {
        qint64 Lignes = 0;
        quint64 Identifiant = 0;
    };
    std::vector<TEffetInstruction> ExecuterChacune(const QStringList& Instructions);
    // Runs one INSERT into Table given as UTF-8 bytes in the server's dialect, as Executer runs a
    // text (a waiting savepoint in front): a statement of hundreds of rows built as bytes is sent
    // without being converted. Its rows affected.
    qint64 ExecuterInsertionUtf8(QStringView Table, const QByteArray& Instruction);
    // Runs a statement that gives rows.
    std::unique_ptr<TResultatMySQL> Interroger(const QString& Requete);
    // The auto-increment value the last INSERT of this session stored.
    quint64 DernierIdentifiant() const;
    QStringList ListeTables();

    // The server transaction of a transaction block (START TRANSACTION ... COMMIT/ROLLBACK). Its
    // START TRANSACTION goes with the first statement sent inside it: a transaction that sends
    // nothing (an entry built in memory still runs in one) costs no round trip to the server.
    bool TransactionOuverte() const { return FTransactionOuverte; }
    void OuvrirTransaction();
    void ValiderTransaction();
    void AnnulerTransaction();
    // Transactions of this connection that ended without being committed: rolled back, gone with
    // the session, or rolled back by the server itself (a deadlock). An engine holding writes in
    // the open transaction compares it with the figure it took when the transaction opened.
    quint64 TransactionsPerdues() const { return FTransactionsPerdues; }
    // A savepoint of the open transaction, sent with the first statement that follows it: in
    // front of a text run by Executer, in the same request, else alone just before. One that
    // fails to be set is asked for again by the next statement (nothing of that request ran).
    void PoserPointEnAttente(const QString& Nom);
    // True while the savepoint asked for has not been sent: nothing was sent since.
    bool PointEnAttente() const { return !FPointEnAttente.isEmpty(); }
    // The savepoint asked for is no longer needed (its transaction ended without sending anything).
    void OublierPointEnAttente() { FPointEnAttente.clear(); }
    // After a failed statement: a transaction the server rolled back on its own is closed here too.
    void ConstaterEtatTransaction();

    // A mark that stays the same while a reading of Table on this session cannot give another
    // answer; 0 when that cannot be told. Only inside a server transaction read as one snapshot
    // (REPEATABLE READ): other sessions' commits stay out of sight until it ends, so only this
    // session's own writes can change what it reads. The marks start again with each transaction.
    quint64 VersionTable(const QString& Table);
    // Every statement sent on the session passes here before it goes: a write that may touch a
    // table moves that table's mark. Instructions, when given, are Requete's statements apart, as
    // their writer made them: each one that is an INSERT headed by its table's name is noted by
    // that name without reading the rest of its text.
    void NoterEnvoi(const QString& Requete, std::span<const QString> Instructions = {});

    st_mysql* Natif();  // connected
    // Raises the server's error for a statement. A session the server lost is let go
    // (PerdreSession): the next statement opens a new one (the failed statement is not sent
    // again), unless the session was lost inside a transaction.
    [[noreturn]] void Echec(const QString& Requete);
    [[noreturn]] void Echec(const QString& Requete, int Code, const QString& Message);
    // The server's refusal Code (Message) of Requete raised: a lock waited for past the server's
    // limit, or a deadlock, in French as a TZUBDALAttenteDepassee; any other as the server gives it.
    [[noreturn]] void LeverEchec(int Code, const QString& Message, const QString& Requete) const;

private:
    // AvecPoint: a waiting savepoint goes in front of the text, in the same request. A failure of
    // the request's first statement names PremiereInstruction when given, else the whole text.
    // Instructions, when given, are the statements Requete joins (NoterEnvoi).
    void EnvoyerTexte(const QString& Requete, bool AvecPoint, const QString& PremiereInstruction = QString(),
                      std::span<const QString> Instructions = {});
    // Drains every result of the request just sent; the rows affected, added up. A failure names
    // the statement Message gives.
    template <typename TMessage> qint64 Drainer(const TMessage& Message);
    // The marks a text moves, read from its statements (NoterEnvoi's general case).
    void NoterTexte(const QString& Requete);
    // Sends the START TRANSACTION of an open transaction that has not sent it yet.
    void CommencerTransactionEnAttente();
    // Sends alone the savepoint waiting for a statement.
    void PoserPointAttendu();
    // Closes the session; a transaction left broken by a lost session stays so.
    void FermerSession();
    // Forgets the marks: the transaction they belonged to is over.
    void OublierMarques();
    quint64 NouvelleMarque();
    bool LectureInstantanee();

    TParametresMySQL FParametres;
    st_mysql* FMySQL = nullptr;
    QRecursiveMutex FVerrou;
    quint64 FGeneration = 0;
    bool FTransactionOuverte = false;
    // The open transaction's START TRANSACTION waits for its first statement.
    bool FDebutEnAttente = false;
    // The savepoint waiting for the next statement of the open transaction.
    QString FPointEnAttente;
    quint64 FTransactionsPerdues = 0;
    bool FTransactionRompue = false;
    quint64 FSessionsPerdues = 0;
    // The marks of the tables asked for in the open transaction, by upper-cased name.
    std::map<QString, quint64> FMarques;
    quint64 FDerniereMarque = 0;
    // The session's isolation level reads one snapshot per transaction: -1 not read yet.
    int FInstantane = -1;
};
