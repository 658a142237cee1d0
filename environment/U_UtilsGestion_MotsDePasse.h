#pragma once
// Dossier passwords ("Sécurité Dossier") and the binding of a dossier's databases to their
// dossier. Every opening of a dossier database goes through InitBDDDossier, which asks the
// dossier's password once per dossier and run (through the user-interface seam: an unattended
// run cannot give it and the opening is refused) and opens the accounting and payroll files with
// the fixed Jet password of protected dossier files. The data modules stamp each dossier database
// with its firm and dossier (PAR_CABDOS) and a copy of the dossier password (PAR_MDP), and check
// both when they open it.
//
// Stored passwords are scrambled (CrypterMotDePasse with CleCryptageMotDePasse) and compared
// only descrambled; they are never shown. Main thread.

#include "TStringList.h"

#include <QHash>
#include <QString>

class TZUBDataBase;
class TZUBTable;

// While one lives, a dossier's stored password (DOS_MDP) is read once: the opening of a dossier
// asks it for each of its bases and for the check of the copy its accounting base keeps, and
// nothing of an opening changes it. Outside one, every question reads it again (a password changed
// meanwhile is seen at the next opening). An unknown dossier is never kept: it raises each time.
// The first of nested scopes keeps the memory. Main thread.
class TMotsDePasseLusOuverture {
public:
    TMotsDePasseLusOuverture();
    ~TMotsDePasseLusOuverture();
    TMotsDePasseLusOuverture(const TMotsDePasseLusOuverture&) = delete;
    TMotsDePasseLusOuverture& operator=(const TMotsDePasseLusOuverture&) = delete;

private:
    QHash<QString, QString> FLus;  // by firm "¤" dossier: DOS_MDP as stored
    bool FActif = false;
};

// The Jet password of protected dossier files (D_COMPTA.MDB, D_PAIE*.MDB).
inline constexpr const char* MotDePasseJetDossier = "QWTZKN5820";

// The dossier passwords accepted in this run: "firm¤dossier¤PASSWORD".
TStringList& MotsDePasseDossierSaisis();

// False when the password was not given; EGestion for the other refusals.
bool InitBDDDossier(const QString& CabCode, const QString& DosCode, TZUBDataBase* Base, bool MiseAJour,
                    const QString& Fichier);
bool ControlerMotDePasseDossier(const QString& CabCode, const QString& DosCode, const QString& Saisi);
// Up to three tries; false when cancelled or thrice wrong.
bool SaisirMotDePasseDossier(const QString& CabCode, const QString& DosCode);
// DOS_MDP as stored; EGestion "Dossier "%s" non trouvé !" for an unknown dossier.
QString MotDePasseDossier(const QString& CabCode, const QString& DosCode);
bool DossierAvecMotDePasse(const QString& CabCode, const QString& DosCode);
// Changes the Jet password of a file between none and MotDePasseJetDossier (a flag not empty
// means the fixed password). A failure of the change is written to the error report; a failure
// to open the file reaches the caller.
void ChangerMotDePasseMDB(const QString& Fichier, const QString& Ancien, const QString& Nouveau);

// The binding of a dossier database (the accounting or payroll module's PARAMETRE table).
void LierBaseAuDossier(TZUBTable& TablePARAMETRE, const QString& DosCode);
bool VerifierLiaisonBaseDossier(TZUBTable& TablePARAMETRE, const QString& DosCode);
bool VerifierMDPDossierBDD(TZUBTable& TablePARAMETRE, const QString& DosCode);
bool TransfererMDPDossierDansBDD(const QString& FichierMDB, const QString& AncienMDP, const QString& NouveauMDP);
void TransfererMDPDossierDansBaseMariaDB(const QString& CodeDossier, const QString& NouveauMDP);
