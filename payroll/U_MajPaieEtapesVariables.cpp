// Steps of the early script versions that correct payroll variables, employments and grids.
#include "U_MajPaieEtapes.h"
#include "U_MajPaieEtapesOutils.h"

#include "SysUtils.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_PaieSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"

namespace {

// A step bound to one yearly base: the upper-cased file name of Param.
bool EstFichier(const QString& Param, const char* Nom)
{
    // Nom has to be given in capitals, since only the name taken from Param is upper-cased:
    // "d_paie2010.mdb" matches "D_PAIE2010.MDB", while a Nom in lower case would match nothing.
    return ZUBBddJetFichiers::NomFichier(Param).toUpper() == QLatin1String(Nom);
}

// The entry date in the establishment, when missing, is the employee's entry date. Written on the
// base being upgraded, whatever payroll dossier the program holds open.
class TMajDateAncienneteEtablissement : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // The filter on a null date leaves dates already entered untouched, so a second run finds
        // only the employments still lacking one. The inner join drops an employment whose
        // employee row is missing; its date stays null.
        const auto activites = RequeteEtape(*base, QStringLiteral("SELECT SAL_DATE_ENT, ACTIVITE.ACT_CODE FROM SALARIE INNER JOIN ACTIVITE "
                                                                  "ON SALARIE.SAL_CODE = ACTIVITE.SAL_CODE WHERE (ACT_DATE_ENT_ETAB IS NULL)"));
        // The updates are gathered first and run after the loop, because they change the very
        // column the open query filters on.
        QStringList requetes;
        for (activites->First(); !activites->Eof(); activites->Next())
            requetes << Format(QStringLiteral("UPDATE ACTIVITE SET ACT_DATE_ENT_ETAB = %s WHERE (ACTIVITE.ACT_CODE = %d)"),
                               {DateEtape(activites->FieldByName(QStringLiteral("SAL_DATE_ENT")).AsDateTime()),
                                activites->FieldByName(QStringLiteral("ACT_CODE")).AsInteger()});
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
    }
};

// The social-levy flag of January spread to the fixed values of every month of 2010.
class TMAJForfaitSociale2010 : public TExecuter {
public:
    void Executer() override
    {
        // The step belongs to the 2010 base alone; with another file it returns before any
        // connection is asked for.
        if (!EstFichier(Param(), "D_PAIE2010.MDB")) return;
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // Only January is read, but the UPDATE below has no condition on VAR_PERIODE, which is how
        // the flag reaches the other months. A flagged January row for variable 45, employment 7
        // sets the flag on each row of that variable, establishment and employment whose VAR_NAT
        // is "F".
        const auto variables = RequeteEtape(*base, QStringLiteral("SELECT VAR_CODE, ETA_CODE, ACT_CODE FROM VARIABLE WHERE ((VAR_PERIODE = 1) AND (VAR_FORF_SOC = TRUE))"));
        // Here too the statements wait until the cursor is finished, since the query reads the
        // table they update.
        QStringList requetes;
        for (variables->First(); !variables->Eof(); variables->Next())
            requetes << Format(QStringLiteral("UPDATE VARIABLE SET VAR_FORF_SOC = TRUE WHERE ((VAR_CODE = %d) AND (ETA_CODE = %s) AND (ACT_CODE = %d) AND (VAR_NAT = \"F\"))"),
                               {variables->FieldByName(QStringLiteral("VAR_CODE")).AsInteger(),
                                TexteEtape(variables->FieldByName(QStringLiteral("ETA_CODE")).AsString()),
                                variables->FieldByName(QStringLiteral("ACT_CODE")).AsInteger()});
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
    }
};

// The point value of each establishment as variable 23 of every month of 2011 that lacks it.
class TMajValeurPoint : public TExecuter {
public:
    void Executer() override
    {
        if (!EstFichier(Param(), "D_PAIE2011.MDB")) return;
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        const auto etabs = RequeteEtape(*base, QStringLiteral("SELECT ETA_CODE, ETA_VAL_PT FROM ETABLISSEMENT"));
        // The inserts can run inside this loop: it walks ETABLISSEMENT while they write to
        // VARIABLE.
        for (etabs->First(); !etabs->Eof(); etabs->Next()) {
            const QString eta = etabs->FieldByName(QStringLiteral("ETA_CODE")).AsString();
            for (int mois = 1; mois <= 12; ++mois) {
                // A month that already has its row is skipped, whatever value it holds, so the
                // step can be repeated without duplicates or overwritten values. With rows present
                // for months 1 to 3, the loop inserts the nine rows 4 to 12.
                if (ZUBBdd::CompterNbEnregRequete(*base, Format(QStringLiteral("SELECT ETA_CODE FROM VARIABLE WHERE ((VAR_CODE = 23) AND (ETA_CODE = %s) "
                                                                               "AND (ACT_CODE = 0) AND (VAR_PERIODE = %d))"),
                                                                {TexteEtape(eta), mois})) > 0)
                    continue;
                // The row is written with ACT_CODE 0, the same value the count above tests; the
                // two have to stay in step or the count would no longer find the rows inserted
                // here. The point value goes into VAR_TX_SAL.
                ExecuterEtape(*base, Format(QStringLiteral("INSERT INTO VARIABLE (ETA_CODE, ACT_CODE, VAR_CODE, VAR_PERIODE, VAR_NAT, VAR_TX_SAL) "
                                                           "VALUES (%s, 0, 23, %d, \"F\", %s)"),
                                            {TexteEtape(eta), mois, MontantEtape(etabs->FieldByName(QStringLiteral("ETA_VAL_PT")).AsCurrency())}));
            }
        }
    }
};

