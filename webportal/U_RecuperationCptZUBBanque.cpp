/*
 * Brings bank statements completed on the portal back into the dossier. Executer reads the
 * requests from the web copy, groups them by statement and starts the progress window, whose
 * handler runs TraiterReleves. For each statement, TraiterReleve does not write: it queues SQL in
 * FListeRequetes from the rows of TMP_RECUP_ZUB_BANQUE, and IntegrerReleve runs the queue before
 * the copy is cleaned. That temporary table must therefore exist and be filled before Executer is
 * called. The progress percentages are computed last, from the lines as written.
 */
#include "U_RecuperationCptZUBBanque.h"
#include "D_BDDCommun.h"
#include "U_IntegrationDonneesWeb_Outils.h"

#include "D_BDDCompta.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "TAttente.h"
#include "TexteOutils.h"
#include "U_TVA.h"
#include "U_UtilsDivers.h"
#include "U_RejeuWebUnique.h"
#include "U_UtilsGestionGeneral.h"
#include "U_UtilsGestion_Bases.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <algorithm>

namespace {

// Note given to a line that has an account but no note of its own.
const QString LigneVentilee = QStringLiteral("Ligne ventilée");

// Builds the date from numbers, so no regional date format is involved: 5 March 2024 becomes
// DATESERIAL(2024, 3, 5). Any time of day is dropped.
QString DateSQL(TDateTime Date)
{
    int a = 0, m = 0, j = 0;
    DecodeDate(Date, a, m, j);
    return Format(QStringLiteral("DATESERIAL(%d, %d, %d)"), {a, m, j});
}

}  // namespace

// Drops the previous table first, so each call starts with an empty one. Several rows may share a
// ZUB_LI_CODE, one per part of a split line, and the counter TMP_ZUB_CODE keeps the order in which
// TraiterReleve reads them.
void CreerTableRecupZubBanque()
{
    ZUBBdd::DetruireTableTemp(QStringLiteral("DB_TEMP"), QStringLiteral("TMP_RECUP_ZUB_BANQUE"));
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_TEMP"),
                        QStringLiteral("CREATE TABLE TMP_RECUP_ZUB_BANQUE (TMP_ZUB_CODE COUNTER CONSTRAINT PrimaryKey PRIMARY "
                                       "KEY, ZUB_LI_CODE INTEGER, ZUB_DATE DATETIME, ZUB_LIB VARCHAR(90), ZUB_LIBCPLT "
                                       "VARCHAR(250), ZUB_PIECE VARCHAR(8), ZUB_NOTE VARCHAR(250), ZUB_CRE DOUBLE, ZUB_DEB "
                                       "DOUBLE, ZUB_CPT VARCHAR (13), ZUB_VENTILE BIT, ZUB_CODE INTEGER, ZUB_LI_GED VARCHAR "
                                       "(32))"));
}

TRecuperationCptZUBBanque::TRecuperationCptZUBBanque() : DoubleBarreRecup(std::make_unique<TAttente>())
{
    // Nothing is processed here: the handler runs when Executer starts the progress window.
    DoubleBarreRecup->SurTraitement = [this](TAttente*) { TraiterReleves(); };
}

// Defined here, where TAttente is a complete type, as the unique_ptr needs in order to delete it.
TRecuperationCptZUBBanque::~TRecuperationCptZUBBanque() = default;

