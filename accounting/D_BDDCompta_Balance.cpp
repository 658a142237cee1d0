// The dossier's account balances: one movement at a time (MAJBalance), the accounts whose review
// must be redone (GererDerevision), the rebuild from the entries (CreerBalance) and the accounts'
// "active" mark.
#include "D_BDDCompta.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta_Semaphore.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_Semaphore.h"
#include "U_UtilsDivers.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsGestionGeneral.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBFormater.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"


namespace {

const QString NomSemaphore = QStringLiteral("MAJBALANCE");

QString TexteChamp(TMemDataSet& Table, const char* Champ)
{
    return Table.FieldByName(QString::fromLatin1(Champ)).AsString();
}

void Vider(TMemDataSet& Table, std::initializer_list<const char*> Champs)
{
    for (const char* champ : Champs)
        Table.FieldByName(QString::fromLatin1(champ)).SetAsString(QString());
}

void Ajouter(TMemDataSet& Table, const QString& Champ, Currency Montant)
{
    TField& champ = Table.FieldByName(Champ);
    champ.SetAsCurrency(champ.AsCurrency() + Montant);
}

// The last date whose movements clear the visa of N.
TDateTime LimiteVisaN()
{
    return RevisionIntermediaire() && !DateRevisionApresExercice() ? DateRevision() : DateFinExercice();
}

bool EstCompteResultat(const QString& CptCode)
{
    return EstCompteCharge(CptCode) || EstCompteProduit(CptCode);
}

} // namespace

TSemaphoreBalance::TSemaphoreBalance(int Delai, int Essais)
{
    FPris = TSemaphore::Instance().ActiverSemaphore(NomSemaphore, CodeCollaborateur(), Delai, Essais);
}

TSemaphoreBalance::~TSemaphoreBalance()
{
    if (!FPris)
        return;
    try {
        TSemaphore::Instance().DesactiverSemaphore(NomSemaphore, CodeCollaborateur());
    } catch (const Exception& e) {
        ZUBLog::Signaler(QStringLiteral("Libération du sémaphore \"%1\" impossible : %2").arg(NomSemaphore, e.Message()));
    }
}

// "BAL_REV" other than "N" (an empty one included), a supervisor of N, or the same for N+1.
bool TDataModuleBDDCompta::CompteAvecVisa(TMemDataSet& Balance)
{
    return TexteChamp(Balance, "BAL_REV") != u"N" || !Trim(TexteChamp(Balance, "COL_CODE_SUP")).isEmpty()
           || TexteChamp(Balance, "BAL_REV_NP1") != u"N" || !Trim(TexteChamp(Balance, "COL_CODE_SUP_NP1")).isEmpty();
}

void TDataModuleBDDCompta::MAJBalance(const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr,
                                      bool IgnorerSynchroMySQL, bool IgnorerRazVisasNp1, bool ActiverCompte,
                                      bool RazVisasRevCompte)
{
    if (ActiverCompte)
        ActiverCompteBalance(CptCode);
    TZUBTable& balance = *FTableBALANCEBrute;
    {
        TSemaphoreBalance semaphore;
        PositionnerLigneBalance(CptCode);
        if (Debit != 0 || Credit != 0) {
            if (CptCode.startsWith(u'6') || CptCode.startsWith(u'7') || CptCode.startsWith(u'8')) {
                ResultatAJour = false;
                MarquerResultatExerciceAJourFaux();
            }
            if (balance.State() == dsBrowse)
                balance.Edit();
            if (RazVisasRevCompte && CompteAvecVisa(balance))
                RazVisasMouvement(CptCode, DateEcr, IgnorerRazVisasNp1);
            const QString suffixe = DateEcr <= DateFinExercice() ? QString() : QStringLiteral("P1");
            AjouterMontants(suffixe, Debit, Credit);
            AjouterMontantsRevision(DateEcr, Debit, Credit);
        }
        if (balance.State() != dsBrowse)
            balance.Post();
        RafraichirTableauAccueil = true;
    }
    if (DossierPublieSurWeb(false) && !IgnorerSynchroMySQL)
        MAJBalanceCopie(*FMySQLDataBaseDB_D_COMPTA, Debit, Credit, DateEcr);
}

