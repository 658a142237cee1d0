#pragma once
// A database the program works with (a Jet file, a MySQL/MariaDB schema, a SQLite file or a base
// behind the data web service), known by its alias. It owns or links its engine, keeps the
// in-memory copy of its structure file while open, the datasets opened on it, and the table-name
// lists that steer the table dataset. Every database created in the process is listed in
// ListeZUBDataBase and found by alias with RechercherDataBase.
//
// Databases are created, opened, closed and destroyed on the main thread. The structure queries
// may come from other threads while the database is open: each takes the lock of what it reads,
// SCIndex before SCStructure when it needs both.

#include "TFieldType.h"
#include "TStringList.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBStructure.h"
#include "Variant.h"

#include <mutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

class TField;
struct TFichierStruct;
class TCascadesBase;
class TIntegritesBase;
class TMemDataSet;
class TZUBDAL;
class TZUBPartageMoteurs;
class TZUBDataSet;

class TZUBDataBase {
public:
    explicit TZUBDataBase(const QString& Name = QString());
    ~TZUBDataBase();
    TZUBDataBase(const TZUBDataBase&) = delete;
    TZUBDataBase& operator=(const TZUBDataBase&) = delete;

    QString Name;  // the component's name, shown in some messages

    // ---- life
    void Open();
    void Close();
    bool Connected() const { return FConnected; }
    // Raises "La base de données n'est pas connectée !" unless the database is connected.
    void VerifierConnectee() const;
    [[noreturn]] static void LeverNonConnectee();
    // Opens or closes; while the database is being set up by its data module (between
    // DebutChargement and Loaded) only the wish is stored.
    void SetConnected(bool Valeur);
    void DebutChargement() { FEnChargement = true; }
    // End of the set-up: opens the database when Connected was asked meanwhile.
    void Loaded();

    QString DatabaseName() const { return FDatabaseName; }
    // Refused while connected when the name changes.
    void SetDatabaseName(const QString& Valeur);
    QString RepertoireStructure() const { return FRepertoireStructure; }
    void SetRepertoireStructure(const QString& Valeur);  // stored without trailing separator
    // The name as set or, when none, "DB_" and the alias's file name when the alias has an
    // extension, else the alias; ".STRUCT" is appended when the result has no extension.
    QString NomFichierStruct() const;
    void SetNomFichierStruct(const QString& Valeur);     // stored trimmed
    QString Password() const { return FPassword; }
    void SetPassword(const QString& Valeur) { FPassword = Valeur; }
    bool RafraichirBaseDeDonnees() const { return FRafraichirBaseDeDonnees; }
    void SetRafraichirBaseDeDonnees(bool Valeur) { FRafraichirBaseDeDonnees = Valeur; }
    QString NomTableVersion() const { return FNomTableVersion; }
    void SetNomTableVersion(const QString& Valeur) { FNomTableVersion = Valeur; }
    // The version read from the structure file, -1 when none.
    int NumVersionFichierStruct() const { return FNumVersionFichierStruct; }

    // Sorted, case-insensitive lists steering the table dataset; setting copies the given list.
    const TStringList& TablesPasMettreEnCache() const { return FTablesPasMettreEnCache; }
    void SetTablesPasMettreEnCache(const QStringList& Valeur);
    const TStringList& TablesChargeesEnComplet() const { return FTablesChargeesEnComplet; }
    void SetTablesChargeesEnComplet(const QStringList& Valeur);
    const TStringList& TablesSansFastOpen() const { return FTablesSansFastOpen; }
    void SetTablesSansFastOpen(const QStringList& Valeur);

    // The relation trees, owned; freed when the database closes. The table datasets see them as
    // the cascades they write through; the trees' own code sees them whole.
    TIntegritesBase* RelationsIntegrites() const { return FRelationsIntegrites; }
    TCascadesBase* Cascades() const { return FCascades.get(); }
    void SetRelationsIntegrites(std::shared_ptr<TCascadesBase> Cascades, TIntegritesBase* Arbres)
    {
        FCascades = std::move(Cascades);
        FRelationsIntegrites = FCascades ? Arbres : nullptr;
    }

    // ---- engine
    TZUBDAL* Moteur() const { return FMoteur; }
    // Links an engine: refused when it is already linked to a database of another alias.
    void SetMoteur(TZUBDAL* Valeur);
    bool DetruireMoteur() const { return FMoteurPossede != nullptr; }
    // Creates and configures the database's own engine (Aucun: TypeMoteurParDefaut).
    void CreerMoteur(TTypeMoteurZUB TypeMoteurZUB, const QString& CheminBase = QString(), const QString& Mdp = QString(),
                     const QString& NomBase = QString(), const QString& BaseReference = QString(),
                     const QString& User = QString());
    // Creates an engine that follows another database's: the same web-service base, or the same
    // MySQL connection when UtiliserMemeConnexion is set.
    void CreerMoteurReference(TTypeMoteurZUB TypeMoteurZUB, TZUBDataBase& ZUBDataBaseReference, bool UtiliserMemeConnexion);

