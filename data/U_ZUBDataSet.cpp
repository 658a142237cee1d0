// The dataset's database link and the life of a record: new record, edit, field changes, post,
// cancel, opening and closing.
#include "U_ZUBDataSet.h"
#include "U_ZUBHachage.h"

#include "SysUtils.h"
#include "TDataSource.h"
#include "TScopeExit.h"
#include "TIndexDef.h"
#include "U_ZUBChampsSQLite.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"

namespace {

// Lifts a field's read-only flag for one write and puts it back, also when the write fails.
class TEcritureForcee {
public:
    explicit TEcritureForcee(TField& Champ) : FChamp(Champ), FLectureSeule(Champ.ReadOnly) { FChamp.ReadOnly = false; }
    ~TEcritureForcee() { FChamp.ReadOnly = FLectureSeule; }
    TEcritureForcee(const TEcritureForcee&) = delete;
    TEcritureForcee& operator=(const TEcritureForcee&) = delete;

private:
    TField& FChamp;
    bool FLectureSeule;
};

bool MoteurSQLite(TZUBDataBase* Base)
{
    return Base && Base->Moteur() && TypeMoteurDe(*Base->Moteur()) == TTypeMoteurZUB::SQLite;
}

} // namespace

TZUBDataSet::TZUBDataSet(const QString& Name) : TMemDataSet(Name)
{
    AutoReposition = true;
    ListeChampsIgnorerTrimRight.SetSorted(true);
    ListeChampsIgnorerTrimRight.SetCaseSensitive(false);
    ListeChampsModifies.SetSorted(true);
    ListeChampsModifies.SetCaseSensitive(false);
}

TZUBDataSet::~TZUBDataSet()
{
    if (Active()) {
        // Closing runs the handlers, which must not see a half-destroyed object: they are dropped.
        Events() = TDataSetEvents();
        Close();
    }
    RelierDataBase(nullptr);
}

// ---- the database

void TZUBDataSet::RelierDataBase(TZUBDataBase* Base)
{
    if (Base == FDataBase)
        return;
    if (FDataBase)
        FDataBase->DesinscrireReference(this);
    FDataBase = Base;
    if (FDataBase)
        FDataBase->InscrireReference(this);
}

TZUBDataBase* TZUBDataSet::DataBase()
{
    if (!FDataBase)
        RelierDataBase(RechercherDataBase(FDatabaseName));
    return FDataBase;
}

void TZUBDataSet::SetDataBase(TZUBDataBase* Valeur)
{
    RelierDataBase(Valeur);
}

QString TZUBDataSet::DatabaseName() const
{
    if (FDatabaseName.isEmpty() && FDataBase)
        return FDataBase->DatabaseName();
    return FDatabaseName;
}

void TZUBDataSet::SetDatabaseName(const QString& Valeur)
{
    FDatabaseName = Valeur;
    if (!Valeur.isEmpty())
        RelierDataBase(RechercherDataBase(Valeur));
}

void TZUBDataSet::CreerTable(TZUBDataSet& ZUBDataSetSource)
{
    TZUBDataBase* base = DataBase();
    if (!base || !base->Moteur())
        throw TZUBDALException(Format(QStringLiteral("Aucun moteur d'assigné pour la base de données \"%s\" !"), {DatabaseName()}));
    base->Moteur()->CreerTable(false, ZUBDataSetSource, *this);
}

bool TZUBDataSet::IgnorerTrimRightSurChamp(const QString& NomChamp) const
{
    return ListeChampsIgnorerTrimRight.IndexOf(NomChamp) >= 0;
}

// ---- field classes

TZUBClasseChamp TZUBDataSet::ClasseChamp(const TField& Champ) const
{
    return FClassesChamps.value(UpperCase(Champ.FieldName()), TZUBClasseChamp::Standard);
}

void TZUBDataSet::DefinirClasseChamp(const QString& NomChamp, TZUBClasseChamp Classe)
{
    if (Classe == TZUBClasseChamp::Standard)
        FClassesChamps.remove(UpperCase(NomChamp));
    else
        FClassesChamps.insert(UpperCase(NomChamp), Classe);
}

void TZUBDataSet::DefinirChampCalcule(const QString& NomChamp, bool Calcule)
{
    FieldByName(NomChamp).FieldKind = Calcule ? fkCalculated : fkData;
}

int TZUBDataSet::LireEntier(const TField& Champ) const
{
    return ClasseChamp(Champ) == TZUBClasseChamp::WideMemoSQLite ? TWideMemoFieldSQLite::AsInteger(Champ) : Champ.AsInteger();
}

