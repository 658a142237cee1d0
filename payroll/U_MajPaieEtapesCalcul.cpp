// Steps that change how pay is computed in existing payroll bases: the working hours of the
// collective agreement moved from rubric 2551 to variable 33, the grid bounds on seniority and
// age, the paid-leave rules of 2012, the base type of parameter sheets, a reintegration rate of
// 2017 and the clean-up of public holidays.
#include "U_MajPaieEtapes.h"
#include "U_MajPaieEtapesOutils.h"

#include "CheminWindows.h"
#include "SysUtils.h"
#include "TField.h"
#include "TexteNombre.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_GestJourFerie_Dates.h"
#include "U_InitialisationBases.h"
#include "U_PaieSQL.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QSet>

namespace {

const QString CPaieMaj = QStringLiteral("DB_MAJ_C_PAIE");

// Element 4 of variable 2551 becomes element 6 of variable 33, element 5 becomes element 3, in
// the calculation lines and the formulas of the commons' rubrics.
class TMajConvCollC_Paie : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionFichierEtape(CPaieMaj, Param());
        for (int n = 1; n <= 3; ++n) {
            const QString f = QStringLiteral("LR_F%1").arg(n), r = QStringLiteral("LR_R%1").arg(n), e = QStringLiteral("LR_E%1").arg(n);
            ExecuterEtape(*base, Format(QStringLiteral("UPDATE LIGNE_RUBRIQUE SET %1:s = 33, %2:s = 6 WHERE (%0:s = \"V\") AND (%1:s = 2551) AND (%2:s = 4)"), {f, r, e}));
            ExecuterEtape(*base, Format(QStringLiteral("UPDATE LIGNE_RUBRIQUE SET %1:s = 33, %2:s = 3 WHERE (%0:s = \"V\") AND (%1:s = 2551) AND (%2:s = 5)"), {f, r, e}));
        }
        const auto rubriques = ZUBBdd::CreerTable(*base, QStringLiteral("RUBRIQUE"), QStringLiteral("PrimaryKey"));
        for (const auto& [ancien, nouveau] : {std::pair{"V4[2551]", "V6[33]"}, std::pair{"V5[2551]", "V3[33]"}})
            for (rubriques->First(); !rubriques->Eof(); rubriques->Next()) {
                QString formule = rubriques->FieldByName(QStringLiteral("RUB_FORMULE")).AsString();
                if (!formule.contains(QLatin1String(ancien))) continue;
                formule.replace(QLatin1String(ancien), QLatin1String(nouveau));
                ZUBBdd::EditerEnreg(*rubriques);
                rubriques->FieldByName(QStringLiteral("RUB_FORMULE")).SetAsString(formule);
                ZUBBdd::ValiderEnreg(*rubriques);
            }
    }
};

// Variable 33 receives the hours of each activity for its periods of the year; rubric 2551 loses
// its employer base and rate.
class TMajConvCollD_Paie : public TExecuter {
public:
    void Executer() override
    {
        FBase = ConnexionFichierEtape(AliasDPaieMaj, Param());
        FDecalee = PaieDecaleeEtape(*FBase);
        FAnnee = MillesimeEtape(Param());
        const QStringList liste = LireColonnePaie(AliasDPaieMaj, QStringLiteral("SELECT DISTINCT ACT_CODE FROM VARIABLE WHERE VAR_CODE = 33"), QStringLiteral("ACT_CODE"));
        const QSet<QString> dejaFaites(liste.begin(), liste.end());
        Heures(dejaFaites);
        Rubrique2551(dejaFaites);
        Restantes();
        ExecuterEtape(*FBase, QStringLiteral("UPDATE ACTIVITE SET ACT_REM_TYPE = \"10\" WHERE ((ACT_REM_TYPE = \"\") OR (ACT_REM_TYPE IS NULL))"));
    }

private:
    std::unique_ptr<TZUBDataBase> FBase;
    bool FDecalee = false;
    int FAnnee = 0;

    // The first and last periods of an activity in the year; none when Premiere is -1.
    void Periodes(TDateTime Entree, TDateTime Sortie, int& Premiere, int& Derniere) const
    {
        const TDateTime debut = FDecalee ? EncodeDate(FAnnee - 1, 12, 1) : EncodeDate(FAnnee, 1, 1);
        const TDateTime fin = FDecalee ? EncodeDate(FAnnee, 11, 30) : EncodeDate(FAnnee, 12, 31);
        Derniere = Sortie == 0 ? 12 : Sortie < debut ? -1 : Sortie < fin ? PeriodePaieEtape(Sortie, FDecalee) : 12;
        Premiere = Entree <= debut ? 1 : Entree <= fin ? PeriodePaieEtape(Entree, FDecalee) : -1;
        if (Premiere <= 0 || Derniere <= 0 || Derniere < Premiere) Premiere = Derniere = -1;
    }

