#pragma once
// The names and system tables of the databases that live on a MySQL/MariaDB server instead of in
// Access files, and the maintenance login to the client platform's server.
//
// Names that reach a statement are checked: a schema name holds letters, digits, "_" and "$" only;
// a table name is a plain name (ZUBBddOutils::Nom). Texts placed into statements are escaped.

#include <QString>
#include <QStringList>

class TZUBConnexionMySQL;
class TZUBDataBase;
struct TFichierStruct;
struct TSchemaSQL;

class ZUBGestionBdd {
public:
    ZUBGestionBdd() = delete;

    // The description file of a schema name: "compta.ini", "pvpaie.ini" or "dsn.ini" for the
    // schemas of a dossier's accounting, payroll and DSN data, else the name followed by ".ini".
    static QString NomFichierDescription(const QString& NomBaseDeDonnes);
    // "VERSION_" followed by the last "_"-separated part of the name without its extension
    // (D_COMPTA.MDB gives VERSION_COMPTA).
    static QString ObtenirNomTableVersionAvecSuffixe(const QString& NomBase);
};

class ZUBGestionBddSQL {
public:
    ZUBGestionBddSQL() = delete;

    // The MySQL schema of an Access database of a dossier: "prod_commun" for the commons,
    // "compta_<dossier>", "dsn_<dossier>", "pvpaie_<dossier>_<vintage>", else the file name
    // upper-cased. EGestion when the result is not a plain schema name.
    static QString ObtenirNomSchema(const QString& NomBaseJet, const QString& DosCode);

    // Each creates its system table in the database's schema when the table is absent. EGestion
    // when the database is not on the MySQL engine (or, for the description, when its file is
    // missing); server errors propagate.
    static void CreerTableDescription(TZUBDataBase& ZUBDataBase, const QString& FichierDescription);
    static void CreerTableParametre(TZUBDataBase& ZUBDataBase);
    static void CreerTableModeleParam(TZUBDataBase& ZUBDataBase);
    static void CreerTableVersion(TZUBDataBase& ZUBDataBase, const QString& NomTableVersion);

    // The structure files a description file names (its lines ending in ".STRUCT", taken from the
    // description file's folder).
    static QStringList FichiersStructureDescription(const QString& FichierDescription);
    // Tables and columns of a structure file that the schema lacks ("TABLE" or "TABLE.COLUMN");
    // the version table of the file's base is its suffixed name (VERSION_COMMUN ...).
    static QStringList ElementsManquants(TZUBConnexionMySQL& Connexion, const QString& FichierStruct);
    // What the schema lacks or holds differently of a structure file, one line each: a table, a
    // column, a column whose type or default differs, a key or index that differs, and a column
    // "TMP_" left by a structure change once the base's version table holds the file's version.
    static QStringList Ecarts(TZUBConnexionMySQL& Connexion, const QString& FichierStruct);
    // The same for a schema already read and a structure file already parsed: a schema read once
    // serves every structure file of its description. The connection reads the version table.
    static QStringList Ecarts(TZUBConnexionMySQL& Connexion, const QString& FichierStruct, const TFichierStruct& Structure,
                              const TSchemaSQL& Schema);
    // Brings the schema to a structure file: tables with their keys and indexes, missing columns,
    // columns altered in place (their former values kept in "TMP_" columns until the base's script
    // has run), keys and indexes rebuilt; with EcrireVersion an empty version table receives the
    // file's version.
    static void AppliquerStructure(TZUBConnexionMySQL& Connexion, const QString& FichierStruct, bool EcrireVersion);

    // Maintenance login to the client platform's SQL server; true when that server is MariaDB.
    // EGestion when the login fails. Without a platform library the program logs in to the
    // server itself (TMaintenanceSchemasSQL), a refused connection raising with its reason.
    static bool ConnexionMariaDB(const QString& Login, const QString& Mdp, const QString& Serveur);
};
