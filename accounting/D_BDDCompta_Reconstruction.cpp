// The rebuild of the dossier's balance from its entries, archives and history, and the accounts'
// "active" mark.
#include "D_BDDCompta.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta_BalArc.h"
#include "D_BDDCompta_Semaphore.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_UtilsDivers.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsGestionGeneral.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBQuery.h"

#include <functional>
#include <set>

namespace {

const QString ContexteCreation = QStringLiteral("DataModuleBDDCompta.CreerBalance");

using TComptes = std::set<QString>;

// The totals of BALANCE of each period of the rebuild, debit and credit.
const char* const ColonnesBalance[4][2] = {{"BAL_DEB_N", "BAL_CRE_N"},
                                           {"BAL_DEB_NP1", "BAL_CRE_NP1"},
                                           {"BAL_DEB_N_REV", "BAL_CRE_N_REV"},
                                           {"BAL_DEB_NP1_REV", "BAL_CRE_NP1_REV"}};

// The account codes of a statement's first column.
TComptes LireComptes(const QString& Requete)
{
    TComptes comptes;
    auto requete = CreerRequete(AliasBDDDossierCompta, Requete, true);
    for (requete->First(); !requete->Eof(); requete->Next())
        comptes.insert(requete->Fields(0).AsString());
    return comptes;
}

// Runs a change of the balance; a failure (a cancel apart) is told as the balance's.
void SignalerErreurBalance(const std::function<void()>& Traitement)
{
    try {
        Traitement();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw EGestion(QStringLiteral("Erreur lors de la création de la balance !\r\n\r\n(%1)").arg(e.Message()));
    }
}

} // namespace

void TDataModuleBDDCompta::CreerBalance()
{
    AttenteCreerBalance.Executer();
}

void TDataModuleBDDCompta::AttenteCreerBalanceSurTraitement(TAttente* Attente)
{
    SignalerErreurBalance([this, Attente] { ReconstruireBalance(Attente); });
}

// The visas the rebuild clears from COMPTE_DEREVISE are those of every account with lines: only
// the whole rebuild knows them.
void TDataModuleBDDCompta::CompleterBalance(const QString& ConditionEcritures)
{
    RafraichirTables({FTableCOMPTE_DEREVISE.get()});
    if (!FTableCOMPTE_DEREVISE->IsEmpty()) {
        CreerBalance();
        return;
    }
    SignalerErreurBalance([this, &ConditionEcritures] { AjouterLignesBalance(ConditionEcritures); });
}

// What the rebuild gives when the balance held every other line: the rows of the other accounts,
// their categories and the accounts with archives or history are as the rebuild leaves them, so
// only the selected lines' totals are added, under the same semaphore, and their accounts
// activated and classed as the rebuild does.
void TDataModuleBDDCompta::AjouterLignesBalance(const QString& ConditionEcritures)
{
    TComptes aActiver;
    {
        auto calcul = PreparerReconstructionBalance();
        calcul->ConditionEcritures = ConditionEcritures;
        calcul->Executer();
        TSemaphoreBalance semaphore;
        RafraichirTables({FTableBALANCEBrute.get()});
        EcrireBalanceCalculee(calcul->TableMemBalArc(), aActiver, true);
    }
    ActiverComptes(nullptr, aActiver);
    MAJCycleBalance();
    RafraichirTables({FTableCOMPTE.get()});
    TerminerBalance();
}

void TDataModuleBDDCompta::TerminerBalance()
{
    RafraichirTableauAccueil = true;
    ResultatAJour = false;
    MarquerResultatExerciceAJourFaux();
}

