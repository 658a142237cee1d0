#include "InterfaceUtilisateur.h"

#include "InterfaceSansEcran.h"

namespace {

std::unique_ptr<IInterfaceUtilisateur>& Courante()
{
    static std::unique_ptr<IInterfaceUtilisateur> courante = std::make_unique<TInterfaceSansEcran>();
    return courante;
}

} // namespace

IInterfaceUtilisateur& InterfaceUtilisateur()
{
    return *Courante();
}

std::unique_ptr<IInterfaceUtilisateur> DefinirInterfaceUtilisateur(std::unique_ptr<IInterfaceUtilisateur> Nouvelle)
{
    if (!Nouvelle) Nouvelle = std::make_unique<TInterfaceSansEcran>();
    Courante().swap(Nouvelle);
    return Nouvelle;
}

TGardeInterfaceUtilisateur::TGardeInterfaceUtilisateur(std::unique_ptr<IInterfaceUtilisateur> Nouvelle)
    : FPrecedente(DefinirInterfaceUtilisateur(std::move(Nouvelle)))
{
}

TGardeInterfaceUtilisateur::~TGardeInterfaceUtilisateur()
{
    DefinirInterfaceUtilisateur(std::move(FPrecedente));
}
