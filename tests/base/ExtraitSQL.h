#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The table columns a statement written in the sources names, as far as a plain reading can tell:
// qualified names (T.C), the column lists of INSERT INTO T (...), the assignments of UPDATE T SET,
// and, when the statement reads a single table without join, the plain names of its select list
// and of its conditions.
struct ColonneSQL
{
    QString table; // upper case
    QString champ; // upper case
};

// The string literals of a C++ source, adjacent literals joined as the compiler joins them.
QStringList LitterauxSource(const QString& source);

// The columns one statement names; a literal that is no statement gives none.
QList<ColonneSQL> ColonnesDuTexte(const QString& texte);
