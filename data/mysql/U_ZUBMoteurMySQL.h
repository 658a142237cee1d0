#pragma once
// The engine of a schema on a MySQL or MariaDB server: the commons and dossier databases of a
// firm working on a database server, and the dossier's copy used by the web portal. Callers write
// Jet-dialect SQL, which the engine rewrites for MySQL; the statements it builds itself quote
// names with grave accents and escape texts for MySQL.
//
// Transaction blocks: the writes of a block are buffered and sent in batches of at most 300
// statements and 4 194 304 characters, each batch one multi-statement request. The batches of a
// block run inside one server transaction committed when the block ends, so a block is written
// whole or not at all: a batch that fails, or AnnulerBlocTransactionnel, rolls back what the block
// had sent and drops what it still buffered. A statement given as UTF-8 bytes (a bulk insert of
// hundreds of rows) is not buffered: it goes alone, after the buffer. (Statements that change the
// schema, such as DROP TABLE, make the server commit at once; they have no place inside a block.)
//
// An auto-increment value read back is the one the server gave to the row this engine's session
// inserted (mysql_insert_id), never a MAX().
//
// While a synchronisation block is active, every write the server accepted (or the block
// buffered) is also sent, in the Jet dialect, to the local copy.
//
// Engines created to share a connection hold the same connection object and take its lock around
// every use of it.

#include "Currency.h"
#include "U_DefautsColonnesMySQL.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDALPerte.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <QStringList>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

class TResultatMySQL;
class TCommandeMySQL;
struct TCommandeParametree;

class TZUBMoteurMySQL : public TZUBDAL, public IPertesStockage {
public:
    // Between the values of a row's text (Executer's list, the rows read back).
    static inline const QString SeparateurValeurs = QStringLiteral("£¤");

    TZUBMoteurMySQL();
    ~TZUBMoteurMySQL() override;

    // Setters pass the new value to the connection object when it exists, then store it.
    QString Host() const { return FHost; }
    void SetHost(const QString& Valeur);
    int Port() const { return FPort; }
    void SetPort(int Valeur);
    QString NomUtilisateur() const { return FNomUtilisateur; }
    void SetNomUtilisateur(const QString& Valeur);
    QString MotDePasse() const { return FMotDePasse; }
    void SetMotDePasse(const QString& Valeur);
    QString NomBaseDeDonnees() const { return FNomBaseDeDonnees; }
    void SetNomBaseDeDonnees(const QString& Valeur);

    // The connection object: the one held when it is on NomBaseDeDonnees, else a new one that
    // this engine creates (Createur). Not connected yet.
    std::shared_ptr<TZUBConnexionMySQL> MySQLDataBase();
    // Takes the connection object of another engine; this engine never closes it for the others.
    void SetMySQLDataBase(std::shared_ptr<TZUBConnexionMySQL> Valeur);
    bool Createur() const { return FCreateur; }
    // Statements buffered by the current block and not sent yet.
    int NbTransactionsEnAttente() const { return static_cast<int>(ListeTransactions.size()); }
    // Batches sent since the engine was created (one request each).
    int NbEnvoisBloc() const { return FNbEnvoisBloc; }

    // Reads the host, port, schema, user and password; takes the connection of the engine
    // named by ConnexionPartagee, whose settings it adopts when it has no schema of its own.
    void Configurer(const TConfigurationMoteur& Configuration) override;

