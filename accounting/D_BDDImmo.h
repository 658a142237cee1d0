#pragma once
// The fixed assets of the open dossier, held for the whole process by one data module reached
// through DataModuleBDDImmo(): the dossier's fixed-asset database "DB_D_IMMO" (D_IMMO.MDB for the
// Jet engine), its table datasets, the dossier's fixed-asset accounts (COMPTE rows of class 2 of
// the accounting database) and the ranges of the assets. It computes no depreciation: it holds
// the records and keeps them consistent (relation tree, ranges).
//
// The dossier opening opens it right after the accounting data, which must be open, and closes
// it with the dossier. Main thread.

#include "TDataSource.h"
#include "TMemDataSet.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBTable.h"

#include <QString>

#include <memory>
#include <optional>

class TZUBQuery;

// The lowest and highest asset number, asset account, section and grouping code, and the latest
// and earliest acquisition date (dates as text in the process format, empty without date).
struct TMasquesImmo {
    QString NumMin, NumMax, NpciMin, NpciMax, SecMin, SecMax, RegMin, RegMax, DateMax, DateMin;
};

class TDataModuleBDDImmo {
public:
    TDataModuleBDDImmo();
    ~TDataModuleBDDImmo();
    TDataModuleBDDImmo(const TDataModuleBDDImmo&) = delete;
    TDataModuleBDDImmo& operator=(const TDataModuleBDDImmo&) = delete;

    TDataSource DataSourceIMMOBILISATIONS;
    // The dossier's fixed-asset accounts, index "PrimaryKey" on CPT_CODE.
    TMemDataSet kbmMemTableCOMPTE_IMMO;
    // The ranges must be reloaded after the deletion under way.
    bool RechargerMasque = false;

    TZUBDataBase& DatabaseD_IMMO() const { return *FDatabaseD_IMMO; }
    TZUBTable& TableIMMOBILISATIONS() const { return *FTableIMMOBILISATIONS; }
    TZUBTable& TableSECTION() const { return *FTableSECTION; }
    TZUBTable& TableREGROUPEMENT_IMMO() const { return *FTableREGROUPEMENT_IMMO; }
    TZUBTable& TablePARAMS() const { return *FTablePARAMS; }
    TZUBTable& TableCESSIONS() const { return *FTableCESSIONS; }
    TZUBTable& TableIMMO_MANUELLES() const { return *FTableIMMO_MANUELLES; }
    TZUBTable& TableARCHIVAGE_IMMO() const { return *FTableARCHIVAGE_IMMO; }
    TZUBTable& TableIMMO_MANUELLES_FIS() const { return *FTableIMMO_MANUELLES_FIS; }
    TZUBTable& TablePLAFOND_VEH_PART() const { return *FTablePLAFOND_VEH_PART; }
    TZUBQuery& QueryCOMPTE_IMMO() const { return *FQueryCOMPTE_IMMO; }
    // Read from the assets the first time they are asked for after the opening, a reload or a
    // deletion of an end of a range; empty while no dossier is open.
    const TMasquesImmo& MasquesImmo() const;

    // Opens the database of the open dossier (EGestion "Dossier de comptabilité non ouvert !"
    // without one); a table that fails to open is only traced.
    void OuvrirDossier(bool VerifierReparerCompacterSiBesoin);
    void FermerDossier();
    // Every table refreshed, then the ranges reloaded.
    void Rafraichir();
    // The ranges are read again when next asked for.
    void ChargementMasque();
    // Posts every table being edited or inserted.
    void ToutValider();
    // Attaches again the handlers of TableIMMOBILISATIONS that keep the ranges current.
    void BrancherEvenementImmo();
    int NBImmo();
    int NBManuelle();
    int NBManuelleFis();

private:
    void CreerTables();
    void CreerChampsIMMOBILISATIONS();
    void OuvrirTable(TZUBTable& Table);
    void ChargerComptesImmo();

    std::unique_ptr<TZUBDataBase> FDatabaseD_IMMO;
    std::unique_ptr<TZUBTable> FTableIMMOBILISATIONS;
    std::unique_ptr<TZUBTable> FTableSECTION;
    std::unique_ptr<TZUBTable> FTableREGROUPEMENT_IMMO;
    std::unique_ptr<TZUBTable> FTablePARAMS;
    std::unique_ptr<TZUBTable> FTableCESSIONS;
    std::unique_ptr<TZUBTable> FTableIMMO_MANUELLES;
    std::unique_ptr<TZUBTable> FTableARCHIVAGE_IMMO;
    std::unique_ptr<TZUBTable> FTableIMMO_MANUELLES_FIS;
    std::unique_ptr<TZUBTable> FTablePLAFOND_VEH_PART;
    std::unique_ptr<TZUBQuery> FQueryCOMPTE_IMMO;
    TMasquesImmo LireMasques() const;

    mutable std::optional<TMasquesImmo> FMasquesImmo;
    // The post under way inserts an asset.
    bool FInsertionImmo = false;
};

// The module, created on first call.
TDataModuleBDDImmo& DataModuleBDDImmo();
// Frees the module (the end of the program; tests between cases).
void LibererDataModuleBDDImmo();
