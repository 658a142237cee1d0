#pragma once
// The database engine that works on whole Access files rather than through a connection: it
// compacts a file into a new one, repairs a file in place and opens a file to read its table
// definitions. An Access file being a SQLite file here, compaction is SQLite's VACUUM INTO
// followed by an integrity check of the copy (a copy that fails the check is deleted and the
// compaction fails), and repair rebuilds every index of the file.
//
// Every failure raises EDatabaseError with the provider's French message.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class JetConnexion;

// An Access file opened by the engine, for its table definitions.
class TBaseDAO {
public:
    struct TChampDAO {
        QString Name;
        int Size = 0; // declared size of a text column, 0 for the others
    };

    explicit TBaseDAO(std::unique_ptr<JetConnexion> Connexion);
    ~TBaseDAO();
    TBaseDAO(const TBaseDAO&) = delete;
    TBaseDAO& operator=(const TBaseDAO&) = delete;

    // The user tables of the file.
    QStringList TableDefs();
    // The columns of a table, in their order; an unknown table raises.
    QList<TChampDAO> Fields(const QString& Table);
    void Close();

private:
    JetConnexion& Connexion();

    std::unique_ptr<JetConnexion> FConnexion;
};

class TMoteurDAO {
public:
    // Version: the name of the engine version chosen ("DAO.DBEngine.36" ...).
    explicit TMoteurDAO(const QString& Version);

    const QString& Version() const { return FVersion; }
    // The workgroup file; kept for the callers that set it, a SQLite file needing none.
    QString SystemDB;

    // Writes the compacted form of Source into Cible, which must not exist. Locale is the
    // destination's options (";pwd=..." for a password): file passwords are not applied to
    // SQLite files, so it is accepted and has no effect.
    void CompactDataBase(const QString& Source, const QString& Cible, const QString& Locale = QString());
    // Rebuilds the indexes of the file in place, then checks it.
    void RepairDataBase(const QString& Fichier);
    std::unique_ptr<TBaseDAO> OpenDataBase(const QString& Fichier);

private:
    QString FVersion;
};