    QString NomMoteur() const override { return QStringLiteral("MySQL"); }
    void Rafraichir() override;
    void OuvrirConnexion() override;
    void FermerConnexion() override;
    void CreerTable(bool AjouterIndex, TZUBDataSet& ZUBDataSetSource, TZUBDataSet& ZUBDataSetDest) override;
    void DetruireTable(TZUBDataSet& ZUBDataSet) override;
    void OuvrirTable(TZUBDataSet& ZUBDataSet) override;
    void ViderTable(const QString& Table) override;
    void Ajouter(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps) override;
    void Modifier(TZUBDataSet& ZUBDataSet, const QString& ChampsModifies, const QStringList& ChampsClePrimaireModifies,
                  const TValeursChamps& ModifiesValeurChamps) override;
    void Supprimer(TZUBDataSet& ZUBDataSet) override;
    void EnvoyerRequete(const QString& Requete) override;
    // The same as EnvoyerRequete, with the MySQL escapes and aliases only (no Jet rewriting),
    // and none when the statement is flagged as already adapted.
    void EnvoyerRequeteSansAdaptation(const QString& Requete) override;
    // An INSERT into Table already in MySQL's dialect, as UTF-8 bytes (the bulk writer's rows),
    // sent as it stands: inside a block, after what the block still buffers and in its server
    // transaction, as a batch of its own (a statement of hundreds of rows); inside a
    // synchronisation block, which copies it, by EnvoyerRequeteSansAdaptation's road as a text.
    void EnvoyerInsertionUtf8(const QString& Table, const QByteArray& Instruction);
    void EnvoyerRequeteParametree(const TZUBQueryInfos& QueryInfos) override;
    void ExecuterSQL(TZUBDataSet& ZUBDataSet, const QString& Requete, bool CreerChampsPersistants,
                     bool ForcerAdapterRequete, bool ForcerSynchrone, bool ForcerEnvoi) override;
    int ExecuterSQLInsert(TZUBDataSet& ZUBDataSet, const QString& Requete, bool RenvoyerAutoInc) override;
    // Prepared once per text and connection; the counter is the one the server gave the row.
    // Inside a block or a synchronisation block they answer false (the literal path).
    bool InsererParametree(const TZUBQueryInfos& QueryInfos, const QString& Table, bool RenvoyerAutoInc, int& Code) override;
    bool ExecuterParametree(const TZUBQueryInfos& QueryInfos) override;
    // Inside a server transaction read as one snapshot, a mark moved only by this session's own
    // writes that may touch the table; 0 otherwise (each reading may see others' commits).
    quint64 VersionTable(const QString& Table) override;
    std::unique_ptr<TMemDataSet> ObtenirDataSetReference(TZUBDataSet& ZUBDataSet, const QString& ChampsClePrimaire) override;
    bool BaseDeDonneesExiste(const QString& NomBase) override;
    void ObtenirListeTables(TStringList& Liste) override;
    void RenseignerTableDetail(TZUBDataSet& ZUBDataSet, const QString& ChampsCle, const QList<Variant>& ValeursCle) override;
    void RecupererEnregistrements(TZUBDataSet& ZUBDataSet, TMemDataSet& DataSetReference, const QString& ChampsClePrimaire,
                                  const QStringList& ValeurClesPrimaires) override;
    bool ChargerEnregistrement(TZUBDataSet& ZUBDataSet, const QString& ChampsIndex, const QList<Variant>& KeyValues) override;
    Variant ObtenirValeurChamp(TZUBDataSet& ZUBDataSet, TMemDataSet& DataSetReference, int NoZUBDataSetChamp,
                               int NoDataSetChamp) override;
    int NbEnregFindKey(TZUBDataSet&) override { return 1; }

