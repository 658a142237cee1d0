#pragma once
// The version information of files other than the running program, where the file carries one:
// - a Windows program or library (PE file): its version resource, the fixed file version and the
//   strings of the string table of its first translation;
// - a shared library named with its version ("libx.so.1.2.3", links followed): that version as
//   the file and product version, and its file name.
// Every other file has none. Reading never raises: a damaged file has no version.

#include "U_ZUBVersionFichier.h"

#include <QList>
#include <QPair>
#include <QString>

struct TInfosVersionFichier {
    bool VersionFixe = false; // Fixe holds the file version
    TZUBEnregVersionFichier Fixe;
    // Name and value of each string, in the file's order.
    QList<QPair<QString, QString>> Chaines;
};

// False when the file (a local path) carries no version information.
bool LireInfosVersionFichier(const QString& CheminLocal, TInfosVersionFichier& Infos);
