// Steps that follow the codes of the annual and monthly social declarations: the situation codes
// of the annual declaration, the codes of the monthly one, the DSN identifiers of a new year, the
// contract start dates and the arduousness factors of the activities.
#include "U_MajPaieEtapes.h"
#include "U_MajPaieEtapesOutils.h"

#include "SysUtils.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_Paie.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Alias of the year before's base, kept apart from that of the base being upgraded because the
// steps using it have both open at once.
const QString DPaieNM1 = QStringLiteral("DB_MAJ_D_PAIE_NM1");

// Former situation code of the annual declaration, new code; applied in this order.
const char* const CodesSituation[][2]{
    {"04", "110"}, {"05", "112"}, {"06", "114"}, {"07", "507"}, {"08", "107"}, {"09", "100"}, {"10", "100"}, {"11", "105"}, {"12", "501"},
    {"13", "202"}, {"14", "203"}, {"30", "100"}, {"31", "401"}, {"32", "205"}, {"33", "205"}, {"34", "521"}, {"35", "601"}, {"36", "100"},
    {"37", "100"}, {"38", "301"}, {"39", "602"}, {"40", "100"}, {"41", "100"}, {"42", "100"}, {"43", "106"}, {"44", "106"}, {"45", "100"},
    {"46", "107"}, {"47", "109"}, {"48", "204"}, {"49", "100"}, {"51", "520"}, {"52", "201"}, {"53", "100"}, {"54", "501"}, {"55", "501"},
    {"56", "413"}, {"57", "501"}, {"58", "206"}, {"59", "206"}, {"60", "100"}, {"61", "519"}, {"62", "701"}, {"63", "206"}};

// The former codes have two characters and the new ones three, so a code just written can never
// match a later pair and no row is converted twice. "07" becomes "507" and stays so, even though
// "08" then becomes "107". A code absent from the list, such as "50", is kept. A second run finds
// no former code and changes nothing.
void RecoderSituations(TZUBDataBase& Base, const char* Table, const char* Champ)
{
    for (const auto& paire : CodesSituation)
        ExecuterEtape(Base, Format(QStringLiteral("UPDATE %s SET %s = %s WHERE %s = %s"),
                                   {QLatin1String(Table), QLatin1String(Champ), TexteEtape(QLatin1String(paire[1])), QLatin1String(Champ),
                                    TexteEtape(QLatin1String(paire[0]))}));
}

// Runs the requests strictly in list order, each on the result of the one before. Callers rely on
// this, so reordering a list can change the outcome. The texts do not go through Format.
void ExecuterTout(TZUBDataBase& Base, std::initializer_list<const char*> Requetes)
{
    for (const char* requete : Requetes) ExecuterEtape(Base, QString::fromUtf8(requete));
}