    // ---- datasets opened on the database
    void AjouterZUBDataSetRelie(TZUBDataSet& ZUBDataSet);
    void RetirerZUBDataSet(TZUBDataSet& ZUBDataSet);
    // Closes every linked dataset.
    void SupprimerZUBDataSetRelie();
    const std::vector<TZUBDataSet*>& ZUBDataSetsRelies() const { return FZUBDataSetsRelies; }

    // ---- tables that only their data module may instantiate (upper-cased names)
    void InterdireInstanciationTable(const QString& Table);
    void RetirerInterdireInstanciationTable(const QString& Table);
    bool InstanciationInterdite(const QString& Table) const;

    // The table names of the structure file, or the engine's list.
    void GetTableNames(TStringList& Liste, bool LireFichierStruct);
    int Executer(const QString& Requete);
    int Executer(const QString& Requete, TStringList& Liste);

    // ---- transaction and synchronisation blocks (U_ZUBDataBase_Blocs.cpp)
    void DebutBlocTransactionnel(bool IgnorerRecupChampAuto = false);
    void FinBlocTransactionnel();
    void AnnulerBlocTransactionnel();
    // The engine's write transaction (TZUBDAL::DebutTransactionEcriture); TZUBTransactionEcriture
    // is its unit of work.
    void DebutTransactionEcriture();
    void ValiderTransactionEcriture();
    void AnnulerTransactionEcriture();
    // A run of write transactions committed together (TZUBDAL::OuvrirGroupeEcritures).
    void OuvrirGroupeEcritures();
    void FermerGroupeEcritures();
    void DebutBlocSynchronisation(const QString& CheminBase, const QString& MdpBase, const QString& CheminStruct,
                                  const QString& FichierStruct);
    void FinBlocSynchronisation();

    // ---- cached copies of whole tables (by table name, without regard to case;
    //      U_ZUBDataBase_Cache.cpp)
    // Drops the cached copies of the comma-separated tables; names not cached are skipped.
    void SupprimerTableIndexEnCache(const QString& Tables);
    int NombreTablesEnCache() const { return static_cast<int>(FTablesEnCache.size()); }
    bool AutoriserCache(const QString& Table) const;
    void AjouterTableIndexEnCache(TZUBDataSet& ZUBDataSet, const QStringList& ListeIndex, const QString& ChampsClePrimaire);
    bool TableIndexEnCache(const QString& Table, int& Idx);
    TMemDataSet& ObtenirTableIndexEnCache(int Idx);
    void AjouterEnregTableEnCache(TZUBDataSet& ZUBDataSet);
    void AjouterEnregTableEnCache(TZUBDataSet& ZUBDataSet, const QList<Variant>& ArrayValeurChamps);
    void ModifierEnregTableEnCache(TZUBDataSet& ZUBDataSet, const QStringList& ValeurClePrimaire);
    void SupprimerEnregTableEnCache(const QString& Table, const QStringList& ValeurClePrimaire);
    void VerifierEnregCacheExiste(const QString& Table, const QStringList& ValeurClePrimaire);

    // ---- structure (the structure file's fields, indexes and tables)
    // The file's path: RepertoireStructure and the name as set when that file exists; otherwise
    // the structure folder (the program's folder when none is set) and the name as read, with
    // "DB_" put in front when it lacks it.
    QString CheminFichierStruct();
    static TFieldType ObtenirTypeChamp(const QString& TypeChampStr);
    static QString TypeChampEnTexte(TFieldType Type);
    TFieldType ObtenirTypeChamp(const QString& Table, const QString& Champ);
    bool RenseignerInfosChamp(const QString& Table, const QString& Champ, TFieldType& TypeChamp, int& TailleChamp);
    bool ChaineVideAutorisee(const QString& Table, const QString& Champ);
    bool NullInterdit(const QString& Table, const QString& Champ);
    bool StructureTableExiste(const QString& Table);
    bool StructureChampExiste(const QString& Champ, const QString& Table);
    QString ObtenirChampAutoInc(const QString& Table);
    QString ObtenirIndexClePrimaire(const QString& Table);
    QString ObtenirChampsClePrimaire(const QString& Table);
    // Champ is one of the whole field names of the primary key, ignoring case.
    bool ChampClePrimaire(const QString& Table, const QString& Champ);
    // Moves whenever the structure is loaded, emptied or changed: what was read from it holds
    // while this stays the same.
    quint64 GenerationStructure() const { return FGenerationStructure; }
    bool ExisteIndexUnique(const QString& Table);
    QStringList ObtenirListeCleUnique(TZUBDataSet& ZUBDataSet);
    QStringList ObtenirListeChampsIndex(TZUBDataSet& ZUBDataSet);
    bool ChampBoolean(const QString& NomChamp);
    void AjouterStructureTable(const QString& Table, const QString& Champ, int Taille, TFieldType DataType,
                               bool VideAutorise, bool NullInterdit);
    void AjouterStructureIndex(const QString& Table, const QString& NomIndex, const QString& Prop, const QString& Tri,
                               const QString& Champs);
    void SupprimerStructureTable(const QString& Table);
    void SupprimerStructureIndex(const QString& Table);

