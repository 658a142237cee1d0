// Changing, inserting and deleting lines of the loaded entry, and abandoning it.

#include "U_GenEcrGenerateur.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_GenEcrListes.h"
#include "U_GenEcrRepartition.h"
#include "U_Lettrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ThreadBalanceCpt.h"
#include "U_ZUBLog.h"
#include "U_ZUBValSQL.h"

#include <map>
#include <mutex>
#include <optional>

void RelireTablesEcritures(const QString& Objet)
{
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    const std::vector<TZUBTable*> tables{&dm.TableECRITURE(), &dm.TableLIGNE_ECRITURE(), &dm.TableBALANCEBrute(),
                                         &dm.TableCOMPTE(), &dm.TableCOMPTE_DEREVISE(), &dm.TablePARAMETRE()};
    try {
        // A record the refused write left being inserted or edited belongs to it: reading the
        // tables again would post it once more.
        for (TZUBTable* table : tables)
            if (table->Active() && table->State() != dsBrowse)
                table->Cancel();
        ZUBBdd::RafraichirTables(tables);
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("%1 : les tables n'ont pu être relues : %2").arg(Objet, QString::fromUtf8(e.what())));
    }
}

// A block of the generator's that failed: rolled back, and when it was its own (not an outer
// transaction's, whose owner decides), the module's tables are read again. What the block sent to
// the copy (CopieEcrite) goes back there too: the copy's change fails, and the copy takes the
// entry as absent until it is copied again.
void TGenererEcriture::AbandonnerBloc(std::optional<TZUBBlocTransactionnel>& Bloc, const QString& Cause,
                                      bool CopieEcrite)
{
    const bool propre = Bloc && Bloc->BlocOuvert();
    Bloc.reset();
    AbandonnerEcriture(propre, Cause, CopieEcrite);
}

void TGenererEcriture::AbandonnerEcriture(bool Propre, const QString& Cause, bool CopieEcrite)
{
    if (CopieEcrite && FCopieWeb->Ouverte())
        FCopieWeb->Echouer(Cause);
    if (Propre)
        RelireTablesEcritures(QStringLiteral("Ecriture %1").arg(FEcriture.ECR_CODE));
}

// ---- the changes of a loaded entry, held until Valider

namespace {

// The contents of the due date and analytic lists of some lines, to be put back in those lists.
class TContenusListes {
public:
    TContenusListes(const std::vector<TLigneEcriture>& Montrees, const std::vector<TLigneEcriture>& Chargees)
    {
        for (const std::vector<TLigneEcriture>* lignes : {&Montrees, &Chargees})
            for (const TLigneEcriture& l : *lignes) {
                if (auto e = std::dynamic_pointer_cast<TListeEcheances>(l.ListeEcheances))
                    FEcheances.emplace_back(e, *e);
                if (auto a = std::dynamic_pointer_cast<TListeAnalytique>(l.ListeAnalytique))
                    FAnalytiques.emplace_back(a, *a);
            }
    }
    void Remettre() const
    {
        for (const auto& [liste, contenu] : FEcheances)
            *liste = contenu;
        for (const auto& [liste, contenu] : FAnalytiques)
            *liste = contenu;
    }

private:
    std::vector<std::pair<std::shared_ptr<TListeEcheances>, TListeEcheances>> FEcheances;
    std::vector<std::pair<std::shared_ptr<TListeAnalytique>, TListeAnalytique>> FAnalytiques;
};

} // namespace

TErreurEcriture TGenererEcriture::RetenirChangement(const std::function<TErreurEcriture()>& Montrer,
                                                    std::function<TErreurEcriture()> Ecrire)
{
    if (!FEntreeChargee)
        FEntreeChargee = TEntreeChargee{LE, FEcriture, JnlOrg};
    std::vector<TErreurEcriture> acceptees;
    FAccepteesNotees = &acceptees;
    TErreurEcriture resultat = eeOk;
    try {
        resultat = Montrer();
    } catch (...) {
        FAccepteesNotees = nullptr;
        throw;
    }
    FAccepteesNotees = nullptr;
    if (resultat == eeOk)
        FChangementsRetenus.push_back({std::move(Ecrire), std::move(acceptees)});
    return resultat;
}