bool TRecuperationCptZUBBanque::Executer()
{
    // Sorted by SE_CODE, so the first request met for a statement is its lowest code, and the
    // fingerprint below is the same on every run while that request remains.
    auto lignes = ZUBBdd::CreerRequete(CopieWeb(), QStringLiteral("SELECT * FROM SYNCHRO_ENREG WHERE SE_FONC_CODE = \"CIRB\" "
                                                                  "ORDER BY SE_CODE"),
                                       true);
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        const QString texte = lignes->FieldByName(QStringLiteral("SE_REQUETE")).AsString();
        bool ok = false;
        const int code = texte.trimmed().toInt(&ok);
        // A request that is not a whole number is reported and left out of FDemandes, so the
        // cleaning does not remove it from the copy.
        if (!ok) {
            AfficherMessage(Format(QStringLiteral("'%s' n'est pas une valeur entière correcte"), {texte}), mtWarning, {mbOK});
            continue;
        }
        // A statement may be requested several times but is integrated once. Requests 12 and 15
        // for statement 40 give one entry 40 in the list, a fingerprint starting with "12|", and
        // both codes in FDemandes.
        if (!FListeReleve.contains(code)) {
            FListeReleve << code;
            // The statement's first request stays in the copy until the statement is done with.
            FEmpreintes[code] = Format(QStringLiteral("%d|%s"), {lignes->FieldByName(QStringLiteral("SE_CODE")).AsInteger(),
                                                                 lignes->FieldByName(QStringLiteral("SE_COMMENTAIRE")).AsString()});
        }
        FDemandes[code] << lignes->FieldByName(QStringLiteral("SE_CODE")).AsInteger();
    }
    bool reussi = true;
    if (!FListeReleve.isEmpty()) {
        DoubleBarreRecup->SetTitre(QStringLiteral("Intégration des relevés bancaires..."));
        DoubleBarreRecup->SetTexte(QStringLiteral("Traitement des relevés..."));
        // One step for each statement, plus one for the progress update that follows them all.
        DoubleBarreRecup->SetValeurMax(FListeReleve.size() + 1);
        try {
            DoubleBarreRecup->Executer();
        } catch (const EAbort&) {
            // The error was shown by the progress window; a statement not integrated stays in
            // the copy and is offered again at the next integration.
            reussi = false;
        }
    }
    // The title and the count are put in front of the lines gathered during the run. With no error
    // the whole report is emptied, including the clients' notes that TraiterReleve added to it.
    // This also happens after an aborted run.
    if (NbErreurs != 0)
        FFormErreurZubBanque = QStringList{QStringLiteral("Compte-rendu de la ventilation automatique de la TVA lors de "
                                                          "l'intégration des relevés bancaires"),
                                           Format(QStringLiteral("%d ligne(s) non ventilée(s) automatiquement."), {NbErreurs}),
                                           QString()}
                               + FFormErreurZubBanque;
    else
        FFormErreurZubBanque.clear();
    return reussi;
}

// Runs inside the progress window. The percentages wait for a second loop because they count lines
// in the dossier, and these must already be written.
void TRecuperationCptZUBBanque::TraiterReleves()
{
    DoubleBarreRecup->SetEntete(QStringLiteral("Récupération des données..."));
    for (int releve : FListeReleve) {
        IntegrerReleve(releve);
        DoubleBarreRecup->SetPosition(DoubleBarreRecup->Position() + 1);
    }
    DoubleBarreRecup->SetEntete(QStringLiteral("Mise à jour de l'avancement..."));
    for (int releve : FListeReleve)
        MettreAJourAvancement(releve);
    DoubleBarreRecup->SetPosition(DoubleBarreRecup->Position() + 1);
}

void TRecuperationCptZUBBanque::IntegrerReleve(int ZubCode)
{
    // The statement's local writes and its mark are committed together, then the copy is
    // cleaned: a run stopped in between finds the mark and only cleans the copy, so the lines
    // are never written twice.
    AppliquerRejeuWebUneFois(
        GenreRejeuReleve, ZubCode, FEmpreintes.value(ZubCode),
        [this, ZubCode] {
            // FListeRequetes grows from one statement to the next. The starting position makes
            // sure that only the queries queued for this statement are run, and not those of the
            // earlier ones again.
            const qsizetype debut = FListeRequetes.size();
            // False means that no line of the statement was found in the dossier; in that case
            // TraiterReleve has queued nothing either.
            if (!TraiterReleve(ZubCode))
                return false;
            // Run strictly in the order queued: a split line is deleted by its code before it is
            // inserted again, and the task is deleted last.
            for (qsizetype i = debut; i < FListeRequetes.size(); ++i)
                ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, FListeRequetes[i]);
            return true;
        },
        [this, ZubCode] { NettoyerCopie(ZubCode); });
}

