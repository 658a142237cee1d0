/*
 * Gathers the platform login data from the session and the firm's settings, unless an installed
 * reader supplies it instead.
 */
#include "U_IdentifiantsUqaClient.h"

#include "U_Cryptage.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"

namespace {

std::function<TIdentifiantsUqaClient()>& LectureInstallee()
{
    static std::function<TIdentifiantsUqaClient()> lecture;
    return lecture;
}

} // namespace

QString MotDePasseCollaborateurDecode()
{
    return DecrypterMotDePasse(MotDePasseCollaborateur(), CleCryptageMotDePasse);
}

TIdentifiantsUqaClient IdentifiantsSessionUqaClient()
{
    // The reader's record is returned whole: nothing from the session is merged in, and the stored
    // password is not decoded.
    if (LectureInstallee())
        return LectureInstallee()();
    TIdentifiantsUqaClient identifiants;
    identifiants.Utilisateur = CodeCollaborateur();
    identifiants.MotDePasse = MotDePasseCollaborateurDecode();
    identifiants.Adresse = ParametrageCommun().UqaClientSQLServeur;
    identifiants.NomBase = ParametrageCommun().UqaClientSQLBase;
    return identifiants;
}

void DefinirIdentifiantsSessionUqaClient(std::function<TIdentifiantsUqaClient()> Lecture)
{
    // Takes effect at the next request; credentials already returned are copies and do not change.
    LectureInstallee() = std::move(Lecture);
}
