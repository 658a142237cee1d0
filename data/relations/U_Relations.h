#pragma once
// A node of a relation tree: one table of a database, its primary key, and the tables whose rows
// depend on its rows. Deleting rows through a node deletes their dependents first, deepest rows
// first; changing a key through a node carries the new key into the referring fields of its
// direct dependents.
//
// Key values travel as texts: a record's key is one text holding its key values in key order
// separated by "£¤"; a set of records is a list of such texts. A dependent refers to its parent
// by the parent's key field names, or by its own ChampRenommeDetail names where they differ.
//
// Nodes are made and owned by a tree (TIntegritesBase::AjouterRelation) and never change once
// built. They open no transaction block: their callers run them inside one.

#include "TFieldType.h"

#include <QList>
#include <QString>
#include <QStringList>

class TTableIntegrite {
public:
    // The separator of the values inside one key text.
    static const QString SeparateurCle;
    // Dependents' deletions carry at most this many key texts in one statement.
    static constexpr int TailleLot = 200;

    TTableIntegrite(const QString& NomBaseDeDonnees, const QString& NomTableTR, const QString& IndexTR,
                    const QString& ChampRenommeDetailTR, const QList<TFieldType>& TypeChampsTR,
                    const QList<TTableIntegrite*>& TablesTR);
    TTableIntegrite(const TTableIntegrite&) = delete;
    TTableIntegrite& operator=(const TTableIntegrite&) = delete;

    const QString& NomBase() const { return FNomBase; }
    const QString& NomTable() const { return FNomTable; }
    const QString& IndexTable() const { return FIndexTable; }  // ";"-separated key fields
    const QString& ChampRenommeDetail() const { return FChampRenommeDetail; }
    const QList<TFieldType>& TypeChamps() const { return FTypeChamps; }
    // The dependents in declaration order; not owned.
    const QList<TTableIntegrite*>& ListeTablesReliees() const { return FListeTablesReliees; }

    // Deletes the rows designated by ValeursASupp and, first, everything that depends on them.
    // Without a parent the texts are this table's key values; with one, the parent's key values,
    // matched against the fields by which this table refers to the parent.
    void Supprimer(const QStringList& ValeursASupp, const TTableIntegrite* TableIntegriteParent = nullptr);
    // Changes a key from ValeurOrigine to NouvelleValeur in this table and, without a parent, in
    // the referring fields of the direct dependents. A text may hold more values than there are
    // key fields: only the first ones are read.
    void Modifier(const QString& ValeurOrigine, const QString& NouvelleValeur,
                  const TTableIntegrite* TableIntegriteParent = nullptr);

    // The condition matching the rows of this table designated by the key texts (see Supprimer).
    QString ClauseWhere(const QStringList& Valeurs, const TTableIntegrite* TableIntegriteParent) const;

private:
    // The fields matched against the key texts, and their types, as seen from the parent.
    QStringList ChampsVus(const TTableIntegrite* Parent) const;
    const QList<TFieldType>& TypesVus(const TTableIntegrite* Parent) const;
    QString Litteral(TFieldType Type, const QString& Valeur) const;
    void SupprimerDependants(const QStringList& Valeurs);
    void SupprimerDependantsParLots(const QString& Clause);

    QString FNomBase;
    QString FNomTable;
    QString FIndexTable;
    QString FChampRenommeDetail;
    QList<TFieldType> FTypeChamps;
    QList<TTableIntegrite*> FListeTablesReliees;
};
