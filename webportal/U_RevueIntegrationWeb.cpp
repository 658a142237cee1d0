// The review's loading, its entries made on the portal and its confirmation.
#include "U_RevueIntegrationWeb.h"
#include "D_BDDCommun.h"
#include "U_IntegrationDonneesWeb_Outils.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_Analytique.h"
#include "U_EditCompte.h"
#include "U_GenEcrSuppression.h"
#include "U_PlansGed.h"
#include "U_RecuperationCptZUBBanque.h"
#include "U_UtilsDivers.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"

#include <QHash>

namespace {

// Loads into memory what the client entered in the web copy, lets the reviewer pick the entries to
// integrate, and checks the pick before it is handed on. Charger fills the task set first, then
// the journals, and opens and selects each journal in turn; FLignes holds the open journal's
// lines, while FListeEcr gathers the selected entries of all journals. The document and lock
// checks return an empty text when nothing stops the integration. TexteConfirmation must run
// before Selection, which copies the refused deletions it has just listed. An entry counts as made
// on the portal while its ECR_CODE_MDB is 0 or null.
const QString EcrituresPortail = QStringLiteral("((ECR_CODE_MDB = 0) OR (ECR_CODE_MDB IS NULL))");

// Counts the waiting replay rows of one function code; Charger only tests the result against 0 to
// decide whether the reviewer is told of such operations.
int NombreSynchro(const char* Fonction)
{
    return ValeurEntiere(CopieWeb(), Format(QStringLiteral("SELECT COUNT(*) AS NB FROM SYNCHRO_ENREG WHERE SE_FONC_CODE = %s"),
                                            {ValSQLTexte(QString::fromLatin1(Fonction))}));
}

// Keeps the list in order of first insertion and free of duplicates, so its size can be shown as a
// number of entries.
void AjouterUneFois(QList<int>& Liste, int Valeur)
{
    if (!Liste.contains(Valeur))
        Liste << Valeur;
}

}  // namespace

// ---- loading

void TRevueIntegrationWeb::Charger(bool Superviseur)
{
    // Drops and recreates the working table, so no line of an earlier review stays in DB_TEMP.
    CreerTableRecupZubBanque();
    FListeEcrDesequilibree.clear();
    FListeTache.clear();
    FListeEcrTache.clear();
    FListeEcr.clear();
    FTexteAutresOperations.clear();
    if (NombreSynchro("CRBQ") > 0)
        FTexteAutresOperations += QStringLiteral(" - Des opérations de rapprochement bancaire ont été effectuées sous Netvane.\r\n");
    if (NombreSynchro("CLET") > 0)
        FTexteAutresOperations += QStringLiteral(" - Des opérations de lettrage ont été effectuées sous Netvane.\r\n");
    // Added whatever the two counts gave, so the text is never empty after loading.
    FTexteAutresOperations +=
        QStringLiteral(" - A l'intégration, une synchronisation du lettrage et du rapprochement bancaire sera effectuée.");
    // Must come before the journals: ChargerJournaux and OuvrirJournal both read FListeTache to
    // leave out the entries under an open task.
    ChargerTaches();
    FJournaux.clear();
    FListeSupBoxvane.clear();
    FLignes.clear();
    FJournalCourant.clear();
    FGroupes.clear();
    FListeRef.clear();
    FSuppressions.clear();
    FListeSupEcrCoche.clear();
    FListeSupEcrNonCoche.clear();
    FSuperviseur = Superviseur;
    // When this answers false, the journals, account operations and deletions stay as emptied
    // above; only the bank statements are still loaded below.
    if (DossierPublieSurWeb(true)) {
        ChargerJournaux();
        FListeRuptureTrait.clear();
        // Every integrable entry is selected when the review opens.
        for (const TJournalRevueWeb& journal : std::as_const(FJournaux)) {
            // SelectionnerJournal works on FLignes, so each journal has to be opened just before
            // it is selected. The selection adds up in FListeEcr from one journal to the next, and
            // the message about wrong account lengths is dropped here.
            OuvrirJournal(journal.Code);
            SelectionnerJournal();
        }
        // The loop leaves the last journal open; reopening the first brings FLignes and
        // FJournalCourant back to the head of the list. The selection is not touched.
        if (!FJournaux.isEmpty())
            OuvrirJournal(FJournaux.first().Code);
        ChargerOperationsCompte();
        ChargerSuppressions();
    }
    ChargerReleves();
}

