// What hangs on the lines of the in-memory generator (due dates, analytic rows, VAT splits,
// lettering, links, notes, information), the loading of a stored entry, and the review visas.
// Each row added to a line is kept in the line's list and a copy is queued for the synchronisation.

#include "U_GenEcrLocal.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_Analytique.h"
#include "U_GenEcrListes.h"
#include "U_GenEcrLocalListes.h"
#include "U_GenEcrRepartition.h"
#include "U_GenEcrSaisieAna.h"
#include "U_GenEcrSuppression.h"
#include "U_TVA.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBFormater.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <algorithm>

// ---- due dates

void TGenererEcritureLocale::AjouterEcheance(int NumLgn, TDateTime EchDate, Currency EchMontant, int EchValEcr,
                                             int EchBqeDossier, int EchBqeTiers, QChar EchRegl, bool ModeRapide)
{
    // Ligne gives a reference, so the list created below is attached to the held line itself. It
    // is created only at the first due date, and a line without due dates keeps a null pointer.
    TLigneEcriture& l = Ligne(NumLgn);
    if (!l.ListeEcheances) {
        l.ListeEcheances = std::make_shared<TListeEcheancesLocale>();
        l.ListeEcheances->SetLeCode(l.LE_CODE);
        l.ListeEcheances->SetExportIN(ExportIN());
    }
    // The row takes the code just below the lowest one given so far: the counter starts at -3, so
    // the first due date gets -4 and the next -5. The counter moves only after the list has
    // accepted the row, so an exception thrown in Ajouter uses up no code.
    l.ListeEcheances->Ajouter(EchDate, ZUBFormater::ArrondiMonnetaire(EchMontant), EchValEcr, EchBqeDossier,
                              EchBqeTiers, EchRegl, ModeRapide, EchCodeMinimum - 1);
    --EchCodeMinimum;
    // The row is read back from the end of the list so that the queue receives what the list
    // stored, rounded amount and temporary code included. In export mode nothing may wait for a
    // synchronisation, so the row stays in the list alone.
    if (!ExportIN()) FDonnees.Echeances.append(l.ListeEcheances->LEcheances(l.ListeEcheances->Count() - 1));
}

// The line's due dates go: those still queued are dropped, and the stored ones are deleted by
// the next synchronisation, unless new ones replace them there anyway.
void TGenererEcritureLocale::SupprimerEcheances(int NumLgn)
{
    TLigneEcriture& l = Ligne(NumLgn);
    // Queued rows are tied to their line by LE_CODE alone, so the line's code must not have
    // changed since they were added, or they would stay in the queue.
    FDonnees.Echeances.removeIf([&l](const TEcheance& e) { return e.LE_CODE == l.LE_CODE; });
    // Only a positive code belongs to a line stored in the dossier; a line under a temporary code
    // such as -4 has nothing there to delete. The contains test keeps a second call from queuing
    // the same line twice.
    if (l.LE_CODE > 0 && !FDonnees.EcheancesASupprimer.contains(l.LE_CODE))
        FDonnees.EcheancesASupprimer.append(l.LE_CODE);
    // Copies of a line share the same list through the pointer. Emptying it first makes the due
    // dates disappear from those copies too, which dropping this one reference would not do.
    if (l.ListeEcheances) l.ListeEcheances->ToutSupprimer();
    l.ListeEcheances.reset();
}

// ---- analytic rows

void TGenererEcritureLocale::CreerListeAnalytique(int NumLgn)
{
    TLigneEcriture& l = Ligne(NumLgn);
    // An existing list is kept with its rows, so callers can ask for the list before each row
    // without testing for it.
    if (l.ListeAnalytique) return;
    l.ListeAnalytique = std::make_shared<TListeAnalytiqueLocale>();
    l.ListeAnalytique->SetLeCode(l.LE_CODE);
    l.ListeAnalytique->SetExportIN(ExportIN());
}

