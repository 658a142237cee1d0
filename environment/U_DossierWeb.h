#pragma once
// The web copy of a dossier published on the portal: a database "d_<dossier>" (lower case) that the
// portal reads and writes, on the MySQL server of the web copies (SrvSQLVistane) or behind the
// data web service. Main thread.

#include "U_ZUBDAL_TypeMoteur.h"

#include <QString>

#include <memory>

class TZUBDataBase;

// Prepares Base for the copy of the open dossier; with Ouvrir opens it and, with MettreAJour,
// brings its schema up to date. True when the copy is reachable (and opened when asked). Never
// raises: a failure gives false, with its error dialog and the closing warning when
// AfficherMessage.
bool InitBDDDossierWeb(TZUBDataBase& Base, bool Ouvrir, bool MettreAJour, bool AfficherMessage);
// The firm's accounting commons on the portal's server ("C_COMPTA", structure DB_C_NETVANE): Base
// prepared on the same server as the copies (or behind the data web service) and opened when the
// server holds that database, left closed otherwise. EGestion, with the server's message, when the
// server cannot be reached.
void PreparerCommunWeb(TZUBDataBase& Base);
// The name of the copy of the open dossier: "d_" and the dossier code in lower case.
QString NomBaseDossierWeb();
// The rows of the open copy's synchro_enreg for the function code.
int NbSynchroEnreg(const QString& FctCode);
// A connection of its own to the copy Copie is open on (same server or web service, same schema,
// same escape setting), opened under the alias Nom: for work on a thread beside the main one. The
// caller frees it; the engine's error when it cannot be opened.
std::unique_ptr<TZUBDataBase> OuvrirCopieWebPrivee(const TZUBDataBase& Copie, const QString& Nom);

// What OuvrirCopieWebPrivee needs of the copy, read on the main thread from the database open on
// it, so that the connection can be made on another thread without touching that database.
struct TAccesCopieWeb {
    TTypeMoteurZUB Type{};
    bool Echappement = false;
    QString Hote, Utilisateur, MotDePasse, Base, Url, Cle;
    int Port = 0;
    QString RepertoireStructure, NomFichierStruct;
    bool operator==(const TAccesCopieWeb&) const = default;
};
TAccesCopieWeb AccesCopieWeb(const TZUBDataBase& Copie);
// The connection of Acces, opened under the alias Nom on the calling thread, which alone uses and
// frees it.
std::unique_ptr<TZUBDataBase> OuvrirCopieWebPrivee(const TAccesCopieWeb& Acces, const QString& Nom);