bool TGenererEcriture::ChangementRetenu(int NumLgn, std::function<void()> Ecrire)
{
    // Held from the loading on, its first change or not: given up, nothing of it was written.
    if (!FEcritureChargee || FRejeuChangements)
        return false;
    // A line the entry does not show is refused at the call, as when nothing is held: held, the
    // call would fail every validation of the entry.
    if (!IndiceLigneExiste(NumLgn))
        throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(NumLgn));
    if (!FEntreeChargee)
        FEntreeChargee = TEntreeChargee{LE, FEcriture, JnlOrg};
    FChangementsRetenus.push_back({[Ecrire = std::move(Ecrire)] {
                                       Ecrire();
                                       return eeOk;
                                   },
                                   {}});
    return true;
}

TErreurEcriture TGenererEcriture::EcrireChangementsRetenus(const std::function<void()>& Finir, bool& Rejoue)
{
    Rejoue = false;
    if (!FEntreeChargee && !FEcartConvRetenu)
        return eeOk;
    if (!FEntreeChargee)
        FEntreeChargee = TEntreeChargee{LE, FEcriture, JnlOrg};
    // The entry as the changes show it, kept for a replay that fails. The lines' due dates and
    // analytic rows are lists shared by the entry as shown and as loaded, which the replay's
    // writes fill or empty: their contents are kept too, so that a replay rolled back leaves none
    // of its rows in them (written again, a due date would be shown twice).
    std::vector<TLigneEcriture> montrees = LE;
    const TEcriture enteteMontree = FEcriture;
    const QString jnlMontre = JnlOrg;
    const TContenusListes listes(montrees, FEntreeChargee->Lignes);
    const auto reprendre = [&] {
        FRejeuChangements = false;
        FAccepteesRejeu = nullptr;
        LE = std::move(montrees);
        FEcriture = enteteMontree;
        JnlOrg = jnlMontre;
        listes.Remettre();
    };
    LE = FEntreeChargee->Lignes;
    FEcriture = FEntreeChargee->Entete;
    JnlOrg = FEntreeChargee->JnlOrg;
    FRejeuChangements = true;
    TErreurEcriture resultat = eeOk;
    try {
        OuvrirChangementCharge();
        if (FChangementCharge)
            VerifierLignesChargees();
        if (FEcartConvRetenu)
            FEcartConvRetenu();
        for (const TChangementRetenu& changement : FChangementsRetenus) {
            FAccepteesRejeu = &changement.Acceptees;
            resultat = changement.Ecrire();
            if (resultat != eeOk)
                break;
        }
        FAccepteesRejeu = nullptr;
        // What the validation writes of the entry goes with its changes, committed with them: a
        // stop leaves the validated entry whole or nothing of the change.
        if (resultat == eeOk) {
            Finir();
            TerminerChangementCharge();
        }
    } catch (const std::exception& e) {
        AbandonnerChangementCharge(QString::fromUtf8(e.what()));
        reprendre();
        throw;
    }
    if (resultat != eeOk) {
        // A check the dossier's state now refuses: the replay goes back whole, the changes stay held.
        AbandonnerChangementCharge(MessageErreurEcriture(resultat));
        reprendre();
        return resultat;
    }
    FRejeuChangements = false;
    FChangementsRetenus.clear();
    FEcartConvRetenu = nullptr;
    FEntreeChargee.reset();
    Rejoue = true;
    return eeOk;
}

void TGenererEcriture::OublierChangementsRetenus(bool Signaler)
{
    FEcartConvRetenu = nullptr;
    if (!FEntreeChargee)
        return;
    if (Signaler && !FChangementsRetenus.empty())
        ZUBLog::Signaler(QStringLiteral("Ecriture %1 : changements non validés abandonnés, l'écriture reste telle qu'enregistrée")
                             .arg(FEntreeChargee->Entete.ECR_CODE));
    LE = std::move(FEntreeChargee->Lignes);
    FEcriture = FEntreeChargee->Entete;
    JnlOrg = FEntreeChargee->JnlOrg;
    FEntreeChargee.reset();
    FChangementsRetenus.clear();
}

void TGenererEcriture::OuvrirChangementCharge()
{
    if (!FEcritureChargee || FChangementCharge || ExportIN())
        return;
    // The thread's movement under way first: it needs the lock the change holds.
    if (FThreadBalanceCpt)
        AppliquerEchecsBalance();
    if (EcrNetvaneExiste())
        FCopieWeb->Ecrire([&] { FCopieWeb->Ouvrir(FEcriture.ECR_CODE); });
    if (FThreadBalanceCpt)
        FExclusionBalanceCharge = std::unique_lock(FThreadBalanceCpt->SCThreadBalanceSuspendu);
    FLignesAvantChangement = LE;
    FEcritureAvantChangement = FEcriture;
    FChangementCharge = std::make_unique<TZUBTransactionEcriture>(DataModuleBDDCompta().DatabaseD_COMPTA());
}

