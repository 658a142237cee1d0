#pragma once
// What the management services read of the data modules that own the open firm and dossier: the
// commons module (the open firm's and dossier's records, the collaborator, the access mode, the
// SQL system account, the commons opening), the accounting module (the dossier's parameter
// tables) and the payroll module. Each module installs its own provider when it starts
// (DefinirModuleCommun ...); until then the defaults answer as if nothing were open, and the
// operations that need a module raise EGestion naming it.
//
// Main thread.

#include "TDateTime.h"
#include "U_Appli.h"
#include "Variant.h"

#include <QString>

#include <memory>

class TAttente;
class TZUBDataBase;
class TZUBTable;

class TModuleCommun {
public:
    TModuleCommun() = default;
    virtual ~TModuleCommun();
    TModuleCommun(const TModuleCommun&) = delete;
    TModuleCommun& operator=(const TModuleCommun&) = delete;

    // A column of the open dossier's DOSSIER row (EnregDossier); Null when no dossier is open.
    virtual Variant ChampDossier(const QString& Champ) const;
    // A column of the open firm's CABINET row (EnregCabinet); Null when no firm is open.
    virtual Variant ChampCabinet(const QString& Champ) const;
    // The logged-in collaborator; empty when nobody is.
    virtual QString CodeCollaborateur() const;
    // The program runs in client-access mode.
    virtual bool ModeAccesClient() const;
    // The workstation is a client's own access (no dossier password is asked).
    virtual bool AccesClientBizvaneWeb() const;
    // The collaborator is connected through the client platform.
    virtual bool ConnexionCollaborateurViaUqa() const;
    // Connects the collaborator through the client platform; the default refuses.
    virtual bool ConnecterCollaborateurViaUQA(const QString& Utilisateur, const QString& MotDePasse,
                                              const QString& Serveur, const QString& Base);
    // The SQL system account of the servers: /UTIL_SQL= and /MDPC_SQL= when both are given, else
    // the client platform's (EGestion when it cannot give it); kept once found.
    virtual void GetCompteSysteme(QString& Login, QString& MotDePasse) const;
    // The commons' PARITES_JOUR table, open and keyed by code and date; nullptr when closed.
    virtual TZUBTable* TablePARITES_JOUR() const;
    // The client access to the data web service logs in (the portal's log-in window, or its silent
    // form with /LOGIN= and /MDPC=); false when the log-in is cancelled or fails.
    virtual bool ConnexionAccesClient();
    // Opens one database file of a dossier (U_UtilsGestion's OuvrirBaseDossier of the commons).
    virtual bool OuvrirBaseDossier(const QString& CodeCab, const QString& CodeDos, const QString& Repertoire,
                                   bool VerifierReparerCompacterSiBesoin, bool AvecVersion, TZUBDataBase& Base,
                                   const QString& NomFichier);
    // The display name of a dossier (LibelleDossierCode); the default has none.
    virtual QString LibelleDossierCode(const QString& CodeCab, const QString& CodeDos) const;
    // Adds the letters of the applications to DOSSIER.DOS_APPLI.
    virtual void AjouterApplisDossier(const QString& CodeCab, const QString& CodeDos, TAppli Appli);
    // Shows the users connected to a commons database that an upgrade waits for (the connections
    // window in its upgrade mode); the default says it in a warning.
    virtual void AfficherConnexionsMiseAJour(const QString& NomBase);
    // Opens the general commons of the firm for the applications, reporting in Attente.
    virtual void OuvrirCommunGeneral(const QString& CodeCabinet, const QString& CodeCollab, TAppli Applis,
                                     TAttente& Attente);

private:
    mutable QString FLogin;
    mutable QString FMotDePasse;
};

// The text the platform is given with the request of the SQL system account.
inline constexpr const char* CleCompteSysteme = "@tkwanfel8536";

class TModuleCompta {
public:
    TModuleCompta() = default;
    virtual ~TModuleCompta();
    TModuleCompta(const TModuleCompta&) = delete;
    TModuleCompta& operator=(const TModuleCompta&) = delete;

    // The open dossier's tables; nullptr when the accounting dossier is closed.
    virtual TZUBTable* TablePARAMETRE() const;
    virtual TZUBTable* TableCABINET_PARAMETRE() const;
    virtual TZUBTable* TableCOMPTE() const;
    virtual TZUBTable* TableCOLLECTIF() const;
    // Opens the accounting commons (inside the caller's wait window when not GestionAttente).
    virtual void OuvrirCommun(bool GestionAttente);
    // FctCode is the function code of one of the review tools; the default knows none.
    virtual bool EstFonctionORI(const QString& FctCode) const;
};

class TModulePaie {
public:
    TModulePaie() = default;
    virtual ~TModulePaie();
    TModulePaie(const TModulePaie&) = delete;
    TModulePaie& operator=(const TModulePaie&) = delete;

    // The payroll vintage of the open dossier; 0 when not set.
    virtual int Millesime() const;
    // First and last day of the pay period Periode (1 to 12) of the vintage Millesime; the default
    // takes the calendar month of that year.
    virtual void BornesPeriode(int Millesime, int Periode, TDateTime& Debut, TDateTime& Fin) const;
    // Opens the payroll commons, reporting in Attente (its own window when null).
    virtual void OuvrirCommun(TAttente* Attente);
};

TModuleCommun& ModuleCommun();
void DefinirModuleCommun(std::unique_ptr<TModuleCommun> Module);
TModuleCompta& ModuleCompta();
void DefinirModuleCompta(std::unique_ptr<TModuleCompta> Module);
TModulePaie& ModulePaie();
void DefinirModulePaie(std::unique_ptr<TModulePaie> Module);

// The open table of a module, or EGestion "La table "%s" n'est pas ouverte !".
TZUBTable& TableOuverte(TZUBTable* Table, const QString& Nom);
