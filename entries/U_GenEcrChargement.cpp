// Loading a stored entry into the generator, and changing its header with the move of its
// balances when its period moves across the review date or the end of the exercise.

#include "U_GenEcrGenerateur.h"

#include "D_BDDCompta.h"
#include "U_Analytique.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ModulesDonnees.h"
#include "EGestion.h"
#include "U_GenEcrListes.h"
#include "U_GenEcrSuppression.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBTable.h"

namespace {

// The default keeps a caller from indexing an empty string. Colonne serves only the log message,
// so each fallback can be traced to its column.
QChar PremierCaractere(const QString& Texte, QChar Defaut, const char* Colonne)
{
    if (!Texte.isEmpty())
        return Texte[0];
    ZUBLog::Signaler(QStringLiteral("TGenererEcriture.ChargerEcriture : %1 vide, \"%2\" est pris par défaut")
                         .arg(QString::fromLatin1(Colonne), Defaut));
    return Defaut;
}

} // namespace

// Copies the row the cursor stands on, without moving it. The due-date and analytic lists are not
// filled here: AjouterListes attaches them afterwards, using the LE_CODE read here.
TLigneEcriture LireLigneEcriture(TZUBTable& Table)
{
    auto c = [&Table](const char* Nom) -> const TField& { return Table.FieldByName(QString::fromLatin1(Nom)); };
    TLigneEcriture l;
    l.LE_CODE = c("LE_CODE").AsInteger();
    l.LE_JOUR = static_cast<quint8>(c("LE_JOUR").AsInteger());
    l.LE_PIECE = c("LE_PIECE").AsString();
    l.LE_FACTURE = c("LE_FACTURE").AsString();
    l.LE_LIB = c("LE_LIB").AsString();
    l.LE_LET = c("LE_LET").AsString();
    l.LE_LETP1 = c("LE_LETP1").AsBoolean();
    l.LE_LET_PARTIEL = c("LE_LET_PARTIEL").AsBoolean();
    l.LE_ANC = c("LE_ANC").AsDateTime();
    l.LE_RAPP = c("LE_RAPP").AsDateTime();
    l.LE_DEB_ORG = c("LE_DEB_ORG").AsCurrency();
    l.LE_CRE_ORG = c("LE_CRE_ORG").AsCurrency();
    l.LE_VAL_ECR = c("LE_VAL_ECR").AsInteger();
    l.LE_FOLIO = c("LE_FOLIO").AsInteger();
    l.LE_BQE_DOSSIER = c("LE_BQE_DOSSIER").AsInteger();
    l.LE_BQE_TIERS = c("LE_BQE_TIERS").AsInteger();
    // An empty LE_REGL becomes 'R' and is logged, so the loaded line has a character here whatever
    // the row holds.
    l.LE_REGL = PremierCaractere(c("LE_REGL").AsString(), u'R', "LE_REGL");
    l.LE_ORDRE = c("LE_ORDRE").AsInteger();
    l.CPT_CODE = c("CPT_CODE").AsString();
    l.TVA_CODE = c("TVA_CODE").AsString();
    l.LE_QTE = c("LE_QTE").AsCurrency();
    l.LE_CHAMP_LIBRE1 = c("LE_CHAMP_LIBRE1").AsString();
    l.LE_CHAMP_LIBRE2 = c("LE_CHAMP_LIBRE2").AsString();
    l.LE_GED = c("LE_GED").AsString();
    l.LE_TAUX = c("LE_TAUX").AsFloat();
    l.LE_DATE_TVA = c("LE_DATE_TVA").AsDateTime();
    l.LE_CONV = c("LE_CONV").AsBoolean();
    l.LE_NOTE = c("LE_NOTE").AsString();
    l.UN_CODE = c("UN_CODE").AsString();
    // An empty unit code becomes a single space, here and for UN_CODE2 below, so code comparing
    // units on a loaded line has to expect " " and not an empty string.
    if (l.UN_CODE.isEmpty())
        l.UN_CODE = QStringLiteral(" ");
    l.LE_QTE2 = c("LE_QTE2").AsCurrency();
    l.UN_CODE2 = c("UN_CODE2").AsString();
    if (l.UN_CODE2.isEmpty())
        l.UN_CODE2 = QStringLiteral(" ");
    l.LE_DATE_LET = c("LE_DATE_LET").AsDateTime();
    // Not read from the table: a line that has just been loaded starts with no origin code.
    l.Origine_Ana_LE_CODE = 0;
    return l;
}

