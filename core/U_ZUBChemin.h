#pragma once
// Path and folder helpers.

#include "Exceptions.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class ZUBChemin {
public:
    ZUBChemin() = delete;

    // The network form ("\\serveur\partage\...") of a path whose drive or
    // folder belongs to a share of the drive table (CheminWindows). Otherwise
    // EOSError "Echec de conversion de \"<path>\" en UNC", or, with
    // IgnorerErreur, the path unchanged.
    static QString ConvertirEnUNC(const QString& FichierOuRepertoire, bool IgnorerErreur);
    // The temporary folder (TMPDIR, else /tmp), without trailing separator.
    static QString GetCheminTemp();
    // A folder of this run alone inside it ("melix-<process id>-<random>"), readable by its owner
    // only (mode 700), made at first use (again if it went meanwhile) and removed with its content
    // when the process ends: the place for a client's documents written only to be shown, printed
    // or sent, and for every file the run writes for itself. Its first making removes the folders
    // of this user's runs that ended without removing theirs (killed by a signal). Raises EOSError
    // when it cannot be made.
    static QString GetCheminTempPrive();
    // The user's own folder inside it ("melix-utilisateur-<user id>"), readable by its owner only
    // (mode 700), kept from run to run: the place of what a run leaves for its reader (its error
    // report, an import's work files) without another user seeing it or taking its name. When what
    // holds that name is not a folder of this user (another user's, or a link), the same name
    // followed by "-2", "-3" ... up to NombreEssaisTempUtilisateur, the first that is. Made at
    // first use; raises EOSError when it cannot be made, or when every one of those names is taken.
    static QString GetCheminTempUtilisateur();
    static constexpr int NombreEssaisTempUtilisateur = 20;
    // A folder of its own inside the run's private folder (GetCheminTempPrive), named Prefixe and
    // a random part, mode 700, removed with its content when the answer goes: the place of the
    // files an engine keeps between its calls, which no other engine of the run may take for its
    // own. Raises EOSError when it cannot be made.
    static std::unique_ptr<QTemporaryDir> CreerDossierTempPrive(const QString& Prefixe);
    // A file of Dossier named Nom (its folder part dropped) created without replacing any: when
    // the name is taken, "nom (1).ext", "nom (2).ext"... as browsers do. Contenu is written whole
    // or the file removed; the path, or an empty one with the reason in Erreur.
    static QString EcrireFichierSansRemplacer(const QString& Dossier, const QString& Nom, const QByteArray& Contenu,
                                              QString& Erreur);
    // Every IPv4 address of Chemin replaced by the host name of the first one
    // (reverse look-up); unchanged when it holds none. A failed look-up or a
    // replacement that changes nothing raises Exception.
    static QString ConvertirCheminIPVersHote(const QString& Chemin);
    // The user's desktop folder; empty when there is none.
    static QString CheminBureau();
    // The file of Chemin can be opened (or, when absent, a probe file created
    // in its folder) for reading, or reading and writing with Ecriture, while
    // no other process holds a lock on it.
    static bool CheminEstAccessible(const QString& Chemin, bool Ecriture);
    // Begins with a single "\" followed by another character, or with ".".
    static bool CheminEstRelatif(const QString& Chemin);
};