// Adds one analytic row to a line, creating its list if needed, and works out the pivot amounts
// from the entry's currency, the line's day and the line's rate. LE_JOUR and LE_TAUX must
// therefore be set on the line beforehand. The section label is accepted for the interface but not
// used.
void TGenererEcritureLocale::AjouterAnalytique(int NumLgn, const QString& AnaN1, const QString& AnaN2,
                                               const QString& AnaN3, const QString&, Currency AnaDebOrg,
                                               Currency AnaCreOrg, bool ModeRapide, Currency AnaQte, Currency AnaQte2)
{
    CreerListeAnalytique(NumLgn);
    TLigneEcriture& l = Ligne(NumLgn);
    // When the entry is in the exercise's currency the pivot amounts are simply the original ones,
    // and no conversion or rate is involved.
    Currency debPiv = AnaDebOrg, crePiv = AnaCreOrg;
    if (FEcriture.ECR_MON != MonnaieExercice()) {
        const TDateTime date = DateLigne(l.LE_JOUR);
        // A zero side is not converted and stays zero, so a debit row asks for one conversion and
        // its credit pivot remains 0.
        if (AnaDebOrg != Currency()) debPiv = ConvertirMontant(MonnaieExercice(), FEcriture.ECR_MON, date, AnaDebOrg, l.LE_TAUX);
        if (AnaCreOrg != Currency()) crePiv = ConvertirMontant(MonnaieExercice(), FEcriture.ECR_MON, date, AnaCreOrg, l.LE_TAUX);
    }
    auto arrondi = [](Currency c) { return ZUBFormater::ArrondiMonnetaire(c); };
    l.ListeAnalytique->Ajouter(AnaN1, AnaN2, AnaN3, arrondi(AnaDebOrg), arrondi(AnaCreOrg), arrondi(debPiv),
                               arrondi(crePiv), ModeRapide, AnaQte, AnaQte2);
    if (ExportIN()) return;
    // The copy is taken from the list after Ajouter, so the queued row has the same rounded
    // amounts as the one the line holds.
    FDonnees.Analytique.append(l.ListeAnalytique->LAnalytique(l.ListeAnalytique->Count() - 1));
    // The three section codes go together as one combination, queued with the revised sections for
    // the next run.
    FDonnees.SectionsDerev.insert({AnaN1, AnaN2, AnaN3});
    // The account is remembered under the line's code for MAJParametrageAnalytique. Further rows
    // of the same line find the code present and leave the first account recorded.
    if (!ListeCompteLigneAna.contains(l.LE_CODE)) ListeCompteLigneAna.insert(l.LE_CODE, l.CPT_CODE);
}

void TGenererEcritureLocale::_AjouterAnalytique(int NumLgn, const QString& SecAna1, const QString& SecAna2,
                                                const QString& SecAna3, Currency MontantOrg, Currency AnaQte,
                                                Currency AnaQte2)
{
    const bool credit = MontantOrg < Currency();
    AjouterAnalytique(NumLgn, SecAna1, SecAna2, SecAna3, QString(), credit ? Currency() : MontantOrg,
                      credit ? -MontantOrg : Currency(), false, AnaQte, AnaQte2);
}