void TDataModuleBDDCompta::ReconstruireBalance(TAttente* Attente)
{
    if (Attente)
        Attente->SetTexte(QStringLiteral("Création de la balance..."));
    TComptes aActiver;
    RafraichirTables({FTableCOMPTE_DEREVISE.get()});
    {
        auto calcul = CalculerPeriodesBalance();
        // One hold of the semaphore from the reset of the rows to the removal of those left
        // without movement: released and taken again in between, it let another program write
        // rows this rebuild was about to judge (and inside a write transaction nobody else even
        // saw the release).
        TSemaphoreBalance semaphore;
        // From the reset to the removal one write transaction, ended before the semaphore is
        // released: a rebuild refused half-way leaves the former balance, not rows at zero.
        try {
            TZUBTransactionEcriture transaction(*FDatabaseD_COMPTA);
            RemplacerBalance(calcul, Attente, aActiver);
            transaction.Valider();
        } catch (...) {
            // Taken back by now, the module's copy of the rows is read again (inside an outer
            // transaction, not yet: its owner rolls back and reads them again itself).
            RafraichirTables({FTableBALANCEBrute.get()});
            throw;
        }
    }
    MarquerSimulationsARefaire();
    ViderComptesDerevises();
    ActiverComptes(Attente, aActiver);
    if (Attente)
        Attente->SetTexte(QStringLiteral("Classement par cycle..."));
    MAJCycleBalance();
    RafraichirTables({FTableCOMPTE.get()});
    TerminerBalance();
}

// Every row reset, the computed totals written, the rows of accounts with archives or history
// kept and those left without movement removed.
void TDataModuleBDDCompta::RemplacerBalance(std::unique_ptr<TCreationTableBalArc>& Calcul, TAttente* Attente,
                                            std::set<QString>& AActiver)
{
    ExecuterSQL(AliasBDDDossierCompta,
                QStringLiteral("UPDATE BALANCE SET BAL_DEB_N = 0, BAL_CRE_N = 0, BAL_DEB_NP1 = 0, BAL_CRE_NP1 = 0, "
                               "BAL_DEB_N_REV = 0, BAL_CRE_N_REV = 0, BAL_DEB_NP1_REV = 0, BAL_CRE_NP1_REV = 0, "
                               "CPT_CATEG = \" \""),
                true);
    RafraichirTables({FTableBALANCEBrute.get()});
    EcrireBalanceCalculee(Calcul->TableMemBalArc(), AActiver, false);
    Calcul.reset();
    if (Attente)
        Attente->SetTexte(QStringLiteral("Activation des comptes"));
    AjouterComptesActif(QStringLiteral("ARCHIVAGE"), AActiver);
    AjouterComptesActif(QStringLiteral("HISTO_LIGNE_ECRITURE"), AActiver);
    ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE * FROM BALANCE WHERE (CPT_CATEG = \" \")"));
}

std::unique_ptr<TCreationTableBalArc> PreparerReconstructionBalance()
{
    auto calcul = std::make_unique<TCreationTableBalArc>();
    calcul->SimulANouveauNp1 = false;
    calcul->IgnorerBalanceArchiveeSurN = true;
    calcul->ForcerCalculBalance = true;
    calcul->UneLectureDesLignes = true;
    calcul->MonnaieBal = u'N';
    calcul->CollectifsG = false;
    calcul->CollectifsCF = false;
    calcul->DetailCF = true;
    TFourchettes fourchettes;
    FourchettesParDefaut(fourchettes);
    calcul->SetFourchettes(fourchettes);
    TPeriodes periodes{};
    const TDateTime debut = DateDebutExercice();
    const TDateTime fin = DateFinExercice();
    periodes[0] = {debut, fin};
    periodes[1] = {fin + 1, ZUBDateHeure::DatePlusNMois(fin + 1, 24)};
    const TDateTime revision = DateRevision();
    if (revision >= debut) {
        periodes[2] = {DateRevisionApresExercice() ? TDateTime(fin + 1) : debut, revision};
        periodes[3] = {revision + 1, ZUBDateHeure::DatePlusNMois(revision + 1, 24)};
    }
    calcul->SetPeriodes(periodes);
    return calcul;
}

std::unique_ptr<TCreationTableBalArc> TDataModuleBDDCompta::CalculerPeriodesBalance()
{
    auto calcul = PreparerReconstructionBalance();
    calcul->Executer();
    return calcul;
}

