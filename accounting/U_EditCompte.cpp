/*
 * Reads the dossier's settings afresh from the module's tables at each call, testing the
 * connection before any table, and pads account codes to the length found.
 */
#include "U_EditCompte.h"

#include "D_BDDCompta.h"
#include "U_ZUBBdd.h"

namespace {

// The parameter row of the open dossier, or none when the table is closed or empty.
TZUBTable* ParametresDossier()
{
    TZUBTable& parametres = DataModuleBDDCompta().TablePARAMETRE();
    return parametres.Active() && !parametres.IsEmpty() ? &parametres : nullptr;
}

// Commons that are not registered or not connected count as empty, which leads
// ObtenirLongueurCompte to 12 rather than to an error.
bool DossiersCommunsVides()
{
    TZUBDataBase* commun = RechercherDataBase(QStringLiteral("DB_C_COMMUN"));
    return !commun || !commun->Connected() || !ZUBBdd::ExisteClause(*commun, QStringLiteral("DOSSIER"), QString());
}

} // namespace

int ObtenirLongueurCompte()
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    if (!module.DatabaseD_COMPTA().Connected())
        return -1;
    // Tested before PAR_LONG_CPT is read: a dossier set to 8 still gets 12 while the commons list
    // no dossier.
    TZUBTable* parametres = ParametresDossier();
    if (!parametres || DossiersCommunsVides())
        return 12;
    const int longueur = parametres->FieldByName(QStringLiteral("PAR_LONG_CPT")).AsInteger();
    if (longueur > 0)
        return longueur;
    // Reached only when the dossier's own length is zero or negative; a closed or empty firm table
    // counts as 0 and so ends in -1.
    TZUBTable& cabinet = module.TableCABINET_PARAMETRE();
    const int longueurCabinet =
        cabinet.Active() && !cabinet.IsEmpty() ? cabinet.FieldByName(QStringLiteral("CAB_LONG_CPT")).AsInteger() : 0;
    return longueurCabinet > 0 ? longueurCabinet : -1;
}

QString AjouterZerosTerminauxCompte(const QString& Compte)
{
    const int longueur = ObtenirLongueurCompte();
    // With a length of 8, "411" becomes "41100000", while a code of 9 characters is returned
    // whole, not cut.
    if (longueur == -1 || longueur <= Compte.size())
        return Compte;
    return Compte.leftJustified(longueur, u'0');
}

TDateTime ObtenirDateRevision()
{
    if (!DataModuleBDDCompta().DatabaseD_COMPTA().Connected())
        return 0;
    TZUBTable* parametres = ParametresDossier();
    return parametres ? parametres->FieldByName(QStringLiteral("PAR_REV_DATE")).AsDateTime() : TDateTime(0);
}
