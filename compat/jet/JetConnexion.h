#pragma once
// A connection to a Jet database, which is a SQLite file at the database's
// path. Statements are given in the Jet dialect and rewritten for SQLite
// (JetTraduction); the Jet functions, the JET text collation, Jet's LIKE and
// the exact money sums are registered on the connection. Failures are
// returned (false, -1 or null) with their French message in DerniereErreur().
// A connection belongs to one thread at a time.

#include "JetRequete.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class JetVersions;

struct JetIndex {
    QString Nom;           // the Jet name, without the table prefix
    QStringList Colonnes;  // in key order
    QList<bool> Descendant;
    bool Primaire = false;
    bool Unique = false;
};

struct JetColonne {
    QString Nom;
    JetType Type = JetType::Texte;
    int Taille = 0;        // declared size of text columns
    bool Requis = false;
};

class JetConnexion {
public:
    JetConnexion();
    ~JetConnexion();
    JetConnexion(const JetConnexion&) = delete;
    JetConnexion& operator=(const JetConnexion&) = delete;

    // The process's settings of SQLite, made once, when the program loads: SQLITE_OK, or SQLite's
    // refusal when it had started before them, which every opening then reports.
    static int ConfigurationSQLite();

    // Opens the file; without Creer a missing file is an error. While open, the
    // connection holds a shared lock on "<base>.ldb" beside the file, as Jet's
    // users do, so that a compaction (which needs it alone) sees the base is in
    // use, from this process or another; the last user to close removes it.
    bool Ouvrir(const QString& Chemin, bool Creer = false);
    void Fermer();
    bool EstOuverte() const { return FBase != nullptr; }
    const QString& Chemin() const { return FChemin; }

    // Runs a Jet statement (or the several it becomes) inside one
    // transaction, or under a savepoint of the one open; a failure undoes the
    // whole statement and nothing else. Returns the rows changed, -1 on failure.
    // The text holds one statement: a second one is refused and nothing runs.
    qint64 Executer(const QString& RequeteJet);
    // Several SQLite statements an engine wrote itself, run as they are, in the
    // same way, all or nothing.
    qint64 ExecuterLot(const QString& Requetes);
    // A statement to bind and step; null on failure.
    std::unique_ptr<JetRequete> Preparer(const QString& RequeteJet);

    bool DebutTransaction();
    bool Valider();
    bool Annuler();
    bool TransactionActive() const;
    // A savepoint of the open transaction: set, released (its work kept in the transaction) or
    // rolled back to and released (its work undone, the transaction going on).
    bool PoserPointDeReprise(const QString& Nom);
    bool LibererPointDeReprise(const QString& Nom);
    bool RevenirAuPointDeReprise(const QString& Nom);

    // The counter value of the last row this connection inserted.
    qint64 DernierIdentifiant() const;
    // True when Colonne of Table is its counter declared INTEGER PRIMARY KEY AUTOINCREMENT, whose
    // value is the row's rowid.
    bool EstCompteurRowid(const QString& Table, const QString& Colonne);

    // A mark that stays the same while no row of Table can have changed: not by this connection's
    // statements (a table written directly, by a trigger or by a foreign key's cascade, at their
    // compilation and at each step of a prepared one), nor by a rollback, nor by another
    // connection's commit, nor by closing and opening again. 0 when the database is not open.
    quint64 VersionTable(const QString& Table);

    // User tables (system and internal tables excluded), columns, indexes
    // and the names of foreign keys of a table.
    QStringList ListeTables();
    QList<JetColonne> ListeColonnes(const QString& Table);
    QList<JetIndex> ListeIndex(const QString& Table);
    QStringList ListeClesEtrangeres(const QString& Table);

    // Off: statements are given in SQLite's dialect and run as written (an
    // engine that rewrites them itself), but for what JetReecriture rewrites
    // in every statement (exact money, NUL in texts); the Jet functions,
    // collation, LIKE and money sums stay registered. On by default.
    void DefinirTraduction(bool Valeur) { FTraduire = Valeur; }
    bool Traduction() const { return FTraduire; }

    // The rewritten form of a Jet statement, for traces and tests.
    static bool Traduire(const QString& RequeteJet, QString& RequeteSQLite, QString& Erreur);

    const QString& DerniereErreur() const { return FErreur; }
    // The French cause (and what to do) of the last failure of the storage itself this thread met
    // on the connection (CauseStockageSQLite); empty when none.
    QString CausePanne() const;

    // What connections whose bases declare the same schema share: the tables' columns and the
    // statements as rewritten, read and rewritten once for them all. Its owner is whoever opens
    // such connections in turn (a database opening each dossier's file of a run) and hands it to
    // each before it opens; a connection given none keeps everything to itself.
    class SchemasPartages;
    static std::shared_ptr<SchemasPartages> CreerSchemasPartages();
    void PartagerSchemas(std::shared_ptr<SchemasPartages> Schemas) { FSchemasPartages = std::move(Schemas); }