    void InsererVariable33(const QString& Eta, int Act, int Periode, const QString& BaseSal, const QString& TxSal, const QString& MtSal,
                           const QString& BasePat, const QString& MtPat)
    {
        ExecuterEtape(*FBase, Format(QStringLiteral("INSERT INTO VARIABLE (ETA_CODE, ACT_CODE, VAR_CODE, VAR_PERIODE, VAR_NAT, VAR_BASE_SAL, VAR_TX_SAL, VAR_MT_SAL, "
                                                    "VAR_BASE_PAT, VAR_TX_PAT, VAR_MT_PAT) VALUES (%s, %d, 33, %d, \"F\", %s, %s, %s, %s, 0, %s)"),
                                     {TexteEtape(Eta), Act, Periode, BaseSal, TxSal, MtSal, BasePat, MtPat}));
    }

    void Heures(const QSet<QString>& DejaFaites)
    {
        const auto activites = RequeteEtape(*FBase, QStringLiteral("SELECT ACT_CODE, ACT_HRES_MENS, ACT_HRES_HOR, ETA_CODE, ACT_DATE_ENT, ACT_DATE_SOR FROM ACTIVITE "
                                                                   "WHERE (ACT_ANC_CODE = 0) AND (((ACT_HRES_MENS IS NOT NULL) AND (ACT_HRES_MENS <> 0)) OR "
                                                                   "((ACT_HRES_HOR IS NOT NULL) AND (ACT_HRES_HOR <> 0)))"));
        for (activites->First(); !activites->Eof(); activites->Next()) {
            if (DejaFaites.contains(activites->FieldByName(QStringLiteral("ACT_CODE")).AsString())) continue;
            int premiere, derniere;
            Periodes(DateOuZero(activites->FieldByName(QStringLiteral("ACT_DATE_ENT"))), DateOuZero(activites->FieldByName(QStringLiteral("ACT_DATE_SOR"))),
                     premiere, derniere);
            const double horaire = Heures(activites->FieldByName(QStringLiteral("ACT_HRES_HOR")));
            const double mensuel = Heures(activites->FieldByName(QStringLiteral("ACT_HRES_MENS")));
            for (int p = premiere; p > 0 && p <= derniere; ++p)
                InsererVariable33(QString(), activites->FieldByName(QStringLiteral("ACT_CODE")).AsInteger(), p,
                                  ZUBValSQLReel(horaire == 0 ? mensuel : 0), ZUBValSQLReel(horaire), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
        }
    }

    // The hours are kept as texts ("151.67", or "151,67" as typed): a text that is no number is 0.
    static double Heures(TField& Champ)
    {
        return Champ.IsNull() ? 0 : Champ.AsString().trimmed().replace(u',', u'.').toDouble();
    }

    static QString ZUBValSQLReel(double Valeur)
    {
        return MontantEtape(Currency(Valeur));
    }

    void Rubrique2551(const QSet<QString>& DejaFaites)
    {
        const auto lignes = RequeteEtape(*FBase, QStringLiteral("SELECT ETA_CODE, ACT_CODE, VAR_CODE, VAR_PERIODE, VAR_NAT, VAR_BASE_SAL, VAR_TX_SAL, VAR_MT_SAL, "
                                                                "VAR_BASE_PAT, VAR_TX_PAT, VAR_MT_PAT FROM VARIABLE WHERE ((ETA_CODE = \"\") OR (ETA_CODE IS NULL)) AND "
                                                                "(VAR_CODE = 2551) AND (((VAR_BASE_PAT <> 0) AND (VAR_BASE_PAT IS NOT NULL)) OR "
                                                                "((VAR_TX_PAT <> 0) AND (VAR_TX_PAT IS NOT NULL))) ORDER BY ACT_CODE, VAR_PERIODE"));
        QString precedente;
        for (lignes->First(); !lignes->Eof(); lignes->Next()) {
            const QString act = lignes->FieldByName(QStringLiteral("ACT_CODE")).AsString();
            if (DejaFaites.contains(act)) continue;
            const Currency basePat = lignes->FieldByName(QStringLiteral("VAR_BASE_PAT")).AsCurrency();
            const QString txPat = MontantEtape(lignes->FieldByName(QStringLiteral("VAR_TX_PAT")).AsCurrency());
            const QString periode = lignes->FieldByName(QStringLiteral("VAR_PERIODE")).AsString();
            if (act != precedente)
                ExecuterEtape(*FBase, Format(QStringLiteral("UPDATE ACTIVITE SET ACT_REM_TYPE = %s WHERE (ACT_CODE = %s) AND ((ACT_REM_TYPE = \"\") OR (ACT_REM_TYPE IS NULL))"),
                                             {TexteEtape(basePat != 0 ? QStringLiteral("20") : QStringLiteral("21")), act}));
            precedente = act;
            const QString cle33 = Format(QStringLiteral("(ETA_CODE = \"\" OR ETA_CODE IS NULL) AND (ACT_CODE = %s) AND (VAR_CODE = 33) AND (VAR_PERIODE = %s)"), {act, periode});
            if (ZUBBdd::CompterNbEnregRequete(*FBase, QStringLiteral("SELECT ACT_CODE FROM VARIABLE WHERE ") + cle33) > 0)
                ExecuterEtape(*FBase, Format(QStringLiteral("UPDATE VARIABLE SET VAR_BASE_SAL = 0, VAR_TX_SAL = 0, VAR_MT_SAL = %s, VAR_BASE_PAT = 0, VAR_TX_PAT = 0, "
                                                            "VAR_MT_PAT = %s WHERE %s"),
                                             {txPat, MontantEtape(basePat), cle33}));
            else
                InsererVariable33(QString(), act.toInt(), periode.toInt(), QStringLiteral("0"), QStringLiteral("0"), txPat, QStringLiteral("0"), MontantEtape(basePat));
            const QString cle2551 = Format(QStringLiteral("(ETA_CODE = \"\" OR ETA_CODE IS NULL) AND (ACT_CODE = %s) AND (VAR_CODE = 2551) AND (VAR_PERIODE = %s)"), {act, periode});
            const bool vide = lignes->FieldByName(QStringLiteral("VAR_BASE_SAL")).IsNull() && lignes->FieldByName(QStringLiteral("VAR_TX_SAL")).IsNull()
                              && lignes->FieldByName(QStringLiteral("VAR_MT_SAL")).IsNull() && lignes->FieldByName(QStringLiteral("VAR_MT_PAT")).IsNull();
            ExecuterEtape(*FBase, vide ? QStringLiteral("DELETE * FROM VARIABLE WHERE ") + cle2551
                                       : QStringLiteral("UPDATE VARIABLE SET VAR_BASE_PAT = NULL, VAR_TX_PAT = NULL WHERE ") + cle2551);
        }
    }

    void Restantes()
    {
        const auto activites = RequeteEtape(*FBase, QStringLiteral("SELECT ACT_CODE, ACT_DATE_SOR, ACT_DATE_ENT FROM ACTIVITE WHERE (ACT_ANC_CODE = 0) AND "
                                                                   "(NOT (ACT_CODE IN (SELECT DISTINCT(ACT_CODE) FROM VARIABLE WHERE (VAR_CODE = 33))))"));
        QList<std::pair<int, std::pair<int, int>>> aEcrire;
        for (activites->First(); !activites->Eof(); activites->Next()) {
            int premiere, derniere;
            Periodes(DateOuZero(activites->FieldByName(QStringLiteral("ACT_DATE_ENT"))), DateOuZero(activites->FieldByName(QStringLiteral("ACT_DATE_SOR"))),
                     premiere, derniere);
            aEcrire.append({activites->FieldByName(QStringLiteral("ACT_CODE")).AsInteger(), {premiere, derniere}});
        }
        for (const auto& ligne : aEcrire)
            for (int p = ligne.second.first; p > 0 && p <= ligne.second.second; ++p)
                InsererVariable33(QString(), ligne.first, p, QStringLiteral("0"), QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    }
};

// The paid-leave rules of January 2012 copied to the later periods.
class TMajcoche10emeMaintien : public TExecuter {
public:
    void Executer() override
    {
        if (MillesimeEtape(Param()) != 2012) return;
        const auto base = ConnexionDossierEtape(QStringLiteral("MAJ_DB_D_PAIE"), Param());
        const auto variables = RequeteEtape(*base, QStringLiteral("SELECT VAR_CODE, ACT_CODE, ETA_CODE, VAR_REGLE_DIXIEME, VAR_REGLE_MAINTIEN, VAR_ELT_8 FROM VARIABLE "
                                                                  "WHERE (VAR_PERIODE = 1) AND ((VAR_REGLE_DIXIEME = TRUE) OR (VAR_REGLE_MAINTIEN = TRUE))"));
        QStringList requetes;
        for (variables->First(); !variables->Eof(); variables->Next())
            requetes << Format(QStringLiteral("UPDATE VARIABLE SET VAR_REGLE_DIXIEME = %s, VAR_REGLE_MAINTIEN = %s, VAR_ELT_8 = %s WHERE (VAR_PERIODE > 1) AND "
                                              "(VAR_CODE = %d) AND (ETA_CODE = %s) AND (ACT_CODE = %d)"),
                               {BooleenEtape(variables->FieldByName(QStringLiteral("VAR_REGLE_DIXIEME")).AsBoolean()),
                                BooleenEtape(variables->FieldByName(QStringLiteral("VAR_REGLE_MAINTIEN")).AsBoolean()),
                                MontantEtape(variables->FieldByName(QStringLiteral("VAR_ELT_8")).AsCurrency()),
                                variables->FieldByName(QStringLiteral("VAR_CODE")).AsInteger(), TexteEtape(variables->FieldByName(QStringLiteral("ETA_CODE")).AsString()),
                                variables->FieldByName(QStringLiteral("ACT_CODE")).AsInteger()});
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
    }
};

// Bounds measured in months of seniority or in age lowered by one, once: every grid is then marked.
class TMajLgnGrilleDesc1 : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionFichierEtape(CPaieMaj, Param());
        if (ZUBBdd::CompterNbEnregRequete(*base, QStringLiteral("SELECT GRI_TYPE_SORTIE FROM GRILLE WHERE GRI_TYPE_SORTIE = 255")) > 0) return;
        // A grid line is known by its grid and its date, the key of the table.
        const auto lignes = RequeteEtape(*base, QStringLiteral("SELECT LIGNE_GRILLE.GRI_CODE, LGR_DATE, LGR_VAL_E1, LGR_VAL_E2, GRI_REF_VAL_E1, GRI_REF_VAL_E2 "
                                                               "FROM LIGNE_GRILLE INNER JOIN GRILLE ON (LIGNE_GRILLE.GRI_CODE = GRILLE.GRI_CODE)"));
        QStringList requetes;
        for (lignes->First(); !lignes->Eof(); lignes->Next())
            for (int k = 1; k <= 2; ++k) {
                const QString mesure = lignes->FieldByName(QStringLiteral("GRI_REF_VAL_E%1").arg(k)).AsString();
                if (mesure != QLatin1String("MOISANCIEN") && mesure != QLatin1String("AGE")) continue;
                const QString texte = lignes->FieldByName(QStringLiteral("LGR_VAL_E%1").arg(k)).AsString().trimmed();
                Currency borne;
                if (!TryStrToCurr(texte, borne, ReglagesSQLEtape()) || borne == 0) continue;
                const TDateTime date = lignes->FieldByName(QStringLiteral("LGR_DATE")).AsDateTime();
                requetes << Format(QStringLiteral("UPDATE LIGNE_GRILLE SET LGR_VAL_E%0:d = %1:s WHERE (GRI_CODE = %2:s) AND (LGR_DATE = %3:s) AND (LGR_VAL_E%0:d = %4:s)"),
                                   {k, TexteEtape(MontantEtape(borne - 1)), TexteEtape(lignes->FieldByName(QStringLiteral("GRI_CODE")).AsString()),
                                    date == static_cast<double>(static_cast<long long>(date)) ? ZUBValSQLJet::LaDate(date) : ZUBValSQLJet::DateHeure(date),
                                    TexteEtape(texte)});
            }
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
        ExecuterEtape(*base, QStringLiteral("UPDATE GRILLE SET GRI_TYPE_SORTIE = 255"));
    }

private:
    static TFormatSettings ReglagesSQLEtape()
    {
        TFormatSettings reglages = FormatSettings();
        reglages.DecimalSeparator = u'.';
        return reglages;
    }
};

