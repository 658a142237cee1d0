#pragma once
// The in-memory copy of a structure file: one row per described field and one per described
// index, kept by table so that the constant look-ups of the engines and datasets (a field of a
// table, the fields of a table in file order, the indexes of a table) are hash look-ups. Table
// and field names are looked up without regard to case; the rows keep the text they were given.
// Not thread-safe: the database guards the fields and the indexes with one lock each, so the two
// are kept apart.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct TLigneStructure {
    QString Table;         // upper case when read from a file
    QString Champ;
    QString Type;          // type code (VARCHAR, INTEGER ...)
    QString Taille;        // size as written, read as an integer
    QString VideAutorise;  // "O": an empty text may be stored
    QString NullInterdit;  // "O": null is forbidden
    QString Defaut;        // as written
    int Ordre = 0;         // order of the row, from 1
};

struct TLigneIndex {
    QString Table;
    QString Index;
    QString Prop;    // "P" primary, "U" unique, anything else plain
    QString Tri;     // sort order of each field, each followed by ";"
    QString Champs;  // field names separated by ";"
};

class TZUBStructure {
public:
    void AjouterChamp(TLigneStructure Ligne);  // Ordre given here
    void AjouterIndex(TLigneIndex Ligne);
    void SupprimerChamps(const QString& Table);
    void SupprimerIndex(const QString& Table);
    void Vider();

    // nullptr when the field is not described.
    const TLigneStructure* Champ(const QString& Table, const QString& Champ) const;
    // The described fields of a table in file order (empty when none).
    QList<const TLigneStructure*> ChampsTable(const QString& Table) const;
    // Every described field of that name, whatever its table, in file order.
    QList<const TLigneStructure*> ChampsNommes(const QString& Champ) const;
    // The index rows of a table in file order.
    QList<const TLigneIndex*> IndexTable(const QString& Table) const;

    // Upper-cased names of the tables that have described fields, in no particular order.
    QStringList TablesDecrites() const;

    int NombreChamps() const { return FNombreChamps; }
    int NombreIndex() const { return FNombreIndex; }

private:
    struct TTable {
        QList<TLigneStructure> Champs;
        QHash<QString, qsizetype> Positions;  // upper-cased field name to position in Champs
    };
    static QString Cle(const QString& Nom);
    const TTable* Trouver(const QString& Table) const;

    QHash<QString, TTable> FTables;              // by upper-cased table name
    QHash<QString, QList<TLigneIndex>> FIndex;   // by upper-cased table name
    int FOrdre = 0;
    int FNombreChamps = 0;
    int FNombreIndex = 0;
};
