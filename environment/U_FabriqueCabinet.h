#pragma once
// The maker of a firm: in one folder, the firm's program Base folder, its commons, one firm with
// its collaborators (passwords scrambled as the commons keep them), their default securities and
// its dossiers, each dossier's databases made from the empty templates, all at the current
// versions, and the configuration file (/FICHIERCONFIG=) that points the program at the firm.
// The commons and dossiers are Jet files (over SQLite), or schemas of a MariaDB server.
//
// Layout of the folder: Programme\Base (structure files, upgrade scripts, templates), Commun
// (commons files, with the delivered payroll parameters C_PAIEMT.MDB), Donnees\<firm-dossier>
// (dossier files), Paie\<firm-dossier> (the payroll years of a payroll dossier, always files),
// Etats, Transfert, Temp, and the configuration file "melix.cfg". On MariaDB the commons live in
// the schema "prod_commun" and each dossier in "compta_<dossier>"; the program then reads the SQL
// account from /UTIL_SQL= and /MDPC_SQL=, which ParametresProgramme gives.
//
// Refusals (a folder that is not empty, a duplicate code, a dossier code that is empty or that the
// entries file's character filter would change, a server that refuses) raise EGestion.

#include "TDateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TCollaborateurFabrique {
    QString Code;
    QString Libelle;
    QString MotDePasse;  // in clear; stored scrambled (the administrator form for "ADMIN")
    QString Securite = QStringLiteral("ADMI");
};

struct TDossierFabrique {
    QString Code;
    QString RaisonSociale;
    QString MotDePasse;  // the dossier's password, empty for none
    QString AdrCode;     // the client's address code on the client platform
    // The payroll years of the dossier: one payroll database "D_PAIE<year>.MDB" each in its payroll
    // folder (Paie\<firm-dossier>), the payroll among its applications. None: no payroll.
    QList<int> MillesimesPaie{};
};

struct TDescriptionCabinet {
    QString Repertoire;
    QString Code = QStringLiteral("1");
    QString RaisonSociale = QStringLiteral("Cabinet de démonstration");
    QList<TCollaborateurFabrique> Collaborateurs;
    QList<TDossierFabrique> Dossiers;
    // The default securities are stored with a NULL dossier code instead of an empty text.
    bool SecuritesDossierNull = false;
    // The workstation is a client firm's (client access through the web portal).
    bool AccesEntreprise = false;
    // Empty: files; else the MariaDB server "host[:port]" and its account.
    QString ServeurSQL;
    QString UtilisateurSQL;
    QString MotDePasseSQL;
    // The delivered Base folder to copy; empty: the one built with the program.
    QString RepertoireBase;
    // The current exercise of the dossiers; the calendar year when not set.
    TDateTime DebutExercice;
    TDateTime FinExercice;
};

struct TCabinetFabrique {
    QString FichierConfiguration;
    // The switches that start the program on the firm (the configuration file, the firm, the SQL
    // account on MariaDB).
    QStringList ParametresProgramme;
};

// The description of the firm made by default: collaborator ADMIN (password "admin") and two
// dossiers.
TDescriptionCabinet DescriptionParDefaut(const QString& Repertoire);
TCabinetFabrique CreerCabinet(const TDescriptionCabinet& Description);
// The Base folder built with the program (empty when unknown).
QString RepertoireBaseConstruit();
