// The fixed-asset data module.
#include "D_BDDImmo.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_OuvertureDossier.h"
#include "U_RelationsLedvane.h"
#include "U_UtilsDivers.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBChampsSQLite.h"
#include "U_ZUBDAL.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBIntegrites.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBQuery.h"

#include <utility>

namespace {

const QString BDDImmo = QStringLiteral("DB_D_IMMO");
const QString ContexteOuverture = QStringLiteral("TDataModuleBDDImmo.OuvrirDossier");

// The single instance sits in a function-local static, so it is built on first use.
// DataModuleBDDImmo() fills it and LibererDataModuleBDDImmo() empties it.
std::unique_ptr<TDataModuleBDDImmo>& InstanceImmo()
{
    static std::unique_ptr<TDataModuleBDDImmo> instance;
    return instance;
}

// Binds a dataset to its base, table and "PrimaryKey" index without opening it, so the constructor
// can build every table before any dossier is open.
std::unique_ptr<TZUBTable> Table(TZUBDataBase& Base, const QString& Nom, TZUBModeChargement Mode = mcComplet)
{
    auto table = std::make_unique<TZUBTable>(QStringLiteral("Table") + Nom);
    table->SetDataBase(&Base);
    table->SetTableName(Nom);
    table->SetIndexName(QStringLiteral("PrimaryKey"));
    table->SetModeChargement(Mode);
    return table;
}

void Libelle(TZUBTable& Table, const char* Champ, const QString& Texte, bool Visible = true)
{
    // The field must already exist in the dataset, so its fields are created before this is
    // called.
    TField& champ = Table.FieldByName(QString::fromLatin1(Champ));
    champ.DisplayLabel = Texte;
    champ.Visible = Visible;
}

} // namespace

TDataModuleBDDImmo::TDataModuleBDDImmo()
    : DataSourceIMMOBILISATIONS(nullptr, QStringLiteral("DataSourceIMMOBILISATIONS")),
      kbmMemTableCOMPTE_IMMO(QStringLiteral("kbmMemTableCOMPTE_IMMO"))
{
    FDatabaseD_IMMO = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseD_IMMO"));
    FDatabaseD_IMMO->SetDatabaseName(BDDImmo);
    FDatabaseD_IMMO->SetTablesChargeesEnComplet({QStringLiteral("PARAMS"), QStringLiteral("PLAFOND_VEH_PART"),
                                                 QStringLiteral("REGROUPEMENT_IMMO"), QStringLiteral("SECTION"),
                                                 QStringLiteral("VERSION")});
    // Comes last because each table and its events refer to the database object created above.
    CreerTables();
}

TDataModuleBDDImmo::~TDataModuleBDDImmo()
{
    // The archive dataset is a detail of IMMOBILISATIONS through DataSourceIMMOBILISATIONS, so it
    // goes before its master. The other tables follow in reverse order of declaration, and the
    // database object, declared before them, outlives them all.
    FTableARCHIVAGE_IMMO.reset();
    FTableIMMOBILISATIONS.reset();
}

