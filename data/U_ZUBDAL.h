#pragma once
// The engine contract of the data access layer. A database (TZUBDataBase) owns one engine; the
// datasets, the batch copy, the database helper and the query builder call only these virtual
// operations, never a concrete engine. Callers write SQL in the Jet dialect and each engine
// adapts it before running it. Every failure of the layer is a TZUBDALException.

#include "Exceptions.h"
#include "TFieldType.h"
#include "Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TField;
class TMemDataSet;
class TStringList;
class TZUBDAL;
class TZUBDataBase;
class TZUBDataSet;

// The exception of the whole data access layer. Building one writes its message to the error
// report (unless the message is blank), whether it is raised or not.
class TZUBDALException : public Exception {
public:
    explicit TZUBDALException(const QString& Msg);
    QString ClassName() const override { return QStringLiteral("TZUBDALException"); }
};

// Time-out scale of an engine's statements.
enum TTimeOut { tmCourt, tmNormal, tmLong, tmTresLong };
int MillisecondesTimeOut(TTimeOut Valeur);

// One bound parameter of a parametrised statement.
struct TChampValeur {
    QString Parametre;  // name of the parameter in the statement text
    QString Champ;      // the table field it stands for
    Variant Valeur;
};

// A parametrised statement handed to an engine: its text, its parameters and its tables.
struct TZUBQueryInfos {
    QString Requete;
    QList<TChampValeur> Parametres;
    QStringList Tables;
};

// Values indexed by field position: the new values of a row being written.
using TValeursChamps = QList<Variant>;

// What the engines a database makes in turn share while the database lives (each file engine the
// rewritings of its schema); each kind of engine puts there what it shares.
class TZUBPartageMoteurs {
public:
    virtual ~TZUBPartageMoteurs() = default;
};

// What a database tells its engine when it creates it; each engine reads the entries of its kind.
struct TConfigurationMoteur {
    QString MotDePasse;
    QString Source;            // file engines: the database file
    QString Host;              // MySQL
    int Port = 0;              // MySQL; 0 when not given
    QString NomBaseDeDonnees;  // MySQL, SQLite, web service
    QString NomUtilisateur;    // MySQL
    QString Url;               // web service
    QString BaseDeReference;   // web service
    // MySQL: the engine whose native connection this one shares; not owned.
    TZUBDAL* ConnexionPartagee = nullptr;
};

class TZUBDAL {
public:
    TZUBDAL();
    virtual ~TZUBDAL();
    TZUBDAL(const TZUBDAL&) = delete;
    TZUBDAL& operator=(const TZUBDAL&) = delete;

    QString Name;
    // A connection of its own, not shared with the other databases of the same file (the engines
    // that share one per file): for a database worked on by a thread of its own. Set before opening.
    bool ConnexionPrivee = false;

    int NbEnregLecture() const { return FNbEnregLecture; }
    void SetNbEnregLecture(int Valeur) { FNbEnregLecture = Valeur; }
    TTimeOut TimeOut() const { return FTimeOut; }
    // Applies the new time-out only when it differs from the current one.
    void SetTimeOut(TTimeOut Valeur);
    bool GestionCaractereEchappement() const { return FGestionCaractereEchappement; }
    void SetGestionCaractereEchappement(bool Valeur) { FGestionCaractereEchappement = Valeur; }
    bool BlocTransactionnelActif() const { return FBlocTransactionnelActif; }
    // The engine holds write transactions (DebutTransactionEcriture), and one is active.
    virtual bool TransactionEcritureGeree() const { return false; }
    bool TransactionEcritureActive() const { return FTransactionEcriture; }
    bool BlocSynchronisationActif() const { return FBlocSynchronisationActif; }
    bool RequeteDejaAdaptee() const { return FRequeteDejaAdaptee; }
    void SetRequeteDejaAdaptee(bool Valeur) { FRequeteDejaAdaptee = Valeur; }
    // The database this engine is linked to, nullptr when none.
    TZUBDataBase* DataBaseReliee() const { return ZUBDataBaseReliee; }

    // The settings given by the database that created the engine. An engine that overrides
    // Configurer calls this base version first.
    const TConfigurationMoteur& Configuration() const { return FConfiguration; }
    virtual void Configurer(const TConfigurationMoteur& Configuration);
    // Takes what the engine shares with the engines its database made before it, putting it there
    // first when none did; an engine that shares nothing leaves it. Called before any use.
    virtual void Partager(std::shared_ptr<TZUBPartageMoteurs>& Partage) { (void)Partage; }