// Fills the empty codes of activities and employees in a dossier, replaces outdated ones, then
// converts the situation codes in the three tables that hold them.
class TMajN4DSV01X06D_PAIE : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // The special cases come before the defaults. Three requests set the administrative
        // situation from the professional status, and the fourth gives "10" to what is still
        // empty; placed first, it would leave them nothing. Likewise the working mode is deduced
        // from the activity characteristic before that column is reduced to "90": an activity with
        // "01" and no mode first gets mode "10", then characteristic "90". In the last request the
        // sickness column alone decides, and the three regime columns are then filled together.
        ExecuterTout(*base, {
            "UPDATE ACTIVITE SET ACT_SITUATION_ADMIN = \"40\" WHERE ((ACT_SITUATION_ADMIN IS NULL) OR (ACT_SITUATION_ADMIN = \"\")) AND (ACT_STATUT_PROF IN "
            "(\"02\", \"03\", \"09\", \"10\", \"11\", \"12\", \"69\", \"71\", \"72\", \"73\", \"74\", \"77\", \"78\", \"79\"))",
            "UPDATE ACTIVITE SET ACT_SITUATION_ADMIN = \"42\" WHERE ((ACT_SITUATION_ADMIN IS NULL) OR (ACT_SITUATION_ADMIN = \"\")) AND (ACT_STATUT_PROF IN "
            "(\"34\", \"40\", \"41\", \"42\", \"43\", \"44\"))",
            "UPDATE ACTIVITE SET ACT_SITUATION_ADMIN = \"43\" WHERE ((ACT_SITUATION_ADMIN IS NULL) OR (ACT_SITUATION_ADMIN = \"\")) AND (ACT_STATUT_PROF IN "
            "(\"58\", \"36\", \"52\", \"53\", \"54\", \"55\", \"56\", \"60\", \"61\", \"62\", \"63\", \"64\", \"65\", \"66\", \"67\", \"68\", \"70\", \"75\", \"88\", \"89\"))",
            "UPDATE ACTIVITE SET ACT_SITUATION_ADMIN = \"10\" WHERE (ACT_SITUATION_ADMIN IS NULL) OR (ACT_SITUATION_ADMIN = \"\")",
            "UPDATE ACTIVITE SET ACT_MOD_EX_TVL = \"10\" WHERE ((ACT_MOD_EX_TVL IS NULL) OR (ACT_MOD_EX_TVL = \"\")) AND (ACT_CARACT_ACTIVITE = \"01\")",
            "UPDATE ACTIVITE SET ACT_MOD_EX_TVL = \"20\" WHERE ((ACT_MOD_EX_TVL IS NULL) OR (ACT_MOD_EX_TVL = \"\")) AND (ACT_CARACT_ACTIVITE = \"02\")",
            "UPDATE ACTIVITE SET ACT_MOD_EX_TVL = \"90\" WHERE (ACT_MOD_EX_TVL IS NULL)",
            "UPDATE ACTIVITE SET ACT_CARACT_ACTIVITE = \"90\" WHERE (ACT_CARACT_ACTIVITE <> \"04\") AND (ACT_CARACT_ACTIVITE <> \"05\") AND "
            "(ACT_CARACT_ACTIVITE <> \"06\") AND (ACT_CARACT_ACTIVITE <> \"07\") AND (ACT_CARACT_ACTIVITE <> \"08\") AND (ACT_CARACT_ACTIVITE <> \"90\")",
            "UPDATE ACTIVITE SET ACT_INTITULE_CONTRAT_TVL = \"90\" WHERE (ACT_CONTRAT_TRAVAIL = \"01\") OR (ACT_CONTRAT_TRAVAIL = \"02\") OR (ACT_CONTRAT_TRAVAIL = \"28\")",
            "UPDATE ACTIVITE SET ACT_TEF = \"00\" WHERE (ACT_TEF = \"\") OR (ACT_TEF = \"#\")",
            "UPDATE ACTIVITE SET ACT_CP_CODE = \"01\" WHERE (ACT_CP_CODE <> \"00\") AND (ACT_CP_CODE <> \"01\")",
            "UPDATE SALARIE SET SAL_NB_ENF = \"99\" WHERE (SAL_NB_ENF IS NULL) OR (SAL_NB_ENF = \"\") OR (SAL_NB_ENF = \"90\")",
            "UPDATE ACTIVITE SET ACT_REG_RISQ_MALADIE = ACT_REG_BASE_OBLIG, ACT_REG_RISQ_ACC = ACT_REG_BASE_OBLIG, ACT_REG_RISQ_VIEIL_PP = ACT_REG_BASE_OBLIG "
            "WHERE (ACT_REG_RISQ_MALADIE = \"\") OR (ACT_REG_RISQ_MALADIE IS NULL)"});
        // Periods and activity events share a column name, while the particular situations keep
        // their code in SP_TYPE. All three go through the same conversion, so codes compared
        // between these tables still agree.
        RecoderSituations(*base, "PARAM_PERIODE", "PAP_DADSU_CODE");
        RecoderSituations(*base, "EVENEMENT_ACTIVITE", "PAP_DADSU_CODE");
        RecoderSituations(*base, "SITUATION_PARTICULIERE", "SP_TYPE");
    }
};

