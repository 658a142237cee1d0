#pragma once
// The opening and closing, for a set of applications, of the firm's commons and of one client
// dossier: the data modules put in motion in the right order, a single dossier active at a time,
// the dossier's SQL database created when the commons say it should exist, the commons guarded
// by a synchronisation block while a dossier opens, and the main window's title refreshed.
//
// Each application's data module is reached through U_ModulesApplications.h. Main thread.

#include "U_Appli.h"

#include <QString>
#include <QStringList>

#include <functional>

class TAttente;
class TZUBDataBase;

// Opens the commons of the firm for the collaborator and the applications, in a wait window.
void OuvrirCommun(const QString& CabCode, const QString& ColCode, TAppli Appli);
// Opens the dossier for the applications. Script brings every database to its current version;
// OuvrirDossierNetvane lets the accounting module open the dossier's web copy;
// MigrerSiNecessaire creates the dossier's SQL database when the commons say it was moved.
void OuvrirDossier(const QString& DosCode, TAppli Appli, bool Script, bool OuvrirDossierNetvane,
                   bool LeverErreurSiPasOuvert, bool VerifierReparerCompacterSiBesoin, bool MigrerSiNecessaire);
// The caller's choice, for the dossiers opened while it lives (one at a time): a dossier whose
// folder is missing is refused (EGestion, RefusRepertoireDossier's cause), nothing made, since a
// folder that is not there is a share not mounted or a folder renamed, not a new dossier; so is a
// dossier whose entries base file is missing (RefusBaseEcrituresDossier's cause): an empty one in
// its place would take lines the real one, put back, would lack. The other bases missing from a
// folder that is there are still copied from the model, and named in BasesCreees.
// Without it, the opening makes the folder as well (a new dossier's first opening).
class TOuvertureDossierExistant {
public:
    TOuvertureDossierExistant();
    ~TOuvertureDossierExistant();
    TOuvertureDossierExistant(const TOuvertureDossierExistant&) = delete;
    TOuvertureDossierExistant& operator=(const TOuvertureDossierExistant&) = delete;

    // The files copied from the model while it lived, as the opening names them.
    const QStringList& BasesCreees() const { return FBasesCreees; }
    void NoterBaseCreee(const QString& Fichier);

private:
    QStringList FBasesCreees;
    TOuvertureDossierExistant* FPrecedente;
};
// Why the dossier's folder Repertoire (a local path) cannot be used, in French and beginning
// lowercase; empty when it is a folder. Absent, when given, tells a folder that is not there (or
// is not a folder) from one whose check failed (its cause told).
QString RefusRepertoireDossier(const QString& Repertoire, bool* Absent = nullptr);
// Why the entries base of the dossier DosCode of the firm CabCode cannot be used, as
// RefusRepertoireDossier says it: empty when its file is there, or when it is no file of the
// dossier's folder (a base on the dossiers' server).
QString RefusBaseEcrituresDossier(const QString& CabCode, const QString& DosCode, bool* Absent = nullptr);
// Closes the dossier for the applications (empty: AppliEnCours); no dossier is open afterwards.
void FermerDossier(TAppli Appli, bool GererAvancement);
void FermerCommun(TAppli Appli, TAttente* Attente);
// Prepares one database of a dossier (NomBase, such as "D_COMPTA.MDB", under Repertoire) through
// the dossier-password gate; the empty template is copied for a Jet dossier that lacks the file.
bool OuvrirBaseDossier(const QString& CabCode, const QString& DosCode, const QString& Repertoire,
                       const QString& NomBase, TZUBDataBase& Base, bool Script);
// Adds the letters of the applications to DOS_APPLI of the dossier's commons row.
void AjouterApplisDossier(const QString& CabCode, const QString& DosCode, TAppli Appli);
// The Jet dossier's missing D_COMPTA, D_IMMO and D_REVISION files copied from the templates.
void CopierBasesDossierManquantes(const QString& CabCode, const QString& DosCode);
// Creates the dossier's SQL database through the client platform; never raises (its report
// keeps the message).
void MigrerDossierSQL(const QString& DosCode);

void AfficherTitreApplication();
// The display name of the program (Programme empty: the running one); empty for an unknown one.
QString NomApplication(const QString& Programme);
// The four numbers of the running program's version (zeros without an application object).
void LireVersionProgramme(int& Majeure, int& Mineure, int& Release, int& Construction);
// Brings the application to the foreground after the firm windows closed.
void ActiverFenetreApplication();

// The main window's caption and the application's title, as the program shows them; the windowed
// program installs its own display, and the last texts are kept for the others.
using TAfficheurTitre = std::function<void(const QString& TitreFiche, const QString& TitreApplication)>;
void DefinirAfficheurTitre(TAfficheurTitre Afficheur);
QString TitreFichePrincipale();
QString TitreApplication();
