/*
 * Keeps the one set of windows the program uses behind a single accessor, creating the default at
 * the first request; later calls share it until another set is installed.
 */
#include "U_FenetresComptables.h"

namespace {

std::unique_ptr<IFenetresComptables>& Installees()
{
    static std::unique_ptr<IFenetresComptables> fenetres;
    return fenetres;
}

} // namespace

TDemandeSaisieAnalytique::~TDemandeSaisieAnalytique() = default;

IFenetresComptables::~IFenetresComptables() = default;

bool IFenetresComptables::EditeurCompteAffiche() const
{
    return false;
}

bool IFenetresComptables::SaisieAnalytiqueAffichee() const
{
    return false;
}

bool IFenetresComptables::ModifierCompteCree(const QString&, bool)
{
    return true;
}

void IFenetresComptables::SaisirAnalytique(TDemandeSaisieAnalytique&) {}

IFenetresComptables& FenetresComptables()
{
    // Runs again after a null was installed; a returned reference holds only until the next
    // DefinirFenetresComptables.
    if (!Installees()) Installees() = std::make_unique<IFenetresComptables>();
    return *Installees();
}

void DefinirFenetresComptables(std::unique_ptr<IFenetresComptables> Fenetres)
{
    Installees() = std::move(Fenetres);
}
