#pragma once
// The relation trees of the firm's common databases, each built on its connected database by the
// code that opens it (CreerIntegrites<TIntegritesC_COMMUN>(Base)).

#include "U_ZUBIntegrites.h"

// Firm commons ("DB_C_COMMUN").
class TIntegritesC_COMMUN : public TIntegritesBase {
public:
    explicit TIntegritesC_COMMUN(TZUBDataBase& ZUBDataBase);
};

// Accounting commons ("DB_C_COMPTA").
class TIntegritesC_COMPTA : public TIntegritesBase {
public:
    explicit TIntegritesC_COMPTA(TZUBDataBase& ZUBDataBase);
};

// Personal review-guide commons.
class TIntegritesC_GRPERS : public TIntegritesBase {
public:
    explicit TIntegritesC_GRPERS(TZUBDataBase& ZUBDataBase);
};

// Personal financial-statement layouts.
class TIntegritesC_PLAQPERS : public TIntegritesBase {
public:
    explicit TIntegritesC_PLAQPERS(TZUBDataBase& ZUBDataBase);
};