// Removes all that the copy holds for the statement in one transaction, requests included. A
// statement cannot lose its data and still keep its request as a committed state.
void TRecuperationCptZUBBanque::NettoyerCopie(int ZubCode)
{
    // Becomes the list of the IN clause, for example "12, 15". It is not empty, since Executer
    // records at least one request for each statement it lists.
    QStringList demandes;
    for (int seCode : FDemandes.value(ZubCode))
        demandes << QString::number(seCode);
    TZUBDataBase& copie = CopieWeb();
    TZUBTransactionEcriture transaction(copie);
    const QString duReleve = Format(QStringLiteral("ZUB_CODE = %d"), {ZubCode});
    for (const char* table : {"ZUB_BANQUE_INFO", "ZUB_BANQUE_VENTILE", "ZUB_BANQUE_RELEVE", "TACHE"})
        ZUBBdd::SupprimerVerifie(copie, QString::fromLatin1(table), duReleve);
    // Only the requests read: one the portal added since waits for the next integration.
    ZUBBdd::SupprimerVerifie(copie, QStringLiteral("SYNCHRO_ENREG"),
                             Format(QStringLiteral("SE_CODE IN (%s)"), {demandes.join(QStringLiteral(", "))}));
    transaction.Valider();
}

// Starts from Base so that the lot, order, statement code and nature carry over; only what the
// review row holds is replaced. Both pairs of amounts start equal, and a VAT split later changes
// the M pair alone or clears the original one.
TRecuperationCptZUBBanque::TEnregZubBanqueLigne TRecuperationCptZUBBanque::LireLigne(const TZUBQuery& Ligne,
                                                                                    const TEnregZubBanqueLigne& Base)
{
    TEnregZubBanqueLigne e = Base;
    e.Piece = Ligne.FieldByName(QStringLiteral("ZUB_PIECE")).AsString();
    e.Compte = Ligne.FieldByName(QStringLiteral("ZUB_CPT")).AsString();
    e.Debit = Ligne.FieldByName(QStringLiteral("ZUB_DEB")).AsCurrency();
    e.DebitM = e.Debit;
    e.Credit = Ligne.FieldByName(QStringLiteral("ZUB_CRE")).AsCurrency();
    e.CreditM = e.Credit;
    e.Libelle = Ligne.FieldByName(QStringLiteral("ZUB_LIB")).AsString();
    e.DateM = Ligne.FieldByName(QStringLiteral("ZUB_DATE")).AsDateTime();
    e.Note = Ligne.FieldByName(QStringLiteral("ZUB_NOTE")).AsString();
    e.Document = Ligne.FieldByName(QStringLiteral("ZUB_LI_GED")).AsString();
    return e;
}

