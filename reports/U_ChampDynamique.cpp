#include "U_ChampDynamique.h"

#include "TexteNombre.h"

void TCChampDynamique::SetEnDecimal(double Valeur)
{
    FEnDecimal = Valeur;
    // Sixteen significant digits keep the franc-euro inverse whole (0,1524490172374104) while the
    // general form drops trailing zeros.
    FEnChaine = FloatToStrF(Valeur, ffGeneral, 16, 0);
}
