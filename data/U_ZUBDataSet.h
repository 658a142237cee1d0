#pragma once
// The common base of the table and query datasets: an in-memory dataset whose rows an engine
// loads from a database and whose changes the subclasses write back through the same engine.
// It holds the link to its database by alias, its key and auto-increment fields, and the
// bookkeeping of a record's life: which fields an edit changed, the former values of the key
// fields, the array of new values the write-back sends, the suspension of handlers while the
// layer itself moves through the rows, the refresh, the filter changes and a timing trace.
// A dataset is used by one thread at a time.

#include "TMemDataSet.h"
#include "TStringList.h"
#include "U_ZUBDAL.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TZUBDataBase;

// The field classes a field may have beyond its type: those of SQLite databases convert the
// texts SQLite returns for numbers and dates.
enum class TZUBClasseChamp { Standard, WideMemoSQLite, IntegerSQLite };

// The dataset handlers saved by DesactiverEvenements (those of the fields included).
class TEvenementsZUBDataSet {
public:
    explicit TEvenementsZUBDataSet(TSavedEvents Sauvegarde) : FSauvegarde(std::move(Sauvegarde)) {}
    bool EvenementsDesactives() const { return FSauvegarde.Suspended; }
    const TSavedEvents& Sauvegarde() const { return FSauvegarde; }

private:
    TSavedEvents FSauvegarde;
};

// The handlers of the fields that had one, by field name.
using TEvenementsChamps = TSavedFieldEvents;

class TZUBDataSet : public TMemDataSet {
public:
    explicit TZUBDataSet(const QString& Name = QString());
    ~TZUBDataSet() override;

    // The table the dataset stands for; a query may answer several with AutoriserPlusieursTables.
    virtual QString NomTable(bool AutoriserPlusieursTables) = 0;
    virtual QString ClassName() const { return QStringLiteral("TZUBDataSet"); }
    // A table dataset that sizes its fields from the structure instead of refusing a difference.
    virtual bool AutoTailleChamp() const { return false; }

    // ---- the database
    // The database set, or the one of the alias (looked up again at each read until found).
    TZUBDataBase* DataBase();
    void SetDataBase(TZUBDataBase* Valeur);
    // The alias set, or the database's alias when none is set.
    QString DatabaseName() const;
    void SetDatabaseName(const QString& Valeur);

    // ---- settings read by the engines and the subclasses
    bool IgnorerTrimRight = false;
    bool ChampAutoIncForce = false;
    QString ChampAutoInc;
    QString ChampsClePrimaire;  // ";"-separated
    bool VolumeImportant = false;
    bool ForcerOrdreSynchrone = false;
    bool AjouterIndexInvisible = true;
    bool FiltreeAvantOuverture = false;
    TStringList ListeChampsIgnorerTrimRight;  // sorted, case-insensitive
    bool OperationInterneEnCours() const { return FOperationInterneEnCours; }
    // False when the fields were made for this opening: they are removed when it closes.
    bool ChampsPersistantsExiste() const { return FChampsPersistantsExiste; }
    void SetChampsPersistantsExiste(bool Valeur) { FChampsPersistantsExiste = Valeur; }

    // ---- the state of the current write, filled here and read by the write-back
    bool EnAlimentation = false;  // the layer fills or rearranges: no tracking, no user reaction
    bool PostEnCours = false;
    bool RafraichissementEnCours = false;
    int PosChampAutoInc = -1;
    TStringList ListeChampsModifies;             // sorted; fields changed in the current edit
    TStringList ListeChampsClePrimaireModifies;  // "FIELD=former value" per key field changed
    TStringList ListeValeursClePrimaire;
    TStringList AnciennesValeurClePrimaire;
    TStringList ListeValeursChampsMemo;
    TValeursChamps NouvellesValeurChamps;        // empty when not prepared
    QList<Variant> Arr;                          // values of ChampsLocate saved by a refresh
    QString ChampsLocate;

    // ---- operations
    // The engine creates this dataset's table from the source's fields, without indexes.
    void CreerTable(TZUBDataSet& ZUBDataSetSource);
    bool IgnorerTrimRightSurChamp(const QString& NomChamp) const;
    std::unique_ptr<TEvenementsZUBDataSet> DesactiverEvenements();
    // Gives back each saved handler only where none was set meanwhile.
    void ReactiverEvenements(std::unique_ptr<TEvenementsZUBDataSet> Evenements);
    // Saves the handlers of the fields that have one and clears those of the mask
    // (1 OnChange, 2 OnGetText, 4 OnSetText, 8 OnValidate).
    std::unique_ptr<TEvenementsChamps> SauverEvenementsChamps(int Masque);
    void RestaurerEvenementsChamps(std::unique_ptr<TEvenementsChamps>& Liste);
    void InitialiserNouvellesValeurs(bool Forcer);
    void SauverAnciennesValeursClePrimaire(bool Forcer);
    const TStringList& ObtenirValeursClePrimaire();
    void OuvrirDataSetMaitre();
    void DebutOperationInterne() { FOperationInterneEnCours = true; }
    void FinOperationInterne() { FOperationInterneEnCours = false; }
    void DebutTrace();
    void FinTrace(const QString& Suffixe = QString());
    // Reloads the rows and finds the current record again.
    void Refresh();
    // On an open dataset, a pending edit with changes is written back first.
    void SetFiltered(bool Valeur) override;
    void SetFilterText(const QString& Texte) override;