// Walks the lines the portal returned and queues the changes for each. Returns true as soon as one
// of them exists in the dossier, even when there is nothing to change in it.
bool TRecuperationCptZUBBanque::TraiterReleve(int ZubCode)
{
    TZUBDataBase& copie = CopieWeb();
    // The client's note heads the statement's part of the report. It is read now because the
    // cleaning later deletes this task from the copy.
    AjouterCompteRendu(ZUBBdd::RecupererValeurChampStr(copie, QStringLiteral("TACHE"), QStringLiteral("ZUB_CODE"), ZubCode,
                                                       QStringLiteral("TA_NOTE")),
                       false);
    AjouterCompteRendu(QString(), false);
    auto lignesBanque = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("ZUB_BANQUE_LIGNE"), QStringLiteral("PrimaryKey"));
    auto infos = ZUBBdd::CreerRequete(copie,
                                      Format(QStringLiteral("SELECT ZUB_CPT, ZUB_LI_CODE FROM ZUB_BANQUE_INFO WHERE (ZUB_CODE = "
                                                            "%d) ORDER BY ZUB_LI_CODE"),
                                             {ZubCode}),
                                      true);
    bool integre = false;
    // The statement's writes run once it is walked: the greatest order a line of each lot took
    // so far, so that the lines added after two lines of one lot never share an order.
    QHash<int, int> ordresPris;
    for (infos->First(); !infos->Eof(); infos->Next()) {
        const int liCode = infos->FieldByName(QStringLiteral("ZUB_LI_CODE")).AsInteger();
        // A line no longer in the dossier is passed over; it does not count as integrated.
        if (!lignesBanque->FindKey({Variant(liCode)}))
            continue;
        // Set before the review rows are looked at, so a statement whose lines were all left blank
        // still counts as handled and its task is deleted.
        integre = true;
        auto revue = ZUBBdd::CreerRequete(QStringLiteral("DB_TEMP"),
                                          Format(QStringLiteral("SELECT * FROM TMP_RECUP_ZUB_BANQUE WHERE (ZUB_LI_CODE = %d) "
                                                                "ORDER BY TMP_ZUB_CODE"),
                                                 {liCode}),
                                          true);
        if (revue->RecordCount() == 0)
            continue;
        // All the accounts of the line are gathered first, because whether VAT may be split
        // depends on them together, not on each row.
        QStringList comptes;
        for (revue->First(); !revue->Eof(); revue->Next())
            comptes << revue->FieldByName(QStringLiteral("ZUB_CPT")).AsString();
        const bool ventilable = VentilationTVAPossible(comptes);
        TEnregZubBanqueLigne base;
        base.Lot = lignesBanque->FieldByName(QStringLiteral("ZUB_LI_LOT")).AsInteger();
        // The dossier still shows the orders from before this statement's queued insertions, hence
        // the correction just below. If lot 3 ends at 2 and a first line adds orders 3 and 4, a
        // second line of that lot reads 2 again but starts from 4.
        base.Ordre = ValeurEntiere(AliasBDDDossierCompta, Format(QStringLiteral("SELECT MAX(ZUB_LI_ORDRE) AS MAX_ORDRE FROM "
                                                                      "ZUB_BANQUE_LIGNE WHERE (ZUB_CODE = %d) and (ZUB_LI_LOT = %d)"),
                                                       {ZubCode, base.Lot}));
        base.Ordre = std::max(base.Ordre, ordresPris.value(base.Lot));
        base.ZubCode = ZubCode;
        revue->First();
        TEnregZubBanqueLigne ligne = LireLigne(*revue, base);
        ligne.Nature = u'O';
        // Captures by reference, so it records the order ligne has reached at the moment of the
        // call, including the step VentilerTVA adds for a VAT line.
        const auto retenirOrdre = [&ordresPris, &base, &ligne] {
            ordresPris[base.Lot] = std::max(ordresPris.value(base.Lot), ligne.Ordre);
        };
        // A single row means the line was not divided: it is updated in place and keeps its place
        // in the lot. Only a VAT line may be added after it.
        if (revue->RecordCount() == 1) {
            // Neither account nor note was entered, so there is nothing to bring back, and no
            // order has been used.
            if (ligne.Compte.trimmed().isEmpty() && ligne.Note.trimmed().isEmpty())
                continue;
            if (ventilable)
                VentilerTVA(ligne, liCode, true);
            else
                ModifierLigneBanque(ligne, liCode);
            retenirOrdre();
            continue;
        }
        for (revue->First(); !revue->Eof(); revue->Next()) {
            // The previous ligne serves as the base, so the order goes on increasing from part to
            // part while the other values are read afresh.
            ligne = LireLigne(*revue, ligne);
            if (ligne.Note.trimmed().isEmpty() && !ligne.Compte.trimmed().isEmpty())
                ligne.Note = LigneVentilee;
            // This row stands for the original line, which is replaced rather than updated. It
            // keeps its original debit and credit, but its M amounts are set to zero because the
            // parts carry them.
            if (revue->FieldByName(QStringLiteral("ZUB_VENTILE")).AsBoolean()) {
                FListeRequetes << Format(QStringLiteral("DELETE FROM ZUB_BANQUE_LIGNE WHERE ZUB_LI_CODE = %d"), {liCode});
                // The line comes back first in its lot; its parts follow after the lot's
                // greatest order, so the running order is left as it is.
                TEnregZubBanqueLigne remplacee = ligne;
                remplacee.Ordre = 0;
                remplacee.Nature = u'M';
                remplacee.DebitM = Currency();
                remplacee.CreditM = Currency();
                AjouterLigneBanque(remplacee);
            } else {
                // Raised before the insertion, since the current value is already taken by the
                // last line of the lot.
                ++ligne.Ordre;
                ligne.Nature = u'A';
                if (ventilable)
                    VentilerTVA(ligne, liCode, false);
                else
                    AjouterLigneBanque(ligne);
            }
        }
        retenirOrdre();
    }
    // Queued with the other queries so that the dossier's task goes only when the statement's
    // lines are written.
    if (integre)
        FListeRequetes << Format(QStringLiteral("DELETE FROM TACHE WHERE (ZUB_CODE = %d)"), {ZubCode});
    AjouterCompteRendu(QString(), false);
    return integre;
}

