#pragma once
// A MySQL schema read against the structure files: the definition each column and index of a
// structure file takes on the server, and what the server holds of a schema, so that the
// maintenance can tell what a schema lacks or holds differently.

#include "U_ZUBFichierStruct.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class TZUBConnexionMySQL;

// A column as the server describes it: its type ("varchar(10)", "int(11) auto_increment") and its
// default ("T:" and a text, "N:" and a number, empty for none).
struct TColonneSQL {
    QString Type;
    QString Defaut;
    QString TypeServeur;  // COLUMN_TYPE as the server gives it
};

// The columns and indexes of every table of a schema, names upper-cased. An index is "U:" (unique)
// or "D:" followed by its columns separated by ","; the primary key is named "PRIMARY".
struct TSchemaSQL {
    QString Nom;
    QHash<QString, QHash<QString, TColonneSQL>> Colonnes;
    QHash<QString, QHash<QString, QString>> Index;
    // A digest of the rows the server gave for the schema's columns and indexes, every field as
    // sent: two readings with the same digest saw the same columns, types, defaults, nullability,
    // extras and indexes, whichever schema they read.
    QByteArray Empreinte;

    // The schema of the connection, or the one named (the connection may be on none).
    static TSchemaSQL Lire(TZUBConnexionMySQL& Connexion);
    static TSchemaSQL Lire(TZUBConnexionMySQL& Connexion, const QString& Schema);
    // The digest Lire would give, worked out by the server and sent back as one row; empty for a
    // schema without columns or when the server could not join all its rows.
    static QByteArray EmpreinteServeur(TZUBConnexionMySQL& Connexion, const QString& Schema);
};

class ZUBStructureSQL {
public:
    ZUBStructureSQL() = delete;

    // The file parsed once per process while its bytes stay the same.
    static std::shared_ptr<const TFichierStruct> Lire(const QString& FichierStruct);
    // The tables of the file that have columns.
    static QStringList Tables(const TFichierStruct& Structure);
    // The table's name on the server: upper case; the version table takes its base's suffix.
    static QString NomTable(const QString& Table, const QString& FichierStruct);
    static QString Cite(const QString& Nom);

    // The column's definition in a CREATE or ALTER statement, and as the server then describes it.
    static QString Definition(const TLigneStructure& Ligne);
    static TColonneSQL Attendue(const TLigneStructure& Ligne);
    // The index as TSchemaSQL names and describes it.
    static QString NomIndex(const TLigneIndex& Index);
    static QString IndexAttendu(const TLigneIndex& Index);
    static QStringList ChampsIndex(const TLigneIndex& Index);  // quoted

    // The columns a structure change left with the former values ("TMP_" and the column's name).
    static bool EstColonneTemporaire(const QString& Colonne);
    // Those columns in the file's tables on the schema that the file does not name, as (table on
    // the server, column).
    static QList<std::pair<QString, QString>> ColonnesTemporaires(const TFichierStruct& Structure, const QString& FichierStruct,
                                                                  const TSchemaSQL& Schema);
};