namespace {

// The first column of a line the dossier holds otherwise than loaded, empty when none.
QString ColonneChangee(const TZUBQuery& Stockee, const TLigneEcriture& Chargee)
{
    auto c = [&Stockee](const char* Nom) -> const TField& { return Stockee.FieldByName(QString::fromLatin1(Nom)); };
    const std::pair<const char*, bool> egalites[] = {
        {"LE_LET", c("LE_LET").AsString() == Chargee.LE_LET},
        {"LE_LETP1", c("LE_LETP1").AsBoolean() == Chargee.LE_LETP1},
        {"LE_LET_PARTIEL", c("LE_LET_PARTIEL").AsBoolean() == Chargee.LE_LET_PARTIEL},
        {"LE_DATE_LET", c("LE_DATE_LET").AsDateTime() == Chargee.LE_DATE_LET},
        {"LE_RAPP", c("LE_RAPP").AsDateTime() == Chargee.LE_RAPP},
        {"LE_DEB_ORG", c("LE_DEB_ORG").AsCurrency() == Chargee.LE_DEB_ORG},
        {"LE_CRE_ORG", c("LE_CRE_ORG").AsCurrency() == Chargee.LE_CRE_ORG},
        {"CPT_CODE", c("CPT_CODE").AsString() == Chargee.CPT_CODE},
        {"LE_JOUR", c("LE_JOUR").AsInteger() == Chargee.LE_JOUR},
        {"LE_LIB", c("LE_LIB").AsString() == Chargee.LE_LIB},
        {"LE_PIECE", c("LE_PIECE").AsString() == Chargee.LE_PIECE},
    };
    for (const auto& [colonne, egale] : egalites)
        if (!egale)
            return QString::fromLatin1(colonne);
    return {};
}

} // namespace

void TGenererEcriture::VerifierLignesChargees() const
{
    const int ecriture = FEntreeChargee->Entete.ECR_CODE;
    auto stockees = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                         QStringLiteral("SELECT LE_CODE, LE_LET, LE_LETP1, LE_LET_PARTIEL, LE_DATE_LET, "
                                                        "LE_RAPP, LE_DEB_ORG, LE_CRE_ORG, CPT_CODE, LE_JOUR, LE_LIB, "
                                                        "LE_PIECE FROM LIGNE_ECRITURE WHERE ECR_CODE = %1")
                                             .arg(ecriture),
                                         true);
    std::map<int, QString> changees;
    for (stockees->First(); !stockees->Eof(); stockees->Next()) {
        const int code = stockees->FieldByName(QStringLiteral("LE_CODE")).AsInteger();
        for (const TLigneEcriture& chargee : FEntreeChargee->Lignes)
            if (chargee.LE_CODE == code)
                changees[code] = ColonneChangee(*stockees, chargee);
    }
    for (std::size_t i = 0; i < FEntreeChargee->Lignes.size(); ++i) {
        const TLigneEcriture& chargee = FEntreeChargee->Lignes[i];
        if (chargee.LE_CODE <= 0)
            continue;
        const auto trouvee = changees.find(chargee.LE_CODE);
        const QString cause = trouvee == changees.end()
                                  ? QStringLiteral("supprimée")
                                  : trouvee->second.isEmpty() ? QString()
                                                              : QStringLiteral("champ %1 changé").arg(trouvee->second);
        if (!cause.isEmpty())
            throw EGestion(QStringLiteral("Ecriture %1 : la ligne %2 (compte %3) a changé dans le dossier depuis son "
                                          "chargement (%4) : les changements ne sont pas écrits, rechargez l'écriture "
                                          "pour les refaire")
                               .arg(QString::number(ecriture), QString::number(i + 1), chargee.CPT_CODE, cause));
    }
}

void TGenererEcriture::TerminerChangementCharge()
{
    if (!FChangementCharge)
        return;
    try {
        // Held lines belong to the change: they are written inside its transaction.
        EcrireDifferes();
        FChangementCharge->Valider();
    } catch (const std::exception& e) {
        AbandonnerChangementCharge(QString::fromUtf8(e.what()));
        throw;
    }
    FChangementCharge.reset();
    FExclusionBalanceCharge = {};
    FLignesAvantChangement.clear();
}

