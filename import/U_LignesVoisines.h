#pragma once
// What a dossier held where a run has just brought lines into it, compared line by line as a
// reconciliation would: for each place the run's lines are in (journal, year, month, reference),
// the lines earlier imports put there. The report tells of each line of the user's file whether it
// is new or a changed version of a named earlier line of its own reference (what changed:
// amount, side, label, day, account, or what the dossier's line does not show), names the earlier lines
// of those places the file does not hold, and each 471 balancing line the run made. Its advice is a
// plan applied first to a copy of the rows: said only when, after it, every entry balances and the
// imported lines of those places are exactly the file's; otherwise the report says why none can be.
//
// Only the entries the run wrote (above the dossier's marks, under the run's number) are read,
// then the earlier imported entries holding a line of their places: never the whole dossier.
// Main thread.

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
    // The day and reference of its first line from a file, as the report names it.
    int Jour() const;
    QString Piece() const;
};

struct TVoisinage {
    // The entries the run wrote, in the order it wrote them.
    std::vector<TEcritureVoisine> Nouvelles;
    // The earlier imported entries holding a line of the journal, month and reference of one of
    // their lines, whole.
    std::vector<TEcritureVoisine> Anterieures;
};

// Reads the entries run Numero wrote above Reperes, and their earlier imported neighbours.
// Raises when the base cannot be read.
TVoisinage LireVoisinage(TZUBDataBase& Base, const TReperesDossier& Reperes, qint32 Numero);

// What the report says of the run's lines that have earlier neighbours, and its advice. LignesFichier gives the
// user's line numbers of each identity the run's file brought in (each number told once);
// Prises, how many lines of each identity the file found already there (those earlier lines stand
// for lines of the file, and are no other line's older self). Fichier: the user's file, as the
// report names it.
QStringList DecrireVoisinage(const TVoisinage& Voisinage, QHash<QString, QVector<int>> LignesFichier, QHash<QString, int> Prises,
                             const QString& Fichier);
