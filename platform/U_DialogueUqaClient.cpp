/*
 * Decides whether the open dossier publishes its progress and writes dates, periods and follow-up
 * levels in the dashboard's form, without keeping any state.
 */
#include "U_DialogueUqaClient.h"

#include "D_BDDCommun.h"
#include "U_Appli.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"

bool AvancementActif()
{
    // These tests come first so that the dossier's record and the database are read only when a
    // dossier is open.
    if (!CabinetAvecUqaClient() || !DossierOuvert())
        return false;
    if (DataModuleBDDCommun().EnregDossier().ADR_CODE.trimmed().isEmpty())
        return false;
    const QString base = AppliEnCours().Contient(aPaie) ? QStringLiteral("DB_C_PAIE") : QStringLiteral("DB_C_COMPTA");
    auto requete = ZUBBdd::CreerRequete(base, QStringLiteral("SELECT PAR_AVANCEMENT FROM PARAMETRAGE"), true);
    // Without a row in PARAMETRAGE the answer is false; testing IsEmpty first avoids reading a
    // field that has no record.
    return !requete->IsEmpty() && requete->FieldByName(QStringLiteral("PAR_AVANCEMENT")).AsBoolean();
}

QString FormaterDateAAAAMMJJ(int Annee, int Mois, int Jour)
{
    return FormaterPeriodeAAAAMM(Annee, Mois) + QStringLiteral("%1").arg(Jour, 2, 10, QLatin1Char('0'));
}

QString FormaterPeriodeAAAAMM(int Annee, int Mois)
{
    // Only the month is padded: 2024 and 3 give "202403".
    return QString::number(Annee) + QStringLiteral("%1").arg(Mois, 2, 10, QLatin1Char('0'));
}

int EtatSuiviEDI(const QString& Niveau)
{
    if (Niveau == u"A")
        return 1;
    if (Niveau == u"P")
        return 2;
    return Niveau == u"T" ? 3 : 0;
}
