/*
 * Asks the platform for its authorised firms and drops those whose accounting code is blank.
 */
#include "U_ListeSocieteUqa.h"

QList<TZUBSociete> SocietesUqaProposees()
{
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    // The tests stop at the first failure, so Connecter runs only once MySqlAccessible has
    // answered true.
    if (!connexion || !connexion->MySqlAccessible() || !connexion->Connecter())
        return {};
    QList<TZUBSociete> societes;
    for (const TZUBSociete& societe : connexion->ListeCabinetsAutorises())
        if (!societe.CodeProductionCompta.trimmed().isEmpty())
            societes << societe;
    return societes;
}
