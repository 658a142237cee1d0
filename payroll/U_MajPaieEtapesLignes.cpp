// Steps that rewrite payroll data after a change of contribution rules: the tax-credit details of
// shifted pay, the merged supplementary pension funds of 2019, rubric 2561 in every pay plan, the
// split of the general reduction and apprentice lines, and the COVID exemptions of 2020 and 2021.
#include "U_MajPaieEtapes.h"
#include "U_MajPaieEtapesOutils.h"
#include "U_GestionVariable.h"

#include "SysUtils.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_PaieSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"

#include <QHash>
#include <QSet>

namespace {

// Gives the CICE_DETAIL rows without a year the year of the base and, when pay is shifted, moves
// the rows dated that year back by one month, January becoming December of the year before.
class TMajCICE2018 : public TExecuter {
public:
    void Executer() override
    {
        // The year comes from the step's parameter, not from the class name: no test here limits
        // the step to one year.
        const int annee = MillesimeEtape(Param());
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // This must come before the shift, whose statements select on CD_MILLESIME: a row still at
        // 0 or null would be passed over by them. It applies to dossiers without shifted pay too.
        ExecuterEtape(*base, Format(QStringLiteral("UPDATE CICE_DETAIL SET CD_MILLESIME = %d WHERE (CD_MILLESIME = 0) OR (CD_MILLESIME IS NULL)"), {annee}));
        if (!PaieDecaleeEtape(*base)) return;
        // One row dated the previous year is enough to end the step. Moving period 1 below creates
        // such rows, so finding one is read as the shift having been done, and the periods are not
        // lowered again.
        if (LireEntierPaie(AliasDPaieMaj, Format(QStringLiteral("SELECT COUNT(*) AS NB FROM CICE_DETAIL WHERE (CD_MILLESIME = %d)"), {annee - 1}), QStringLiteral("NB")) != 0)
            return;
        // Period 1 has to leave the year before the other periods are lowered. For 2018, 1/2018
        // becomes 12/2017 here, then 2/2018 becomes 1/2018 below. In the reverse order the former
        // February, by then in period 1, would be sent to December 2017 as well.
        ExecuterEtape(*base, Format(QStringLiteral("UPDATE CICE_DETAIL SET CD_PERIODE = 12, CD_MILLESIME = %d WHERE (CD_PERIODE = 1) AND (CD_MILLESIME = %d)"),
                                    {annee - 1, annee}));
        // The rows just moved carry the previous year and so escape this statement. Period 0 is
        // kept as it is, since lowering it would give -1.
        ExecuterEtape(*base, Format(QStringLiteral("UPDATE CICE_DETAIL SET CD_PERIODE = (CD_PERIODE - 1) WHERE (CD_MILLESIME = %d) AND (CD_PERIODE > 0)"), {annee}));
    }
};

// The rubrics of the merged supplementary pension fund added to the fund lines of the single
// pension return of each establishment; variable 7951 when the personalised rates of the new
// series differ from the former ones.
class TMajFussionAA : public TExecuter {
public:
    // Works in two parts on a 2019 base for which a previous year's file is found. The second part
    // reads variables and activities, not the fund lines that the first part inserts.
    void Executer() override
    {
        if (MillesimeEtape(Param()) != 2019 || FichierAnneePrecedente(Param()).isEmpty()) return;
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        AjouterRubriques(*base);
        MarquerTauxPersonnalises(*base, MillesimeEtape(Param()));
    }

private:
    // Takes the list of rubrics from the commons, then looks in the dossier for the groups of fund
    // lines that belong to the one pension return of their establishment, and gives those groups
    // the rubrics the establishment lacks.
    static void AjouterRubriques(TZUBDataBase& Base)
    {
        const QStringList rubriques = LireColonnePaie(QStringLiteral("DB_C_PAIEMT"),
                                                      QStringLiteral("SELECT RUB_CODE FROM LIGNE_CAISSE WHERE (TB_CODE = \"#RET_GEN\") AND ((LD_CODE = \"CEG\") OR "
                                                                     "(LD_CODE = \"CET\") OR (LD_CODE = \"COT_SUP\"))"),
                                                      QStringLiteral("RUB_CODE"));
        const auto groupes = RequeteEtape(Base, QStringLiteral("SELECT ETA_CODE, BDX_CODE, TB_CODE FROM LIGNE_CAISSE GROUP BY ETA_CODE, BDX_CODE, TB_CODE"));
        QStringList insertions;
        // Establishment and rubric pairs already queued. The count query below sees only what is
        // in the table, not the insertions still waiting, so without this set two groups matching
        // the same return would each add the rubric.
        QSet<QString> ajoutees;
        for (groupes->First(); !groupes->Eof(); groupes->Next()) {
            const QString eta = groupes->FieldByName(QStringLiteral("ETA_CODE")).AsString();
            const QString bdx = groupes->FieldByName(QStringLiteral("BDX_CODE")).AsString();
            const QString type = groupes->FieldByName(QStringLiteral("TB_CODE")).AsString();
            const auto retours = RequeteEtape(Base, Format(QStringLiteral("SELECT BDX_CODE, TB_CODE FROM BORDEREAUX WHERE (ETA_CODE = %s) AND (BDX_TYPE = \"R\")"),
                                                           {TexteEtape(eta)}));
            // Counting moves the cursor to the end, so it has to go back to the first row before
            // the return's code is read.
            int nombre = 0;
            for (retours->First(); !retours->Eof(); retours->Next()) ++nombre;
            retours->First();
            const bool parType = !type.isEmpty();
            // The count is tested first, so no field is read when the establishment has no return
            // of type R. With several returns the right one cannot be told, and the group is
            // skipped. A group with a TB_CODE is matched on that code, and one without it on its
            // BDX_CODE.
            if (nombre != 1 || retours->FieldByName(parType ? QStringLiteral("TB_CODE") : QStringLiteral("BDX_CODE")).AsString() != (parType ? type : bdx)) continue;
            for (const QString& rubrique : rubriques) {
                const QString cle = eta + u'\t' + rubrique;
                // A rubric is looked for in the whole establishment, not just in this group: if
                // another fund of the establishment already has it, it is not added a second time.
                if (ajoutees.contains(cle) || ZUBBdd::CompterNbEnregRequete(Base, Format(QStringLiteral("SELECT RUB_CODE FROM LIGNE_CAISSE WHERE (ETA_CODE = %s) "
                                                                                                       "AND (RUB_CODE = %s)"),
                                                                                        {TexteEtape(eta), rubrique})) > 0)
                    continue;
                ajoutees.insert(cle);
                insertions << Format(QStringLiteral("INSERT INTO LIGNE_CAISSE (ETA_CODE, RUB_CODE, BDX_CODE, TB_CODE) VALUES (%s, %s, %s, %s)"),
                                     {TexteEtape(eta), rubrique, TexteEtape(bdx), TexteEtape(type)});
            }
        }
        // The insertions wait until the loop has ended because they change LIGNE_CAISSE, the table
        // the groups are being read from.
        for (const QString& insertion : insertions) ExecuterEtape(Base, insertion);
    }