// The paid-leave rules of the variables from the charge type of the delivered rubrics, when no
// variable carries one yet.
class TMAJCocheCP : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // One variable carrying either flag is enough to skip the whole step, so rules already set
        // are not overwritten, and a run that set some flags is not repeated.
        if (LireEntierPaie(AliasDPaieMaj, QStringLiteral("SELECT COUNT(*) AS NB FROM VARIABLE WHERE (VAR_REGLE_DIXIEME = TRUE) OR (VAR_REGLE_MAINTIEN = TRUE)"),
                           QStringLiteral("NB")) != 0)
            return;
        const auto rubriques = ZUBBdd::CreerRequete(QStringLiteral("DB_C_PAIEMT"),
                                                    QStringLiteral("SELECT RUB_CODE, RUB_TYPE_CHARGE FROM RUBRIQUE WHERE (RUB_TYPE_CHARGE = \"1\") OR "
                                                                   "(RUB_TYPE_CHARGE = \"2\") OR (RUB_TYPE_CHARGE = \"3\") ORDER BY RUB_CODE"),
                                                    true);
        for (rubriques->First(); !rubriques->Eof(); rubriques->Next()) {
            const QString type = rubriques->FieldByName(QStringLiteral("RUB_TYPE_CHARGE")).AsString();
            // The two inequality tests rely on the query returning types 1, 2 and 3 alone: "1"
            // sets the tenth rule only, "2" the maintenance rule only, "3" both. Another type let
            // through by the query would also get both. Variables without a matching rubric are
            // not touched.
            ExecuterEtape(*base, Format(QStringLiteral("UPDATE VARIABLE SET VAR_REGLE_DIXIEME = %s, VAR_REGLE_MAINTIEN = %s, VAR_ELT_8 = 100 WHERE (VAR_CODE = %d)"),
                                        {BooleenEtape(type != QLatin1String("2")), BooleenEtape(type != QLatin1String("1")),
                                         rubriques->FieldByName(QStringLiteral("RUB_CODE")).AsInteger()}));
        }
    }
};

// The employee of each bonus row from its employment (empty when the employment is gone).
class TMajBonification : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // The UPDATE is keyed by ACT_CODE, so it covers all the bonus rows of one employment at
        // once; a code that comes up twice in the list merely writes the same employee again.
        for (const QString& act : LireColonnePaie(AliasDPaieMaj, QStringLiteral("SELECT ACT_CODE FROM BONIFICATION"), QStringLiteral("ACT_CODE")))
            ExecuterEtape(*base, Format(QStringLiteral("UPDATE BONIFICATION SET SAL_CODE = %s WHERE (ACT_CODE = %s)"),
                                        {TexteEtape(LireTextePaie(AliasDPaieMaj, Format(QStringLiteral("SELECT SAL_CODE FROM ACTIVITE WHERE ACT_CODE = %s"), {act}),
                                                                  QStringLiteral("SAL_CODE"))),
                                         act}));
    }
};

// Grids the delivered parameters hold are no longer kept in the firm's commons.
class TMajGrilleC_PAIE : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionFichierEtape(QStringLiteral("DB_MAJ_C_PAIE"), Param());
        // The codes come from the firm's grids and are looked up in DB_C_PAIEMT; a match deletes
        // the firm's grid, not the delivered one. A grid whose code exists only at the firm stays.
        for (const QString& grille : LireColonnePaie(QStringLiteral("DB_MAJ_C_PAIE"), QStringLiteral("SELECT GRI_CODE FROM GRILLE"), QStringLiteral("GRI_CODE")))
            if (ZUBBdd::ExisteValeur(QStringLiteral("DB_C_PAIEMT"), QStringLiteral("GRILLE"), QStringLiteral("GRI_CODE"), grille))
                ExecuterEtape(*base, Format(QStringLiteral("DELETE FROM GRILLE WHERE (GRI_CODE = %s)"), {TexteEtape(grille)}));
    }
};

} // namespace

void EnregistrerEtapesPaieVariables()
{
    // The step classes are in the anonymous namespace, so they can be registered only from this
    // file. A new step needs its line here, with the name under which it is to be found.
    EnregistrerEtape<TMAJForfaitSociale2010>(QStringLiteral("TMAJForfaitSociale2010"));
    EnregistrerEtape<TMajDateAncienneteEtablissement>(QStringLiteral("TMajDateAncienneteEtablissement"));
    EnregistrerEtape<TMajValeurPoint>(QStringLiteral("TMajValeurPoint"));
    EnregistrerEtape<TMAJCocheCP>(QStringLiteral("TMAJCocheCP"));
    EnregistrerEtape<TMajBonification>(QStringLiteral("TMajBonification"));
    EnregistrerEtape<TMajGrilleC_PAIE>(QStringLiteral("TMajGrilleC_PAIE"));
}
