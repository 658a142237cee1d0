#include "U_IntMelixComptaValeurs.h"

#include "TexteNombre.h"
#include "U_IntMelixConversions.h"
#include "U_ZUBDateHeure.h"

Currency MontantCentiemes(const QString& Valeur)
{
    // The checked product: an amount past the range of money raises instead of wrapping.
    return Currency::FromRaw(StrToInt64(ConvertirNombreSigne(Valeur).trimmed())) * (Currency::Echelle / 100);
}

TDateTime DateAAAAMMJJ(const QString& Valeur)
{
    const QString texte = Valeur.trimmed();
    if (texte.isEmpty() || texte == u"00000000")
        return TDateTime();
    return ZUBDateHeure::ConvertirChaineDateBaseEnDateTime(texte);
}

TDateTime FinDeMois(int Annee, int Mois)
{
    return EncodeDate(Annee, Mois, ZUBDateHeure::NbJoursMois(Mois, Annee));
}
