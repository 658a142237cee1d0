// The batch copy between datasets.
#include "U_ZUBBatchMove.h"

#include "SysUtils.h"
#include "TAttente.h"
#include "TField.h"
#include "TIndexDef.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"
#include "ZubMessageDlg.h"

namespace {

// A table dataset browses, reads and edits through its own operations (a fast-opened table is
// read first, a search-mode table is guarded); any other dataset through the base ones.
TZUBTable* CommeTable(TZUBDataSet& DataSet)
{
    // Gives null for a dataset that is not a table. The helpers below test this so that the
    // table's own version of each operation is called even through a base reference.
    return dynamic_cast<TZUBTable*>(&DataSet);
}

void Premier(TZUBDataSet& DataSet)
{
    if (TZUBTable* table = CommeTable(DataSet))
        table->First();
    else
        DataSet.First();
}

void Suivant(TZUBDataSet& DataSet)
{
    if (TZUBTable* table = CommeTable(DataSet))
        table->Next();
    else
        DataSet.Next();
}

bool Fin(TZUBDataSet& DataSet)
{
    if (TZUBTable* table = CommeTable(DataSet))
        return table->Eof();
    return DataSet.Eof();
}

void Editer(TZUBDataSet& DataSet)
{
    if (TZUBTable* table = CommeTable(DataSet))
        table->Edit();
    else
        DataSet.Edit();
}

bool EstEntierSource(TFieldType Type)
{
    // Automatic counters count as integers when read but not in the destination list below. A text
    // source is therefore not copied into a counter field, whereas an integer source is.
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftAutoInc;
}

bool EstEntierDestination(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord;
}

// Texts whose empty value is a value of its own, never written as null.
bool EstTexte(TFieldType Type)
{
    return Type == ftMemo || Type == ftBlob || Type == ftString || Type == ftWideString || Type == ftWideMemo;
}

bool AUnChampAutoInc(TZUBDataSet& DataSet)
{
    // Looks at the fields the dataset currently has, so the dataset must already be open or have
    // its fields defined.
    for (int i = 0; i < DataSet.FieldCount(); ++i)
        if (DataSet.Fields(i).DataType() == ftAutoInc)
            return true;
    return false;
}

// The key value of a source field, typed as the destination's key search expects it; an empty
// value and a line in Erreurs for a type no key can hold.
Variant ValeurCle(const TField& Champ, TStringList& Erreurs)
{
    switch (Champ.DataType()) {
    case ftString:
    case ftWideString:
        return Variant(Champ.AsString());
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return Variant(Champ.AsInteger());
    case ftLargeint:
        return Variant(static_cast<long long>(Champ.AsLargeInt()));
    case ftBoolean:
        return Variant(Champ.AsBoolean());
    case ftFloat:
    case ftCurrency:
        return Variant(Champ.AsCurrency());
    case ftBCD:
        return Variant(Champ.AsFloat());
    case ftDate:
    case ftDateTime:
        return Variant(Champ.AsDateTime());
    case ftMemo:
    case ftWideMemo:
        // Memo text goes through the memo formatter first, so the key is searched in formatted
        // form and not as the raw field text.
        return Variant(ZUBMemo::Formater(Champ.AsString()));
    default:
        Erreurs.Add(Format(QStringLiteral("Champ: \"%s\". Type de champ inexistant !"), {Champ.FieldName()}));
        return Variant();
    }
}

} // namespace

TZUBBatchMove::TZUBBatchMove(const QString& Name) : Name(Name), AttenteActionBatchMove(std::make_unique<TAttente>())
{
    AttenteActionBatchMove->SetTexte(QStringLiteral("Traitement des données ..."));
    AttenteActionBatchMove->SetPosition(0);
    AttenteActionBatchMove->SetValeurMax(0);
    // The wait object runs the copy itself: LancerCopie starts it and it calls back into Copier.
    // The callback keeps a pointer to this object, so the object must not be moved or copied.
    AttenteActionBatchMove->SurTraitement = [this](TAttente*) { Copier(); };
}

TZUBBatchMove::~TZUBBatchMove() = default;

void TZUBBatchMove::SetMappings(const QStringList& Lignes)
{
    FMappings.Clear();
    FMappings.AddStrings(Lignes);
}