double TZUBDataSet::LireFlottant(const TField& Champ) const
{
    return ClasseChamp(Champ) == TZUBClasseChamp::WideMemoSQLite ? TWideMemoFieldSQLite::AsFloat(Champ) : Champ.AsFloat();
}

Currency TZUBDataSet::LireMonnaie(const TField& Champ) const
{
    return ClasseChamp(Champ) == TZUBClasseChamp::WideMemoSQLite ? TWideMemoFieldSQLite::AsCurrency(Champ) : Champ.AsCurrency();
}

TDateTime TZUBDataSet::LireDateHeure(const TField& Champ) const
{
    switch (ClasseChamp(Champ)) {
    case TZUBClasseChamp::WideMemoSQLite: return TWideMemoFieldSQLite::AsDateTime(Champ);
    case TZUBClasseChamp::IntegerSQLite: return TIntegerFieldSQLite::AsDateTime(Champ);
    case TZUBClasseChamp::Standard: break;
    }
    return Champ.AsDateTime();
}

void TZUBDataSet::RemplacerChamp(const QString& NomChamp, TFieldType Type, int Taille)
{
    struct TDescription {
        QString Nom;
        TFieldType Type;
        int Taille;
        bool Requis, Visible, LectureSeule;
        QString Libelle, Defaut;
        int Tag;
        TFieldKind Genre;
        TMemDataSet* Reference;
        QString ChampsCle, ChampsCleReference, ChampResultat;
        TFieldEvents Evenements;
    };
    std::vector<TDescription> champs;
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& f = Fields(i);
        const bool cible = SameFieldName(f.FieldName(), NomChamp);
        champs.push_back({f.FieldName(), cible ? Type : f.DataType(), cible ? Taille : f.Size(), f.Required, f.Visible,
                          f.ReadOnly, f.DisplayLabel, f.DefaultExpression, f.Tag, f.FieldKind, f.LookupDataSet, f.KeyFields,
                          f.LookupKeyFields, f.LookupResultField, f.Events});
    }
    RemoveFields();
    for (const TDescription& d : champs) {
        TField& f = AddField(d.Nom, d.Type, d.Taille, d.Requis);
        f.Visible = d.Visible;
        f.ReadOnly = d.LectureSeule;
        f.DisplayLabel = d.Libelle;
        f.DefaultExpression = d.Defaut;
        f.Tag = d.Tag;
        f.FieldKind = d.Genre;
        f.LookupDataSet = d.Reference;
        f.KeyFields = d.ChampsCle;
        f.LookupKeyFields = d.ChampsCleReference;
        f.LookupResultField = d.ChampResultat;
        f.Events = d.Evenements;
    }
}

// A memo field becomes a wide memo field at the same place, with the same settings.
void TZUBDataSet::RemplacerChampsMemo()
{
    for (int i = 0; i < FieldCount(); ++i)
        if (Fields(i).DataType() == ftMemo) {
            const QString nom = Fields(i).FieldName();
            RemplacerChamp(nom, ftWideMemo, Fields(i).Size());
        }
}

// ---- new values and key values

void TZUBDataSet::InitialiserNouvellesValeurs(bool Forcer)
{
    if (!Forcer && (EnAlimentation || PostEnCours))
        return;
    // Every record starts from FieldCount() + 1 empty values; the array of the previous record is
    // emptied in place when it has that size.
    const qsizetype taille = FieldCount() > 0 ? FieldCount() + 1 : 0;
    if (NouvellesValeurChamps.size() == taille) {
        for (Variant& valeur : NouvellesValeurChamps)
            valeur.Clear();
        return;
    }
    NouvellesValeurChamps.clear();
    NouvellesValeurChamps.resize(taille);
}

void TZUBDataSet::SauverAnciennesValeursClePrimaire(bool Forcer)
{
    if (!Forcer && EnAlimentation)
        return;
    AnciennesValeurClePrimaire.Clear();
    for (const QString& champ : SplitFieldNames(ChampsClePrimaire))
        AnciennesValeurClePrimaire.Add(FieldByName(champ).AsString());
}

const TStringList& TZUBDataSet::ObtenirValeursClePrimaire()
{
    if (EnAlimentation)
        return ListeValeursClePrimaire;
    const QStringList champs = SplitFieldNames(ChampsClePrimaire);
    for (int i = 0; i < champs.size(); ++i) {
        const QString valeur = FieldByName(champs[i]).AsString();
        if (i < ListeValeursClePrimaire.Count())
            ListeValeursClePrimaire.SetStrings(i, valeur);
        else
            ListeValeursClePrimaire.Add(valeur);
    }
    return ListeValeursClePrimaire;
}