    // Raises "Bloc transactionnel est déjà actif !" when a block is active, else marks it active.
    void ActiverBlocTransactionnel();
    // The synchronisation block of a MySQL engine: its writes are mirrored into the local copy
    // ZUBDatabaseSynchro while it is active (U_ZUBDataBase_Blocs.cpp).
    void ActiverBlocSynchronisation();
    void DesactiverBlocSynchronisation();
    // The path of a SELECT result into a dataset: handlers suspended, master link detached,
    // index maintenance off and read-only lifted while RemplirDataSet runs, all restored after,
    // also when it fails.
    void RemplirDataSetSansEvenements(TMemDataSet& DataSet, bool CreerChampsPersistants);

    // ---- statements built from a table dataset, and the SQL values of field contents
    // (U_ZUBDAL_Requetes.cpp). Built statements begin with a lower-case letter ("sELECT" ...);
    // table and field names are quoted for the engine; every value goes through the SQL-literal
    // helpers.
    QString NomTableMotReserve(const QString& NomTable) const;
    QString NomChampMotReserve(const QString& NomChamp) const;
    // The literal of a value (as text) for a field: "null" for an empty value of a non-key field
    // that may not hold an empty text, dates through FormaterDateSQL, texts escaped for MySQL on
    // the MySQL engine, otherwise ZUBValSQL::ValeurChamp.
    QString ValeurChamp(const TField& F, const QString& Valeur, bool GererCaractereEchap);
    // The two steps of ValeurChamp: whether an empty value of the field is "null" given what the
    // structure says of it (a key field, a field that may hold an empty text), then the literal
    // of a value that rule did not turn into "null".
    static bool VideEnNull(const TField& F, bool Cle, bool VideAutorise);
    QString LitteralNonVide(const TField& F, const QString& Valeur, bool GererCaractereEchap);
    QString RecupererValeurChamp(const TField& F, bool GererCaractereEchap);
    QString ValeurVariantChamp(const TField& F, const Variant& Valeur, bool GererCaractereEchap);
    void RequeteSelect(TZUBDataSet& ZUBDataSet, const QString& Champs, QString& Requete, bool Adapter);
    void RequeteSelectDetail(TZUBDataSet& ZUBDataSet, const QString& ChampsCle, QString& Requete,
                             const QList<Variant>& ValeursCle);
    // The adapted SELECT of the row whose index fields (ChampsIndex, ";"-separated) hold
    // KeyValues; dates are compared through FormaterDateSQL, other values through ValeurChamp.
    QString RequeteChargerEnregistrement(TZUBDataSet& ZUBDataSet, const QString& ChampsIndex,
                                         const QList<Variant>& KeyValues);
    // One entry of ValeursCles per row, its key values joined by "£¤".
    void RequeteSelectEnregistrements(TZUBDataSet& ZUBDataSet, const QString& ChampsCle, QString& Requete,
                                      const QStringList& ValeursCles);
    // ValeurChamps by field position; a position it does not give (or Empty) takes the field's value.
    void RequeteInsert(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps, QString& Requete);
    void RequeteUpdate(TZUBDataSet& ZUBDataSet, const QString& ChampsModifies, QString& Requete,
                       const TValeursChamps& ValeurChamps, const QStringList& ChampsClePrimaireModifies);
    void RequeteDelete(TZUBDataSet& ZUBDataSet, QString& Requete);
    QString ClauseWhereClePrimaire(TZUBDataSet& ZUBDataSet);
    QString ClauseWhereModification(TZUBDataSet& ZUBDataSet, const QStringList& ChampsClePrimaireModifies,
                                    const TValeursChamps& ValeurChamps);
    void EnvoyerRequeteInsert(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps);
    void EnvoyerRequeteUpdate(TZUBDataSet& ZUBDataSet, const QString& ChampsModifies, const TValeursChamps& ValeurChamps,
                              const QStringList& ChampsClePrimaireModifies);
    void EnvoyerRequeteDelete(TZUBDataSet& ZUBDataSet);
    void RemplirChamps(TZUBDataSet& ZUBDataSet, const QString& ChampsARemplir);
    // Stores a text received from an engine into a field ("NULL" clears it).
    static void AttribuerValeurChamp(TField& Field, const QString& Valeur);

