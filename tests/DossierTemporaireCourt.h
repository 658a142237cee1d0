#pragma once
// A temporary folder for the tools that cannot take any path: xvfb-run hands its key's path to Xvfb
// unquoted, MariaDB's installer breaks on a path with a space, and a Unix socket's path holds at most
// 107 bytes. Under a temporary folder whose path holds a space or is long (as users' folders may), such
// a folder goes to /tmp instead; QTemporaryDir(ModeleDossierCourt(...)) makes it and removes it.

#include <QDir>
#include <QFile>
#include <QString>

inline QString ModeleDossierCourt(const QString& Nom)
{
    const QString temporaire = QDir::tempPath();
    const bool utilisable = !temporaire.contains(QLatin1Char(' ')) && QFile::encodeName(temporaire).size() <= 60;
    return (utilisable ? temporaire : QStringLiteral("/tmp")) + QStringLiteral("/melix-") + Nom + QStringLiteral("-XXXXXX");
}
