// The lines of the in-memory generator: a line is a record of the current entry (ListeLigneEcr)
// and a row of the line table, tied by LE_CODE. Posting a row checks it, computes its pivot
// amounts and queues its balance movements.

#include "U_GenEcrLocal.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_GenEcrCompte.h"
#include "U_GenEcrGenerateur.h"
#include "U_GenEcrListes.h"
#include "U_Lettrage.h"
#include "U_GenEcrRepartition.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBFormater.h"
#include "U_ZUBLog.h"
#include "U_ZUBTable.h"

#include <optional>

TErreurEcriture TGenererEcritureLocale::AjouterLigne(
    quint8 LeJour, const QString& LePiece, const QString& LeFacture, const QString& LeLib, const QString& LeLet,
    bool LeLetP1, TDateTime LeRapp, TDateTime LeAnc, Currency LeDebOrg, Currency LeCreOrg, const QString& CptCode,
    int LeFolio, int LeValEcr, int LeBqeDossier, int LeBqeTiers, QChar LeRegl, const QString& TvaCode, Currency LeQte,
    const QString& UnCode, const QString& LeCptTrf, const QString& LeGed, double LeTaux, TDateTime LeDateTva,
    const QString& LeNote, bool LeLetPartiel, const QString& LeChampLibre1, const QString& LeChampLibre2,
    Currency LeQte2, const QString& UnCode2, TDateTime LeDateLet, const QString& LeInfosEic, int OrigineAnaLECode)
{
    TLigneEcriture l = NouvelleLigneEcriture(qMax(0, NbLignes()), LeJour, LePiece, LeFacture, LeLib, LeLet, LeLetP1,
                                             LeRapp, LeAnc, LeDebOrg, LeCreOrg, CptCode, LeFolio, LeValEcr, LeBqeDossier,
                                             LeBqeTiers, LeRegl, TvaCode, LeQte, UnCode, LeCptTrf, LeGed, LeTaux,
                                             LeDateTva, LeNote, LeLetPartiel, LeChampLibre1, LeChampLibre2, LeQte2,
                                             UnCode2, LeDateLet, OrigineAnaLECode);
    l.LE_INFOS_EIC = LeInfosEic;
    if (FImportLigne) l.LE_IMPORT = FImportLigne();
    return AjouterEnregLigne(l, -1);
}

TErreurEcriture TGenererEcritureLocale::AjouterLigne(quint8 LeJour, const QString& LePiece, const QString& LeFacture,
                                                     const QString& LeLib, Currency LeDebOrg, Currency LeCreOrg,
                                                     const QString& CptCode, const QString& TvaCode, double LeTaux,
                                                     TDateTime LeDateTva, QChar LeRegl, Currency LeQte,
                                                     const QString& UnCode, const QString& LeGed, const QString& LeNote,
                                                     bool LeLetPartiel, Currency LeQte2, const QString& UnCode2,
                                                     const QString& LeInfosEic)
{
    return AjouterLigne(LeJour, LePiece, LeFacture, LeLib, QString(), false, TDateTime(), TDateTime(), LeDebOrg,
                        LeCreOrg, CptCode, 0, 0, 0, 0, LeRegl, TvaCode, LeQte, UnCode, QString(), LeGed, LeTaux,
                        LeDateTva, LeNote, LeLetPartiel, QString(), QString(), LeQte2, UnCode2, TDateTime(), LeInfosEic,
                        -1);
}

TErreurEcriture TGenererEcritureLocale::AjouterEnregLigne(const TLigneEcriture& EnregLigne, int IndexInsert)
{
    TLigneEcriture ligne = ControlerChaineEnregEcr(EnregLigne);
    PartagerTextes(ligne);
    const TErreurEcriture code = ExportIN() ? ControlerLigne(ligne) : PosterLigne(ligne);
    if (code != eeOk) return code;
    if (ExportIN()) ligne.LE_CODE = CodeExportIN;
    int index = IndexInsert;
    if (IndexInsert < 0 || IndexInsert >= int(ListeLigneEcr.size())) {
        ListeLigneEcr.push_back(std::move(ligne));
        index = int(ListeLigneEcr.size()) - 1;
    } else {
        ListeLigneEcr.insert(ListeLigneEcr.begin() + IndexInsert, std::move(ligne));
    }
    RepartirAutomatiquement(index);
    return eeOk;
}