// Gathers the entries that carry an unfinished task in the copy. Tasks with entry code 0 concern
// no entry, such as the one Confirmer inserts, and so hold nothing back.
void TRevueIntegrationWeb::ChargerTaches()
{
    auto taches = ZUBBdd::CreerRequete(CopieWeb(), QStringLiteral("SELECT ECR_CODE FROM TACHE WHERE (ECR_CODE <> 0) AND "
                                                                  "(TA_TERMINE = 0)"),
                                       true);
    for (taches->First(); !taches->Eof(); taches->Next())
        FListeTache.insert(taches->Fields(0).AsInteger());
}

// Builds the journal list from the portal entries themselves, so a journal appears only if at
// least one of its entries has no open task.
void TRevueIntegrationWeb::ChargerJournaux()
{
    auto ecritures = ZUBBdd::CreerRequete(CopieWeb(),
                                          QStringLiteral("SELECT ECRITURE.ECR_CODE, ECRITURE.JNL_CODE, JNL_TYPE FROM ECRITURE "
                                                         "INNER JOIN JOURNAL ON ECRITURE.JNL_CODE = JOURNAL.JNL_CODE WHERE ")
                                              + EcrituresPortail + QStringLiteral(" ORDER BY ECRITURE.JNL_CODE"),
                                          true);
    for (ecritures->First(); !ecritures->Eof(); ecritures->Next()) {
        if (FListeTache.contains(ecritures->Fields(0).AsInteger()))
            continue;
        const QString code = ecritures->Fields(1).AsString();
        // Comparing with the last journal is enough because the rows are sorted by journal code:
        // rows BQ, BQ, VE give the two journals BQ and VE. Without that sort a journal could be
        // listed twice.
        if (FJournaux.isEmpty() || FJournaux.last().Code != code)
            FJournaux << TJournalRevueWeb{code, ecritures->Fields(2).AsString()};
    }
}

// ---- the journals' entries

QString TRevueIntegrationWeb::TypeJournal(const QString& Code) const
{
    for (const TJournalRevueWeb& journal : FJournaux)
        if (journal.Code == Code)
            return journal.Type;
    // Also reached for a journal that exists but whose portal entries all have an open task, since
    // FJournaux does not hold it.
    throw EGestion(Format(QStringLiteral("Code journal \"%s\" non trouvé lors de l'intégration !"), {Code}));
}

