#pragma once
// What the data layer needs of the open dossier: its databases, the engine it runs on and the
// dates of its current exercise. The data modules of the accounting, fixed-assets and review
// subsystems own these; they give them here by installing their own provider at start
// (DefinirDonneesDossier). Until one is installed, the defaults below answer: the databases are
// found by their aliases, and the exercise dates are refused.

#include "TDateTime.h"

#include <memory>

class TZUBDataBase;

class TDonneesDossier {
public:
    TDonneesDossier() = default;
    virtual ~TDonneesDossier();
    TDonneesDossier(const TDonneesDossier&) = delete;
    TDonneesDossier& operator=(const TDonneesDossier&) = delete;

    // The dossier accounting database; default: the database of alias "DB_D_COMPTA", if any.
    virtual TZUBDataBase* DatabaseD_COMPTA() const;
    // The dossier's MySQL web copy; default: none.
    virtual TZUBDataBase* MySQLDataBaseDB_D_COMPTA() const;
    // The MySQL copy of the firm's accounting commons, connected, when the firm works with the
    // client platform; default: none.
    virtual TZUBDataBase* MySQLDatabaseDB_C_COMPTA() const;
    // The fixed-assets database; default: the database of alias "DB_D_IMMO", if any.
    virtual TZUBDataBase* DatabaseD_IMMO() const;
    // The review database; default: the database of alias "DB_D_REVISION", if any.
    virtual TZUBDataBase* DatabaseD_REVISION() const;

    // Whether the open dossier's accounting database runs on a MySQL server. Raises when no
    // dossier is open or its database has no engine.
    virtual bool DossierSurMySQL() const;
    // The start and end of the open dossier's current exercise; the default raises.
    virtual TDateTime DateDebutExercice() const;
    virtual TDateTime DateFinExercice() const;
};

// The process-wide provider: the one installed, else the defaults.
TDonneesDossier& DonneesDossier();
// Installs the provider (the data modules at start, the tests); none gives back the defaults.
void DefinirDonneesDossier(std::unique_ptr<TDonneesDossier> Donnees);