// The movement applied to the copy, with the category and cycle of the account's row at which
// TableBALANCEBrute stands; a row without a one-letter category takes the account's type.
void TDataModuleBDDCompta::MAJBalanceCopie(TZUBDataBase& Copie, Currency Debit, Currency Credit, TDateTime DateEcr)
{
    TZUBTable& balance = *FTableBALANCEBrute;
    const QString compte = TexteChamp(balance, "CPT_CODE");
    QString categorie = Trim(TexteChamp(balance, "CPT_CATEG"));
    if (categorie.size() != 1) {
        categorie = TypeCompte(compte);
        balance.Edit();
        balance.FieldByName(QStringLiteral("CPT_CATEG")).SetAsString(categorie);
        balance.Post();
    }
    MAJBalanceMySQL(Copie, compte, TexteChamp(balance, "CYC_CODE"), categorie.at(0), Debit, Credit, DateEcr);
}

void TDataModuleBDDCompta::MAJBalanceCopie(TZUBDataBase& Copie, const QString& CptCode, Currency Debit, Currency Credit,
                                           TDateTime DateEcr)
{
    PositionnerLigneBalance(CptCode);
    MAJBalanceCopie(Copie, Debit, Credit, DateEcr);
}

void TDataModuleBDDCompta::MAJBalanceCopie(const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr)
{
    MAJBalanceCopie(*FMySQLDataBaseDB_D_COMPTA, CptCode, Debit, Credit, DateEcr);
}

void TDataModuleBDDCompta::ActiverCompteBalance(const QString& CptCode)
{
    TZUBTable& compte = *FTableCOMPTE;
    if (!compte.FindKey({Variant(CptCode)}, true))
        throw EGestion(QStringLiteral("Compte \"%1\" non trouvé !").arg(CptCode));
    if (TexteChamp(compte, "CPT_ACT") != u"O") {
        compte.Edit();
        compte.FieldByName(QStringLiteral("CPT_ACT")).SetAsString(QStringLiteral("O"));
        compte.Post();
    }
}

// Positions TableBALANCEBrute on the account's row, creating it when missing. The new row is
// written at once, so that a row another program created meanwhile refuses it; that row is then
// read and used. A row created here is left in edit with its category and cycle.
void TDataModuleBDDCompta::PositionnerLigneBalance(const QString& CptCode)
{
    TZUBTable& balance = *FTableBALANCEBrute;
    if (balance.FindKey({Variant(CptCode)}))
        return;
    balance.Append();
    balance.FieldByName(QStringLiteral("CPT_CODE")).SetAsString(CptCode);
    balance.ForcerOrdreSynchrone = true;
    try {
        balance.Post();
    } catch (const Exception& e) {
        if (balance.State() != dsBrowse)
            balance.Cancel();
        RafraichirTables({&balance});
        if (!balance.FindKey({Variant(CptCode)}))
            throw EGestion(e.Message());
        return;
    }
    balance.Edit();
    balance.FieldByName(QStringLiteral("CPT_CATEG")).SetAsString(EstCompteTiers(CptCode) ? CptCode.left(1) : QStringLiteral("G"));
    balance.FieldByName(QStringLiteral("CYC_CODE")).SetAsString(TrouverCycle(CptCode));
}

void TDataModuleBDDCompta::RazVisasMouvement(const QString& CptCode, TDateTime DateEcr, bool IgnorerRazVisasNp1)
{
    TZUBTable& balance = *FTableBALANCEBrute;
    const QString cycle = TexteChamp(balance, "CYC_CODE");
    if (DateEcr <= LimiteVisaN()) {
        balance.FieldByName(QStringLiteral("BAL_REV")).SetAsString(QStringLiteral("N"));
        Vider(balance, {"COL_CODE_REV", "COL_CODE_SUP"});
        DevaliderDesurvaliderCycle(cycle, false);
    }
    const bool apres = DateRevisionApresExercice() && !IgnorerRazVisasNp1;
    if (apres && DateEcr <= DateRevision() && (DateEcr > DateFinExercice() || EstCompteBilan(CptCode))) {
        balance.FieldByName(QStringLiteral("BAL_REV_NP1")).SetAsString(QStringLiteral("N"));
        Vider(balance, {"COL_CODE_REV_NP1", "COL_CODE_SUP_NP1"});
        DevaliderDesurvaliderCycle(cycle, true);
    }
    if (apres && DateEcr <= DateFinExercice() && EstCompteResultat(CptCode)) {
        ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE BALANCE SET BAL_REV_NP1 = \"N\", COL_CODE_REV_NP1 = \"\", "
                                               "COL_CODE_SUP_NP1 = \"\" WHERE CPT_CODE LIKE \"12*\""));
        DevaliderDesurvaliderCycle(RecupererCycleCompte12(), true);
    }
}

