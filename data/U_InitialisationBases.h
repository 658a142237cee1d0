#pragma once
// What the upgrade engine and its steps, and the reports' data modules, need of the database
// initialisation and of the firm in force: a database opened by its alias on a file of the suite,
// the dossier gate, the stored versions, the firm's folders and servers, who works on which
// dossier. The environment, which stands above them and runs them, implements it and installs it
// at start; the upgrade engine and the reports reach the environment only through it, as the
// table datasets reach the relation trees through TCascadesBase.
//
// Until one is installed, InitialisationBases() raises: neither an upgrade nor a report module
// can run outside a firm's environment. Main thread.

#include "U_ZUBDAL_TypeMoteur.h"

#include <QString>

#include <memory>

class TZUBDataBase;

class TInitialisationBases {
public:
    TInitialisationBases() = default;
    virtual ~TInitialisationBases() = default;
    TInitialisationBases(const TInitialisationBases&) = delete;
    TInitialisationBases& operator=(const TInitialisationBases&) = delete;

    // ---- opening a database
    // Base (named by its alias) prepared on Fichier and connected: engine, structure file, local
    // copy of a delivered database, brought up to date first when MiseAJour. CodeCabinet and
    // CodeDossier name the dossier of a schema on a server (the open ones when empty).
    virtual void InitBDD(TZUBDataBase& Base, const QString& Fichier, bool MiseAJour,
                         const QString& CodeCabinet = QString(), const QString& CodeDossier = QString()) = 0;
    // A dossier database through the dossier's password gate, without version check; false when
    // the password was not given.
    virtual bool InitBDDDossier(const QString& CabCode, const QString& DosCode, TZUBDataBase& Base,
                                const QString& Fichier) = 0;
    // The highest stored version of the database of that alias.
    virtual int NumVersionBase(const QString& NomBDD) = 0;
    // The engine a dossier's databases need.
    virtual TTypeMoteurZUB TypeMoteurDossier(const QString& CodeDossier) = 0;
    // One database file of a dossier opened as the commons open the dossier's databases.
    virtual bool OuvrirBaseDossier(const QString& CodeCab, const QString& CodeDos, const QString& Repertoire,
                                   bool VerifierReparerCompacterSiBesoin, bool AvecVersion, TZUBDataBase& Base,
                                   const QString& NomFichier) = 0;
    // The review application joins the applications that work on the dossier.
    virtual void InscrireRevisionDossier(const QString& CodeCab, const QString& CodeDos) = 0;
    // Shows the users connected to a commons database that an upgrade waits for.
    virtual void AfficherConnexionsMiseAJour(const QString& NomBase) = 0;

    // ---- the firm's folders and servers
    virtual QString RepertoireCommun() = 0;
    virtual QString RepertoireCompta() = 0;
    virtual QString RepertoirePaie() = 0;
    virtual QString RepertoireEtats() = 0;
    // The folder of the structure and upgrade files, and the upgrade script of a base name.
    virtual QString RepertoireBase() = 0;
    virtual QString FichierScriptMiseAJour(const QString& NomBase) = 0;
    // The server addresses of the commons and of the dossiers (empty: files).
    virtual QString ServeurCommuns() = 0;
    virtual QString ServeurDossiers() = 0;
    // Each server given becomes the configured one where none is configured yet.
    virtual void CompleterServeurs(const QString& Communs, const QString& Dossiers) = 0;

    // ---- services of the firm the upgrade steps call
    // A grouping row for every grouping code the accounts of the database of that alias use and
    // its grouping table lacks.
    virtual void CreerRegroupementsManquants(const QString& NomBDD) = 0;
    // The dossier password (as the commons store it) written inside a dossier database file;
    // false when the file already holds another password and is left as it was.
    virtual bool TransfererMDPDossierDansBDD(const QString& Fichier, const QString& MotDePasse) = 0;
    // A dossier database file given the fixed password of protected dossier files; raises when
    // the file cannot be had alone.
    virtual void ProtegerFichierDossier(const QString& Fichier) = 0;

    // ---- who works on which dossier
    virtual QString CodeCabinet() = 0;
    virtual QString CodeDossier() = 0;
    virtual QString CodeCollaborateur() = 0;
    virtual bool DossierOuvert() = 0;
};

// The one installed; raises TZUBDALException when none is.
TInitialisationBases& InitialisationBases();
bool InitialisationBasesInstallee();
// Installs Initialisation (null takes the installed one away) and gives back the former.
std::unique_ptr<TInitialisationBases> DefinirInitialisationBases(std::unique_ptr<TInitialisationBases> Initialisation);
