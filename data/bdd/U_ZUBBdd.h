#pragma once
// The everyday database work of the whole system, without handling engines: queries and tables
// created on a database given by alias or by object, statements executed, existence tests,
// counts, single values read from one row, records added, edited, posted and deleted with trace
// lines, datasets refreshed, temporary tables dropped, SQL files run, MySQL schemas created and
// database objects built with their engine.
//
// Every query, table and database object returned belongs to the caller. Statements are written
// in the Jet dialect and adapted by the engine, except the MySQL-only ones said so. Every value
// put into a statement goes through the SQL-literal helpers (texts quoted, their quotes doubled);
// a table or column name is refused unless it is a plain name (letters, digits, "_", "$", "."),
// so that nothing given as data can change a statement. ExisteClause takes its clause as SQL by
// design: callers build it with the same literal helpers.
//
// Operations run on the caller's thread; BloquerTables and DebloquerTables each hold one of two
// process-wide locks.

#include "Currency.h"
#include "Exceptions.h"
#include "TDateTime.h"
#include "U_ZUBDAL.h"
#include "U_ZUBTable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TMemDataSet;
class TMoteurDAO;
class TZUBDataBase;
class TZUBDataSet;
class TZUBQuery;

// Raised by DetruireTableTemp (alias form) for a name that is not a temporary table's.
MELIX_EXCEPTION(EDetruireTableTemp, Exception);

class ZUBBdd {
public:
    ZUBBdd() = delete;

    // ---- requests and statements (BDD: an alias; Base as TZUBDataBase: the object)
    // A query on the alias, opened when Ouvrir. An INSERT, or an UPDATE in its SET part, has its
    // escaped wildcards "[#]", "[?]", "[*]" turned back into "#", "?", "*".
    static std::unique_ptr<TZUBQuery> CreerRequete(const QString& BDD, const QString& Requete, bool Ouvrir,
                                                   bool PCheck = true, bool VolImportant = false,
                                                   bool ForcerSynchrone = false, bool ForcerEnvoiRequete = false);
    static std::unique_ptr<TZUBQuery> CreerRequete(TZUBDataBase& Base, const QString& Requete, bool Ouvrir);
    // Hands the statement to the database's engine as it is.
    static void ExecuterSQL(TZUBDataBase& Base, const QString& Requete);
    // The same for a write carrying its mark (TZUBDAL::EnvoyerRequeteVerifiee): Verification's
    // first value is > 0 once Requete is applied.
    static void ExecuterSQLVerifiee(TZUBDataBase& Base, const QString& Requete, const QString& Verification);
    // DELETE FROM Table WHERE Condition, marked as applied once no row of Table meets Condition.
    static void SupprimerVerifie(TZUBDataBase& Base, const QString& Table, const QString& Condition);
    // Executes the statement through a temporary query on the alias.
    static void ExecuterSQL(const QString& BDD, const QString& Requete, bool ForcerSynchrone = false);
    static void Executer(const QString& BDD, const QString& Requete, bool ForcerSynchrone = false);
    // Executes an INSERT; the new auto-increment value when RenvoyerAutoInc.
    static int ExecuterSQLInsert(const QString& BDD, const QString& Requete, bool RenvoyerAutoInc);
    // The same insert of one row into Table with its values as parameters (QueryInfos), prepared
    // once per text on the engines that can; the others are sent RequeteLitterale(), the row with
    // its values as literals, through ExecuterSQLInsert.
    static int ExecuterSQLInsertParametree(const QString& BDD, const QString& Table, const TZUBQueryInfos& QueryInfos,
                                           const std::function<QString()>& RequeteLitterale, bool RenvoyerAutoInc);
    // The same for one UPDATE or DELETE on Table: prepared once per text where the engine can,
    // else RequeteLitterale() sent through ExecuterSQL.
    static void ExecuterSQLParametree(const QString& BDD, const QString& Table, const TZUBQueryInfos& QueryInfos,
                                      const std::function<QString()>& RequeteLitterale);
    // The engine's change mark of Table (TZUBDAL::VersionTable); 0 when the database or its
    // engine cannot tell.
    static quint64 VersionTable(const QString& BDD, const QString& Table);
    // The statement's first keyword, upper-cased.
    static QString ExtraireOrdre(const QString& Requete);
    // Runs every ";"-ended statement of an SQL text file (ANSI); the failures' messages are
    // collected in Erreurs (CR LF between them). A null Base raises.
    static void ExecuterRequeteFichier(TZUBDataBase* Base, const QString& Fichier, QString& Erreurs);
    // Creates the MySQL schema Base (lower-cased) and runs FichierSQL in it; returns the errors.
    static QString CreerBase(TZUBDataBase& MySQLDataBasePourCreation, TZUBDataBase& MySQLDataBaseDestination,
                             const QString& Base, const QString& FichierSQL);

