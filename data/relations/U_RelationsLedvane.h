#pragma once
// The relation trees of a dossier's databases: accounting (and its MySQL web copy), fixed assets
// and review. Each is built on its connected database by the code that opens it
// (CreerIntegrites<TIntegritesD_COMPTA>(Base)); every dependent is declared before its parents.

#include "U_ZUBIntegrites.h"

// Dossier accounting database ("DB_D_COMPTA").
class TIntegritesD_COMPTA : public TIntegritesBase {
public:
    explicit TIntegritesD_COMPTA(TZUBDataBase& ZUBDataBase);
};

// The dossier accounting database's MySQL web copy.
class TIntegritesVISTANE : public TIntegritesBase {
public:
    explicit TIntegritesVISTANE(TZUBDataBase& ZUBDataBase);
};

// Dossier fixed-assets database ("DB_D_IMMO").
class TIntegritesD_IMMO : public TIntegritesBase {
public:
    explicit TIntegritesD_IMMO(TZUBDataBase& ZUBDataBase);
};

// Dossier review database ("DB_D_REVISION").
class TIntegritesD_REVISION : public TIntegritesBase {
public:
    explicit TIntegritesD_REVISION(TZUBDataBase& ZUBDataBase);
};