// A table read and found empty already holds what reading it again after the emptying gives:
// only the database's cached copy is dropped. Any other is read again.
void TDataModuleBDDCompta::ViderComptesDerevises()
{
    TZUBTable& derevise = *FTableCOMPTE_DEREVISE;
    const bool luVide = derevise.Active() && derevise.TableChargee() && derevise.IsEmpty();
    ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE * FROM COMPTE_DEREVISE"));
    if (luVide)
        FDatabaseD_COMPTA->SupprimerTableIndexEnCache(derevise.TableName());
    else
        RafraichirTables({&derevise});
}

// Clears the visas of the row of TableBALANCEBrute being edited when its account's review must
// be redone.
void TDataModuleBDDCompta::RazVisasDerevision(const QString& CptCode)
{
    TZUBTable& derevise = *FTableCOMPTE_DEREVISE;
    if (!derevise.FindKey({Variant(CptCode)}))
        return;
    TZUBTable& balance = *FTableBALANCEBrute;
    if (derevise.FieldByName(QStringLiteral("CD_N")).AsBoolean()) {
        balance.FieldByName(QStringLiteral("BAL_REV")).SetAsString(QStringLiteral("N"));
        balance.FieldByName(QStringLiteral("COL_CODE_REV")).SetAsString(QString());
        balance.FieldByName(QStringLiteral("COL_CODE_SUP")).SetAsString(QString());
    }
    if (derevise.FieldByName(QStringLiteral("CD_NP1")).AsBoolean()) {
        balance.FieldByName(QStringLiteral("BAL_REV_NP1")).SetAsString(QStringLiteral("N"));
        balance.FieldByName(QStringLiteral("COL_CODE_REV_NP1")).SetAsString(QString());
        balance.FieldByName(QStringLiteral("COL_CODE_SUP_NP1")).SetAsString(QString());
    }
}

// Puts TableBALANCEBrute on the account's row in edit, appending it when missing.
void TDataModuleBDDCompta::EditerLigneBalance(const QString& CptCode)
{
    TZUBTable& balance = *FTableBALANCEBrute;
    if (balance.FindKey({Variant(CptCode)})) {
        balance.Edit();
    } else {
        balance.Append();
        balance.FieldByName(QStringLiteral("CPT_CODE")).SetAsString(CptCode);
    }
    balance.FieldByName(QStringLiteral("CPT_CATEG")).SetAsString(TypeCompte(CptCode));
}

// Each period's totals written into the account's row, or added to what it holds (a new row
// starting from zero).
void TDataModuleBDDCompta::EcrireBalanceCalculee(TTableMemBalArc& Calcul, std::set<QString>& AActiver, bool Ajouter)
{
    TZUBBlocTransactionnel bloc(*FDatabaseD_COMPTA);
    TZUBTable& balance = *FTableBALANCEBrute;
    for (int i = 0; i < Calcul.Count(); ++i) {
        const QString code = Calcul[i];
        if (!FTableCOMPTE->FindKey({Variant(code)}))
            continue;
        Tracer(ContexteCreation, code);
        AActiver.insert(code);
        EditerLigneBalance(code);
        for (int p = 0; p < 4; ++p)
            for (const TChoixDebitCredit sens : {cdcDebit, cdcCredit}) {
                TField& total = balance.FieldByName(QString::fromLatin1(ColonnesBalance[p][sens == cdcDebit ? 0 : 1]));
                total.SetAsCurrency((Ajouter ? total.AsCurrency() : Currency()) + Calcul.Lire(i, p, sens));
            }
        RazVisasDerevision(code);
        balance.Post();
    }
    bloc.Valider();
}

