// Editing a table and writing it back: the record is read again before an edit, the changed fields
// are detected (memo and blob fields also by a hash of their text), inserts and updates go through
// the engine at once, deletions too, and the database's cached copy of the table follows.
//
// The database is written before memory for deletions and for inserts that need the database's
// auto-increment value, after memory for updates and other inserts.
#include "U_ZUBTable.h"

#include "SysUtils.h"
#include "TDataSource.h"
#include "TIndexDef.h"
#include "TScopeExit.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBCascades.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBTable_Outils.h"

namespace {

bool EstMemoOuBlob(TFieldType Type)
{
    return Type == ftMemo || Type == ftWideMemo || Type == ftBlob;
}

// Null equals only null; otherwise the bytes are compared.
bool BlobsEgaux(const Variant& Valeur1, const Variant& Valeur2)
{
    const bool nul1 = Valeur1.IsNull() || Valeur1.IsEmpty();
    const bool nul2 = Valeur2.IsNull() || Valeur2.IsEmpty();
    if (nul1 || nul2)
        return nul1 && nul2;
    return Valeur1.AsString().toLatin1() == Valeur2.AsString().toLatin1();
}

[[noreturn]] void OperationInterne()
{
    throw TZUBDALException(QStringLiteral("Opération interne en cours !"));
}

} // namespace

// ---- table-level operations

void TZUBTable::Edit()
{
    ChargerTable();
    TZUBDataSet::Edit();
}

void TZUBTable::Delete()
{
    ChargerTable();
    TZUBDataSet::Delete();
}

void TZUBTable::EditAsync()
{
    TDrapeau relire(RecupDerniereVersionEnreg, false);
    Edit();
}

void TZUBTable::EmptyTable()
{
    ChargerTable();
    TZUBDataSet::EmptyTable();
    TZUBDataBase* base = DataBase();
    if (!base || !base->Moteur())
        throw TZUBDALException(Format(QStringLiteral("Aucun moteur d'assigné pour la base de données \"%s\" !"), {DatabaseName()}));
    base->Moteur()->ViderTable(FTableName);
    base->SupprimerTableIndexEnCache(FTableName);
}

void TZUBTable::CreateTable()
{
    TZUBDataBase* base = DataBase();
    if (!base || !base->Moteur())
        throw TZUBDALException(Format(QStringLiteral("Aucun moteur d'assigné pour la base de données \"%s\" !"), {DatabaseName()}));
    base->Moteur()->CreerTable(true, *this, *this);
    base->Moteur()->Rafraichir();
}

void TZUBTable::BatchMove(TZUBDataSet& ZUBDataSetSource, TZUBBatchMode ZUBMode)
{
    Tracer(QStringLiteral("BatchMove"));
    // Nothing reads the copy after its run, so it is freed at once rather than kept until the
    // table goes.
    TZUBBatchMove copie;
    copie.SetDestination(this);
    copie.SetSource(&ZUBDataSetSource);
    copie.SetMode(ZUBMode);
    copie.Execute();
}

void TZUBTable::CheckLoadFromDataSet()
{
    if (ZUBSysteme::EstIDEEnExecution(false) && FModeChargement != mcComplet && !RemplissageCache)
        throw TZUBDALException(Format(QStringLiteral("Source ZUBTable \"%s\" du LoadFromDataSet doit être en ModeChargement complet !"),
                                      {Name.isEmpty() ? FTableName : Name}));
}

// ---- edit

// The record as the database holds it now replaces the one in memory, field by field, before the
// caller's edit starts on it; a record the database no longer has cannot be edited.
void TZUBTable::RelireEnregistrement(TZUBDataBase& Base, const QString& CleTexte)
{
    TZUBDAL& moteur = *Base.Moteur();
    TMemDataSet& lecteur = *DataSetReference;
    moteur.RecupererEnregistrements(*this, lecteur, ChampsClePrimaire, {CleTexte});
    lecteur.First();
    if (lecteur.Eof()) {
        lecteur.Close();
        throw TZUBDALException(Format(QStringLiteral("Enregistrement/Clé de la table \"%s\" a été modifié/supprimé !"), {FTableName}));
    }
    ConstruireMappage();
    const RowId ligne = CurrentRow();
    for (int i = 0; i < FieldCount(); ++i) {
        const int source = Mappage[static_cast<std::size_t>(i)];
        if (source < 0)
            continue;
        const TField& champ = TZUBDataSet::Fields(i);
        const Variant valeur = moteur.ObtenirValeurChamp(*this, lecteur, i, source);
        bool changer = false;
        if (!EstMemoOuBlob(champ.DataType()))
            changer = !(champ.Value() == valeur);
        else if (!(valeur.IsNull() && champ.AsString().isEmpty()))
            changer = champ.DataType() == ftBlob ? !BlobsEgaux(champ.Value(), valeur) : !(champ.Value() == valeur);
        if (changer)
            StoreRowValue(ligne, i, valeur);
    }
    lecteur.Close();
    AjouterHachagesMemo();
}