void TGenererEcriture::AbandonnerChangementCharge(const QString& Cause)
{
    if (!FChangementCharge)
        return;
    const bool propre = FChangementCharge->Ouverte();
    FChangementCharge.reset();
    FExclusionBalanceCharge = {};
    // The letterings kept for the copy were rolled back with their marks.
    FLettrageRetenu.Vider();
    FMarquesLettrageRetenu.clear();
    AbandonnerEcriture(propre, Cause, true);
    // A caller's rollback is the caller's: the entry in memory is left as the change made it.
    if (propre) {
        LE = std::exchange(FLignesAvantChangement, {});
        FEcriture = FEcritureAvantChangement;
    }
}

namespace {

bool MontantChange(const TLigneEcriture& Ancienne, const TLigneEcriture& Nouvelle)
{
    return (Nouvelle.LE_DEB_ORG - Nouvelle.LE_CRE_ORG) != (Ancienne.LE_DEB_ORG - Ancienne.LE_CRE_ORG);
}

// A lettered line whose amount or account changes leaves its lettering.
bool LettreARetirer(const TLigneEcriture& Ancienne, const TLigneEcriture& Nouvelle)
{
    return !Ancienne.LE_LET.isEmpty() && (MontantChange(Ancienne, Nouvelle) || Ancienne.CPT_CODE != Nouvelle.CPT_CODE);
}

} // namespace

TLigneEcriture TGenererEcriture::LigneModifiee(int Index, const TLigneEcriture& EnregLigne, const TLigneEcriture& Ancienne)
{
    TLigneEcriture n = EnregLigne;
    if (MontantChange(Ancienne, n) && Ancienne.LE_RAPP != TDateTime())
        n.LE_RAPP = TDateTime();
    if (LettreARetirer(Ancienne, n)) {
        n.LE_LET.clear();
        n.LE_LETP1 = false;
        n.LE_LET_PARTIEL = false;
    }
    RenommerPrefixePiece(FEcriture, JnlOrg, Index == static_cast<int>(LE.size()) - 1, n.LE_PIECE, MsgPieceZUBAfficher);
    n = ControlerChaineEnregEcr(n);
    n.LE_CODE = Ancienne.LE_CODE;
    return n;
}

TErreurEcriture TGenererEcriture::ModifierEnregLigne(int Index, const TLigneEcriture& EnregLigne)
{
    if (!FEcritureChargee)
        return ModifierLigneChargee(Index, EnregLigne);
    return RetenirChangement(
        [&] {
            const TLigneEcriture ancienne = LLignes(Index);
            TLigneEcriture n = LigneModifiee(Index, EnregLigne, ancienne);
            if (const TErreurEcriture resultat = ControlerLigneAEcrire(n); resultat != eeOk)
                return resultat;
            ModifierEnregLigneCache(Index, n);
            if (LettreARetirer(ancienne, EnregLigne) && !ancienne.LE_LET_PARTIEL)
                RetirerLettreEnMemoire(ancienne.CPT_CODE, ancienne.LE_LET);
            return eeOk;
        },
        [this, Index, EnregLigne] { return ModifierLigneChargee(Index, EnregLigne); });
}

TErreurEcriture TGenererEcriture::ModifierLigneChargee(int Index, const TLigneEcriture& EnregLigne)
{
    EcrireDifferes();
    const TLigneEcriture ancienne = LLignes(Index);
    TLigneEcriture n = LigneModifiee(Index, EnregLigne, ancienne);
    const bool delettrer = LettreARetirer(ancienne, EnregLigne);
    const TErreurEcriture resultat = ExportIN() ? eeOk : delettrer ? EcrireLigneDelettree(n, ancienne) : EcrireLigne(n);
    if (resultat != eeOk)
        return resultat;
    ModifierEnregLigneCache(Index, n);
    CompleterAnalytique(n, n.LE_CODE);
    return resultat;
}

