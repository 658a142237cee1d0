#pragma once
// The connection strings handed to and received from the suite's sibling programs. The encoding is
// the platform library's; the program passes the collaborator's password as it stores it, and the
// wrapper gives the library the clear one.

#include "UqaClient.h"

#include <memory>

class TZUBERP {
public:
    explicit TZUBERP(std::unique_ptr<TZUBERPBase> Proxy);
    // The decoder made through the wrapper factory; nullptr when the library offers none.
    static std::unique_ptr<TZUBERP> Creer();

    QString MessageErreur() const { return FProxy->GetMessageErreur(); }
    QString MessageErreurComplet() const { return FProxy->GetMessageErreurComplet(); }

    // The decoded connection; the empty record when the library refuses the string.
    TZUBChaineCnxAES128 DecrypterChaineConnexion(const QString& ChaineCryptee, const QString& CleCryptage);
    TZUBChaineCnxAES128 DecrypterChaineConnexionSansCle(const QString& ChaineCryptee);
    // MotDePasse as the program stores it (scrambled with the collaborators' key); empty when the
    // library refuses.
    QString CrypterChaineConnexion(const QString& Login, const QString& MotDePasse, const QString& Serveur, const QString& BDD,
                                   const QString& CodeDossier);

private:
    const std::unique_ptr<TZUBERPBase> FProxy;
};
