/*
 * Hands the configured picture path to the one installed display function, and does nothing when
 * either of them is missing.
 */
#include "U_ImageFond.h"

#include "U_UtilsGestion_Parametrage.h"

namespace {

TAfficheurImageFond& Afficheur()
{
    static TAfficheurImageFond afficheur;
    return afficheur;
}

} // namespace

void DefinirAfficheurImageFond(TAfficheurImageFond Valeur) { Afficheur() = std::move(Valeur); }

void ChargerImageFond()
{
    const QString fichier = ParametrageCommun().ImageFond;
    if (!fichier.isEmpty() && Afficheur()) Afficheur()(fichier);
}