    void DebutBlocTransactionnel() override;
    void FinBlocTransactionnel() override;
    void AnnulerBlocTransactionnel() override;
    bool TransactionEcritureGeree() const override { return true; }
    // Sessions the server lost on this engine's connection: a work that must not go on after a
    // loss compares the figure with the one it took at its start.
    quint64 SessionsPerdues() const { return FMySQLDataBase ? FMySQLDataBase->SessionsPerdues() : 0; }
    quint64 PertesStockage() override { return SessionsPerdues(); }
    QString MessagePerteStockage() const override;
    void DebutTransactionEcriture() override;
    void ValiderTransactionEcriture() override;
    void AnnulerTransactionEcriture() override;
    // In a group each write transaction is a savepoint of one server transaction, committed when
    // the group closes (or when a block of its own starts): one commit, and one flush of the
    // server's log, for many transactions. Writes of other engines on a shared connection may
    // commit the group's transaction early, which loses nothing; a roll back or a lost session
    // that takes validated transactions with it is reported, never passed over.
    void OuvrirGroupeEcritures() override;
    void FermerGroupeEcritures() override;
    // Inside a write transaction of a group: what it writes stays in the server transaction until
    // the transaction ends, and goes back with its savepoint, so a caller may hold some of its
    // rows back and send them together before it ends.
    bool EcritureGroupeeEnCours() const { return FGroupe && FTransactionEcriture; }
    // The number of the current write transaction of a group (numbered from 1 as they begin,
    // across the process's engines), 0 outside one; and whether the one of that number was the
    // last this engine validated.
    quint64 NumeroEcritureGroupee() const { return EcritureGroupeeEnCours() ? FNumeroEcritureGroupee : 0; }
    bool EcritureGroupeeValidee(quint64 Numero) const { return Numero != 0 && Numero == FDerniereEcritureGroupeeValidee; }
    // The step between the counters of the rows of one multi-row INSERT, when the server gives
    // them one after the other (auto-increment lock mode 0 or 1); 0 when another session's rows
    // may take counters among them (mode 2) or the server does not tell. Read once per session.
    qint64 PasCompteursConsecutifs();
    // The counter the last statement this engine sent outside a block gave its first row (the
    // client's insert id, which is LAST_INSERT_ID() without a statement to read it); 0 when that
    // statement added no row or gave none.
    qint64 PremierCompteurInsere() const { return static_cast<qint64>(FDernierAutoInc); }
    // Rows a caller holds back inside a grouped write transaction and sends together: the head
    // ("INSERT INTO … (…) VALUES ") and the row ("(…)") of the text path's INSERT of the
    // dataset's current record, the counter left to the server; false when that record must be
    // written by Ajouter (a block, a synchronisation copy, a forced counter, no counter). Values
    // the array gives stand for the fields', as in Ajouter.
    bool LigneInsertion(TZUBDataSet& ZUBDataSet, QString& Entete, QString& Ligne, const TValeursChamps& ValeurChamps = {});
    // The rank of the named field's literal in the rows LigneInsertion makes for the dataset, when
    // every literal up to it is a number or a truth, which holds no comma: a caller finds it in a
    // held row after that many commas. -1 otherwise.
    int RangLitteralSimple(TZUBDataSet& ZUBDataSet, const QString& Champ);
    // A held row made from values instead of a record. PrendreModeleLigne takes the literals of
    // the dataset's current record, a new one (false where LigneInsertion would not hold it);
    // LigneModele then makes the row LigneInsertion would make of a new record given the
    // non-empty values of Valeurs (by field index, as SetValue gives them, a text as SetAsString):
    // each such literal from the value the field would read back, the others the model's. False,
    // for the caller to take the record's road, when the model no longer fits the dataset's fields,
    // head or structure, or when a literal needs the text path's rewrite or a value the field
    // would refuse.
    struct TModeleLigne {
        struct TLitteral {
            // The literal after what comes before it in the row: "(" for the first, "," otherwise.
            QString AvecSeparateur;
            bool Reecriture = false;
            // An empty value is null only when the record's own value is (VideEnNull).
            bool SelonEnregistrement = false;
            // The literal of an empty text or a null given (VideEnNull's answer is the same for
            // every row the model makes), and whether the rewrite could change it.
            QString Vide;
            bool VideReecriture = false;
            // The last date written there and its literal after the separator: the lines of an
            // entry share their dates, each made once.
            mutable double DateConnue = std::numeric_limits<double>::quiet_NaN();
            mutable QString DateAvecSeparateur;
        };
        std::vector<TLitteral> Litteraux;
        QString Entete;
        const void* Texte = nullptr;
        const TZUBDataSet* DataSet = nullptr;
        std::uint64_t MarqueChamps = 0;
        const TZUBDataBase* Base = nullptr;
        quint64 GenerationRegles = 0;
        // The first literals of every row, those of integer and truth fields, which hold no comma.
        int Simples = 0;
    };
    // The value a field reads back once given Valeur by SetValue (a text by SetAsString), as the
    // dataset stores it: a text cut to the field's size, a number kept in the field's kind. False
    // for a value the field refuses (an integer beyond its range) or keeps as bytes.
    static bool ValeurRelue(const TField& Champ, const Variant& Valeur, Variant& Relue);
    bool PrendreModeleLigne(TZUBDataSet& ZUBDataSet, TModeleLigne& Modele);
    // Bornes, when given, receives where the row's literals start (see TDefautsColonnesMySQL::TBornes).
    bool LigneModele(TZUBDataSet& ZUBDataSet, const TModeleLigne& Modele, const TValeursChamps& Valeurs, QString& Ligne,
                     TDefautsColonnesMySQL::TBornes* Bornes = nullptr);
    // The rows made by LigneInsertion under one head, as one statement; the counter of its first
    // row (the others follow it, PasCompteursConsecutifs apart). Raises inside a block or a
    // synchronisation block, whose writes are queued or copied as text of their own.
    qint64 InsererLignes(const QString& Entete, const QStringList& Lignes);
    // The same statement, then Suite, a caller's INSERT of NbSuite rows in MySQL's dialect, in the
    // same request: Suite may name the counter of the rows' first row as LAST_INSERT_ID(). The
    // counters of the first row of each.
    std::pair<qint64, qint64> InsererLignesPuis(const QString& Entete, const QStringList& Lignes, const QString& Suite,
                                                qint64 NbSuite);
    // INSERTs of held rows, each with the number of rows it must write, sent as one request (with
    // the savepoint waiting, if any): a statement may name the first counter of the one before it
    // as LAST_INSERT_ID(). The first counter of each. A failed statement raises, naming itself;
    // those before it ran, which the caller's savepoint takes back.
    std::vector<qint64> InsererSuite(const std::vector<std::pair<QString, qint64>>& Instructions);
    // The same, each statement given as its head and its rows, with the places of their literals
    // where their maker kept them: the columns every row gives its default are found without
    // reading the rows again. A statement without rows is its head alone.
    struct TInstructionRetenue {
        QString Entete;
        std::vector<TDefautsColonnesMySQL::TLigne> Lignes;
        qint64 Nombre = 0;
    };
    std::vector<qint64> InsererSuite(const std::vector<TInstructionRetenue>& Instructions);