    // ---- public operations of every engine
    virtual QString NomMoteur() const = 0;  // "Jet", "MySQL", "SQLite" or "WS"
    virtual void Rafraichir() = 0;
    virtual void OuvrirConnexion() = 0;
    virtual void FermerConnexion() = 0;
    virtual void CreerTable(bool AjouterIndex, TZUBDataSet& ZUBDataSetSource, TZUBDataSet& ZUBDataSetDest) = 0;
    virtual void DetruireTable(TZUBDataSet& ZUBDataSet) = 0;
    virtual void OuvrirTable(TZUBDataSet& ZUBDataSet) = 0;
    virtual void ViderTable(const QString& Table) = 0;
    virtual void Ajouter(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps) = 0;
    // ChampsModifies: comma-separated names; ChampsClePrimaireModifies: "FIELD=former value".
    virtual void Modifier(TZUBDataSet& ZUBDataSet, const QString& ChampsModifies,
                          const QStringList& ChampsClePrimaireModifies, const TValeursChamps& ModifiesValeurChamps) = 0;
    virtual void Supprimer(TZUBDataSet& ZUBDataSet) = 0;
    virtual void EnvoyerRequete(const QString& Requete) = 0;
    // EnvoyerRequete of a write that carries its own mark: Verification is a SELECT whose first
    // value is > 0 once the write is applied. An engine that can lose the answer of a write it
    // sent reads the mark before telling the write uncertain; the others send it as it is.
    virtual void EnvoyerRequeteVerifiee(const QString& Requete, const QString& Verification)
    {
        (void)Verification;
        EnvoyerRequete(Requete);
    }
    // Sends a write already written in the engine's dialect (the query builder's texts). The base
    // body sends it through EnvoyerRequete with RequeteDejaAdaptee set for the call.
    virtual void EnvoyerRequeteSansAdaptation(const QString& Requete);
    virtual void EnvoyerRequeteParametree(const TZUBQueryInfos& QueryInfos) = 0;
    virtual void ExecuterSQL(TZUBDataSet& ZUBDataSet, const QString& Requete, bool CreerChampsPersistants,
                             bool ForcerAdapterRequete, bool ForcerSynchrone, bool ForcerEnvoi) = 0;
    virtual int ExecuterSQLInsert(TZUBDataSet& ZUBDataSet, const QString& Requete, bool RenvoyerAutoInc) = 0;
    // One row inserted into Table by an INSERT whose values are parameters, prepared once per text
    // where the engine can; false where it cannot, the caller then sends the row with literals.
    // Code is the row's counter when RenvoyerAutoInc, else -1.
    virtual bool InsererParametree(const TZUBQueryInfos&, const QString&, bool, int&) { return false; }
    // One UPDATE or DELETE whose values are parameters, prepared once per text where the engine
    // can; false where it cannot, the caller then sends the statement with literals.
    virtual bool ExecuterParametree(const TZUBQueryInfos&) { return false; }
    // A mark that stays the same while no row of Table can have changed, so that a reading kept
    // beside it stays good; 0 where the engine cannot tell (nothing may then be kept).
    virtual quint64 VersionTable(const QString&) { return 0; }
    // A read-only reader of up to NbEnregLecture rows by key; the caller owns it.
    virtual std::unique_ptr<TMemDataSet> ObtenirDataSetReference(TZUBDataSet& ZUBDataSet, const QString& ChampsClePrimaire) = 0;
    virtual bool BaseDeDonneesExiste(const QString& NomBase) = 0;
    virtual void ObtenirListeTables(TStringList& Liste) = 0;
    virtual void RenseignerTableDetail(TZUBDataSet& ZUBDataSet, const QString& ChampsCle, const QList<Variant>& ValeursCle) = 0;
    // One entry per row, its key values joined by "£¤".
    virtual void RecupererEnregistrements(TZUBDataSet& ZUBDataSet, TMemDataSet& DataSetReference,
                                          const QString& ChampsClePrimaire, const QStringList& ValeurClesPrimaires) = 0;
    virtual bool ChargerEnregistrement(TZUBDataSet& ZUBDataSet, const QString& ChampsIndex, const QList<Variant>& KeyValues) = 0;
    virtual Variant ObtenirValeurChamp(TZUBDataSet& ZUBDataSet, TMemDataSet& DataSetReference,
                                       int NoZUBDataSetChamp, int NoDataSetChamp) = 0;
    virtual int NbEnregFindKey(TZUBDataSet& Table) = 0;
    // A web-service engine whose remote base is MySQL quotes names and writes values as MySQL
    // does; false for every other engine.
    virtual bool BaseDistanteMySQL() const;

protected:
    friend class TZUBDataBase;
    friend class TZUBDataSet;

