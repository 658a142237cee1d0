// Steps that follow the changes of contributions and of fund declarations: the 2012 move of the
// TCPP and CRDS flags, the DUCS labels and journal parameters of the payroll commons, the end of
// the #URS_ALSMO returns, the URSSAF headcount at 31 December and the dates of the evolutions of
// parameter sheets.
#include "U_MajPaieEtapes.h"
#include "U_MajPaieEtapesOutils.h"

#include "CheminWindows.h"
#include "SysUtils.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_InitialisationBases.h"
#include "U_PaieSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"

namespace {

// The rates in force at the end of 2011 (the latest row before 2012 of each code that meets the
// member's condition and has no January 2012 row) get a January 2012 row.
void ReporterJanvier2012(TZUBDataBase& Base, const QString& Table, const QString& Prefixe, const QString& Condition, const QString& Codes)
{
    // An empty code list adds no filter, so the copy then covers the codes of the whole table that
    // meet the condition. Codes are pasted unquoted, so they must be numbers.
    const QString filtreCodes = Codes.isEmpty() ? QString() : Format(QStringLiteral(" AND (V1.%s_CODE IN (%s))"), {Prefixe, Codes});
    // The subquery picks the latest row before 2012 without looking at the condition, which is
    // tested afterwards on that row alone. A code flagged in July 2010 but no longer in January
    // 2011 is therefore not copied. A code whose first 2012 row is in March still gets a January
    // row from its 2011 rate. The last test, on an existing January 2012 row, is what keeps a
    // second run from adding duplicates. The alias V1 given to the copy has to match the one
    // written in the conditions.
    CopierLignesEtape(Base, Table, QStringLiteral("V1"),
                      Format(QStringLiteral("(%2:s) AND (DATESERIAL(V1.%1:s_ANNEE, V1.%1:s_MOIS, 1) IN (SELECT MAX(DATESERIAL(V2.%1:s_ANNEE, V2.%1:s_MOIS, 1)) "
                                            "FROM %0:s V2 WHERE (V1.%1:s_CODE = V2.%1:s_CODE) AND (V2.%1:s_ANNEE < 2012))) AND (V1.%1:s_CODE NOT IN "
                                            "(SELECT V3.%1:s_CODE FROM %0:s V3 WHERE (V3.%1:s_ANNEE = 2012) AND (V3.%1:s_MOIS = 1)))%3:s"),
                             {Table, Prefixe, Condition, filtreCodes}),
                      {{Prefixe + QStringLiteral("_ANNEE"), QStringLiteral("2012")}, {Prefixe + QStringLiteral("_MOIS"), QStringLiteral("1")}});
}

// Table name and column prefix of the two rate tables. Both have the same columns apart from the
// prefix, so the steps on the commons build one request and run it on each.
const std::pair<const char*, const char*> TablesTaux[]{{"VARIABLE", "VAR"}, {"VAR_CAISSE", "VARC"}};

// The TCPP flag of the commons' rates becomes the social-levy flag from 2012. The commons file is
// opened as it stands: the dossier gate would look for a dossier named by the commons folder.
class TMAJSupprTCPP_C_PAIE : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionFichierEtape(QStringLiteral("DB_MAJ_C_PAIE"), Param());
        for (const auto& [table, prefixe] : TablesTaux) {
            const QString t = QLatin1String(table), p = QLatin1String(prefixe);
            // The copy comes first: a code whose last change dates from 2011 has no 2012 row yet,
            // and the two updates below would find nothing to move for it. A rate flagged in July
            // 2011 gives a January 2012 row, which then takes the new flag, while the 2011 row
            // keeps the old one.
            ReporterJanvier2012(*base, t, p, QStringLiteral("V1.") + p + QStringLiteral("_TCPP = TRUE"), QString());
            // The new flag is set while the old one still marks the rows. Clearing the old flag
            // first would leave this update nothing to select.
            ExecuterEtape(*base, Format(QStringLiteral("UPDATE %0:s SET %1:s_FORF_SOC = TRUE WHERE (%1:s_TCPP = TRUE) AND (%1:s_ANNEE >= 2012)"), {t, p}));
            ExecuterEtape(*base, Format(QStringLiteral("UPDATE %0:s SET %1:s_TCPP = FALSE WHERE (%1:s_TCPP = TRUE) AND (%1:s_ANNEE >= 2012)"), {t, p}));
        }
    }
};