    // ---- tables and datasets
    static std::unique_ptr<TZUBTable> CreerTable(TZUBDataBase& ZUBDataBase, const QString& Table, const QString& Index,
                                                 bool Ouvrir = true, TZUBModeChargement MChargement = mcPartiel,
                                                 bool VolImportant = false);
    static std::unique_ptr<TZUBTable> CreerTable(const QString& BDD, const QString& Table, const QString& Index,
                                                 bool Ouvrir = true, TZUBModeChargement MChargement = mcPartiel,
                                                 bool VolImportant = false);
    // The persistent fields limited to Champs.
    static std::unique_ptr<TZUBTable> CreerTable(const QString& BDD, const QString& Table, const QString& Index,
                                                 const QStringList& Champs, bool Ouvrir = true,
                                                 TZUBModeChargement MChargement = mcPartiel, bool VolImportant = false);
    // Closes each active dataset and attaches it to Base.
    static void AssignerDataBase(TZUBDataBase& Base, const std::vector<TZUBDataSet*>& Datasets);
    // Inserts when the table is filtered or a detail and NbEnregTables is 0 (or -1 with an empty
    // table); appends otherwise.
    static void AjouterEnreg(TZUBTable& Table, int NbEnregTables = -1);
    static void EditerEnreg(TZUBTable& Table);
    static void EditerEnreg(TMemDataSet& DataSet);
    // Tries NbEssais times, sleeping Delai ms between tries; a last failure is not raised.
    static void EditerEnreg(TMemDataSet& DataSet, int NbEssais, int Delai);
    static void ValiderEnreg(TZUBTable& Table);
    static void SupprimerEnreg(TZUBTable& Table);
    static void ViderTable(TZUBTable& Table);
    static void AllerDernierEnreg(TZUBTable& Table);
    static void ForcerDernierEnreg(TZUBTable& Table);
    static void RafraichirDataBase(TZUBDataBase& DataBase);
    static void RafraichirDataSets(const std::vector<TZUBDataSet*>& Datasets);
    static void RafraichirTables(const std::vector<TZUBTable*>& Tables);
    // Reopens the query and returns to the first record whose Champ begins with the former value.
    static void RafraichirRequete(TZUBQuery& Query, const QString& Champ);
    static void BloquerTables(const std::vector<TZUBTable*>& Tables);
    static void DebloquerTables(const std::vector<TZUBTable*>& Tables);
    // Drops a "TMP_" table of the alias; false when the drop failed.
    static bool DetruireTableTemp(const QString& NomBDD, const QString& NomTable);
    // Drops a table of the object if it exists; failures raised.
    static void DetruireTableTemp(TZUBDataBase& Base, const QString& NomTable);

    // ---- existence tests
    // A one-row selection on the table opens; false on any failure.
    static bool ExisteTable(const QString& Base, const QString& Table);
    // MySQL: SHOW TABLES; a file engine answers from its list of tables.
    static bool ExisteTable(TZUBDataBase& Base, const QString& Table);
    // MySQL only.
    static bool ExisteChamp(TZUBDataBase& Base, const QString& Table, const QString& Champ);
    // MySQL only; an index over several columns answers false.
    static bool ExisteIndex(TZUBDataBase& Base, const QString& Table, const QString& Index);
    static bool ExisteValeur(TZUBDataBase& Base, const QString& Table, const QString& Champ, int Valeur);
    static bool ExisteValeur(const QString& Base, const QString& Table, const QString& Champ, int Valeur);
    static bool ExisteValeur(TZUBDataBase& Base, const QString& Table, const QString& Champ, const QString& Valeur);
    static bool ExisteValeur(const QString& Base, const QString& Table, const QString& Champ, const QString& Valeur);
    // ClauseWhere carries its own WHERE.
    static bool ExisteClause(const QString& Base, const QString& Table, const QString& ClauseWhere);
    static bool ExisteClause(TZUBDataBase& Base, const QString& Table, const QString& ClauseWhere);

    // ---- counts
    static int CompterNbEnregTable(const QString& BDD, const QString& Table);
    static int CompterNbEnregTable(TZUBDataBase& Base, const QString& Table);
    static int CompterNbEnregTable(TZUBTable& Table);
    static int CompterNbEnregRequete(const QString& BDD, const QString& Requete);
    static int CompterNbEnregRequete(TZUBDataBase& Base, const QString& Requete);
    static bool EstTableVide(TZUBTable& Table);
    // MySQL only: the sessions on the schema of Base.
    static int CompterNbUtilisateurConnecteDossierWeb(TZUBDataBase& Base);
    static bool UtilisateurEstConnecteWeb(TZUBDataBase& Base);