// The base type of the parameter sheets written into the variables they gave, period by period.
class TMajTypeBase : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        const bool decalee = PaieDecaleeEtape(*base);
        const auto fiches = RequeteEtape(*base, QStringLiteral("SELECT A.ETA_CODE, FPA.ACT_CODE, FPR_RUB_CODE, FPE_DATE_DEBUT, FPE_DATE_FIN, FPR_TYPE_BASE FROM "
                                                               "((FICHE_PARAM AS FP INNER JOIN FICHE_PARAM_ACTIVITE AS FPA ON FP.FP_ID = FPA.FP_ID) INNER JOIN "
                                                               "(FICHE_PARAM_RUBRIQUE AS FPR INNER JOIN FICHE_PARAM_EVO AS FPE ON FPR.FPR_ID = FPE.FPR_ID) ON "
                                                               "FP.FP_ID = FPR.FP_ID) INNER JOIN ACTIVITE A ON FPA.ACT_CODE = A.ACT_CODE WHERE (FPR_TYPE_BASE <> \"\") "
                                                               "AND (FPR_TYPE_BASE IS NOT NULL) ORDER BY A.ETA_CODE, FPR_RUB_CODE, FPA.ACT_CODE, FPE_DATE_DEBUT"));
        QStringList requetes;
        for (fiches->First(); !fiches->Eof(); fiches->Next()) {
            const TDateTime fin = DateOuZero(fiches->FieldByName(QStringLiteral("FPE_DATE_FIN")));
            requetes << Format(QStringLiteral("UPDATE VARIABLE SET VAR_TYPE_BASE = %s WHERE (ACT_CODE = %d) AND (VAR_CODE = %d) AND (VAR_PERIODE >= %d) AND "
                                              "(VAR_PERIODE <= %d) AND (VAR_ORIGINE = \"P\")"),
                               {TexteEtape(fiches->FieldByName(QStringLiteral("FPR_TYPE_BASE")).AsString()), fiches->FieldByName(QStringLiteral("ACT_CODE")).AsInteger(),
                                fiches->FieldByName(QStringLiteral("FPR_RUB_CODE")).AsInteger(),
                                PeriodePaieEtape(DateOuZero(fiches->FieldByName(QStringLiteral("FPE_DATE_DEBUT"))), decalee),
                                fin == 0 ? 12 : PeriodePaieEtape(fin, decalee)});
        }
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
    }
};

