#pragma once
// A client's own access to a dossier published on the portal: the functions the client may use,
// read from the web copy (the web user's rights when the copy holds any, else every function),
// and the refusal of a dossier published for the portal's accounting service to a client who is
// not one of the firm's web collaborators. Main thread.

// Loads the functions into the accounting module's kbmMemTableFonctionAccesClient.
void ChargerFonctionsAccesClient();
// The functions loaded, then false after the warning when the dossier (ParNetvane) must not be
// opened here.
bool AccesClientWeb(bool ParNetvane);