void TDataModuleBDDCompta::AjouterMontants(const QString& Suffixe, Currency Debit, Currency Credit)
{
    TZUBTable& balance = *FTableBALANCEBrute;
    if (Debit != 0)
        Ajouter(balance, QStringLiteral("BAL_DEB_N") + Suffixe, Debit);
    if (Credit != 0)
        Ajouter(balance, QStringLiteral("BAL_CRE_N") + Suffixe, Credit);
}

// The revision totals. A movement of N in a dossier revised after N changes none of them: the
// simulation entries are then marked to be rebuilt instead.
void TDataModuleBDDCompta::AjouterMontantsRevision(TDateTime DateEcr, Currency Debit, Currency Credit)
{
    if (DateRevisionApresExercice() && DateEcr <= DateFinExercice()) {
        TZUBTable& parametre = *FTablePARAMETRE;
        TField& initSimu = parametre.FieldByName(QStringLiteral("PAR_INIT_ECR_SIMU"));
        if (!initSimu.AsBoolean() && ExisteEcrituresSimulation()) {
            parametre.Edit();
            initSimu.SetAsBoolean(true);
            parametre.Post();
        }
        return;
    }
    if (DateRevision() > DateDebutExercice())
        AjouterMontants(DateEcr <= DateRevision() ? QStringLiteral("_REV") : QStringLiteral("P1_REV"), Debit, Credit);
}

void TDataModuleBDDCompta::GererDerevision(const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr,
                                           bool IgnorerRazVisasNp1)
{
    if (Debit == 0 && Credit == 0)
        return;
    TZUBTable& balance = *FTableBALANCEBrute;
    // The dossier's dates are read only where an answer depends on them: most movements are on an
    // account without visa, and each date is a lookup by name.
    if (balance.FindKey({Variant(CptCode)}) && CompteAvecVisa(balance)) {
        const bool n = DateEcr <= LimiteVisaN();
        const bool np1 = !IgnorerRazVisasNp1 && DateRevisionApresExercice() && DateEcr <= DateRevision() && (DateEcr > DateFinExercice() || EstCompteBilan(CptCode));
        if (n || np1)
            MarquerDerevision(Trim(CptCode), n, np1);
    }
    if (!EstCompteResultat(CptCode) || IgnorerRazVisasNp1)
        return;
    // The revision date after the exercise's end, the movement within the exercise: the revision
    // date is then after the movement, which most often it is not (no revision yet), and the
    // exercise's end is read only then.
    const TDateTime revision = DateRevision();
    if (revision <= DateEcr)
        return;
    const TDateTime fin = DateFinExercice();
    if (DateEcr <= fin && revision > fin) {
        for (balance.First(); !balance.Eof(); balance.Next())
            if (TexteChamp(balance, "CPT_CODE").startsWith(QStringLiteral("12")) && CompteAvecVisa(balance))
                MarquerDerevision(TexteChamp(balance, "CPT_CODE"), true, true);
        balance.FindKey({Variant(CptCode)});
    }
}

// Sets CD_N and/or CD_NP1 of the account's COMPTE_DEREVISE row, created when missing.
void TDataModuleBDDCompta::MarquerDerevision(const QString& CptCode, bool N, bool Np1)
{
    TZUBTable& derevise = *FTableCOMPTE_DEREVISE;
    if (derevise.FindKey({Variant(CptCode)})) {
        if ((!N || derevise.FieldByName(QStringLiteral("CD_N")).AsBoolean())
            && (!Np1 || derevise.FieldByName(QStringLiteral("CD_NP1")).AsBoolean()))
            return;
        derevise.Edit();
    } else {
        ZUBBdd::AjouterEnreg(derevise);
        derevise.FieldByName(QStringLiteral("CPT_CODE")).SetAsString(CptCode);
    }
    if (N)
        derevise.FieldByName(QStringLiteral("CD_N")).SetAsBoolean(true);
    if (Np1)
        derevise.FieldByName(QStringLiteral("CD_NP1")).SetAsBoolean(true);
    derevise.Post();
}