// The 2017 reintegration rate lands on the sheet evolution in force in the month, where none is set.
// Its flags are Yes/No columns, whose TRUE is Jet's -1: they are compared with 0, never with 1.
class TMajReintegrationExeFP : public TExecuter {
public:
    void Executer() override
    {
        if (MillesimeEtape(Param()) != 2017) return;
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        const bool decalee = PaieDecaleeEtape(*base);
        const auto variables = RequeteEtape(*base, QStringLiteral("SELECT ACT_CODE, VAR_CODE, VAR_ELT_9, MAX(VAR_PERIODE) AS PER FROM VARIABLE WHERE "
                                                                  "(VAR_EXCEDENT_RETPREV <> 0) AND (VAR_ORIGINE = \"P\") AND ((VAR_ELT_9 <> 0) OR (VAR_ELT_9 IS NOT NULL)) "
                                                                  "AND (VAR_PERIODE > 0) GROUP BY ACT_CODE, VAR_CODE, VAR_ELT_9"));
        QStringList requetes;
        for (variables->First(); !variables->Eof(); variables->Next()) {
            const int periode = variables->FieldByName(QStringLiteral("PER")).AsInteger();
            const int mois = !decalee ? periode : periode < 2 ? 12 : periode - 1;
            requetes << Format(QStringLiteral("UPDATE (FICHE_PARAM FP INNER JOIN FICHE_PARAM_ACTIVITE FPA ON FP.FP_ID = FPA.FP_ID) INNER JOIN (FICHE_PARAM_RUBRIQUE FPR "
                                              "INNER JOIN FICHE_PARAM_EVO FPE ON FPR.FPR_ID = FPE.FPR_ID) ON FP.FP_ID = FPR.FP_ID SET FPE_TAUX_FORF_SOC = %0:s WHERE "
                                              "(ACT_CODE = %1:d) AND (FPR_RUB_CODE = %2:d) AND (FPR_EXCEDENT_RETPREV <> 0) AND (FPE_TAUX_FORF_SOC IS NULL) AND "
                                              "(FPE_DATE_DEBUT <= DATESERIAL(%3:d, %4:d, %5:d)) AND ((FPE_DATE_FIN >= DATESERIAL(%3:d, %4:d, 1)) OR (FPE_DATE_FIN = 0) OR "
                                              "(FPE_DATE_FIN IS NULL))"),
                               {MontantEtape(variables->FieldByName(QStringLiteral("VAR_ELT_9")).AsCurrency()), variables->FieldByName(QStringLiteral("ACT_CODE")).AsInteger(),
                                variables->FieldByName(QStringLiteral("VAR_CODE")).AsInteger(), 2017, mois, NbJoursDansMois(mois, 2017)});
        }
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
    }
};

