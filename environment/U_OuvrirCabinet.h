#pragma once
// The firm opening at start-up: the commons prepared, the person identified (a collaborator of the
// firm, or a client reaching one dossier of his own through the web portal), the password checked,
// then the commons opened for the firm, the collaborator and the applications of the program.
//
// The firm, collaborator and password come from the parameter line (/CABINET=, /UTIL=,
// /PASSCRYPTE=, /MDPC=), else from the firm choice dialog; a client access from the portal log-in
// (/LOGIN= with /MDPC=, or the log-in window) or a portal session handed over (/UUID= with /CNX=).
//
// Executer answers false when the person gave up, the firm given does not exist, no collaborator
// was given where one must log in, a password was refused or the portal session failed: the
// program then ends with exit code 1. Errors of the client-access resolution and of
// the commons opening are raised. Main thread.

#include "U_Appli.h"

#include <QString>

class TOuvrirCabinet {
public:
    // The applications whose commons are opened.
    TAppli Appli;

    bool Executer();

    // The body of the portal session request.
    static QString CorpsSessionUUID(const QString& UUID);

    // The portal session named by /UUID=: the client's address code and, for a collaborator's
    // identity, his code; false (after the error message) when the session cannot be read.
    bool OuvrirConnexionWebvane(QString& AdrCode, QString& CodeCollabWeb);

private:
    bool CabinetExiste(const QString& CabCode);
    bool CabinetSansDossier(const QString& CabCode);
    void CreerCabinetLiaisonServeur(const QString& CabCode);
    void LierNouveauCabinetUqa(const QString& CabCode, const QString& ColCode);
};
