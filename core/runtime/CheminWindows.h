#pragma once
// The one place where the Windows paths kept in stored data, switches and
// settings ("C:\Dossiers\X", "\\serveur\partage\Y", "dossier\fichier") become
// paths of this system.
//
// - Both "\" and "/" separate components.
// - A drive ("C:") or share ("\\serveur\partage") prefix is replaced by the
//   folder the drive table gives it. The table comes from the environment
//   variable MELIX_LECTEURS, entries separated by "|" (a character no Windows
//   path may hold), each "prefix=folder":
//       MELIX_LECTEURS='C:=/srv/melix/c|\\serveur\partage=/mnt/partage'
//   The longest matching prefix wins; letter case of prefixes is ignored. A
//   drive or share that is not in the table has no local form: VersLocal
//   answers an empty text, which every file operation treats as absent.
// - Paths that are already local ("/tmp/x") and relative paths keep their place.
// - Each component that does not exist as written but exists in another letter
//   case in its folder is replaced by the name found there, since the suite
//   names its files without regard to case.

#include <QList>
#include <QString>

class CheminWindows {
public:
    CheminWindows() = delete;

    struct Correspondance {
        QString Prefixe; // "C:" or "\\serveur\partage", separators as "\"
        QString Dossier; // local folder, without trailing "/"
        bool operator==(const Correspondance&) const = default;
    };

    // The drive table as the environment gives it now.
    static QList<Correspondance> Table();

    // The local form of a path, components resolved without regard to case
    // where the exact name does not exist; empty for an unmapped drive or
    // share, or an empty path.
    static QString VersLocal(const QString& chemin);
    // The same without looking at the disk: separators and prefix only.
    static QString VersLocalSansResolution(const QString& chemin);

    // The network form ("\\serveur\partage\...") of a path lying in the folder
    // of a share of the table; empty when no share holds it.
    static QString VersUNC(const QString& chemin);

    // True for a drive ("C:..."), network ("\\...") or local absolute path.
    static bool EstAbsolu(const QString& chemin);

    // Joins a folder and a name with one separator: "/" after a local folder
    // ("/tmp"), "\" after any other.
    static QString Joindre(const QString& dossier, const QString& nom);

    // Renames without ever replacing an existing target; false with errno set
    // when the target exists (EEXIST) or the rename fails otherwise.
    static bool RenommerSansEcraser(const QString& source, const QString& cible);
};
