#pragma once
// The suite's security rules: how a collaborator's password is checked against the commons, how a
// collaborator known to the client platform is mirrored into the commons with his default
// security, which security a collaborator has in a firm and in a dossier, and whether that
// security grants a function.
//
// Securities: "ADMI" grants every function, "RIEN" none; the collaborator "ADMIN" is the
// administrator (his password stored in the administrator form); "#ACCES_CLI" is the
// pseudo-collaborator of a client access; a firm code "*" means every firm; a row of
// DOSSIER_COLLABORATEUR_SECURITE without dossier code (empty or NULL) is the collaborator's
// default security in the firm, a row with one overrides it for that dossier.
//
// The rights checks read only the memory tables the commons module fills at each opening; the
// security and password reads fall back to SQL while those are not loaded. Main thread.

#include "Exceptions.h"

#include <QString>

class TMemDataSet;
struct TCollaborateurUqa;

// The client platform cannot be reached.
MELIX_EXCEPTION(EConnexionUqa, Exception);

// The control text written to CONTROLESECU after a change of collaborators or securities.
inline constexpr const char* TexteControleSecurite = "742913586";

bool ControlerMotDePasseCollaborateur(const QString& ColCode, const QString& MotDePasse);
// Log-in through the client platform, then the collaborator mirrored into the commons; raises
// EConnexionUqa when the platform cannot be reached.
bool AuthentifierCollaborateurUqa(const QString& ColCode, const QString& MotDePasse, const QString& CabCode);
void MettreAJourCollaborateurUqa(const TCollaborateurUqa& Collab, const QString& MotDePasse, const QString& CabCode);
// The default security of the collaborator (empty: the logged-in one) in the firm (a single blank:
// the open one); empty when none.
QString SecuriteCollaborateur(const QString& CabCode, const QString& ColCode);
bool FonctionAutorisee(const QString& ColCode, const QString& FoncCode, const QString& DosCode);
bool FonctionAutoriseeCabinet(const QString& ColCode, const QString& FoncCode, const QString& DosCode,
                              const QString& CabCode);
// The stored (scrambled) password of the logged-in collaborator.
QString MotDePasseCollaborateur();
QString LibelleFonction(const QString& FoncCode);
void MarquerControleSecurite(const QString& NomBase);
// Positions Securites (keyed on COL_CODE;CAB_CODE;DOS_CODE) on the collaborator's default
// security in exactly that firm code: his row without dossier code. The rows whose dossier code
// is NULL are defaults too, though a key search for an empty text does not match them.
bool ChercherSecuriteDefaut(TMemDataSet& Securites, const QString& ColCode, const QString& CabCode);
// The function belongs to the review application.
bool FonctionORI(const QString& FoncCode);
