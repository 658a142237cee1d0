/*
 * Builds the due date and analytic rows of a line held in memory and appends them to the inherited
 * list cache, each after a check that throws before anything is added.
 */
#include "U_GenEcrLocalListes.h"

#include "EGestion.h"

void TListeEcheancesLocale::Ajouter(TDateTime EchDate, Currency EchMontant, int EchValEcr, int EchBqeDossier,
                                    int EchBqeTiers, QChar EchRegl, bool, int EchCode)
{
    // Tested before the insertion: the first due date sees a count of 0 and passes, a second sees
    // 1 and is refused.
    if (ExportIN() && Count() >= 1)
        throw EGestion(QStringLiteral("Dans un export IN il est impossible d'avoir plusieurs échéances !"));
    AjouterEnregCache({LeCode(), EchCode, EchDate, EchMontant, EchValEcr, EchBqeDossier, EchBqeTiers, EchRegl});
}

void TListeAnalytiqueLocale::Ajouter(const QString& AnaN1, const QString& AnaN2, const QString& AnaN3,
                                     Currency AnaDebOrg, Currency AnaCreOrg, Currency AnaDebPiv, Currency AnaCrePiv,
                                     bool, Currency AnaQte, Currency AnaQte2)
{
    // True when both sides are zero as well as when both are filled: 0 and 0 throws like 50 and
    // 20, while 50 and 0 passes.
    if ((AnaDebOrg != Currency()) == (AnaCreOrg != Currency()))
        throw EGestion(QStringLiteral("Analytique : impossible de renseigner le débit et le crédit !"));
    AjouterEnregCache({LeCode(), 0, AnaN1, AnaN2, AnaN3, AnaDebOrg, AnaCreOrg, AnaDebPiv, AnaCrePiv, AnaQte, AnaQte2});
}
