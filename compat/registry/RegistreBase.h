#pragma once
// The SQLite file of one registry root: opening with the settings that make it
// safe to share between processes (WAL, busy time-out, full sync), schema
// creation, and small statement helpers. Private to the registry layer.

#include "Registre.h"

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

class RegistreBase {
public:
    RegistreBase() = default;
    ~RegistreBase();
    RegistreBase(const RegistreBase&) = delete;
    RegistreBase& operator=(const RegistreBase&) = delete;

    LSTATUS Ouvrir(HKEY racine);
    sqlite3* Connexion() const { return FBase; }

    // Write transactions take the write lock at once, so two processes never
    // both read then both write.
    LSTATUS Debuter();
    LSTATUS DebuterLecture();
    LSTATUS Valider();
    void Annuler();

private:
    LSTATUS CreerSchema();
    sqlite3* FBase = nullptr;
};

// A prepared statement, finalised when it leaves scope.
class RegRequete {
public:
    RegRequete(sqlite3* base, const char* sql);
    ~RegRequete();
    RegRequete(const RegRequete&) = delete;
    RegRequete& operator=(const RegRequete&) = delete;

    bool Valide() const { return FRequete != nullptr; }
    RegRequete& Lier(int position, const QString& texte);
    RegRequete& Lier(int position, qint64 nombre);
    RegRequete& LierOctets(int position, const QByteArray& octets);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Pas();
    QString Texte(int colonne) const;
    qint64 Nombre(int colonne) const;
    QByteArray Octets(int colonne) const;
    int TypeColonne(int colonne) const;

private:
    sqlite3_stmt* FRequete = nullptr;
};

// The return code of a failed SQLite step.
LSTATUS RegErreurSqlite(int code, bool ecriture);
