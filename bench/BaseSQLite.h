#pragma once
// A database file opened with sqlite3 for a benchmark's floor, as the file provider opens it:
// without SQLite's mutexes, the Jet collation and functions registered (the dossiers' indexes
// compare texts with that collation). A file that does not open stops the benchmark.
#include "JetEnregistrement.h"

#include <QString>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

struct TBaseSQLite {
    sqlite3* Base = nullptr;
    explicit TBaseSQLite(const QString& Chemin)
    {
        const int code = sqlite3_open_v2(Chemin.toUtf8().constData(), &Base, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (code != SQLITE_OK || !JetEnregistrement::Enregistrer(Base)) {
            const std::string message = Base ? sqlite3_errmsg(Base) : sqlite3_errstr(code);
            sqlite3_close(Base);
            throw std::runtime_error("plancher : ouverture de " + Chemin.toStdString() + " : " + message);
        }
    }
    ~TBaseSQLite() { sqlite3_close(Base); }
    TBaseSQLite(const TBaseSQLite&) = delete;
    TBaseSQLite& operator=(const TBaseSQLite&) = delete;
};
