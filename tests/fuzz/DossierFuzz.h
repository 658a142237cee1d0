#pragma once
// What the fuzz targets that read files share: one scratch folder for the whole run, and the
// input written to a file of it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

inline const QTemporaryDir& DossierFuzz()
{
    static const QTemporaryDir dossier;
    return dossier;
}

// Writes the input to Nom in the scratch folder and gives its path.
inline QString EcrireEntree(const QString& Nom, const std::uint8_t* Donnees, std::size_t Taille)
{
    const QString chemin = DossierFuzz().filePath(Nom);
    QFile fichier(chemin);
    if (fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fichier.write(reinterpret_cast<const char*>(Donnees), static_cast<qint64>(Taille));
    return chemin;
}

// Empties a folder of the scratch folder, created when missing, and gives its path.
inline QString DossierVide(const QString& Nom)
{
    QDir dossier(DossierFuzz().filePath(Nom));
    dossier.removeRecursively();
    QDir().mkpath(dossier.path());
    return dossier.path();
}
