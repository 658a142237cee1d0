#pragma once
// The tax-form detail files (".det") as the upgrade steps read and write them: ANSI text, one
// item per line, the first line the header that declares the columns.

#include <QString>
#include <QStringList>

// The lines as they stand; EGestion naming the file when it cannot be read.
QStringList LireDetail(const QString& Fichier);
// Written whole or not at all (a stop while writing leaves the former file), lines ended by CRLF.
void EcrireDetail(const QString& Fichier, const QStringList& Lignes);
// Line 1 replaced by Entete (UTF-8), an empty file getting it as its only line; a missing file is
// skipped.
void RemplacerEntete(const QString& Fichier, const char* Entete);