// Accounts of Table (archives or history) without balance row, or whose row is being rebuilt,
// keep a row: their archives and history make them part of the balance.
void TDataModuleBDDCompta::AjouterComptesActif(const QString& Table, std::set<QString>& AActiver)
{
    const TComptes comptes = LireComptes(
        QStringLiteral("SELECT DISTINCT(%1.CPT_CODE) FROM %1 LEFT JOIN BALANCE ON %1.CPT_CODE = BALANCE.CPT_CODE "
                       "WHERE ((BALANCE.CPT_CODE IS NULL) OR (BALANCE.CPT_CATEG = \" \"))")
            .arg(Table));
    TZUBBlocTransactionnel bloc(*FDatabaseD_COMPTA);
    for (const QString& code : comptes) {
        Tracer(ContexteCreation + QStringLiteral(".AjouterComptesActif"), code);
        EditerLigneBalance(code);
        RazVisasDerevision(code);
        FTableBALANCEBrute->Post();
        AActiver.insert(code);
    }
    bloc.Valider();
}

void TDataModuleBDDCompta::MarquerSimulationsARefaire()
{
    TField& initSimu = FTablePARAMETRE->FieldByName(QStringLiteral("PAR_INIT_ECR_SIMU"));
    if (initSimu.AsBoolean() || !ExisteEcrituresSimulation()
        || !ZUBBdd::ExisteClause(AliasBDDDossierCompta, QStringLiteral("COMPTE_DEREVISE"), QStringLiteral("WHERE (CD_N = TRUE)")))
        return;
    FTablePARAMETRE->Edit();
    initSimu.SetAsBoolean(true);
    FTablePARAMETRE->Post();
}

void TDataModuleBDDCompta::ActiverComptes(TAttente* Attente, std::set<QString>& AActiver)
{
    TZUBTable& compte = *FTableCOMPTE;
    if (Attente) {
        Attente->SetValeurMax(compte.RecordCount());
        Attente->SetPosition(0);
    }
    {
        TZUBBlocTransactionnel bloc(*FDatabaseD_COMPTA);
        for (compte.First(); !compte.Eof(); compte.Next()) {
            if (Attente)
                Attente->SetPosition(Attente->Position() + 1);
            const QString code = compte.FieldByName(QStringLiteral("CPT_CODE")).AsString();
            if (compte.FieldByName(QStringLiteral("CPT_ACT")).AsString() == u"O" || !AActiver.contains(code))
                continue;
            compte.Edit();
            compte.FieldByName(QStringLiteral("CPT_ACT")).SetAsString(QStringLiteral("O"));
            compte.Post();
            AActiver.erase(code);
        }
        bloc.Valider();
    }
    if (Attente)
        Attente->SetValeurMax(0);
}

void TDataModuleBDDCompta::RecadrerCompteActiveDesactive()
{
    AttenteRecadrerCompteActDesact.Executer();
}

void TDataModuleBDDCompta::AttenteRecadrerCompteActDesactSurTraitement(TAttente*)
{
    const TComptes archives = LireComptes(QStringLiteral("SELECT DISTINCT CPT_CODE FROM ARCHIVAGE"));
    const TComptes lignes = LireComptes(QStringLiteral("SELECT DISTINCT CPT_CODE FROM LIGNE_ECRITURE"));
    const TComptes histo = LireComptes(QStringLiteral("SELECT DISTINCT CPT_CODE FROM HISTO_LIGNE_ECRITURE"));
    TZUBTable& compte = *FTableCOMPTE;
    TZUBBlocTransactionnel bloc(*FDatabaseD_COMPTA);
    for (compte.First(); !compte.Eof(); compte.Next()) {
        const QString code = compte.FieldByName(QStringLiteral("CPT_CODE")).AsString();
        const QString actif = archives.contains(code) || lignes.contains(code) || histo.contains(code)
                                  ? QStringLiteral("O")
                                  : QStringLiteral("N");
        if (compte.FieldByName(QStringLiteral("CPT_ACT")).AsString() == actif)
            continue;
        compte.Edit();
        compte.FieldByName(QStringLiteral("CPT_ACT")).SetAsString(actif);
        compte.Post();
    }
    bloc.Valider();
}