// Replaces FLignes with the portal lines of one journal and, on the way, records in the review's
// sets the first line of each entry and the entries out of balance. Those two sets are added to,
// not reset, so they cover every journal opened so far. An unknown code raises in TypeJournal
// before anything changes, and the previous journal stays open.
void TRevueIntegrationWeb::OuvrirJournal(const QString& Code)
{
    const QString type = TypeJournal(Code);
    // For type "P" the day is replaced by 1, so lines dated the 5th and the 20th of one month sort
    // alike and the entry code then keeps each entry together. The other types sort by the line's
    // real day.
    const QString ordre = type == u"P" ? QStringLiteral("ORDER BY DATE(CONCAT(ECR_ANNEE, '-', ECR_MOIS, '-', 1)) ASC")
                                       : QStringLiteral("ORDER BY DATE(CONCAT(ECR_ANNEE, '-', ECR_MOIS, '-', LE_JOUR)) ASC");
    auto lignes = ZUBBdd::CreerRequete(
        CopieWeb(),
        Format(QStringLiteral("SELECT ECRITURE.ECR_CODE, LE_CODE, ECR_ANNEE, ECR_MOIS, LE_JOUR, LE_PIECE, CPT_CODE, LE_LIB, LE_LET, "
                              "LE_LETP1, LE_DEB_PIV, LE_CRE_PIV, ECR_EXT, TVA_CODE, ECR_GED, ECR_NOTE FROM ECRITURE INNER JOIN "
                              "LIGNE_ECRITURE ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE (ECRITURE.JNL_CODE = %s) AND "
                              "%s %s, ECRITURE.ECR_CODE, LE_ORDRE"),
               {TexteCopieWeb(Code), EcrituresPortail, ordre}),
        true);
    FJournalCourant = Code;
    FLignes.clear();
    int precedente = 0;
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        TLigneRevueWeb l;
        l.EcrCode = lignes->FieldByName(QStringLiteral("ECR_CODE")).AsInteger();
        l.LeCode = lignes->FieldByName(QStringLiteral("LE_CODE")).AsInteger();
        // A change of entry code marks the start of an entry. Outside type "P", an entry with
        // lines on several days can come back later in the list; its balance is then computed
        // again, which changes nothing in the set, and one more break line is recorded.
        if (l.EcrCode != precedente) {
            precedente = l.EcrCode;
            FListeRuptureTrait.insert(l.LeCode);
            // The totals are read over the whole entry, not the lines met so far, so the verdict
            // is known from its first line. This happens before the task test below: an entry held
            // back by a task can still count as out of balance and make Confirmer act.
            auto sommes = ZUBBdd::CreerRequete(CopieWeb(),
                                               Format(QStringLiteral("SELECT SUM(LE_DEB_PIV) AS SOMME_DEBIT, SUM(LE_CRE_PIV) AS "
                                                                     "SOMME_CREDIT FROM LIGNE_ECRITURE WHERE ECR_CODE = %d"),
                                                      {l.EcrCode}),
                                               true);
            if (sommes->Fields(0).AsCurrency() != sommes->Fields(1).AsCurrency())
                FListeEcrDesequilibree.insert(l.EcrCode);
        }
        // An entry on which the client has a task open stays on the portal.
        if (FListeTache.contains(l.EcrCode))
            continue;
        // Year, month and day are separate columns and may form no real date, such as 31 February;
        // the line is then kept with its date unset rather than refused.
        TDateTime date;
        if (TryEncodeDate(lignes->FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger(),
                          lignes->FieldByName(QStringLiteral("ECR_MOIS")).AsInteger(),
                          lignes->FieldByName(QStringLiteral("LE_JOUR")).AsInteger(), date))
            l.Date = date;
        l.Piece = lignes->FieldByName(QStringLiteral("LE_PIECE")).AsString();
        l.Compte = lignes->FieldByName(QStringLiteral("CPT_CODE")).AsString();
        l.CodeTva = lignes->FieldByName(QStringLiteral("TVA_CODE")).AsString();
        l.Libelle = lignes->FieldByName(QStringLiteral("LE_LIB")).AsString();
        l.Lettrage = lignes->FieldByName(QStringLiteral("LE_LET")).AsString();
        // A star tells this lettering apart from a plain one: code AB with LE_LETP1 not 0 is shown
        // as AB*.
        if (lignes->FieldByName(QStringLiteral("LE_LETP1")).AsInteger() != 0)
            l.Lettrage += u'*';
        l.Debit = lignes->FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency();
        l.Credit = lignes->FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency();
        l.Extra = lignes->FieldByName(QStringLiteral("ECR_EXT")).AsInteger() != 0;
        l.EcrGed = lignes->FieldByName(QStringLiteral("ECR_GED")).AsString();
        l.Note = lignes->FieldByName(QStringLiteral("ECR_NOTE")).AsString();
        // The kind of document is worked out for type "P" journals only; lines of other journals
        // hold 0.
        l.TypeGed = type == u"P" ? TypeReferenceDocument(true, l.EcrGed, QString()) : 0;
        FLignes << l;
    }
}

