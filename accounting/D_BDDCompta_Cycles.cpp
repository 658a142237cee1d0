// The review cycles: the cycle of an account (the one of its longest root), the cycles of a whole
// balance, the clearing of a cycle's validation and the cycles of the review tools.
#include "D_BDDCompta.h"

#include "D_BDDCommun.h"
#include "TScopeExit.h"
#include "U_TableORI.h"
#include "U_UtilsDivers.h"
#include "U_UtilsDiversBdd.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

const QString BDDCommunCompta = QStringLiteral("DB_C_COMPTA");
// The cycles of a firm that keeps the suite's standard cycles.
const QString CyclesStandards = QStringLiteral("123ABCDEFGHIJKLMN");
// Roots per statement of the cycle reassignment.
constexpr int ConditionsParRequete = 30;

// The condition of accounts beginning with Racine, compared as text: a root is data of the firm,
// and a "_" or "*" in it must not act as a wildcard.
QString ConditionRacine(const QString& Racine)
{
    return QStringLiteral("(MID(CPT_CODE, 1, %1) = %2)").arg(QString::number(Racine.size()), ZUBValSQLJet::Texte(Racine));
}

} // namespace

QString TDataModuleBDDCompta::TrouverCycle(const QString& CptCode)
{
    TZUBTable& racines = *FTableRACINE_CYCLE;
    TScopeExit retablir([this, &racines] {
        racines.SetIndexFieldNames(QStringLiteral("CYC_CODE"));
        racines.SetMasterSource(&DataSourceCYCLE);
    });
    racines.SetMasterSource(nullptr);
    if (CptCode.isEmpty()) {
        ZUBLog::Signaler(QStringLiteral("Cycle d'un compte sans numéro : cycle \"%1\"").arg(FCycleAutres));
        return FCycleAutres;
    }
    if (racines.IsEmpty())
        return FCycleAutres;
    racines.SetIndexName(QStringLiteral("RAC_CODE"));
    racines.FindNearest({Variant(CptCode)});
    for (;;) {
        const QString racine = racines.FieldByName(QStringLiteral("RC_RACINE")).AsString();
        if (CptCode.startsWith(racine))
            return racines.FieldByName(QStringLiteral("CYC_CODE")).AsString();
        racines.Prior();
        if (racines.Bof())
            return FCycleAutres;
        const QString precedente = racines.FieldByName(QStringLiteral("RC_RACINE")).AsString();
        if (precedente.isEmpty() || precedente.at(0) != CptCode.at(0))
            return FCycleAutres;
    }
}

void TDataModuleBDDCompta::MAJCycleBalance()
{
    {
        TZUBBlocTransactionnel bloc(*FDatabaseD_COMPTA);
        ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE BALANCE SET CYC_CODE = NULL"));
        AttenteMAJCycle.Executer();
        ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE BALANCE SET CYC_CODE = %1 WHERE CYC_CODE = NULL")
                                    .arg(ZUBValSQLJet::Texte(FCycleAutres)));
        bloc.Valider();
    }
    RafraichirTables({FTableBALANCE.get(), FTableBALANCEBrute.get()});
    TField& versionDossier = FTablePARAMETRE->FieldByName(QStringLiteral("PAR_VER_CYCLE"));
    const int versionCommun = FTablePARAMETRAGE->FieldByName(QStringLiteral("PAR_VER_CYCLE")).AsInteger();
    if (versionDossier.AsInteger() != versionCommun) {
        FTablePARAMETRE->Edit();
        versionDossier.SetAsInteger(versionCommun);
        FTablePARAMETRE->Post();
    }
}

