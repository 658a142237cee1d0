#pragma once
// The platform's payroll services as the program uses them. Both wrappers keep their connection
// and the dossier selected between calls, so that selecting the same dossier again costs nothing;
// a refused selection forgets the dossier. Their credentials and the open dossier come from five
// operations that the program's wrappers fill from the logged-in collaborator and the platform's
// settings. Refusals are false or empty answers with the service's texts (MessageErreur,
// MessageErreurComplet), written to the trace on success and to the error report on refusal.

#include "UqaPaie.h"

#include <memory>

// What the two payroll wrappers share: connection and dossier selection.
class TUqaClientBasePaie {
public:
    TUqaClientBasePaie() = default;
    virtual ~TUqaClientBasePaie() = default;
    TUqaClientBasePaie(const TUqaClientBasePaie&) = delete;
    TUqaClientBasePaie& operator=(const TUqaClientBasePaie&) = delete;

    bool EstConnecte() const { return FEstConnecte; }
    // The dossier selected; empty before the first selection and after a refused one.
    const QString& CodeAdresse() const { return FCodeAdresse; }
    QString MessageErreur() const { return Service().GetMessageErreur(); }
    QString MessageErreurComplet() const { return Service().GetMessageErreurComplet(); }

    bool Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse, const QString& NomBase);
    // With the logged-in collaborator and the platform's server and database.
    bool Connecter();
    // Closes the service's connections when connected; not connected afterwards, even when the
    // service fails to close them.
    void Deconnecter();
    // Connects first when needed. With Optimise, the dossier already selected is not asked again.
    bool SelectionnerDossier(const QString& PCodeAdresse, bool Optimise = true);
    // The open dossier.
    bool SelectionnerDossier();

protected:
    virtual QString LireUtilisateur() = 0;
    virtual QString LireMotDePasse() = 0;
    virtual QString LireAdresse() = 0;
    virtual QString LireNomBase() = 0;
    virtual QString LireCodeAdresseDossier() = 0;

    // The service's own calls.
    virtual bool ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                  const QString& NomBase) = 0;
    virtual void FermerService() = 0;
    virtual bool DefinirDossierService(const QString& Code) = 0;
    virtual const TDialogueUqaClient& Service() const = 0;
    // "FIZUBPaie" or "FIUqaZUBPaie", the start of the lines written.
    virtual QString Prefixe() const = 0;

    // " (<short text>/<full text>)" of the service's last call.
    QString TextesErreur() const;
    // Writes Ligne to the trace when Reussi, else to the error report.
    static void Ecrire(bool Reussi, const QString& Ligne);
    // The service's closing calls of a wrapper being freed; a failure there goes to the report.
    void DeconnecterEnFin() noexcept;

private:
    bool FEstConnecte = false;
    QString FCodeAdresse;
};

// Over the older payroll service.
class TUqaClientBaseAncienTivane : public TUqaClientBasePaie {
public:
    explicit TUqaClientBaseAncienTivane(std::unique_ptr<ZUBPaie> Proxy);
    ~TUqaClientBaseAncienTivane() override;

    // Whether the employee of that payroll code uses the payroll's web portal; false when the
    // dossier cannot be selected.
    bool EstUtilisateurWeb(const QString& CodeSal, const QString& PCodeAdresse);
    bool EstUtilisateurWeb(const QString& CodeSal);

protected:
    bool ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                          const QString& NomBase) override;
    void FermerService() override;
    bool DefinirDossierService(const QString& Code) override { return FProxy->SetCodeDossier(Code); }
    const TDialogueUqaClient& Service() const override { return *FProxy; }
    QString Prefixe() const override { return QStringLiteral("FIZUBPaie"); }

private:
    const std::unique_ptr<ZUBPaie> FProxy;
};

// Over the newer payroll product's service.
class TUqaClientBaseZUBPaie : public TUqaClientBasePaie {
public:
    explicit TUqaClientBaseZUBPaie(std::unique_ptr<UqaZUBPaie> Proxy);
    ~TUqaClientBaseZUBPaie() override;

