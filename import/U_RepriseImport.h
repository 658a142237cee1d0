#pragma once
// The progress record of a run of the multi-dossier import, which lets a run stopped in the
// middle (killed, crashed, machine stopped, server lost, a dossier failed) be resumed by running
// the same entries file again, without importing anything twice.
//
// A run works in a folder of its own under the temporary folder, named after the firm and the
// content of the entries file ("IMPORT_<firm>_<digest>"): its interface files and its record
// "IMPORT.ETAT" live there, and the run holds the folder's lock file "IMPORT.LCK" (a flock, which
// dies with the process) for its whole life. The record is written line by line and flushed to
// disk before the run goes on:
//   EMPREINTE;<SHA-256 of the entries file>
//   FICHIER;<the entries file as named>
//   DEBUT;<dossier>;<marks>      before the import writes into the dossier (U_ReperesDossier.h)
//   INTEGRE;<dossier>            once the dossier's last commit is done
// A run of a file whose folder holds a record resumes it; a folder whose lock is held belongs to
// a run of the same file still alive, which the new run leaves alone. The record and the lock
// file are removed once the entries file has been set aside.
//
// Main thread.

#include "Exceptions.h"
#include "U_ReperesDossier.h"
#include "U_ZUBBddJet_Fichiers.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// Another program is importing the same entries file.
MELIX_EXCEPTION(EFichierEnCoursImport, Exception);

class TRepriseImport {
public:
    // The run's folder under RepTemporaire (a Windows-form path, as the environment gives it),
    // made or taken over. Raises EFichierEnCoursImport when a live run holds it, EInOutError when
    // the entries file cannot be read or the record cannot be written.
    TRepriseImport(const QString& RepTemporaire, const QString& CodeCabinet, const QString& FichierEntrees);
    ~TRepriseImport();
    TRepriseImport(const TRepriseImport&) = delete;
    TRepriseImport& operator=(const TRepriseImport&) = delete;

    // The run's folder, in the form RepTemporaire was given.
    const QString& Repertoire() const { return FRepertoire; }
    // A record of an earlier run of the same file was found.
    bool Reprise() const { return FReprise; }

    bool Integre(const QString& Dossier) const { return FIntegres.contains(Dossier); }
    // The marks of a dossier an earlier run began and did not finish.
    std::optional<TReperesDossier> Reperes(const QString& Dossier) const;

    void DebutDossier(const QString& Dossier, const TReperesDossier& Reperes);
    void FinDossier(const QString& Dossier);
    // The run is over and the entries file set aside: the record and the lock file go, and the
    // folder too when nothing else (a kept ".ERR" file) is left in it.
    void Terminer();

    // The SHA-256 of the file's content, in hexadecimal.
    static QString Empreinte(const QString& FichierLocal);

private:
    void LireEtat(const QString& Empreinte);
    void Ajouter(const QString& Ligne);
    void SupprimerFichiersInterface();

    QString FRepertoire;
    QString FLocal;
    bool FReprise = false;
    QSet<QString> FIntegres;
    QHash<QString, TReperesDossier> FReperes;
    ZUBBddJetFichiers::TVerrou FVerrou;
};