// Tells whether all the entry's accounts have the dossier's length, and adds the wrong ones to
// FLstLongCpt for TexteLongueurComptes. The list is not emptied here, so that a whole journal can
// be reported at once: callers clear it first. An entry without lines passes.
bool TRevueIntegrationWeb::ControlerLongueurComptes(int EcrCode)
{
    const int longueur = ObtenirLongueurCompte();
    bool correct = true;
    auto comptes = ZUBBdd::CreerRequete(CopieWeb(), Format(QStringLiteral("SELECT CPT_CODE FROM LIGNE_ECRITURE WHERE ECR_CODE = %d"),
                                                           {EcrCode}),
                                        true);
    for (comptes->First(); !comptes->Eof(); comptes->Next()) {
        const QString compte = comptes->Fields(0).AsString();
        // Third-party accounts and accounts that are not numeric may have any length, and a
        // dossier length of 0 turns the check off. With a length of 6, 601100 passes and 60110 is
        // refused.
        if (longueur > 0 && !EstCompteTiers(compte) && EstNumerique(compte) && compte.size() != longueur) {
            if (!FLstLongCpt.contains(compte))
                FLstLongCpt << compte;
            // The loop goes on after a refusal so that every wrong account reaches the message,
            // not just the first.
            correct = false;
        }
    }
    return correct;
}

// Words the accounts gathered since FLstLongCpt was last cleared; empty when there are none, which
// callers can append as it is.
QString TRevueIntegrationWeb::TexteLongueurComptes() const
{
    if (FLstLongCpt.isEmpty())
        return {};
    if (FLstLongCpt.size() == 1)
        return Format(QStringLiteral("La longueur du comptes \"%s\" est incorrecte !"), {FLstLongCpt.first()});
    return Format(QStringLiteral("La longueur des comptes suivants est incorrecte ! %s%s"),
                  {QStringLiteral("\r\n"), FLstLongCpt.join(QStringLiteral("\r\n"))});
}