// A line of an analytic account gets rows from the account's automatic key, or the default key
// when SaisieAnaAuto imposes it (or AfficherSaisieAna asks for the form and no window is there), unless it has rows already: each row of the key takes its share
// of the amount, rounded, while something is left; what rounding leaves goes to one more row on
// the sections of the key's last row.
void TGenererEcritureLocale::RepartirAutomatiquement(int NumLgn)
{
    const TLigneEcriture& l = Ligne(NumLgn);
    if (!FAnalytique || FNePasCalculerAna || !FMemo.Analytique(l.CPT_CODE)) return;
    // The count matters as well as the pointer: AjouterListes gives a loaded line a list even when
    // it has no rows, and such a line must still be spread.
    if (l.ListeAnalytique && l.ListeAnalytique->Count() > 0) return;
    // The key is looked for in a fixed order: the account's own automatic key, then the default
    // key if it is imposed, then the form. Each step runs only while the key is still empty, so an
    // account with its own key never opens the form.
    QString cle = CleRepartitionAutoCompte(l.CPT_CODE);
    if (cle.isEmpty() && FSaisieAnaAuto) cle = CleDefautCompte(l.CPT_CODE, FListMsgGen);
    if (cle.isEmpty() && FAfficherSaisieAna) {
        if (FenetresComptables().SaisieAnalytiqueAffichee()) {
            // The generator synchronises the entry itself: the form must not.
            TDemandeSaisieAna demande(*this, NumLgn, l.Origine_Ana_LE_CODE, false);
            FenetresComptables().SaisirAnalytique(demande);
            // The form takes charge of the breakdown, so the automatic spreading must stop here or
            // it would add rows on top of those entered.
            return;
        }
        cle = CleDefautCompte(l.CPT_CODE, FListMsgGen);
    }
    if (cle.isEmpty()) return;
    // The side is chosen from the debit alone. A line with both sides at zero counts as a credit
    // of 0: the loop below does not start, nothing is left over and no row is added.
    const bool auCredit = l.LE_DEB_ORG == Currency();
    const Currency montant = auCredit ? l.LE_CRE_ORG : l.LE_DEB_ORG;
    Currency reste = montant;
    auto lignes = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                       QStringLiteral("SELECT LR_REPARTITION, LR_N1, LR_N2, LR_N3 FROM LIGNE_REPARTITION "
                                                      "WHERE (CR_CODE = %1)")
                                           .arg(ZUBValSQLJet::Texte(cle)),
                                       true);
    QString n1, n2, n3;
    // The section variables live outside the loop because the leftover row after it reuses those
    // of the last row read. Stopping as soon as nothing is left avoids further rows, and in that
    // case no leftover row is needed.
    for (lignes->First(); !lignes->Eof() && reste != Currency(); lignes->Next()) {
        n1 = lignes->FieldByName(QStringLiteral("LR_N1")).AsString();
        n2 = lignes->FieldByName(QStringLiteral("LR_N2")).AsString();
        n3 = lignes->FieldByName(QStringLiteral("LR_N3")).AsString();
        // Each share is taken from the full amount, not from what is left. For 100.00 on three
        // rows of 33.33 percent, each share is 33.33, reste ends at 0.01, and that cent goes to a
        // fourth row on the third row's sections.
        const Currency part = ZUBFormater::ArrondiMonnetaire(
            (montant * lignes->FieldByName(QStringLiteral("LR_REPARTITION")).AsCurrency() / 100).ToDouble());
        // A share that rounds to zero gets no row, but its sections have already been read, so the
        // leftover can still land on them if this is the key's last row.
        if (part == Currency()) continue;
        reste -= part;
        AjouterAnalytique(NumLgn, n1, n2, n3, QString(), auCredit ? Currency() : part, auCredit ? part : Currency(),
                          false, Currency(), Currency());
    }
    if (reste != Currency())
        AjouterAnalytique(NumLgn, n1, n2, n3, QString(), auCredit ? Currency() : reste, auCredit ? reste : Currency(),
                          false, Currency(), Currency());
}

void TGenererEcritureLocale::MAJParametrageAnalytique()
{
    // Works from the accounts collected by AjouterAnalytique, so it has something to mark only
    // after analytic rows have been added.
    MarquerComptesAnalytiques(ListeCompteLigneAna);
}

// ---- VAT splits

void TGenererEcritureLocale::AjouterRepartTVA(int NumLgn, TTypeTVAEncaissDecaiss TypeTVA, const QString& Operation,
                                              const QString& CodeTVA, Currency Montant, TDateTime DateTaux,
                                              const QString& OperationIC)
{
    TRepartitionTVA r;
    // The split keeps only the line's code, not its index, so it stays attached when lines are
    // inserted or reordered. A line may have several splits, as each call adds one to the queue.
    r.LE_CODE = Ligne(NumLgn).LE_CODE;
    r.OPERATION = Operation;
    r.TypeRepartition = TypeTVA;
    r.TVA_CODE = CodeTVA;
    r.MT = Montant;
    r.DATE_TAUX = DateTaux;
    r.OPERATION_IC = OperationIC;
    FDonnees.RepartTVA.append(r);
}

// Looks only at the splits still waiting in the queue; one that a run has already taken is not
// seen here.
bool TGenererEcritureLocale::ObtenirLigneListeRepartTVAASynchro(int LeCode) const
{
    return std::any_of(FDonnees.RepartTVA.cbegin(), FDonnees.RepartTVA.cend(),
                       [LeCode](const TRepartitionTVA& r) { return r.LE_CODE == LeCode; });
}

void TGenererEcritureLocale::SupprimerLigneListeRepartTVAASynchro(int LeCode)
{
    // Removes every pending split of the line, whatever its type or VAT code.
    FDonnees.RepartTVA.removeIf([LeCode](const TRepartitionTVA& r) { return r.LE_CODE == LeCode; });
}