    // Creates or upgrades the dossier's payroll database; false when the dossier cannot be
    // selected.
    bool CreerOuMajBasePaie(const QString& PCodeAdresse, const QString& PeriodeSurCreation = QString());
    bool CreerOuMajBasePaie();
    bool CreerOuMajBasePaieSurPeriode(const QString& Periode);
    // The firm's payroll parameters (the caller owns them); nullptr when the platform gives none
    // or the connection fails.
    std::unique_ptr<ZUBPaieParametres> RecupererParametres(const QString& CodeCabinet);
    // The store's folders of the payroll documents; false, Arbogedid empty, without a connection,
    // without a dossier selected, or on the platform's refusal.
    bool RecupererArbogedidCRMs(QString& Arbogedid);
    bool RecupererArbogedIdDSNADeposer(QString& Arbogedid);
    bool RecupererArbogedIdDSNHistoDepot(QString& Arbogedid);
    // Document models of a firm, a contract and the dossier: the empty document when the
    // connection fails or the platform has none.
    TZUBDocument RecupererModeleCabinet(int AdrIdDossierLieCabinet, const QString& IdentifiantModele);
    TZUBDocument RecupererModeleContrat(const QString& IdentifiantModele, int IdContrat);
    TZUBDocument RecupererModeleDossier(const QString& IdentifiantModele);
    // Nothing is saved when the connection fails.
    void SauverModeleCabinet(int AdrIdDossierLieCabinet, const QString& IdentifiantModele, const QString& Fichier);
    void SauverModeleContrat(const QString& IdentifiantModele, const QString& Fichier, int IdContrat);
    void SauverModeleDossier(const QString& IdentifiantModele, const QString& Fichier);
    // Document identifiers in the platform's order; empty when the connection fails or the
    // platform gives no list.
    QStringList GetDocumentsCritereCTTZUBPAIE(const ZUBFiltreCritere& Filtre);
    QStringList GetDocumentDaaIdAvecCritereCTTZUBPAIE(const ZUBFiltreCritere& Filtre, int IdContrat);
    QString TelechargerDocumentsEtabOndal(int IdEtab, int PlanClass);
    bool ValiderTokenAsync(const QString& Token);

protected:
    bool ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                          const QString& NomBase) override;
    void FermerService() override;
    bool DefinirDossierService(const QString& Code) override { return FProxy->SetCodeDossier(Code); }
    const TDialogueUqaClient& Service() const override { return *FProxy; }
    QString Prefixe() const override { return QStringLiteral("FIUqaZUBPaie"); }

private:
    bool RecupererDossierGed(const char* Membre, QString (UqaZUBPaie::*Lecture)(), QString& Arbogedid);
    bool AssurerConnexion() { return EstConnecte() || Connecter(); }

    const std::unique_ptr<UqaZUBPaie> FProxy;
};

// The program's payroll wrappers: the logged-in collaborator's code and password, the platform's
// SQL server and database, and the open dossier's code in the document store.
class TUqaClientAncienTivane : public TUqaClientBaseAncienTivane {
public:
    using TUqaClientBaseAncienTivane::TUqaClientBaseAncienTivane;
    // A new wrapper made through the wrapper factory; EZUBException "Echec d'instanciation de
    // l'objet" when the platform gives none.
    static std::unique_ptr<TUqaClientAncienTivane> Instancier();

protected:
    QString LireUtilisateur() override;
    QString LireMotDePasse() override;
    QString LireAdresse() override;
    QString LireNomBase() override;
    QString LireCodeAdresseDossier() override;
};

class TUqaClientZUBPaie : public TUqaClientBaseZUBPaie {
public:
    using TUqaClientBaseZUBPaie::TUqaClientBaseZUBPaie;
    static std::unique_ptr<TUqaClientZUBPaie> Instancier();
    // The platform code of the firm that holds the dossier; empty for an empty code, without a
    // connection wrapper, an unreachable server or a refused connection. A platform failure while
    // reading the dossier raises EConnexionUqa.
    static QString GetCodeCabinet(const QString& AdrCode);

protected:
    QString LireUtilisateur() override;
    QString LireMotDePasse() override;
    QString LireAdresse() override;
    QString LireNomBase() override;
    QString LireCodeAdresseDossier() override;
};
