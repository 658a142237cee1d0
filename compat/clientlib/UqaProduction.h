#pragma once
// The platform's production environments as the library gives them: the service ZUBProduction and
// its environment objects.

#include "UqaClient.h"

#include <memory>

// An environment as the library returns it (owned by the caller).
class ZUBEnvironnement {
public:
    virtual ~ZUBEnvironnement() = default;
    QString code;
    QString libelle;
    QString srvCommun;
    QString srvData;
    QString srvCommunZUBPaie;
    QString srvDataZUBPaie;
    QString jsnSup;
    QString codeCabinetCompta;
    QString codeCabinetPaie;
    QString cheminEnvUqaPaie;
};

class ZUBProduction : public TDialogueUqaClient {
public:
    virtual bool Connect(const QString& User, const QString& Pass, const QString& Serveur, const QString& Base) = 0;
    virtual bool ConnectService(const QString& UserZubSys, const QString& PassZubSys, const QString& Serveur,
                                const QString& Base) = 0;
    // Read after Connect: the connection is the platform's offline one.
    virtual bool isConnexionNomade() const = 0;
    virtual void Deconnect() = 0;
    virtual void SupprimerConnexionsEnAttente() = 0;
    virtual int getNbEnvironnements() = 0;
    virtual std::unique_ptr<ZUBEnvironnement> getEnvironnementPosition(int Position) = 0;
    // nullptr when the platform has none of that code.
    virtual std::unique_ptr<ZUBEnvironnement> getEnvironnement(const QString& Code) = 0;
    // A new, empty environment object of the library.
    virtual std::unique_ptr<ZUBEnvironnement> NouvelEnvironnement() = 0;
    virtual bool setEnvironnement(const ZUBEnvironnement& Environnement) = 0;
    virtual bool supprimerEnvironnement(const QString& Code) = 0;

    static std::unique_ptr<ZUBProduction> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TZUBProduction";
    static constexpr bool TraceALaCreation = false;
};