void TZUBBatchMove::SetErreurs(const QStringList& Lignes)
{
    FErreurs.Clear();
    FErreurs.AddStrings(Lignes);
}

// ---- mapping look-ups: lines "DESTINATION=SOURCE", cut at the first "="

QString TZUBBatchMove::ChampSourceMappe(const QString& ChampDestination) const
{
    // Names are compared without regard to case and the first matching line wins. With "CODE=NUM",
    // asking for "code" gives "NUM". A line without "=" is ignored, and an empty result means
    // there is no mapping.
    for (int i = 0; i < FMappings.Count(); ++i) {
        const QString& ligne = FMappings[i];
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal >= 0 && SameText(ligne.left(egal), ChampDestination))
            return ligne.mid(egal + 1, 255);
    }
    return QString();
}

QString TZUBBatchMove::ChampDestinationMappe(const QString& ChampSource) const
{
    // The reverse look-up: with "CODE=NUM", asking for "NUM" gives "CODE". If one source is mapped
    // to two destinations, only the first line is found, so only that destination is filled.
    for (int i = 0; i < FMappings.Count(); ++i) {
        const QString& ligne = FMappings[i];
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal >= 0 && SameText(ligne.mid(egal + 1, 255), ChampSource))
            return ligne.left(egal);
    }
    return QString();
}

void TZUBBatchMove::Avertir(const QString& Message) const
{
    // The message must contain one %s, which receives the name of this object. Outside the IDE
    // nothing is shown and the run simply stops.
    if (EstIDEEnExecutionMemorise())
        AfficherMessage(Format(Message, {Name}), mtWarning, {mbOK});
}

// ---- the run

void TZUBBatchMove::Execute()
{
    // Source and destination must be two distinct datasets: the run moves through one while it
    // edits the other.
    if (!FDestination || !FSource || FDestination == FSource)
        throw TZUBDALException(QStringLiteral("Paramètres du batch incorrects !"));
    // Both states are noted before the run, which may open, close or reopen either dataset;
    // Terminer closes only those that were closed at the start.
    const bool sourceOuverte = FSource->Active();
    const bool destinationOuverte = FDestination->Active();
    FSource->DisableControls();
    FDestination->DisableControls();
    try {
        Executer();
    } catch (...) {
        // The run's own failure reaches the caller; one of the closing is only reported.
        try {
            Terminer(sourceOuverte, destinationOuverte);
        } catch (const Exception& e) {
            ZUBLog::Signaler(QStringLiteral("BatchMove : ") + e.Message());
        }
        throw;
    }
    Terminer(sourceOuverte, destinationOuverte);
}

void TZUBBatchMove::Terminer(bool SourceOuverte, bool DestinationOuverte)
{
    // The count is taken before closing, so it is set even if a Close fails. It covers every line
    // in FErreurs, including those placed there through SetErreurs.
    FNbProbleme = FErreurs.Count();
    FDestination->EnableControls();
    FSource->EnableControls();
    if (!DestinationOuverte && FDestination->Active())
        FDestination->Close();
    if (!SourceOuverte && FSource->Active())
        FSource->Close();
}

void TZUBBatchMove::Executer()
{
    if (!FSource->Active())
        FSource->Open();
    // Called before any mode runs, so that the source is not left in the middle of an edit when
    // the copy starts moving through it.
    FSource->CheckBrowseMode();
    switch (FMode) {
    case batCopy:
        CopierAvecCreation();
        return;
    case batDelete:
        // Only a table can be emptied; for any other kind of dataset this mode does nothing. The
        // source records play no part in the deletion.
        if (TZUBTable* table = CommeTable(*FDestination)) {
            if (!table->Active())
                table->Open();
            table->EmptyTable();
        }
        return;
    case batAppend:
    case batUpdate:
    case batAppendUpdate:
        // The destination stays open from the checks to the end of the run (Terminer closes it
        // when it was closed): a table closed in between would lose its index name.
        if (!FDestination->Active())
            FDestination->Open();
        // Both checks need the destination's fields and indexes, so they come after the opening,
        // and they raise their exception before any record is written.
        VerifierMappage();
        if (FMode != batAppend)
            VerifierIndex();
        LancerCopie();
        return;
    }
}