    virtual void AppliquerTimeOut(int Millisecondes) = 0;
    virtual int Executer(const QString& Requete) = 0;
    virtual int Executer(const QString& Requete, TStringList& Liste) = 0;
    virtual void AdapterRequete(QString& Requete) = 0;
    virtual void RemplirDataSet(TMemDataSet& DataSet, bool CreerChampsPersistants) = 0;
    // Adapts a statement built by the layer itself (its null conditions, for every engine).
    virtual void AdapterRequeteGeneree(QString& Requete) = 0;
    virtual QString FormaterDateSQL(double DateHeure, quint16 Annee, quint16 Mois, quint16 Jour) = 0;
    // Transaction blocks, the contract of every engine (the database's operations of the same
    // names call these; blocks do not nest):
    // - DebutBlocTransactionnel calls ActiverBlocTransactionnel first, so that a second block is
    //   refused and leaves the first one active; then a file engine begins its database
    //   transaction and a server engine starts queueing its writes.
    // - FinBlocTransactionnel validates the block: the transaction is committed, the queue sent.
    //   The block is inactive afterwards, also when that fails; a file engine whose commit fails
    //   rolls back, so that the block is written whole or not at all.
    // - AnnulerBlocTransactionnel ends the block of a write sequence that failed: the transaction
    //   is rolled back and the statements still queued are dropped unsent (those a server engine
    //   already sent during the block stay sent). The block is inactive afterwards, also when the
    //   roll back fails, which then raises. The base body only clears the flag: an engine that
    //   queues or holds a transaction overrides it.
    virtual void DebutBlocTransactionnel() = 0;
    virtual void FinBlocTransactionnel() = 0;
    virtual void AnnulerBlocTransactionnel();
    // A write transaction, for a sequence that needs the keys of the rows it adds (which a block
    // cannot give back) and must be written whole or not at all: its statements run at once in
    // one transaction of the connection, invisible to others and gone after a crash until it is
    // validated. A block opened inside belongs to it (its end commits nothing; its roll back
    // undoes the whole transaction, whose validation then raises). Engines that cannot hold one
    // answer false to TransactionEcritureGeree and do nothing.
    virtual void DebutTransactionEcriture() {}
    virtual void ValiderTransactionEcriture() {}
    virtual void AnnulerTransactionEcriture() {}
    // A run of write transactions committed together where each commit is costly: each one stays
    // whole (its roll back undoes it alone) and the run is written when it is closed, so a crash
    // loses whole transactions only, the latest ones. Engines whose commits are cheap go on
    // committing each one and do nothing here.
    virtual void OuvrirGroupeEcritures() {}
    virtual void FermerGroupeEcritures() {}
    // Raises "Impossible d'obtenir un champ auto-incrémenté quand le bloc transactionnel est
    // actif !" inside a block: always for a value asked back (ValeurDemandee, as ExecuterSQLInsert
    // with RenvoyerAutoInc), and for a row added to a table with an auto-increment field unless
    // the block was opened with IgnorerRecupChampAuto (U_ZUBDataBase_Blocs.cpp).
    void VerifierAutoIncHorsBloc(bool ValeurDemandee) const;
    // Sends a write, unchanged, to the local copy while the synchronisation block is active; a
    // failure there goes to the error report ("Erreur de synchronisation : ") and the caller's
    // own write goes on.
    void EnvoyerRequeteSynchronisation(const QString& Requete);

    // The key fields of a dataset: its own, else the structure's primary key of its table.
    QStringList ChampsCleDe(TZUBDataSet& ZUBDataSet);
    // A query dataset whose statement is not live: the callers' statements are adapted.
    static bool EstRequeteNonLive(TZUBDataSet& ZUBDataSet);
    static bool EstRequeteLive(TZUBDataSet& ZUBDataSet);

    // One field of a table as read back from the database.
    struct TChampRelu {
        QString Nom;
        int Taille = 0;
        TFieldType Type = ftUnknown;
    };
    // Replaces the linked database's structure rows of a table by the fields read back from the
    // database (empty texts allowed, null allowed). A field keeps the default value its former row
    // gave it: the database holds no such default, and new records still need it.
    void RemplacerStructureTable(const QString& Table, const QList<TChampRelu>& Champs);

    // Rows are fetched by key only when there is a key: raises "Pas de clé primaire trouvée dans
    // la table: \"<table>\" !" when ChampsClePrimaire names no field.
    void ExigerChampsCle(TZUBDataSet& ZUBDataSet, const QString& ChampsClePrimaire) const;

    // For an operation an engine does not support: "\"<operation>\" - n'est pas géré par le
    // moteur \"<class>\" !".
    [[noreturn]] void NonGere(const QString& Operation, const QString& NomClasse) const;

    TZUBDataBase* ZUBDataBaseReliee = nullptr;
    TZUBDataBase* ZUBDatabaseSynchro = nullptr;
    bool FBlocTransactionnelActif = false;
    bool FTransactionEcriture = false;
    bool FBlocSynchronisationActif = false;
    bool ChampAutoAIgnorer = false;
    bool SynchroEffectuee = false;

private:
    int FNbEnregLecture = 0;
    TTimeOut FTimeOut = tmCourt;
    bool FGestionCaractereEchappement = true;
    bool FRequeteDejaAdaptee = false;
    TConfigurationMoteur FConfiguration;
};