void TZUBDataSet::OuvrirDataSetMaitre()
{
    TDataSource* source = MasterSource();
    if (!source)
        return;
    if (!source->DataSet())
        throw TZUBDALException(Format(QStringLiteral("Il faut renseigner le dataset pour \"%s\" !"), {source->Name}));
    if (!source->DataSet()->Active())
        source->DataSet()->Open();
}

// ---- a field value is stored

void TZUBDataSet::SetFieldValue(TField& Champ, const Variant& Valeur)
{
    TEcritureForcee ecriture(Champ);
    if (EnAlimentation || EstChampCalcule(Champ)) {
        TMemDataSet::SetFieldValue(Champ, Valeur);
        return;
    }
    if (State() == dsEdit) {
        const bool premierChangement = ListeChampsModifies.IndexOf(Champ.FieldName()) < 0;
        const QString ancienneValeur = Champ.AsString();
        TMemDataSet::SetFieldValue(Champ, Valeur);
        if (premierChangement) {
            ListeChampsModifies.Add(Champ.FieldName());
            // Whole key names only: editing CODE never records a change of the key DOS_CODE.
            if (IsKeyField(Champ.FieldName(), ChampsClePrimaire))
                ListeChampsClePrimaireModifies.Add(Champ.FieldName() + u'=' + ancienneValeur);
        }
        return;
    }
    // The counter first: asking the engine's kind costs more, and most fields are not the counter.
    if (State() == dsInsert && EstChampCompteur(Champ) && MoteurSQLite(DataBase()))
        ChampAutoIncForce = true;
    TMemDataSet::SetFieldValue(Champ, Valeur);
}

bool TZUBDataSet::EstChampCompteur(const TField& Champ)
{
    if (FChampsCompteurLus != FieldsStamp() || FEstCompteur.size() != static_cast<std::size_t>(FieldCount())
        || FCompteurLu.constData() != ChampAutoInc.constData() || FCompteurLu.size() != ChampAutoInc.size()) {
        FCompteurLu = ChampAutoInc;
        FChampsCompteurLus = FieldsStamp();
        FEstCompteur.assign(static_cast<std::size_t>(FieldCount()), false);
        for (int i = 0; i < FieldCount(); ++i)
            FEstCompteur[static_cast<std::size_t>(i)] = ChampAutoInc == UpperCase(Fields(i).FieldName());
    }
    return FEstCompteur[static_cast<std::size_t>(Champ.Index())];
}

// ---- steps of a record's life

void TZUBDataSet::DoOnNewRecord()
{
    static const Variant vide{QString()};
    if (!EnAlimentation)
        for (int i = 0; i < FieldCount(); ++i) {
            TField& champ = Fields(i);
            const bool texte = champ.DataType() == ftString || champ.DataType() == ftWideString;
            // A calculated text is computed, not given an empty value.
            if (!texte || champ.FieldKind != fkData || !champ.DefaultExpression.isEmpty() || !champ.IsNull())
                continue;
            // While inserting, this class's assignment of a field other than the counter is the
            // dataset's, forced.
            if (State() == dsInsert && !EstChampCompteur(champ)) {
                TEcritureForcee ecriture(champ);
                TMemDataSet::SetFieldValue(champ, vide);
            } else {
                SetFieldValue(champ, vide);
            }
        }
    TMemDataSet::DoOnNewRecord();
    ChampAutoIncForce = false;
}

void TZUBDataSet::DoBeforeInsert()
{
    OublierChangements();
    InitialiserNouvellesValeurs(false);
    TMemDataSet::DoBeforeInsert();
}

void TZUBDataSet::DoBeforeEdit()
{
    OublierChangements();
    InitialiserNouvellesValeurs(false);
    SauverAnciennesValeursClePrimaire(false);
    TMemDataSet::DoBeforeEdit();
}

void TZUBDataSet::DoBeforePost()
{
    if (!EnAlimentation) {
        TMemDataSet::DoBeforePost();
        return;
    }
    // Loaded rows raise the auto-increment maximum, so that later inserts continue after them.
    if (PosChampAutoInc < 0 && !ChampAutoInc.isEmpty())
        if (const TField* champ = FindField(ChampAutoInc))
            PosChampAutoInc = champ->Index();
    if (PosChampAutoInc >= 0) {
        const TField& champ = Fields(PosChampAutoInc);
        if (!champ.IsNull() && champ.AsLargeInt() > AutoIncMax())
            SetAutoIncMax(champ.AsLargeInt());
    }
}