// Returns true when the account change must be given up, after telling the user why, so the caller
// needs no message of its own. With a split pending on the line, C001 to C002 passes but C001 to
// F001 is blocked; without one, both pass.
bool TGenererEcritureLocale::TesterEncaissementBloquant(const QString& CptCodeSrc, const QString& CptCodeDest, int LeCode)
{
    const QString source = CptCodeSrc.trimmed(), cible = CptCodeDest.trimmed();
    // Customer deposit accounts count as the customer side even though their code does not start
    // with C, so moving a line between a customer and a deposit account is allowed. The supplier
    // test works the same way with F.
    auto client = [](const QString& c) { return c.startsWith(u'C') || EstCompteAcompteClient(c); };
    auto fournisseur = [](const QString& c) { return c.startsWith(u'F') || EstCompteAcompteFournisseur(c); };
    bool bloquant = false;
    if (client(source))
        bloquant = !client(cible) && ObtenirLigneListeRepartTVAASynchro(LeCode);
    else if (fournisseur(source))
        bloquant = !fournisseur(cible) && ObtenirLigneListeRepartTVAASynchro(LeCode);
    if (bloquant)
        ZubMessageDlg::Afficher(QStringLiteral("Impossible de modifier sans supprimer la TVA sur encaissement !"),
                                mtWarning, {mbOK});
    return bloquant;
}

// ---- links, notes, information, lettering

void TGenererEcritureLocale::AjouterUrlEcriture(const QString& CodeURL, int Code, bool SynchroVistane)
{
    // The entry is searched for rather than indexed, because indexing would create an empty entry
    // under an unknown code and the next run would receive it.
    const auto it = FDonnees.Ecritures.find(Code);
    if (it != FDonnees.Ecritures.end()) it->second.ECR_URL = CodeURL;
    // The web copy's update is queued even when the entry is not in the tables, since it needs
    // only the code and the value.
    if (SynchroVistane) MettreEnFileLienWeb(QStringLiteral("ECR_URL"), CodeURL, Code, false);
}

void TGenererEcritureLocale::AjouterUrlLigneEcriture(const QString& CodeURL, int Code, bool SynchroVistane)
{
    const auto it = FDonnees.Lignes.find(Code);
    if (it != FDonnees.Lignes.end()) it->second.LE_URL = CodeURL;
    if (SynchroVistane) MettreEnFileLienWeb(QStringLiteral("LE_URL"), CodeURL, Code, true);
}

void TGenererEcritureLocale::AjouterNoteEcriture(const QString& CodeNote, int Code)
{
    // Unlike the links, a note queues no statement for the web copy here; it is only set on the
    // row.
    const auto it = FDonnees.Ecritures.find(Code);
    if (it != FDonnees.Ecritures.end()) it->second.ECR_NOTE = CodeNote;
}

void TGenererEcritureLocale::AjouterNoteLigneEcriture(const QString& CodeNote, int Code)
{
    const auto it = FDonnees.Lignes.find(Code);
    if (it != FDonnees.Lignes.end()) it->second.Ligne.LE_NOTE = CodeNote;
}

void TGenererEcritureLocale::AjouterGEDEcriture(const QString& CodeGED, int Code, bool SynchroVistane)
{
    const auto it = FDonnees.Ecritures.find(Code);
    if (it != FDonnees.Ecritures.end()) it->second.Entete.ECR_GED = CodeGED;
    if (SynchroVistane) MettreEnFileLienWeb(QStringLiteral("ECR_GED"), CodeGED, Code, false);
}

void TGenererEcritureLocale::AjouterGEDLigneEcriture(const QString& CodeGED, int Code, bool SynchroVistane)
{
    const auto it = FDonnees.Lignes.find(Code);
    if (it != FDonnees.Lignes.end()) it->second.Ligne.LE_GED = CodeGED;
    // The final true tells the web copy's update that the code is a line's and not an entry's.
    if (SynchroVistane) MettreEnFileLienWeb(QStringLiteral("LE_GED"), CodeGED, Code, true);
}