// Decides for a whole line whether VAT may be worked out automatically. One account alone only has
// to satisfy EstCompteHT; among several, one must satisfy it and none may begin with 445.
bool TRecuperationCptZUBBanque::VentilationTVAPossible(const QStringList& Comptes)
{
    if (Comptes.size() == 1)
        return EstCompteHT(Comptes.first());
    bool compteHT = false;
    for (const QString& compte : Comptes) {
        // An account in 445, the VAT accounts of the French chart, means the tax already has its
        // own part. It rules out the split even when an earlier account qualified, so the loop
        // cannot stop at the first match.
        if (compte.size() > 2 && compte.startsWith(QStringLiteral("445")))
            return false;
        compteHT = compteHT || EstCompteHT(compte);
    }
    return compteHT;
}

// The tax is what remains after rounding the net amount, not a second rounded product, so the two
// always add up to Montant. At a rate of 20, 120.00 gives 100.00 net and 20.00 tax.
void TRecuperationCptZUBBanque::DecomposerTTC(Currency Montant, Currency Taux, Currency& HT, Currency& TVA)
{
    HT = ArrondiMonnetaire(Montant.ToDouble() / (1.0 + Taux.ToDouble() / 100.0));
    TVA = Montant - HT;
}

// Only queues the insertion, with the values Ligne has at that moment, so a caller may alter and
// reuse the same structure afterwards. The numbered placeholders let one value fill two columns:
// %4 sets the document number in both ZUB_LI_PIE and ZUB_LI_PIEM. The arguments must stay in their
// order.
void TRecuperationCptZUBBanque::AjouterLigneBanque(const TEnregZubBanqueLigne& Ligne)
{
    FListeRequetes << Format(
        QStringLiteral("INSERT INTO ZUB_BANQUE_LIGNE (ZUB_LI_LOT, ZUB_LI_ORDRE, ZUB_CODE, ZUB_LI_CPT, ZUB_LI_PIE, ZUB_LI_PIEM, "
                       "ZUB_LI_LIB, ZUB_LI_LIBM, ZUB_LI_DEBM, ZUB_LI_DEB, ZUB_LI_CREM, ZUB_LI_CRE, ZUB_LI_NAT, ZUB_LI_NATM, "
                       "ZUB_LI_NOTE, ZUB_LI_DAT, ZUB_LI_DATM) Values (%0:d, %1:d, %2:d, %3:s, %4:s, %4:s, %5:s, %5:s, %6:s, "
                       "%7:s, %8:s, %9:s, %12:s, %12:s, %10:s, %11:s, %11:s)"),
        {Ligne.Lot, Ligne.Ordre, Ligne.ZubCode, ValSQLTexte(Ligne.Compte), ValSQLTexte(Ligne.Piece), ValSQLTexte(Ligne.Libelle),
         ZUBValSQL::Monnaie(Ligne.DebitM), ZUBValSQL::Monnaie(Ligne.Debit), ZUBValSQL::Monnaie(Ligne.CreditM),
         ZUBValSQL::Monnaie(Ligne.Credit), ValSQLTexte(Ligne.Note), DateSQL(Ligne.DateM), ValSQLTexte(QString(Ligne.Nature))});
}

// Takes Ligne by value, so the default note set here does not reach the caller, whose VAT line
// keeps the note as it was read.
void TRecuperationCptZUBBanque::ModifierLigneBanque(TEnregZubBanqueLigne Ligne, int LiCode)
{
    if (Ligne.Compte.trimmed().isEmpty() && Ligne.Note.trimmed().isEmpty())
        return;
    if (Ligne.Note.trimmed().isEmpty())
        Ligne.Note = LigneVentilee;
    // Updates the account, note, document, nature and M amounts; the original debit and credit in
    // ZUB_LI_DEB and ZUB_LI_CRE are left alone.
    FListeRequetes << Format(QStringLiteral("UPDATE ZUB_BANQUE_LIGNE SET ZUB_LI_CPT = %s, ZUB_LI_NOTE = %s, ZUB_LI_DEBM = %s, "
                                            "ZUB_LI_CREM = %s, ZUB_LI_NATM = %s, ZUB_LI_GED = %s WHERE ZUB_LI_CODE = %d"),
                             {ValSQLTexte(Ligne.Compte), ValSQLTexte(Ligne.Note), ZUBValSQL::Monnaie(Ligne.DebitM),
                              ZUBValSQL::Monnaie(Ligne.CreditM), ValSQLTexte(QString(Ligne.Nature)),
                              ValSQLTexte(Ligne.Document), LiCode});
}

