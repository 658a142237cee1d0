#pragma once
// The platform's SQL tools: a maintenance connection to a SQL server, and the existence, backup,
// restore and deletion of its databases. Refusals are false answers with the platform's texts.

#include "UqaClient.h"

// What a backup saves and where; what a restore reads and into which database.
struct ZUBFiltreSauvegarde {
    QString nomBase;
    QString repertoire;
    QString fichier;
};
struct ZUBFiltreRestauration {
    QString nomBase;
    QString fichier;
};

class ZUBOutilsSql : public TDialogueUqaClient {
public:
    virtual bool ConnectMaintenance(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse) = 0;
    virtual bool isBaseExiste(const QString& NomBase) = 0;
    virtual bool Sauvegarde(const ZUBFiltreSauvegarde& Filtre) = 0;
    virtual bool Restaure(const ZUBFiltreRestauration& Filtre) = 0;
    virtual bool supprime(const QString& NomBase) = 0;

    static std::unique_ptr<ZUBOutilsSql> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TZUBOutils";
    static constexpr bool TraceALaCreation = false;
};