// The commons have their own period parameters, converted here with the same list as those of the
// dossiers. A change to the list therefore reaches both.
class TMajN4DSV01X06C_PAIE : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionFichierEtape(QStringLiteral("DB_MAJ_C_PAIE"), Param());
        RecoderSituations(*base, "PARAM_PERIODE", "PAP_DADSU_CODE");
    }
};

// Splits the former category codes "01" and "02" into finer ones, using the professional status,
// the sickness regime and the INSEE code.
class TMajStatutCategConv : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(AliasDPaieMaj, Param());
        // Within each former code the narrow cases come first and the last request takes the rest.
        // Category "01" with status "12" or "13" becomes "03", any other becomes "04"; run the
        // other way round, "03" would never be given. Activities under regime "300" stay at "01",
        // and those with INSEE code "210x" or "220x" stay at "02". A null regime or INSEE code
        // fails the <> test too, so those rows also keep their code.
        ExecuterTout(*base, {
            "UPDATE ACTIVITE SET ACT_STATUT_CATEG = \"03\" WHERE (ACT_STATUT_CATEG = \"01\") AND (ACT_REG_RISQ_MALADIE <> \"300\") AND "
            "((ACT_STATUT_PROF = \"12\") OR (ACT_STATUT_PROF = \"13\"))",
            "UPDATE ACTIVITE SET ACT_STATUT_CATEG = \"04\" WHERE (ACT_STATUT_CATEG = \"01\") AND (ACT_REG_RISQ_MALADIE <> \"300\")",
            "UPDATE ACTIVITE SET ACT_STATUT_CATEG = \"05\" WHERE (ACT_STATUT_CATEG = \"02\") AND (ACT_STATUT_PROF = \"03\") AND (ACT_INSEE <> \"210x\") AND (ACT_INSEE <> \"220x\")",
            "UPDATE ACTIVITE SET ACT_STATUT_CATEG = \"06\" WHERE (ACT_STATUT_CATEG = \"02\") AND (ACT_STATUT_PROF = \"02\") AND (ACT_INSEE <> \"210x\") AND (ACT_INSEE <> \"220x\")",
            "UPDATE ACTIVITE SET ACT_STATUT_CATEG = \"07\" WHERE (ACT_STATUT_CATEG = \"02\") AND (ACT_INSEE <> \"210x\") AND (ACT_INSEE <> \"220x\")",
            "UPDATE ACTIVITE SET ACT_STATUT_CATEG = \"\" WHERE (ACT_STATUT_CATEG = \"90\")"});
    }
};