void TDataModuleBDDImmo::CreerTables()
{
    TZUBDataBase& base = *FDatabaseD_IMMO;
    FTableIMMOBILISATIONS = Table(base, QStringLiteral("IMMOBILISATIONS"));
    DataSourceIMMOBILISATIONS.SetDataSet(FTableIMMOBILISATIONS.get());
    FTableSECTION = Table(base, QStringLiteral("SECTION"));
    FTableSECTION->AddField(QStringLiteral("CODE_SEC"), ftString, 20).DisplayLabel = QStringLiteral("Section");
    FTableSECTION->AddField(QStringLiteral("LIB_SEC"), ftString, 50).DisplayLabel = QStringLiteral("Libellé");
    FTableREGROUPEMENT_IMMO = Table(base, QStringLiteral("REGROUPEMENT_IMMO"));
    FTableREGROUPEMENT_IMMO->AddField(QStringLiteral("CODE_REG"), ftString, 20).DisplayLabel = QStringLiteral("Regroupement");
    FTableREGROUPEMENT_IMMO->AddField(QStringLiteral("LIB_REG"), ftString, 50).DisplayLabel = QStringLiteral("Libellé");
    FTablePARAMS = Table(base, QStringLiteral("PARAMS"), mcPartiel);
    FTableCESSIONS = Table(base, QStringLiteral("CESSION"));
    FTableIMMO_MANUELLES = Table(base, QStringLiteral("IMMO_MANUELLES"));
    FTableARCHIVAGE_IMMO = Table(base, QStringLiteral("ARCHIVAGE_IMMO"));
    // Links the archive rows to the current asset by IM_NUM. The data source must already point at
    // IMMOBILISATIONS, which is why that table is built first.
    FTableARCHIVAGE_IMMO->SetMasterFields(QStringLiteral("IM_NUM"));
    FTableARCHIVAGE_IMMO->SetMasterSource(&DataSourceIMMOBILISATIONS);
    FTableIMMO_MANUELLES_FIS = Table(base, QStringLiteral("IMMO_MANUELLES_FIS"));
    FTablePLAFOND_VEH_PART = Table(base, QStringLiteral("PLAFOND_VEH_PART"));
    FQueryCOMPTE_IMMO = std::make_unique<TZUBQuery>(QStringLiteral("QueryCOMPTE_IMMO"));
    FQueryCOMPTE_IMMO->SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
    // The Jet wildcard keeps the accounts whose code begins with 2: "2154" is read, "1202" is not.
    // The rows come from the accounting base, not from DB_D_IMMO.
    FQueryCOMPTE_IMMO->SetSQL(QStringLiteral("SELECT CPT_CODE, CPT_LIB FROM COMPTE WHERE CPT_CODE LIKE  \"2*\""));
    // The same handler serves opening and refreshing, so the in-memory copy of the accounts
    // follows the query without its callers having to reload it.
    auto comptes = [this](TMemDataSet&) { ChargerComptesImmo(); };
    FQueryCOMPTE_IMMO->Events().AfterOpen = comptes;
    FQueryCOMPTE_IMMO->Events().AfterRefresh = comptes;
    BrancherEvenementImmo();
}

// The fields of the assets are those of the table (read from its structure), with the asset's
// current net book values, which the module declares and leaves to the fixed-asset windows.
void TDataModuleBDDImmo::CreerChampsIMMOBILISATIONS()
{
    TZUBTable& immo = *FTableIMMOBILISATIONS;
    // The module outlives a dossier. Fields kept from an earlier opening are not declared again,
    // which would add the three calculated ones twice.
    if (immo.FieldCount() > 0)
        return;
    // Needs the open base, since the fields are read from the table's structure. Everything is
    // then hidden, so a column is shown only if it is labelled visible below.
    FDatabaseD_IMMO->CreerChampsPersistantsTable(immo);
    for (int i = 0; i < immo.FieldCount(); ++i)
        immo.Fields(i).Visible = false;
    Libelle(immo, "IM_NUM", QStringLiteral("Numéro"));
    Libelle(immo, "IM_LIB", QStringLiteral("Libellé"));
    Libelle(immo, "IM_NPCI", QStringLiteral("Compte"));
    Libelle(immo, "IM_STRUCT", QStringLiteral("Structure"));
    Libelle(immo, "IM_CPT_VIR", QStringLiteral("Compte Orig."), false);
    for (const char* nom : {"IM_ECO_VNC", "IM_FIS_VNC", "IM_ACTUELLE"}) {
        TField& champ = immo.AddField(QString::fromLatin1(nom), ftCurrency);
        // Calculated fields have no column in the table: their values are never written to
        // IMMOBILISATIONS.
        champ.FieldKind = fkCalculated;
        champ.Visible = false;
    }
}