TErreurEcriture TGenererEcriture::EcrireLigneDelettree(TLigneEcriture& L, const TLigneEcriture& Ancienne)
{
    // The copy's change opens before the dossier's transaction, which it would otherwise take
    // for a caller's: the line's copy goes on as one of its writes.
    if (EcrNetvaneExiste())
        FCopieWeb->Ecrire([&] { FCopieWeb->Ouvrir(FEcriture.ECR_CODE); });
    TLettrageChangement lettrage;
    std::optional<TZUBTransactionEcriture> transaction(std::in_place, DataModuleBDDCompta().DatabaseD_COMPTA());
    try {
        // A line refused by its checks wrote nothing of its lettering: what it wrote stands.
        if (const TErreurEcriture resultat = EcrireLigne(L); resultat != eeOk) {
            transaction->Valider();
            return resultat;
        }
        // The line's row went without its letter: its group's statements no longer find it.
        lettrage = LettrerDansLeDossier(Ancienne.CPT_CODE, [&](TLettrage& Lettrage) {
            if (Ancienne.LE_LET_PARTIEL)
                Lettrage.DelettrerLignePartiel(Ancienne.LE_CODE);
            else
                Lettrage.DelettrerGroupe(Ancienne.LE_LET, true);
        }, {Ancienne.LE_CODE});
        transaction->Valider();
    } catch (const std::exception& e) {
        // Rolled back whole (or by the caller, whose transaction it was): what the change sent
        // to the copy goes back too.
        const bool propre = transaction->Ouverte();
        transaction.reset();
        AbandonnerEcriture(propre, QString::fromUtf8(e.what()), true);
        throw;
    }
    if (!Ancienne.LE_LET_PARTIEL)
        RetirerLettreEnMemoire(Ancienne.CPT_CODE, Ancienne.LE_LET);
    CopierLettrage(lettrage);
    return eeOk;
}

TErreurEcriture TGenererEcriture::MontrerLigneAjoutee(TLigneEcriture Ligne, int IndexInsert)
{
    NettoyerTextesLigne(Ligne);
    if (const TErreurEcriture resultat = ControlerLigneAEcrire(Ligne); resultat != eeOk)
        return resultat;
    if (IndexInsert < 0)
        LE.push_back(std::move(Ligne));
    else
        LE.insert(LE.begin() + qMin<int>(IndexInsert, static_cast<int>(LE.size())), std::move(Ligne));
    return eeOk;
}

TErreurEcriture TGenererEcriture::InsererEnregLigne(int Index, const TLigneEcriture& EnregLigne)
{
    if (!FEcritureChargee)
        return InsererLigneChargee(Index, EnregLigne);
    return RetenirChangement(
        [&] {
            if (const TErreurEcriture resultat = MontrerLigneAjoutee(EnregLigne, Index); resultat != eeOk)
                return resultat;
            for (std::size_t i = static_cast<std::size_t>(Index) + 1; i < LE.size(); ++i)
                ++LE[i].LE_ORDRE;
            return eeOk;
        },
        [this, Index, EnregLigne] { return InsererLigneChargee(Index, EnregLigne); });
}

TErreurEcriture TGenererEcriture::InsererLigneChargee(int Index, const TLigneEcriture& EnregLigne)
{
    const TErreurEcriture resultat = AjouterEnregLigne(EnregLigne, Index);
    if (resultat != eeOk)
        return resultat;
    const TLigneEcriture& nouvelle = LE[static_cast<std::size_t>(Index)];
    if (!ExportIN()) {
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                            QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_ORDRE = LE_ORDRE + 1 WHERE ((ECR_CODE = %1) AND "
                                           "(LE_ORDRE >= %2) AND (LE_CODE <> %3))")
                                .arg(QString::number(FEcriture.ECR_CODE), QString::number(EnregLigne.LE_ORDRE),
                                     QString::number(nouvelle.LE_CODE)));
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableLIGNE_ECRITURE()});
        if (DossierPublieSurWeb(false) && EcrNetvaneExiste())
            FCopieWeb->Ecrire([&] {
                FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
                ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                    QStringLiteral("UPDATE ECRITURE INNER JOIN LIGNE_ECRITURE ON ECRITURE.ECR_CODE = "
                                                   "LIGNE_ECRITURE.ECR_CODE SET LIGNE_ECRITURE.LE_ORDRE = LE_ORDRE + 1 WHERE "
                                                   "((ECR_CODE_MDB = %1) AND (LE_ORDRE >= %2) AND (LE_CODE_MDB <> %3))")
                                        .arg(QString::number(FEcriture.ECR_CODE), QString::number(EnregLigne.LE_ORDRE),
                                             QString::number(nouvelle.LE_CODE)));
            });
    }
    for (std::size_t i = static_cast<std::size_t>(Index) + 1; i < LE.size(); ++i)
        ++LE[i].LE_ORDRE;
    return eeOk;
}