// A journal created on the portal may not exist in the dossier yet; it then has no lock date, and
// an unset date is returned instead of querying the lock.
TDateTime TRevueIntegrationWeb::DateBlocage(const QString& Journal)
{
    return ZUBBdd::ExisteValeur(AliasBDDDossierCompta, QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE"), Journal) ? DateBlocageJournal(Journal)
                                                                                                           : TDateTime();
}

// Adds every integrable entry of the open journal to the selection, keeping what is already there.
// The text returned speaks of account lengths only: entries left out for imbalance or a task are
// passed over silently.
QString TRevueIntegrationWeb::SelectionnerJournal()
{
    FLstLongCpt.clear();
    int precedente = 0;
    for (const TLigneRevueWeb& ligne : std::as_const(FLignes)) {
        // FLignes has one element per line, so consecutive lines of one entry are tested once; an
        // entry met again further down is stopped by EstSelectionnee.
        if (ligne.EcrCode == precedente)
            continue;
        precedente = ligne.EcrCode;
        // The order of the tests matters, as the length check also fills FLstLongCpt. Entries out
        // of balance or already selected never reach it, so their accounts are not reported,
        // whereas an entry stopped by TacheCreee has already had its wrong accounts listed.
        if (!EstDesequilibree(ligne.EcrCode) && !EstSelectionnee(ligne.EcrCode) && ControlerLongueurComptes(ligne.EcrCode)
            && !TacheCreee(ligne.EcrCode))
            FListeEcr << ligne.EcrCode;
    }
    if (FLstLongCpt.isEmpty())
        return {};
    return QStringLiteral("Toutes les écritures du journal ne sont pas intégrables. ") + TexteLongueurComptes();
}

// Works through FLignes, so only the open journal's entries leave the selection; those picked in
// other journals stay.
void TRevueIntegrationWeb::DeselectionnerJournal()
{
    for (const TLigneRevueWeb& ligne : std::as_const(FLignes))
        FListeEcr.removeAll(ligne.EcrCode);
}

// Selects or deselects one entry and returns the reason when it is refused, or an empty text when
// done. Deselecting needs no length or task check; selecting goes through the same tests as
// SelectionnerJournal.
QString TRevueIntegrationWeb::Basculer(int EcrCode)
{
    if (EstDesequilibree(EcrCode))
        return QStringLiteral("Cette écriture est déséquilibrée, elle n'est pas intégrable.");
    if (EstSelectionnee(EcrCode)) {
        FListeEcr.removeAll(EcrCode);
        return {};
    }
    // Cleared so that the message names this entry's accounts only, not those left by an earlier
    // check.
    FLstLongCpt.clear();
    if (!ControlerLongueurComptes(EcrCode))
        return QStringLiteral("Cette écriture n'est pas intégrable. ") + TexteLongueurComptes();
    if (TacheCreee(EcrCode))
        return QStringLiteral("Une tâche est associée à cette écriture !");
    FListeEcr << EcrCode;
    return {};
}

// Only remembers the entry; a code of 0 or below names no entry and is ignored.
void TRevueIntegrationWeb::AjouterTache(int EcrCode)
{
    if (EcrCode > 0)
        AjouterUneFois(FListeEcrTache, EcrCode);
}

// Deletes the entry's tasks from the dossier, then from the copy when the dossier is published.
// Both deletions go by entry code, so every task of that entry goes.
void TRevueIntegrationWeb::SupprimerTache(int EcrCode)
{
    // removeAll gives the number of codes removed: 0 means the entry was not in this review's task
    // list, and neither database is touched.
    if (!FListeEcrTache.removeAll(EcrCode))
        return;
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, Format(QStringLiteral("DELETE FROM TACHE WHERE ECR_CODE = %d"), {EcrCode}));
    if (DossierPublieSurWeb(true))
        ZUBBdd::SupprimerVerifie(CopieWeb(), QStringLiteral("TACHE"), Format(QStringLiteral("ECR_CODE = %d"), {EcrCode}));
}

// Nothing is deleted here: the code is noted, and Selection passes it on with the rest.
void TRevueIntegrationWeb::RetirerDocument(int EcrCode) { AjouterUneFois(FListeSupBoxvane, EcrCode); }

QList<QPair<QString, Currency>> TRevueIntegrationWeb::AnalytiqueLigne(int LeCode) const
{
    QList<QPair<QString, Currency>> lignes;
    auto analytique = ZUBBdd::CreerRequete(CopieWeb(),
                                           Format(QStringLiteral("SELECT ANA_N1, ANA_N2, ANA_N3, ANA_DEB_PIV, ANA_CRE_PIV FROM "
                                                                 "ANALYTIQUE WHERE LE_CODE = %d"),
                                                  {LeCode}),
                                           true);
    // Debit and credit are added to give one amount whichever side is filled: a debit of 120.00
    // with a credit of 0 gives 120.00. The side itself is not returned.
    for (analytique->First(); !analytique->Eof(); analytique->Next())
        lignes << qMakePair(LibelleSectionAnalytique(analytique->Fields(0).AsString(), analytique->Fields(1).AsString(),
                                                     analytique->Fields(2).AsString(), QString(), false),
                            analytique->Fields(3).AsCurrency() + analytique->Fields(4).AsCurrency());
    return lignes;
}

// ---- the confirmation