// The CRDS flag of the welfare, mutual and supplementary-pension rates from 2012.
class TMajC_PAIE_CRDS2012 : public TExecuter {
public:
    void Executer() override
    {
        const QString alias = QStringLiteral("MAJ_DB_C_PAIE");
        const auto base = ConnexionFichierEtape(alias, Param());
        const QString requete = QStringLiteral("SELECT DISTINCT(RUB_CODE) FROM FAMILLE_RUBRIQUE WHERE (FAM_CODE = \"TYPCAISSE\") AND ((FR_VALEUR = \"PREVOYANCE\") "
                                               "OR (FR_VALEUR = \"MUTUELLE\") OR (FR_VALEUR = \"RETRAITE_SUP\")) ORDER BY RUB_CODE");
        QStringList codes;
        // The delivered parameters and the firm's commons can class the same rubric, so a code
        // already collected is skipped. The commons are read by their alias, the one the
        // connection above was opened under.
        for (const QString& source : {QStringLiteral("DB_C_PAIEMT"), alias})
            for (const QString& code : LireColonnePaie(source, requete, QStringLiteral("RUB_CODE")))
                if (!codes.contains(code)) codes << code;
        // Leaving here matters: with an empty list the copy would lose its code filter and touch
        // the rates of unrelated rubrics, and the update would end on an empty IN list.
        if (codes.isEmpty()) return;
        const QString liste = codes.join(u',');
        for (const auto& [table, prefixe] : TablesTaux) {
            const QString t = QLatin1String(table), p = QLatin1String(prefixe);
            // The condition selects rates whose latest row before 2012 lacks the flag. A rate that
            // already had it gets no extra row. The copied row still has the flag off, and the
            // update that follows turns it on together with the later rows of 2012 and after.
            ReporterJanvier2012(*base, t, p, QStringLiteral("V1.") + p + QStringLiteral("_CRDS = FALSE"), liste);
            ExecuterEtape(*base, Format(QStringLiteral("UPDATE %0:s SET %1:s_CRDS = TRUE WHERE (%1:s_CRDS = FALSE) AND (%1:s_ANNEE >= 2012) AND (%1:s_CODE IN (%2:s))"),
                                        {t, p, liste}));
        }
    }
};

// Dossier counterpart of the TCPP move. VARIABLE is updated without any test on year or month, so
// the year of the base itself decides whether the step applies.
class TMAJSupprTCPP_D_PAIE : public TExecuter {
public:
    void Executer() override
    {
        // Bases of 2011 and earlier keep the old flag, in line with the commons, whose rows before
        // 2012 are not changed either.
        if (MillesimeEtape(Param()) < 2012) return;
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // Same order as in the commons: copy the mark to the new flag, then clear the old one. A
        // second run finds no row with the old flag and changes nothing.
        ExecuterEtape(*base, QStringLiteral("UPDATE VARIABLE SET VAR_FORF_SOC = TRUE WHERE (VAR_TCPP = TRUE)"));
        ExecuterEtape(*base, QStringLiteral("UPDATE VARIABLE SET VAR_TCPP = FALSE WHERE (VAR_TCPP = TRUE)"));
    }
};