// Keeps the cached number range in step with insertions and deletions. A deletion at an end of the
// range cannot tell what the new end is, so the cache is dropped; an insertion can only widen it,
// so it is adjusted in place.
void TDataModuleBDDImmo::BrancherEvenementImmo()
{
    TDataSetEvents& evenements = FTableIMMOBILISATIONS->Events();
    evenements.BeforeDelete = [this](TMemDataSet& Immo) {
        // Ranges not read yet are read after the deletion anyway.
        const QString numero = Immo.FieldByName(QStringLiteral("IM_NUM")).AsString();
        // Decided before the deletion, while the row can still be read. With a range "0001" to
        // "0040", deleting "0040" asks for a reload and deleting "0020" does not.
        RechargerMasque = FMasquesImmo && (numero == FMasquesImmo->NumMax || numero == FMasquesImmo->NumMin);
    };
    evenements.AfterDelete = [this](TMemDataSet&) {
        if (RechargerMasque)
            ChargementMasque();
    };
    // A new asset widens the number range once it is written, when its number is known.
    evenements.BeforePost = [this](TMemDataSet& Immo) { FInsertionImmo = Immo.State() == dsInsert; };
    evenements.AfterPost = [this](TMemDataSet& Immo) {
        // Ranges not read yet will be read with the new asset in them.
        const bool insertion = std::exchange(FInsertionImmo, false);
        if (!insertion || !FMasquesImmo)
            return;
        TMasquesImmo& masques = *FMasquesImmo;
        const QString numero = Immo.FieldByName(QStringLiteral("IM_NUM")).AsString();
        // The first asset of an empty table is both ends of the range.
        if (masques.NumMin.isEmpty())
            masques.NumMin = numero;
        // Numbers are compared as text. With "0003" to "0010", a new "0012" becomes the maximum.
        // In an empty table NumMin has just been set to "0012", and "0012" is greater than the
        // empty NumMax, so both ends get it.
        if (numero > masques.NumMax)
            masques.NumMax = numero;
        else if (numero < masques.NumMin)
            masques.NumMin = numero;
    };
}

// A table that cannot be opened is logged and the opening goes on with the next one. Only
// Exception and its descendants are held back here.
void TDataModuleBDDImmo::OuvrirTable(TZUBTable& Table)
{
    Tracer(ContexteOuverture, QStringLiteral("Ouverture table \"%1\"").arg(Table.TableName()));
    try {
        Table.FastOpen();
    } catch (const Exception& e) {
        ZUBLog::Ecrire(QStringLiteral("TDataModuleBDDImmo.Ouvrir Table FastOpen"), e.Message());
    }
}

// The order matters: choose the engine, open the base, create the fields from its structure, then
// open the tables. The accounting module must be ready first, because its engine is reused and its
// accounts are queried at the end.
void TDataModuleBDDImmo::OuvrirDossier(bool VerifierReparerCompacterSiBesoin)
{
    if (!DossierOuvert())
        throw EGestion(QStringLiteral("Dossier de comptabilité non ouvert !"));
    AjouterApplisDossier(CodeCabinet(), CodeDossier(), TAppli{aImmo});
    TZUBDataBase& base = *FDatabaseD_IMMO;
    // The fixed assets live where the dossier's accounting database lives.
    const TTypeMoteurZUB type = TypeMoteurDossier(CodeDossier(), TAppli{aCompta});
    TZUBDataBase& compta = DataModuleBDDCompta().DatabaseD_COMPTA();
    // With an accounting engine present, this base refers to it instead of creating its own.
    // FermerDossier() gives that reference back.
    if (compta.Moteur())
        base.CreerMoteurReference(type, compta, true);
    else
        base.CreerMoteur(type);
    base.SetNomTableVersion(type == TTypeMoteurZUB::MySQL ? ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(base.DatabaseName())
                                                          : QStringLiteral("VERSION"));
    ::OuvrirBaseDossier(CodeCabinet(), CodeDossier(), ParametrageCommun().RepCompta, QStringLiteral("D_IMMO.MDB"), base,
                        VerifierReparerCompacterSiBesoin);
    if (AutoriserGestionRelations(base))
        CreerIntegrites<TIntegritesD_IMMO>(base);
    CreerChampsIMMOBILISATIONS();
    OuvrirTable(*FTableSECTION);
    OuvrirTable(*FTableREGROUPEMENT_IMMO);
    OuvrirTable(*FTableIMMOBILISATIONS);
    // Forgets the ranges of the dossier opened before; they are read when first asked for.
    ChargementMasque();
    for (TZUBTable* table : {FTableIMMO_MANUELLES.get(), FTableIMMO_MANUELLES_FIS.get(), FTablePLAFOND_VEH_PART.get(),
                             FTableARCHIVAGE_IMMO.get(), FTableCESSIONS.get()})
        OuvrirTable(*table);
    // PARAMS gets a new dataset at each opening, which destroys the previous one. A reference
    // taken from TablePARAMS() earlier must not be kept across this call.
    FTablePARAMS = ZUBBdd::CreerTable(BDDImmo, QStringLiteral("PARAMS"), QStringLiteral("PrimaryKey"), false);
    FTablePARAMS->Name = QStringLiteral("TablePARAMS");
    Tracer(ContexteOuverture, QStringLiteral("Ouverture table \"PARAMS\""));
    // Opened directly rather than through OuvrirTable(), so a failure here reaches the caller
    // instead of being only logged.
    FTablePARAMS->Open();
    // Guarantees that PARAMS has a row to read and edit, even in a new base.
    if (FTablePARAMS->IsEmpty()) {
        FTablePARAMS->Append();
        FTablePARAMS->Post();
    }
    // Closed first so that Open() runs again for this dossier and its AfterOpen handler reloads
    // the account list.
    FQueryCOMPTE_IMMO->Close();
    FQueryCOMPTE_IMMO->Open();
}

