#pragma once
// The "Tester" of an SQL server field of the workstation configuration: the log-in to the client
// platform, the MariaDB server chosen in the platform's maintenance window, the SQL system account
// created on it and, for the accounting commons, the commons schema "prod_commun" created when it
// is missing (an existing schema is left untouched). Messages go through ZubMessageDlg.

#include <QString>

class TIConnexion;

struct TDemandeTestServeur {
    bool Dossiers = false;
    // The payroll pair: no model folder, no schema.
    bool Paie = false;
    QString ServeurTeste;
    QString AutreServeur;
    QString UqaServeur;
    QString UqaBase;
    // For the accounting commons: where the model folder "Base" lies.
    QString RepProgrammes;
    QString RepCommuns;
    // A person can answer the maintenance window again after a failure.
    bool Interactif = false;
};

struct TResultatTestServeur {
    // The server was chosen and the system account created: ServeurTeste is its "host:port".
    bool Reussi = false;
    QString ServeurTeste;
    // The other field names the same server: it takes ServeurTeste too.
    bool AutreMisAJour = false;
};

class TestServeurSQL {
public:
    TestServeurSQL() = delete;

    // The model folder of the commons schema: "Base" of the programs folder when it exists, else
    // of the commons folder.
    static QString DossierModele(const QString& RepProgrammes, const QString& RepCommuns);
    static TResultatTestServeur Tester(const TDemandeTestServeur& Demande);
    // The platform's maintenance window until a MariaDB server is chosen. After a failure the
    // window comes again only when a person can answer, the user did not give up, and the server
    // answered is not the one that just failed; false then, with the failure reported.
    static bool ConnecterMaintenance(TIConnexion& Connexion, const QString& Serveur, const QString& Titre, bool Interactif);
};