void TZUBBatchMove::VerifierMappage()
{
    for (int i = 0; i < FMappings.Count(); ++i) {
        const QString& ligne = FMappings[i];
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal < 0)
            continue;
        const QString source = ligne.mid(egal + 1, 255);
        const QString destination = ligne.left(egal);
        // The source name is checked first. The test is on null and not on empty, so a line such
        // as "CODE=", whose source name is empty, is still reported when no such field is found.
        const QString manquant = !FSource->FindField(source) ? source : !FDestination->FindField(destination) ? destination
                                                                                                               : QString();
        if (!manquant.isNull())
            throw TZUBDALException(Format(QStringLiteral("%s: Mappage du BatchMove n'est pas correct. Champ \"%s\" non trouvé."),
                                          {FSource->Name, manquant}));
    }
}

void TZUBBatchMove::VerifierIndex()
{
    // A destination with a single field needs no index definition, as ChampsCle then takes that
    // field as the key.
    if (FDestination->FieldCount() > 1) {
        bool indexee = false;
        // The options must be exactly primary, or primary and unique; an index carrying any
        // further option does not count. This shows that a primary index exists, while the search
        // itself uses the index named by IndexName.
        for (const TIndexDef& index : FDestination->IndexDefs())
            indexee = indexee || index.Options == ixPrimary || index.Options == (ixPrimary | ixUnique);
        if (!indexee)
            throw TZUBDALException(QStringLiteral("La destination doit être indexée !"));
    }
}

void TZUBBatchMove::LancerCopie()
{
    if (!FBarreProgression) {
        Copier();
        return;
    }
    AttenteActionBatchMove->SetPosition(0);
    // The maximum is the number of source records, and Avancer adds one per record, so 200 records
    // take the bar from 0 to 200.
    AttenteActionBatchMove->SetValeurMax(FSource->RecordCount());
    AttenteActionBatchMove->Executer();
}

void TZUBBatchMove::Copier()
{
    // Only the three modes that go through LancerCopie arrive here, so the other branch stands for
    // batUpdate and batAppendUpdate.
    if (FMode == batAppend)
        AjouterEnregistrements();
    else
        MettreAJourEnregistrements();
}

void TZUBBatchMove::Avancer()
{
    if (FBarreProgression)
        AttenteActionBatchMove->SetPosition(AttenteActionBatchMove->Position() + 1);
    Suivant(*FSource);
}

// Whether each source field has a destination field of its name, worked out once per run.
void TZUBBatchMove::CalculerMappage()
{
    // The table is indexed by source field position, so it is valid only as long as the source's
    // field list does not change. It is worked out before the loop to avoid a search by name for
    // each record.
    MappageChampExiste.assign(FSource->FieldCount(), false);
    for (int i = 0; i < FSource->FieldCount(); ++i)
        MappageChampExiste[i] = FDestination->FindField(FSource->Fields(i).FieldName()) != nullptr;
    MappageActif = true;
}

// ---- append run

void TZUBBatchMove::AjouterEnregistrements()
{
    // A counter field in the destination makes a second reading necessary at the end, and the
    // block below is told of it as well.
    const bool autoInc = AUnChampAutoInc(*FDestination);
    Premier(*FSource);
    if (!FDestination->Active())
        FDestination->Open();
    TZUBDataBase* base = FDestination->DataBase();
    if (!base)
        throw TZUBDALException(Format(QStringLiteral("Base de données \"%s\" manquante !"), {FDestination->DatabaseName()}));
    MappageActif = false;
    try {
        // The inserts are written whole or not at all.
        TZUBBlocTransactionnel bloc(*base, autoInc);
        CalculerMappage();
        for (; !Fin(*FSource); Avancer())
            AjouterEnregistrement();
        // If an exception occurs before this line, the block is destroyed before the handler is
        // entered, so the rereading there happens after the transaction has ended.
        bloc.Valider();
    } catch (...) {
        RelireDestination();
        throw;
    }
    if (autoInc) {
        // The destination shows the counter values the database gave.
        FDestination->Close();
        FDestination->Open();
    }
}