    // ---- field classes and kinds
    TZUBClasseChamp ClasseChamp(const TField& Champ) const;
    void DefinirClasseChamp(const QString& NomChamp, TZUBClasseChamp Classe);
    // A calculated or lookup field (FieldKind other than fkData): the dataset computes its value,
    // which never comes from nor goes to the database.
    bool EstChampCalcule(const TField& Champ) const { return Champ.FieldKind != fkData; }
    void DefinirChampCalcule(const QString& NomChamp, bool Calcule = true);
    // Re-creates a field of a closed dataset with another type or size, at the same place and
    // with the same settings and handlers.
    void RemplacerChamp(const QString& NomChamp, TFieldType Type, int Taille);

    // The values of a field read through its class (a SQLite field converts its text).
    int LireEntier(const TField& Champ) const;
    double LireFlottant(const TField& Champ) const;
    Currency LireMonnaie(const TField& Champ) const;
    TDateTime LireDateHeure(const TField& Champ) const;

protected:
    // Memo and blob fields count as changed only when their text is: their hashes are kept when
    // an edit starts, and compared when it is posted to correct ListeChampsModifies.
    void AjouterHachagesMemo();
    void ActualiserChampsMemoModifies();
    // The start of a post written back to the database: the database connected and AutoReposition
    // untouched, the post marked under way with its state and the stored values of the record kept,
    // the memo changes settled and NouvellesValeurChamps holding the record's values. A failure
    // ends the post.
    void DebuterEcriture(TZUBDataBase& Base);

    // The state the record was posted from, and the stored values of a record being edited, kept
    // from the before-post step to the after-post step so that a refused write can be undone.
    TDataSetState StatePrecedent = dsInactive;
    std::vector<Variant> FValeursAvantPost;

    // A query answers true; its RequestLive says whether its auto-increment field is read.
    virtual bool EstRequete() const { return false; }
    virtual bool RequestLive() const { return false; }
    // A table loaded in search mode finds its record again by key after a refresh.
    virtual bool ChargeEnModeRecherche() const { return false; }

    void SetFieldValue(TField& Champ, const Variant& Valeur) override;
    void DoBeforeOpen() override;
    void DoBeforeClose() override;
    void DoAfterClose() override;
    void DoBeforeInsert() override;
    void DoBeforeEdit() override;
    void DoOnNewRecord() override;
    void DoBeforePost() override;
    void DoAfterCancel() override;
    int GetRecordCount() override;

    [[noreturn]] void EnsembleFerme() const;

private:
    friend class TZUBDataBase;
    friend class TZUBDAL;

    void RemplacerChampsMemo();
    void OublierChangements();
    void NettoyerApresFermeture();
    void RelierDataBase(TZUBDataBase* Base);
    QString ConstruireChampsLocate();
    void RetrouverEnregistrement(const QStringList& ValeursCle);
    template <class Action>
    void AppliquerFiltre(bool PosterEnCours, Action&& Appliquer);
    // Whether the field is the counter (its name upper-cased is ChampAutoInc): asked at every
    // field set of an insert, answered once per field for the fields and the counter's name.
    bool EstChampCompteur(const TField& Champ);

    TZUBDataBase* FDataBase = nullptr;
    QString FDatabaseName;
    bool FOperationInterneEnCours = false;
    bool FChampsPersistantsExiste = true;
    QElapsedTimer TempsTrace;
    QHash<QString, TZUBClasseChamp> FClassesChamps;  // by upper-cased field name
    // What EstChampCompteur read: ChampAutoInc (shared with it, so the same data means the same
    // name: a write to either copies it first), the fields' stamp and each field's answer.
    QString FCompteurLu;
    std::uint64_t FChampsCompteurLus = 0;
    std::vector<bool> FEstCompteur;
};

// Positions Table on a key given as texts, in the order of its index fields (1 to 4 values);
// "VRAI" and "FAUX" (any case) stand for true and false in a Boolean field.
bool ChercherCle(TMemDataSet& Table, const QStringList& Valeurs);
