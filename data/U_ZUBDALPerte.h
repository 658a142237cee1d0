#pragma once
// A transaction undone by the storage itself, not by its owner: a server session lost, or a file on
// which the database rolled its transaction back (a full disk, an input/output error, memory
// exhausted, a lock held past the wait, a damaged page). Nothing of the transaction was written,
// and the engine refuses every later statement, readings included, until the transaction's owner
// ends it. Never the error of the statement that met it, nor of a line of a file being imported:
// what was written before it in the transaction is gone too.

#include "U_ZUBDAL.h"

class TZUBDALTransactionPerdue : public TZUBDALException {
public:
    explicit TZUBDALTransactionPerdue(const QString& Msg) : TZUBDALException(Msg) {}
    QString ClassName() const override { return QStringLiteral("TZUBDALTransactionPerdue"); }
};

// A statement the server refused because another session held what it needed past the server's
// wait, or was waiting for what this one held (the server then takes back the transaction): the
// dossier is busy, the statement itself was right. Not the error of a line of a file being
// imported either: the import stops, left for a later run, rather than go on without the entry.
class TZUBDALAttenteDepassee : public TZUBDALException {
public:
    explicit TZUBDALAttenteDepassee(const QString& Msg) : TZUBDALException(Msg) {}
    QString ClassName() const override { return QStringLiteral("TZUBDALAttenteDepassee"); }
};

// What an engine that may lose a transaction by itself tells: how many such losses (and failures
// of its storage) it met since it was made, and the French words of the last one (what failed, on
// which file or server, and what to do). A caller that may have seen the error turned into another
// one compares the count before and after its work.
class IPertesStockage {
public:
    virtual ~IPertesStockage() = default;
    virtual quint64 PertesStockage() = 0;
    virtual QString MessagePerteStockage() const = 0;
};
