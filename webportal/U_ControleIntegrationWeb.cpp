/*
 * Compares debit, credit and balance per account between the dossier's accounting database and its
 * web copy. Two grouping queries give the totals, which are merged by account code into rows
 * holding both sides and their gaps, along with overall totals and a verdict. The entry function
 * runs the comparison on a local object, then hands it to the installed window or lists the gaps.
 * The publication mode and value date decide which entries are counted, so both must be set before
 * the comparison runs.
 */
#include "U_ControleIntegrationWeb.h"
#include "U_IntegrationDonneesWeb_Outils.h"

#include "D_BDDCompta.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"

#include <map>
#include <set>

namespace {

// Being a local static, it is built on first use, so a window can be installed whatever the
// initialisation order of other files; it stays empty until then.
std::function<void(const TControleIntegrationWeb&)>& Fenetre()
{
    static std::function<void(const TControleIntegrationWeb&)> fenetre;
    return fenetre;
}

// %1 takes a whole WHERE clause or nothing, so an empty filter still leaves a valid query that
// sums every entry.
const QString RequeteTotaux =
    QStringLiteral("SELECT LIGNE_ECRITURE.CPT_CODE, COMPTE.CPT_LIB, Sum(LIGNE_ECRITURE.LE_DEB_ORG) AS SOMME_DEBIT, "
                   "Sum(LIGNE_ECRITURE.LE_CRE_ORG) AS SOMME_CREDIT FROM ECRITURE INNER JOIN (LIGNE_ECRITURE INNER JOIN COMPTE "
                   "ON LIGNE_ECRITURE.CPT_CODE = COMPTE.CPT_CODE) ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE %1 GROUP BY "
                   "LIGNE_ECRITURE.CPT_CODE, COMPTE.CPT_LIB");

Currency Arrondi(Currency Montant) { return ArrondiMonnetaire(Montant.ToDouble()); }

QList<TTotauxCompteWeb> LireTotaux(TZUBQuery& Requete)
{
    QList<TTotauxCompteWeb> totaux;
    for (Requete.First(); !Requete.Eof(); Requete.Next())
        totaux << TTotauxCompteWeb{Requete.FieldByName(QStringLiteral("CPT_CODE")).AsString(),
                                   Requete.FieldByName(QStringLiteral("CPT_LIB")).AsString(),
                                   Requete.FieldByName(QStringLiteral("SOMME_DEBIT")).AsCurrency(),
                                   Requete.FieldByName(QStringLiteral("SOMME_CREDIT")).AsCurrency()};
    return totaux;
}

}  // namespace

// The returned text carries its own WHERE. With mode 4 and a value date of 31 March 2024 it keeps
// the lines dated up to DATESERIAL(2024, 3, 31); mode 0 and unlisted modes filter nothing.
QString TControleIntegrationWeb::FiltreDate()
{
    int a = 0, m = 0, j = 0;
    DecodeDate(DateValeurVistane(), a, m, j);
    switch (ModePublicationVistane()) {
    case 1:
    case 2:
    case 4:
        return Format(QStringLiteral("WHERE (DATESERIAL(ECR_ANNEE, ECR_MOIS, LE_JOUR) <= DATESERIAL(%d, %d, %d))"), {a, m, j});
    case 3:
        // Mode 3 goes by the validation date, not the entry's own date; a date of 0 is excluded
        // explicitly because it would otherwise pass the upper bound.
        return Format(QStringLiteral("WHERE ((ECR_DATE_VAL <> 0) AND (ECR_DATE_VAL <= DATESERIAL(%d, %d, %d)))"), {a, m, j});
    default:
        return QString();
    }
}

QString TControleIntegrationWeb::LibelleModePublication()
{
    const QString date = FormatDateTime(QStringLiteral("ddddd"), DateValeurVistane());
    switch (ModePublicationVistane()) {
    case 0:
        return QStringLiteral("Consultation des comptes actualisée en temps réel");
    case 1:
        return Format(QStringLiteral("Consultation des comptes actualisée à la révision du %s"), {date});
    case 2:
        return Format(QStringLiteral("Consultation des comptes actualisée à la déclaration du %s"), {date});
    case 3:
        return Format(QStringLiteral("Consultation des comptes actualisée à la validation du %s"), {date});
    case 4:
        return Format(QStringLiteral("Consultation des comptes actualisée à la date du %s"), {date});
    default:
        return QStringLiteral("Consultation des comptes actualisée au quotidien");
    }
}