bool TDataModuleBDDCompta::DossierAvecCompteActif()
{
    return ZUBBdd::ExisteValeur(AliasBDDDossierCompta, QStringLiteral("COMPTE"), QStringLiteral("CPT_ACT"), QStringLiteral("O"));
}

// The web copy carries the totals of N and N+1 only, without revision totals or visas.
void TDataModuleBDDCompta::MAJBalanceMySQL(const QString& CptCode, const QString& CycCode, QChar CptCateg, Currency Debit,
                                           Currency Credit, TDateTime DateEcr)
{
    MAJBalanceMySQL(*FMySQLDataBaseDB_D_COMPTA, CptCode, CycCode, CptCateg, Debit, Credit, DateEcr);
}

void TDataModuleBDDCompta::MAJBalanceMySQL(TZUBDataBase& Copie, const QString& CptCode, const QString& CycCode, QChar CptCateg,
                                           Currency Debit, Currency Credit, TDateTime DateEcr)
{
    TZUBDataBase& copie = Copie;
    const QString suffixe = DateEcr > DateFinExercice() ? QStringLiteral("P1") : QString();
    const QString code = TexteCopieWeb(CptCode);
    // The row read with a lock, in the block that writes it back: inside a longer transaction of
    // the copy (a synchronisation's) a plain read gives the transaction's snapshot, and the total
    // written from it would drop a movement another connection committed since.
    TZUBBlocTransactionnel bloc(copie);
    auto requete = ZUBBdd::CreerRequete(
        copie,
        QStringLiteral("SELECT COMPTE.CPT_ACT, BALANCE.CPT_CODE, BALANCE.BAL_DEB_N%1 AS DEBIT, BALANCE.BAL_CRE_N%1 AS CREDIT "
                       "FROM COMPTE RIGHT JOIN BALANCE ON COMPTE.CPT_CODE = BALANCE.CPT_CODE WHERE BALANCE.CPT_CODE = %2 "
                       "FOR UPDATE")
            .arg(suffixe, code),
        true);
    const bool ligne = !requete->IsEmpty();
    const bool actif = ligne && VarToStr(requete->FieldByName(QStringLiteral("CPT_ACT")).Value()) == u"O";
    const QString activer = QStringLiteral("UPDATE COMPTE SET CPT_ACT = \"o\" WHERE (CPT_CODE = %1)").arg(code);
    if (!ligne) {
        ZUBBdd::ExecuterSQL(copie, QStringLiteral("INSERT INTO BALANCE (CPT_CODE, CPT_CATEG, CYC_CODE, BAL_DEB_N%1, BAL_CRE_N%1) "
                                                  "VALUES(%2, %3, %4, %5, %6)")
                                       .arg(suffixe, code, TexteCopieWeb(QString(CptCateg)), TexteCopieWeb(CycCode),
                                            ZUBValSQL::Monnaie(Debit), ZUBValSQL::Monnaie(Credit)));
        ZUBBdd::ExecuterSQL(copie, activer);
    } else if (Debit != 0 || Credit != 0) {
        if (!actif)
            ZUBBdd::ExecuterSQL(copie, activer);
        const Currency debit = ZUBFormater::ArrondiMonnetaire(
            (requete->FieldByName(QStringLiteral("DEBIT")).AsCurrency() + Debit).ToDouble());
        const Currency credit = ZUBFormater::ArrondiMonnetaire(
            (requete->FieldByName(QStringLiteral("CREDIT")).AsCurrency() + Credit).ToDouble());
        ZUBBdd::ExecuterSQL(copie, QStringLiteral("UPDATE BALANCE SET BAL_DEB_N%1 = %2, BAL_CRE_N%1 = %3 WHERE (CPT_CODE = %4)")
                                       .arg(suffixe, ZUBValSQL::Monnaie(debit), ZUBValSQL::Monnaie(credit), code));
    }
    bloc.Valider();
}