void TZUBTable::DoBeforeEdit()
{
    if (EnAlimentation) {
        TZUBDataSet::DoBeforeEdit();
        return;
    }
    DebutOperationInterne();
    try {
        TZUBDataSet::DoBeforeEdit();
        TDrapeau alimentation(EnAlimentation, true);
        TZUBDataBase* base = DataBase();
        if (!base || !base->Moteur())
            return;
        QStringList valeurs = ChaineClePrimaire(*this, ChampsClePrimaire).split(SeparateurCle);
        valeurs.removeLast();
        int idx = -1;
        if (base->TableIndexEnCache(FTableName, idx))
            base->VerifierEnregCacheExiste(FTableName, valeurs);
        const bool relire = RecupDerniereVersionEnreg && !base->Moteur()->BlocTransactionnelActif() && DataSetReference
            && TypeMoteurDe(*base->Moteur()) != TTypeMoteurZUB::SQLite;
        if (relire)
            RelireEnregistrement(*base, valeurs.join(SeparateurCle));
        else
            AjouterHachagesMemo();
    } catch (...) {
        // A refused edit does not leave posts and deletions refused until the next edit.
        FinOperationInterne();
        throw;
    }
}

void TZUBTable::DoAfterEdit()
{
    TZUBDataSet::DoAfterEdit();
    if (!EnAlimentation)
        FinOperationInterne();
}

// ---- insert

void TZUBTable::DoBeforeInsert()
{
    if (!EnAlimentation)
        ChargerTable();
    TZUBDataSet::DoBeforeInsert();
}

void TZUBTable::DoOnNewRecord()
{
    if (EnAlimentation) {
        TZUBDataSet::DoOnNewRecord();
        return;
    }
    // Without a field handler there is nothing to set aside nor to give back.
    bool evenements = false;
    for (int i = 0; i < FieldCount() && !evenements; ++i)
        evenements = TZUBDataSet::Fields(i).Events.Any();
    if (!evenements) {
        TZUBDataSet::DoOnNewRecord();
    } else {
        auto champs = SauverEvenementsChamps(feOnChange | feOnSetText | feOnValidate);
        try {
            TZUBDataSet::DoOnNewRecord();
        } catch (...) {
            RestaurerEvenementsChamps(champs);
            throw;
        }
        RestaurerEvenementsChamps(champs);
    }
    TDataSource* source = MasterSource();
    if (!source || !source->DataSet())
        return;
    const bool interne = OperationInterneEnCours();
    DebutOperationInterne();
    try {
        for (const QString& nom : SplitFieldNames(MasterFields()))
            TZUBDataSet::FieldByName(nom).SetValue(source->DataSet()->FieldByName(nom).Value());
    } catch (...) {
        if (!interne)
            FinOperationInterne();
        throw;
    }
    if (!interne)
        FinOperationInterne();
}

void TZUBTable::AjouterEnregistrementEcrit(const QList<Variant>& Valeurs)
{
    {
        TDrapeau alimentation(EnAlimentation, true);
        TDrapeau detail(DesactiverChargementDetail, true);
        TEvenementsSuspendus evenements(*this);
        TControlesDesactives controles(*this);
        Append();
        try {
            for (int i = 0; i < FieldCount() && i < Valeurs.size(); ++i)
                if (TZUBDataSet::Fields(i).FieldKind == fkData)
                    TZUBDataSet::Fields(i).SetValue(Valeurs[i]);
            Post();
        } catch (...) {
            Cancel();
            throw;
        }
        if (FModeChargement == mcPartiel && CurrentRow() != NoRow)
            SetRowTag(CurrentRow(), 1);
        GarderSeulementCourant();
    }
    if (TZUBDataBase* base = DataBase())
        base->AjouterEnregTableEnCache(*this);
}

// ---- post

void TZUBTable::DoBeforePost()
{
    TZUBDataSet::DoBeforePost();
    if (EnAlimentation)
        return;
    if (OperationInterneEnCours())
        OperationInterne();
    TZUBDataBase* base = DataBase();
    if (!base)
        return;
    DebuterEcriture(*base);
    try {
        if (State() == dsInsert && !ChampAutoInc.isEmpty() && !ChampAutoIncForce) {
            // The database gives the auto-increment value, which the record must hold when stored.
            base->Moteur()->Ajouter(*this, NouvellesValeurChamps);
            ChampAutoIncForce = false;
            if (PosChampAutoInc < 0)
                PosChampAutoInc = TZUBDataSet::FieldByName(ChampAutoInc).Index();
            NouvellesValeurChamps[PosChampAutoInc] = TZUBDataSet::Fields(PosChampAutoInc).Value();
            base->AjouterEnregTableEnCache(*this, NouvellesValeurChamps);
        } else if (MasterSource()) {
            DesactiverChargementDetail = true;
        }
    } catch (...) {
        PostEnCours = false;
        if (MasterSource())
            DesactiverChargementDetail = false;
        throw;
    }
}