    // Server-level statements, run on a connection of their own without a current schema, so
    // that the engine's session (and an open block) is left as it was.
    int Executer(const QString& Requete) override;
    int Executer(const QString& Requete, TStringList& Liste) override;
    void AdapterRequete(QString& Requete) override;
    void AdapterRequeteGeneree(QString& Requete) override;
    QString FormaterDateSQL(double DateHeure, quint16 Annee, quint16 Mois, quint16 Jour) override;
    // FormaterDateSQL's literal appended from the parts of the date (zeros for no date) and time.
    static void AjouterDateSQL(QString& Sortie, int Annee, int Mois, int Jour, int Heure, int Minute, int Seconde);
    // A date as a plain quoted literal, 'yyyy-mm-dd' or 'yyyy-mm-dd hh:mm:ss' (zeros for no date):
    // stored into a DATETIME or DATE column it gives what AjouterDateSQL's literal gives, with no
    // function for the server to parse and call. The year must have four digits or be 0.
    static void AjouterDateLitterale(QString& Sortie, int Annee, int Mois, int Jour, int Heure, int Minute, int Seconde);
    // The same after the character Avant (none when null), in one append: a row's separator.
    static void AjouterDateLitterale(QString& Sortie, QChar Avant, int Annee, int Mois, int Jour, int Heure, int Minute,
                                     int Seconde);
    // An amount's literal, as ZUBValSQL::Monnaie writes it (its exact decimals, no trailing zero),
    // after the character Avant (none when null), in one append.
    static void AjouterMonnaieSQL(QString& Sortie, QChar Avant, Currency Valeur);
    // A real's literal, as ZUBValSQL::Double writes it, after Avant, in one append, for a whole
    // real below 10^15 and for the nearest real to a decimal of at most four decimals (amounts,
    // rates) between 10^-4 and 10^11; false, nothing appended, for any other.
    static bool AjouterReelSQL(QString& Sortie, QChar Avant, double Valeur);
    // An integer's digits appended, its sign first.
    static void AjouterEntierSQL(QString& Sortie, qint64 Valeur);
    // The same after the character Avant, in one append.
    static void AjouterEntierSQL(QString& Sortie, QChar Avant, qint64 Valeur);
    // How a held row writes a date: as the text path's statement has it once adapted to MySQL
    // (to compare the two rows), or as a plain literal, which stores the same.
    enum class TFormeDate { DuTexte, Litterale };
    // Appends the literal LitteralNonVide gives for the text of a value that is neither null nor
    // empty (VarToStr's), built from the value itself: a text escaped once, an amount's exact
    // decimals, a real's, an integer's digits, a Boolean, a date from its parts. False, nothing
    // appended, for what it leaves to LitteralNonVide: an empty text or "null", a value of
    // another type than its field's, a real that is not finite or beyond 1e308, a date out of the usual range or
    // under other date formats than the usual ones. A date is written in the form asked.
    static bool AjouterLitteralValeur(QString& Ligne, const TField& Champ, const Variant& Valeur,
                                      TFormeDate Forme = TFormeDate::DuTexte);