// Queues the line as a net amount followed by a VAT line, or unsplit when that is not possible; a
// problem is reported but does not lose the line. EnPlace updates line LiCode, otherwise a new
// line is added. Ligne is changed on purpose: the caller gets back the last order used. For a
// debit of 120.00 at 20 in place, with order 4, the line takes 100.00 and a new line of order 5
// takes 20.00.
void TRecuperationCptZUBBanque::VentilerTVA(TEnregZubBanqueLigne& Ligne, int LiCode, bool EnPlace)
{
    const QString codeTva = ZUBBdd::RecupererValeurChampStr(AliasBDDDossierCompta, QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE"),
                                                            Ligne.Compte, QStringLiteral("TVA_CODE"))
                                .trimmed();
    const QString erreurCompteTva =
        QStringLiteral("Le compte de TVA pour le code \"%s\" n'est pas renseigné. Impossible de ventiler automatiquement la "
                       "ligne \"%s\" (solde: %m) avec le compte \"%s\".");
    bool ventilee = false;
    // An account of fewer than two characters, or the code NON_AFFECTE, goes without a message to
    // the unsplit case at the end.
    if (Ligne.Compte.size() > 1 && !codeTva.isEmpty() && codeTva != u"NON_AFFECTE") {
        QString deductible, collecte;
        Currency taux;
        InfosTVAParCode(codeTva, Ligne.DateM, deductible, collecte, taux);
        QString compteDebit = deductible;
        QString compteCredit = collecte;
        // For an account in 7 both sides use the collected VAT account, and for one in 6 or 2 both
        // use the deductible one, so a refund credited to a 6 account goes back to deductible VAT.
        // For the others, the side decides.
        if (Ligne.Compte.startsWith(u'7'))
            compteDebit = collecte;
        else if (Ligne.Compte.startsWith(u'6') || Ligne.Compte.startsWith(u'2'))
            compteCredit = deductible;
        // A line with neither debit nor credit meets none of the conditions below: it is written
        // unsplit and nothing is reported.
        const bool auDebit = Ligne.Debit != Currency();
        const bool auCredit = Ligne.Credit != Currency();
        const Currency montant = auDebit ? Ligne.Debit : Ligne.Credit;
        const QString compteTva = auDebit ? compteDebit : compteCredit;
        // "ONI" is no usable account, but it is not empty either, so it prevents the split without
        // adding an error to the report.
        const auto utilisable = [](const QString& c) { return !c.isEmpty() && c != u"ONI"; };
        if ((auDebit && utilisable(compteDebit)) || (auCredit && utilisable(compteCredit))) {
            Currency ht, tva;
            DecomposerTTC(montant, taux, ht, tva);
            // Can be reached only by a line with both a debit and a credit: the debit side is
            // chosen for the tax account, while the credit side alone passed the test above.
            if (compteTva.isEmpty()) {
                AjouterCompteRendu(Format(erreurCompteTva, {codeTva, Ligne.Libelle, Ligne.Debit - Ligne.Credit, Ligne.Compte}),
                                   true);
            } else {
                // The net amount stays on the side the original amount came from.
                const Currency htDebit = auDebit ? ht : Currency();
                const Currency htCredit = auDebit ? Currency() : ht;
                if (EnPlace) {
                    Ligne.Nature = u'M';
                    Ligne.DebitM = htDebit;
                    Ligne.CreditM = htCredit;
                    ModifierLigneBanque(Ligne, LiCode);
                } else {
                    // An added part did not exist in the bank's statement, so its original amounts
                    // are zero and only the M pair carries a value.
                    Ligne.Nature = u'A';
                    Ligne.Debit = Currency();
                    Ligne.DebitM = htDebit;
                    Ligne.Credit = Currency();
                    Ligne.CreditM = htCredit;
                    AjouterLigneBanque(Ligne);
                }
                // The tax line follows the net line directly. The account is replaced only now,
                // after the net line has been queued with its own.
                ++Ligne.Ordre;
                Ligne.Nature = u'A';
                Ligne.Debit = Currency();
                Ligne.DebitM = auDebit ? tva : Currency();
                Ligne.Credit = Currency();
                Ligne.CreditM = auDebit ? Currency() : tva;
                Ligne.Compte = compteTva;
                AjouterLigneBanque(Ligne);
                ventilee = true;
            }
        } else if ((auDebit && compteDebit.isEmpty()) || (auCredit && compteCredit.isEmpty())) {
            AjouterCompteRendu(Format(erreurCompteTva, {codeTva, Ligne.Libelle, Ligne.Debit - Ligne.Credit, Ligne.Compte}), true);
        }
    } else if (codeTva.isEmpty() && Ligne.Compte.size() > 1) {
        // A missing VAT code counts as an error in the report, but the line is still written below
        // with its full amount.
        AjouterCompteRendu(Format(QStringLiteral("Le compte \"%s\" pour la ligne \"%s\" avec un solde de %m n'a pas de code de "
                                                 "TVA associé."),
                                  {Ligne.Compte, Ligne.Libelle, Ligne.Debit - Ligne.Credit}),
                           true);
    }
    if (ventilee)
        return;
    // Unsplit case: the M amounts are still those LireLigne copied from the originals. The nature
    // is set again according to whether the line is updated or added.
    if (EnPlace) {
        Ligne.Nature = u'O';
        ModifierLigneBanque(Ligne, LiCode);
    } else {
        Ligne.Nature = u'A';
        AjouterLigneBanque(Ligne);
    }
}

