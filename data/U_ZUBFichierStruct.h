#pragma once
// Reader of the structure files DB_<name>.STRUCT.
//
// The file is text: UTF-8 or UTF-16 when it begins with a byte-order mark, ANSI (Windows-1252)
// otherwise. Each line is trimmed and empty lines are skipped. A line holding "#STRUCTURE"
// begins the field section (the text after "VERSION:" on it is the version), "#INDEX" the index
// section, "#TABLES" the table list; the reader starts in the field section.
//   field line:  TABLE;CHAMP;TYPE;TAILLE;VIDE_AUTORISE;NULL_INTERDIT;DEFAUT
//   index line:  TABLE;INDEX;PROP;CHAMP1;TRI1;CHAMP2;TRI2;...
//   table line:  a table name
// A malformed line raises TZUBDALException naming the file, the line number and the element.

#include "U_ZUBStructure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

struct TFichierStruct {
    TZUBStructure Structure;
    QStringList Tables;
    // The number after "VERSION:" of the last "#STRUCTURE" line; 0 when that line has no
    // "VERSION:", -1 when it is not an integer or the file has no such line.
    int Version = -1;
};

class ZUBFichierStruct {
public:
    ZUBFichierStruct() = delete;

    // The lines of a file, decoded; raises when it cannot be read.
    static QStringList LireLignes(const QString& Chemin);
    // The file's bytes as stored, and their lines once decoded: a caller that keeps what it
    // parsed compares the bytes, which costs far less than decoding them again.
    static QByteArray LireOctets(const QString& Chemin);
    static QStringList Lignes(const QByteArray& Octets);
    // Reads the lines of the file NomFichier (named in errors) into Resultat, appending to what
    // it holds. On error, the rows read before the faulty line stay in Resultat.
    static void Analyser(const QStringList& Lignes, const QString& NomFichier, TFichierStruct& Resultat);
    // The file at Chemin parsed from its bytes Octets, kept for the process while the file's bytes
    // stay the same: the same bytes give the same parse, shared by every database and schema
    // check that reads the file. A file rewritten since is parsed again; a file that cannot be
    // parsed raises and is not kept.
    static std::shared_ptr<const TFichierStruct> Analysee(const QString& Chemin, const QByteArray& Octets);
};