// Gives a line its due-date and analytic lists, or clears them when they do not apply, so no list
// from an earlier state stays attached. The two caches belong to the caller and are created at the
// first line that needs them, then reused for the following lines. They are built on
// FEcriture.ECR_CODE, which must therefore already designate the entry being loaded. CptCode is a
// separate argument because CplmtChgmtEcr takes the account from the table row instead of the
// line.
void TGenererEcriture::AjouterListes(TLigneEcriture& Ligne, const QString& CptCode,
                                     std::unique_ptr<TCacheEcriture>& CacheEch, std::unique_ptr<TCacheEcriture>& CacheAna)
{
    if (GestionEcheances() && EstCompteTiers(CptCode)) {
        if (!CacheEch)
            CacheEch = std::make_unique<TCacheEcheanceEcriture>(FEcriture.ECR_CODE);
        auto liste = std::make_shared<TListeEcheances>();
        liste->ChargerEcheances(Ligne.LE_CODE, CacheEch.get());
        liste->SetExportIN(ExportIN());
        liste->SetCopieWeb(FCopieWeb);
        Ligne.ListeEcheances = liste;
    } else {
        Ligne.ListeEcheances.reset();
    }
    if (AnalytiqueActive()) {
        if (!CacheAna)
            CacheAna = std::make_unique<TCacheAnalytiqueEcriture>(FEcriture.ECR_CODE);
        auto liste = std::make_shared<TListeAnalytique>();
        liste->ChargerAnalytique(Ligne.LE_CODE, CacheAna.get());
        liste->SetExportIN(ExportIN());
        liste->SetCopieWeb(FCopieWeb);
        Ligne.ListeAnalytique = liste;
    } else {
        Ligne.ListeAnalytique.reset();
    }
}