// Stores the share of the statement's lines that are dealt with, as a percentage. It must run
// after the queued queries, since it counts what the dossier then holds.
void TRecuperationCptZUBBanque::MettreAJourAvancement(int ZubCode)
{
    const QString commun = QStringLiteral("DB_C_COMPTA");
    // The commons keep the code of origin as a text, empty when the statement is not a replica.
    const int replica = ZUBBdd::RecupererValeurChampStr(commun, QStringLiteral("ZUB_BANQUE"), QStringLiteral("ZUB_CODE"), ZubCode,
                                                        QStringLiteral("ZUB_CODE_REPLICA"))
                            .trimmed()
                            .toInt();
    // The lines of a replica are counted under the code of origin, while the result is written to
    // the replica's own row and then to the original's.
    const int code = replica > 0 ? replica : ZubCode;
    // Three kinds of line count as done: those with an account, those with an empty account and
    // nature I, and those whose two M amounts are zero, such as a line replaced by its parts.
    const int affectees = ValeurEntiere(
        AliasBDDDossierCompta, Format(QStringLiteral("SELECT COUNT(*) AS VENTIL FROM ZUB_BANQUE_LIGNE WHERE ((ZUB_LI_CPT <> \"\") OR "
                                           "((ZUB_LI_CPT = \"\") AND (ZUB_LI_NATM = \"I\")) OR ((ZUB_LI_DEBM = 0) AND "
                                           "(ZUB_LI_CREM = 0))) AND (ZUB_CODE = %d)"),
                            {code}));
    const int total = ValeurEntiere(AliasBDDDossierCompta, Format(QStringLiteral("SELECT COUNT(*) AS LI_TOT FROM ZUB_BANQUE_LIGNE  WHERE "
                                                                       "(ZUB_CODE = %d)"),
                                                        {code}));
    // The division drops the fraction, so 2 lines of 3 give 66 and 100 is reached only when all
    // are done. A statement without lines gets -1, which also avoids dividing by zero. The product
    // is computed in 64 bits so that it cannot overflow.
    const int avancement = total == 0 ? -1 : static_cast<int>(static_cast<qint64>(affectees) * 100 / total);
    ZUBBdd::ExecuterSQL(commun, Format(QStringLiteral("UPDATE ZUB_BANQUE SET ZUB_AVANC = %d WHERE (ZUB_CODE = %d) "),
                                       {avancement, ZubCode}));
    if (replica > 0)
        ExecuterSQLCommunEtOrigine(commun,
                                   Format(QStringLiteral("UPDATE ZUB_BANQUE SET ZUB_AVANC = %d WHERE (ZUB_CODE = %d) "),
                                          {avancement, replica}),
                                   true);
}

// Adds a line to the report; only those marked as errors raise NbErreurs, which decides at the end
// of Executer whether the report is kept.
void TRecuperationCptZUBBanque::AjouterCompteRendu(const QString& Ligne, bool Erreur)
{
    FFormErreurZubBanque << Ligne;
    if (Erreur)
        ++NbErreurs;
}