// The yearly holidays of the commons that the delivered list already holds.
class TNettoyageJFPerso : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionFichierEtape(CPaieMaj, Param());
        const auto livree = ConnexionFichierEtape(QStringLiteral("DB_C_PAIE_MT"), CheminWindows::Joindre(InitialisationBases().RepertoireCommun(), QStringLiteral("C_PAIEMT.MDB")));
        const auto jours = RequeteEtape(*base, QStringLiteral("SELECT JF_ANNEE, JF_MOIS, JF_JOUR FROM JOUR_FERIE WHERE JF_ACTIF = TRUE"));
        QStringList requetes;
        for (jours->First(); !jours->Eof(); jours->Next()) {
            const int mois = jours->FieldByName(QStringLiteral("JF_MOIS")).AsInteger(), jour = jours->FieldByName(QStringLiteral("JF_JOUR")).AsInteger();
            if (ZUBBdd::CompterNbEnregRequete(*livree, Format(QStringLiteral("SELECT JF_MOIS FROM JOUR_FERIE WHERE (JF_ANNEE = 0) AND (JF_MOIS = %d) AND (JF_JOUR = %d)"),
                                                              {mois, jour})) > 0)
                requetes << Format(QStringLiteral("DELETE * FROM JOUR_FERIE WHERE (JF_ANNEE = %d) AND (JF_MOIS = %d) AND (JF_JOUR = %d)"),
                                   {jours->FieldByName(QStringLiteral("JF_ANNEE")).AsInteger(), mois, jour});
        }
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
    }
};

