#pragma once
// The platform's production environments as the program uses them. An environment deployed
// through the platform carries its folders and flags as one JSON object (jsnSup); reading one
// whose JSON is malformed or lacks a required member gives the empty record and a report line,
// never an error.

#include "UqaProduction.h"

#include <memory>

class TZUBProductionUqa : public TZUBProduction {
public:
    explicit TZUBProductionUqa(std::unique_ptr<ZUBProduction> Service);
    // Freeing closes the service's connections.
    ~TZUBProductionUqa() override;
    // The wrapper over a service made through the wrapper factory; nullptr without one.
    static std::unique_ptr<TZUBProductionUqa> Creer();

    QString GetMessageErreur() const override { return FService->GetMessageErreur(); }
    QString GetMessageErreurComplet() const override { return FService->GetMessageErreurComplet(); }
    bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser) override
    {
        return FService->DefinirFichierTrace(Fichier, Reinitialiser);
    }

    bool Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                   const QString& NomBase) override;
    bool ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                          const QString& NomBase);
    // Connecter's last answer; the last connection is the platform's offline one.
    bool EstConnecte() const { return FEstConnecte; }
    bool BaseUqaClientNomade() const { return FBaseUqaClientNomade; }
    QList<TZUBEnvironnement> RecupererEnvironnements() override;
    // The empty record for "-1" (the platform is not asked) and for an environment it lacks.
    TZUBEnvironnement getEnvironnement(const QString& Numero) override;
    bool setEnvironnement(const TZUBEnvironnement& Environnement, bool EnvADeployer) override;
    void SupprimerEnvironnement(const QString& Numero) override;
    bool DesactiverDeploiementEnvironnement(const TZUBEnvironnement& Environnement) override;

    // The environment's settings as the platform keeps them, and their reading back into a record
    // (false, the record emptied and a report line written, when the text is not as written).
    static QString JsonEnvironnement(const TZUBEnvironnement& Environnement);
    static bool LireJsonEnvironnement(TZUBEnvironnement& Environnement);

private:
    static TZUBEnvironnement Lire(const ZUBEnvironnement& Objet, bool AvecPaie);
    bool Ecrire(const TZUBEnvironnement& Environnement, const QString& JsonConfig);

    const std::unique_ptr<ZUBProduction> FService;
    bool FEstConnecte = false;
    bool FBaseUqaClientNomade = false;
};
