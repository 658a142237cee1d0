#pragma once
// The program's translation loader: the LANGUES table of the commons (DB_C_COMMUN), read once by
// the dictionary.

#include "U_ZUBLangue.h"

#include <memory>

class TZUBQuery;

class TChargementTableLANGUES : public TChargementLangages {
public:
    TChargementTableLANGUES();
    ~TChargementTableLANGUES() override;
    // The open query on LANGUES, made at the first call; a failure to open propagates and the
    // next call returns the query as it is.
    TMemDataSet& DataSet() override;

private:
    std::unique_ptr<TZUBQuery> QueryLANGUES;
};
