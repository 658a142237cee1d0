#pragma once
// The one preparation every database of the suite goes through before anything reads it. InitBDD
// chooses the engine from the file name and the configured server addresses (Jet file, SQLite
// file, MySQL/MariaDB schema or the data web service), points the database at its structure
// file, works on a per-user local copy of a delivered reference database, sets the connection,
// and, when asked, reads the stored version and brings the database up to date (the MySQL schema
// through the client platform, then the upgrade script) before opening it.
//
// Every refusal is EGestion; an end of the program is EArretApplication. Main thread.

#include <QSet>
#include <QString>

#include <functional>

class TZUBDataBase;

// While one lives, the opening of a server base whose schema was already found aligned with its
// structure files in this scope is not checked again: a dossier's accounting, fixed-asset and
// review bases share one schema, and the check covers every structure file of its description.
// A schema that needed a change, or whose change failed, is checked by each opening as before.
// A schema found on the server in this scope is not asked for again either (SchemaExiste).
// The first of nested scopes keeps the memory. Main thread.
class TSchemasVerifiesOuverture {
public:
    TSchemasVerifiesOuverture();
    ~TSchemasVerifiesOuverture();
    TSchemasVerifiesOuverture(const TSchemasVerifiesOuverture&) = delete;
    TSchemasVerifiesOuverture& operator=(const TSchemasVerifiesOuverture&) = delete;

    // Whether the schema Cle names is on the server: Question's answer, asked again until it says
    // yes while a scope lives, every time outside one. A "no" is never kept (the opening may be
    // about to create the schema).
    static bool SchemaExiste(const QString& Cle, const std::function<bool()>& Question);

private:
    QSet<QString> FSchemas;
    QSet<QString> FExistants;
    bool FActif = false;
};

void InitBDD(TZUBDataBase* Base, const QString& Fichier, bool MiseAJour, const QString& MotDePasse = QString(),
             const QString& CodeCabinet = QString(), const QString& CodeDossier = QString(),
             bool DepuisInitBDDDossier = false);
void InitBDDAvecMiseAJour(TZUBDataBase* Base, const QString& Fichier);
// InitBDD that, when the connection fails, reports it and ends the program (exit code 1).
void InitBDDOuArreter(TZUBDataBase* Base, const QString& Fichier, bool MiseAJour);

// The highest VER_NUM of the version table ("VERSION" when empty) of the database of that alias;
// 0 without query for "DB_TEMP". A stored 0 shows the version error and gives 0.
int NumVersionBase(const QString& NomBDD, const QString& Table);
// The folder of the structure and upgrade files: /REPBASE=, else "Base" of the program's folder
// when it exists, else "Base" of the commons folder.
QString RepertoireBase();
// The upgrade script of a base name: "DB_" + section + ".ver" in RepertoireBase.
QString FichierScriptMiseAJour(const QString& NomBase);
// " /REPBASE="<value>"" when the switch is given, else empty.
QString ParametreRepertoireBase();
// The warning of a structure file older than the program expects (once per run).
void VerifierVersionStructure(TZUBDataBase& Base);
// The once-per-run flags back to their start (start-up).
void ReinitialiserDrapeauxInitBDD();
