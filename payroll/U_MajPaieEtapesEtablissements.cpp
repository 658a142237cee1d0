// Steps that set or repair payroll parameters and establishments: the dates of the evolutions of
// rubric settings, the periods of the absence interface, the average workforce to compute, the
// tax-liability flags and the payroll mass of the month before the first of a year.
#include "U_MajPaieEtapes.h"
#include "U_MajPaieEtapesOutils.h"

#include "EGestion.h"
#include "SysUtils.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_PaieSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <QSet>

namespace {

// Evolution dates moved to the first of their month.
class TMajDatesContratsOC : public TExecuterDB {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        const auto evolutions = ZUBBdd::CreerTable(*base, QStringLiteral("FICHE_PARAM_EVO"), QStringLiteral("PrimaryKey"));
        for (evolutions->First(); !evolutions->Eof(); evolutions->Next())
            for (const char* nom : {"FPE_DATE_DEBUT", "FPE_DATE_FIN"}) {
                TField& champ = evolutions->FieldByName(QLatin1String(nom));
                if (champ.IsNull() || champ.AsDateTime() == 0) continue;
                int annee, mois, jour;
                DecodeDate(champ.AsDateTime(), annee, mois, jour);
                if (jour == 1) continue;
                ZUBBdd::EditerEnreg(*evolutions);
                evolutions->FieldByName(QLatin1String(nom)).SetAsDateTime(EncodeDate(annee, mois, 1));
                ZUBBdd::ValiderEnreg(*evolutions);
            }
    }
};

// The active periods of the commons and of the dossier known to the absence interface.
class TMajMotifAbsTivane : public TExecuterDB {
public:
    void Executer() override
    {
        std::unique_ptr<TZUBDataBase> base;
        try {
            base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        } catch (const EGestion&) {
            throw EGestion(QStringLiteral("TMajMotifAbsTivane.Execute() : Erreur de connexion à la base dossier \"%1\"").arg(Param()));
        }
        QStringList connues = LireColonnePaie(AliasDPaieMaj, QStringLiteral("SELECT PAP_CODE FROM PARAM_PERIODE_TIVANE"), QStringLiteral("PAP_CODE"));
        for (const QString& source : {QStringLiteral("DB_C_PAIE"), AliasDPaieMaj})
            for (const QString& code : LireColonnePaie(source, QStringLiteral("SELECT PAP_CODE FROM PARAM_PERIODE WHERE PAP_ACTIF = TRUE"), QStringLiteral("PAP_CODE"))) {
                if (connues.contains(code)) continue;
                ExecuterEtape(*base, Format(QStringLiteral("INSERT INTO PARAM_PERIODE_TIVANE (PAP_CODE) VALUES (%s)"), {TexteEtape(code)}));
                connues << code;
            }
    }
};

// The average workforce of 2019 is to be computed again when the dossier had a 2018 base.
class TMajCalculEffectifMoyen : public TExecuterDB {
public:
    void Executer() override
    {
        if (MillesimeEtape(Param()) != 2019 || FichierAnneePrecedente(Param()).isEmpty()) return;
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        ExecuterEtape(*base, Format(QStringLiteral("UPDATE %s SET PAR_EFF_3112_URSSAF = -1"), {TableParametreEtape(*base)}));
    }
};

// The tax-liability flags of the establishments from the tax rubrics of their payslips, unless
// one establishment already has the four main ones.
class TMajRadioBoxTaxeAssujettissement : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        if (LireEntierPaie(AliasDPaieMaj, QStringLiteral("SELECT COUNT(*) AS ETA_NON_NULL FROM ETABLISSEMENT WHERE (ETA_ASS_TAXE_CPF_CDD = TRUE) AND "
                                                 "(ETA_ASS_TAXE_FORMA_PRO = TRUE) AND (ETA_ASS_TAXE_CONSTRUCTION = TRUE) AND (ETA_ASS_TAXE_APPRENTISSAGE = TRUE)"),
                           QStringLiteral("ETA_NON_NULL")) != 0)
            return;
        ExecuterEtape(*base, QStringLiteral("UPDATE ETABLISSEMENT SET ETA_ASS_TAXE_FORMA_PRO = FALSE, ETA_ASS_TAXE_APPRENTISSAGE = FALSE, ETA_ASS_TAXE_CONSTRUCTION = FALSE, "
                                            "ETA_ASS_TAXE_CPF_CDD = FALSE, ETA_ASS_TAXE_SUPP_APPRENTISSAGE = FALSE"));
        const auto taxes = RequeteEtape(*base, QStringLiteral("SELECT RUB_CODE, ACTIVITE.ETA_CODE AS ETAB_CODE FROM ((LIGNE_BULLETIN INNER JOIN BULLETIN ON BULLETIN.BUL_CODE = "
                                                              "LIGNE_BULLETIN.BUL_CODE) INNER JOIN ACTIVITE ON ACTIVITE.ACT_CODE = BULLETIN.ACT_CODE) WHERE RUB_CODE IN "
                                                              "(4920, 4921, 4922, 4945) GROUP BY RUB_CODE, ACTIVITE.ETA_CODE ORDER BY ACTIVITE.ETA_CODE"));
        QStringList requetes;
        for (taxes->First(); !taxes->Eof(); taxes->Next()) {
            const int rubrique = taxes->FieldByName(QStringLiteral("RUB_CODE")).AsInteger();
            const char* champ = rubrique == 4920 ? "ETA_ASS_TAXE_FORMA_PRO" : rubrique == 4921 ? "ETA_ASS_TAXE_APPRENTISSAGE"
                                : rubrique == 4922 ? "ETA_ASS_TAXE_CONSTRUCTION" : "ETA_ASS_TAXE_CPF_CDD";
            requetes << Format(QStringLiteral("UPDATE ETABLISSEMENT SET %s = TRUE WHERE ETA_CODE = %s"),
                               {QLatin1String(champ), TexteEtape(taxes->FieldByName(QStringLiteral("ETAB_CODE")).AsString())});
        }
        for (const QString& requete : requetes) ExecuterEtape(*base, requete);
    }
};

