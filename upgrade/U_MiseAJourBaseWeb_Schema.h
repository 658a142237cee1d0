#pragma once
// The web copy's first upgrade block as data: the tables it creates when missing and the
// columns it adds when missing, in the order they are sent.

#include <QList>
#include <QString>

struct TTableWeb {
    QString Nom;
    // Columns and keys between the parentheses of CREATE TABLE.
    QString Definition;
    QString Options;
};

struct TColonneWeb {
    QString Table;
    QString Colonne;
    // Type, nullability and default, as written after the column's name.
    QString Definition;
    // A key added with the column ("UNIQUE KEY ... (...)"), empty when none.
    QString Cle;
};

const QList<TTableWeb>& TablesWeb();
const QList<TColonneWeb>& ColonnesWeb();
