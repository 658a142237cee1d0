#pragma once
// What the Jet and SQLite engines share: both keep their database in a SQLite file and reach it
// through a JetConnexion (the Jet engine with the Jet dialect rewritten by the provider, the
// SQLite engine with its own rewriting and the provider's rewriting off). This base runs the
// statements, reads rows into datasets, creates and drops tables and refreshes the structure;
// each engine gives its dialect, its date literals and its own rules.
//
// A statement run outside a transaction block runs in its own SQLite transaction, rolled back
// when it fails. A transaction block is one SQLite transaction: FinBlocTransactionnel commits it,
// AnnulerBlocTransactionnel rolls it back. SQLite undoes a whole transaction by itself on some
// failures (a full disk, an input/output error, memory exhausted, a damaged page): a block, a
// write transaction or a group's transaction found gone that way is lost (TZUBDALTransactionPerdue),
// and every later statement, readings included, is refused until its owner ends it (the block's
// or the write transaction's end, or the group's closing for a write transaction of a group):
// never does a statement of it run on its own, outside any transaction. An auto-increment value read back is the one SQLite
// gave to the row this connection inserted (sqlite3_last_insert_rowid), never a MAX().
//
// The engine's lock guards its statement text and its connection; it is re-entrant.

#include "U_ZUBDAL.h"
#include "U_ZUBDALPerte.h"

#include "JetConnexion.h"
#include "JetRequete.h"
#include "TFieldType.h"
#include "TStringList.h"

#include <QRecursiveMutex>
#include <QString>

#include <memory>

class TField;

// The refusal of a statement on the database file Chemin, Cause the failure of its storage in
// SQLite's words (JetConnexion::CausePanne; empty: none): the loss of what the statement was part
// of, in French, or empty when the refusal is the statement's own — no failure of the storage, or
// a lock held past the wait while no transaction was open, which loses nothing.
QString PerteStockageFichier(const QString& Chemin, const QString& Cause, bool TransactionOuverte);
// Message without the sentence that ends such a loss ("L'instruction n'a pas été exécutée."), for a
// caller that tells a failure in which the user ran no statement (a dossier that does not open).
QString SansInstructionNonExecutee(const QString& Message);

class TZUBMoteurFichier : public TZUBDAL, public IPertesStockage {
public:
    TZUBMoteurFichier();
    ~TZUBMoteurFichier() override;

    QString Source() const { return FSource; }
    // Closes the connection held, which the next use opens on the new path.
    void SetSource(const QString& Valeur);
    QString MotDePasse() const { return FMotDePasse; }
    void SetMotDePasse(const QString& Valeur) { FMotDePasse = Valeur; }
    // False: the connection is closed after each ExecuterSQL, CreerTable and DetruireTable.
    bool ConserverConnexion = true;

    void Configurer(const TConfigurationMoteur& Configuration) override;
    // The file engines of a database share the rewritings of their files' schemas.
    void Partager(std::shared_ptr<TZUBPartageMoteurs>& Partage) override;

    void Rafraichir() override;
    void OuvrirConnexion() override;
    void FermerConnexion() override;
    void CreerTable(bool AjouterIndex, TZUBDataSet& ZUBDataSetSource, TZUBDataSet& ZUBDataSetDest) override;
    void DetruireTable(TZUBDataSet& ZUBDataSet) override;
    void OuvrirTable(TZUBDataSet& ZUBDataSet) override;
    void ViderTable(const QString& Table) override;
    void Modifier(TZUBDataSet& ZUBDataSet, const QString& ChampsModifies, const QStringList& ChampsClePrimaireModifies,
                  const TValeursChamps& ModifiesValeurChamps) override;
    void Supprimer(TZUBDataSet& ZUBDataSet) override;
    void EnvoyerRequete(const QString& Requete) override;
    void ExecuterSQL(TZUBDataSet& ZUBDataSet, const QString& Requete, bool CreerChampsPersistants,
                     bool ForcerAdapterRequete, bool ForcerSynchrone, bool ForcerEnvoi) override;
    int ExecuterSQLInsert(TZUBDataSet& ZUBDataSet, const QString& Requete, bool RenvoyerAutoInc) override;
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
    // The open connection's mark of Table; 0 while no connection is open.
    quint64 VersionTable(const QString& Table) override;