void TZUBBatchMove::AjouterEnregistrement()
{
    FDestination->Append();
    for (int i = 0; i < FSource->FieldCount(); ++i) {
        TField& champ = FSource->Fields(i);
        // An explicit mapping takes precedence over a field of the same name. Unmapped fields are
        // still copied by name here even when mappings exist, unlike in ModifierEnregistrement.
        const QString mappe = ChampDestinationMappe(champ.FieldName());
        if (!mappe.isEmpty())
            CopierChamp(champ, mappe, champ.AsString());
        else if (MappageChampExiste[i])
            CopierChamp(champ, champ.FieldName(), champ.AsString());
    }
    FDestination->Post();
}

// ---- keyed run

void TZUBBatchMove::MettreAJourEnregistrements()
{
    // Without a current index there is nothing to search with, so the run ends here with no record
    // written and no exception.
    if (FDestination->IndexName().isEmpty())
        return;
    if (!FDestination->Active())
        FDestination->Open();
    QStringList clesDestination;
    QStringList clesSource;
    // A key that cannot be worked out ends the run before any record is read; the reason is in
    // FErreurs or in the warning shown by Avertir.
    if (!ChampsCle(clesDestination, clesSource))
        return;
    Premier(*FSource);
    MappageActif = false;
    // Needed by both branches of the loop: a modification and an append each consult this table
    // for fields without a mapping.
    CalculerMappage();
    TZUBDataBase* base = FDestination->DataBase();
    if (!base)
        throw TZUBDALException(Format(QStringLiteral("Base de données \"%s\" manquante !"), {FDestination->DatabaseName()}));
    try {
        // The updates and appends of the run are written whole or not at all: a record refused
        // halfway leaves no destination half updated.
        TZUBBlocTransactionnel bloc(*base);
        for (; !Fin(*FSource); Avancer()) {
            // A source record whose key is not found is appended in batAppendUpdate and passed
            // over in batUpdate.
            if (LocaliserEnregistrement(clesSource))
                ModifierEnregistrement(clesDestination);
            else if (FMode == batAppendUpdate)
                AjouterEnregistrement();
        }
        bloc.Valider();
    } catch (...) {
        RelireDestination();
        throw;
    }
}

// After a run rolled back, the in-memory destination no longer matches the database: it is read
// again. A failure of that reading is only reported, the run's own failure reaches the caller.
void TZUBBatchMove::RelireDestination()
{
    try {
        // A record still being inserted or edited is abandoned first, so that closing does not
        // have to deal with unfinished input.
        if (FDestination->State() == dsInsert || FDestination->State() == dsEdit)
            FDestination->Cancel();
        FDestination->Close();
        FDestination->Open();
    } catch (const Exception& e) {
        ZUBLog::Signaler(QStringLiteral("BatchMove : ") + e.Message());
    }
}

bool TZUBBatchMove::ChampsCle(QStringList& ChampsDestination, QStringList& ChampsSource)
{
    // Fills two parallel lists, the key fields of the destination and the source field feeding
    // each of them, in index order. That order matters, as FindKey receives the values by
    // position.
    if (FDestination->FieldCount() < 2) {
        ChampsDestination = {FDestination->Fields(0).FieldName()};
    } else {
        const TIndexDef* index = FDestination->FindIndexDef(FDestination->IndexName());
        if (!index) {
            FErreurs.Add(Format(QStringLiteral("\"%s\" ne correspond pas à un index !"), {FDestination->IndexName()}));
            return false;
        }
        ChampsDestination = SplitFieldNames(index->Fields);
    }
    const bool avecMappage = FMappings.Count() > 0;
    for (const QString& champ : ChampsDestination) {
        // Once there is at least one mapping, every key field must be mapped, even if the source
        // has a field of the same name. With an index on CODE and the single line "LIB=NOM", the
        // run stops here.
        const QString source = avecMappage ? ChampSourceMappe(champ) : champ;
        if (source.isEmpty()) {
            Avertir(QStringLiteral("TZUBBatchMove \"%s\" stoppé car un champ de l'index est non présent dans le mapping !"));
            return false;
        }
        ChampsSource << source;
    }
    for (const QString& source : ChampsSource)
        if (!FSource->FindField(source)) {
            Avertir(QStringLiteral("TZUBBatchMove \"%s\" stoppé car un champ de l'index de la table source n'existe pas !"));
            return false;
        }
    return true;
}

