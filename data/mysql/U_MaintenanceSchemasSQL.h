#pragma once
// The maintenance of the schemas on a MySQL/MariaDB server that the client platform does for the
// program when it is installed, done here over a connection of the program's own: whether the
// server is MariaDB, whether a schema differs from the structure files its description file names,
// and the changes that bring it to them (ZUBGestionBddSQL::AppliquerStructure). The program uses it where no
// platform library can be reached, logging in with the firm's SQL system account.
//
// Every failure raises: a refused connection names the server, a statement gives the server's
// message, a missing description file is EGestion.

#include "U_DefautsColonnesMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <QString>
#include <QStringList>

#include <optional>

class TMaintenanceSchemasSQL {
public:
    // Adresse: "host" or "host:port".
    TMaintenanceSchemasSQL(const QString& Adresse, const QString& Utilisateur, const QString& MotDePasse);

    // The server says it is MariaDB (its version text).
    bool EstMariaDB() const;
    bool SchemaExiste(const QString& Schema) const;
    // The same question asked on a session the process keeps for each server and account, instead
    // of a login per question: a dossier's opening asks it several times. A session the server
    // ended meanwhile (its idle time-out, a restart, a kill) is opened again once and the question
    // asked again; a second failure raises.
    static bool SchemaExisteSessionGardee(const TParametresMySQL& Serveur, const QString& Schema);
    // The schema is absent, or differs from the description's structure files. A schema found
    // aligned is not compared again while the digest of its columns and indexes as the server
    // gives them and the structure files' bytes stay the same, unless it holds temporary columns.
    // Asked on the session the process keeps for the server and account (see below).
    bool MajNecessaire(const QString& Schema, const QString& FichierDescription) const;
    // Creates the schema when absent, then brings it to each structure file; with
    // EcrireVersion an empty version table receives its structure's version.
    void MettreAJour(const QString& Schema, const QString& FichierDescription, bool EcrireVersion) const;

    // The columns' defaults of a table of the schema Serveur names, as read on a schema of the same
    // server and account: given when MajNecessaire last found this schema aligned with a content
    // that schema had when they were read, and nothing of the process may have changed a column
    // since (TDefautsColonnesMySQL::Epoque has not moved). The digest covers each column's type,
    // default, nullability and extra, all a reading of the defaults takes. Null otherwise: the
    // caller reads them, then offers them with RetenirDefauts and the Epoque it took before
    // reading.
    static std::optional<TDefautsColonnesMySQL::TDefautsTable> DefautsConnus(const TParametresMySQL& Serveur,
                                                                             const QString& Table);
    static void RetenirDefauts(const TParametresMySQL& Serveur, const QString& Table, quint64 Epoque,
                               const TDefautsColonnesMySQL::TDefautsTable& Defauts);

    // Creates the user (from any host) when absent and gives it every right on the server.
    void CreerUtilisateur(const QString& Utilisateur, const QString& MotDePasse) const;

private:
    TParametresMySQL Parametres(const QString& Schema) const;
    static bool SchemaExiste(TZUBConnexionMySQL& Serveur, const QString& Schema);
    bool MajNecessaire(TZUBConnexionMySQL& Serveur, const QString& Schema, const QString& FichierDescription,
                       const QStringList& Fichiers) const;

    TParametresMySQL FServeur;
};
