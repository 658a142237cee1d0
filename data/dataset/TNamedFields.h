#pragma once
// Fields of a dataset found by their names once, and again only when the dataset's fields change:
// code that sets the same fields of every row it writes pays no name lookup per row.

#include "TField.h"

#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

class TMemDataSet;

class TNamedFields {
public:
    explicit TNamedFields(QStringList Names) : FNames(std::move(Names)) {}

    // Looks the names up on DataSet unless they were found on it under its current fields; a
    // missing name raises as FieldByName does. The fields are then read by their position in the
    // list of names.
    void Resolve(const TMemDataSet& DataSet);
    TField& operator[](int Position) const { return *FFields[static_cast<std::size_t>(Position)]; }
    const QStringList& Names() const { return FNames; }

private:
    QStringList FNames;
    const TMemDataSet* FDataSet = nullptr;
    std::uint64_t FStamp = 0;
    std::vector<TField*> FFields;
};