void TGenererEcriture::SupprimerEnregLigne(int NumLgn)
{
    if (!FEcritureChargee) {
        SupprimerLigneChargee(NumLgn);
        return;
    }
    RetenirChangement(
        [&] {
            const TLigneEcriture l = LLignes(NumLgn);
            if (!l.LE_LET.trimmed().isEmpty() && !l.LE_LET_PARTIEL)
                RetirerLettreEnMemoire(l.CPT_CODE, l.LE_LET);
            RetirerLigne(NumLgn);
            return eeOk;
        },
        [this, NumLgn] {
            SupprimerLigneChargee(NumLgn);
            return eeOk;
        });
}

void TGenererEcriture::SupprimerLigneChargee(int NumLgn)
{
    EcrireDifferes();
    const TLigneEcriture l = LLignes(NumLgn);
    // A held line dropped with its transaction was never written: nothing of it remains.
    if (l.LE_CODE == CodeNonEcrit) {
        RetirerLigne(NumLgn);
        return;
    }
    if (!ExportIN()) {
        TDataModuleBDDCompta& dm = DataModuleBDDCompta();
        if (!dm.TableECRITURE().FindKey({Variant(FEcriture.ECR_CODE)}))
            throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(FEcriture.ECR_CODE));
        TZUBTable& lignes = TableLignesAJour();
        if (!lignes.Locate(QStringLiteral("LE_CODE"), {Variant(l.LE_CODE)}))
            throw EGestion(QStringLiteral("Ligne écriture %1 non trouvée !").arg(l.LE_CODE));
        const QString compte = lignes.FieldByName(QStringLiteral("CPT_CODE")).AsString();
        const Currency debit = -lignes.FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency();
        const Currency credit = -lignes.FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency();
        const TDateTime date = DateLigne(l.LE_JOUR);
        // The copy follows after the dossier's rows, as one of the change's writes.
        const bool copier = DossierPublieSurWeb(false) && !IgnorerSynchroMySQL();
        // The line goes whole or stays whole: its balance movement, lettering, analytic rows and
        // due dates go back with a row the database refuses to delete. The balance thread shares
        // the connection: it must not write into the block meanwhile.
        std::unique_lock<std::recursive_mutex> exclusion;
        if (FThreadBalanceCpt)
            exclusion = std::unique_lock(FThreadBalanceCpt->SCThreadBalanceSuspendu);
        std::optional<TZUBBlocTransactionnel> bloc(std::in_place, dm.DatabaseD_COMPTA());
        try {
            if (FMAJBalance)
                dm.MAJBalance(compte, debit, credit, date, true, FIgnorerRazVisasRevNp1, true, FRazVisasRevCompte);
            else
                dm.GererDerevision(compte, debit, credit, date, FIgnorerRazVisasRevNp1);
            if (!l.LE_LET.trimmed().isEmpty()) {
                if (l.LE_LET_PARTIEL)
                    DelettrerLignePartielle(l);
                else
                    SupprimerLettrage(l.CPT_CODE, l.LE_LET);
            }
            SupprimerAnalytiqueLigne(l.LE_CODE);
            ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                                QStringLiteral("DELETE * FROM ECHEANCE WHERE (LE_CODE = %1)").arg(l.LE_CODE));
            if (!lignes.Locate(QStringLiteral("LE_CODE"), {Variant(l.LE_CODE)}))
                throw EGestion(QStringLiteral("Ligne écriture %1 non trouvée !").arg(l.LE_CODE));
            ZUBBdd::SupprimerEnreg(lignes);
            bloc->Valider();
        } catch (const std::exception& e) {
            // Only an undone lettering was sent to the copy before the line's row.
            AbandonnerBloc(bloc, QString::fromUtf8(e.what()), copier && !l.LE_LET.trimmed().isEmpty());
            throw;
        }
        exclusion = {};
        if (copier)
            FCopieWeb->Ecrire([&] {
                FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
                SupprimerAnalytiqueLigneMySQL(l.LE_CODE);
                ZUBBdd::ExecuterSQL(dm.MySQLDataBaseDB_D_COMPTA(),
                                    QStringLiteral("DELETE ECHEANCE FROM LIGNE_ECRITURE INNER JOIN ECHEANCE ON "
                                                   "LIGNE_ECRITURE.LE_CODE = ECHEANCE.LE_CODE WHERE "
                                                   "LIGNE_ECRITURE.LE_CODE_MDB = %1")
                                        .arg(l.LE_CODE));
                ZUBBdd::ExecuterSQL(dm.MySQLDataBaseDB_D_COMPTA(),
                                    QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE (LE_CODE_MDB = %1)").arg(l.LE_CODE));
                if (FMAJBalance)
                    dm.MAJBalanceCopie(compte, debit, credit, date);
            });
    }
    RetirerLigne(NumLgn);
}