    // Copies the rows of a result into a dataset, columns mapped to fields by name; exposed for
    // the readers of this engine.
    static void RemplirDataSetRequeteDirecte(TResultatMySQL& Lecteur, TMemDataSet& DataSet);

protected:
    void AppliquerTimeOut(int) override {}
    void RemplirDataSet(TMemDataSet& DataSet, bool CreerChampsPersistants) override;

private:
    // The connection object, created when needed, and its lock.
    TZUBConnexionMySQL& Connexion();
    // Runs a write at once on the session; the auto-increment value it stored is kept.
    void ExecuterRequete(const QString& Requete);
    // Buffers a write of the block; a full batch is sent.
    void Bufferiser(const QString& Requete);
    // Sends one batch from the head of the buffer inside the block's server transaction.
    void EnvoyerBloc();
    // EnvoyerInsertionUtf8 inside a block: what is buffered goes first, then the statement, in
    // the block's server transaction; a failure fails the block as a batch's does.
    void EnvoyerInsertionDansBloc(const QString& Table, const QByteArray& Instruction);
    // Opens, or goes on with, the block's server transaction; when the session that held the
    // writes already sent is gone, the block has failed.
    void OuvrirTransactionBloc(TZUBConnexionMySQL& Connexion);
    // Rolls the block's server transaction back and drops what is buffered.
    void AbandonnerBloc();
    // Undoes the server transaction: inside a grouped write transaction only that transaction
    // (back to its savepoint), else all of it.
    void AnnulerTransactionServeur();
    void DebutEcritureGroupee(TZUBConnexionMySQL& Connexion);
    // Back to the savepoint of the grouped write transaction; when that fails, the whole server
    // transaction is rolled back (and the group reports its loss) before the failure goes on.
    void RevenirAuPointEcriture(TZUBConnexionMySQL& Connexion);
    // Commits what the group holds; raises when the server lost it.
    void ValiderGroupe();
    // Raises when validated transactions of the group were lost since its transaction opened;
    // forgets them when another engine of the connection committed them.
    void VerifierGroupe(TZUBConnexionMySQL& Connexion);
    // Runs a parametrised write on the prepared statement of its text; a caller's text is adapted
    // to MySQL first, the engine's own (Adapter false) is already.
    TCommandeMySQL& ExecuterCommandeParametree(const TZUBQueryInfos& QueryInfos, bool Adapter = true);
    // A row of a table with a counter, outside a block, by a prepared INSERT whose values are
    // those the text path's literals store; false when the row must take the text path.
    bool AjouterParInsertionPreparee(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps);
    // The same row as the first write after a savepoint waiting to be sent: the text path's
    // INSERT, so that the savepoint goes in the same request; false when the row must take
    // another path (see LigneInsertion).
    bool AjouterApresPointEnAttente(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps);
    // The INSERT of a table for the fields of the dataset it was built for: per field, whether
    // it is sent (its position) and the name of its parameter.
    struct TInsertionPreparee {
        QStringList Champs;
        std::vector<int> Positions;
        QStringList Marques;
        QString Requete;
    };
    const TInsertionPreparee& InsertionPreparee(TZUBDataSet& ZUBDataSet, const TField& Compteur);
    // The text path's INSERT of a table for the fields of the dataset it was made for: its head
    // (empty when a row must be taken from the text path) and the positions of the fields sent.
    struct TInsertionTexte {
        QString Table;
        QStringList Champs;
        // The dataset last served and the mark of its fields then: while both stand, its fields
        // are those the head was made for.
        mutable const TZUBDataSet* DataSet = nullptr;
        mutable std::uint64_t MarqueChamps = 0;
        std::vector<int> Positions;
        QString Entete;
        // What the structure says of each field sent (a key field, one that may hold an empty
        // text), for ValeurChamp's rule on an empty value: read for the database, table and
        // structure generation named, again when one of them differs.
        struct TRegleVide {
            bool Cle = false;
            bool VideAutorise = true;
            // LitteralNonVide of an empty value for a field of that type (it depends on nothing else).
            TFieldType Type = ftUnknown;
            QString LitteralVide;
        };
        mutable std::vector<TRegleVide> ReglesVide;
        mutable const TZUBDataBase* BaseRegles = nullptr;
        mutable QString TableRegles;
        mutable quint64 GenerationRegles = 0;
        // The longest row made so far: the next one is given that room at once.
        mutable qsizetype TailleLigne = 0;
    };
    const TInsertionTexte& InsertionTexte(TZUBDataSet& ZUBDataSet);
    // The insertion text of a row the server numbers, outside the blocks that write otherwise;
    // null when the row cannot be made as literals.
    const TInsertionTexte* InsertionLigne(TZUBDataSet& ZUBDataSet);
    // The row of the current record: its fields' literals, dates in the form asked. Reecriture
    // tells whether the row holds what adapting the text path's statement could rewrite.
    // Bornes, when given, receives where each literal starts and whether it may be rewritten.
    struct TBorneLitteral {
        qsizetype Debut = 0;
        bool Reecriture = false;
    };
    QString LigneLitteraux(TZUBDataSet& ZUBDataSet, const TInsertionTexte& Texte, const TValeursChamps& ValeurChamps,
                           TFormeDate Forme, bool& Reecriture, std::vector<TBorneLitteral>* Bornes = nullptr);
    // The literal of a value that is the field's (an array's null excepted), with the rule for an
    // empty one when there are rules; true when it may hold what the text path's rewrite changes.
    bool AjouterLitteral(QString& Ligne, const TField& Champ, const Variant& Valeur,
                         const TInsertionTexte::TRegleVide* Regle, TFormeDate Forme);
    // Texte's rules for an empty value, read again when stale; empty when the engine has no
    // database (ValeurChamp then has no such rule).
    const std::vector<TInsertionTexte::TRegleVide>& ReglesVide(TZUBDataSet& ZUBDataSet, const TInsertionTexte& Texte);
    bool LigneDuTexte(TZUBDataSet& ZUBDataSet, QString& Entete, QString& Ligne, const TValeursChamps& ValeurChamps = {});
    // Sends a Jet-dialect write to the synchronisation copy (failures go to the error report).
    void Synchroniser(const QString& Requete);
    // Writes a row operation into the synchronisation copy with the copy's own statement
    // builders (failures go to the error report).
    void MiroirCopie(const std::function<void(TZUBDAL&)>& Ecrire);
    // Fills a dataset from a result, creating its fields first when asked.
    void OuvrirRequeteDirecte(TMemDataSet& DataSet, const QString& Requete, bool CreerChampsPersistants);
    void CreerChampsDepuisColonnes(TResultatMySQL& Resultat, TMemDataSet& DataSet);
    // After an INSERT for a dataset: its auto-increment field receives the value the server gave.
    void RelireAutoInc(TZUBDataSet& ZUBDataSet);
    qint64 AutoIncInsere(const QString& Champ, const QString& Table) const;
    // A connection without current schema, with this engine's settings.
    std::unique_ptr<TZUBConnexionMySQL> ConnexionServeur() const;
    TParametresMySQL ParametresConnexion() const;
    void Tracer(const QString& Operation, const QString& Texte = QString()) const;

