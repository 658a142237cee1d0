#pragma once
// The dataset of one table of a database. Its records are read through the database's engine in
// one of three load modes and its changes are written back through the same engine, at once.
//
// - mcComplet: every record with every field is read when the table opens.
// - mcPartiel: every record is read with the fields of the table's indexes only; the other fields
//   of a record are read, by groups of records, the first time the record is read.
// - mcRecherche: nothing is read at opening; FindKey fetches the record it looks for, and the
//   table cannot be browsed unless AutoriserModif is set. Memory holds the current record only:
//   a record found by key or posted takes the place of the others, which the database holds
//   (a key search reads them again), so that a table written record after record does not
//   hold them all. A table that may be browsed keeps what it read and wrote.
//
// A table loaded whole or partially is offered to the database's record cache, which later
// openings of the same table copy instead of querying. FastOpen defers the reading until the
// data is first needed.
//
// Browsing, field access, edits and the edge tests go through the table's own First, Last, Next,
// Prior, Eof, Bof, IsEmpty, FieldByName, FindField, Fields, Edit and Delete: they read a
// fast-opened table first, guard a search-mode table and tell the completion of partial records
// in which direction the table moves. Call them on the TZUBTable itself.
//
// A table is used by one thread at a time; it holds no lock.

#include "U_ZUBBatchMove.h"
#include "U_ZUBDataSet.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDataSource;

enum TZUBModeChargement { mcComplet, mcPartiel, mcRecherche };

class TZUBTable : public TZUBDataSet {
public:
    explicit TZUBTable(const QString& Name = QString());
    ~TZUBTable() override;

    QString NomTable(bool AutoriserPlusieursTables) override;
    QString ClassName() const override { return QStringLiteral("TZUBTable"); }

    // ---- properties
    QString TableName() const { return FTableName; }
    // Refused on an open table; a name banned by the database is refused beside the
    // development environment.
    void SetTableName(const QString& Valeur);
    TZUBModeChargement ModeChargement() const { return FModeChargement; }
    // mcRecherche clears SauvEnCache and is refused with a master link.
    void SetModeChargement(TZUBModeChargement Valeur);
    // "Complet", "Partiel" or "Recherche".
    QString ModeChargementAsString() const;
    bool AutoTailleChamp() const override { return FAutoTailleChamp; }
    void SetAutoTailleChamp(bool Valeur) { FAutoTailleChamp = Valeur; }
    bool SauvEnCache() const { return FSauvEnCache; }
    // Refused in search mode and with a master source.
    void SetSauvEnCache(bool Valeur);
    const QStringList& ChampsPersistants() const { return FChampsPersistants; }
    void SetChampsPersistants(const QStringList& Valeur) { FChampsPersistants = Valeur; }
    bool TableChargee() const { return FTableChargee; }
    bool VerifierTailleChamp = true;
    // Suspends the detail reloads driven by the master record.
    bool DesactiverChargementDetail = false;
    // A search-mode table may be browsed.
    bool AutoriserModif = false;
    // Set by the owning window when it is an anchored window: the table of the temporary database
    // then joins the anchored tables, which are opened again after that database is refreshed.
    bool ProprietaireFenetreAncree = false;

    // Master/detail: refused in search mode; a master link clears SauvEnCache.
    void SetMasterSource(TDataSource* Source);
    void SetMasterFields(const QString& Champs);
    void SetDetailFields(const QString& Champs);
    // On an open partial or search-mode table that was not filtered before it opened, switching
    // the filter on reopens it in complete mode first.
    void SetFiltered(bool Valeur) override;

    // ---- opening
    // Opens the table and defers the reading to the first data access; an ordinary opening when
    // the table has a master source.
    void FastOpen();
    // The deferred loading of a fast-opened table; does nothing when the table is loaded.
    void ChargerTable();
    // A fast-opened table not read yet has nothing to read again: the database's cached copy is
    // dropped and its first access reads the database, as ZUBBdd::RafraichirTables does. Any
    // other table refreshes as a dataset does.
    void Refresh();

    // ---- data access (see the header comment)
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof();
    bool Bof();
    bool IsEmpty();
    TField& FieldByName(const QString& Nom);
    TField* FindField(const QString& Nom);
    TField& Fields(int Index);

    // ---- searches
    bool FindKey(const QList<Variant>& KeyValues) override;
    // When the key is not found and ForcerRafraichissement is set, the table is refreshed from the
    // database and searched again.
    bool FindKey(const QList<Variant>& KeyValues, bool ForcerRafraichissement);
    bool Locate(const QString& KeyFields, const QList<Variant>& KeyValues, TLocateOptions Options = 0) override;
    Variant Lookup(const QString& KeyFields, const QList<Variant>& KeyValues, const QString& ResultField) override;