// Common part of both loads: reads the header into FEcriture, then appends the stored lines to LE.
// Complet adds the state of the web copy and the lists of each line; without it, CplmtChgmtEcr
// attaches the lists later. Throws EGestion when the entry does not exist.
void TGenererEcriture::Charger(int EcrCode, bool Complet)
{
    ReinitialiserCache(false);
    // This flag decides the route taken by ModifierEcriture: true passes the change through
    // RetenirChangement, false applies it at once. In export mode it stays false.
    FEcritureChargee = !ExportIN();
    AvertNp1 = true;
    // Set before the lines are read because AjouterListes builds its caches from this code.
    FEcriture.ECR_CODE = EcrCode;
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    TZUBTable& ecritures = dm.TableECRITURE();
    if (!ecritures.FindKey({Variant(EcrCode)}))
        throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(EcrCode));
    auto c = [&ecritures](const char* Nom) -> const TField& { return ecritures.FieldByName(QString::fromLatin1(Nom)); };
    FEcriture.ECR_ANNEE = static_cast<quint16>(c("ECR_ANNEE").AsInteger());
    FEcriture.ECR_MOIS = static_cast<quint8>(c("ECR_MOIS").AsInteger());
    FEcriture.ECR_MON = PremierCaractere(c("ECR_MON").AsString(), MonnaieExercice(), "ECR_MON");
    FEcriture.ECR_EXT = c("ECR_EXT").AsBoolean();
    FEcriture.ECR_REF = c("ECR_REF").AsString();
    FEcriture.JNL_CODE = c("JNL_CODE").AsString();
    FEcriture.ECR_GED = c("ECR_GED").AsString();
    FEcriture.ECR_NETVANE = c("ECR_NETVANE").AsDateTime();
    FEcriture.ECR_STATUT = StatutEcriture(c("ECR_STATUT").AsInteger());
    if (Complet && DossierPublieSurWeb(false)) {
        if (EcritureExisteDansCopieMySQL(EcrCode)) {
            // The copy numbers its entries itself: its row is found by ECR_CODE_MDB, which holds
            // the dossier's code, and its own ECR_CODE is what gets kept.
            FEcriture.ECR_CODE_MYSQL = ZUBBdd::RecupererValeurChampInteger(dm.MySQLDataBaseDB_D_COMPTA(),
                                                                           QStringLiteral("ECRITURE"),
                                                                           QStringLiteral("ECR_CODE_MDB"), EcrCode,
                                                                           QStringLiteral("ECR_CODE"));
            FPresenceNetvane.Definir(true, false);
        } else {
            // When the copy lacks the entry, the second value records whether a synchronisation is
            // still pending for it.
            FPresenceNetvane.Definir(false, SynchroCCOREnAttente(EcrCode));
        }
    }
    // Declared outside the loop so that all the lines of the entry share one cache of each kind.
    std::unique_ptr<TCacheEcriture> cacheEch, cacheAna;
    TZUBTable& lignes = TableLignesAJour(true);
    bool ecartTrouve = false;
    TSvgEcartConv ecart;
    for (lignes.First(); !lignes.Eof(); lignes.Next()) {
        // A conversion line is kept out of LE when FGestionEcartConv is set. Its account, amounts
        // and date are put aside in ecart, so that its effect on the balances can be reversed
        // later without the row.
        if (FGestionEcartConv && lignes.FieldByName(QStringLiteral("LE_CONV")).AsBoolean()) {
            ecartTrouve = true;
            ecart = {lignes.FieldByName(QStringLiteral("CPT_CODE")).AsString(),
                     lignes.FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency(),
                     lignes.FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency(), FEcriture.ECR_ANNEE,
                     FEcriture.ECR_MOIS, static_cast<quint8>(lignes.FieldByName(QStringLiteral("LE_JOUR")).AsInteger())};
            continue;
        }
        // The optional callback gets the code of a line before that line is read, and is not
        // called for a conversion line skipped above.
        if (FSurChargerEcriture)
            FSurChargerEcriture(lignes.FieldByName(QStringLiteral("LE_CODE")).AsInteger());
        TLigneEcriture ligne = LireLigneEcriture(lignes);
        if (Complet)
            AjouterListes(ligne, ligne.CPT_CODE, cacheEch, cacheAna);
        LE.push_back(ligne);
    }
    if (!ecartTrouve || FGarderEcartConv)
        return;
    // The stored conversion line goes when the entry's changes are written: the validation then
    // books a fresh one. Until then the entry stays as stored.
    FEcartConvRetenu = [this, EcrCode, ecart] { RetirerEcartConvStocke(EcrCode, ecart); };
}

// Deletes the stored conversion lines of the entry and takes the amounts saved at load off the
// balances. It relies on Ecart alone for the amounts, since the rows are already deleted when the
// balances are updated.
void TGenererEcriture::RetirerEcartConvStocke(int EcrCode, const TSvgEcartConv& Ecart)
{
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    TZUBTable& ecritures = dm.TableECRITURE();
    if (!ecritures.FindKey({Variant(EcrCode)}))
        throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(EcrCode));
    TZUBTable& lignes = TableLignesAJour();
    // The loop header has no step on purpose: after a deletion the cursor is already on the
    // following row, and calling Next there too would skip it.
    for (lignes.First(); !lignes.Eof();) {
        if (lignes.FieldByName(QStringLiteral("LE_CONV")).AsBoolean())
            ZUBBdd::SupprimerEnreg(lignes);
        else
            lignes.Next();
    }
    TDateTime date;
    // The period comes from Ecart and not from FEcriture, which a header change may have altered
    // since the load. An entry loaded in March and moved to April in memory still has its
    // conversion amounts taken off March.
    TryEncodeDate(Ecart.ECR_ANNEE, Ecart.ECR_MOIS, Ecart.LE_JOUR, date);
    if (!FMAJBalance) {
        // When balances are not maintained, only the revision handling is told of the change. The
        // signs are reversed in both cases: a booked debit of 0.02 is passed as -0.02.
        dm.GererDerevision(Ecart.CPT_CODE, -Ecart.LE_DEB_PIV, -Ecart.LE_CRE_PIV, date, FIgnorerRazVisasRevNp1);
        return;
    }
    dm.MAJBalance(Ecart.CPT_CODE, -Ecart.LE_DEB_PIV, -Ecart.LE_CRE_PIV, date, true, FIgnorerRazVisasRevNp1, true, true);
    // The copy's balance, as one of the change's writes.
    if (DossierPublieSurWeb(false))
        FCopieWeb->Ecrire([&] {
            // The closure holds references to Ecart and date, so it has to run before this method
            // returns.
            FCopieWeb->Ouvrir(EcrCode);
            dm.MAJBalanceCopie(Ecart.CPT_CODE, -Ecart.LE_DEB_PIV, -Ecart.LE_CRE_PIV, date);
        });
}

