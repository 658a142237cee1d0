/*
 * Holds the SQLite side of the registry: where each root's file lives, how it is opened and given
 * its tables, how transactions begin and end, and a thin wrapper over prepared statements.
 * RegistreBase::Ouvrir prepares folder and connection, then lets CreerSchema add the tables if
 * needed. Callers then start with Debuter or DebuterLecture and finish with Valider or Annuler. A
 * RegRequete is prepared, bound, stepped with Pas, then read by column.
 */
#include "RegistreBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdlib>

namespace {

// Long enough for any other process's registry write to finish.
constexpr int DelaiOccupeMs = 30000;
// Must agree with the number written by the user_version statement in CreerSchema; if only this
// one grew, the schema would be run again at every opening.
constexpr int VersionSchema = 1;

// UNIQUE(cle, pli) is what RegCle::Ecrire's ON CONFLICT relies on. The column donnees has no
// declared type, so SQLite keeps text, integer or blob as bound.
const char* const Schema =
    "CREATE TABLE IF NOT EXISTS cle("
    " pli TEXT PRIMARY KEY,"       // full path, folded to upper case
    " chemin TEXT NOT NULL,"       // full path as created
    " parent TEXT NOT NULL);"      // folded path of the parent key
    "CREATE INDEX IF NOT EXISTS cle_parent ON cle(parent);"
    "CREATE TABLE IF NOT EXISTS valeur("
    " id INTEGER PRIMARY KEY AUTOINCREMENT," // creation order
    " cle TEXT NOT NULL,"
    " nom TEXT NOT NULL,"
    " pli TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " donnees,"
    " UNIQUE(cle, pli));";

bool executer(sqlite3* base, const char* sql)
{
    return sqlite3_exec(base, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

QString RegDossier()
{
    const QByteArray env = qgetenv("MELIX_REGISTRE");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    return QDir::homePath() + QStringLiteral("/.config/melix-tuven");
}

QString RegFichier(HKEY racine)
{
    const QString nom = racine == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE.db")
                                                     : QStringLiteral("HKEY_CURRENT_USER.db");
    return RegDossier() + QLatin1Char('/') + nom;
}

LSTATUS RegErreurSqlite(int code, bool ecriture)
{
    // The low byte is SQLite's primary code: an extended code such as 526 (2 * 256 + 14) counts as
    // 14, SQLITE_CANTOPEN.
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ERROR_BADDB;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return ERROR_CANTOPEN;
    default:
        return ecriture ? ERROR_CANTWRITE : ERROR_CANTREAD;
    }
}

RegistreBase::~RegistreBase()
{
    if (FBase)
        sqlite3_close_v2(FBase);
}

LSTATUS RegistreBase::Ouvrir(HKEY racine)
{
    const QString dossier = RegDossier();
    if (!QFileInfo(dossier).isDir()) {
        if (!QDir().mkpath(dossier))
            return ERROR_CANTOPEN;
        // A folder made here is the user's own; one given by the environment
        // (shared by the machine's users) keeps the rights it was given.
        QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray fichier = QFile::encodeName(RegFichier(racine));
    const int code = sqlite3_open_v2(fichier.constData(), &FBase,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                     nullptr);
    if (code != SQLITE_OK)
        return RegErreurSqlite(code, false);
    // Set before the statements below, so that they too wait for another process's lock.
    sqlite3_busy_timeout(FBase, DelaiOccupeMs);
    executer(FBase, "PRAGMA synchronous=FULL");
    // WAL lets readers work while another process writes. Asked at every
    // opening: a first attempt can lose against another process's transaction.
    executer(FBase, "PRAGMA journal_mode=WAL");
    return CreerSchema();
}

LSTATUS RegistreBase::CreerSchema()
{
    int version = 0;
    {
        RegRequete lecture(FBase, "PRAGMA user_version");
        const int code = lecture.Valide() ? lecture.Pas() : SQLITE_ERROR;
        if (code != SQLITE_ROW)
            return RegErreurSqlite(sqlite3_errcode(FBase), false);
        version = int(lecture.Nombre(0));
    }
    if (version >= VersionSchema)
        return ERROR_SUCCESS;
    LSTATUS statut = Debuter();
    if (statut != ERROR_SUCCESS)
        return statut;
    // Two processes may both have read version 0. The second waits in Debuter, then IF NOT EXISTS
    // makes its pass harmless. Tables and version are committed together.
    if (!executer(FBase, Schema) || !executer(FBase, "PRAGMA user_version=1")) {
        const int code = sqlite3_errcode(FBase);
        Annuler();
        return RegErreurSqlite(code, true);
    }
    return Valider();
}

LSTATUS RegistreBase::Debuter()
{
    // IMMEDIATE takes the write lock now, waiting if needed; a transaction that read first and
    // wrote later could be refused without any wait.
    if (!executer(FBase, "BEGIN IMMEDIATE"))
        return RegErreurSqlite(sqlite3_errcode(FBase), true);
    return ERROR_SUCCESS;
}

LSTATUS RegistreBase::DebuterLecture()
{
    // Takes no lock yet: the first SELECT fixes the state that the whole transaction sees.
    if (!executer(FBase, "BEGIN"))
        return RegErreurSqlite(sqlite3_errcode(FBase), false);
    return ERROR_SUCCESS;
}

LSTATUS RegistreBase::Valider()
{
    if (!executer(FBase, "COMMIT")) {
        // A failed COMMIT can leave the transaction open, hence the rollback, once the code has
        // been read.
        const int code = sqlite3_errcode(FBase);
        Annuler();
        return RegErreurSqlite(code, true);
    }
    return ERROR_SUCCESS;
}

void RegistreBase::Annuler()
{
    // SQLite ends the transaction itself after some errors, and a ROLLBACK would then fail.
    if (!sqlite3_get_autocommit(FBase))
        executer(FBase, "ROLLBACK");
}

RegRequete::RegRequete(sqlite3* base, const char* sql)
{
    if (sqlite3_prepare_v2(base, sql, -1, &FRequete, nullptr) != SQLITE_OK)
        FRequete = nullptr;
}

RegRequete::~RegRequete()
{
    sqlite3_finalize(FRequete);
}

RegRequete& RegRequete::Lier(int position, const QString& texte)
{
    const QByteArray utf8 = texte.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 dies on return. Positions count
    // from 1, columns from 0.
    sqlite3_bind_text(FRequete, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

RegRequete& RegRequete::Lier(int position, qint64 nombre)
{
    sqlite3_bind_int64(FRequete, position, nombre);
    return *this;
}

RegRequete& RegRequete::LierOctets(int position, const QByteArray& octets)
{
    sqlite3_bind_blob(FRequete, position, octets.constData(), int(octets.size()), SQLITE_TRANSIENT);
    return *this;
}

int RegRequete::Pas()
{
    return sqlite3_step(FRequete);
}

QString RegRequete::Texte(int colonne) const
{
    // The text is asked for before its length, because the conversion to UTF-8 may change the
    // length. A NULL column gives an empty text.
    const auto* texte = reinterpret_cast<const char*>(sqlite3_column_text(FRequete, colonne));
    return QString::fromUtf8(texte, sqlite3_column_bytes(FRequete, colonne));
}

qint64 RegRequete::Nombre(int colonne) const
{
    return sqlite3_column_int64(FRequete, colonne);
}

QByteArray RegRequete::Octets(int colonne) const
{
    const void* octets = sqlite3_column_blob(FRequete, colonne);
    return QByteArray(static_cast<const char*>(octets), sqlite3_column_bytes(FRequete, colonne));
}

int RegRequete::TypeColonne(int colonne) const
{
    // To be asked before the column is read in another type, since a conversion leaves this answer
    // undefined.
    return sqlite3_column_type(FRequete, colonne);
}