// The codes of the monthly declaration, once: a base that already has the DSN structure was done.
class TMajDADSUDSN : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionFichierEtape(AliasDPaieMaj, Param());
        // The SAL_ID_DSN column serves as the mark of a converted base. The guard is needed
        // because the list is not repeatable: it exchanges two reasons for a fixed-term contract,
        // and a second run would exchange them back. This step therefore has to run before the
        // column is added, or it does nothing.
        if (ColonneExisteEtape(*base, QStringLiteral("SALARIE"), QStringLiteral("SAL_ID_DSN"))) return;
        ExecuterTout(*base, {"UPDATE ACTIVITE SET ACT_TEF = \"01\" WHERE (ACT_TEF = \"02\")",
                             "UPDATE ACTIVITE SET ACT_TEF = \"03\" WHERE (ACT_TEF = \"01\")",
                             "UPDATE ACTIVITE SET ACT_TEF = \"99\" WHERE (ACT_TEF = \"00\")",
                             "UPDATE ACTIVITE SET ACT_CONTRAT_TRAVAIL = \"99\" WHERE (ACT_CONTRAT_TRAVAIL = \"90\")",
                             "UPDATE ACTIVITE SET ACT_CONTRAT_TRAVAIL = \"\" WHERE (ACT_CONTRAT_TRAVAIL = \"31\")",
                             "UPDATE ACTIVITE SET ACT_INTITULE_CONTRAT_TVL = \"82\" WHERE (ACT_INTITULE_CONTRAT_TVL = \"30\")",
                             "UPDATE ACTIVITE SET ACT_CDD_MOTIF = 9999 WHERE (ACT_CDD_MOTIF = 2)",
                             "UPDATE ACTIVITE SET ACT_CDD_MOTIF = 2 WHERE (ACT_CDD_MOTIF = 1)",
                             "UPDATE ACTIVITE SET ACT_CDD_MOTIF = 1 WHERE (ACT_CDD_MOTIF = 9999)",
                             "UPDATE ACTIVITE SET ACT_CDD_MOTIF = 11 WHERE (ACT_CDD_MOTIF = 3)",
                             "UPDATE ACTIVITE SET ACT_CDD_MOTIF = -1 WHERE (ACT_CDD_MOTIF = 4)",
                             "UPDATE ACTIVITE SET ACT_MOD_EX_TVL = \"99\" WHERE (ACT_MOD_EX_TVL = \"90\")",
                             "UPDATE ACTIVITE SET ACT_CODE_STATUT_EMP = \"06\" WHERE (ACT_CODE_STATUT_EMP = \"03\")",
                             "UPDATE ACTIVITE SET ACT_CODE_STATUT_EMP = \"\" WHERE (ACT_CODE_STATUT_EMP = \"01\")",
                             "UPDATE ACTIVITE SET ACT_CODE_STATUT_EMP = \"\" WHERE (ACT_CODE_STATUT_EMP = \"02\")"});
    }
};