// Full load. The previous entry's work on the web copy is ended and its known presence forgotten
// first, because Charger then establishes the presence of the new entry. The unnamed flag has no
// effect.
void TGenererEcriture::ChargerEcriture(int EcrCode, bool)
{
    TerminerCopieWeb();
    FPresenceNetvane.Oublier();
    FChargementPartiel = false;
    Charger(EcrCode, true);
}

// Load without lists or web state, to be completed by CplmtChgmtEcr. The unnamed flag has no
// effect here either.
void TGenererEcriture::ChargerEcriturePartiel(int EcrCode, bool)
{
    FChargementPartiel = true;
    // Must come before Charger, which overwrites FEcriture with the stored header.
    EcrireEnteteDifferee();
    // Reloading the same entry keeps what is known of its web copy, since a partial load does not
    // look it up again. For another entry that knowledge would be wrong, so it is dropped.
    if (EcrCode != FEcriture.ECR_CODE) {
        TerminerCopieWeb();
        FPresenceNetvane.Oublier();
    }
    Charger(EcrCode, false);
}

// Second half of a partial load: attaches the lists to the lines already in LE. Lines and rows are
// paired by position, not by LE_CODE, and the walk ends with the shorter of the two.
void TGenererEcriture::CplmtChgmtEcr()
{
    FChargementPartiel = false;
    TZUBTable& lignes = TableLignesAJour();
    std::unique_ptr<TCacheEcriture> cacheEch, cacheAna;
    lignes.First();
    for (TLigneEcriture& ligne : LE) {
        if (lignes.Eof())
            break;
        AjouterListes(ligne, lignes.FieldByName(QStringLiteral("CPT_CODE")).AsString(), cacheEch, cacheAna);
        lignes.Next();
    }
}

// ---- the header

TErreurEcriture TGenererEcriture::ModifierEcriture(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                                   const QString& EcrRef, int EcrTypeFacture)
{
    // This overload keeps the current ECR_GED of the entry.
    return ModifierEcriture(EcrAnnee, EcrMois, JnlCode, EcrExt, EcrRef, FEcriture.ECR_GED, EcrTypeFacture);
}

TErreurEcriture TGenererEcriture::ModifierEcriture(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                                   const QString& EcrRef, const QString& EcrGed, int EcrTypeFacture)
{
    if (!FEcritureChargee)
        return ModifierEnteteChargee(EcrAnnee, EcrMois, JnlCode, EcrExt, EcrRef, EcrGed, EcrTypeFacture);
    // A loaded entry gives two actions: the first checks the header and changes it in memory, the
    // second performs the writes. The first borrows the arguments by reference and must run during
    // this call; the second copies them, so it can run after the caller's strings are gone.
    return RetenirChangement(
        [&] {
            // Checked before anything is touched, so a refused header leaves the one in memory as
            // it was.
            if (const TErreurEcriture resultat = ControlerEnteteChargee(EcrAnnee, EcrMois, JnlCode); resultat != eeOk)
                return resultat;
            // Taken before the next call replaces JNL_CODE, otherwise the original journal would
            // be lost.
            JnlOrg = FEcriture.JNL_CODE;
            EnteteModifieeEnMemoire(EcrAnnee, EcrMois, JnlCode, EcrExt, EcrRef, EcrGed, EcrTypeFacture);
            return eeOk;
        },
        [=, this] { return ModifierEnteteChargee(EcrAnnee, EcrMois, JnlCode, EcrExt, EcrRef, EcrGed, EcrTypeFacture); });
}

