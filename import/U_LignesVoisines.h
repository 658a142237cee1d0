#pragma once
// What a dossier held beside the lines a run has just brought into it: the entries an earlier
// import wrote there under the same journal, date and reference. The report tells from them what
// became of each line of the user's file, in the dossier's terms, so that the accountant acts on
// it: a line that completes an entry already imported, a line that differs from a line already
// there only by its amount, its label or its due date (both are in the dossier now: one is wrong),
// and each 471 balancing line the run made, with what it balances and, only when it does, the
// earlier 471 line it cancels (same account, opposite sides, same amount).
//
// Only the entries the run wrote (above the dossier's marks, under the run's number) are read,
// then the earlier imported entries of their journals, dates and references: never the whole
// dossier. Main thread.

#include "Currency.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class TZUBDataBase;
struct TReperesDossier;

struct TLigneVoisine {
    QString Compte;
    QString Libelle;
    Currency Debit;
    Currency Credit;
    int Jour = 0;
    QString Piece;
    // LE_IMPORT: the identity of the interface record it came from; empty for a balancing line
    // and for a line imported before lines kept their identity.
    QString Import;
    // The import's 471 balancing line ("Rééquilibrage d'écriture").
    bool Reequilibrage = false;
};

struct TEcritureVoisine {
    qint64 Code = 0;
    QString Journal;
    int Annee = 0;
    int Mois = 0;
    QVector<TLigneVoisine> Lignes;
    // The day and reference of its first line from a file, as its key and as the report names it.
    int Jour() const;
    QString Piece() const;
};

struct TVoisinage {
    // The entries the run wrote, in the order it wrote them.
    std::vector<TEcritureVoisine> Nouvelles;
    // The entries an earlier import wrote under the journal, date and reference of one of them.
    std::vector<TEcritureVoisine> Anterieures;
};

// Reads the entries run Numero wrote above Reperes, and their earlier imported neighbours.
// Raises when the base cannot be read.
TVoisinage LireVoisinage(TZUBDataBase& Base, const TReperesDossier& Reperes, qint32 Numero);

// What the report says of the new entries that have earlier neighbours. LignesFichier gives the
// user's line numbers of each identity the run's file brought in (each number told once);
// Prises, how many lines of each identity the file found already there (those earlier lines stand
// for lines of the file, and are no other line's older self). Fichier: the user's file, as the
// report names it.
QStringList DecrireVoisinage(const TVoisinage& Voisinage, QHash<QString, QVector<int>> LignesFichier, QHash<QString, int> Prises,
                             const QString& Fichier);