    // ---- single values: Champ of the first row whose Cle equals ValeurCle
    static QString RecupererValeurChampStr(TZUBDataBase& Base, const QString& Table, const QString& Cle, int ValeurCle,
                                           const QString& Champ);
    static QString RecupererValeurChampStr(const QString& Base, const QString& Table, const QString& Cle, int ValeurCle,
                                           const QString& Champ);
    static QString RecupererValeurChampStr(TZUBDataBase& Base, const QString& Table, const QString& Cle,
                                           const QString& ValeurCle, const QString& Champ);
    static QString RecupererValeurChampStr(const QString& Base, const QString& Table, const QString& Cle,
                                           const QString& ValeurCle, const QString& Champ);
    static Currency RecupererValeurChampCurr(TZUBDataBase& Base, const QString& Table, const QString& Cle,
                                             int ValeurCle, const QString& Champ);
    static Currency RecupererValeurChampCurr(const QString& Base, const QString& Table, const QString& Cle,
                                             int ValeurCle, const QString& Champ);
    static Currency RecupererValeurChampCurr(TZUBDataBase& Base, const QString& Table, const QString& Cle,
                                             const QString& ValeurCle, const QString& Champ);
    static Currency RecupererValeurChampCurr(const QString& Base, const QString& Table, const QString& Cle,
                                             const QString& ValeurCle, const QString& Champ);
    static int RecupererValeurChampInteger(TZUBDataBase& Base, const QString& Table, const QString& Cle,
                                           int ValeurCle, const QString& Champ);
    static int RecupererValeurChampInteger(const QString& Base, const QString& Table, const QString& Cle,
                                           int ValeurCle, const QString& Champ);
    static int RecupererValeurChampInteger(TZUBDataBase& Base, const QString& Table, const QString& Cle,
                                           const QString& ValeurCle, const QString& Champ);
    static int RecupererValeurChampInteger(const QString& Base, const QString& Table, const QString& Cle,
                                           const QString& ValeurCle, const QString& Champ);
    // The value equals "VRAI" (any case).
    static bool ValeurEstChampBoolean(const QString& Base, const QString& Table, const QString& Cle,
                                      const QString& ValeurCle, const QString& Champ);
    static bool ValeurEstChampBoolean(const QString& Base, const QString& Table, const QString& Cle, int ValeurCle,
                                      const QString& Champ);
    // "DATE('y-m-d')" without leading zeros: a MySQL date expression.
    static QString TDateTimeToStr(TDateTime D);

    // ---- Access files through the file engine (U_ZUBBdd_Jet.cpp)
    // The declared size of the column Champ of Table in the Access file CheminBase (0 for a column
    // that is not text); an unknown table or column raises EDatabaseError naming it.
    static int RecupererLongueurChamp(const QString& CheminBase, const QString& Table, const QString& Champ);
    // Frees the file engine handed over. The engine releases its files as it goes, so nothing is
    // left to wait for.
    static void LibererMoteur(std::unique_ptr<TMoteurDAO> Moteur);

    // ---- connections (the objects belong to the caller)
    // The engine follows DataBase (Jet, SQLite, MySQL host or web-service address); the structure
    // file is FichStruct or "DB_" and DataBase's file name up to its first ".".
    static std::unique_ptr<TZUBDataBase> CreerConnexion(const QString& DataBase, const QString& Nom, bool Ouvrir,
                                                        const QString& Mdp = QString(),
                                                        const QString& RepFichStruct = QString(),
                                                        const QString& FichStruct = QString(),
                                                        const QString& Utilisateur = QString());
    // DatabaseName is left to the caller; a port that is not an integer raises.
    static std::unique_ptr<TZUBDataBase> CreerConnexionMariaDB(const QString& NomConnexion, const QString& HostConnexion,
                                                               const QString& PortConnexion, const QString& UtilConnexion,
                                                               const QString& MdpConnexion, const QString& RepBase,
                                                               const QString& NomFicStruct, bool Connecter);
    static std::unique_ptr<TZUBDataBase> CreerConnexionWebService(const QString& UrlConnexion,
                                                                  const QString& NomConnexion, const QString& RepBase,
                                                                  const QString& NomFicStruct, bool Connecter);
    // The database of the alias, which must run on the Jet engine.
    static TZUBDataBase& ObtenirDataBase(const QString& Base);
};
