#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads a structure file DB_<name>.STRUCT the way the data layer does: same
// decoding, same trimming, same three sections, same splitting of field and
// index lines. It only collects what it reads; the checks live in the tests.
struct ChampStruct
{
    QString table;     // upper case
    QString champ;     // upper case
    QString type;      // upper case
    QString taille;    // upper case, read as an integer by the data layer
    QString videAutorise;
    QString nullInterdit;
    QString defaut;    // as written
    int ligne = 0;     // line number in the file, 1-based
};

struct IndexStruct
{
    QString table;     // as written
    QString nom;       // as written
    QString prop;      // as written: "P", "U" or anything else
    QStringList champs;
    QStringList tris;
    int ligne = 0;
};

struct FichierStruct
{
    int version = -1;
    QList<ChampStruct> champs;
    QList<IndexStruct> index;
    QStringList tables;
    QString erreur;    // empty when the file was read to its end
};

// Windows-1252 unless a byte-order mark says UTF-8 or UTF-16.
QString DecoderTexteStruct(const QByteArray& octets);

FichierStruct LireTexteStruct(const QString& texte);
FichierStruct LireFichierStruct(const QString& chemin);
