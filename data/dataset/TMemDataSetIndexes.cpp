// Index definitions, the current order and index maintenance.
#include "TMemDataSet.h"

// Turns index definitions into TMemIndex objects over the store and the natural row list, and
// selects the one that orders the rows. While the dataset is open, FIndexes runs parallel to
// FIndexDefs, so a definition's place leads to its index; indexes made for a list of fields are
// kept apart in FFieldIndexes. An order is chosen by index name or by field names, and choosing
// one way clears the other. ResolveCurrentIndex turns that choice into FCurrentIndex, and
// OrderChanged has to follow.
std::unique_ptr<TMemIndex> TMemDataSet::MakeIndex(const TIndexDef& def)
{
    const QStringList names = SplitFieldNames(def.Fields);
    if (names.isEmpty())
        Raise(QStringLiteral("L'index \"%1\" n'a pas de champ").arg(def.Name));
    std::vector<TIndexField> fields;
    for (const QString& name : names) {
        const int col = FieldIndexOf(name);
        if (col < 0)
            Raise(QStringLiteral("Champ '%1' de l'index \"%2\" non trouvé.").arg(name, def.Name));
        TIndexField f;
        f.col = col;
        // A list of fields, when given, decides field by field and the general option no longer
        // counts. For fields A and B with DescFields naming B, A is ascending and B descending;
        // with DescFields blank, ixDescending applies to both. Case works the same way.
        f.descending = def.DescFields.trimmed().isEmpty() ? (def.Options & ixDescending) != 0 : IsKeyField(name, def.DescFields);
        f.caseInsensitive = def.CaseInsFields.trimmed().isEmpty() ? (def.Options & ixCaseInsensitive) != 0
                                                                  : IsKeyField(name, def.CaseInsFields);
        fields.push_back(f);
    }
    auto index = std::make_unique<TMemIndex>(FStore, FNatural, std::move(fields));
    index->SetUnique((def.Options & (ixUnique | ixPrimary)) != 0);
    return index;
}

void TMemDataSet::ForEachIndex(const std::function<void(TMemIndex&)>& action)
{
    for (auto& index : FIndexes)
        action(*index);
    for (auto& entry : FFieldIndexes)
        action(*entry.second);
}

// The pointer leads into FIndexDefs and becomes stale when a definition is added or removed.
const TIndexDef* TMemDataSet::FindIndexDef(const QString& name) const
{
    const QString nom = name.trimmed();
    // Names are unique ignoring case, so a name written as declared is the one match.
    for (const TIndexDef& def : FIndexDefs)
        if (def.Name == nom)
            return &def;
    for (const TIndexDef& def : FIndexDefs)
        if (SameFieldName(def.Name, nom))
            return &def;
    return nullptr;
}

void TMemDataSet::AddIndex(const QString& name, const QString& fields, TIndexOptions options,
                           const QString& descFields, const QString& caseInsFields)
{
    if (name.trimmed().isEmpty())
        Raise(QStringLiteral("Nom d'index manquant"));
    if (FindIndexDef(name))
        Raise(QStringLiteral("L'index \"%1\" existe déjà").arg(name));
    TIndexDef def{name.trimmed(), fields, options, descFields, caseInsFields};
    // The index is made before the definition is recorded, so an unknown field throws with both
    // lists unchanged.
    if (Active())
        FIndexes.push_back(MakeIndex(def));
    FIndexDefs.push_back(def);
    // SetIndexName accepts an undeclared name while the dataset is closed, so the index just added
    // may be the one already chosen.
    if (Active() && SameFieldName(FIndexName, def.Name)) {
        ResolveCurrentIndex();
        OrderChanged();
    }
}