// Longer roots first, and each statement touches only rows still without a cycle: every account
// gets the cycle of its longest root.
void TDataModuleBDDCompta::AttenteMAJCycleSurTraitement(TAttente* Attente)
{
    auto racines = CreerRequete(BDDCommunCompta,
                                QStringLiteral("SELECT Len(RC_RACINE) AS FINESSE, RC_RACINE, CYC_CODE FROM RACINE_CYCLE "
                                               "ORDER BY Len(RC_RACINE) DESC , CYC_CODE, RC_RACINE"),
                                true);
    if (racines->IsEmpty())
        return;
    if (Attente)
        Attente->SetValeurMax(racines->RecordCount());
    QString cycle;
    QString requete;
    int conditions = 0;
    auto executer = [&] {
        if (!cycle.isEmpty() && conditions > 0)
            ExecuterSQL(AliasBDDDossierCompta, requete + u')');
    };
    for (racines->First(); !racines->Eof(); racines->Next()) {
        if (Attente)
            Attente->SetPosition(Attente->Position() + 1);
        const QString cycleRacine = racines->FieldByName(QStringLiteral("CYC_CODE")).AsString();
        if (cycleRacine != cycle || conditions == ConditionsParRequete) {
            executer();
            cycle = cycleRacine;
            requete = QStringLiteral("UPDATE BALANCE SET CYC_CODE = %1 WHERE (CYC_CODE = NULL) AND (")
                          .arg(ZUBValSQLJet::Texte(cycle));
            conditions = 0;
        }
        if (conditions > 0)
            requete += QStringLiteral(" OR ");
        requete += ConditionRacine(racines->FieldByName(QStringLiteral("RC_RACINE")).AsString());
        ++conditions;
    }
    executer();
}

void TDataModuleBDDCompta::DevaliderDesurvaliderCycle(const QString& Cycle, bool EstNp1)
{
    const QString suffixe = EstNp1 ? QStringLiteral("_NP1") : QString();
    TZUBTable& validations = *FTableCYCLE_VAL_SURV;
    if (!validations.FindKey({Variant(Cycle)}))
        return;
    TField& surveillance = validations.FieldByName(QStringLiteral("CYC_CODE_SURV") + suffixe);
    TField& validation = validations.FieldByName(QStringLiteral("CYC_CODE_VAL") + suffixe);
    if (surveillance.AsString().isEmpty() && validation.AsString().isEmpty())
        return;
    validations.Edit();
    surveillance.SetAsString(QString());
    validation.SetAsString(QString());
    validations.Post();
}

// The firm is expected to give the result accounts a root beginning with "12"; without one, they
// are in the cycle of the accounts matched by no root.
QString TDataModuleBDDCompta::RecupererCycleCompte12()
{
    if (!CycleCompte12.isEmpty())
        return CycleCompte12;
    auto requete = CreerRequete(BDDCommunCompta, QStringLiteral("SELECT CYC_CODE FROM RACINE_CYCLE WHERE RC_RACINE LIKE \"12*\""),
                                true);
    const QString cycle = requete->IsEmpty() ? QString() : requete->FieldByName(QStringLiteral("CYC_CODE")).AsString();
    if (cycle.isEmpty()) {
        ZUBLog::Signaler(QStringLiteral("Aucun cycle pour les comptes de résultat (racine \"12\") : cycle \"%1\"")
                             .arg(FCycleAutres));
        CycleCompte12 = FCycleAutres;
    } else {
        CycleCompte12 = cycle.left(1);
    }
    return CycleCompte12;
}

void TDataModuleBDDCompta::AffectationORICycles()
{
    TTableORI& outils = TableORI();
    outils = TableORIDefaut();
    TZUBTable& cycles = *FTableCYCLE;
    QString liste;
    FCycleAutres = QStringLiteral("K");
    for (cycles.First(); !cycles.Eof(); cycles.Next()) {
        const QString code = cycles.FieldByName(QStringLiteral("CYC_CODE")).AsString();
        liste += code;
        if (cycles.FieldByName(QStringLiteral("CYC_AUTRES")).AsBoolean())
            FCycleAutres = code;
    }
    cycles.First();
    if (liste != CyclesStandards)
        for (TEnregORI& outil : outils)
            outil.Cycles = FCycleAutres;

    auto cyclesORI = ZUBBdd::CreerTable(BDDCommunCompta, QStringLiteral("CYCLE_ORI"), QStringLiteral("PrimaryKey"), true);
    int code = -1;
    QString groupe;
    auto affecter = [&outils, &code, &groupe] {
        if (code >= 0 && code < NbEnregORI)
            outils[code].Cycles = groupe;
    };
    for (cyclesORI->First(); !cyclesORI->Eof(); cyclesORI->Next()) {
        const int ori = cyclesORI->FieldByName(QStringLiteral("ORI_CODE")).AsInteger();
        if (ori != code) {
            affecter();
            code = ori;
            groupe.clear();
        }
        groupe += cyclesORI->FieldByName(QStringLiteral("CYC_CODE")).AsString();
    }
    affecter();
}