void TZUBBatchMove::ModifierEnregistrement(const QStringList& ChampsDestination)
{
    Editer(*FDestination);
    const bool avecMappage = FMappings.Count() > 0;
    for (int i = 0; i < FSource->FieldCount(); ++i) {
        TField& champ = FSource->Fields(i);
        // With mappings, only mapped fields are updated; without any, fields go to the one of the
        // same name. A record appended in the same run follows the wider rule of
        // AjouterEnregistrement.
        const QString destination = avecMappage ? ChampDestinationMappe(champ.FieldName()) : champ.FieldName();
        if (destination.isEmpty())
            continue;
        // Key fields are left alone: they already match, since they served to find the record, and
        // writing them could move it in the index.
        const bool cle = std::any_of(ChampsDestination.begin(), ChampsDestination.end(),
                                     [&](const QString& c) { return SameText(c, destination); });
        if (cle || (!avecMappage && !MappageChampExiste[i]))
            continue;
        CopierChamp(champ, destination, champ.AsString());
    }
    FDestination->Post();
}

bool TZUBBatchMove::LocaliserEnregistrement(const QStringList& Champs)
{
    // A key has one to five fields; the same message is given for an empty list.
    if (Champs.isEmpty() || Champs.size() > 5)
        throw TZUBDALException(QStringLiteral("La copie d'enregistrement contient trop de champs !"));
    QList<Variant> valeurs;
    // A field type that cannot form a key adds a line to FErreurs for each source record searched,
    // and the search goes on with an empty value in that place.
    for (const QString& nom : Champs)
        valeurs << ValeurCle(FSource->FieldByName(nom), FErreurs);
    return FDestination->FindKey(valeurs);
}

// ---- one value

void TZUBBatchMove::CopierChamp(TField& SourceField, const QString& FieldName, const QString& Valeur)
{
    TField* destination = FDestination->FindField(FieldName);
    if (!destination)
        return;
    const TFieldType typeSource = SourceField.DataType();
    const TFieldType typeDestination = destination->DataType();
    // Different types are copied only if the source or the destination is an integer: text to
    // integer is tried, while text to memo, or float to currency, is skipped without an error
    // line.
    if (typeSource != typeDestination && !EstEntierSource(typeSource) && !EstEntierDestination(typeDestination))
        return;
    try {
        // The word "null" is written only for a null, empty source that is not a text. A null
        // integer thus becomes null, whereas a null string is written as an empty text.
        const bool nulle = SourceField.IsNull() && Valeur.isEmpty() && !EstTexte(typeSource);
        TZUBDAL::AttribuerValeurChamp(*destination, nulle ? QStringLiteral("null") : Valeur);
    } catch (const Exception& e) {
        // A refused value costs only its own field: the error is noted, the other fields are still
        // copied and the record is still posted.
        FErreurs.Add(e.Message());
    }
}

// ---- copy with creation

void TZUBBatchMove::CopierAvecCreation()
{
    // The table is about to be created from the source's structure, so the destination must not be
    // open on an earlier one.
    if (FDestination->Active())
        FDestination->Close();
    FDestination->CreerTable(*FSource);
    FDestination->RemoveFields();
    for (int i = 0; i < FSource->FieldCount(); ++i) {
        const TField& champ = FSource->Fields(i);
        // Calculated fields are not declared in the destination, and the copy loop skips them by
        // the same test; the two must stay in step.
        if (!FSource->EstChampCalcule(champ))
            FDestination->AddField(champ.FieldName(), champ.DataType(), champ.Size());
    }
    TZUBDataBase* base = FDestination->DataBase();
    base->Moteur()->Rafraichir();
    // Refreshing the structure may close the datasets of the database, the source among them.
    if (!FSource->Active())
        FSource->Open();
    FDestination->Open();
    // Moves on with Suivant and not with Avancer, so this mode does not advance the progress bar.
    // Mappings are not used either, since the destination has the source's own field names.
    for (Premier(*FSource); !Fin(*FSource); Suivant(*FSource)) {
        FDestination->Append();
        try {
            for (int i = 0; i < FSource->FieldCount(); ++i) {
                TField& champ = FSource->Fields(i);
                if (!FSource->EstChampCalcule(champ))
                    CopierChamp(champ, champ.FieldName(), champ.AsString());
            }
        } catch (const Exception& e) {
            FErreurs.Add(e.Message());
        }
        // Posted even when reading a field failed: the record keeps the values copied so far, and
        // the error line is the trace of the rest.
        FDestination->Post();
    }
}
