#pragma once
// The text filter of a dataset ("CPT_COL = 'False'", "(GET_ROF = 'IS*')",
// "CPT_CODE = '%s' AND NC_TYP = 1", "SEC_N1 <> ''", "ET_MASQUE_SAISIE=-1" ...), parsed once
// and evaluated on each row straight from the record store.
//
// Grammar: expr := term { OR term }; term := factor { AND factor };
// factor := NOT factor | '(' expr ')' | field op literal | literal op field
//           | field IS [NOT] NULL;
// op := = <> != < > <= >=; field := name | [name]; literal := 'text' | "text" | number
//       | TRUE | FALSE | VRAI | FAUX | NULL.
// A text literal ending with "*" compared with = or <> tests the beginning of the value, unless
// partial compares are switched off. Literals are converted to the field's type when the filter
// is bound to the dataset's fields; a literal that does not convert raises EFilterError.

#include "Exceptions.h"
#include "TFieldType.h"
#include "TRecordStore.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

MELIX_EXCEPTION(EFilterError, Exception);

struct TFilterField {
    int col = -1;
    TFieldType type = ftUnknown;
};

class TFilterExpr {
public:
    struct Node;

    // Parses the text; raises EFilterError with the text and the position of the fault.
    explicit TFilterExpr(const QString& text);
    ~TFilterExpr();
    TFilterExpr(TFilterExpr&&) noexcept;
    TFilterExpr& operator=(TFilterExpr&&) noexcept;

    // Resolves field names (nullopt: unknown field, raises) and converts the literals.
    void Bind(const std::function<std::optional<TFilterField>(const QString&)>& resolve,
              bool caseInsensitive, bool noPartialCompare);
    bool Evaluate(const TRecordStore& store, RowId row) const;
    bool Empty() const { return !FRoot; }

private:
    QString FText;
    std::unique_ptr<Node> FRoot;
};