bool TControleIntegrationWeb::Comparer(int DerEcrNetvane)
{
    FLibellePublication = LibelleModePublication();
    const QString filtre = FiltreDate();
    // With a positive code the copy is bounded by entry code and by ECR_CODE_MDB, without the date
    // filter, which then applies to the dossier alone. The RIGHT JOIN also keeps lines whose
    // account is absent from COMPTE.
    const QString web =
        DerEcrNetvane <= 0
            ? RequeteTotaux.arg(filtre)
            : Format(QStringLiteral("SELECT LIGNE_ECRITURE.CPT_CODE, COMPTE.CPT_LIB, Sum(LIGNE_ECRITURE.LE_DEB_ORG) AS "
                                    "SOMME_DEBIT, Sum(LIGNE_ECRITURE.LE_CRE_ORG) AS SOMME_CREDIT FROM ECRITURE INNER JOIN "
                                    "(COMPTE RIGHT JOIN LIGNE_ECRITURE ON COMPTE.CPT_CODE = LIGNE_ECRITURE.CPT_CODE) ON "
                                    "ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE (ECRITURE.ECR_CODE <= %d) AND "
                                    "(ECR_CODE_MDB > 0) GROUP BY LIGNE_ECRITURE.CPT_CODE, COMPTE.CPT_LIB"),
                     {DerEcrNetvane});
    return Calculer(LireTotaux(*ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"), RequeteTotaux.arg(filtre), true)),
                    LireTotaux(*ZUBBdd::CreerRequete(CopieWeb(), web, true)));
}

bool TControleIntegrationWeb::Calculer(const QList<TTotauxCompteWeb>& Locaux, const QList<TTotauxCompteWeb>& Web)
{
    // Totals are cleared here and the rows further down, so the same object can compare again.
    FLocal = FWeb = FEcart = {};
    // The map's key order becomes the order of the rows.
    std::map<QString, TLigneControleWeb> comptes;
    for (const TTotauxCompteWeb& t : Locaux) {
        TLigneControleWeb& l = comptes[t.CptCode];
        l.CptCode = t.CptCode;
        l.CptLib = t.CptLib;
        l.SommeDebit = Arrondi(t.Debit);
        l.SommeCredit = Arrondi(t.Credit);
        l.Solde = l.SommeDebit - l.SommeCredit;
        // Gaps start as if the copy held nothing; the pass over the web totals overwrites them for
        // accounts found there.
        l.EcartDebit = l.SommeDebit;
        l.EcartCredit = l.SommeCredit;
        l.EcartSolde = l.Solde;
        FLocal.Debit += l.SommeDebit;
        FLocal.Credit += l.SommeCredit;
        FLocal.Solde += l.Solde;
    }
    bool ecart = false;
    std::set<QString> vusSurLaCopie;
    for (const TTotauxCompteWeb& t : Web) {
        vusSurLaCopie.insert(t.CptCode);
        auto trouve = comptes.find(t.CptCode);
        if (trouve == comptes.end()) {
            // An account found only on the copy fails the control even when its totals are 0,
            // whereas one found only in the dossier needs a debit or credit other than 0.
            ecart = true;
            trouve = comptes.emplace(t.CptCode, TLigneControleWeb{}).first;
            trouve->second.CptCode = t.CptCode;
            trouve->second.CptLib = t.CptLib;
        }
        TLigneControleWeb& l = trouve->second;
        l.SommeDebitI = Arrondi(t.Debit);
        l.SommeCreditI = Arrondi(t.Credit);
        l.SoldeI = l.SommeDebitI - l.SommeCreditI;
        // For 100.00 debit and 40.00 credit locally against 100.00 and 30.00 on the copy, the gaps
        // are 0 for debit, 10.00 for credit and 60.00 - 70.00 = -10.00 for the balance.
        l.EcartDebit = l.SommeDebit - l.SommeDebitI;
        l.EcartCredit = l.SommeCredit - l.SommeCreditI;
        l.EcartSolde = l.Solde - l.SoldeI;
        ecart = ecart || l.EcartDebit != Currency() || l.EcartCredit != Currency() || l.EcartSolde != Currency();
        FWeb.Debit += l.SommeDebitI;
        FWeb.Credit += l.SommeCreditI;
        FWeb.Solde += l.SoldeI;
    }
    // An account with movements in the dossier only is as much a gap as one only on the copy.
    for (const auto& [code, ligne] : comptes)
        if (!vusSurLaCopie.count(code) && (ligne.EcartDebit != Currency() || ligne.EcartCredit != Currency()))
            ecart = true;
    FEcart = {FLocal.Debit - FWeb.Debit, FLocal.Credit - FWeb.Credit, FLocal.Solde - FWeb.Solde};
    // A copy without any row cannot vouch for the dossier.
    FControlOK = !Web.isEmpty() && !ecart;
    FLignes.clear();
    for (const auto& [code, ligne] : comptes)
        FLignes << ligne;
    return FControlOK;
}

// Equal debit and credit gaps cancel out: 10.00 on each side leaves a balance gap of 0, so the row
// is not returned although the control failed.
QList<TLigneControleWeb> TControleIntegrationWeb::LignesAvecEcart() const
{
    QList<TLigneControleWeb> lignes;
    for (const TLigneControleWeb& l : FLignes)
        if (l.EcartSolde != Currency())
            lignes << l;
    return lignes;
}

int DerniereEcritureWebIntegree()
{
    // A positive ECR_CODE_MDB marks an entry that has its code in the dossier. A result of 0 makes
    // Comparer take its date-filtered branch.
    return ValeurEntiere(CopieWeb(), QStringLiteral("SELECT MAX(ECR_CODE) as MAX_ECR FROM ECRITURE WHERE (ECR_CODE_MDB > 0)"));
}

bool ControlerIntegrationWeb(int DerEcrNetvane, bool ForcerAffichage)
{
    TControleIntegrationWeb controle;
    controle.Comparer(DerEcrNetvane);
    if (!ForcerAffichage && controle.ControlOK())
        return true;
    if (Fenetre()) {
        // An installed window also receives a successful comparison when display is forced;
        // without one, a forced success shows nothing.
        Fenetre()(controle);
    } else if (!controle.ControlOK()) {
        QStringList lignes{QStringLiteral("Le contrôle a décelé des écarts."), QString()};
        for (const TLigneControleWeb& l : controle.LignesAvecEcart())
            lignes << Format(QStringLiteral("%s %s : solde %m, solde Webvane %m, écart %m"),
                             {l.CptCode, l.CptLib, l.Solde, l.SoldeI, l.EcartSolde});
        AfficherListeErreursDossier(QStringLiteral("Contrôle de l'intégration Webvane"), lignes);
    }
    return controle.ControlOK();
}

void DefinirFenetreControleIntegrationWeb(std::function<void(const TControleIntegrationWeb&)> Affichage)
{
    // Replaces any window set before; an empty function brings back the error list.
    Fenetre() = std::move(Affichage);
}
