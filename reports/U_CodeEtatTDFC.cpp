/*
 * Loads the template through ChargerFichierMTE, then keeps a single header field.
 */
#include "U_CodeEtatTDFC.h"

#include "U_FichiersEditeur.h"

QString CodeEtatTDFC(const QString& Fichier)
{
    TEnregHeader header;
    TModeleMTE modele;
    ChargerFichierMTE(Fichier, header, modele);
    return header._Commentaires;
}
