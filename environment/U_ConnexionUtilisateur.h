#pragma once
// The users connected to a dossier. Each program instance that opens a dossier's accounting
// database records itself in that database's UTILISATEUR table under its connection name
// (workstation "@" Windows user), with the collaborator it works for and the time of its last
// sign of life; a row counts as present for 135 seconds after that time and is purged after 12
// hours. The registry lives in the database so that every program on every workstation sees the
// same rows; the process keeps nothing between calls except the presence refresh of the dossier
// it has open (U_PresenceDossier.h), started by ConnecterUtilisateur and stopped by
// DeConnecterUtilisateur.
//
// Every operation but VerifierUtilisateursConnectes works on the dossier open under DB_D_COMPTA.
// A MySQL database (or one behind the data web service on MySQL) receives the MySQL texts, every
// other one the Jet texts. Class methods only; main thread.

#include "U_UtilsDiversListes.h"

#include <QString>

#include <memory>

// The user card of the logged-in collaborator.
struct TZUBInfosUtilisateur {
    QString Prenom;
    QString Nom;
    QString Email;
    QString Titre;
    QString Telephone;
    QString CheminImage;
    QString CodeCollaborateur;
    QString LibelleConfigEnCours;
};

class TConnexionUtilisateur {
public:
    TConnexionUtilisateur() = delete;

    // Seconds during which a row counts as present, and hours after which it is purged.
    static constexpr int DelaiPresence = 135;
    static constexpr int DelaiPurge = 12;

    // The first 15 characters of the computer name ("#AC" in a client's own access), "@", the
    // Windows user name; cut to 30 characters and trimmed.
    static QString NomConnexion();
    static TZUBInfosUtilisateur RecupererInfosUtilisateur();
};

class TConnexionDossier : public TConnexionUtilisateur {
public:
    // True when a connection other than this program's (any, this one included, with
    // EstControleUtilisateurEnCours) was seen on the dossier within the presence window. A table
    // that cannot be read counts as "someone may be connected". DossierOuvert false checks the
    // closed dossier CodeCabinet/CodeDossier through a temporary database.
    static bool VerifierUtilisateursConnectes(bool AfficherErreur, bool DossierOuvert, const QString& CodeCabinet,
                                              const QString& CodeDossier, bool EstControleUtilisateurEnCours,
                                              bool ControlerModeAccesClient);
    // Registers this program in the open dossier (or refreshes its time) and starts the presence
    // refresh. A failing purge of old rows is traced and the registration skipped.
    static void ConnecterUtilisateur();
    // Stops the presence refresh and removes this program's row; a failure is traced, and its
    // message answered (empty when the row went), so that the closing of the dossier tells it: the
    // row left shows the dossier in use until it is purged.
    static QString DeConnecterUtilisateur();
    static QString DeConnecterUtilisateur(const QString& NomUtilisateur);
    // The heartbeat of this program; failures are traced.
    static void MAJConnexion();
    // The other rows of the open dossier, whatever their time: code = "2" for a web user, "1" for
    // a collaborator; nullptr when there is none. Failures are traced.
    static std::unique_ptr<TCleValeur> RecupererListeUtilisateursConnectes();
    // A web user of the portal was seen within the presence window.
    static bool RecupererUtilisateursEntrepriseConnecte();

    // The condition of a row seen within the presence window, in the dialect of the database.
    static QString ConditionPresence(bool MySQL);
    // The open dossier's accounting database receives the MySQL texts.
    static bool DossierSurMySQLOuvert();

    // The statements of the heartbeat for a database of either dialect, each "%s" of the Jet
    // texts filled (shared with the presence refresh).
    static QStringList InstructionsMAJConnexion(bool MySQL, const QString& Nom, const QString& Collaborateur);
};