// The DSN identifiers of the year before, matched by business keys, where the new year has none.
class TMajID_DSN : public TExecuter {
public:
    void Executer() override
    {
        const QString precedent = FichierAnneePrecedente(Param());
        // Without a file for the year before there is nothing to carry over, and the identifiers
        // stay as they are.
        if (precedent.isEmpty()) return;
        const auto base = ConnexionFichierEtape(AliasDPaieMaj, Param());
        const auto nm1 = ConnexionFichierEtape(DPaieNM1, precedent);
        // The test on 0 in each of these updates protects an identifier the new year already has.
        // It also settles duplicates: if two old rows share a key, the first one with a nonzero
        // identifier wins and the second matches nothing. An old identifier of 0 merely writes 0
        // over 0.
        Reporter(*nm1, *base, "SELECT ETA_CODE, ETA_ID_DSN FROM ETABLISSEMENT", [](TZUBQuery& Q) {
            return Format(QStringLiteral("UPDATE ETABLISSEMENT SET ETA_ID_DSN = %d WHERE (ETA_CODE = %s) AND (ETA_ID_DSN = 0)"),
                          {Q.FieldByName(QStringLiteral("ETA_ID_DSN")).AsInteger(), TexteEtape(Q.FieldByName(QStringLiteral("ETA_CODE")).AsString())});
        });
        // The birth date is matched along with the code, so an employee code given to someone else
        // in the new year does not inherit the former holder's identifier.
        Reporter(*nm1, *base, "SELECT SAL_CODE, SAL_ID_DSN, SAL_DATE_NAISS FROM SALARIE", [](TZUBQuery& Q) {
            return Format(QStringLiteral("UPDATE SALARIE SET SAL_ID_DSN = %d WHERE (SAL_CODE = %s) AND (SAL_DATE_NAISS = %s) AND (SAL_ID_DSN = 0)"),
                          {Q.FieldByName(QStringLiteral("SAL_ID_DSN")).AsInteger(), TexteEtape(Q.FieldByName(QStringLiteral("SAL_CODE")).AsString()),
                           DateEtape(Q.FieldByName(QStringLiteral("SAL_DATE_NAISS")).AsDateTime())});
        });
        // Activities are matched by entry date, employee and establishment, not by ACT_CODE, so
        // the match holds even if the two bases number the same activity differently.
        Reporter(*nm1, *base, "SELECT ACT_CODE, ACT_ID_DSN, SAL_CODE, ETA_CODE, ACT_DATE_ENT FROM ACTIVITE", [](TZUBQuery& Q) {
            return Format(QStringLiteral("UPDATE ACTIVITE SET ACT_ID_DSN = %d WHERE (ACT_DATE_ENT = %s) AND (SAL_CODE = %s) AND (ETA_CODE = %s) AND (ACT_ID_DSN = 0)"),
                          {Q.FieldByName(QStringLiteral("ACT_ID_DSN")).AsInteger(), DateEtape(Q.FieldByName(QStringLiteral("ACT_DATE_ENT")).AsDateTime()),
                           TexteEtape(Q.FieldByName(QStringLiteral("SAL_CODE")).AsString()), TexteEtape(Q.FieldByName(QStringLiteral("ETA_CODE")).AsString())});
        });
        Reporter(*nm1, *base, "SELECT LT_CODE, LT_ID_DSN FROM LIEU_TRAVAIL", [](TZUBQuery& Q) {
            return Format(QStringLiteral("UPDATE LIEU_TRAVAIL SET LT_ID_DSN = %d WHERE (LT_CODE = %d) AND (LT_ID_DSN = 0)"),
                          {Q.FieldByName(QStringLiteral("LT_ID_DSN")).AsInteger(), Q.FieldByName(QStringLiteral("LT_CODE")).AsInteger()});
        });
        // A return code is matched together with its establishment, so the same code used in two
        // establishments keeps two separate identifiers.
        Reporter(*nm1, *base, "SELECT PREV_ID_DSN, BDX_CODE, ETA_CODE FROM BORDEREAUX", [](TZUBQuery& Q) {
            return Format(QStringLiteral("UPDATE BORDEREAUX SET PREV_ID_DSN = %d WHERE (ETA_CODE = %s) AND (BDX_CODE = %s) AND (PREV_ID_DSN = 0)"),
                          {Q.FieldByName(QStringLiteral("PREV_ID_DSN")).AsInteger(), TexteEtape(Q.FieldByName(QStringLiteral("ETA_CODE")).AsString()),
                           TexteEtape(Q.FieldByName(QStringLiteral("BDX_CODE")).AsString())});
        });
    }

private:
    // Reads the old base row by row and runs on the new one the update that Ecriture builds from
    // the current row. A row with no counterpart in the new year updates nothing, and no row is
    // ever inserted.
    static void Reporter(TZUBDataBase& Source, TZUBDataBase& Cible, const char* Lecture, const std::function<QString(TZUBQuery&)>& Ecriture)
    {
        const auto lignes = RequeteEtape(Source, QString::fromUtf8(Lecture));
        for (lignes->First(); !lignes->Eof(); lignes->Next()) ExecuterEtape(Cible, Ecriture(*lignes));
    }
};