// Rebuilds the copy from nothing: the fields take their type and size from the query just opened,
// then the rows are loaded. The query must therefore be open.
void TDataModuleBDDImmo::ChargerComptesImmo()
{
    TMemDataSet& comptes = kbmMemTableCOMPTE_IMMO;
    comptes.Close();
    comptes.RemoveFields();
    for (const TField* champ : {&FQueryCOMPTE_IMMO->FieldByName(QStringLiteral("CPT_CODE")),
                                &FQueryCOMPTE_IMMO->FieldByName(QStringLiteral("CPT_LIB"))}) {
        TField& copie = comptes.AddField(champ->FieldName(), champ->DataType(), champ->Size());
        copie.DisplayLabel = champ->FieldName() == u"CPT_CODE" ? QStringLiteral("Numéro") : QStringLiteral("Libellé");
    }
    // The index definition may remain from an earlier load, so it is added only when it is not
    // found.
    if (!comptes.FindIndexDef(QStringLiteral("PrimaryKey")))
        comptes.AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("CPT_CODE"), ixPrimary);
    comptes.SetIndexName(QStringLiteral("PrimaryKey"));
    comptes.Open();
    comptes.LoadFromDataSet(*FQueryCOMPTE_IMMO);
}

void TDataModuleBDDImmo::FermerDossier()
{
    if (!DossierOuvert())
        return;
    FDatabaseD_IMMO->Close();
    // On the server the fixed assets share the accounting base's session: let go with the
    // dossier, it ends once both bases are closed, as it did when each base had its own.
    if (auto* mysql = dynamic_cast<TZUBMoteurMySQL*>(FDatabaseD_IMMO->Moteur()); mysql && !mysql->Createur())
        mysql->SetMySQLDataBase(nullptr);
}

void TDataModuleBDDImmo::Rafraichir()
{
    for (TZUBTable* table : {FTableIMMOBILISATIONS.get(), FTableSECTION.get(), FTableREGROUPEMENT_IMMO.get(),
                             FTablePARAMS.get(), FTableCESSIONS.get(), FTableIMMO_MANUELLES.get(),
                             FTableARCHIVAGE_IMMO.get(), FTableIMMO_MANUELLES_FIS.get(), FTablePLAFOND_VEH_PART.get()})
        RafraichirTables({table});
    // The refreshed rows may include assets changed elsewhere, so the cached ranges can no longer
    // be relied on.
    ChargementMasque();
}

void TDataModuleBDDImmo::ChargementMasque()
{
    // Dropping the cache also settles any reload requested by a deletion.
    RechargerMasque = false;
    FMasquesImmo.reset();
}

