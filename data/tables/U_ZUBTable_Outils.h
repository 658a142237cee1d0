#pragma once
// Scoped settings the table and query datasets take around their internal steps: each is undone
// when the scope ends, also when the step fails.

#include "U_ZUBDataSet.h"

#include <QString>

#include <memory>
#include <utility>

// Between the fields of a key's text, the text no field value holds.
inline const QString SeparateurCle = QStringLiteral("£¤");

// The dataset's handlers suspended for the scope (the field handlers of the mask too); those set
// meanwhile win when they come back. Garder lists handlers put back at once.
class TEvenementsSuspendus {
public:
    explicit TEvenementsSuspendus(TMemDataSet& DataSet, int MasqueChamps = feAll) : FDataSet(DataSet)
    {
        FSauvegarde = DataSet.SuspendEvents(MasqueChamps);
    }
    ~TEvenementsSuspendus() { FDataSet.RestoreEvents(FSauvegarde); }
    TEvenementsSuspendus(const TEvenementsSuspendus&) = delete;
    TEvenementsSuspendus& operator=(const TEvenementsSuspendus&) = delete;
    // The saved handlers, to put some back during the scope.
    const TDataSetEvents& Sauves() const { return FSauvegarde.DataSet; }

private:
    TMemDataSet& FDataSet;
    TSavedEvents FSauvegarde;
};

// A flag given a value for the scope and given back its former one.
class TDrapeau {
public:
    TDrapeau(bool& Drapeau, bool Valeur) : FDrapeau(Drapeau), FAncien(std::exchange(Drapeau, Valeur)) {}
    ~TDrapeau() { FDrapeau = FAncien; }
    TDrapeau(const TDrapeau&) = delete;
    TDrapeau& operator=(const TDrapeau&) = delete;

private:
    bool& FDrapeau;
    bool FAncien;
};

// The data-aware controls disabled for the scope.
class TControlesDesactives {
public:
    explicit TControlesDesactives(TMemDataSet& DataSet) : FDataSet(DataSet) { FDataSet.DisableControls(); }
    ~TControlesDesactives() { FDataSet.EnableControls(); }
    TControlesDesactives(const TControlesDesactives&) = delete;
    TControlesDesactives& operator=(const TControlesDesactives&) = delete;

private:
    TMemDataSet& FDataSet;
};
