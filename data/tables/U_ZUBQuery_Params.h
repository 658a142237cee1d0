#pragma once
// The parameters of a query: names written after a colon in the statement, each with a data type
// and a value. Their values are put into the statement as SQL literals before it is sent.

#include "TFieldType.h"
#include "Variant.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TParam {
    QString Name;
    TFieldType DataType = ftUnknown;  // ftUnknown: not set yet
    Variant Value;
    bool IsNull() const { return Value.IsNull() || Value.IsEmpty(); }
};

class TParams {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TParam& Items(int Index) { return FItems[static_cast<std::size_t>(Index)]; }
    const TParam& Items(int Index) const { return FItems[static_cast<std::size_t>(Index)]; }
    // nullptr when no parameter has that name (names compare without regard to case).
    TParam* FindParam(const QString& Nom);
    // Raises when no parameter has that name.
    TParam& ParamByName(const QString& Nom);
    TParam& Add(const QString& Nom);
    void Clear() { FItems.clear(); }
    // Each parameter takes the type and value of the parameter of the same name in Source.
    void AssignValues(const TParams& Source);

    std::vector<TParam>::iterator begin() { return FItems.begin(); }
    std::vector<TParam>::iterator end() { return FItems.end(); }
    std::vector<TParam>::const_iterator begin() const { return FItems.begin(); }
    std::vector<TParam>::const_iterator end() const { return FItems.end(); }

private:
    std::vector<TParam> FItems;
};

// The names of the parameters of a statement (a colon followed by a name, outside quoted texts;
// "::" stands for a colon), once each in order of appearance, and the statement with "?" in place
// of each parameter.
QStringList AnalyserParametres(const QString& Requete, QString& TexteAvecMarques);

// The statement with every parameter replaced by the literal of its value. Only whole names are
// replaced, outside quoted texts; a parameter of unknown type is refused. Values are written through
// the SQL-literal helpers: numbers checked, amounts exact, texts quoted with their quotes doubled,
// null as "null".
QString RemplacerParametres(const QString& Requete, const TParams& Parametres);
