#pragma once
// What the zip operations share: the archive handle, the warning they show and
// the reading of names stored in an archive.

#include <zip.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace ZipInterne {

// Discards an archive that was not closed, so nothing half-written is kept.
struct AbandonnerArchive {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using TArchive = std::unique_ptr<zip_t, AbandonnerArchive>;

// The warning of a reading operation: warning icon, OK alone.
void Avertir(const QString& Message);
// "Le fichier \"<Fichier>\" n'est pas une archive !" as a warning.
void AvertirPasUneArchive(const QString& Fichier);

// The local form of a stored path, relative paths taken from the current
// folder; empty when it has none.
QString CheminLocal(const QString& Chemin);

// How an archive opened for reading turned out.
enum class TOuverture { Ouverte, Absente, PasUneArchive };

// Opens the archive for reading. A file that is no zip archive gives
// PasUneArchive; any other failure raises EInOutError naming the file.
TOuverture OuvrirLecture(const QString& Fichier, TArchive& Archive);

// The stored name of an entry, "\" read as "/".
QString NomEntree(zip_t* Archive, zip_uint64_t Index);
// An entry is a folder when its name ends with "/".
bool EstDossier(const QString& Nom);
// The index of the first entry that is not a folder, -1 when there is none.
zip_int64_t PremierFichier(zip_t* Archive);
// Reads the whole entry with Password (empty: none) so that its check sum is
// verified; true when it reads without error.
bool LireEntierement(zip_t* Archive, zip_uint64_t Index, const QByteArray& MotDePasse);

} // namespace ZipInterne