    // ---- dataset fields and indexes from the structure
    TField& CreerChamp(TMemDataSet& _DataSet, TFieldType TypeChamp, const QString& Libelle, const QString& Nom,
                       int Taille, bool ChampVisible, bool Requis);
    void CreerChampsPersistantsTable(TZUBDataSet& ZUBDataSet);
    void CreerChampsPersistantsTable(TZUBDataSet& ZUBDataSet, const QStringList& Champs);
    void CreerChampsPersistantsTable(TZUBDataSet& ZUBDataSet, const TStringList& ListeChamps);
    void AjouterChampsIndexInvisible(TZUBDataSet& ZUBDataSet, const QString& Table);
    void AjouterChampsClePrimaireInvisible(TZUBDataSet& ZUBDataSet, const QString& Table);
    void AjouterIndex(TZUBDataSet& ZUBDataSet, const QString& Table, bool DeclarerPropUnique);
    void AjouterValeursParDefaut(TZUBDataSet& ZUBDataSet);
    void AttribuerTailleChamps(TZUBDataSet& ZUBDataSet);
    void VerifierNomChampsCalcule(TZUBDataSet& ZUBDataSet);

private:
    friend class TZUBDAL;
    friend class TZUBDataSet;

    // Names compare folding the ASCII letters only.
    struct TCompareTexte {
        bool operator()(const QString& a, const QString& b) const;
    };

    // lifecycle (U_ZUBDataBase.cpp)
    void MoteurDetruit(TZUBDAL* Moteur);
    void LibererMoteur();
    void LibererTablesEnCache();
    [[noreturn]] void AucunMoteurAssigne() const;

    // blocks (U_ZUBDataBase_Blocs.cpp)
    [[noreturn]] void AucunMoteurRelie() const;
    void TerminerBloc(void (TZUBDAL::*Terminer)());
    void LibererBaseSynchronisation();

    // record cache (U_ZUBDataBase_Cache.cpp)
    TMemDataSet* TableEnCache(const QString& Table);
    void LocaliserEnregCache(TMemDataSet& Cache, const QString& Table, const QStringList& ValeurClePrimaire);
    void LibererTableIndexEnCache(int Idx);

    // structure (U_ZUBDataBase_Structure.cpp)
    void ChargerStructure();
    // The structure file at Chemin parsed from its bytes Octets, kept by the process's registry
    // of databases while the file's bytes stay the same.
    static std::shared_ptr<const TFichierStruct> StructureAnalysee(const QString& Chemin, const QByteArray& Octets);
    void ViderStructure();
    // The loaded structure; loaded first when the database has none yet.
    TZUBStructure& Structure();
    const TLigneIndex* IndexClePrimaire(const QString& Table);
    QString TableDe(TZUBDataSet& ZUBDataSet, const QString& Table = QString()) const;

    // fields (U_ZUBDataBase_Champs.cpp)
    void CreerChampDecrit(TZUBDataSet& ZUBDataSet, const TLigneStructure& Ligne, bool Visible);

    // datasets whose DataBase points here, told when the database goes away
    void InscrireReference(TZUBDataSet* ZUBDataSet);
    void DesinscrireReference(TZUBDataSet* ZUBDataSet);

    TZUBDAL* FMoteur = nullptr;
    std::unique_ptr<TZUBDAL> FMoteurPossede;
    // What the engines this database makes share from one to the next (each dossier's file of a
    // run opened in turn through this database).
    std::shared_ptr<TZUBPartageMoteurs> FPartageMoteurs;
    bool FConnected = false;
    bool FEnChargement = false;
    bool FConnexionDemandee = false;
    bool FDestructionEnCours = false;
    std::vector<TZUBDataSet*> FZUBDataSetsRelies;
    std::vector<TZUBDataSet*> FReferences;
    bool FRafraichirBaseDeDonnees = false;
    QString FDatabaseName;
    QString FRepertoireStructure;
    QString FPassword;
    QString FNomFichierStruct;

    // The structure file's copy and its locks. The structure exists while open.
    std::recursive_mutex SCStructure;
    std::recursive_mutex SCIndex;
    std::unique_ptr<TZUBStructure> FStructure;
    std::atomic<quint64> FGenerationStructure{0};
    QStringList ListeTables;

    std::map<QString, std::unique_ptr<TMemDataSet>, TCompareTexte> FTablesEnCache;
    TStringList FTablesPasMettreEnCache;
    TStringList FTablesChargeesEnComplet;
    TStringList FTablesSansFastOpen;
    TStringList ListeInstanciationsInterdites;
    std::shared_ptr<TCascadesBase> FCascades;
    TIntegritesBase* FRelationsIntegrites = nullptr;
    // The local copy written while a synchronisation block is active.
    std::unique_ptr<TZUBDataBase> FBaseSynchronisation;
    int FNumVersionFichierStruct = -1;
    QString FNomTableVersion = QStringLiteral("VERSION");
};

// Every database of the process, in creation order.
const std::vector<TZUBDataBase*>& ListeZUBDataBase();
// The first database whose alias equals Nom without regard to case; nullptr when none.
TZUBDataBase* RechercherDataBase(const QString& Nom);