QString TRevueIntegrationWeb::ControlerDocuments(bool AccesClient) const
{
    if (FListeEcr.isEmpty())
        return {};
    // Read once before the loop since it does not depend on the journal; when true, no journal can
    // block the integration.
    const bool planAuto = ModeAutoPlanClassement(QStringLiteral("CSAI")) && ArbogedIdPlanClassement(QStringLiteral("CSAI")) >= 0;
    auto ecritures = ZUBBdd::CreerRequete(CopieWeb(),
                                          QStringLiteral("SELECT ECR_CODE, JNL_CODE FROM ECRITURE WHERE ") + EcrituresPortail
                                              + QStringLiteral(" AND (ECR_GED LIKE \"PANIERE;%\") ORDER BY JNL_CODE, ECR_CODE"),
                                          true);
    QHash<QString, int> noeuds;
    for (ecritures->First(); !ecritures->Eof(); ecritures->Next()) {
        const int code = ecritures->Fields(0).AsInteger();
        if (!EstSelectionnee(code) || SansDocument(code))
            continue;
        const QString journal = ecritures->Fields(1).AsString();
        // The node is looked up once per journal and kept, a negative value included, so a journal
        // without a node is not searched again for each of its entries.
        if (!noeuds.contains(journal))
            noeuds.insert(journal, DataModuleBDDCompta().ArbogedIdJournal(journal));
        if (noeuds.value(journal) >= 0 || planAuto)
            continue;
        QString texte = QStringLiteral("L'intégration des écritures de Webvane n'est pas réalisable. \r\nLes écritures sélectionnées "
                                       "comportent des documents Boxvane et le paramétrage des plans de classements n'est pas "
                                       "complet. \r\n\r\n");
        if (AccesClient)
            return texte + QStringLiteral("Veuillez contactez votre cabinet pour configurer les plans de classements !");
        return texte + QStringLiteral("Avant de pouvoir réaliser cette opération vous devez configurer les plans de classements "
                                      "\r\n - soit au niveau des journaux (Menu Fichier->Journaux->onglet Docvane), \r\n - soit "
                                      "au niveau de la fonction \"CSAI, saisie d'écriture\" (Menu "
                                      "Fichier->Paramétrage->Docvane->Fonctions)");
    }
    return {};
}

// Names the journals in which a selected entry has a line dated on or before the journal's lock
// date. It reads the copy rather than FLignes, which holds the open journal only.
QString TRevueIntegrationWeb::ControlerJournauxBloques() const
{
    auto lignes = ZUBBdd::CreerRequete(CopieWeb(),
                                       QStringLiteral("SELECT ECRITURE.ECR_CODE, ECRITURE.JNL_CODE, ECR_ANNEE, ECR_MOIS, LE_JOUR FROM "
                                                      "ECRITURE INNER JOIN LIGNE_ECRITURE ON ECRITURE.ECR_CODE = "
                                                      "LIGNE_ECRITURE.ECR_CODE WHERE ")
                                           + EcrituresPortail + QStringLiteral(" ORDER BY ECRITURE.JNL_CODE"),
                                       true);
    QHash<QString, TDateTime> blocages;
    QStringList journaux;
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        const QString journal = lignes->Fields(1).AsString();
        // Once a journal is listed its other lines are skipped, so it is named once.
        if (!EstSelectionnee(lignes->Fields(0).AsInteger()) || journaux.contains(journal))
            continue;
        if (!blocages.contains(journal))
            blocages.insert(journal, DateBlocage(journal));
        const TDateTime blocage = blocages.value(journal);
        TDateTime date;
        // The lock day itself is closed: with a lock at 31 March, a line of 31 March blocks the
        // journal and one of 1 April does not. A lock value of 0 means no lock, and a line whose
        // date cannot be built blocks nothing.
        if (blocage.Valeur != 0
            && TryEncodeDate(lignes->Fields(2).AsInteger(), lignes->Fields(3).AsInteger(), lignes->Fields(4).AsInteger(), date)
            && date.Valeur <= blocage.Valeur)
            journaux << journal;
    }
    if (journaux.isEmpty())
        return {};
    QString liste;
    for (const QString& journal : std::as_const(journaux))
        liste += journal + u' ';
    // The list is also the only argument of both wordings, so the singular and plural texts must
    // each keep one %s.
    return Format(journaux.size() == 1
                      ? QStringLiteral("Une ou plusieurs écritures ne peuvent pas etre intégrées sur le journal %s.")
                      : QStringLiteral("Une ou plusieurs écritures ne peuvent pas etre intégrées sur les journaux suivant: %s."),
                  {liste});
}