    // Copies the database into Cible, compacted; Cible must not exist.
    bool Compacter(const QString& Cible);
    // True when SQLite's integrity check finds nothing wrong.
    bool VerifierIntegrite();

private:
    class SchemaBase;
    struct LecturesSchema;
    // What the rewriting asks of a table, read once per schema version.
    struct ColonnesTable {
        QStringList Noms;
        QHash<QString, bool> Monnaie;   // by upper-case name
        QHash<QString, bool> Compteur;  // by upper-case name: INTEGER PRIMARY KEY AUTOINCREMENT
        bool UneMonnaie = false;
    };
    struct FinaliserInstruction {
        void operator()(sqlite3_stmt* Instruction) const;
    };

    // SQLite's busy handler: another program holds the file.
    static int Occupee(void* Connexion, int Essais);

    ColonnesTable Colonnes(const QString& Table);
    // The file's schema version; -1 when it cannot be read.
    int LireVersionSchema();
    void VerifierVersionSchema();
    bool SchemaToujoursLu();
    void OublierSchema();

    bool Echec(const QString& Message, const QString& Requete = QString());
    // The base's own failure, whose SQLite text is Message (JetErreur words a file that cannot be
    // written for its user).
    bool EchecSQLite(const QString& Message, const QString& Requete);
    bool ExecuterSQLite(const QString& Requete);
    // A statement that starts or marks a transaction (BEGIN IMMEDIATE, SAVEPOINT, RELEASE), run
    // on its statement prepared once.
    bool ExecuterTransaction(const QString& Requete);
    qint64 Lancer(const QString& Requete, bool Lot);
    bool ExecuterInstructions(const QString& Requete, bool Plusieurs);
    bool Convertir(const QString& Requete, QString& RequeteSQLite);
    QByteArray TexteSchema();
    LecturesSchema* PartagePourLeSchema();

    void PrendreVerrouPartage();
    void LibererVerrouPartage();
    // SQLite's authorizer, called as each statement is compiled: notes the tables it writes.
    static int Autoriser(void* Connexion, int Action, const char* Objet, const char* Detail, const char* Base,
                         const char* Declencheur);
    static void Annulation(void* Connexion);
    // SQLite's progress handler: the thread's watcher of long statements (JetVeille.h).
    static int Progression(void*) noexcept;
    // True, the failure set, while the thread's watcher of a long statement runs.
    bool RefuseeEnVeille(const QString& Requete);

    sqlite3* FBase = nullptr;
    QString FChemin;
    // Since when the statement under way waits for another program to let the file go.
    QElapsedTimer FDebutAttente;
    QByteArray FFichierVerrou;
    int FVerrou = -1;
    QString FErreur;
    bool FTraduire = true;
    // Kept while the schema version read before each statement is unchanged (a change by another
    // connection empties it) and emptied by this connection's statements other than SELECT,
    // INSERT, UPDATE and DELETE (temporary tables have a version of their own).
    QHash<QString, ColonnesTable> FSchema;
    // Statements as rewritten, by text; emptied with the schema's columns.
    QHash<QString, QString> FTraductions;
    // The columns and rewritings shared with the other connections whose schema reads alike, found
    // once per schema version (none when the schema could not be read); let go with FSchema.
    std::shared_ptr<SchemasPartages> FSchemasPartages;
    std::shared_ptr<LecturesSchema> FPartage;
    bool FPartageCherche = false;
    // Set once a temporary object or an attached base may hide or add tables: neither shows in
    // the schema's text, so this connection shares nothing until it is closed.
    bool FSansPartage = false;
    // The table or view whose drop the authorizer was just asked about: SQLite then asks for a
    // deletion from it, which must be allowed as it is (JetConnexion::Autoriser).
    QByteArray FSupprimee;
    int FVersionSchema = -1;
    std::unique_ptr<sqlite3_stmt, FinaliserInstruction> FLectureVersion;
    // The tables' change marks, shared with the prepared statements that write; what the statement
    // being compiled writes; the other connections' commit count last read.
    std::shared_ptr<JetVersions> FVersions;
    QStringList FTablesEcrites;
    bool FToutEcrit = false;
    std::unique_ptr<sqlite3_stmt, FinaliserInstruction> FLectureDonnees;
    qint64 FVersionDonnees = -1;
    // The transaction statements by text: compiling them again for every entry of an import cost
    // more than running them. Their compilation marks no table (the authorizer lets them by), so
    // running them again without it leaves the marks as they would be.
    QHash<QString, std::shared_ptr<sqlite3_stmt>> FTransactions;
};