// The variables of the rubrics of the three fund families carry the CRDS from 2012; the families
// are those the firm's commons and the delivered parameters give the rubric.
class TMajD_PAIE_CRDS2012 : public TExecuter {
public:
    void Executer() override
    {
        if (MillesimeEtape(Param()) < 2012) return;
        const auto base = ConnexionDossierEtape(QStringLiteral("MAJ_DB_D_PAIE"), Param());
        // DISTINCT has each code looked up once even if VARIABLE holds it several times, and the
        // update then reaches all the rows of that code. Setting a flag that is already set does
        // no harm, so the step can be replayed.
        for (const QString& code : LireColonnePaie(QStringLiteral("MAJ_DB_D_PAIE"), QStringLiteral("SELECT DISTINCT(VAR_CODE) FROM VARIABLE"), QStringLiteral("VAR_CODE")))
            if (EstCaisse(code))
                ExecuterEtape(*base, Format(QStringLiteral("UPDATE VARIABLE SET VAR_CRDS = TRUE WHERE (VAR_CODE = %s)"), {code}));
    }

private:
    // One match in either source is enough. The firm's commons are asked first, and the delivered
    // parameters serve for rubrics the firm has not classed in these families.
    static bool EstCaisse(const QString& Rubrique)
    {
        for (const QString& source : {QStringLiteral("DB_C_PAIE"), QStringLiteral("DB_C_PAIEMT")})
            if (ZUBBdd::CompterNbEnregRequete(source, Format(QStringLiteral("SELECT RUB_CODE FROM FAMILLE_RUBRIQUE WHERE (RUB_CODE = %s) AND (FAM_CODE = \"TYPCAISSE\") "
                                                                            "AND (FR_VALEUR IN (\"RETRAITE_SUP\", \"PREVOYANCE\", \"MUTUELLE\"))"),
                                                             {Rubrique})) > 0)
                return true;
        return false;
    }
};

// The URSSAF and ASSEDIC labels of the commons replaced by the delivered ones.
class TMajLibelleDUCS : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionFichierEtape(QStringLiteral("DB_MAJ_C_PAIE"), Param());
        // The old labels go before the new ones are inserted, so none of the two bodies' former
        // rows survives beside its replacement. Changes the firm made to these labels are lost,
        // while labels under other TB_CODE values stay.
        ExecuterEtape(*base, QStringLiteral("DELETE FROM LIBELLE_DUCS WHERE (TB_CODE = \"URSSAF\") OR (TB_CODE = \"ASSEDIC\")"));
        const auto livres = ZUBBdd::CreerRequete(QStringLiteral("DB_C_PAIEMT"),
                                                 QStringLiteral("SELECT TB_CODE, LD_CODE, LD_LIB, LD_FORMAT, LD_PLAF, LD_DEPLAF, LD_VERSION_CAISSE FROM LIBELLE_DUCS "
                                                                "WHERE (TB_CODE = \"URSSAF\") OR (TB_CODE = \"ASSEDIC\")"),
                                                 true);
        for (livres->First(); !livres->Eof(); livres->Next()) {
            // Reads a text column of the current delivered row and turns it into an SQL literal.
            // It holds the query by reference, so it follows the loop from row to row.
            const auto texte = [&livres](const char* Champ) { return TexteEtape(livres->FieldByName(QLatin1String(Champ)).AsString()); };
            ExecuterEtape(*base, Format(QStringLiteral("INSERT INTO LIBELLE_DUCS (TB_CODE, LD_CODE, LD_LIB, LD_FORMAT, LD_PLAF, LD_DEPLAF, LD_VERSION_CAISSE) "
                                                       "VALUES (%s, %s, %s, %s, %s, %s, %d)"),
                                        {texte("TB_CODE"), texte("LD_CODE"), texte("LD_LIB"), texte("LD_FORMAT"),
                                         BooleenEtape(livres->FieldByName(QStringLiteral("LD_PLAF")).AsBoolean()),
                                         BooleenEtape(livres->FieldByName(QStringLiteral("LD_DEPLAF")).AsBoolean()),
                                         livres->FieldByName(QStringLiteral("LD_VERSION_CAISSE")).AsInteger()}));
        }
    }
};

