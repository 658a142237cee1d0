#pragma once
// The platform's two payroll services as the library gives them: the older one (ZUBPaie: dossier
// selection, web users of the payroll) and the newer product's (UqaZUBPaie: the dossier's payroll
// database, firm parameters, the document store's folders of payroll documents, document models,
// token check and downloads). Refusals are false or empty answers with the service's two texts;
// failures of the library itself are exceptions.

#include "UqaGed.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

// The payroll parameters of a firm (owned by the caller).
class ZUBPaieParametres {
public:
    virtual ~ZUBPaieParametres() = default;
    QString AdresseServeurDossiers;
    QString AdresseServeurCommuns;
    QString AdresseServiceCalcul;
};

// The older payroll service.
class ZUBPaie : public TDialogueUqaClient {
public:
    // User, password, server, database.
    virtual bool Connect(const QString& User, const QString& Pass, const QString& Serveur, const QString& Base) = 0;
    virtual void Deconnect() = 0;
    virtual void SupprimerConnexionsEnAttente() = 0;
    virtual bool SetCodeDossier(const QString& Sadrcode) = 0;
    // The employee of that payroll code uses the payroll's web portal.
    virtual bool isWebUser(const QString& EmpCodePaie) = 0;

    static std::unique_ptr<ZUBPaie> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TUqaClientAncienTivane";
    static constexpr bool TraceALaCreation = false;
};

// The newer payroll product's service. Unlike the other services, Connect takes the server and
// the database before the user, and answers through estConnecte.
class UqaZUBPaie : public TDialogueUqaClient {
public:
    virtual bool estConnecte() const = 0;
    virtual void Connect(const QString& Serveur, const QString& Base, const QString& User, const QString& Password,
                         const QString& CodeEnv) = 0;
    virtual void Deconnect() = 0;
    virtual void SupprimerConnexionsEnAttente() = 0;
    virtual bool SetCodeDossier(const QString& Sadrcode) = 0;
    // Creates or upgrades the selected dossier's payroll database.
    virtual bool creeMajBaseZUBPaie(const QString& PeriodeSurCreation) = 0;
    // nullptr when the platform gives none.
    virtual std::unique_ptr<ZUBPaieParametres> RecupererParametres(const QString& CodeCabinet) = 0;
    // Document identifiers; no value when the library returns no array.
    virtual std::optional<QStringList> GetDocumentsCritereCTTZUBPAIE(const ZUBFiltreCritere& Filtre) = 0;
    virtual std::optional<QStringList> GetDocumentDaaIdAvecCritereCTTZUBPAIE(const ZUBFiltreCritere& Filtre, int IdContrat) = 0;
    // The store's folders of the returned CRM reports, of the DSN declarations to deposit and of
    // the DSN deposit history.
    virtual QString RecupererArbogedidRetoursCRMs() = 0;
    virtual QString RecupererArbogedIdDSNADeposer() = 0;
    virtual QString RecupererArbogedIdDSNHistoDepot() = 0;
    // Document models of the dossier, of a firm and of a contract; nullptr when none.
    virtual std::unique_ptr<ZUBDocument> RecupererModeleDossier(const QString& IdentifiantModele, const QString& PaieModele) = 0;
    virtual std::unique_ptr<ZUBDocument> RecupererModeleCabinet(int AdrIdDossierCabinet, const QString& IdentifiantModele,
                                                                const QString& PaieModele) = 0;
    virtual std::unique_ptr<ZUBDocument> RecupererModeleContrat(const QString& IdentifiantModele, int IdContrat,
                                                                const QString& PaieModele) = 0;
    virtual void SauverModeleDossier(const QString& IdentifiantModele, const QString& Fichier, const QString& PaieModele) = 0;
    virtual void SauverModeleCabinet(int AdrIdDossierCabinet, const QString& IdentifiantModele, const QString& Fichier,
                                     const QString& PaieModele) = 0;
    // The file comes before the contract here, unlike RecupererModeleContrat.
    virtual void SauverModeleContrat(const QString& IdentifiantModele, const QString& Fichier, int IdContrat,
                                     const QString& PaieModele) = 0;
    virtual bool ValiderTokenAsync(const QString& Token) = 0;
    virtual QString TelechargerDocumentsEtabOndal(int IdEtab, int PlanClass) = 0;

    static std::unique_ptr<UqaZUBPaie> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TUqaClientZUBPaie";
    static constexpr bool TraceALaCreation = false;
};