// A piece, label or invoice equal to the previous line's, and an account code met before, take
// the copy already held: the rows of a large import repeat them, line after line.
void TGenererEcritureLocale::PartagerTextes(TLigneEcriture& Ligne)
{
    if (!ListeLigneEcr.empty()) {
        const TLigneEcriture& precedente = ListeLigneEcr.back();
        for (QString TLigneEcriture::*texte :
             {&TLigneEcriture::LE_PIECE, &TLigneEcriture::LE_LIB, &TLigneEcriture::LE_FACTURE})
            if (Ligne.*texte == precedente.*texte) Ligne.*texte = precedente.*texte;
    }
    Ligne.CPT_CODE = *FComptesPartages.insert(Ligne.CPT_CODE);
}

TErreurEcriture TGenererEcritureLocale::InsererEnregLigne(int Index, const TLigneEcriture& EnregLigne)
{
    const TErreurEcriture code = AjouterEnregLigne(EnregLigne, Index);
    if (code != eeOk) return code;
    for (int i = Index + 1; i < int(ListeLigneEcr.size()); ++i) {
        TLigneEcriture& l = ListeLigneEcr[std::size_t(i)];
        ++l.LE_ORDRE;
        const auto it = FDonnees.Lignes.find(l.LE_CODE);
        if (it != FDonnees.Lignes.end()) ++it->second.Ligne.LE_ORDRE;
    }
    return eeOk;
}

void TGenererEcritureLocale::ControlerLigneBloquant(const TLigneEcriture& Ligne) const
{
    const TDateTime date = ControlerDateEtMontantsLigne(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, Ligne, FSaisieMasque,
                                                        ExerciceEcriture().Debut);
    if (ListeLigneEcr.empty() || Ligne.LE_CODE != CodeNonEcrit) return;
    const TDateTime premiere = DateLigne(ListeLigneEcr.front().LE_JOUR);
    // A line on the first line's day is on its side of the exercise's end.
    if (date == premiere) return;
    const TDateTime fin = ExerciceEcriture().Fin;
    if ((premiere <= fin) != (date <= fin))
        throw EGestion(QStringLiteral("Impossible de créer une écriture à cheval sur N et N+1 !"));
}

void TGenererEcritureLocale::ConvertirPivot(const TLigneEcriture& Ligne, QChar Exercice, Currency& DebPiv,
                                            Currency& CrePiv) const
{
    if (FEcriture.ECR_MON == Exercice) {
        DebPiv = Ligne.LE_DEB_ORG;
        CrePiv = Ligne.LE_CRE_ORG;
        return;
    }
    const TDateTime date = DateLigne(Ligne.LE_JOUR);
    DebPiv = ConvertirMontant(Exercice, FEcriture.ECR_MON, date, Ligne.LE_DEB_ORG, Ligne.LE_TAUX);
    CrePiv = ConvertirMontant(Exercice, FEcriture.ECR_MON, date, Ligne.LE_CRE_ORG, Ligne.LE_TAUX);
}