void TGenererEcriture::Annuler()
{
    // The copy's change under way (the entry's rows sent so far) is not committed here: the
    // entry's removal joins it, so that the copy follows the dossier's outcome, or keeps what it
    // held before the change when the dossier refuses the removal.
    FExercice.reset();
    // The changes held are given up: the entry goes as stored, its conversion line with it.
    std::function<void()> ecartConv = std::exchange(FEcartConvRetenu, nullptr);
    OublierChangementsRetenus(false);
    // Every row of the entry goes: those held back are never written. A held header is, so that
    // the lines held with it are written and taken back, their balances with them, as any other.
    FEcheancesDifferees.clear();
    EcrireEnteteDifferee();
    if (FEcriture.ECR_CODE > 0 && !ExportIN()) {
        // Held lines cannot be written inside a block: they are, before it.
        EcrireDifferes();
        // The entry goes whole or stays whole, its lines with it.
        // The balance thread shares the connection: it must not write into the block meanwhile.
        std::unique_lock<std::recursive_mutex> exclusion;
        if (FThreadBalanceCpt)
            exclusion = std::unique_lock(FThreadBalanceCpt->SCThreadBalanceSuspendu);
        const std::vector<TLigneEcriture> lignes = LE;
        std::optional<TZUBBlocTransactionnel> bloc(std::in_place, DataModuleBDDCompta().DatabaseD_COMPTA());
        try {
            if (ecartConv)
                ecartConv();
            SupprimerEcritureDuDossier();
            bloc->Valider();
        } catch (const std::exception& e) {
            LE = lignes;
            FEcartConvRetenu = std::move(ecartConv);
            AbandonnerBloc(bloc, QString::fromUtf8(e.what()), true);
            AbandonnerChangementCharge(QString::fromUtf8(e.what()));
            throw;
        }
        exclusion = {};
    } else if (FEcriture.ECR_CODE > 0) {
        for (int i = static_cast<int>(LE.size()) - 1; i >= 0; --i)
            SupprimerLigneChargee(i);
    } else {
        // An exported entry: nothing was written.
        while (!LE.empty())
            RetirerLigne(static_cast<int>(LE.size()) - 1);
    }
    // The copy loses the entry whole, or keeps it whole.
    TerminerCopieWeb();
    FDerNumEcrValidee = -2;
}

// The entry's lines, then its header, and the references made to it.
void TGenererEcriture::SupprimerEcritureDuDossier()
{
    for (int i = static_cast<int>(LE.size()) - 1; i >= 0; --i)
        SupprimerLigneChargee(i);
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    TZUBTable& ecritures = dm.TableECRITURE();
    if (ecritures.FieldByName(QStringLiteral("ECR_CODE")).AsInteger() != FEcriture.ECR_CODE)
        ecritures.FindKey({Variant(FEcriture.ECR_CODE)});
    if (ecritures.FieldByName(QStringLiteral("ECR_CODE")).AsInteger() != FEcriture.ECR_CODE)
        throw EGestion(QStringLiteral("Table écriture désynchronisée !"));
    ZUBBdd::SupprimerEnreg(ecritures);
    if (!FEcriture.ECR_REF.isEmpty())
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                            QStringLiteral("UPDATE ECRITURE SET ECR_REF = \"\" WHERE (ECR_REF = %1)")
                                .arg(ZUBValSQLJet::Texte(QStringLiteral(">") + FEcriture.ECR_REF)));
    if (DossierPublieSurWeb(false))
        FCopieWeb->Ecrire([&] {
            FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
            ZUBBdd::ExecuterSQL(dm.MySQLDataBaseDB_D_COMPTA(),
                                QStringLiteral("DELETE FROM ECRITURE WHERE (ECR_CODE_MDB = %1)").arg(FEcriture.ECR_CODE));
        });
}
