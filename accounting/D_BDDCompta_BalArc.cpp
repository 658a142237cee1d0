// The trial balance of a range of periods: its settings and its run.
#include "D_BDDCompta_BalArc.h"

#include "D_BDDCompta.h"
#include "U_EditCompte.h"
#include "U_UtilsDiversBdd.h"
#include "U_ZUBQuery.h"

// Settings are gathered through the setters and public members, then Executer runs Calculer,
// either directly or from FAttente, whose SurTraitement callback leads back to it. Calculer
// empties the in-memory balance, fills it by one reading of the lines or period by period, and
// writes the temporary table last, since that table is copied from the in-memory one. The
// conversion-difference accounts are read here if PARAMETRAGE is open; otherwise they stay empty
// until the caller sets them.
TCreationTableBalArc::TCreationTableBalArc()
    : FAttente(QStringLiteral("AttenteBalance")),
      QueryBalance(std::make_unique<TZUBQuery>(QStringLiteral("QueryBalance"))),
      FTableMemBalArc(std::make_unique<TTableMemBalArc>())
{
    FAttente.SetTexte(QStringLiteral("Calcul de la balance en fonction des périodes..."));
    FAttente.SurTraitement = [this](TAttente*) { Calculer(); };
    QueryBalance->SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
    FPeriodesDyn.resize(5);
    TZUBTable& parametrage = DataModuleBDDCompta().TablePARAMETRAGE();
    if (parametrage.Active()) {
        CptEcartDeb = AjouterZerosTerminauxCompte(parametrage.FieldByName(QStringLiteral("PAR_CPT_EURO_DEB")).AsString());
        CptEcartCre = AjouterZerosTerminauxCompte(parametrage.FieldByName(QStringLiteral("PAR_CPT_EURO_CRE")).AsString());
    }
}

TCreationTableBalArc::~TCreationTableBalArc() = default;

void TCreationTableBalArc::SetPeriodes(const TPeriodes& Valeur)
{
    FPeriodes = Valeur;
    FDyn = false;
}

void TCreationTableBalArc::SetPeriodesDyn(const TPeriodesDyn& Valeur)
{
    FPeriodesDyn = Valeur;
    FDyn = true;
    // The in-memory balance is replaced, so a reference taken earlier from TableMemBalArc no
    // longer holds and totals already computed are lost.
    FTableMemBalArc = std::make_unique<TTableMemBalArc>(static_cast<int>(Valeur.size()));
}

std::vector<TPeriode> TCreationTableBalArc::ListePeriodes() const
{
    if (FDyn)
        return FPeriodesDyn;
    return {FPeriodes.begin(), FPeriodes.end()};
}

int TCreationTableBalArc::MaxPeriodes() const
{
    int nombre = 0;
    // Counting stops at the first start of 0, as Calculer does: starts set, 0, set give 1.
    for (const TPeriode& periode : ListePeriodes()) {
        if (periode.Deb == 0)
            break;
        ++nombre;
    }
    return nombre;
}

void TCreationTableBalArc::SetFourchettes(const TFourchettes& Valeur)
{
    FFourchettes = Valeur;
    FFourchettesRenseignees = true;
    RestreindreFourchettesAnalytiques();
}

void TCreationTableBalArc::SetNiveauAnalytique(const QString& Valeur)
{
    FNiveauAnalytique = Valeur;
    RestreindreFourchettesAnalytiques();
}

// An analytic balance keeps the accounts that carry analytic rows: classes 1 to 8 with
// PAR_ANA12345, else classes 6 and/or 7 (clients and suppliers left out). Only the first
// character of each bound changes.
void TCreationTableBalArc::RestreindreFourchettesAnalytiques()
{
    // Both setters call this, so ranges and sections may be given in either order; the narrowing
    // waits until both are known, then rewrites FFourchettes itself.
    if (!Analytique() || !FFourchettesRenseignees)
        return;
    TZUBTable& parametre = DataModuleBDDCompta().TablePARAMETRE();
    auto premier = [](QString& Borne, QChar Caractere) {
        if (Borne.isEmpty())
            Borne = Caractere;
        else
            Borne[0] = Caractere;
    };
    TFourchette& generaux = FFourchettes[2];
    if (parametre.FieldByName(QStringLiteral("PAR_ANA12345")).AsBoolean()) {
        if (generaux.Deb.isEmpty() || generaux.Deb.at(0) < u'1')
            premier(generaux.Deb, u'1');
        if (generaux.Fin.isEmpty() || generaux.Fin.at(0) > u'8')
            premier(generaux.Fin, u'8');
        return;
    }
    FFourchettes[0] = {};
    FFourchettes[1] = {};
    const bool ana6 = parametre.FieldByName(QStringLiteral("PAR_ANA6")).AsBoolean();
    const bool ana7 = parametre.FieldByName(QStringLiteral("PAR_ANA7")).AsBoolean();
    // With both flags, 401000 to 455000 becomes 601000 to 755000; with PAR_ANA6 alone both bounds
    // take 6, in the remaining cases both take 7.
    premier(generaux.Deb, ana6 ? u'6' : u'7');
    premier(generaux.Fin, ana6 && !ana7 ? u'6' : u'7');
}

void TCreationTableBalArc::Executer()
{
    if (GestionSansAttente)
        Calculer();
    else
        FAttente.Executer();
}

void TCreationTableBalArc::Calculer()
{
    FTableMemBalArc->ToutSupprimer();
    const std::vector<TPeriode> periodes = ListePeriodes();
    // CalculerEnUneLecture returns false before adding anything, so the loop still starts from an
    // empty balance; i is also the period's column in the result.
    if (!UneLectureDesLignes || !CalculerEnUneLecture(periodes))
        for (int i = 0; i < static_cast<int>(periodes.size()); ++i) {
            if (periodes[i].Deb == 0)
                break;
            CalculerPeriode(i, periodes[i]);
        }
    if (!NomTable.isEmpty()) {
        CreerTableTemporaire();
        RemplirTableTemporaire();
    }
}