// Checks the line and writes its row: a new row for a line of code -1, else the row of its
// code. The balance follows: the new amounts for a new line; for a changed line the old amounts
// taken back and the new ones booked when its account or period side changed, else the difference.
TErreurEcriture TGenererEcritureLocale::PosterLigne(TLigneEcriture& Ligne)
{
    if (FEcriture.ECR_ANNEE == 0) throw EGestion(QStringLiteral("Aucune écriture en cours !"));
    // The line checks' own reading of the chart answers first: most lines name a known account.
    if (FCreerCompte && FMemo.GenreCompte(Ligne.CPT_CODE) == TMemoControles::TGenreCompte::Absent) {
        const TErreurEcriture compte = CreerCompteSiAbsent(*this, Ligne.CPT_CODE, QString(), FGenCompteAuto,
                                                           FAutoriserCreationCptSansFct, TypeTVADossier, FListMsgGen);
        if (compte != eeOk) return compte;
    }
    ControlerLigneBloquant(Ligne);
    const TErreurEcriture code = ControlerLigne(Ligne);
    if (code != eeOk) return code;
    const bool nouvelle = Ligne.LE_CODE == CodeNonEcrit;
    // The row a changed line replaces; a new line has none.
    std::optional<TLigneLocale> ancienne;
    if (!nouvelle) {
        const auto it = FDonnees.Lignes.find(Ligne.LE_CODE);
        if (it == FDonnees.Lignes.end()) throw EGestion(QStringLiteral("Ligne %1 non trouvée").arg(Ligne.LE_CODE));
        ancienne = it->second;
    }
    TLigneLocale r{Ligne};
    r.Ligne.LE_CODE = nouvelle ? --LeCodeMinimum : Ligne.LE_CODE;
    r.Ligne.ListeEcheances.reset();
    r.Ligne.ListeAnalytique.reset();
    r.Ligne.LE_CONV = false;
    // The exercise's currency is read once for the entry: the dossier's record is read by name.
    const QChar exercice = ExerciceEcriture().Monnaie;
    if (FEcriture.ECR_MON == exercice) r.Ligne.LE_TAUX = 1.0;
    ConvertirPivot(Ligne, exercice, r.LE_DEB_PIV, r.LE_CRE_PIV);
    r.ECR_CODE = FEcriture.ECR_CODE;
    if (ancienne) r.LE_URL = ancienne->LE_URL;
    if (FSurAvantValiderLIGNE_ECRITURE) FSurAvantValiderLIGNE_ECRITURE(*this);
    FLeCodeCourant = r.Ligne.LE_CODE;
    Ligne.LE_CODE = r.Ligne.LE_CODE;
    Ligne.LE_TAUX = r.Ligne.LE_TAUX;
    const Currency debPiv = r.LE_DEB_PIV;
    const Currency crePiv = r.LE_CRE_PIV;
    // A new code is below every code held: its row goes first.
    if (nouvelle)
        FDonnees.Lignes.emplace_hint(FDonnees.Lignes.begin(), Ligne.LE_CODE, std::move(r));
    else
        FDonnees.Lignes[Ligne.LE_CODE] = std::move(r);

    if (EcrNetvaneExiste()) {
        MettreEnFileCompteWeb(Ligne.CPT_CODE);
        MettreEnFileLigneWeb(Ligne, debPiv, crePiv);
    }
    const TDateTime date = DateLigne(Ligne.LE_JOUR);
    if (nouvelle) {
        MouvementBalance(Ligne.CPT_CODE, debPiv, crePiv, date, false);
        return eeOk;
    }
    const TLigneLocale& avant = *ancienne;
    const TDateTime dateAvant = DateLigne(avant.Ligne.LE_JOUR);
    const bool changeCote = (dateAvant <= DateRevision()) != (date <= DateRevision()) ||
                            (dateAvant <= DateFinExercice()) != (date <= DateFinExercice());
    if (avant.Ligne.CPT_CODE != Ligne.CPT_CODE || changeCote) {
        MouvementBalance(avant.Ligne.CPT_CODE, -avant.LE_DEB_PIV, -avant.LE_CRE_PIV, dateAvant, false);
        MouvementBalance(Ligne.CPT_CODE, debPiv, crePiv, date, false);
    } else if (avant.LE_DEB_PIV != debPiv || avant.LE_CRE_PIV != crePiv) {
        MouvementBalance(Ligne.CPT_CODE, debPiv - avant.LE_DEB_PIV, crePiv - avant.LE_CRE_PIV, date, false);
    }
    return eeOk;
}

TErreurEcriture TGenererEcritureLocale::ModifierEnregLigne(int Index, const TLigneEcriture& EnregLigne)
{
    const TLigneEcriture ancienne = Ligne(Index);
    TLigneEcriture nouvelle = EnregLigne;
    const bool memesMontants =
        nouvelle.LE_DEB_ORG - nouvelle.LE_CRE_ORG == ancienne.LE_DEB_ORG - ancienne.LE_CRE_ORG;
    if (!memesMontants && double(ancienne.LE_RAPP) != 0) nouvelle.LE_RAPP = TDateTime();
    const bool delettrer = !ancienne.LE_LET.trimmed().isEmpty() &&
                           !(memesMontants && ancienne.CPT_CODE == nouvelle.CPT_CODE);
    if (delettrer) {
        nouvelle.LE_LET.clear();
        nouvelle.LE_LETP1 = false;
        nouvelle.LE_LET_PARTIEL = false;
    }
    RenommerPrefixePiece(FEcriture, JnlOrg, Index == int(ListeLigneEcr.size()) - 1, nouvelle.LE_PIECE,
                         MsgPieceZUBAfficher);
    nouvelle = ControlerChaineEnregEcr(nouvelle);
    nouvelle.LE_CODE = ancienne.LE_CODE;
    const TErreurEcriture code = ExportIN() ? eeOk : PosterLigne(nouvelle);
    if (code != eeOk) return code;
    nouvelle.ListeEcheances = ancienne.ListeEcheances;
    nouvelle.ListeAnalytique = ancienne.ListeAnalytique;
    ListeLigneEcr[std::size_t(Index)] = nouvelle;
    // Lettering is undone in the dossier only for a line stored there, by the run that writes
    // the change; the group's other lines held lose it here. After the line's own record is the
    // new one: the group's rows take their records, and the old amounts would be written back.
    if (delettrer && ancienne.LE_CODE > 0 && !ExportIN()) {
        if (ancienne.LE_LET_PARTIEL)
            FDonnees.Delettrages.append({FEcriture.ECR_CODE, ancienne.CPT_CODE, ancienne.LE_LET, ancienne.LE_CODE});
        else
            SupprimerLettrage(ancienne.CPT_CODE, ancienne.LE_LET);
    }
    RepartirAutomatiquement(Index);
    return eeOk;
}