    // The transaction block: one SQLite transaction, committed at its end or rolled back whole.
    void DebutBlocTransactionnel() override;
    void FinBlocTransactionnel() override;
    void AnnulerBlocTransactionnel() override;
    bool TransactionEcritureGeree() const override { return true; }
    void DebutTransactionEcriture() override;
    void ValiderTransactionEcriture() override;
    void AnnulerTransactionEcriture() override;
    void OuvrirGroupeEcritures() override;
    void FermerGroupeEcritures() override;
    quint64 PertesStockage() override;
    QString MessagePerteStockage() const override { return FDernierePerte; }
    // Inside a write transaction of a group (as the import writes its entries).
    bool EcritureGroupeeEnCours() const { return FGroupe && FTransactionEcriture; }
    // Tables created or altered since the last Rafraichir.
    const TStringList& ListeTablesModifie() const { return FListeTablesModifie; }
    // The counter Champ of the row this connection inserted last into Table, also inside a block
    // (a bulk writer that names its rows by their final keys as it inserts them).
    qint64 CompteurDerniereInsertion(const QString& Champ, const QString& Table) { return LireAutoInc(Champ, Table); }
    // Whether the counter Champ of Table is the rowid: then the counter of the row this
    // connection inserted last is DerniereLigneInseree(), without a look at the table's columns.
    bool CompteurEstRowid(const QString& Champ, const QString& Table);
    qint64 DerniereLigneInseree();

protected:
    // The class name in messages and traces ("TZUBMoteurJet").
    virtual QString NomClasse() const = 0;
    // The connection of the engine: its own, or one shared with other engines on the same file.
    virtual std::shared_ptr<JetConnexion> ObtenirConnexion() = 0;
    // A new connection, not open yet, sharing its schema's rewritings with the database's others.
    std::shared_ptr<JetConnexion> NouvelleConnexion() const;
    // Lets go of the connection (closing it when no other engine uses it).
    virtual void LibererConnexion();
    // The column type of a field in CREATE TABLE.
    virtual QString TypeColonneChamp(TFieldType Type, int Taille) const = 0;
    // The engine's own check or rewrite of a CREATE or ALTER statement before it runs; false
    // when the statement has been carried out another way. Lot: the rewritten text holds several
    // statements of the engine's own, to run together.
    virtual bool PreparerInstructionTable(QString& Requete, bool& Lot);
    // The statement that empties a table.
    virtual QString InstructionViderTable(const QString& Table) const = 0;
    virtual QString InstructionCreerTable(const QString& Table, const QString& Colonnes) const = 0;
    // True where a counter column generates its values only as the table's primary key.
    virtual bool CompteurPorteParLaCle() const;
    // The clause of CREATE TABLE naming its primary key.
    virtual QString ContraintePrimaire(const QString& Nom, const QString& Champs) const = 0;
    // The name an index of a table is created under.
    virtual QString NomIndexCree(const QString& Table, const QString& Index) const = 0;
    // The suffix of the trace line timing the opening of a reading statement.
    virtual QString TraceOuvertureLecture() const = 0;
    // Raises when the engine cannot give an auto-increment value back now.
    virtual void VerifierRenvoiAutoInc(bool RenvoyerAutoInc);
    // A failure to fetch rows by key: raised as it came, or in the engine's own words.
    [[noreturn]] virtual void EchecRecuperation(TZUBDataSet& ZUBDataSet, const JetRequete& Lecteur, const QString& Message);
    // How a Boolean is bound: -1 in Jet files, 1 in SQLite files.
    virtual JetValeur ValeurBooleen(bool Valeur) const = 0;

    void AppliquerTimeOut(int) override {}
    void RemplirDataSet(TMemDataSet& DataSet, bool CreerChampsPersistants) override;