// Words the confirmation question and, as a side effect, rebuilds the list of refused deletions
// that Selection returns. It has to be called again after the reviewer ticks or unticks a
// deletion, or Selection would give the earlier list.
QString TRevueIntegrationWeb::TexteConfirmation()
{
    FListeSupEcrNonCoche.clear();
    // Several deletion lines can belong to one entry; adding each code once makes the count below
    // a number of entries: three unticked lines of one entry give 1.
    for (const TLigneSuppressionWeb& ligne : std::as_const(FSuppressions))
        if (!SuppressionCochee(ligne.EcrCode))
            AjouterUneFois(FListeSupEcrNonCoche, ligne.EcrCode);
    QString texte = QStringLiteral("Cette opération va : \r\n");
    if (!FListeEcr.isEmpty())
        texte += Format(QStringLiteral("- récupérer %d écriture(s) sélectionnée(s)"), {int(FListeEcr.size())})
                 + QStringLiteral("\r\n");
    if (!FReleves.isEmpty())
        texte += QStringLiteral("- récupérer l'affectation des relevés de banques\r\n");
    if (!FListeRef.isEmpty())
        texte += QStringLiteral("- récupérer les modifications de comptes sélectionnées\r\n");
    texte += QStringLiteral("- récupérer les éventuelles opérations de rapprochement bancaire et de lettrage");
    if (FRecupTextRelance)
        texte += QStringLiteral("\r\n- récupérer les textes de relances");
    const int supprimees = FListeSupEcrCoche.size();
    if (supprimees == 1)
        texte += QStringLiteral("\r\n- supprimer 1 écriture");
    else if (supprimees > 1)
        texte += Format(QStringLiteral("\r\n- supprimer %d écritures"), {supprimees});
    const int refusees = FListeSupEcrNonCoche.size();
    if (refusees == 1)
        texte += QStringLiteral("\r\n- annulation de 1 suppression d'écriture dans Webvane");
    else if (refusees > 1)
        texte += Format(QStringLiteral("\r\n- annulation de %d suppressions d'écritures dans Webvane"), {refusees});
    return texte + QStringLiteral("\r\nEtes-vous sûr de vouloir continuer ?");
}

// Leaves a task in the copy when an opened journal showed an entry out of balance, selected or
// not. The selected entries themselves are not integrated here.
void TRevueIntegrationWeb::Confirmer()
{
    if (FListeEcrDesequilibree.isEmpty())
        return;
    // Entry code 0 ties the task to the whole dossier, so ChargerTaches will not take it as
    // holding back an entry at the next review.
    ZUBBdd::ExecuterSQL(CopieWeb(),
                        Format(QStringLiteral("INSERT INTO TACHE (ta_date_creation, ta_sujet, ta_note, ta_termine, ecr_code, "
                                              "ta_categorie) VALUES (%s, %s, %s, 0, 0, %s)"),
                               {DateCopieWeb(Date()), TexteCopieWeb(QStringLiteral("Dossier Webvane déséquilibré")),
                                TexteCopieWeb(QStringLiteral("Une analyse du dossier doit être effectuée.")),
                                TexteCopieWeb(QStringLiteral("Client"))}));
}

// Gives the integration its own set of lists, taken as they stand at the call; later changes in
// the review do not reach it.
TSelectionIntegrationWeb TRevueIntegrationWeb::Selection() const
{
    TSelectionIntegrationWeb selection;
    selection.ListeEcr = FListeEcr;
    selection.ListeSupBoxvane = FListeSupBoxvane;
    selection.ListeRef = FListeRef;
    selection.ListeSupEcrCoche = FListeSupEcrCoche;
    selection.ListeSupEcrNonCoche = FListeSupEcrNonCoche;
    selection.RecupTextRelance = FRecupTextRelance;
    return selection;
}
