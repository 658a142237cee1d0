// The default answers about the open dossier, and the process-wide provider.
#include "U_DonneesDossier.h"

#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"

namespace {

// The static sits inside a function, so it is built on the first call, and a call made during the
// start-up of another source still finds a valid, empty pointer.
std::unique_ptr<TDonneesDossier>& Installe()
{
    static std::unique_ptr<TDonneesDossier> donnees;
    return donnees;
}

[[noreturn]] void ExerciceInconnu()
{
    throw TZUBDALException(QStringLiteral("Les dates de l'exercice sont inconnues : aucun dossier n'est ouvert !"));
}

} // namespace

TDonneesDossier::~TDonneesDossier() = default;

TZUBDataBase* TDonneesDossier::DatabaseD_COMPTA() const
{
    return RechercherDataBase(QStringLiteral("DB_D_COMPTA"));
}

TZUBDataBase* TDonneesDossier::MySQLDataBaseDB_D_COMPTA() const
{
    return nullptr;
}

TZUBDataBase* TDonneesDossier::MySQLDatabaseDB_C_COMPTA() const
{
    return nullptr;
}

TZUBDataBase* TDonneesDossier::DatabaseD_IMMO() const
{
    return RechercherDataBase(QStringLiteral("DB_D_IMMO"));
}

TZUBDataBase* TDonneesDossier::DatabaseD_REVISION() const
{
    return RechercherDataBase(QStringLiteral("DB_D_REVISION"));
}

// The base comes from the virtual DatabaseD_COMPTA, so a provider that overrides only that
// accessor also changes the answer given here. Both checks must stay before the engine is
// dereferenced.
bool TDonneesDossier::DossierSurMySQL() const
{
    const TZUBDataBase* base = DatabaseD_COMPTA();
    if (!base || !base->Connected())
        throw TZUBDALException(QStringLiteral("La récupération du moteur est impossible lorsque le dossier est fermé !"));
    if (!base->Moteur())
        throw TZUBDALException(QStringLiteral("Le moteur de la base de donnée sélectionné n'est pas initialisé !"));
    return TypeMoteurDe(*base->Moteur()) == TTypeMoteurZUB::MySQL;
}

TDateTime TDonneesDossier::DateDebutExercice() const
{
    ExerciceInconnu();
}

TDateTime TDonneesDossier::DateFinExercice() const
{
    ExerciceInconnu();
}

TDonneesDossier& DonneesDossier()
{
    static TDonneesDossier defaut;
    // The choice is made anew at each call. A reference kept by a caller does not follow a later
    // installation.
    return Installe() ? *Installe() : defaut;
}

void DefinirDonneesDossier(std::unique_ptr<TDonneesDossier> Donnees)
{
    // The assignment destroys the provider installed before, so references to it end here; a null
    // pointer makes DonneesDossier fall back on its static default.
    Installe() = std::move(Donnees);
}