void TGenererEcritureLocale::SupprimerLettrage(const QString& CptCode, const QString& LeLet)
{
    for (TLigneEcriture& l : ListeLigneEcr) {
        if (l.CPT_CODE != CptCode || l.LE_LET != LeLet) continue;
        l.LE_LET.clear();
        l.LE_LETP1 = false;
        l.LE_LET_PARTIEL = false;
        const auto it = FDonnees.Lignes.find(l.LE_CODE);
        if (it != FDonnees.Lignes.end()) it->second.Ligne = l;
    }
    if (!ExportIN()) FDonnees.Delettrages.append({FEcriture.ECR_CODE, CptCode, LeLet, 0});
}

void TGenererEcritureLocale::SupprimerTousLesLettrages()
{
    // A copy of each line: removing a group changes the lines held.
    for (std::size_t i = 0; i < ListeLigneEcr.size(); ++i) {
        const TLigneEcriture l = ListeLigneEcr[i];
        if (l.LE_LET.trimmed().isEmpty()) continue;
        if (l.LE_LET_PARTIEL) {
            if (l.LE_CODE > 0 && !ExportIN()) FDonnees.Delettrages.append({FEcriture.ECR_CODE, l.CPT_CODE, l.LE_LET, l.LE_CODE});
        } else
            SupprimerLettrage(l.CPT_CODE, l.LE_LET);
    }
}

void TGenererEcritureLocale::ModifierEnregLigneCache(int Index, const TLigneEcriture& Ligne_)
{
    Ligne(Index) = Ligne_;
}

// A line takes its balance movement back in the queue, so that a run that fails leaves no
// movement of it behind; a stored line's rows and lettering go with the run that writes its
// entry's change (at once while Annuler removes the entry), so that a change given up leaves it.
void TGenererEcritureLocale::SupprimerEnregLigne(int NumLgn)
{
    const TLigneEcriture l = Ligne(NumLgn);
    if (ExportIN()) {
        ListeLigneEcr.erase(ListeLigneEcr.begin() + NumLgn);
        return;
    }
    int code = l.LE_CODE;
    auto it = FDonnees.Lignes.find(code);
    if (it == FDonnees.Lignes.end()) {
        code = ObtenirLeCodeDistant(FEcriture.ECR_CODE, code);
        it = FDonnees.Lignes.find(code);
    }
    if (code > 0 && FSupprimerAussitot)
        SupprimerLigneStockee(l, code, it != FDonnees.Lignes.end() ? &it->second : nullptr);
    else if (code > 0)
        RetenirSuppressionStockee(l, code, it != FDonnees.Lignes.end() ? &it->second : nullptr);
    else if (it != FDonnees.Lignes.end())
        MouvementBalance(l.CPT_CODE, -it->second.LE_DEB_PIV, -it->second.LE_CRE_PIV, DateLigne(l.LE_JOUR), false);
    if (it != FDonnees.Lignes.end()) FDonnees.Lignes.erase(it);
    // Nothing queued for the line is written once it is gone.
    for (int c : {l.LE_CODE, code}) {
        FDonnees.Echeances.removeIf([c](const TEcheance& e) { return e.LE_CODE == c; });
        FDonnees.Analytique.removeIf([c](const TAnalytique& a) { return a.LE_CODE == c; });
        FDonnees.RepartTVA.removeIf([c](const TRepartitionTVA& r) { return r.LE_CODE == c; });
        FDonnees.EcheancesASupprimer.removeAll(c);
    }
    ListeLigneEcr.erase(ListeLigneEcr.begin() + NumLgn);
}

// A stored line deleted from its loaded entry waits for the run: its balance movement (Rangee,
// the line as the generator holds it, when it does) queued, its lettering and rows written in the
// run's closing block.
void TGenererEcritureLocale::RetenirSuppressionStockee(const TLigneEcriture& L, int Code, const TLigneLocale* Rangee)
{
    if (Rangee) MouvementBalance(L.CPT_CODE, -Rangee->LE_DEB_PIV, -Rangee->LE_CRE_PIV, DateLigne(L.LE_JOUR), false);
    if (!L.LE_LET.trimmed().isEmpty())
        FDonnees.Delettrages.append({FEcriture.ECR_CODE, L.CPT_CODE, L.LE_LET, L.LE_LET_PARTIEL ? Code : 0});
    FDonnees.LignesStockeesSupprimees.append({FEcriture.ECR_CODE, Code, DossierPublieSurWeb(false) && !IgnorerSynchroMySQL()});
}

