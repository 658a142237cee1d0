// The connection-string wrapper: records copied out of the library's answers, and the stored
// password decoded before the library encodes it.
#include "U_ZUBERP.h"

#include "U_Cryptage.h"

TZUBERP::TZUBERP(std::unique_ptr<TZUBERPBase> Proxy) : FProxy(std::move(Proxy)) {}

// The factory's empty answer is turned into nullptr here, so a wrapper obtained this way has a
// proxy; the methods call FProxy without testing it.
std::unique_ptr<TZUBERP> TZUBERP::Creer()
{
    std::unique_ptr<TZUBERPBase> proxy = InstancierDialogueUqaClient<TZUBERPBase>();
    return proxy ? std::make_unique<TZUBERP>(std::move(proxy)) : nullptr;
}

TZUBChaineCnxAES128 TZUBERP::DecrypterChaineConnexion(const QString& ChaineCryptee, const QString& CleCryptage)
{
    TZUBChaineCnxAES128 resultat;
    // The record is filled by reference. On a refusal a fresh one is returned, so nothing the
    // library may already have written into resultat reaches the caller.
    if (!FProxy->DecrypterChaineConnexion(ChaineCryptee, CleCryptage, resultat))
        return {};
    return resultat;
}

TZUBChaineCnxAES128 TZUBERP::DecrypterChaineConnexionSansCle(const QString& ChaineCryptee)
{
    TZUBChaineCnxAES128 resultat;
    if (!FProxy->DecrypterChaineConnexionSansCle(ChaineCryptee, resultat))
        return {};
    return resultat;
}

QString TZUBERP::CrypterChaineConnexion(const QString& Login, const QString& MotDePasse, const QString& Serveur, const QString& BDD,
                                        const QString& CodeDossier)
{
    // The decoding runs on whatever is passed, so callers must hand over the stored form, not a
    // clear password.
    return FProxy->CrypterChaineConnexion(Login, DecrypterMotDePasse(MotDePasse, CleCryptageMotDePasse), Serveur, BDD, CodeDossier);
}