void TGenererEcritureLocale::AjouterInfosEcriture(int CodeECR, int NFec, quint16 AVa, quint16 MVa, quint16 JVa,
                                                  quint16 ASa, quint16 MSa, quint16 JSa, quint16 AnneeDuJour,
                                                  quint16 MoisDuJour, quint16 JourDuJour, const QString& CollVal,
                                                  const QString& CollSai, const QString& CodeCollaborateurEnCours)
{
    const auto it = FDonnees.Ecritures.find(CodeECR);
    // An entry that is not in the tables is ignored silently: nothing is set and the caller is not
    // told.
    if (it == FDonnees.Ecritures.end()) return;
    TEcritureLocale& e = it->second;
    e.ECR_COL_VAL = CollVal;
    e.ECR_COL_SAI = CollSai;
    e.ECR_NUM_FEC = NFec;
    e.ECR_DATE_VAL = EncodeDate(AVa, MVa, JVa);
    e.ECR_DATE_SAI = EncodeDate(ASa, MSa, JSa);
    e.ECR_COL_ORG = CodeCollaborateurEnCours;
    e.ECR_DATE_ORG = EncodeDate(AnneeDuJour, MoisDuJour, JourDuJour);
}

QString TGenererEcritureLocale::AjouterLettrage(const QString& Compte, const TDictionaryLeCodeDate& ListeLeCode,
                                                const QString& CodeLettrage, bool LettragePartiel)
{
    TLigneLettrage groupe;
    // The group carries the code of the current entry, so the entry must be the one being lettered
    // when this is called; the lines themselves are identified by ListeLeCode.
    groupe.ECR_CODE = FEcriture.ECR_CODE;
    groupe.CPT_CODE = Compte;
    groupe.ListeLeCode = ListeLeCode;
    groupe.LET_PARTIEL = LettragePartiel;
    groupe.LET_CODE = CodeLettrage;
    FDonnees.Lettrage.append(groupe);
    // Nothing is lettered yet, so there is no code to give back: callers must not take the empty
    // result for a failure.
    return QString();
}

// ---- review

// The visas are voided at once on the calling thread: the data module's tables are the main
// thread's.
void TGenererEcritureLocale::MajVisasRevCompte()
{
    AnnulerVisasRevision(ListeLigneEcr, FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS);
}

// The entry code is ignored: the accounts tested are those of the lines held now, with the current
// header's year and month, so the entry concerned must already be loaded.
bool TGenererEcritureLocale::EcritureSurCompteSupervise(int, bool AfficherMessage)
{
    QStringList comptes;
    for (const TLigneEcriture& l : ListeLigneEcr) comptes << l.CPT_CODE;
    return ComptesSupervises(comptes, FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS, AfficherMessage);
}

// ---- loading

void TGenererEcritureLocale::ChargerEcriture(int EcrCode, bool RechargementLocal)
{
    Charger(EcrCode, RechargementLocal, false);
}

void TGenererEcritureLocale::ChargerEcriturePartiel(int EcrCode, bool RechargementLocal)
{
    Charger(EcrCode, RechargementLocal, true);
}

// Gives a line fresh due date and analytic lists read from storage. The caller passes the same two
// caches for all the lines of an entry; each is built at the first line that needs it and then
// reused, so the entry's rows are not fetched again line by line.
void TGenererEcritureLocale::AjouterListes(TLigneEcriture& L, std::unique_ptr<TCacheEcriture>& CacheEch,
                                           std::unique_ptr<TCacheEcriture>& CacheAna)
{
    // A line copied from the tables can share its lists with the row it came from. They are
    // detached first so that loading does not alter the row's own.
    L.ListeEcheances.reset();
    L.ListeAnalytique.reset();
    if (GestionEcheances() && EstCompteTiers(L.CPT_CODE)) {
        // An entry under a temporary code has no stored rows to cache, so the pointer stays null
        // and is passed on as such.
        if (!CacheEch && FEcriture.ECR_CODE > 0) CacheEch = std::make_unique<TCacheEcheanceEcriture>(FEcriture.ECR_CODE);
        auto liste = std::make_shared<TListeEcheancesLocale>();
        liste->ChargerEcheances(L.LE_CODE, CacheEch.get());
        L.ListeEcheances = liste;
    }
    if (AnalytiqueActive()) {
        if (!CacheAna && FEcriture.ECR_CODE > 0) CacheAna = std::make_unique<TCacheAnalytiqueEcriture>(FEcriture.ECR_CODE);
        auto liste = std::make_shared<TListeAnalytiqueLocale>();
        liste->ChargerAnalytique(L.LE_CODE, CacheAna.get());
        L.ListeAnalytique = liste;
    }
}