// The sum of the payroll-mass rubrics of a period for the activities still present at Date, when
// an apprenticeship or professionalisation contract is still present then.
Currency MasseSalariale(TZUBDataBase& Base, int Periode, TDateTime Date, const QString& Condition)
{
    const QString date = DateEtape(Date);
    const auto somme = RequeteEtape(Base, Format(QStringLiteral("SELECT SUM(LB_MT_1) AS MTT FROM (LIGNE_BULLETIN INNER JOIN BULLETIN ON LIGNE_BULLETIN.BUL_CODE = "
                                                                "BULLETIN.BUL_CODE) INNER JOIN ACTIVITE ON BULLETIN.ACT_CODE = ACTIVITE.ACT_CODE WHERE (RUB_CODE IN "
                                                                "(2100, 2141, 2243, 2344, 2360, 2364)) AND (BUL_PERIODE = %d) AND ((ACT_DATE_SOR >= %s) OR (ACT_DATE_SOR = 0) "
                                                                "OR (ACT_DATE_SOR IS NULL)) AND ((SELECT COUNT(ACT_CODE) FROM ACTIVITE WHERE ((ACT_CONTRAT_TRAVAIL = \"04\") OR "
                                                                "(ACT_CONTRAT_TRAVAIL = \"05\")) AND ((ACT_DATE_SOR >= %s) OR (ACT_DATE_SOR = 0) OR (ACT_DATE_SOR IS NULL))) > 0) %s"),
                                                 {Periode, date, date, Condition}));
    return somme->Eof() || somme->Fields(0).IsNull() ? Currency() : somme->Fields(0).AsCurrency();
}

// Whether every establishment of the base has exactly Mois as its last closed month.
bool TousClosA(TZUBDataBase& Base, int Mois)
{
    for (const QString& avancement : LireColonnePaie(Base.DatabaseName(), QStringLiteral("SELECT ETA_AVANC FROM ETABLISSEMENT"), QStringLiteral("ETA_AVANC")))
        if (DernierMoisClosEtape(avancement) != Mois) return false;
    return true;
}

// The payroll mass of period 1 of 2022 stored when January alone is closed everywhere.
class TMajMasseSalariale : public TExecuterDB {
public:
    void Executer() override
    {
        const int annee = MillesimeEtape(Param());
        if (annee != 2022) return;
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        if (!TousClosA(*base, 1)) return;
        const Currency masse = MasseSalariale(*base, 1, DebutPeriodeEtape(1, annee, PaieDecaleeEtape(*base)), QString());
        ExecuterEtape(*base, Format(QStringLiteral("UPDATE %s SET PAR_MASSE_SALARIALE_M1 = %s"), {TableParametreEtape(*base), MontantEtape(masse)}));
    }
};

// The payroll mass of December 2023 stored in the 2024 base when no month of 2024 is closed.
class TMajCalculMasseSalariale012024 : public TExecuter {
public:
    void Executer() override
    {
        if (MillesimeEtape(Param()) != 2024) return;
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        QString precedent = Param();
        precedent.replace(precedent.indexOf(QLatin1String("2024.")), 5, QStringLiteral("2023."));
        const auto nm1 = ConnexionDossierEtape(QStringLiteral("DB_MAJ_D_PAIE_NM1"), precedent);
        if (!TousClosA(*base, 0)) return;
        const int effectif = LireEntierPaie(AliasDPaieMaj, QStringLiteral("SELECT PAR_EFF_3112_URSSAF FROM ") + TableParametreEtape(*base), QStringLiteral("PAR_EFF_3112_URSSAF"));
        const QString condition = effectif > 10 ? QString() : QStringLiteral("AND (ACT_INTITULE_CONTRAT_TVL NOT IN (\"64\", \"65\"))");
        const Currency masse = MasseSalariale(*nm1, 12, EncodeDate(2023, 12, 1), condition);
        ExecuterEtape(*base, Format(QStringLiteral("UPDATE %s SET PAR_MASSE_SALARIALE_M1 = %s"), {TableParametreEtape(*base), MontantEtape(masse)}));
    }
};

} // namespace

void EnregistrerEtapesPaieEtablissements()
{
    EnregistrerEtape<TMajDatesContratsOC>(QStringLiteral("TMajDatesContratsOC"));
    EnregistrerEtape<TMajMotifAbsTivane>(QStringLiteral("TMajMotifAbsTivane"));
    EnregistrerEtape<TMajCalculEffectifMoyen>(QStringLiteral("TMajCalculEffectifMoyen"));
    EnregistrerEtape<TMajRadioBoxTaxeAssujettissement>(QStringLiteral("TMajRadioBoxTaxeAssujettissement"));
    EnregistrerEtape<TMajMasseSalariale>(QStringLiteral("TMajMasseSalariale"));
    EnregistrerEtape<TMajCalculMasseSalariale012024>(QStringLiteral("TMajCalculMasseSalariale012024"));
}
