#pragma once
// The databases the suite delivers in its Base folder, made from the structure files: the
// reference databases (C_PLAQMT.DB, C_GRMT.DB, C_PAIEMT.MDB) and the empty templates that a new
// firm's commons and a new dossier's files are copied from. Each is created with every table and
// index of its structure file and its version row at the structure's version.

#include <QString>
#include <QStringList>

class TZUBDataBase;

// Creates in the open Jet or SQLite database every table of its structure file that it lacks,
// with its indexes, then records the structure's version when the version table is empty.
void CreerTablesStructure(TZUBDataBase& Base);
// A new database file (SQLite for ".DB", else Jet) holding the tables of FichierStruct; an
// existing file is replaced only by the whole new one, made beside it ("<Fichier>.tmp") and then
// renamed over it. FichierDonnees, when given, holds the rows delivered in it (a regular file).
void CreerBaseVide(const QString& Fichier, const QString& RepertoireStructure, const QString& FichierStruct,
                   const QString& FichierDonnees = QString());
// Writes into the open database, in one transaction, the rows of every section of a delivered
// data file (ANSI text, the format of the data file "donnees.ver": a header "@TABLE", a comment
// line, the field line, then one line of SQL values per row). EGestion naming the file and the
// row when a row is refused.
void RemplirDonneesLivrees(TZUBDataBase& Base, const QString& FichierDonnees);
// The delivered Base folder in Cible: the structure files, upgrade scripts, data file and
// description files of Source copied, the reference databases and empty templates made from them
// (a reference base "X.DB" receives the rows of "X.donnees" of Source when there is one),
// with the delivered rubrics' cache files of the payroll (U_CachesRubriques). A Source that is no
// folder, lacks a structure file or holds a file to read that is no regular file (a pipe, a
// device), and a Cible or a folder written into it that is Source or lies inside it (however its
// path reaches it: links, "..", mounts), are refused (EGestion naming them) before Cible is
// touched. Each file of Cible is replaced only by its whole copy.
void GenererRepertoireBase(const QString& Source, const QString& Cible);
// The empty bases at the oldest version the upgrade scripts start from, one for each structure
// file of Source (the "anciennes" folder), written to Cible with their structure files; nothing
// when Source does not exist. The upgrade tests open them to check the scripts end to end.
void GenererBasesAnciennes(const QString& Source, const QString& Cible);
// The files GenererRepertoireBase makes from the structure files.
QStringList BasesGenerees();
