// The places of the accounting and fixed-asset modules in the opening of the firm and dossiers,
// in the management services and in the data layer's view of the open dossier.
#include "D_BDDCompta.h"

#include "CheminWindows.h"
#include "D_BDDImmo.h"
#include "U_DonneesDossier.h"
#include "U_DossierWeb.h"
#include "U_FinProgramme.h"
#include "U_ModulesApplications.h"
#include "U_ModulesDonnees.h"
#include "U_SynchroDocuments.h"
#include "U_TableORI.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBMoteurWebService.h"

#include <QDir>

#include <memory>

namespace {

// Connects the accounting and fixed-asset modules to the registries through which the program
// opens, closes and queries a dossier. The adapter classes have no fields: they look up the
// current data module at each call, so they stay valid when a module is freed and created again.
// Tables and web copies are given as null while closed, whereas the dossier's own databases are
// given whatever their state. InitialiserComptabilite() installs the web services, then the
// adapters, then the functions that free the modules.
TZUBTable* Ouverte(TZUBTable& Table)
{
    return Table.Active() ? &Table : nullptr;
}

// Asking for a table may create the accounting module; its tables are then still closed, so the
// answer is null and callers have to test it.
class TModuleComptaDossier : public TModuleCompta {
public:
    TZUBTable* TablePARAMETRE() const override { return Ouverte(DataModuleBDDCompta().TablePARAMETRE()); }
    TZUBTable* TableCABINET_PARAMETRE() const override { return Ouverte(DataModuleBDDCompta().TableCABINET_PARAMETRE()); }
    TZUBTable* TableCOMPTE() const override { return Ouverte(DataModuleBDDCompta().TableCOMPTE()); }
    TZUBTable* TableCOLLECTIF() const override { return Ouverte(DataModuleBDDCompta().TableCOLLECTIF()); }
    void OuvrirCommun(bool GestionAttente) override { DataModuleBDDCompta().OuvrirCommun(GestionAttente); }
    bool EstFonctionORI(const QString& FctCode) const override
    {
        // Linear search with an exact, case-sensitive comparison; an unknown code gives false.
        for (const TEnregORI& e : TableORI())
            if (e.FctCode == FctCode) return true;
        return false;
    }
};

class TApplicationCompta : public TModuleApplication {
public:
    bool OuvrirDossier(const QString& DosCode, bool Script, bool OuvrirDossierNetvane, bool LeverErreurSiPasOuvert,
                       bool VerifierReparerCompacterSiBesoin) override
    {
        return DataModuleBDDCompta().OuvrirDossier(DosCode, Script, OuvrirDossierNetvane, LeverErreurSiPasOuvert,
                                                   VerifierReparerCompacterSiBesoin);
    }
    QString CauseEchecOuverture() const override { return DataModuleBDDCompta().CauseEchecOuverture(); }
    void ModulesDossierOuverts() override
    {
        // The step is optional, and calling an empty std::function would throw, hence the test.
        if (const auto& rejouer = ServicesDossierCompta().RejouerDonneesWebEnAttente)
            rejouer();
    }
    void FermerDossier(bool GererAvancement) override { DataModuleBDDCompta().FermerDossier(GererAvancement); }
    void FermerCommun() override { DataModuleBDDCompta().FermerCommun(); }
    // The leading :: reaches the free function; without it the method would call itself without
    // end.
    bool UtiliserNPC() const override { return ::UtiliserNPC(); }
};

class TApplicationImmo : public TModuleApplication {
public:
    bool OuvrirDossier(const QString&, bool, bool, bool, bool VerifierReparerCompacterSiBesoin) override
    {
        DataModuleBDDImmo().OuvrirDossier(VerifierReparerCompacterSiBesoin);
        // Success is judged by the connection once the opening has returned. The other arguments
        // play no part for fixed assets.
        return DataModuleBDDImmo().DatabaseD_IMMO().Connected();
    }
    void FermerDossier(bool) override { DataModuleBDDImmo().FermerDossier(); }
};

// The open dossier's databases and exercise as the data layer's cascades read them.
class TDonneesDossierCompta : public TDonneesDossier {
public:
    TZUBDataBase* DatabaseD_COMPTA() const override { return &DataModuleBDDCompta().DatabaseD_COMPTA(); }
    TZUBDataBase* MySQLDataBaseDB_D_COMPTA() const override
    {
        TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
        return copie.Connected() ? &copie : nullptr;
    }
    TZUBDataBase* MySQLDatabaseDB_C_COMPTA() const override
    {
        // Tested first, so that _MySQLDatabaseDB_C_COMPTA(), a different method from the plain
        // accessor without the underscore, is not called for other firms.
        if (!CabinetAvecUqaClient())
            return nullptr;
        TZUBDataBase& copie = DataModuleBDDCompta()._MySQLDatabaseDB_C_COMPTA();
        return copie.Connected() ? &copie : nullptr;
    }
    TZUBDataBase* DatabaseD_IMMO() const override { return &DataModuleBDDImmo().DatabaseD_IMMO(); }
    TDateTime DateDebutExercice() const override { return ::DateDebutExercice(); }
    TDateTime DateFinExercice() const override { return ::DateFinExercice(); }
};


// The environment's web-copy preparation and document synchronisation as the accounting module's
// steps of a dossier's opening and closing. One synchroniser serves every dossier of the process.
void InstallerServicesWeb()
{
    TServicesDossierCompta& services = ServicesDossierCompta();
    services.InitBDDDossierWeb = [](TZUBDataBase& Copie, bool ConnecterBase) {
        return InitBDDDossierWeb(Copie, ConnecterBase, ConnecterBase, true);
    };
    services.PreparerCommunWeb = [](TZUBDataBase& Base) { PreparerCommunWeb(Base); };
    // Shared by the two handlers below, which keep it alive between an opening and its closing. A
    // std::function needs a copyable capture, which rules out a unique_ptr.
    auto synchro = std::make_shared<TSynchroDocuments>(QStringList{QStringLiteral("det"), QStringLiteral("cmt")}, nullptr);
    services.OuvertureDossierWebService = [synchro](TZUBDataBase& Base, const QString& Repertoire) {
        // The cast gives null when the database runs on another kind of engine; the closing
        // handler then skips FermetureDossier.
        synchro->SetMoteurWS(dynamic_cast<TZUBMoteurWebService*>(Base.Moteur()));
        // Only the folder creation uses the local form of the path; the synchroniser receives
        // Repertoire as given.
        QDir().mkpath(CheminWindows::VersLocal(Repertoire));
        synchro->OuvertureDossier(Repertoire);
    };
    services.FermetureDossierWebService = [synchro] {
        if (synchro->MoteurWS()) synchro->FermetureDossier();
        // Cleared after the closing, which still needs the engine, so that no pointer to this
        // dossier's engine remains for the next one.
        synchro->SetMoteurWS(nullptr);
    };
}

} // namespace

void InitialiserComptabilite()
{
    InstallerServicesWeb();
    // Registering creates the adapters only, not the data modules behind them.
    DefinirModuleCompta(std::make_unique<TModuleComptaDossier>());
    DefinirModuleApplication(aCompta, std::make_unique<TApplicationCompta>());
    DefinirModuleApplication(aImmo, std::make_unique<TApplicationImmo>());
    DefinirDonneesDossier(std::make_unique<TDonneesDossierCompta>());
    // Freeing a module that was never created is harmless here, since the accounting function
    // merely resets an empty holder.
    EnregistrerLiberationModule(QStringLiteral("Comptabilité"), LibererDataModuleBDDCompta);
    EnregistrerLiberationModule(QStringLiteral("Immobilisations"), LibererDataModuleBDDImmo);
}