// The contract start of each current activity without one: the start of the activity it follows
// without a break, in the same year's base or the year before's, else its own entry date. The
// year is the one of the base being upgraded, and the year before is read from its own file.
class TMajACT_DATE_DEB_CONTRAT : public TExecuter {
public:
    void Executer() override
    {
        const int millesime = MillesimeEtape(Param());
        const auto base = ConnexionFichierEtape(AliasDPaieMaj, Param());
        const QString precedent = FichierAnneePrecedente(Param());
        // Stays null when there is no earlier file. The choice of source below passes that null
        // on, and the activity then falls back on its entry date.
        const auto nm1 = precedent.isEmpty() ? nullptr : ConnexionFichierEtape(DPaieNM1, precedent);
        // Entry order matters because each date is written at once and can be read for the next
        // activity. Take activities from 1 February to 31 March, from 1 April to 30 June and from
        // 1 July: the first gets 1 February, the second takes it from the first, the third from
        // the second. Handled in reverse, the third would find the second still without a contract
        // date and stop at 1 April.
        const auto activites = RequeteEtape(*base, QStringLiteral("SELECT ACT_CODE, ACT_MOTIF_DEBUT, ACT_DATE_ENT, ACT_DATE_DEB_CONTRAT, SAL_CODE, ETA_NIC, ETA_SIREN "
                                                                  "FROM ACTIVITE A INNER JOIN ETABLISSEMENT E ON A.ETA_CODE = E.ETA_CODE "
                                                                  "WHERE (ACT_ANC_CODE = 0) ORDER BY ACT_DATE_ENT, ACT_DATE_SOR"));
        for (activites->First(); !activites->Eof(); activites->Next()) {
            // A contract date already present is kept, so a replay handles only the activities
            // that still have none.
            if (DateOuZero(activites->FieldByName(QStringLiteral("ACT_DATE_DEB_CONTRAT"))) != 0) continue;
            const TDateTime entree = DateOuZero(activites->FieldByName(QStringLiteral("ACT_DATE_ENT")));
            TDateTime debut = 0;
            const QString motif = activites->FieldByName(QStringLiteral("ACT_MOTIF_DEBUT")).AsString();
            // Start reasons "001" and "089" are never linked to an earlier activity: their
            // contract starts on the entry date.
            if (motif != QLatin1String("001") && motif != QLatin1String("089")) {
                const TDateTime veille = entree - 1;
                int annee, mois, jour;
                DecodeDate(veille, annee, mois, jour);
                // The day before the entry tells which base can hold the earlier activity. In a
                // 2015 base, an entry on 12 March 2015 is looked up in the same base and one on 1
                // January 2015 in the 2014 base. An entry in 2010 has no base to search and keeps
                // its own date.
                TZUBDataBase* source = annee == millesime ? base.get() : annee == millesime - 1 ? nm1.get() : nullptr;
                if (source) debut = DebutPrecedente(*source, *activites, veille);
            }
            if (debut == 0) debut = entree;
            ExecuterEtape(*base, Format(QStringLiteral("UPDATE ACTIVITE SET ACT_DATE_DEB_CONTRAT = %s WHERE (ACT_CODE = %d)"),
                                        {DateEtape(debut), activites->FieldByName(QStringLiteral("ACT_CODE")).AsInteger()}));
        }
    }

private:
    // Looks for an activity of the same employee that ended exactly on Veille, and returns the
    // zero date when there is none. The establishment is matched by NIC and SIREN, so a different
    // ETA_CODE in the other year does not break the link.
    static TDateTime DebutPrecedente(TZUBDataBase& Source, TZUBQuery& Activite, TDateTime Veille)
    {
        // An earlier activity without a DSN identifier is not followed, nor one closed for a
        // listed reason or in administrative situation "42". The explicit null tests are needed
        // because in SQL a null compared by NOT IN or <> is not true, which would discard
        // activities with no end reason or situation.
        const auto precedente = RequeteEtape(
            Source, Format(QStringLiteral("SELECT ACT_DATE_DEB_CONTRAT, ACT_DATE_ENT FROM ACTIVITE A INNER JOIN ETABLISSEMENT E ON A.ETA_CODE = E.ETA_CODE "
                                          "WHERE (SAL_CODE = %s) AND (ACT_DATE_SOR = %s) AND ((ACT_MOTIF_FIN IS NULL) OR (ACT_MOTIF_FIN NOT IN "
                                          "(\"008\", \"010\", \"012\", \"018\", \"096\", \"134\", \"136\", \"138\"))) AND (ETA_NIC = %s) AND (ETA_SIREN = %s) "
                                          "AND (ACT_ID_DSN <> 0) AND ((ACT_SITUATION_ADMIN IS NULL) OR (ACT_SITUATION_ADMIN <> \"42\"))"),
                           {TexteEtape(Activite.FieldByName(QStringLiteral("SAL_CODE")).AsString()), DateEtape(Veille),
                            TexteEtape(Activite.FieldByName(QStringLiteral("ETA_NIC")).AsString()),
                            TexteEtape(Activite.FieldByName(QStringLiteral("ETA_SIREN")).AsString())}));
        if (precedente->Eof()) return 0;
        const TDateTime contrat = DateOuZero(precedente->FieldByName(QStringLiteral("ACT_DATE_DEB_CONTRAT")));
        // The earlier activity's own contract date carries the whole chain in one step. Its entry
        // date is used when that date is missing, as can happen in a base of the year before that
        // was never filled in.
        return contrat != 0 ? contrat : DateOuZero(precedente->FieldByName(QStringLiteral("ACT_DATE_ENT")));
    }
};