// A journal-parameter row for every rubric of the commons and of the delivered parameters, "#"
// standing for the accounts still to choose.
class TMajParamOD : public TExecuter {
public:
    // The two files are found through the common folder and not through the step's parameter. Both
    // connections are opened before the reads below, which name them by alias.
    void Executer() override
    {
        const QString commun = InitialisationBases().RepertoireCommun();
        const auto livree = ConnexionFichierEtape(QStringLiteral("DB_PAIE_MT"), CheminWindows::Joindre(commun, QStringLiteral("C_PAIEMT.MDB")));
        const auto base = ConnexionFichierEtape(QStringLiteral("DB_PAIE"), CheminWindows::Joindre(commun, QStringLiteral("C_PAIE.MDB")));
        // AND binds tighter than OR, so the exclusions apply to the codes above 4999 only. The
        // result is the same as with brackets, since the excluded codes are all above 4999.
        const QString charges = QStringLiteral("SELECT RUB_CODE FROM RUBRIQUE WHERE (RUB_CODE < 2100) OR (RUB_CODE > 4999) AND (RUB_CODE <> 5080) AND (RUB_CODE <> 5081) "
                                               "AND (RUB_CODE <> 5200) AND (RUB_CODE <> 5202) AND (RUB_CODE <> 5220) AND (RUB_CODE <> 5222) AND (RUB_CODE <> 5223)");
        // The bounds are exclusive: the first range covers 2010 to 2099. The %d is the lower bound
        // of one range and differs by source: 8199 takes in 8200 to 9009 from the firm's commons,
        // 8999 takes in only 9000 to 9009 from the delivered parameters.
        const QString salaries = QStringLiteral("SELECT RUB_CODE FROM RUBRIQUE WHERE ((RUB_CODE > 2009 AND RUB_CODE < 2100) OR (RUB_CODE > 4999 AND RUB_CODE < 5080) "
                                                "OR (RUB_CODE > 5097 AND RUB_CODE < 5200) OR (RUB_CODE > 6999 AND RUB_CODE < 8180) OR (RUB_CODE > %d AND RUB_CODE < 9010) "
                                                "OR (RUB_CODE > 9039 AND RUB_CODE <> 9950))");
        const QString chargeInsert = QStringLiteral("INSERT INTO PARAM_OD_DUCS (RUB_CODE, POD_CHG_DEB, POD_CHG_CRE) VALUES (%s, \"#\", \"#\")");
        const QString salarieInsert = QStringLiteral("INSERT INTO PARAM_OD_DUCS (RUB_CODE, POD_SAL_DEB, POD_SAL_CRE) VALUES (%s, \"#\", \"#\")");
        // Both sources feed the same table of the firm's commons. The firm's rubrics are handled
        // before the delivered ones, which then add only the rubrics still without a row.
        Inserer(*base, QStringLiteral("DB_PAIE"), charges, chargeInsert);
        Inserer(*base, QStringLiteral("DB_PAIE"), Format(salaries, {8199}), salarieInsert);
        Inserer(*base, QStringLiteral("DB_PAIE_MT"), Format(salaries, {8999}), salarieInsert);
        Inserer(*base, QStringLiteral("DB_PAIE_MT"), charges, chargeInsert);
        // An insertion fills one pair of accounts and a rubric that has a row is not inserted
        // again, so the other pair is completed here. Rubric 2050 of the firm gets its row from
        // the charge selection, then its employee pair from this update. Both accounts of the pair
        // must be empty or null: a row where one account was chosen is left alone.
        ExecuterEtape(*base, QStringLiteral("UPDATE PARAM_OD_DUCS SET POD_SAL_DEB = \"#\", POD_SAL_CRE = \"#\" WHERE ((POD_SAL_DEB = \"\" OR POD_SAL_DEB IS NULL) AND "
                                            "(POD_SAL_CRE = \"\" OR POD_SAL_CRE IS NULL) AND ((RUB_CODE > 2009 AND RUB_CODE < 2100) OR (RUB_CODE > 4999 AND RUB_CODE < 5080) "
                                            "OR (RUB_CODE > 5097 AND RUB_CODE < 5200) OR (RUB_CODE > 6999 AND RUB_CODE < 8180) OR (RUB_CODE > 8999 AND RUB_CODE < 9010) "
                                            "OR (RUB_CODE > 9039 AND RUB_CODE <> 9950)))"));
        // The same completion for the charge pair. It serves the rubrics inserted from the
        // delivered parameters by the employee selection, which runs before the charge one.
        ExecuterEtape(*base, QStringLiteral("UPDATE PARAM_OD_DUCS SET POD_CHG_DEB = \"#\", POD_CHG_CRE = \"#\" WHERE ((POD_CHG_DEB IS NULL OR POD_CHG_DEB = \"\") AND "
                                            "(POD_CHG_CRE IS NULL OR POD_CHG_CRE = \"\") AND ((RUB_CODE < 2100 OR RUB_CODE > 4999) AND RUB_CODE <> 5080 AND RUB_CODE <> 5081 "
                                            "AND RUB_CODE <> 5200 AND RUB_CODE <> 5202 AND RUB_CODE <> 5220 AND RUB_CODE <> 5222 AND RUB_CODE <> 5223))"));
    }

private:
    // Source is the alias the rubrics are read from, Base the one written to. The existing row is
    // looked for by rubric alone, whatever accounts it holds, so accounts already chosen are never
    // overwritten and a replay inserts nothing twice.
    static void Inserer(TZUBDataBase& Base, const QString& Source, const QString& Selection, const QString& Insertion)
    {
        for (const QString& code : LireColonnePaie(Source, Selection, QStringLiteral("RUB_CODE")))
            if (ZUBBdd::CompterNbEnregRequete(Base, Format(QStringLiteral("SELECT RUB_CODE FROM PARAM_OD_DUCS WHERE (RUB_CODE = %s)"), {code})) == 0)
                ExecuterEtape(Base, Format(Insertion, {code}));
    }
};

