/*
 * Answers both questions by counting, in DB_D_COMPTA, the account's lines joined to their entry,
 * so a line without its entry does not count.
 */
#include "U_EcrituresCompte.h"

#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

bool AuMoinsUne(const QString& Requete)
{
    // COUNT without grouping returns one row even when nothing matches, so the field is read
    // without testing for the end.
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"), Requete, true);
    return requete->FieldByName(QStringLiteral("NbEnreg")).AsInteger() > 0;
}

} // namespace

// In SQL a null ECR_DATE_VAL fails the <> 0 test as a zero one does, so neither counts as
// validated.
bool CompteAEcrituresValidees(const QString& CptCode)
{
    return AuMoinsUne(QStringLiteral("SELECT COUNT(ECRITURE.ECR_CODE) As NbEnreg FROM LIGNE_ECRITURE INNER JOIN ECRITURE "
                                  "ON LIGNE_ECRITURE.ECR_CODE = ECRITURE.ECR_CODE WHERE (LIGNE_ECRITURE.CPT_CODE = %1) "
                                  "AND (ECR_DATE_VAL <> 0)")
                       .arg(ZUBValSQLJet::Texte(CptCode)));
}

// No date condition here: one line in the history is enough.
bool CompteAEcrituresHistorique(const QString& CptCode)
{
    return AuMoinsUne(QStringLiteral("SELECT COUNT(HISTO_ECRITURE.HE_CODE) As NbEnreg FROM HISTO_LIGNE_ECRITURE INNER JOIN "
                                  "HISTO_ECRITURE ON HISTO_LIGNE_ECRITURE.HE_CODE = HISTO_ECRITURE.HE_CODE WHERE "
                                  "(HISTO_LIGNE_ECRITURE.CPT_CODE = %1)")
                       .arg(ZUBValSQLJet::Texte(CptCode)));
}
