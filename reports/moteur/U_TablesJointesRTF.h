#pragma once
// A long table is read as tables of at most a hundred rows joined edge to edge (U_TexteRiche.h):
// each but the last gives up the room of its bottom edge and margin, so that the next one's top
// edge falls on its bottom edge and the rows are spaced as in one table. The editor gives the
// joined tables what it gives one of them (a column, a width, their removal), as it gave it to
// the one table they stand for.

#include <QList>

class QTextTable;

// Joins Table to the table that follows it.
void JoindreTableRTF(QTextTable& Table);

// Table no longer joined to the one that followed it (a paragraph now stands between them).
void SeparerTableRTF(QTextTable& Table);

// Table and the tables joined to it, top to bottom.
QList<QTextTable*> TablesJointesRTF(QTextTable& Table);