// The arduousness factors of an employee attached to each of the employee's activities, dated
// within the payroll year the program has open (an activity entered before its 1 January starts
// then; with no payroll year open, every activity starts on its entry). A factor is known by its
// employee and label (letter case aside): the row not yet attached goes to the first activity,
// every other activity gets a row of its own (numbered by the base), and an activity that already
// holds the factor is left as it is, so each activity keeps its factors and a replay adds nothing.
class TMajPenibilite : public TExecuter {
public:
    void Executer() override
    {
        const int millesime = MillesimePaieEnCours();
        const auto base = ConnexionFichierEtape(AliasDPaieMaj, Param());
        QHash<QString, QStringList> libres;  // factor of an employee -> its rows without activity
        QSet<QString> rattaches;             // factor of an employee and activity
        const auto existants = RequeteEtape(*base, QStringLiteral("SELECT PEN_CODE, PEN_LIBELLE, TMP_SAL_CODE, ACT_CODE FROM PENIBILITE ORDER BY PEN_CODE"));
        // This pass sorts the existing rows before anything is written: those with activity 0 can
        // be handed out, the others record which activity already has which factor. Reading by
        // PEN_CODE makes the lowest-numbered free row go first.
        for (existants->First(); !existants->Eof(); existants->Next()) {
            const QString facteur = Facteur(*existants);
            const int act = existants->FieldByName(QStringLiteral("ACT_CODE")).AsInteger();
            if (act == 0) libres[facteur] << existants->FieldByName(QStringLiteral("PEN_CODE")).AsString();
            else rattaches.insert(facteur + u'\t' + QString::number(act));
        }
        // Joining on the employee and not on the activity crosses each factor with all the
        // activities of its employee, including a factor so far attached to just one of them.
        // Employees without an activity give no line, and their rows stay unattached.
        const auto facteurs = RequeteEtape(*base, QStringLiteral("SELECT DISTINCT PEN_LIBELLE, TMP_SAL_CODE, ACTIVITE.ACT_CODE FROM PENIBILITE "
                                                                 "INNER JOIN ACTIVITE ON PENIBILITE.TMP_SAL_CODE = ACTIVITE.SAL_CODE "
                                                                 "ORDER BY TMP_SAL_CODE, PEN_LIBELLE, ACTIVITE.ACT_CODE"));
        for (facteurs->First(); !facteurs->Eof(); facteurs->Next()) {
            const int act = facteurs->FieldByName(QStringLiteral("ACT_CODE")).AsInteger();
            const QString facteur = Facteur(*facteurs);
            if (!rattaches.contains(facteur + u'\t' + QString::number(act))) {
                // The list is passed by reference so that a row handed out is gone for the next
                // activity. With one free row and activities 5 and 8, activity 5 takes the row and
                // empties the list, then activity 8 gets a new one. A factor with no free row gets
                // an empty list here, which leads to an insertion.
                Rattacher(*base, *facteurs, act, libres[facteur]);
                // Recorded at once, so a further line with the same factor and activity, for
                // instance a label in another letter case, does not attach it twice.
                rattaches.insert(facteur + u'\t' + QString::number(act));
            }
            // Outside the test on purpose of the dates: they are rewritten for activities that
            // already held the factor too, so a changed entry or exit date is picked up on the
            // next run.
            Dater(*base, act, millesime);
        }
    }

private:
    // The employee and label of a factor, letter case aside: the payroll base compares its texts so,
    // and its joins and DISTINCT give one factor whatever the case each row was typed in.
    static QString Facteur(TZUBQuery& Ligne)
    {
        // The tab separates the two parts, so that employee "1" with label "2A" and employee "12"
        // with label "A" give different keys.
        return (Ligne.FieldByName(QStringLiteral("TMP_SAL_CODE")).AsString() + u'\t' + Ligne.FieldByName(QStringLiteral("PEN_LIBELLE")).AsString())
            .toCaseFolded();
    }

