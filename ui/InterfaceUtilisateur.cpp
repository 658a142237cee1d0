/*
 * Owns the implementation in force. InterfaceUtilisateur dereferences it untested, which holds
 * because null is replaced before being stored.
 */
#include "InterfaceUtilisateur.h"

#include "InterfaceSansEcran.h"
#include "TexteMontrable.h"
#include "U_ZUBLog.h"

#include <cstdio>

namespace {

std::unique_ptr<IInterfaceUtilisateur>& Courante()
{
    // Built on first use, so it is ready whichever caller comes first.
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
    // After the swap Nouvelle holds the former implementation, now owned by the caller; if the
    // caller drops it, references to it dangle.
    Courante().swap(Nouvelle);
    return Nouvelle;
}

TGardeInterfaceUtilisateur::TGardeInterfaceUtilisateur(std::unique_ptr<IInterfaceUtilisateur> Nouvelle)
    : FPrecedente(DefinirInterfaceUtilisateur(std::move(Nouvelle)))
{
}

TGardeInterfaceUtilisateur::~TGardeInterfaceUtilisateur()
{
    // Nested guards must end in reverse order of creation.
    DefinirInterfaceUtilisateur(std::move(FPrecedente));
}

bool IInterfaceUtilisateur::SaisirTexte(const TDemandeSaisie& Demande, QString&)
{
    const QString ligne = QStringLiteral("Saisie (sans affichage) : %1 - %2 -> refusée").arg(Demande.Titre, Demande.Invite);
    ZUBLog::Signaler(ligne);
    std::fprintf(stderr, "%s\n", LignesMontrables(ligne).toLocal8Bit().constData());
    return false;
}
