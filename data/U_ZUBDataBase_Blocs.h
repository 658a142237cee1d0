#pragma once
// A unit of work on a database: the write sequence runs inside a transaction block that is
// rolled back unless the sequence calls Valider.
//
//     TZUBBlocTransactionnel bloc(Base);
//     ... writes ...
//     bloc.Valider();   // commits, or sends what the engine queued
//
// Blocks do not nest: when the engine already has a block active (an outer sequence opened it),
// the object neither opens nor ends one, and the outcome belongs to the outer sequence.

class TZUBDataBase;

class TZUBBlocTransactionnel {
public:
    // Opens a block on the database (connected first when closed) unless one is active.
    explicit TZUBBlocTransactionnel(TZUBDataBase& Base, bool IgnorerRecupChampAuto = false);
    // A block this object opened and that was not validated is rolled back; a failure of the
    // roll back goes to the error report, since a destructor may not raise.
    ~TZUBBlocTransactionnel();
    TZUBBlocTransactionnel(const TZUBBlocTransactionnel&) = delete;
    TZUBBlocTransactionnel& operator=(const TZUBBlocTransactionnel&) = delete;

    // Ends the block this object opened, committing it. A failure raises; the block is ended.
    void Valider();
    // Whether this object opened the block (false inside an outer block).
    bool BlocOuvert() const { return FOuvert; }

private:
    TZUBDataBase& FBase;
    bool FOuvert = false;
    bool FTermine = false;
};

// A write transaction of the database (TZUBDAL::DebutTransactionEcriture): rolled back unless
// Valider is called. Nothing is opened when the engine cannot hold one, or inside a block or
// another write transaction, whose outcome then decides.
class TZUBTransactionEcriture {
public:
    explicit TZUBTransactionEcriture(TZUBDataBase& Base);
    ~TZUBTransactionEcriture();
    TZUBTransactionEcriture(const TZUBTransactionEcriture&) = delete;
    TZUBTransactionEcriture& operator=(const TZUBTransactionEcriture&) = delete;

    // Commits what this object opened. A failure raises; the transaction is ended.
    void Valider();
    bool Ouverte() const { return FOuverte; }

private:
    TZUBDataBase& FBase;
    bool FOuverte = false;
    bool FTerminee = false;
};