// Reads on demand and caches, hence the mutable member. The reference points into that cache: copy
// what must survive a reload, a refresh or the deletion of an end asset.
const TMasquesImmo& TDataModuleBDDImmo::MasquesImmo() const
{
    static const TMasquesImmo aucun;
    // The empty answer is not cached, so the first call after the base is connected reads the real
    // ranges.
    if (!FMasquesImmo && !FDatabaseD_IMMO->Connected())
        return aucun;
    if (!FMasquesImmo)
        FMasquesImmo = LireMasques();
    return *FMasquesImmo;
}

// Aggregates without GROUP BY give one row even for an empty table, with null values. These become
// empty texts, which is how AfterPost recognises a first asset.
TMasquesImmo TDataModuleBDDImmo::LireMasques() const
{
    auto requete = ZUBBdd::CreerRequete(
        *FDatabaseD_IMMO,
        QStringLiteral("SELECT MIN(IM_NUM) AS NUM_MIN, MAX(IM_NUM) AS NUM_MAX, MIN(IM_NPCI) AS NPCI_MIN, MAX(IM_NPCI) AS "
                       "NPCI_MAX, MIN(IM_SEC) AS SEC_MIN, MAX(IM_SEC) AS SEC_MAX, MIN(IM_REG) AS REG_MIN, MAX(IM_REG) AS "
                       "REG_MAX, MAX(IM_DATE) AS DATE_MAX, MIN(IM_DATE) AS DATE_MIN FROM IMMOBILISATIONS"),
        true);
    auto texte = [&requete](const char* Champ) { return VarToStr(requete->FieldByName(QString::fromLatin1(Champ)).Value()); };
    // A Jet file on SQLite gives the dates of an aggregate as their stored text.
    auto date = [&requete](const char* Champ) {
        const TField& champ = requete->FieldByName(QString::fromLatin1(Champ));
        if (champ.IsNull())
            return QString();
        const TDateTime valeur = IsTextType(champ.DataType()) ? TWideMemoFieldSQLite::AsDateTime(champ) : champ.AsDateTime();
        // A zero date counts as no date.
        return valeur == 0 ? QString() : DateToStr(valeur);
    };
    // Filled by position: this order must match the members of TMasquesImmo, where DateMax comes
    // before DateMin.
    return {texte("NUM_MIN"), texte("NUM_MAX"), texte("NPCI_MIN"), texte("NPCI_MAX"), texte("SEC_MIN"),
            texte("SEC_MAX"), texte("REG_MIN"), texte("REG_MAX"), date("DATE_MAX"), date("DATE_MIN")};
}

// Datasets in browse state are left alone. An exception from one Post() stops the loop, leaving
// the tables after it unposted.
void TDataModuleBDDImmo::ToutValider()
{
    for (TZUBTable* table : {FTableIMMOBILISATIONS.get(), FTableSECTION.get(), FTableREGROUPEMENT_IMMO.get(),
                             FTablePARAMS.get(), FTableCESSIONS.get(), FTableIMMO_MANUELLES.get(),
                             FTableARCHIVAGE_IMMO.get(), FTableIMMO_MANUELLES_FIS.get(), FTablePLAFOND_VEH_PART.get()})
        if (table->State() == dsEdit || table->State() == dsInsert)
            table->Post();
}

int TDataModuleBDDImmo::NBImmo()
{
    return FTableIMMOBILISATIONS->RecordCount();
}

int TDataModuleBDDImmo::NBManuelle()
{
    return FTableIMMO_MANUELLES->RecordCount();
}

int TDataModuleBDDImmo::NBManuelleFis()
{
    return FTableIMMO_MANUELLES_FIS->RecordCount();
}

TDataModuleBDDImmo& DataModuleBDDImmo()
{
    auto& instance = InstanceImmo();
    if (!instance)
        instance = std::make_unique<TDataModuleBDDImmo>();
    return *instance;
}

// References obtained from DataModuleBDDImmo() die here; the next call to it builds a new,
// unopened module.
void LibererDataModuleBDDImmo()
{
    InstanceImmo().reset();
}