// Decides whether the entry may sit in the given month and journal. A header has no day, so the
// month is judged by its first and last days. Export mode accepts every period.
TErreurEcriture TGenererEcriture::ControlerEnteteChargee(int EcrAnnee, quint8 EcrMois, const QString& JnlCode)
{
    if (ExportIN())
        return eeOk;
    TErreurEcriture resultat = eeOk;
    const TDateTime finMois = EncodeDate(EcrAnnee, EcrMois, NbJoursDansMois(EcrMois, EcrAnnee));
    // The month is refused only if the journal is blocked up to its last day: for June, a block at
    // 30 June refuses it, while one at 29 June leads on to the date checks.
    if (DateBlocageJournal(JnlCode) >= finMois)
        resultat = eeJournalBloque;
    else {
        resultat = ControlerDate(1, EcrMois, EcrAnnee, JnlCode);
        // A month that straddles a lower limit is acceptable. With a limit at 15 March, 1 March is
        // refused, but the second try with 31 March passes. Other errors are kept without a second
        // try.
        if (resultat == eeInfDateDebEx || resultat == eeInfDateEdDef)
            resultat = ControlerDate(NbJoursDansMois(EcrMois, EcrAnnee), EcrMois, EcrAnnee, QString());
    }
    SignalerErreur(resultat);
    return resultat;
}

// Replaces the header in memory only, keeping the entry's codes and currency.
void TGenererEcriture::EnteteModifieeEnMemoire(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                               const QString& EcrRef, const QString& EcrGed, int EcrTypeFacture)
{
    // A full copy, because RemplirEntete rewrites FEcriture while it still needs the old codes and
    // currency.
    const TEcriture ancien = FEcriture;
    // Journal and exercise are cleared so that nothing read for the old header is used with the
    // new one.
    FJournalLu = QString();
    FExercice.reset();
    RemplirEntete(ancien.ECR_CODE, ancien.ECR_CODE_MYSQL, EcrAnnee, EcrMois, ancien.ECR_MON, JnlCode, EcrExt, EcrRef,
                  EcrGed, tesDefaut, EcrTypeFacture);
}

// Applies a header change in a fixed order: pending writes, check, balances taken off the old
// period, header row, header in memory, web copy, balances put on the new period. DeplacerBalances
// dates its movements from FEcriture, so one call must come before the change in memory and the
// other after it.
TErreurEcriture TGenererEcriture::ModifierEnteteChargee(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                                        const QString& EcrRef, const QString& EcrGed, int EcrTypeFacture)
{
    EcrireDifferes();
    if (const TErreurEcriture resultat = ControlerEnteteChargee(EcrAnnee, EcrMois, JnlCode); resultat != eeOk)
        return resultat;
    bool deplacer = false;
    if (!ExportIN()) {
        TZUBTable& ecritures = DataModuleBDDCompta().TableECRITURE();
        if (!ecritures.FindKey({Variant(FEcriture.ECR_CODE)}))
            throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(FEcriture.ECR_CODE));
        if (FEcriture.ECR_ANNEE != 0 && FEcriture.ECR_MOIS != 0 && EcrAnnee != 0 && EcrMois != 0) {
            const TDateTime ancien = EncodeDate(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, 1);
            const TDateTime nouveau = EncodeDate(EcrAnnee, EcrMois, 1);
            // Balances move only when the entry crosses one of the two dates. With a review date
            // of 31 March and an exercise ending 31 December, February to April crosses the first
            // and moves them, while April to May stays on the same side of both and leaves them
            // alone.
            deplacer = (ancien <= DateRevision()) != (nouveau <= DateRevision())
                       || (ancien <= DateFinExercice()) != (nouveau <= DateFinExercice());
        } else {
            // A zero year or month cannot make a date, so here any difference of period counts as
            // a move.
            deplacer = FEcriture.ECR_ANNEE != EcrAnnee || FEcriture.ECR_MOIS != EcrMois;
        }
        if (deplacer)
            DeplacerBalances(-1);
        // The row is located again because moving the balances works on other tables and rows in
        // between, and the edit below applies to whichever row is current.
        if (!ecritures.FindKey({Variant(FEcriture.ECR_CODE)}))
            throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(FEcriture.ECR_CODE));
        ZUBBdd::EditerEnreg(ecritures);
        JnlOrg = ecritures.FieldByName(QStringLiteral("JNL_CODE")).AsString();
        ecritures.FieldByName(QStringLiteral("ECR_ANNEE")).SetAsInteger(EcrAnnee);
        ecritures.FieldByName(QStringLiteral("ECR_MOIS")).SetAsInteger(EcrMois);
        ecritures.FieldByName(QStringLiteral("ECR_EXT")).SetAsBoolean(EcrExt);
        ecritures.FieldByName(QStringLiteral("ECR_REF")).SetAsString(EcrRef);
        ecritures.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(JnlCode);
        ecritures.FieldByName(QStringLiteral("ECR_GED")).SetAsString(EcrGed);
        ecritures.FieldByName(QStringLiteral("ECR_COL_SAI")).SetAsString(CodeCollaborateur());
        // Each header change replaces the collaborator and the entry date stored with the previous
        // one.
        ecritures.FieldByName(QStringLiteral("ECR_DATE_SAI")).SetAsDateTime(Date());
        ecritures.FieldByName(QStringLiteral("ECR_TYPE_FACT")).SetAsInteger(EcrTypeFacture);
        ZUBBdd::ValiderEnreg(ecritures);
    } else {
        JnlOrg = FEcriture.JNL_CODE;
    }
    EnteteModifieeEnMemoire(EcrAnnee, EcrMois, JnlCode, EcrExt, EcrRef, EcrGed, EcrTypeFacture);
    if (!ExportIN() && DossierPublieSurWeb(false))
        FCopieWeb->Ecrire([this] {
            // FEcriture already holds the new header at this point. The copy's header is updated
            // if it exists, inserted if it is merely absent, and left alone if it was deleted
            // there.
            FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
            if (EcrNetvaneExiste())
                ModifierEnteteWeb();
            else if (!EcrNetvaneSupprime()) {
                InsererEnteteWeb(ModuleCommun().ModeAccesClient());
                // Records the insertion, so that the next header change updates the copy instead
                // of inserting a second header.
                FPresenceNetvane.Definir(true, false);
            }
        });
    if (deplacer)
        DeplacerBalances(1);
    return eeOk;
}

