#pragma once
// A scriptable stand-in for the client platform's library: tests describe the SQL servers the
// platform knows, and the program can load the same description from a scenario file
// (MELIX_UQACLIENT). A maintenance login succeeds when the address names a known server (letter
// case ignored) and user and password match exactly; otherwise it fails with a French reason.
//
// Scenario file, JSON:
//   { "joignable": true,
//     "serveurs": [ { "adresse": "srv-sql", "utilisateur": "maint", "motDePasse": "secret",
//                     "mariadb": true } ] }
// "joignable" false (default true) makes the library unreachable: no wrapper can be made.

#include "UqaClient.h"

#include <QList>

struct TServeurUqaFactice {
    QString Adresse;
    QString Utilisateur;
    QString MotDePasse;
    bool MariaDb = true;
};

class TBibliothequeUqaClientFactice : public TBibliothequeUqaClient {
public:
    // The stand-in described by a scenario file; std::runtime_error naming the file and the
    // fault when it cannot be read or is not a valid scenario.
    static std::unique_ptr<TBibliothequeUqaClientFactice> ChargerScenario(const QString& Fichier);

    void AjouterServeur(const TServeurUqaFactice& Serveur) { FServeurs << Serveur; }
    void SetJoignable(bool Valeur) { FJoignable = Valeur; }
    // Wrappers made so far (still alive or not).
    int NbConnexionsCreees() const { return FNbConnexionsCreees; }

    std::unique_ptr<TIConnexion> CreerConnexion() override;

private:
    QList<TServeurUqaFactice> FServeurs;
    bool FJoignable = true;
    int FNbConnexionsCreees = 0;
};
