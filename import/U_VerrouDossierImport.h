#pragma once
// One import at a time per dossier, across programs and workstations: a run holds the dossier's
// lock from before its opening until it is closed again. On a firm whose commons are on files,
// an exclusive flock on a file beside the commons ("IMPORT_<firm>_<dossier>.LCK"); on the server,
// a named lock of the commons' connection. Both die with the process, so a killed run never
// leaves a dossier locked. Commons behind the data web service have neither and are not locked.
//
// Main thread.

#include <QString>

#include <functional>
#include <memory>

class TVerrouDossierImport {
public:
    // The lock of the dossier, waited for up to AttenteSecondes; null when another program kept
    // it all that time. A lock that cannot be taken at all (the lock file cannot be created, the
    // server answers its lock request with an error) raises EGestion with the reason, at once.
    // Arreter, when given, is asked at least once a second during the wait: true ends it, null
    // returned (a run cancelled or stopped by the system does not wait on another program).
    static std::unique_ptr<TVerrouDossierImport> Prendre(const QString& CodeCabinet, const QString& CodeDossier,
                                                         int AttenteSecondes, const std::function<bool()>& Arreter = {});
    // Why the dossiers' lock files cannot be made beside the commons file (the folder, the
    // system's reason and what to do); empty when they can, or when the commons have no file.
    static QString RefusRepertoireVerrous();
    // The lock file of a dossier, beside the commons file; empty when the commons have no file.
    static QString FichierVerrou(const QString& CodeCabinet, const QString& CodeDossier);
    // The name of the dossier's lock on the server (at most 64 characters, hex digits after the
    // prefix: the codes are hashed into it).
    static QString NomVerrouServeur(const QString& CodeCabinet, const QString& CodeDossier);
    ~TVerrouDossierImport();
    TVerrouDossierImport(const TVerrouDossierImport&) = delete;
    TVerrouDossierImport& operator=(const TVerrouDossierImport&) = delete;

    // How long a run waits for a dossier another program imports (or holds open,
    // U_AttenteDossierTenu.h): MELIX_ATTENTE_VERROU_DOSSIER seconds, 120 by default.
    static int AttenteParDefaut();

private:
    struct TPrive;
    explicit TVerrouDossierImport(std::unique_ptr<TPrive> Prive);
    std::unique_ptr<TPrive> D;
};