// A stored entry is copied from the data module's tables into the generator's; a local reload
// reads what the generator's tables hold. A stored conversion line is left out of the lines:
// its deletion and its balance's reversal are queued, the validation books a fresh one.
void TGenererEcritureLocale::Charger(int EcrCode, bool RechargementLocal, bool Partiel)
{
    // The web copy's presence reading is kept only for a partial load of the entry already
    // current; a full load or another entry makes it stale.
    if (!Partiel || EcrCode != FEcriture.ECR_CODE) FPresenceNetvane.Oublier();
    FChargementPartiel = Partiel;
    // A local reload reads the generator's own tables, so the pending work must survive the reset;
    // a load from the dossier asks for it to be emptied.
    ReinitialiserCache(!RechargementLocal);
    JnlOrg.clear();
    MsgPieceZUBAfficher = false;
    AvertNp1 = true;
    FEcriture.ECR_CODE = EcrCode;
    AttendreSynchroEcriture();
    // The code is taken from the header again after the wait, not from EcrCode, so that a code
    // changed by the end of a synchronisation is the one followed below.
    const int code = FEcriture.ECR_CODE;
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    if (!RechargementLocal) {
        TZUBTable& ecritures = dm.TableECRITURE();
        if (!ecritures.FindKey({Variant(code)})) {
            // The entry may have been written on another connection after these tables were read,
            // so they are refreshed and searched once more before the load is refused.
            ZUBBdd::RafraichirTables({&ecritures, &dm.TableLIGNE_ECRITURE()});
            if (!ecritures.FindKey({Variant(code)}))
                throw EGestion(QStringLiteral("L'écriture %1 n'a pas été trouvée sur le serveur").arg(code));
        }
        auto c = [&ecritures](const char* Nom) -> const TField& { return ecritures.FieldByName(QString::fromLatin1(Nom)); };
        TEcritureLocale e;
        e.Entete.ECR_CODE = code;
        e.Entete.ECR_ANNEE = quint16(c("ECR_ANNEE").AsInteger());
        e.Entete.ECR_MOIS = quint8(c("ECR_MOIS").AsInteger());
        const QString monnaie = c("ECR_MON").AsString();
        e.Entete.ECR_MON = monnaie.isEmpty() ? MonnaieExercice() : monnaie.at(0);
        e.Entete.ECR_EXT = c("ECR_EXT").AsBoolean();
        e.Entete.ECR_REF = c("ECR_REF").AsString();
        e.Entete.JNL_CODE = c("JNL_CODE").AsString();
        e.Entete.ECR_GED = c("ECR_GED").AsString();
        e.Entete.ECR_NETVANE = c("ECR_NETVANE").AsDateTime();
        e.Entete.ECR_STATUT = StatutEcriture(c("ECR_STATUT").AsInteger());
        e.Entete.ECR_EIC = c("ECR_EIC").AsInteger();
        e.Entete.ECR_TYPE_FACT = c("ECR_TYPE_FACT").AsInteger();
        e.ECR_NOTE = c("ECR_NOTE").AsString();
        e.ECR_URL = c("ECR_URL").AsString();
        e.ECR_NUM_FEC = c("ECR_NUM_FEC").AsInteger();
        e.ECR_COL_VAL = c("ECR_COL_VAL").AsString();
        e.ECR_DATE_VAL = c("ECR_DATE_VAL").AsDateTime();
        e.ECR_COL_SAI = c("ECR_COL_SAI").AsString();
        e.ECR_DATE_SAI = c("ECR_DATE_SAI").AsDateTime();
        e.ECR_COL_ORG = c("ECR_COL_ORG").AsString();
        e.ECR_DATE_ORG = c("ECR_DATE_ORG").AsDateTime();
        // This must come before the loaded entry is put in the tables, or it would be dropped with
        // the others. It also comes after the search, so an entry that is not found does not reach
        // it.
        AbandonnerEcrituresEnAttente();
        FDonnees.Ecritures[code] = e;
        TZUBTable& lignes = dm.TableLIGNE_ECRITURE();
        // The loop has no test on the entry: it relies on the line table showing only the lines of
        // the entry FindKey has just reached, and gives each of them that entry's code.
        for (lignes.First(); !lignes.Eof(); lignes.Next()) {
            TLigneLocale r;
            r.Ligne = LireLigneEcriture(lignes);
            r.ECR_CODE = code;
            r.LE_DEB_PIV = lignes.FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency();
            r.LE_CRE_PIV = lignes.FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency();
            r.LE_URL = lignes.FieldByName(QStringLiteral("LE_URL")).AsString();
            r.Ligne.LE_CPT_TRF = lignes.FieldByName(QStringLiteral("LE_CPT_TRF")).AsString();
            r.Ligne.LE_INFOS_EIC = lignes.FieldByName(QStringLiteral("LE_INFOS_EIC")).AsString();
            FDonnees.Lignes[r.Ligne.LE_CODE] = r;
        }
    }
    const auto entree = FDonnees.Ecritures.find(code);
    if (entree == FDonnees.Ecritures.end())
        throw EGestion(QStringLiteral("L'écriture %1 n'a pas été trouvée sur le serveur").arg(code));
    // The header must be in place before the lines are handled, because AjouterListes reads its
    // code and DateLigne its period.
    FEcriture = entree->second.Entete;

    std::unique_ptr<TCacheEcriture> cacheEch, cacheAna;
    bool ecart = false;
    TLigneLocale conversion;
    for (const auto& [leCode, r] : FDonnees.Lignes) {
        if (r.ECR_CODE != code) continue;
        // With conversion handling off, a conversion line is kept among the others like an
        // ordinary line and nothing is reversed.
        if (FGestionEcartConv && r.Ligne.LE_CONV) {
            ecart = true;
            conversion = r;
            continue;
        }
        if (FSurChargerEcriture) FSurChargerEcriture(leCode);
        TLigneEcriture l = r.Ligne;
        // A partial load leaves the due dates and analytic rows unread; CplmtChgmtEcr fetches them
        // later if they are needed.
        if (!Partiel) AjouterListes(l, cacheEch, cacheAna);
        ListeLigneEcr.push_back(l);
    }
    // Codes made here first, in the order they were made (-4, -5 ...), then the stored ones.
    std::stable_sort(ListeLigneEcr.begin(), ListeLigneEcr.end(), [](const TLigneEcriture& a, const TLigneEcriture& b) {
        const bool ta = a.LE_CODE < -1, tb = b.LE_CODE < -1;
        if (ta != tb) return ta;
        // Temporary codes go down as they are made, so they are sorted in descending order and
        // stored ones in ascending order: 120, -5, 87, -4 becomes -4, -5, 87, 120.
        return ta ? a.LE_CODE > b.LE_CODE : a.LE_CODE < b.LE_CODE;
    });
    if (!ecart) return;
    // The stored row goes with the run that writes the entry's change: loaded and left, the entry
    // keeps it.
    if (conversion.Ligne.LE_CODE > 0 && dm.TableECRITURE().FindKey({Variant(code)})) {
        TZUBTable& lignes = dm.TableLIGNE_ECRITURE();
        for (lignes.First(); !lignes.Eof(); lignes.Next())
            if (lignes.FieldByName(QStringLiteral("LE_CONV")).AsBoolean())
                FDonnees.LignesStockeesSupprimees.append({code, lignes.FieldByName(QStringLiteral("LE_CODE")).AsInteger(), false});
    }
    // The line's pivot amounts are booked again with their signs changed, on the same account and
    // date: a conversion debit of 0.02 gives a debit movement of -0.02, which cancels it.
    MouvementBalance(conversion.Ligne.CPT_CODE, -conversion.LE_DEB_PIV, -conversion.LE_CRE_PIV,
                     DateLigne(conversion.Ligne.LE_JOUR), false);
}

// Completes a partial load by reading the lists of every line held, without touching the header or
// the lines' other fields. The lists the lines already carry are replaced.
void TGenererEcritureLocale::CplmtChgmtEcr()
{
    FChargementPartiel = false;
    std::unique_ptr<TCacheEcriture> cacheEch, cacheAna;
    for (TLigneEcriture& l : ListeLigneEcr) AjouterListes(l, cacheEch, cacheAna);
}