void TMemDataSet::DeleteIndex(const QString& name)
{
    const TIndexDef* def = FindIndexDef(name);
    if (!def)
        Raise(QStringLiteral("Index \"%1\" introuvable").arg(name));
    // `def` points into FIndexDefs, so its place and its name are used before the erasure below.
    const auto i = static_cast<std::size_t>(def - FIndexDefs.data());
    if (SameFieldName(FIndexName, def->Name))
        FIndexName.clear();
    // An order given by field names may run on this index too: the current order is resolved
    // again once it is gone, so that nothing points to it.
    const bool current = i < FIndexes.size() && FCurrentIndex == FIndexes[i].get();
    // Definitions added while closed have no index yet, hence the size test.
    if (i < FIndexes.size())
        FIndexes.erase(FIndexes.begin() + static_cast<std::ptrdiff_t>(i));
    FIndexDefs.erase(FIndexDefs.begin() + static_cast<std::ptrdiff_t>(i));
    if (Active() && (current || FIndexName.isEmpty())) {
        ResolveCurrentIndex();
        OrderChanged();
    }
}

void TMemDataSet::SetIndexName(const QString& name)
{
    if (Active())
        CheckBrowseMode();
    if (name.trimmed().isEmpty()) {
        FIndexName.clear();
        // An order given by field names stays in force; only the name is dropped.
        if (FIndexFieldNames.isEmpty())
            FCurrentIndex = nullptr;
        OrderChanged();
        return;
    }
    const TIndexDef* def = FindIndexDef(name);
    // While closed, an unknown name is kept trimmed and is looked up when the order is resolved.
    if (!def && Active())
        Raise(QStringLiteral("Index \"%1\" introuvable").arg(name));
    FIndexName = def ? def->Name : name.trimmed();
    FIndexFieldNames.clear();
    if (Active())
        ResolveCurrentIndex();
    OrderChanged();
}

QString TMemDataSet::IndexFieldNames() const
{
    if (!FIndexName.isEmpty())
        if (const TIndexDef* def = FindIndexDef(FIndexName))
            return def->Fields;
    return FIndexFieldNames;
}

TMemIndex* TMemDataSet::IndexFor(const QString& fields)
{
    // A declared ascending, case-sensitive index on the same fields serves; otherwise one is made
    // for these fields and kept until the dataset closes.
    for (std::size_t i = 0; i < FIndexDefs.size(); ++i) {
        const TIndexDef& def = FIndexDefs[i];
        const bool plain = !(def.Options & (ixDescending | ixCaseInsensitive)) && def.DescFields.trimmed().isEmpty()
            && def.CaseInsFields.trimmed().isEmpty();
        if (plain && SameFieldList(def.Fields, fields))
            return FIndexes[i].get();
    }
    for (auto& entry : FFieldIndexes)
        if (SameFieldList(entry.first, fields))
            return entry.second.get();
    TIndexDef def{QStringLiteral("(%1)").arg(fields), fields, 0, QString(), QString()};
    FFieldIndexes.emplace_back(fields, MakeIndex(def));
    // The index is held by pointer, so FCurrentIndex stays valid when FFieldIndexes grows.
    return FFieldIndexes.back().second.get();
}

void TMemDataSet::SetIndexFieldNames(const QString& fields)
{
    if (Active())
        CheckBrowseMode();
    FIndexName.clear();
    FIndexFieldNames = fields.trimmed();
    if (Active())
        ResolveCurrentIndex();
    OrderChanged();
}

void TMemDataSet::EnableIndexes(bool enable)
{
    // Decides how later row changes reach the indexes: enabled, they take each row in or out;
    // disabled, they are merely invalidated.
    FIndexesEnabled = enable;
    ForEachIndex([](TMemIndex& index) { index.Invalidate(); });
    OrderChanged();
}

void TMemDataSet::UpdateIndexes()
{
    ForEachIndex([](TMemIndex& index) {
        index.Invalidate();
        // Called for its effect: the order is built now and not at the next use.
        index.Rows();
    });
    OrderChanged();
}

void TMemDataSet::ResolveCurrentIndex()
{
    // A name without a definition thus falls back to the natural order. The lookup below expects
    // an index for each definition, which is why the callers here test Active() first.
    FCurrentIndex = nullptr;
    if (!FIndexName.isEmpty()) {
        if (const TIndexDef* def = FindIndexDef(FIndexName))
            FCurrentIndex = FIndexes[static_cast<std::size_t>(def - FIndexDefs.data())].get();
    } else if (!FIndexFieldNames.isEmpty()) {
        FCurrentIndex = IndexFor(FIndexFieldNames);
    }
}