// Applies the stored amounts of each line in LE to the balances of the period in FEcriture,
// multiplied by Signe. For a debit of 100, the call with -1 passes -100 in the old month and the
// call with 1 passes +100 in the new one.
void TGenererEcriture::DeplacerBalances(int Signe)
{
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    TZUBTable& lignes = TableLignesAJour();
    const int jours = NbJoursDansMois(FEcriture.ECR_MOIS, FEcriture.ECR_ANNEE);
    for (const TLigneEcriture& l : LE) {
        if (!lignes.Locate(QStringLiteral("LE_CODE"), {Variant(l.LE_CODE)})) {
            // A line without its row is an error only when balances are maintained, as its amounts
            // could not be moved; otherwise it is passed over.
            if (FMAJBalance)
                throw EGestion(QStringLiteral("Ligne écriture %1 non trouvée !").arg(l.LE_CODE));
            continue;
        }
        int jour = lignes.FieldByName(QStringLiteral("LE_JOUR")).AsInteger();
        // The day is cut to the length of the month and stored, since EncodeDate needs a day that
        // exists: a line of 31 March moved to April is written back as day 30.
        if (jour > jours) {
            jour = jours;
            ZUBBdd::EditerEnreg(lignes);
            lignes.FieldByName(QStringLiteral("LE_JOUR")).SetAsInteger(jour);
            ZUBBdd::ValiderEnreg(lignes);
        }
        const TDateTime date = EncodeDate(FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, jour);
        const Currency debit = lignes.FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency() * Signe;
        const Currency credit = lignes.FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency() * Signe;
        if (!FMAJBalance) {
            dm.GererDerevision(l.CPT_CODE, debit, credit, date, FIgnorerRazVisasRevNp1);
            continue;
        }
        dm.MAJBalance(l.CPT_CODE, debit, credit, date, true, FIgnorerRazVisasRevNp1, true, FRazVisasRevCompte);
        // The copy's balance moves as one of the change's writes: a copy that fails leaves the
        // dossier's balances moved whole.
        if (DossierPublieSurWeb(false) && !IgnorerSynchroMySQL())
            FCopieWeb->Ecrire([&] {
                // The closure refers to variables of this iteration, so it must run before the
                // loop goes on.
                FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
                dm.MAJBalanceCopie(l.CPT_CODE, debit, credit, date);
            });
    }
}
