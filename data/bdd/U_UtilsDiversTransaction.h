#pragma once
// A queue of SQL statements for one database, sent in batches of MaxRequetes
// statements joined into one text, so that thousands of small writes cost a
// few calls to the database. Used by the thread that created it.

#include "TStringList.h"

#include <QString>

class TZUBDataBase;

class TTransaction {
public:
    // Empty queue for that database (not owned), MaxRequetes 1000.
    explicit TTransaction(TZUBDataBase& MySQLDataBase);
    // Statements not sent are lost.
    ~TTransaction() = default;
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    // Queues the statement; Valider runs once MaxRequetes are queued.
    void ExecuterSQL(const QString& Requete);
    // Sends every queued statement, each ended by ";", MaxRequetes per text,
    // then empties the queue. A failure of the database reaches the caller
    // with the queue untouched (batches already sent included).
    void Valider();
    // Drops every statement when APartirDe is 0, else those from that index
    // on; an index past the last drops nothing. A negative one raises
    // EListError.
    void Annuler(int APartirDe);

    TZUBDataBase& Connexion() const { return *FConnexion; }
    void SetConnexion(TZUBDataBase& Connexion) { FConnexion = &Connexion; }
    const TStringList& Requetes() const { return FRequetes; }
    int MaxRequetes() const { return FMaxRequetes; }
    // A batch size below 1 is taken as 1.
    void SetMaxRequetes(int MaxRequetes);
    // Carried for the callers; the queue does not consult it.
    bool CompatibiliteJET() const { return FCompatibiliteJET; }
    void SetCompatibiliteJET(bool CompatibiliteJET) { FCompatibiliteJET = CompatibiliteJET; }

private:
    int FMaxRequetes = 1000;
    TStringList FRequetes;
    bool FCompatibiliteJET = true;
    TZUBDataBase* FConnexion;
};
