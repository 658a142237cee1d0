// Key searches: FindKey, FindNearest, Locate and Lookup.
#include "TMemDataSet.h"

#include <algorithm>

struct TMemDataSet::KeySpec {
    std::vector<int> cols;
    bool caseInsensitive = false;
    bool partial = false;
};

TMemDataSet::KeySpec TMemDataSet::EncodeKey(RowId keyRow, const QString& fields, const QList<Variant>& values)
{
    const QStringList names = SplitFieldNames(fields);
    if (names.isEmpty() || names.size() != values.size())
        Raise(QStringLiteral("Recherche sur \"%1\" : %2 valeur(s) pour %3 champ(s)")
                  .arg(fields, QString::number(values.size()), QString::number(names.size())));
    KeySpec key;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const TField& field = FieldByName(names[i]);
        EncodeValue(keyRow, field, values[i], false);
        key.cols.push_back(field.Index());
    }
    return key;
}

bool TMemDataSet::MatchRow(const KeySpec& key, RowId row) const
{
    for (int col : key.cols) {
        if (FStore.Kind(col) == TStorageKind::Text && !FStore.IsNull(FKeyRow, col) && !FStore.IsNull(row, col)) {
            const Qt::CaseSensitivity cs = key.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QStringView wanted = FStore.Text(FKeyRow, col);
            const QStringView value = FStore.Text(row, col);
            // Case folding keeps the length in UTF-16 units: texts of other lengths differ.
            if (!key.partial && wanted.size() != value.size())
                return false;
            if (key.partial ? !value.startsWith(wanted, cs) : value.compare(wanted, cs) != 0)
                return false;
            continue;
        }
        if (TMemIndex::CompareValues(FStore, FKeyRow, row, col, false) != 0)
            return false;
    }
    return true;
}

namespace {
// Whether the index can narrow a search on these columns: its leading fields are exactly the
// searched ones, it is at least as lax about case, and a partial text is only its last field.
bool Usable(TMemIndex& index, const std::vector<int>& cols, bool caseInsensitive, bool partial, const TRecordStore& store)
{
    const int k = static_cast<int>(cols.size());
    if (index.FieldCount() < k)
        return false;
    for (int i = 0; i < k; ++i) {
        const TIndexField& f = index.Fields()[i];
        if (std::find(cols.begin(), cols.end(), f.col) == cols.end())
            return false;
        const bool text = store.Kind(f.col) == TStorageKind::Text;
        if (text && caseInsensitive && !f.caseInsensitive)
            return false;
        if (text && partial && i < k - 1)
            return false;
    }
    return true;
}
}

RowId TMemDataSet::FindByIndex(TMemIndex& index, const KeySpec& key, bool currentOrder)
{
    const int k = static_cast<int>(key.cols.size());
    std::size_t lo = index.LowerBound(FKeyRow, k, key.partial);
    std::size_t hi = index.UpperBound(FKeyRow, k, key.partial);
    const std::vector<RowId>& rows = index.Rows();
    if (currentOrder) {
        const auto [blo, bhi] = Bounds();
        for (std::size_t p = std::max(lo, blo); p < std::min(hi, bhi); ++p)
            if (MatchRow(key, rows[p]) && Visible(rows[p]))
                return rows[p];
        return NoRow;
    }
    // Another index found the candidates: the first of them in the current order wins.
    if (hi <= lo)
        return NoRow;
    return FirstInCurrentOrder(key, std::span<const RowId>(rows).subspan(lo, hi - lo));
}

RowId TMemDataSet::FirstInCurrentOrder(const KeySpec& key, std::span<const RowId> candidates)
{
    RowId best = NoRow;
    std::size_t bestPos = 0;
    for (RowId row : candidates) {
        if (!MatchRow(key, row) || !VisibleAnywhere(row))
            continue;
        const std::size_t pos = PosOf(row);
        if (best == NoRow || pos < bestPos) {
            best = row;
            bestPos = pos;
        }
    }
    return best;
}

RowId TMemDataSet::FindRow(const KeySpec& key)
{
    if (FCurrentIndex && Usable(*FCurrentIndex, key.cols, key.caseInsensitive, key.partial, FStore))
        return FindByIndex(*FCurrentIndex, key, true);
    TMemIndex* other = nullptr;
    ForEachIndex([&](TMemIndex& index) {
        if (!other && FIndexesEnabled && Usable(index, key.cols, key.caseInsensitive, key.partial, FStore))
            other = &index;
    });
    if (other)
        return FindByIndex(*other, key, false);
    if (!FCurrentIndex) {
        const auto [lo, hi] = Bounds();
        for (std::size_t p = lo; p < hi; ++p)
            if (MatchRow(key, FNatural[p]) && Visible(FNatural[p]))
                return FNatural[p];
        return NoRow;
    }
    // Rows read in the order they were stored (the index order would jump across memory); the
    // match that comes first in the index wins.
    return FirstInCurrentOrder(key, FNatural);
}

