#pragma once
// The platform's accounting-exchange service of a dossier: whether it is set up, the accounts sent
// to it, the export of the entries of a period and the export dates. Freeing the wrapper closes
// its connections to the platform.

#include "UqaClient.h"

class TLiaisonZEQ : public TDialogueUqaClient {
public:
    // Connects with the credentials of the collaborator logged in to the platform in this session.
    virtual bool Connecter() = 0;
    virtual bool DefinirCodeDossier(const QString& CodeDossier) = 0;
    // The service is set up for the dossier; the dossier is known to it.
    virtual bool VerifierZeqActif() = 0;
    virtual bool VerifierDossierDansZeq() = 0;
    // The platform's answer code for an account sent (0 when accepted).
    virtual int AjouterCompteZeq(const QString& Code, const QString& Libelle) = 0;
    virtual bool Appliquer() = 0;
    // Exports the entries of the period ("yyyymmdd") as JSON files into Repertoire, with their
    // attached pieces when asked; the platform's answer code.
    virtual int CreerFichierJSON(const QString& Repertoire, const QString& DateDeb, const QString& DateFin,
                                 bool AvecPieceJointe) = 0;
    virtual QString RecupererExportDate() = 0;
    virtual int EnvoyerExportDate(const QString& DateExport) = 0;
    virtual QString RecupererDateDernierExport() = 0;

    static std::unique_ptr<TLiaisonZEQ> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TLiaisonZEQ";
    static constexpr bool TraceALaCreation = false;
};