    // Compares the first row returned for the new codes with the first row returned for the former
    // codes of the same establishment and activity. No personalised rate in the new series means
    // nothing to mark.
    static void MarquerTauxPersonnalises(TZUBDataBase& Base, int Millesime)
    {
        // The OR on the two rates has its own parentheses, so the AND conditions appended for the
        // former series apply to both. The %1 is filled by QString::arg, while Format handles only
        // the appended text with its %s and %d.
        const QString requete = QStringLiteral("SELECT ETA_CODE, ACT_CODE, VAR_CODE, VAR_TX_SAL, VAR_TX_PAT FROM VARIABLE WHERE (VAR_CODE IN (%1)) AND "
                                               "((VAR_TX_SAL IS NOT NULL) OR (VAR_TX_PAT IS NOT NULL))");
        const auto nouveaux = RequeteEtape(Base, requete.arg(QStringLiteral("4400, 4401, 4403, 4404, 4405, 4406, 4407")));
        if (nouveaux->Eof()) return;
        const QString eta = nouveaux->FieldByName(QStringLiteral("ETA_CODE")).AsString();
        const int act = nouveaux->FieldByName(QStringLiteral("ACT_CODE")).AsInteger();
        const auto anciens = RequeteEtape(Base, requete.arg(QStringLiteral("4300, 4302, 4304, 4305, 4307, 4315, 4323, 4333"))
                                                    + Format(QStringLiteral(" AND (ETA_CODE = %s) AND (ACT_CODE = %d)"), {TexteEtape(eta), act}));
        // The lack of a former row counts as a difference, and testing it first avoids reading
        // fields from an empty result. Otherwise one differing rate, employee or employer, is
        // enough.
        const bool differe = anciens->Eof()
                             || anciens->FieldByName(QStringLiteral("VAR_TX_SAL")).AsCurrency() != nouveaux->FieldByName(QStringLiteral("VAR_TX_SAL")).AsCurrency()
                             || anciens->FieldByName(QStringLiteral("VAR_TX_PAT")).AsCurrency() != nouveaux->FieldByName(QStringLiteral("VAR_TX_PAT")).AsCurrency();
        if (!differe) return;
        // The variable's row may have no establishment of its own; it is then taken from the
        // activity the row belongs to.
        const QString etablissement = !eta.isEmpty() ? eta : LireTextePaie(AliasDPaieMaj, Format(QStringLiteral("SELECT ETA_CODE FROM ACTIVITE WHERE (ACT_CODE = %d)"), {act}),
                                                                           QStringLiteral("ETA_CODE"));
        // Element 1 of variable 7951 from period 1, entered by the program ("A"), as the payroll
        // writes an activity's variable: periods 1 to 12, the establishment left empty.
        TGestionVariable gestion(AliasDPaieMaj, Millesime);
        gestion.SetSaisieRapide(false);
        gestion.MAJVariable(act, 7951, 1, 1, etablissement, QStringLiteral("F"), QString(), QStringLiteral("1"), false, u'A', QString());
    }
};

// Rubric 2561 in every pay plan of the payroll commons that lacks it.
class TMajFillonPerso : public TExecuter {
public:
    // The parameter is opened as a file of the commons here, not as a dossier. Plans that already
    // have the rubric are excluded by the subquery, so a second run does not insert it again for
    // them.
    void Executer() override
    {
        const QString alias = QStringLiteral("DB_MAJ_C_PAIE");
        const auto base = ConnexionFichierEtape(alias, Param());
        for (const QString& plan : LireColonnePaie(alias, QStringLiteral("SELECT PP_CODE FROM PLAN_PAIE WHERE PP_CODE NOT IN "
                                                                         "(SELECT PP_CODE FROM LIGNE_PLAN_PAIE WHERE RUB_CODE = 2561)"),
                                                   QStringLiteral("PP_CODE")))
            ExecuterEtape(*base, Format(QStringLiteral("INSERT INTO LIGNE_PLAN_PAIE (PP_CODE, RUB_CODE) VALUES (%s, 2561)"), {TexteEtape(plan)}));
    }
};

// The 2019 general reduction and apprentice exemption lines split into an URSSAF line and a
// pension line.
class TMajSeparationLBFillon2019 : public TExecuter {
public:
    // First gathers the pension share of each payslip from rubrics 7460 and 7461, then walks the
    // lines to split. Each split lowers the existing line by that share and adds a line holding
    // it, so the two together keep the former total.
    void Executer() override
    {
        if (MillesimeEtape(Param()) != 2019) return;
        const auto base = ConnexionFichierEtape(AliasDPaieMaj, Param());
        // Keyed by payslip code, a tab and the source rubric. The pair holds the amount of LB_MT_7
        // and zero for 7460, but two rates, LB_MT_1 and LB_MT_3, for 7461.
        QHash<QString, std::pair<Currency, Currency>> montants;
        const auto sources = RequeteEtape(*base, QStringLiteral("SELECT BUL_CODE, RUB_CODE, LB_MT_1, LB_MT_3, LB_MT_7 FROM LIGNE_BULLETIN WHERE ((RUB_CODE = 7460) AND "
                                                                "(LB_MT_7 <> 0)) OR ((RUB_CODE = 7461) AND ((LB_MT_1 <> 0) OR (LB_MT_3 <> 0)))"));
        for (sources->First(); !sources->Eof(); sources->Next()) {
            const QString cle = sources->FieldByName(QStringLiteral("BUL_CODE")).AsString() + u'\t' + sources->FieldByName(QStringLiteral("RUB_CODE")).AsString();
            // If a payslip has the same source rubric several times, the first row read is kept
            // and the others are ignored, not added up.
            if (!montants.contains(cle))
                montants.insert(cle, sources->FieldByName(QStringLiteral("RUB_CODE")).AsInteger() == 7460
                                         ? std::pair{sources->FieldByName(QStringLiteral("LB_MT_7")).AsCurrency(), Currency()}
                                         : std::pair{sources->FieldByName(QStringLiteral("LB_MT_1")).AsCurrency(), sources->FieldByName(QStringLiteral("LB_MT_3")).AsCurrency()});
        }
        // A payslip that already has a 2563 line or a 4997 line with an amount is left out as a
        // whole, for both kinds of line. This keeps a payslip already split from being reduced
        // again. Payslips of period 0 are not touched.
        const auto lignes = RequeteEtape(*base, QStringLiteral("SELECT LB_CODE, B.BUL_CODE, RUB_CODE, LB_MT_1, LB_MT_2, LB_MT_3, LB_MT_6 FROM LIGNE_BULLETIN LB INNER JOIN "
                                                               "BULLETIN B ON LB.BUL_CODE = B.BUL_CODE WHERE (BUL_PERIODE <> 0) AND (((RUB_CODE = 2561) AND (LB_MT_6 <> 0)) "
                                                               "OR (RUB_CODE = 4995)) AND (B.BUL_CODE NOT IN (SELECT DISTINCT(BUL_CODE) FROM LIGNE_BULLETIN WHERE "
                                                               "(((RUB_CODE = 2563) AND (LB_MT_6 <> 0)) OR ((RUB_CODE = 4997) AND (LB_MT_3 <> 0))))) ORDER BY B.BUL_CODE, RUB_CODE"));
        QStringList requetes;
        for (lignes->First(); !lignes->Eof(); lignes->Next()) {
            const auto champ = [&lignes](const char* Nom) -> TField& { return lignes->FieldByName(QLatin1String(Nom)); };
            const int bulletin = champ("BUL_CODE").AsInteger(), code = champ("LB_CODE").AsInteger();
            const bool fillon = champ("RUB_CODE").AsInteger() == 2561;
            const auto source = montants.constFind(QString::number(bulletin) + (fillon ? QStringLiteral("\t7460") : QStringLiteral("\t7461")));
            if (source == montants.constEnd()) continue;
            if (fillon) {
                const Currency reduction = source->first;
                requetes << Format(QStringLiteral("UPDATE LIGNE_BULLETIN SET LB_LIB = %s, LB_MT_6 = %s WHERE (LB_CODE = %d)"),
                                   {TexteEtape(QStringLiteral("Réduction Fillon URSSAF")), MontantEtape(champ("LB_MT_6").AsCurrency() - reduction), code})
                         << Format(QStringLiteral("INSERT INTO LIGNE_BULLETIN (LB_LIB, RUB_CODE, BUL_CODE, LB_MT_6) VALUES (%s, 2563, %d, %s)"),
                                   {TexteEtape(QStringLiteral("Réduction Fillon retraite")), bulletin, MontantEtape(reduction)});
            } else {
                // The pension rate is the sum of the two source rates, and its amount is negative
                // for a positive base. With a base of 1500, rates 6 and 4, and a line at rate 30
                // and amount -450, the pension line gets rate 10 and -150, and the URSSAF line
                // keeps rate 20 and -300.
                const Currency taux = source->first + source->second;
                const Currency base1 = champ("LB_MT_1").AsCurrency();
                const Currency retraite = -(base1 * taux / Currency(100));
                requetes << Format(QStringLiteral("UPDATE LIGNE_BULLETIN SET LB_LIB = %s, LB_MT_2 = %s, LB_MT_3 = %s WHERE (LB_CODE = %d)"),
                                   {TexteEtape(QStringLiteral("Exonération apprenti URSSAF")), MontantEtape(champ("LB_MT_2").AsCurrency() - taux),
                                    MontantEtape(champ("LB_MT_3").AsCurrency() - retraite), code})
                         << Format(QStringLiteral("INSERT INTO LIGNE_BULLETIN (LB_LIB, RUB_CODE, BUL_CODE, LB_MT_1, LB_MT_2, LB_MT_3) VALUES (%s, 4997, %d, %s, %s, %s)"),
                                   {TexteEtape(QStringLiteral("Exonération apprenti retraite")), bulletin, MontantEtape(base1), MontantEtape(taux), MontantEtape(retraite)});
            }
        }
        // Run after the reading loop, since the statements update and extend LIGNE_BULLETIN, which
        // the loop's query reads.
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
    }
};

// The three 2020 exemption lines from their amount rubrics, for payslips that lack them.
class TMajExoCovidEff2020 : public TExecuter {
public:
    // Notes which payslips already have each exemption line, totals the source rubrics by payslip,
    // and inserts a line only for the missing pairs. An existing line is never updated, even if
    // its amount differs.
    void Executer() override
    {
        if (MillesimeEtape(Param()) != 2020) return;
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // Keyed by payslip and target rubric, so a payslip that has one of the three lines can
        // still receive the other two.
        QSet<QString> presentes;
        const auto existantes = RequeteEtape(*base, QStringLiteral("SELECT BULLETIN.BUL_CODE, RUB_CODE FROM BULLETIN INNER JOIN LIGNE_BULLETIN ON "
                                                                   "BULLETIN.BUL_CODE = LIGNE_BULLETIN.BUL_CODE WHERE (RUB_CODE IN (2989, 2998, 2999))"));
        for (existantes->First(); !existantes->Eof(); existantes->Next()) presentes.insert(existantes->Fields(0).AsString() + u'\t' + existantes->Fields(1).AsString());
        const auto montants = RequeteEtape(*base, QStringLiteral("SELECT RUB_CODE, BULLETIN.BUL_CODE, SUM(LB_MT_1 + LB_MT_2 + LB_MT_3 + LB_MT_4 + LB_MT_5) AS MTT FROM "
                                                                 "LIGNE_BULLETIN INNER JOIN BULLETIN ON LIGNE_BULLETIN.BUL_CODE = BULLETIN.BUL_CODE WHERE (RUB_CODE IN "
                                                                 "(7089, 7098, 7099)) AND ((LB_MT_1 + LB_MT_2 + LB_MT_3 + LB_MT_4 + LB_MT_5) <> 0) GROUP BY RUB_CODE, BULLETIN.BUL_CODE"));
        QStringList requetes;
        for (montants->First(); !montants->Eof(); montants->Next()) {
            const int source = montants->FieldByName(QStringLiteral("RUB_CODE")).AsInteger();
            // The query returns only the three source rubrics, so the last case can only be 7099.
            const int cible = source == 7089 ? 2989 : source == 7098 ? 2998 : 2999;
            const QString bulletin = montants->FieldByName(QStringLiteral("BUL_CODE")).AsString();
            if (presentes.contains(bulletin + u'\t' + QString::number(cible))) continue;
            // The sign is reversed: a total of 120 is stored as -120 in LB_MT_6. The number in the
            // label runs against the rubric order: 2999 is labelled 1, 2998 is 2 and 2989 is 3.
            requetes << Format(QStringLiteral("INSERT INTO LIGNE_BULLETIN (RUB_CODE, BUL_CODE, LB_MT_6, LB_LIB) VALUES (%d, %s, %s, %s)"),
                               {cible, bulletin, MontantEtape(-montants->FieldByName(QStringLiteral("MTT")).AsCurrency()),
                                TexteEtape(QStringLiteral("Exonération COVID %1").arg(cible == 2989 ? 3 : cible == 2998 ? 2 : 1))});
        }
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
    }
};

// The exemption months of 2021 of each establishment as variable 2988, written on the base being
// upgraded, whatever payroll dossier the program holds open.
class TMajPerExoCovid2021 : public TExecuter {
public:
    // Finds the establishments whose exemption start and end are both set, works out the exempted
    // months from the amounts of rubric 7088 for each pay period, stores them in variable 2988,
    // then sets the establishment's two fields back to -1. An establishment without any 7088 line
    // keeps its fields.
    void Executer() override
    {
        if (MillesimeEtape(Param()) != 2021) return;
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        QStringList codes;
        for (const QString& eta : LireColonnePaie(AliasDPaieMaj, QStringLiteral("SELECT ETA_EXO_COVID_DEB, ETA_EXO_COVID_FIN, ETA_CODE FROM ETABLISSEMENT WHERE "
                                                                        "(ETA_EXO_COVID_DEB <> -1) AND (ETA_EXO_COVID_FIN <> -1)"),
                                                  QStringLiteral("ETA_CODE")))
            codes << TexteEtape(eta);
        // Without this exit the queries below would contain an empty IN list, which is not valid
        // SQL.
        if (codes.isEmpty()) return;
        const QString liste = codes.join(u',');
        QSet<QString> presentes;
        const auto variables = RequeteEtape(*base, Format(QStringLiteral("SELECT ETA_CODE, VAR_PERIODE FROM VARIABLE WHERE (VAR_CODE = 2988) AND (ETA_CODE IN (%s))"), {liste}));
        for (variables->First(); !variables->Eof(); variables->Next()) presentes.insert(variables->Fields(0).AsString() + u'\t' + variables->Fields(1).AsString());
        // The columns are not numbered like the months: March is in LB_MT_4 and April in LB_MT_5.
        // The aliases hide this from the loop below, which must go through them in calendar order.
        const auto sommes = RequeteEtape(*base, Format(QStringLiteral("SELECT SUM(LB_MT_1) AS JANVIER, SUM(LB_MT_2) AS FEVRIER, SUM(LB_MT_4) AS MARS, SUM(LB_MT_5) AS AVRIL, "
                                                                      "ACTIVITE.ETA_CODE, BUL_PERIODE FROM (LIGNE_BULLETIN INNER JOIN BULLETIN ON LIGNE_BULLETIN.BUL_CODE = "
                                                                      "BULLETIN.BUL_CODE) INNER JOIN ACTIVITE ON BULLETIN.ACT_CODE = ACTIVITE.ACT_CODE WHERE (RUB_CODE = 7088) "
                                                                      "AND (ACTIVITE.ETA_CODE IN (%s)) GROUP BY ACTIVITE.ETA_CODE, BUL_PERIODE"),
                                                       {liste}));
        QStringList requetes;
        QString precedent;
        // Queues the return of an establishment's two fields to -1. As the step selects on values
        // other than -1, a later run will not take that establishment again.
        const auto fermer = [&requetes](const QString& Eta) {
            requetes << Format(QStringLiteral("UPDATE ETABLISSEMENT SET ETA_EXO_COVID_DEB = -1, ETA_EXO_COVID_FIN = -1 WHERE (ETA_CODE = %s)"), {TexteEtape(Eta)});
        };
        for (sommes->First(); !sommes->Eof(); sommes->Next()) {
            const QString eta = sommes->FieldByName(QStringLiteral("ETA_CODE")).AsString();
            // A change of establishment closes the one before; on the first row there is none yet.
            // Should its rows not be consecutive, the reset would simply be queued twice, to the
            // same effect.
            if (!precedent.isEmpty() && eta != precedent) fermer(precedent);
            precedent = eta;
            // Keeps the first and last months with an amount, not the gaps: amounts in February
            // and April alone give 2 and 4, March included. If all four sums are zero, 0 and 0 are
            // stored.
            int premier = 0, dernier = 0, mois = 0;
            for (const char* nom : {"JANVIER", "FEVRIER", "MARS", "AVRIL"}) {
                ++mois;
                if (sommes->FieldByName(QLatin1String(nom)).AsCurrency() == 0) continue;
                if (premier == 0) premier = mois;
                dernier = mois;
            }
            const int periode = sommes->FieldByName(QStringLiteral("BUL_PERIODE")).AsInteger();
            // The test is made for the establishment and the period together, as one establishment
            // may have the variable for some periods only. An inserted row has activity 0, its
            // values belonging to the establishment.
            if (presentes.contains(eta + u'\t' + QString::number(periode)))
                requetes << Format(QStringLiteral("UPDATE VARIABLE SET VAR_ELT_9 = %d, VAR_ELT_10 = %d WHERE (ETA_CODE = %s) AND (VAR_PERIODE = %d) AND (VAR_CODE = 2988)"),
                                   {premier, dernier, TexteEtape(eta), periode});
            else
                requetes << Format(QStringLiteral("INSERT INTO VARIABLE (VAR_CODE, ETA_CODE, ACT_CODE, VAR_PERIODE, VAR_ELT_9, VAR_ELT_10) VALUES (2988, %s, 0, %d, %d, %d)"),
                                   {TexteEtape(eta), periode, premier, dernier});
        }
        // The last establishment has no following row to close it. The name is still empty when no
        // sum was returned.
        if (!precedent.isEmpty()) fermer(precedent);
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
    }
};

} // namespace

// The step classes are in an unnamed namespace and cannot be named from another source file, so
// this function is what makes them available outside. A step added above needs its own line here,
// with the text name it is to be registered under.
void EnregistrerEtapesPaieLignes()
{
    EnregistrerEtape<TMajCICE2018>(QStringLiteral("TMajCICE2018"));
    EnregistrerEtape<TMajFussionAA>(QStringLiteral("TMajFussionAA"));
    EnregistrerEtape<TMajFillonPerso>(QStringLiteral("TMajFillonPerso"));
    EnregistrerEtape<TMajSeparationLBFillon2019>(QStringLiteral("TMajSeparationLBFillon2019"));
    EnregistrerEtape<TMajExoCovidEff2020>(QStringLiteral("TMajExoCovidEff2020"));
    EnregistrerEtape<TMajPerExoCovid2021>(QStringLiteral("TMajPerExoCovid2021"));
}