// Writes go through the database's relation trees, which carry key changes and deletions to
// the dependent tables; a table without trees is written by the engine alone.
void TZUBTable::EcrireModification(TZUBDataBase& Base)
{
    if (TCascadesBase* cascades = Base.Cascades())
        cascades->ModificationCascade(*this, ListeChampsModifies, ListeChampsClePrimaireModifies, NouvellesValeurChamps);
    else
        ModifierParMoteur(Base, *this, ListeChampsModifies, ListeChampsClePrimaireModifies, NouvellesValeurChamps);
}

void TZUBTable::DoAfterPost()
{
    if (EnAlimentation)
        return;
    if (FModeChargement == mcPartiel && CurrentRow() != NoRow)
        SetRowTag(CurrentRow(), 1);  // the posted record is whole in memory
    const bool edition = StatePrecedent == dsEdit;
    const bool modifies = !ListeChampsModifies.IsEmpty();
    const bool sansAutoInc = ChampAutoInc.isEmpty();
    // Updates and inserts without a value from the database are written after memory.
    const bool ecritApresMemoire = edition || sansAutoInc || ChampAutoIncForce;
    TZUBDataBase* base = DataBase();
    try {
        if (base) {
            base->VerifierConnectee();
            if (MasterSource())
                DesactiverChargementDetail = false;
            if (edition && modifies) {
                EcrireModification(*base);
                ListeChampsClePrimaireModifies.Clear();
            }
            if (!edition && (sansAutoInc || ChampAutoIncForce))
                base->Moteur()->Ajouter(*this, NouvellesValeurChamps);
            ChampAutoIncForce = false;
        }
    } catch (...) {
        PostEnCours = false;
        ListeValeursChampsMemo.Clear();
        ListeChampsModifies.Clear();
        ListeChampsClePrimaireModifies.Clear();
        if (ecritApresMemoire)
            AnnulerPostEnMemoire(edition);
        throw;
    }
    FValeursAvantPost.clear();
    const TScopeExit viderModifies([this] { ListeChampsModifies.Clear(); });
    PostEnCours = false;
    ListeValeursChampsMemo.Clear();
    // Written, the record no longer needs the others in memory.
    GarderSeulementCourant();
    // The cached copy follows the posted record before the detail range is refreshed and before
    // AfterPost, whose handlers may move the table to another record.
    if (base) {
        if (edition && modifies)
            base->ModifierEnregTableEnCache(*this, AnciennesValeurClePrimaire.ToStringList());
        else if (!edition && sansAutoInc)
            base->AjouterEnregTableEnCache(*this, NouvellesValeurChamps);
    }
    if (MasterSource() && ((edition && modifies) || (!edition && sansAutoInc)))
        MasterChanged();
    {
        TDrapeau post(PostEnCours, true);
        TEvenementsSuspendus evenements(*this, 0);
        for (auto garde : {&TDataSetEvents::AfterPost, &TDataSetEvents::OnCalcFields, &TDataSetEvents::AfterInsert,
                           &TDataSetEvents::AfterScroll})
            Events().*garde = evenements.Sauves().*garde;
        Events().OnFilterRecord = evenements.Sauves().OnFilterRecord;
        TDrapeau detail(DesactiverChargementDetail, true);
        TZUBDataSet::DoAfterPost();
    }
}

void TZUBTable::AnnulerPostEnMemoire(bool Edition)
{
    const RowId ligne = CurrentRow();
    if (ligne == NoRow)
        return;
    if (Edition) {
        for (int i = 0; i < FieldCount() && i < static_cast<int>(FValeursAvantPost.size()); ++i)
            if (TZUBDataSet::Fields(i).FieldKind == fkData)
                StoreRowValue(ligne, i, FValeursAvantPost[static_cast<std::size_t>(i)]);
        FValeursAvantPost.clear();
        return;
    }
    TZUBDataSet::InternalDelete();
    TZUBDataSet::First();
}

// ---- delete

void TZUBTable::EcrireSuppression(TZUBDataBase& Base)
{
    if (TCascadesBase* cascades = Base.Cascades())
        cascades->SuppressionCascade(*this);
    else
        SupprimerParMoteur(Base, *this);
}

void TZUBTable::InternalDelete()
{
    if (OperationInterneEnCours())
        OperationInterne();
    if (TZUBDataBase* base = DataBase()) {
        base->VerifierConnectee();
        QStringList valeurs = ChaineClePrimaire(*this, ChampsClePrimaire).split(SeparateurCle);
        valeurs.removeLast();
        EcrireSuppression(*base);
        try {
            base->SupprimerEnregTableEnCache(FTableName, valeurs);
        } catch (const Exception&) {
            // The database has deleted the row: memory must follow. A cached copy that lacked
            // the row no longer agrees with the database, so it is dropped and read again at
            // the next opening.
            base->SupprimerTableIndexEnCache(FTableName);
        }
    }
    TZUBDataSet::InternalDelete();
}