// The moving holidays of a dossier are computed, not stored: Easter Monday, Ascension Thursday
// and Whit Monday rows removed.
class TNettoyageJFDossier : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionFichierEtape(AliasDPaieMaj, Param());
        const auto jours = RequeteEtape(*base, QStringLiteral("SELECT JF_ANNEE, JF_MOIS, JF_JOUR FROM JOUR_FERIE WHERE JF_ANNEE <> 0"));
        QStringList requetes;
        for (jours->First(); !jours->Eof(); jours->Next()) {
            const int annee = jours->FieldByName(QStringLiteral("JF_ANNEE")).AsInteger(), mois = jours->FieldByName(QStringLiteral("JF_MOIS")).AsInteger(),
                      jour = jours->FieldByName(QStringLiteral("JF_JOUR")).AsInteger();
            TDateTime date;
            if (annee < 1 || annee > 9999 || !TryEncodeDate(annee, mois, jour, date)) continue;
            const auto a = static_cast<std::uint16_t>(annee);
            if (date == ObtenirDateLundiPaques(a) || date == ObtenirDateJeudiAscension(a) || date == ObtenirDateLundiPentecote(a))
                requetes << Format(QStringLiteral("DELETE * FROM JOUR_FERIE WHERE (JF_ANNEE = %d) AND (JF_MOIS = %d) AND (JF_JOUR = %d)"), {annee, mois, jour});
        }
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
    }
};

// Script lines of former versions that name them run and change nothing.
class TTransfertRubrique : public TExecuter {
public:
    void Executer() override {}
};

} // namespace

void EnregistrerEtapesPaieCalcul()
{
    EnregistrerEtape<TMajcoche10emeMaintien>(QStringLiteral("TMajcoche10emeMaintien"));
    EnregistrerEtape<TTransfertRubrique>(QStringLiteral("TTransfertRubrique"));
    EnregistrerEtape<TTransfertRubrique>(QStringLiteral("TTransfertRubriqueC_PAIE"));
    EnregistrerEtape<TMajLgnGrilleDesc1>(QStringLiteral("TMajLgnGrilleDesc1"));
    EnregistrerEtape<TMajConvCollC_Paie>(QStringLiteral("TMajConvCollC_Paie"));
    EnregistrerEtape<TMajConvCollD_Paie>(QStringLiteral("TMajConvCollD_Paie"));
    EnregistrerEtape<TNettoyageJFPerso>(QStringLiteral("TNettoyageJFPerso"));
    EnregistrerEtape<TNettoyageJFDossier>(QStringLiteral("TNettoyageJFDossier"));
    EnregistrerEtape<TMajTypeBase>(QStringLiteral("TMajTypeBase"));
    EnregistrerEtape<TMajReintegrationExeFP>(QStringLiteral("TMajReintegrationExeFP"));
}