    // Attaches a factor to an activity by reusing a free row if one is left, else by inserting
    // one. The inserted row repeats the employee code because the next run needs it both for the
    // join and for the factor's key.
    static void Rattacher(TZUBDataBase& Base, TZUBQuery& Facteur, int Act, QStringList& Libres)
    {
        if (!Libres.isEmpty()) {
            ExecuterEtape(Base, Format(QStringLiteral("UPDATE PENIBILITE SET ACT_CODE = %d WHERE (PEN_CODE = %s)"), {Act, Libres.takeFirst()}));
            return;
        }
        ExecuterEtape(Base, Format(QStringLiteral("INSERT INTO PENIBILITE (PEN_LIBELLE, ACT_CODE, TMP_SAL_CODE) VALUES (%s, %d, %s)"),
                                   {TexteEtape(Facteur.FieldByName(QStringLiteral("PEN_LIBELLE")).AsString()), Act,
                                    TexteEtape(Facteur.FieldByName(QStringLiteral("TMP_SAL_CODE")).AsString())}));
    }

    // Sets the dates of all the factor rows of one activity together. Called once per factor, it
    // writes the same values again for an activity with several factors, with the same result.
    static void Dater(TZUBDataBase& Base, int Act, int Millesime)
    {
        const auto dates = RequeteEtape(Base, Format(QStringLiteral("SELECT ACT_DATE_ENT, ACT_DATE_SOR FROM ACTIVITE WHERE ACT_CODE = %d"), {Act}));
        // An activity that cannot be found leaves its factor rows with the dates they had.
        if (dates->Eof()) return;
        const TDateTime entree = dates->FieldByName(QStringLiteral("ACT_DATE_ENT")).AsDateTime();
        // For payroll year 2015, an entry on 3 September 2012 gives 1 January 2015, and one on 14
        // April 2015 is kept. Year 0 means no payroll year is open, and is tested first so that no
        // date is built from it.
        const TDateTime debut = Millesime != 0 ? std::max(entree, EncodeDate(Millesime, 1, 1)) : entree;
        // An activity still open ends on the zero date, the base's own "none" for an exit date.
        const TDateTime sortie = DateOuZero(dates->FieldByName(QStringLiteral("ACT_DATE_SOR")));
        ExecuterEtape(Base, Format(QStringLiteral("UPDATE PENIBILITE SET PEN_DATE_DEBUT = %s, PEN_DATE_FIN = %s WHERE (ACT_CODE = %d)"),
                                   {DateEtape(debut), DateEtape(sortie), Act}));
    }
};

} // namespace

// Makes the steps of this unnamed namespace available under their text names. TMajID_DSN and
// TMajACT_DATE_DEB_CONTRAT are linked through the data: the second follows only activities that
// have a DSN identifier, which the first may be the one to supply.
void EnregistrerEtapesPaieDeclarations()
{
    EnregistrerEtape<TMajN4DSV01X06D_PAIE>(QStringLiteral("TMajN4DSV01X06D_PAIE"));
    EnregistrerEtape<TMajN4DSV01X06C_PAIE>(QStringLiteral("TMajN4DSV01X06C_PAIE"));
    EnregistrerEtape<TMajStatutCategConv>(QStringLiteral("TMajStatutCategConv"));
    EnregistrerEtape<TMajDADSUDSN>(QStringLiteral("TMajDADSUDSN"));
    EnregistrerEtape<TMajACT_DATE_DEB_CONTRAT>(QStringLiteral("TMajACT_DATE_DEB_CONTRAT"));
    EnregistrerEtape<TMajPenibilite>(QStringLiteral("TMajPenibilite"));
    EnregistrerEtape<TMajID_DSN>(QStringLiteral("TMajID_DSN"));
}
