#pragma once
// The conversions of the two field classes given to SQLite fields: SQLite hands back numbers and
// dates kept in memo columns as texts, and integers where a date is asked for.

#include "Currency.h"
#include "TDateTime.h"

#include <QString>

class TField;

// A MEMO field of a SQLite database.
class TWideMemoFieldSQLite {
public:
    TWideMemoFieldSQLite() = delete;
    // Empty text: 0; otherwise the text read as an integer.
    static int AsInteger(const TField& Champ);
    // Empty text: 0; otherwise read with "." as decimal separator; any other text raises
    // "Erreur lors de la conversion de la valeur FLOAT : <text>".
    static double AsFloat(const TField& Champ);
    static Currency AsCurrency(const TField& Champ);
    // "yyyy-mm-dd[ time]": the date at midnight; an impossible date raises EConvertError.
    static TDateTime AsDateTime(const TField& Champ);
};

// An INTEGER field of a SQLite database.
class TIntegerFieldSQLite {
public:
    TIntegerFieldSQLite() = delete;
    // "0" is the empty date; any other value raises "Impossible de lire un champ Integer au format Date".
    static TDateTime AsDateTime(const TField& Champ);
};