// A line of the dossier goes at once, whole or not at all: its balance movement (Rangee, the line
// as the generator holds it, when it does), lettering, analytic rows, due dates, VAT splits and
// row in one block; a refusal rolls it back, the module's tables are read again, and the refusal
// travels up with the line still in the entry. The copy follows once the dossier's rows are gone.
void TGenererEcritureLocale::SupprimerLigneStockee(const TLigneEcriture& L, int Code, const TLigneLocale* Rangee)
{
    std::optional<TZUBBlocTransactionnel> bloc(std::in_place, DataModuleBDDCompta().DatabaseD_COMPTA());
    try {
        if (Rangee) MouvementBalance(L.CPT_CODE, -Rangee->LE_DEB_PIV, -Rangee->LE_CRE_PIV, DateLigne(L.LE_JOUR), true);
        if (!L.LE_LET.trimmed().isEmpty()) Delettrer({FEcriture.ECR_CODE, L.CPT_CODE, L.LE_LET, L.LE_LET_PARTIEL ? Code : 0});
        SupprimerRangeesLigneStockee(Code);
        bloc->Valider();
    } catch (...) {
        const bool propre = bloc->BlocOuvert();
        bloc.reset();
        if (propre) RelireTablesEcritures(QStringLiteral("Ligne %1").arg(Code));
        throw;
    }
    if (DossierPublieSurWeb(false) && !IgnorerSynchroMySQL()) SupprimerLigneStockeeDeLaCopie(Code);
}

// The lettering and stored lines the entry's changes took away, still queued, written now inside
// the caller's block (Annuler's): the entry goes as stored. Their movements stay queued.
void TGenererEcritureLocale::EcrireRetraitsEnAttente(int Code, int Distant)
{
    const auto deLEntree = [Code, Distant](const auto& R) { return R.ECR_CODE == Code || R.ECR_CODE == Distant; };
    for (const TDelettrage& d : std::as_const(FDonnees.Delettrages))
        if (deLEntree(d)) Delettrer(d);
    for (const TLigneStockeeSupprimee& l : std::as_const(FDonnees.LignesStockeesSupprimees))
        if (deLEntree(l)) SupprimerRangeesLigneStockee(l.LE_CODE);
    FDonnees.Delettrages.removeIf(deLEntree);
    FDonnees.LignesStockeesSupprimees.removeIf(deLEntree);
}

// ---- reading the lines

bool TGenererEcritureLocale::IndiceLigneExiste(int IndiceLigne) const
{
    return IndiceLigne >= 0 && IndiceLigne < int(ListeLigneEcr.size());
}

int TGenererEcritureLocale::NumLigneTVA() const
{
    for (int i = 0; i < int(ListeLigneEcr.size()); ++i)
        if (ListeLigneEcr[std::size_t(i)].CPT_CODE.startsWith(QStringLiteral("445"))) return i;
    return -1;
}

Currency TGenererEcritureLocale::MontantLigne(int NumLigne) const
{
    if (!IndiceLigneExiste(NumLigne)) return Currency();
    const TLigneEcriture& l = ListeLigneEcr[std::size_t(NumLigne)];
    return l.LE_CRE_ORG != Currency() ? l.LE_CRE_ORG : l.LE_DEB_ORG;
}

int TGenererEcritureLocale::NumLigneTiers() const
{
    for (int i = 0; i < int(ListeLigneEcr.size()); ++i)
        if (EstCompteTiers(ListeLigneEcr[std::size_t(i)].CPT_CODE)) return i;
    return -1;
}

int TGenererEcritureLocale::NumLigneRacineCpt(const QString& Racine, int Position) const
{
    int rang = 0;
    for (int i = 0; i < int(ListeLigneEcr.size()); ++i) {
        const QString& compte = ListeLigneEcr[std::size_t(i)].CPT_CODE;
        if (compte.size() < Racine.size() || !compte.startsWith(Racine)) continue;
        if (++rang >= qMax(1, Position)) return i;
    }
    return -1;
}

Currency TGenererEcritureLocale::ObtenirSoldePivot()
{
    const auto it = FDonnees.Lignes.find(FLeCodeCourant);
    return it == FDonnees.Lignes.end() ? Currency() : it->second.LE_DEB_PIV - it->second.LE_CRE_PIV;
}
