#pragma once
// The client platform's library as the program calls it. Each platform class the program uses is
// reached through a wrapper made by the library; a wrapper tells the reason of its last failure
// by GetMessageErreurComplet. When the library is not installed, no wrapper can be made and
// InstancierDialogueUqaClient answers nullptr, which every caller handles as "platform
// unreachable".
//
// The process-wide library is the one installed by DefinirBibliothequeUqaClient, else the one the
// environment names: MELIX_UQACLIENT holding the path of a scenario file loads the scriptable
// stand-in (UqaClientFactice.h); without it, the library is absent.

#include <QString>

#include <memory>

// Base of every wrapper of a platform class.
class TDialogueUqaClient {
public:
    TDialogueUqaClient() = default;
    virtual ~TDialogueUqaClient();
    TDialogueUqaClient(const TDialogueUqaClient&) = delete;
    TDialogueUqaClient& operator=(const TDialogueUqaClient&) = delete;

    // The full text of the last error, empty when none.
    virtual QString GetMessageErreurComplet() const = 0;
};

// The platform's connection: logins to the platform and to its SQL server.
class TIConnexionBase : public TDialogueUqaClient {
public:
    // Opens a maintenance connection to the platform's SQL server at Adresse; false on failure,
    // the reason then given by GetMessageErreurComplet.
    virtual bool ConnectMaintenance(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse) = 0;
    // Whether the SQL server of the current connection is MariaDB; false without a connection.
    virtual bool IsMariaDb() const = 0;
};

class TBibliothequeUqaClient;

// The connection class the program asks the library for.
class TIConnexion : public TIConnexionBase {
public:
    static std::unique_ptr<TIConnexion> Instancier(TBibliothequeUqaClient& Bibliotheque);
};

// The platform's library: the maker of the wrappers.
class TBibliothequeUqaClient {
public:
    TBibliothequeUqaClient() = default;
    virtual ~TBibliothequeUqaClient();
    TBibliothequeUqaClient(const TBibliothequeUqaClient&) = delete;
    TBibliothequeUqaClient& operator=(const TBibliothequeUqaClient&) = delete;

    // A new connection wrapper, owned by the caller; nullptr when the library cannot be reached.
    virtual std::unique_ptr<TIConnexion> CreerConnexion() = 0;
};

// The process-wide library (see the top of this file).
TBibliothequeUqaClient& BibliothequeUqaClient();
// Installs the library (tests, start-up); nullptr gives back the one the environment names.
void DefinirBibliothequeUqaClient(std::unique_ptr<TBibliothequeUqaClient> Bibliotheque);

// A new wrapper of the platform class T, owned by the caller; nullptr when the platform library
// cannot be reached.
template <class T>
std::unique_ptr<T> InstancierDialogueUqaClient()
{
    return T::Instancier(BibliothequeUqaClient());
}
