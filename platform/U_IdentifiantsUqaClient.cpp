#include "U_IdentifiantsUqaClient.h"

#include "U_Cryptage.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"

QString MotDePasseCollaborateurDecode()
{
    return DecrypterMotDePasse(MotDePasseCollaborateur(), CleCryptageMotDePasse);
}

TIdentifiantsUqaClient IdentifiantsSessionUqaClient()
{
    TIdentifiantsUqaClient identifiants;
    identifiants.Utilisateur = CodeCollaborateur();
    identifiants.MotDePasse = MotDePasseCollaborateurDecode();
    identifiants.Adresse = ParametrageCommun().UqaClientSQLServeur;
    identifiants.NomBase = ParametrageCommun().UqaClientSQLBase;
    return identifiants;
}