    QString FNomUtilisateur;
    QString FMotDePasse;
    QString FNomBaseDeDonnees;
    QString FHost;
    int FPort = 3306;
    std::shared_ptr<TZUBConnexionMySQL> FMySQLDataBase;
    std::unique_ptr<TCommandeMySQL> FMySQLCommand;
    // The callers' parametrised writes by their text.
    std::map<QString, std::unique_ptr<TCommandeParametree>> FCommandesParametrees;
    // The engine's own inserts of rows with a counter, by upper-cased table name.
    std::map<QString, std::unique_ptr<TInsertionPreparee>> FInsertionsPreparees;
    std::map<QString, std::unique_ptr<TInsertionTexte>> FInsertionsTexte;
    // The held rows' INSERTs are sent without the columns each row gives its default.
    TDefautsColonnesMySQL FDefautsColonnes;
    // The text of the engine's last statement, which RemplirDataSet runs.
    QString FRequete;
    QStringList ListeTransactions;
    // Statements of the block already sent inside its open server transaction.
    int FNbEnvoyesNonValides = 0;
    int FNbEnvoisBloc = 0;
    // A batch of the current block failed: it was rolled back, and its end raises this message.
    bool FBlocEnEchec = false;
    QString FEchecBloc;
    bool FCreateur = false;
    bool FGroupe = false;
    // Write transactions validated in the group's open server transaction.
    int FEcrituresGroupe = 0;
    // The connection's lost transactions when the group's server transaction opened.
    quint64 FPerduesGroupe = 0;
    // The current grouped write transaction was rolled back by a block: its validation raises.
    bool FEcritureAnnulee = false;
    // Validated transactions of the group were lost: every later one of the group, and its
    // close, raise this message, so that the loss cannot pass for one refused transaction.
    QString FEchecGroupe;
    // Rows written by the engine's last write, and the counter value it stored (0: none).
    qint64 FLignesEcrites = -1;
    quint64 FDernierAutoInc = 0;
    quint64 FNumeroEcritureGroupee = 0;
    quint64 FDerniereEcritureGroupeeValidee = 0;
    // PasCompteursConsecutifs of the session of generation FGenerationPas (0: not read yet).
    qint64 FPasCompteurs = 0;
    quint64 FGenerationPas = 0;
};

// Makes the MySQL/MariaDB engine known to the engine factory; called once at start, beside
// EnregistrerMoteursFichiers.
void EnregistrerMoteurMySQL();