int TMemDataSet::EncodeIndexKey(const QList<Variant>& keyValues)
{
    CheckActive();
    CheckBrowseMode();
    if (!FCurrentIndex)
        Raise(QStringLiteral("Aucun index actif pour la recherche par clé"));
    const int k = static_cast<int>(keyValues.size());
    if (k == 0 || k > FCurrentIndex->FieldCount())
        Raise(QStringLiteral("La recherche d'enregistrement contient trop de champs !"));
    for (int i = 0; i < k; ++i)
        EncodeValue(FKeyRow, *FFields[FCurrentIndex->Fields()[i].col], keyValues[i], false);
    return k;
}

bool TMemDataSet::FindKey(const QList<Variant>& keyValues)
{
    const int k = EncodeIndexKey(keyValues);
    if (k == FCurrentIndex->FieldCount() && FCurrentIndex->Unique() && !FRange.active) {
        const RowId row = FCurrentIndex->FindFullKey(FKeyRow, [this](RowId r) { return !FFiltered || PassFilter(r); });
        if (row != NoRow)
            GotoRow(row);
        return row != NoRow;
    }
    const auto [blo, bhi] = Bounds();
    const std::vector<RowId>& rows = FCurrentIndex->Rows();
    for (std::size_t p = std::max(FCurrentIndex->LowerBound(FKeyRow, k), blo);
         p < bhi && FCurrentIndex->Compare(FKeyRow, rows[p], k) == 0; ++p) {
        if (Visible(rows[p])) {
            GotoRow(rows[p]);
            return true;
        }
    }
    return false;
}

void TMemDataSet::FindNearest(const QList<Variant>& keyValues)
{
    const int k = EncodeIndexKey(keyValues);
    const auto [blo, bhi] = Bounds();
    const std::size_t p = NextVisible(std::max(FCurrentIndex->LowerBound(FKeyRow, k), blo), bhi);
    if (p < bhi) {
        GotoRow(FCurrentIndex->Rows()[p]);
        return;
    }
    // Past every key: the last row, at the end.
    Last();
}

bool TMemDataSet::Locate(const QString& keyFields, const QList<Variant>& keyValues, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    KeySpec key = EncodeKey(FKeyRow, keyFields, keyValues);
    key.caseInsensitive = (options & loCaseInsensitive) != 0;
    key.partial = (options & loPartialKey) != 0;
    const RowId row = FindRow(key);
    if (row == NoRow)
        return false;
    GotoRow(row);
    return true;
}

QList<Variant> TMemDataSet::LookupValues(const QString& keyFields, const QList<Variant>& keyValues, const QString& resultFields)
{
    CheckActive();
    const KeySpec key = EncodeKey(FKeyRow, keyFields, keyValues);
    const RowId row = FindRow(key);
    QList<Variant> result;
    for (const QString& name : SplitFieldNames(resultFields))
        result.append(row == NoRow ? Variant::Null() : DecodeValue(row, FieldByName(name)));
    return result;
}

Variant TMemDataSet::Lookup(const QString& keyFields, const QList<Variant>& keyValues, const QString& resultField)
{
    const QList<Variant> values = LookupValues(keyFields, keyValues, resultField);
    return values.isEmpty() ? Variant::Null() : values.front();
}

bool TMemDataSet::FindFrom(std::size_t pos)
{
    const auto [lo, hi] = Bounds();
    const std::vector<RowId>& order = Order();
    for (std::size_t p = std::max(pos, lo); p < hi; ++p) {
        const RowId row = order[p];
        if (FRange.active && !RangeByIndex() && !InRange(row))
            continue;
        if (PassFilter(row)) {
            GotoRow(row);
            return true;
        }
    }
    return false;
}

bool TMemDataSet::FindFirst()
{
    CheckActive();
    CheckBrowseMode();
    return FindFrom(0);
}

bool TMemDataSet::FindNext()
{
    CheckActive();
    CheckBrowseMode();
    const std::size_t pos = PosOf(FCurRow);
    return pos != static_cast<std::size_t>(-1) && FindFrom(pos + 1);
}