// For bases of 2015 and later, the returns are kept and pass under the URSSAF code, whereas the
// fund lines of the old code are deleted and not moved.
class TMajSupprAlsMo : public TExecuter {
public:
    void Executer() override
    {
        if (MillesimeEtape(Param()) < 2015) return;
        const auto base = ConnexionFichierEtape(AliasDPaieMaj, Param());
        ExecuterEtape(*base, QStringLiteral("UPDATE BORDEREAUX SET TB_CODE = \"URSSAF\" WHERE (TB_CODE = \"#URS_ALSMO\")"));
        ExecuterEtape(*base, QStringLiteral("DELETE * FROM LIGNE_CAISSE WHERE (TB_CODE = \"#URS_ALSMO\")"));
    }
};

// The URSSAF headcount at 31 December of the year before, where none is set: counted in this
// base under shifted pay (its year holds that day), else in the year before's base.
class TMajEffectifURSSAF : public TExecuter {
public:
    void Executer() override
    {
        const int annee = MillesimeEtape(Param());
        if (annee <= 2012) return;
        const auto base = ConnexionFichierEtape(AliasDPaieMaj, Param());
        // An employee counts when an activity began on or before 31 December and has no exit, or
        // an exit on that day or later. For a 2015 base the day is 31 December 2014, and someone
        // leaving that very day is included. DISTINCT counts an employee with two such activities
        // once.
        const QString comptage = Format(QStringLiteral("SELECT DISTINCT(SALARIE.SAL_CODE) FROM SALARIE INNER JOIN ACTIVITE ON SALARIE.SAL_CODE = ACTIVITE.SAL_CODE "
                                                       "WHERE (((ACT_DATE_SOR = 0) OR (ACT_DATE_SOR IS NULL) OR (ACT_DATE_SOR >= DATESERIAL(%0:d, 12, 31))) AND "
                                                       "(ACT_DATE_ENT <= DATESERIAL(%0:d, 12, 31)))"),
                                        {annee - 1});
        int effectif = 0;
        if (PaieDecaleeEtape(*base)) {
            effectif = ZUBBdd::CompterNbEnregRequete(*base, comptage);
        } else if (const QString precedent = FichierAnneePrecedente(Param()); !precedent.isEmpty()) {
            const auto nm1 = ConnexionFichierEtape(QStringLiteral("DB_MAJ_D_PAIE_NM1"), precedent);
            effectif = ZUBBdd::CompterNbEnregRequete(*nm1, comptage);
        }
        // Without shifted pay and without a file for the year before, the headcount written is 0.
        // The null test protects a figure already entered, 0 included, and also means a later run
        // does not count again.
        ExecuterEtape(*base, Format(QStringLiteral("UPDATE %s SET PAR_EFF_3112_URSSAF = %d WHERE (PAR_EFF_3112_URSSAF IS NULL)"), {TableParametreEtape(*base), effectif}));
    }
};