    // The connection, opened when needed.
    JetConnexion& Connexion();
    bool ConnexionOuverte() const { return FConnexion != nullptr; }
    // Runs a statement as written on the connection; raises with the connection's message. A
    // caller's text holds one statement; Lot: several of the engine's own.
    qint64 ExecuterRequete(const QString& Requete, bool Lot = false);
    // Raises TZUBDALTransactionPerdue while a transaction the engine holds is lost (undone by the
    // database) and its owner has not ended it.
    void RefuserSiPerdue();
    // A statement's failure: raised as the loss of the transaction when the database undid it,
    // else with Message.
    [[noreturn]] void EchecInstruction(const QString& Message);
    std::unique_ptr<JetRequete> Preparer(const QString& Requete);
    // The auto-increment value of the row this connection inserted last.
    qint64 LireAutoInc(const QString& Champ, const QString& Table);
    void MarquerTableModifiee(TZUBDataSet& ZUBDataSet);
    // After an INSERT for a dataset: its auto-increment field receives the row's value.
    void RelireAutoInc(TZUBDataSet& ZUBDataSet);
    // The row's counter Valeur written into the auto-increment field Champ of the record being
    // written back, as the layer's own value.
    static void EcrireAutoInc(TZUBDataSet& ZUBDataSet, TField& Champ, qint64 Valeur);
    // Drops the table when the file has it, and forgets its cached copy.
    void DetruireTableNommee(const QString& Table);
    void FermerSiDemande();
    void Tracer(const QString& Operation, const QString& Texte = QString()) const;
    // The connection's last failure, after Contexte; raised as EchecInstruction does.
    [[noreturn]] void EchecConnexion(const QString& Contexte);

    // Copies the reader's rows into the dataset, fields mapped by name on the first row.
    void CopierEnregistrements(JetRequete& Source, TMemDataSet& DataSet);
    static Variant ValeurLue(const JetValeur& Valeur, const TField& Champ);
    // A text value right-trimmed for a dataset field longer than one character, unless the
    // dataset or the field keeps trailing blanks; a single blank is kept.
    static Variant ValeurTrimee(TMemDataSet& DataSet, int NoChamp, const Variant& Valeur, bool ColonneTexte);
    // A value bound by its own type.
    JetValeur ValeurALier(const Variant& Valeur) const;
    // Binds a value to the statement's parameter as a field of that type stores it, straight from
    // the value (no value object, nor a copy of its text); false with the statement's error when
    // SQLite refused it.
    bool LierValeur(JetRequete& Requete, int Parametre, const Variant& Valeur, TFieldType Type) const;
    // A key value of the "£¤" key texts, bound as the stored value of a field of that type.
    JetValeur ValeurCle(TFieldType Type, const QString& Valeur) const;

    std::shared_ptr<JetConnexion> FConnexion;
    QRecursiveMutex FVerrou;
    // The text of the engine's statement, which RemplirDataSet reads.
    QString FRequete;
    TStringList FListeTablesModifie;
    // Rows added by the last INSERT that ExecuterSQL ran (-1 before any).
    qint64 FLignesInserees = -1;

private:
    // Commits the write transactions the group holds; raises when the database undid them.
    void ValiderGroupe();
    void DebutEcritureGroupee();
    void ValiderEcritureGroupee(bool Perdue);
    [[noreturn]] void EchecValidation(const QString& Contexte);

    // A block, a write transaction or a group's write transactions open on the connection.
    bool TransactionTenue() const;
    // Notes a transaction the engine holds that the database undid by itself; true while one is
    // lost and its owner has not ended it.
    bool ConstaterPerte();
    // The owner ends the lost transaction: statements run again.
    void OublierPerte() { FPerte.clear(); }
    // Raises the loss when the transaction is lost, then clears it (its owner ends it now).
    void TerminerSiPerdue();

    bool FGroupe = false;
    // The message of the transaction lost and not yet ended by its owner; empty when none.
    QString FPerte;
    QString FDernierePerte;
    quint64 FPertes = 0;
    // Write transactions validated into the group's transaction and not committed yet.
    int FEcrituresGroupe = 0;
    // A block of the current write transaction was rolled back: its validation raises.
    bool FEcritureAnnulee = false;

    bool TableExiste(const QString& Table);
    void RelireStructureTable(const QString& Table);
    void RelireStructureIndex(const QString& Table);
    QString DeclarationTable(const QString& Table);

    QString FSource;
    QString FMotDePasse;
    std::shared_ptr<JetConnexion::SchemasPartages> FSchemasPartages;
};