void TZUBDataSet::DoAfterCancel()
{
    TMemDataSet::DoAfterCancel();
    OublierChangements();
    ChampAutoIncForce = false;
}

// A new edit starts with no change recorded: one given up without a cancel (its record deleted)
// must not pass its fields, nor a former key value, to the next write.
void TZUBDataSet::OublierChangements()
{
    ListeChampsModifies.Clear();
    ListeChampsClePrimaireModifies.Clear();
}

// ---- opening and closing

void TZUBDataSet::DoBeforeOpen()
{
    RemplacerChampsMemo();
    if (!RafraichissementEnCours)
        TMemDataSet::DoBeforeOpen();
    if (!EstRequete() || RequestLive())
        if (TZUBDataBase* base = DataBase())
            ChampAutoInc = base->ObtenirChampAutoInc(NomTable(false));
}

void TZUBDataSet::DoBeforeClose()
{
    FOperationInterneEnCours = true;
    try {
        TMemDataSet::DoBeforeClose();
    } catch (...) {
        // A handler that refuses the close leaves the dataset open and usable.
        FOperationInterneEnCours = false;
        throw;
    }
    if (FDataBase)
        FDataBase->RetirerZUBDataSet(*this);
}

void TZUBDataSet::DoAfterClose()
{
    // The dataset is closed whatever its handler does: the fields made for this opening go and
    // the operation of the layer ends also when the handler raises.
    const TScopeExit nettoyer([this] { NettoyerApresFermeture(); });
    TMemDataSet::DoAfterClose();
}

void TZUBDataSet::NettoyerApresFermeture()
{
    if (!FChampsPersistantsExiste) {
        // The indexes made for this opening go with its fields; the index chosen by name stays
        // chosen, and takes effect again when the next opening declares it.
        const QString index = IndexName();
        while (!IndexDefs().empty())
            DeleteIndex(IndexDefs().front().Name);
        RemoveFields();
        FClassesChamps.clear();
        FChampsPersistantsExiste = true;
        if (!index.isEmpty())
            SetIndexName(index);
    }
    PosChampAutoInc = -1;
    FOperationInterneEnCours = false;
}

int TZUBDataSet::GetRecordCount()
{
    if (!Active())
        EnsembleFerme();
    return TMemDataSet::GetRecordCount();
}

void TZUBDataSet::EnsembleFerme() const
{
    throw TZUBDALException(Format(QStringLiteral("%s: Impossible d'effectuer cette opération sur un ensemble de données fermé !"), {Name}));
}

void TZUBDataSet::AjouterHachagesMemo()
{
    ListeValeursChampsMemo.Clear();
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& champ = Fields(i);
        const TFieldType type = champ.DataType();
        if (type == ftMemo || type == ftWideMemo || type == ftBlob)
            ListeValeursChampsMemo.Add(champ.FieldName() + u'=' + ZUBHachage::MD5(champ.AsString()));
    }
}

void TZUBDataSet::ActualiserChampsMemoModifies()
{
    for (int i = 0; i < ListeValeursChampsMemo.Count(); ++i) {
        const QString nom = ListeValeursChampsMemo.Names(i);
        const bool change = ZUBHachage::MD5(FieldByName(nom).AsString()) != ListeValeursChampsMemo.ValueFromIndex(i);
        const int position = ListeChampsModifies.IndexOf(nom);
        if (change && position < 0)
            ListeChampsModifies.Add(nom);
        else if (!change && position >= 0)
            ListeChampsModifies.Delete(position);
    }
}

void TZUBDataSet::DebuterEcriture(TZUBDataBase& Base)
{
    Base.VerifierConnectee();
    if (!AutoReposition)
        throw TZUBDALException(QStringLiteral("Impossible d'exécuter cette action, la propriété AutoReposition a été modifié !"));
    PostEnCours = true;
    StatePrecedent = State();
    FValeursAvantPost.clear();
    if (State() == dsEdit)
        for (int i = 0; i < FieldCount(); ++i)
            FValeursAvantPost.push_back(ReadOldValue(i));
    try {
        ActualiserChampsMemoModifies();
        if (NouvellesValeurChamps.isEmpty()) {
            InitialiserNouvellesValeurs(true);
            SauverAnciennesValeursClePrimaire(true);
        }
        for (int i = 0; i < FieldCount() && i < NouvellesValeurChamps.size(); ++i)
            NouvellesValeurChamps[i] = Fields(i).Value();
    } catch (...) {
        PostEnCours = false;
        throw;
    }
}
