/*
 * Keeps one module per application in an array shared by the whole program. ModuleApplication puts
 * a do-nothing default into an empty slot, so its callers get a usable reference and need no null
 * test.
 */
#include "U_ModulesApplications.h"

#include <array>

namespace {

std::array<std::unique_ptr<TModuleApplication>, 8>& Modules()
{
    static std::array<std::unique_ptr<TModuleApplication>, 8> modules;
    return modules;
}

} // namespace

TModuleApplication::~TModuleApplication() = default;

bool TModuleApplication::OuvrirDossier(const QString&, bool, bool, bool, bool)
{
    return false;
}

QString TModuleApplication::CauseEchecOuverture() const
{
    return QString();
}

void TModuleApplication::ModulesDossierOuverts() {}

void TModuleApplication::FermerDossier(bool) {}

void TModuleApplication::FermerCommun() {}

bool TModuleApplication::UtiliserNPC() const
{
    return false;
}

TModuleApplication& ModuleApplication(TListeAppli Appli)
{
    // The enum value is the index and is not checked: it must stay below 8.
    std::unique_ptr<TModuleApplication>& module = Modules()[static_cast<std::size_t>(Appli)];
    if (!module) module = std::make_unique<TModuleApplication>();
    return *module;
}

void DefinirModuleApplication(TListeAppli Appli, std::unique_ptr<TModuleApplication> Module)
{
    // Destroys the module installed before, so references to it must not be kept.
    Modules()[static_cast<std::size_t>(Appli)] = std::move(Module);
}