// The dates of the evolutions of parameter sheets from their pay periods, written on the base
// being upgraded.
class TMajDateGestionCaisses : public TExecuter {
public:
    // Neither date is tested before it is written, so each run recalculates them from the periods,
    // and a date corrected by hand is replaced when its period is between 1 and 12.
    void Executer() override
    {
        const int annee = MillesimeEtape(Param());
        const auto base = ConnexionFichierEtape(AliasDPaieMaj, Param());
        const bool decalee = PaieDecaleeEtape(*base);
        const auto evolutions = ZUBBdd::CreerTable(*base, QStringLiteral("FICHE_PARAM_EVO"), QStringLiteral("PrimaryKey"));
        for (evolutions->First(); !evolutions->Eof(); evolutions->Next()) {
            const int debut = evolutions->FieldByName(QStringLiteral("FPE_PERIODE_DEBUT")).AsInteger();
            const int fin = evolutions->FieldByName(QStringLiteral("FPE_PERIODE_FIN")).AsInteger();
            ZUBBdd::EditerEnreg(*evolutions);
            // A start period outside 1 to 12 leaves the start date as it was.
            if (debut >= 1 && debut <= 12)
                evolutions->FieldByName(QStringLiteral("FPE_DATE_DEBUT")).SetAsDateTime(DebutPeriodeEtape(debut, annee, decalee));
            // The end differs from the start: a period outside 1 to 12 resets the date to zero, so
            // no former end date remains on an evolution without an end period.
            evolutions->FieldByName(QStringLiteral("FPE_DATE_FIN")).SetAsDateTime(fin >= 1 && fin <= 12 ? DebutPeriodeEtape(fin, annee, decalee) : TDateTime(0));
            ZUBBdd::ValiderEnreg(*evolutions);
        }
    }
};

} // namespace

// The step classes are in an unnamed namespace and cannot be named from other source files, so
// this function is how they are made available. The registered names are plain strings: renaming a
// class does not change them, and a new step has to be added here.
void EnregistrerEtapesPaieCotisations()
{
    EnregistrerEtape<TMAJSupprTCPP_C_PAIE>(QStringLiteral("TMAJSupprTCPP_C_PAIE"));
    EnregistrerEtape<TMAJSupprTCPP_D_PAIE>(QStringLiteral("TMAJSupprTCPP_D_PAIE"));
    EnregistrerEtape<TMajD_PAIE_CRDS2012>(QStringLiteral("TMajD_PAIE_CRDS2012"));
    EnregistrerEtape<TMajC_PAIE_CRDS2012>(QStringLiteral("TMajC_PAIE_CRDS2012"));
    EnregistrerEtape<TMajParamOD>(QStringLiteral("TMajParamOD"));
    EnregistrerEtape<TMajEffectifURSSAF>(QStringLiteral("TMajEffectifURSSAF"));
    EnregistrerEtape<TMajSupprAlsMo>(QStringLiteral("TMajSupprAlsMo"));
    EnregistrerEtape<TMajLibelleDUCS>(QStringLiteral("TMajLibelleDUCS"));
    EnregistrerEtape<TMajDateGestionCaisses>(QStringLiteral("TMajDateGestionCaisses"));
}