    // ---- editing and table-level operations
    // A fast-opened table is read first, so that there is a record to edit or delete.
    void Edit();
    void Delete();
    // Edit without reading the record again from the database.
    void EditAsync();
    // Empties the table in memory and in the database, and drops the cached copy.
    void EmptyTable();
    // Creates the database table with its indexes from this dataset's fields.
    void CreateTable();
    // Puts in memory, as a posted insert leaves it (whole, current, in the database's cached
    // copy), a row its caller had the engine write itself: one value per field, in their order.
    // Nothing is sent; no handler runs.
    void AjouterEnregistrementEcrit(const QList<Variant>& Valeurs);
    // Copies the records of the source into this table in the given mode (TZUBBatchMove).
    void BatchMove(TZUBDataSet& ZUBDataSetSource, TZUBBatchMode ZUBMode);
    // A table copied into another dataset must be loaded whole (checked beside the development
    // environment).
    void CheckLoadFromDataSet();

    // ---- anchored tables (tables of the temporary database opened by anchored windows)
    static void OuvrirTablesAncrees();
    static void ViderTableTMPSurFenetreAncree();
    static const std::vector<TZUBTable*>& ListeTablesAncrees();

protected:
    bool ChargeEnModeRecherche() const override { return FModeChargement == mcRecherche; }

    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoAfterClose() override;
    void DoBeforeInsert() override;
    void DoBeforeEdit() override;
    void DoAfterEdit() override;
    void DoOnNewRecord() override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    void InternalDelete() override;
    int GetRecordCount() override;
    void MasterChanged() override;
    void CompleteRecord(RowId Row) override;

private:
    // opening (U_ZUBTable.cpp)
    void VerifierOuverture();
    void InscrireTableAncree();
    void CreerChamps(TZUBDataBase& Base);
    void AjouterIndexChampsIndex();
    void PremierEnregistrement();
    void FermerApresEchec();
    void Tracer(const QString& Operation, const QString& Detail = QString());

    // loading (U_ZUBTable_Chargement.cpp)
    void ChargerEnregistrements();
    void PreparerEtLire();
    void LireSelonLeMode(TZUBDataBase& Base);
    void ChargerPartiel(TZUBDataBase& Base);
    void CopierDepuisCache(TMemDataSet& Cache);
    bool CacheAutorise();
    void RemplirCache();

    // partial records, searches and master/detail (U_ZUBTable_Recherche.cpp)
    void VerifierModeRecherche();
    // Search mode: the current record is the only one kept in memory (see the header comment).
    void GarderSeulementCourant();
    bool FindKeyMemoire(const QList<Variant>& KeyValues, const QStringList& Champs);
    bool CleCouranteEgale(const QList<Variant>& KeyValues, const QStringList& Champs);
    void ConstruireMappage();
    void CompleterEnregistrement(RowId Row, TMemDataSet& Lecteur);
    void ChargerDetail();
    // Reads the current record, so that a partial one is completed while the direction of the
    // move (or the key search) that reached it is known.
    void LireCourant();

    // editing (U_ZUBTable_Ecriture.cpp)
    void RelireEnregistrement(TZUBDataBase& Base, const QString& CleTexte);
    void EcrireModification(TZUBDataBase& Base);
    void EcrireSuppression(TZUBDataBase& Base);
    // A write the database refused after the record was stored in memory is undone in memory too:
    // an edited record takes back its former values, an inserted one is removed.
    void AnnulerPostEnMemoire(bool Edition);

    QString FTableName;
    TZUBModeChargement FModeChargement = mcPartiel;
    bool FAutoTailleChamp = true;
    bool FSauvEnCache = true;
    QStringList FChampsPersistants;
    bool FTableChargee = false;

    bool FastOpenEnCours = false;
    bool AjouterDansCache = false;
    bool RemplissageCache = false;
    bool EnFindKeyMcRecherche = false;
    bool EnFindKey = false;
    bool MiseAJourIndex = false;
    bool RecupDerniereVersionEnreg = true;
    bool LectureSeule = false;
    bool ExisteChampsNonCharge = false;
    bool LectureArriere = false;

    // Partial records: for each field, its position in the reference reader (-1 when the reader
    // lacks it, when it is not a data field or when it was loaded at opening), and whether it was
    // loaded at opening.
    std::vector<int> Mappage;
    std::vector<bool> ChampsCharges;
    QStringList ListeChampsCharges;
    bool MappageActif = false;
    // The fields of the index last searched by FindKey, split once.
    QString FChampsIndexTexte;
    QStringList FChampsIndex;
    // The engine's reader of records by key values.
    std::unique_ptr<TMemDataSet> DataSetReference;
};

// The key text of a dataset's current record: each key field's text followed by "£¤", Booleans
// written "Vrai" or "Faux", other texts right-trimmed. In-memory records and database rows are
// matched by it.
QString ChaineClePrimaire(TMemDataSet& DataSet, const QString& ChampsClePrimaire);
