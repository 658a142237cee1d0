// The entries made on the portal copied into the dossier: journal and accounts missing locally,
// the entry with its basket document moved into the document store, its lines, due dates and
// analytic rows; every web row then names its local row (*_MDB), written back entry by entry.
#include "U_IntegrationDonneesWeb.h"
#include "D_BDDCommun.h"
#include "U_IntegrationDonneesWeb_Outils.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "U_Analytique.h"
#include "U_CopieDiffereeWeb.h"
#include "U_CompteurHT.h"
#include "U_GenEcr.h"
#include "U_GenEcrSuppression.h"
#include "U_ModulesDonnees.h"
#include "U_PaniereGED.h"
#include "U_PlansGed.h"
#include "U_UtilsDivers.h"
#include "U_UtilsDiversTransaction.h"
#include "U_UtilsGestionGeneral.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_WebServiceWebvane.h"
#include "U_Webvane.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

#include <QDateTime>
#include <QSet>

#include <limits>

namespace {

// The mark of a portal entry the dossier received, its write-backs in its IF_INFO
// (TCopieDiffereeWeb), until the copy has them.
const QString PrefixeMarqueIntegration = QStringLiteral("Intégration Webvane écriture ");

// The mark's name, and the only link between a mark and its web entry: entry 42 gives the prefix
// followed by 42. IntegrerEcriture inserts it, RetirerMarqueIntegration deletes by it and
// IntegrationsEnAttente parses it back, so the prefix and the plain decimal number must stay the
// same for all three.
QString MarqueIntegration(int EcrCodeWeb)
{
    return PrefixeMarqueIntegration + QString::number(EcrCodeWeb);
}

// To be called only once the copy has the entry's write-backs: the mark holds their sole lasting
// record, and without it a web entry still at ECR_CODE_MDB 0 would be copied a second time.
void RetirerMarqueIntegration(int EcrCodeWeb)
{
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM INFOS_FENETRE WHERE IF_FENETRE = %1")
                                                   .arg(ZUBValSQLJet::Texte(MarqueIntegration(EcrCodeWeb))));
}

// The web entries marked, with their marks' records.
QList<std::pair<int, QString>> IntegrationsEnAttente()
{
    QList<std::pair<int, QString>> marques;
    // INFOS_FENETRE also holds rows that are not marks, so the whole table is read and the names
    // are sorted out below.
    auto q = ZUBBdd::CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT IF_FENETRE, IF_INFO FROM INFOS_FENETRE"), true);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString nom = q->Fields(0).AsString();
        bool nombre = false;
        // The whole remainder after the prefix must be a number: "42" gives 42, while "42 bis"
        // makes toInt fail and the row is passed over. A name without the prefix leaves nombre
        // false and is passed over too.
        const int code = nom.startsWith(PrefixeMarqueIntegration) ? nom.mid(PrefixeMarqueIntegration.size()).toInt(&nombre) : 0;
        if (nombre && code > 0)
            marques.append({code, q->Fields(1).AsString()});
    }
    return marques;
}

// The queue holds the entry's write-backs until the dossier's commit, then sends them by batches.
class TRenvoisRetenus {
public:
    // Raises the queue's limit so that it is not reached in the middle of an entry:
    // IntegrerEcriture reads the queued statements back to record them in the mark, and one sent
    // early would be missing there and would reach the copy before the dossier's commit.
    explicit TRenvoisRetenus(TTransaction& File) : FFile(File), FLot(File.MaxRequetes())
    {
        FFile.SetMaxRequetes(std::numeric_limits<int>::max());
    }
    // Gives the limit back when an exception leaves IntegrerEcriture too. After an explicit
    // Liberer this second call only sets the same value again.
    ~TRenvoisRetenus() { Liberer(); }
    TRenvoisRetenus(const TRenvoisRetenus&) = delete;
    TRenvoisRetenus& operator=(const TRenvoisRetenus&) = delete;
    void Liberer() { FFile.SetMaxRequetes(FLot); }

private:
    TTransaction& FFile;
    int FLot;
};

// A web row copied into a local table and its write-backs queued.
struct TCopieEnregistrement {
    // Name of the table's own key column. Empty for a journal or an account: no *_MDB write-back
    // is then queued and CopierEnregistrement returns 0.
    QString Cle;
    // Set with an empty Reference, it blanks ECR_GED on both sides, which is how an entry taken
    // without its document loses its basket reference. Left false, the web value is copied as it
    // stands.
    bool EcrireReference = false;
    QString Reference;
    // Column naming the parent row, overwritten with ValeurParent since the web row carries the
    // parent's web code, which means nothing in the dossier.
    QString ColonneParent;
    int ValeurParent = 0;
};

// The field types copied through AsInteger rather than through the raw value, so that the integer
// widths of the two databases need not match.
bool EstEntier(TFieldType Type)
{
    return Type == ftInteger || Type == ftSmallint || Type == ftWord || Type == ftLargeint || Type == ftAutoInc;
}

// Copies the current web row into a new local row; the local key (0 without key).
int CopierEnregistrement(const TZUBQuery& Web, TZUBTable& Local, const TCopieEnregistrement& Copie, TTransaction& File)
{
    // The local table leads the copy: a web column the dossier lacks is dropped, and a local
    // column the copy lacks keeps what the new row gave it.
    ZUBBdd::AjouterEnreg(Local);
    for (int i = 0; i < Local.FieldCount(); ++i) {
        TField& champ = Local.Fields(i);
        const TField* web = Web.FindField(champ.FieldName());
        // The local database gives its own key; the parent is set below.
        if (!web || champ.DataType() == ftAutoInc || champ.FieldName() == Copie.Cle)
            continue;
        // The order of these cases matters. A boolean is read as a number, nonzero being true, and
        // LE_UNITE and CPT_LIB get a single space when empty; both come before the null test, so
        // these fields are never cleared.
        if (champ.DataType() == ftBoolean)
            champ.SetAsBoolean(web->AsInteger() != 0);
        else if (champ.FieldName() == u"LE_UNITE" || champ.FieldName() == u"CPT_LIB")
            champ.SetAsString(web->AsString().isEmpty() ? QStringLiteral(" ") : web->AsString());
        else if (web->IsNull())
            champ.Clear();
        else if (EstEntier(champ.DataType()))
            champ.SetAsInteger(web->AsInteger());
        else
            champ.SetValue(web->Value());
    }
    // An entry gets more than a plain copy: the values stamped on the local row are also queued
    // for the web row, so that both sides say the same. Each column is looked up on each side
    // first, as either database may lack it.
    const QString table = Local.TableName().toUpper();
    if (table == u"ECRITURE") {
        const int ecrCodeWeb = Web.FieldByName(QStringLiteral("ECR_CODE")).AsInteger();
        const TDateTime aujourdhui = Date();
        // Replaces the basket reference that the loop above has just copied, with the document
        // store's reference or with nothing.
        if (Copie.EcrireReference && Local.FindField(QStringLiteral("ECR_GED"))) {
            Local.FieldByName(QStringLiteral("ECR_GED")).SetAsString(Copie.Reference);
            if (Web.FindField(QStringLiteral("ECR_GED")))
                File.ExecuterSQL(Format(QStringLiteral("UPDATE ECRITURE SET ECR_GED = %s WHERE (ECR_CODE = %d)"),
                                        {ZUBValSQLJet::Texte(Copie.Reference), ecrCodeWeb}));
        }
        if (Local.FindField(QStringLiteral("ECR_NETVANE"))) {
            Local.FieldByName(QStringLiteral("ECR_NETVANE")).SetAsDateTime(aujourdhui);
            if (Web.FindField(QStringLiteral("ECR_NETVANE")))
                File.ExecuterSQL(Format(QStringLiteral("UPDATE ECRITURE SET ECR_NETVANE = %s WHERE (ECR_CODE = %d)"),
                                        {ZUBBdd::TDateTimeToStr(aujourdhui), ecrCodeWeb}));
        }
        if (Local.FindField(QStringLiteral("ECR_COL_SAI")) && Local.FindField(QStringLiteral("ECR_DATE_SAI"))) {
            const QString collaborateur = ModuleCommun().CodeCollaborateur();
            Local.FieldByName(QStringLiteral("ECR_COL_SAI")).SetAsString(collaborateur);
            Local.FieldByName(QStringLiteral("ECR_DATE_SAI")).SetAsDateTime(aujourdhui);
            if (Web.FindField(QStringLiteral("ECR_COL_SAI")) && Web.FindField(QStringLiteral("ECR_DATE_SAI")))
                File.ExecuterSQL(Format(QStringLiteral("UPDATE ECRITURE SET ECR_COL_SAI = %s, ECR_DATE_SAI = %s WHERE "
                                                       "(ECR_CODE = %d)"),
                                        {ZUBValSQLJet::Texte(collaborateur), ZUBBdd::TDateTimeToStr(aujourdhui), ecrCodeWeb}));
        }
        // Overwrites the status copied from the web row, so that the entry is marked as coming
        // from the portal on both sides.
        if (Local.FindField(QStringLiteral("ECR_STATUT"))) {
            Local.FieldByName(QStringLiteral("ECR_STATUT")).SetAsInteger(tesWebvane);
            if (Web.FindField(QStringLiteral("ECR_STATUT")))
                File.ExecuterSQL(Format(QStringLiteral("UPDATE ECRITURE SET ECR_STATUT = %d WHERE (ECR_CODE = %d)"),
                                        {static_cast<int>(tesWebvane), ecrCodeWeb}));
        }
        // Emptied in the dossier only; the web row keeps its own reference, as no write-back is
        // queued.
        if (Local.FindField(QStringLiteral("ECR_REF")))
            Local.FieldByName(QStringLiteral("ECR_REF")).SetAsString(QString());
    }
    // Must come after the loop, which copied the web parent code. A line of web entry 42 whose
    // local entry is 1507 leaves the loop with ECR_CODE 42 and gets 1507 here.
    if (!Copie.ColonneParent.isEmpty())
        Local.FieldByName(Copie.ColonneParent).SetAsInteger(Copie.ValeurParent);
    ZUBBdd::ValiderEnreg(Local);
    if (Copie.Cle.isEmpty())
        return 0;
    // Read after the row is posted, since the key is the one the local database gave it.
    const int cleLocale = Local.FieldByName(Copie.Cle).AsInteger();
    File.ExecuterSQL(Format(QStringLiteral("UPDATE %s SET %s = %d WHERE (%s = %d)"),
                            {table, Copie.Cle + QStringLiteral("_MDB"), cleLocale, Copie.Cle,
                             Web.FieldByName(Copie.Cle).AsInteger()}));
    return cleLocale;
}

// A journal or an account the dossier lacks, copied from the web copy (the code bound, never
// pasted into the statement).
void CopierReferenceManquante(const QString& Colonne, const QString& Valeur, const QString& Table, TTransaction& File)
{
    // A journal or account the dossier already has is left untouched, even where the web copy's
    // row differs.
    if (ZUBBdd::ExisteValeur(AliasBDDDossierCompta, Table, Colonne, Valeur))
        return;
    // Table and Colonne do go into the text, so they must stay literals of the code, as at both
    // calls; only the value comes from data.
    auto web = ZUBBdd::CreerRequete(CopieWeb(), QStringLiteral("SELECT * FROM %1 WHERE (%2 = :VALEUR)").arg(Table, Colonne),
                                    false);
    web->ParamByName(QStringLiteral("VALEUR")).DataType = ftString;
    web->ParamByName(QStringLiteral("VALEUR")).Value = Variant(Valeur);
    web->Open();
    if (web->Eof())
        return;
    // The empty description means no key, no parent and no reference, so this copy queues nothing
    // in File.
    auto local = ZUBBdd::CreerTable(AliasBDDDossierCompta, Table, QStringLiteral("PrimaryKey"));
    CopierEnregistrement(*web, *local, {}, File);
}

// The review marks of the account are cleared when the line falls within the revision.
void AnnulerRevisionCompte(TZUBTable& Balance, const QString& Compte, TDateTime DateLigne)
{
    // Also places Balance on the account's row for the edit below; an account without a balance
    // row has no marks to clear.
    if (!Balance.FindKey({Variant(Compte)}))
        return;
    // Marks already cleared: the row is not written again for nothing.
    if (Balance.FieldByName(QStringLiteral("BAL_REV")).AsString() == u"N"
        && Balance.FieldByName(QStringLiteral("COL_CODE_SUP")).AsString().trimmed().isEmpty())
        return;
    // The revision reaches up to the revision date when it is an intermediate one, else up to the
    // end of the financial year. With a revision date of 30 June, a line of 30 June clears the
    // marks and a line of 1 July leaves them.
    const TDateTime reference = RevisionIntermediaire() ? DateRevision() : DateFinExercice();
    if (reference.Valeur < DateLigne.Valeur)
        return;
    ZUBBdd::EditerEnreg(Balance);
    Balance.FieldByName(QStringLiteral("BAL_REV")).SetAsString(QStringLiteral("N"));
    Balance.FieldByName(QStringLiteral("COL_CODE_REV")).SetAsString(QString());
    Balance.FieldByName(QStringLiteral("COL_CODE_SUP")).SetAsString(QString());
    ZUBBdd::ValiderEnreg(Balance);
}

}  // namespace

// The working state of one run of the entries step.
struct TIntegrationDonneesWeb::TEtatEcritures {
    explicit TEtatEcritures(TZUBDataBase& Copie) : File(Copie) {}
    // Codes already checked during the run, so that each is looked up once. Comptes is put back
    // when an entry is rolled back; Journaux is not, because journals are copied before the
    // entry's transaction opens and stay in the dossier.
    QSet<QString> Journaux;
    QSet<QString> Comptes;
    // Web LE_CODE of the current entry's lines and the local code each got.
    QHash<int, int> LignesLocales;
    // Failures gathered over the whole run and shown together at the end, so that no message stops
    // the walk between two entries.
    QStringList Erreurs;
    // The queue of statements bound for the web copy, shared by all the entries of the run: it
    // must hold nothing of one entry when the next one starts.
    TTransaction File;
    TGestionCompteurHTJet Compteur;
    // Month and year of the current entry. The lines carry only a day, so both TransfererDocument
    // and IntegrerLignes build their dates from these and need them set first.
    int Mois = 0;
    int Annee = 0;
    // Filing node for documents whose journal has none of its own; -1 when there is no default
    // either.
    int NoeudDefaut = -1;
    // Created only under client access, and its presence alone decides the route of the documents:
    // the web service when set, the review's basket wrapper otherwise.
    std::unique_ptr<TWebServiceBoxvane> Portail;
    std::unique_ptr<TZUBTable> Ecritures;
    std::unique_ptr<TZUBTable> Lignes;
    // Null when the dossier does not manage due dates, hence the tests before each use.
    std::unique_ptr<TZUBTable> Echeances;
    std::unique_ptr<TZUBTable> Balance;
};

// Runs the entries one by one, then sends the table of related HT accounts once, since the entries
// may have changed its counters, and shows the gathered errors last.
void TIntegrationDonneesWeb::IntegrerEcritures(const TSelectionIntegrationWeb& Selection,
                                               IProgressionIntegrationWeb& Progression, IRevueIntegrationWeb* Revue)
{
    Progression.SetPositionBarreEcritures(0);
    Progression.SetMaxBarreEcritures(Selection.ListeEcr.size());
    TEtatEcritures etat(CopieWeb());
    IntegrerEcrituresWeb(etat, Selection, Progression, Revue);
    // Waits for the last entry: the table is sent whole, so sending it after each entry would only
    // repeat the work.
    if (GestionMultiHT())
        EnvoyerAutresComptesHT(etat);
    if (!etat.Erreurs.isEmpty())
        MontrerErreurs(QStringLiteral("Intégration des écritures Webvane"), etat.Erreurs);
}

// Each entry stands alone: an Exception raised by one is added to the error list, its half-done
// work is taken back and the walk goes on with the next. The tables opened here stay open for the
// whole run and are shared by the entries.
void TIntegrationDonneesWeb::IntegrerEcrituresWeb(TEtatEcritures& Etat, const TSelectionIntegrationWeb& Selection,
                                                  IProgressionIntegrationWeb& Progression, IRevueIntegrationWeb* Revue)
{
    Etat.NoeudDefaut = ModeAutoPlanClassement(QStringLiteral("CSAI")) ? ArbogedIdPlanClassement(QStringLiteral("CSAI")) : -1;
    if (ModuleCommun().ModeAccesClient())
        Etat.Portail = std::make_unique<TWebServiceBoxvane>(UrlWebvane());
    Etat.Ecritures = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("ECRITURE"), QStringLiteral("PrimaryKey"));
    Etat.Lignes = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("PrimaryKey"));
    Etat.Balance = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("BALANCE"), QStringLiteral("PrimaryKey"));
    if (GestionEcheances())
        Etat.Echeances = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("ECHEANCE"), QStringLiteral("PrimaryKey"));
    // An entry the dossier received whose write-backs still wait is never copied again.
    QSet<int> recues;
    // These entries can still come out of the query below, as their ECR_CODE_MDB stays empty in
    // the copy until the write-backs get there.
    for (const auto& marque : IntegrationsEnAttente())
        recues.insert(marque.first);
    TZUBDataBase& copie = CopieWeb();
    // The join gives one row per line and the grouping brings it back to one per entry; the line
    // and account columns serve to name the document. The joins being inner ones, an entry without
    // lines, or whose journal is absent from the copy, does not come out.
    auto ecritures = ZUBBdd::CreerRequete(
        copie,
        QStringLiteral("SELECT JOURNAL.JNL_NATURE, JOURNAL.JNL_TYPE, ECRITURE.*, LIGNE_ECRITURE.LE_JOUR, LIGNE_ECRITURE.LE_PIECE, "
                       "LIGNE_ECRITURE.CPT_CODE, (LIGNE_ECRITURE.LE_DEB_ORG - LIGNE_ECRITURE.LE_CRE_ORG) AS MT_TTC, "
                       "COMPTE.CPT_LIB FROM JOURNAL INNER JOIN (ECRITURE INNER JOIN (LIGNE_ECRITURE INNER JOIN COMPTE ON "
                       "LIGNE_ECRITURE.CPT_CODE = COMPTE.CPT_CODE) ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE) ON "
                       "JOURNAL.JNL_CODE = ECRITURE.JNL_CODE WHERE (ECR_CODE_MDB = 0) OR (ECR_CODE_MDB IS NULL) GROUP BY "
                       "ECRITURE.ECR_CODE ORDER BY JNL_CODE, ECRITURE.ECR_CODE, LIGNE_ECRITURE.LE_ORDRE"),
        true);
    for (ecritures->First(); !ecritures->Eof(); ecritures->Next()) {
        const int ecrCode = ecritures->FieldByName(QStringLiteral("ECR_CODE")).AsInteger();
        // The choice is applied here rather than in the query. Entries passed over do not move the
        // bar, whose maximum is the number of entries chosen.
        if (!Selection.ListeEcr.contains(ecrCode) || recues.contains(ecrCode))
            continue;
        const QString journal = ecritures->FieldByName(QStringLiteral("JNL_CODE")).AsString();
        // Filled by IntegrerEcriture as soon as the local row exists and put back to 0 once the
        // dossier has committed. Nonzero in the handler below therefore means an entry that failed
        // on the way.
        int ecrCodeLocal = 0;
        try {
            Progression.SetPositionBarreEcritures(Progression.PositionBarreEcritures() + 1);
            // The journal is noted only after its copy succeeded, so a failed copy is tried again
            // with the next entry of that journal.
            if (!Etat.Journaux.contains(journal)) {
                CopierReferenceManquante(QStringLiteral("JNL_CODE"), journal, QStringLiteral("JOURNAL"), Etat.File);
                Etat.Journaux.insert(journal);
            }
            Etat.Mois = ecritures->FieldByName(QStringLiteral("ECR_MOIS")).AsInteger();
            Etat.Annee = ecritures->FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger();
            IntegrerEcriture(Etat, *ecritures, Selection.ListeSupBoxvane.contains(ecrCode), ecrCodeLocal, Revue);
        } catch (const Exception& e) {
            Etat.Erreurs << Format(QStringLiteral("Erreur dans la récupération de l'écriture : (EcrCode = %d) Journal : \"%s\" "
                                                  "du %d/%d Message : %s"),
                                   {ecrCode, journal, Etat.Mois, Etat.Annee, e.Message()});
            // The queue serves the whole run: without this, the failed entry's statements would go
            // out with the next one's. When the failure came after the dossier's commit, the mark
            // still holds them.
            Etat.File.Annuler(0);
            // A table left in the middle of an insert or an edit would carry the failed row into
            // the next entry. Echeances may be null.
            for (TZUBTable* table : {Etat.Ecritures.get(), Etat.Lignes.get(), Etat.Echeances.get(), Etat.Balance.get()})
                if (table && table->State() != dsBrowse)
                    table->Cancel();
            if (ecrCodeLocal != 0)
                RetirerEcritureIncomplete(Etat, ecrCode, ecrCodeLocal);
        }
    }
}

// Makes sure that nothing of a failed entry stays in the dossier. Called from the error handler of
// the walk, it adds its own failure to the list instead of raising it, an abort excepted.
void TIntegrationDonneesWeb::RetirerEcritureIncomplete(TEtatEcritures& Etat, int EcrCodeWeb, int EcrCodeLocal)
{
    // The web entry stays not integrated either way; a local entry that could not be removed is
    // named, so that the collaborator removes it before the next integration copies it again.
    QString motif;
    try {
        const TErreurEcriture resultat = SupprimerOuExtournerEcriture(EcrCodeLocal, false, true, {}, true, false, true, false);
        // A missing entry counts as success: it is what is found when the rollback has already
        // taken the row back.
        if (resultat == eeOk || resultat == eeEcritureInexistante)
            return;
        motif = MessageErreurEcriture(resultat);
        // Some results have no text; the number then stands in, so that the line shown never ends
        // without a reason.
        if (motif.isEmpty())
            motif = Format(QStringLiteral("erreur %d"), {static_cast<int>(resultat)});
    } catch (const EAbort&) {
        // An abort is not turned into an error line. Raised from within the walk's handler, it
        // leaves the loop and ends the run.
        throw;
    } catch (const Exception& e) {
        motif = e.Message();
    }
    Etat.Erreurs << Format(QStringLiteral("L'écriture locale %d, copie incomplète de l'écriture Webvane %d, n'a pas pu être "
                                          "supprimée : %s"),
                           {EcrCodeLocal, EcrCodeWeb, motif});
}

// The entry's rows and the mark naming the web entry, its write-backs recorded in it, commit in
// one transaction of the dossier; the write-backs follow in one transaction of the copy, then the
// mark goes. A run stopped or a copy failing between the two leaves the local entry with its
// mark: the next integration sends the write-backs from it and never copies the entry again.
void TIntegrationDonneesWeb::IntegrerEcriture(TEtatEcritures& Etat, const TZUBQuery& Ligne, bool SansDocument,
                                              int& EcrCodeLocal, IRevueIntegrationWeb* Revue)
{
    const int ecrCode = Ligne.FieldByName(QStringLiteral("ECR_CODE")).AsInteger();
    TCopieEnregistrement copie;
    copie.Cle = QStringLiteral("ECR_CODE");
    // A negative result means that ECR_GED holds no basket reference: the column is then copied
    // like any other and no document is moved.
    const qint64 idPaniere = ObtenirIdPaniere(Ligne.FieldByName(QStringLiteral("ECR_GED")).AsString());
    if (idPaniere >= 0) {
        copie.EcrireReference = true;
        // The document is moved before the dossier's transaction opens, so a refused transfer ends
        // the entry while EcrCodeLocal is still 0 and there is no local row to remove.
        if (!SansDocument)
            copie.Reference = TransfererDocument(Etat, Ligne, idPaniere, Revue);
    }
    // Must stand before the first copy, which already queues write-backs.
    TRenvoisRetenus retenus(Etat.File);
    // The accounts the entry creates go back with it when the dossier's transaction does.
    const QSet<QString> comptes = Etat.Comptes;
    try {
        // Declared inside the try so that, on an exception, it is destroyed before the handler
        // runs: the tables are then read again after the rollback, not before it.
        TZUBTransactionEcriture transaction(DataModuleBDDCompta().DatabaseD_COMPTA());
        EcrCodeLocal = CopierEnregistrement(Ligne, *Etat.Ecritures, copie, Etat.File);
        const QString type = Ligne.FieldByName(QStringLiteral("JNL_TYPE")).AsString();
        const int nature = Ligne.FieldByName(QStringLiteral("JNL_NATURE")).AsInteger();
        // The HT counters are fed only by journals of type P and nature 1 or 2; the lines are
        // copied the same way for the others.
        IntegrerLignes(Etat, ecrCode, EcrCodeLocal, type == u"P" && (nature == 1 || nature == 2));
        // Needs the web to local line codes that IntegrerLignes has just gathered.
        if (AnalytiqueActive())
            IntegrerAnalytique(Etat.LignesLocales);
        // Taken once the entry, its lines and its due dates have queued their statements; the
        // analytic step queues none. A later step that queued a write-back after this point would
        // be missing from the mark and lost if the run stopped.
        TCopieDiffereeWeb renvois;
        for (int i = 0; i < Etat.File.Requetes().Count(); ++i)
            renvois.Requetes << Etat.File.Requetes()[i];
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO INFOS_FENETRE (IF_FENETRE, IF_INFO) VALUES (%1, %2)")
                                                       .arg(ZUBValSQLJet::Texte(MarqueIntegration(ecrCode)),
                                                            ZUBValSQLJet::Texte(renvois.Texte())));
        transaction.Valider();
    } catch (...) {
        // Without this, a later entry on the same account would take it for present and skip its
        // copy, although the rollback has removed it.
        Etat.Comptes = comptes;
        for (TZUBTable* table : {Etat.Ecritures.get(), Etat.Lignes.get(), Etat.Echeances.get(), Etat.Balance.get()})
            if (table && table->State() != dsBrowse)
                table->Cancel();
        // The rows the dossier's rollback took back are read again.
        try {
            std::vector<TZUBTable*> tables{Etat.Ecritures.get(), Etat.Lignes.get(), Etat.Balance.get()};
            if (Etat.Echeances)
                tables.push_back(Etat.Echeances.get());
            ZUBBdd::RafraichirTables(tables);
        } catch (const std::exception& e) {
            // Only logged, so that the error shown to the collaborator remains the one that made
            // the entry fail, raised again below.
            ZUBLog::Signaler(QStringLiteral("Intégration de l'écriture Webvane %1 : les tables n'ont pu être relues : %2")
                                 .arg(QString::number(ecrCode), QString::fromUtf8(e.what())));
        }
        throw;
    }
    // The local entry stands: a failure from here leaves it with its mark.
    EcrCodeLocal = 0;
    // The normal batch size is back before the sending, which would otherwise keep the raised
    // limit.
    retenus.Liberer();
    // One transaction around all the batches: if the second failed after the first had gone alone,
    // the web entry could name its local row while its lines did not.
    TZUBTransactionEcriture transaction(Etat.File.Connexion());
    Etat.File.Valider();
    transaction.Valider();
    try {
        // A failure here must not reach the caller, which would report as failed an entry that
        // both sides have. Sending again changes nothing, since each write-back sets fixed values
        // on rows named by their key.
        RetirerMarqueIntegration(ecrCode);
    } catch (const std::exception& e) {
        // The next integration sends the same write-backs again, then removes it.
        ZUBLog::Signaler(QStringLiteral("Intégration de l'écriture Webvane %1 : retrait de la marque : %2")
                             .arg(QString::number(ecrCode), QString::fromUtf8(e.what())));
    }
}

// Works from the marks alone, without reading the web entries again. Each mark is handled by
// itself: one that fails gives a line in the result and keeps its place for the next run, and the
// others are still tried.
QStringList TIntegrationDonneesWeb::ReprendreIntegrationsEnAttente()
{
    QStringList echecs;
    for (const auto& [code, info] : IntegrationsEnAttente()) {
        const QString objet = QStringLiteral("de l'intégration de l'écriture Webvane %1").arg(code);
        try {
            // The sending answers with the text of its failure, empty on success. Raising it
            // brings both kinds of failure to the same handler and skips the removal of the mark.
            if (const QString echec = EnvoyerCopieDiffereeWeb(TCopieDiffereeWeb::Lire(info), objet); !echec.isEmpty())
                throw EGestion(echec);
            RetirerMarqueIntegration(code);
        } catch (const std::exception& e) {
            echecs << QStringLiteral("L'écriture Webvane %1, intégrée au dossier, n'a pas pu être marquée intégrée dans la "
                                     "comptabilité en ligne : %2")
                          .arg(QString::number(code), QString::fromUtf8(e.what()));
            ZUBLog::Signaler(echecs.back());
        }
    }
    return echecs;
}

// Moves the basket document into the document store and returns the reference to write in ECR_GED.
// It returns only on success: a store number of 0 or less raises, which fails the whole entry
// rather than letting it in without its document.
QString TIntegrationDonneesWeb::TransfererDocument(TEtatEcritures& Etat, const TZUBQuery& Ligne, qint64 IdPaniere,
                                                   IRevueIntegrationWeb* Revue)
{
    const QString journal = Ligne.FieldByName(QStringLiteral("JNL_CODE")).AsString();
    // The journal's own filing node comes first, then the default of the run; -1 is passed on when
    // neither exists.
    int noeud = DataModuleBDDCompta().ArbogedIdJournal(journal);
    if (noeud == -1)
        noeud = Etat.NoeudDefaut;
    const int jour = Ligne.FieldByName(QStringLiteral("LE_JOUR")).AsInteger();
    const TDateTime dateDoc = EncodeDate(Etat.Annee, Etat.Mois, jour);
    const QString nom = NommerDocument(journal, Ligne.FieldByName(QStringLiteral("LE_PIECE")).AsString(), QString(),
                                       Ligne.FieldByName(QStringLiteral("CPT_CODE")).AsString(),
                                       Ligne.FieldByName(QStringLiteral("CPT_LIB")).AsString(), dateDoc,
                                       Ligne.FieldByName(QStringLiteral("MT_TTC")).AsCurrency(),
                                       Ligne.FieldByName(QStringLiteral("ECR_MON")).AsString(), QString());
    const QDateTime date(QDate(Etat.Annee, Etat.Mois, jour), QTime(0, 0));
    const int id = static_cast<int>(IdPaniere);
    int idGed = 0;
    if (Etat.Portail) {
        idGed = Etat.Portail->TransfertDocumentEnGed(id, noeud, date, nom);
        if (idGed <= 0)
            throw EGestion(Format(QStringLiteral("Erreur lors du transfert du document dans la GED (DocID = %d)"), {id}));
    } else {
        QString message;
        // Without a review window, or when its wrapper could not connect, a null wrapper is
        // passed: the transfer then answers 0 with an empty message and the error below is raised.
        idGed = TransfererDocumentBoxvane(Revue ? Revue->Boxvane() : nullptr, id, noeud, date, nom, message);
        if (idGed <= 0)
            throw EGestion(Format(QStringLiteral("Erreur lors du transfert du document dans la GED (DocID = %d), %s"),
                                  {id, message}));
    }
    // Store number 1234 gives "GED;1234".
    return QStringLiteral("GED;%1").arg(idGed);
}

// Copies the lines in their order and fills LignesLocales on the way. CompteursEcriture tells
// whether this entry feeds the HT counters; they are reset in either case when the dossier manages
// them.
void TIntegrationDonneesWeb::IntegrerLignes(TEtatEcritures& Etat, int EcrCodeWeb, int EcrCodeLocal, bool CompteursEcriture)
{
    const bool compteurs = GestionMultiHT();
    // An entry that failed halfway may have left an account loaded; its counts must not run into
    // this one.
    if (compteurs)
        Etat.Compteur.Raz();
    // Holds the current entry only: codes kept from an earlier one would make IntegrerAnalytique
    // insert that entry's analytic rows again.
    Etat.LignesLocales.clear();
    auto lignes = ZUBBdd::CreerRequete(
        CopieWeb(), Format(QStringLiteral("SELECT * FROM LIGNE_ECRITURE WHERE (ECR_CODE = %d) ORDER BY LE_ORDRE"), {EcrCodeWeb}),
        true);
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        const QString compte = lignes->FieldByName(QStringLiteral("CPT_CODE")).AsString();
        if (!Etat.Comptes.contains(compte)) {
            CopierReferenceManquante(QStringLiteral("CPT_CODE"), compte, QStringLiteral("COMPTE"), Etat.File);
            Etat.Comptes.insert(compte);
            TDateTime dateLigne;
            // A day that does not exist in the month, such as 31 in June, skips the clearing of
            // the review marks without failing the entry.
            if (TryEncodeDate(Etat.Annee, Etat.Mois, lignes->FieldByName(QStringLiteral("LE_JOUR")).AsInteger(), dateLigne))
                AnnulerRevisionCompte(*Etat.Balance, compte, dateLigne);
        }
        TCopieEnregistrement copie;
        copie.Cle = QStringLiteral("LE_CODE");
        copie.ColonneParent = QStringLiteral("ECR_CODE");
        copie.ValeurParent = EcrCodeLocal;
        const int leCodeLocal = CopierEnregistrement(*lignes, *Etat.Lignes, copie, Etat.File);
        // Keyed by the web code, as the analytic rows of the copy are found by it and inserted
        // under the local one.
        Etat.LignesLocales.insert(lignes->FieldByName(QStringLiteral("LE_CODE")).AsInteger(), leCodeLocal);
        if (Etat.Echeances && EstCompteTiers(compte))
            IntegrerEcheances(Etat, lignes->FieldByName(QStringLiteral("LE_CODE")).AsInteger(), leCodeLocal);
        if (!compteurs || !CompteursEcriture)
            continue;
        // A third-party account opens a count and the HT accounts after it add to that count. With
        // lines C, H1, H2, D, H3, where C and D are third parties, C is loaded, H1 and H2 are
        // counted, C is saved when D comes, then H3 counts for D. An HT line before any third
        // party is not counted, so the LE_ORDRE order matters.
        if (EstCompteTiers(compte)) {
            if (Etat.Compteur.Actif())
                Etat.Compteur.Enregistrer();
            Etat.Compteur.Charger(compte);
        } else if (Etat.Compteur.Actif() && EstCompteHT(compte)) {
            Etat.Compteur.Incrementer(compte);
        }
    }
    // Saves the last third party, which no following one has closed: D in the example above.
    if (compteurs && Etat.Compteur.Actif()) {
        Etat.Compteur.Enregistrer();
        Etat.Compteur.Raz();
    }
}

// Expects Echeances to be open, which the caller has tested. The rows are found by the web line
// code and attached to the local one, and each queues its ECH_CODE_MDB write-back.
void TIntegrationDonneesWeb::IntegrerEcheances(TEtatEcritures& Etat, int LeCodeWeb, int LeCodeLocal)
{
    auto echeances = ZUBBdd::CreerRequete(
        CopieWeb(), Format(QStringLiteral("SELECT * FROM ECHEANCE WHERE (LE_CODE = %d)"), {LeCodeWeb}), true);
    for (echeances->First(); !echeances->Eof(); echeances->Next()) {
        TCopieEnregistrement copie;
        copie.Cle = QStringLiteral("ECH_CODE");
        copie.ColonneParent = QStringLiteral("LE_CODE");
        copie.ValeurParent = LeCodeLocal;
        CopierEnregistrement(*echeances, *Etat.Echeances, copie, Etat.File);
    }
}

// Copies the analytic rows of the lines just integrated. They are inserted by statement and get no
// write-back: the web rows do not learn their local code. The hash gives the lines in no set
// order, which does not matter as each row names its own line.
void TIntegrationDonneesWeb::IntegrerAnalytique(const QHash<int, int>& LignesLocales)
{
    TZUBDataBase& copie = CopieWeb();
    const bool hierarchique = AnalytiqueHierarchique(AliasBDDDossierCompta);
    for (auto paire = LignesLocales.cbegin(); paire != LignesLocales.cend(); ++paire) {
        auto lignes = ZUBBdd::CreerRequete(
            copie, Format(QStringLiteral("SELECT * FROM ANALYTIQUE WHERE (LE_CODE = %d)"), {paire.key()}), true);
        for (lignes->First(); !lignes->Eof(); lignes->Next()) {
            const QString n1 = lignes->FieldByName(QStringLiteral("ANA_N1")).AsString();
            const QString n2 = lignes->FieldByName(QStringLiteral("ANA_N2")).AsString();
            const QString n3 = lignes->FieldByName(QStringLiteral("ANA_N3")).AsString();
            QString requete;
            // In a hierarchical plan a section is known by its three levels together, so all three
            // are compared.
            if (hierarchique) {
                requete = Format(QStringLiteral("SELECT SEC_LIB FROM SECTION_ANA WHERE (SEC_N1 = %s) AND (SEC_N2 = %s) AND "
                                                "(SEC_N3 = %s)"),
                                 {TexteSQLEchappe(n1), TexteSQLEchappe(n2), TexteSQLEchappe(n3)});
            } else {
                // Otherwise the deepest level filled in names the section: with N1 "A", N2 "B" and
                // N3 empty, the search is on SEC_N2 = "B".
                const bool a3 = !n3.isEmpty();
                const bool a2 = !a3 && !n2.isEmpty();
                requete = Format(QStringLiteral("SELECT SEC_LIB FROM SECTION_ANA WHERE %s = %s"),
                                 {a3 ? QStringLiteral("SEC_N3") : a2 ? QStringLiteral("SEC_N2") : QStringLiteral("SEC_N1"),
                                  TexteSQLEchappe(a3 ? n3 : a2 ? n2 : n1)});
            }
            auto section = ZUBBdd::CreerRequete(copie, requete, true);
            section->First();
            // The label comes from the copy, where the client may have created the section; a
            // section not found there gets a general label instead of stopping the entry.
            const QString libelle = section->Eof() ? QStringLiteral("Section créée automatiquement")
                                                   : section->FieldByName(QStringLiteral("SEC_LIB")).AsString();
            CreerSectionAnalytique(libelle, n1, n2, n3);
            ZUBBdd::ExecuterSQL(
                AliasBDDDossierCompta,
                Format(QStringLiteral("INSERT INTO ANALYTIQUE (ANA_DEB_ORG, ANA_CRE_ORG, ANA_DEB_PIV, ANA_CRE_PIV, LE_CODE, "
                                      "ANA_N1, ANA_N2, ANA_N3) VALUES (%s, %s, %s, %s, %d, %s, %s, %s)"),
                       {ZUBValSQL::Monnaie(lignes->FieldByName(QStringLiteral("ANA_DEB_ORG")).AsCurrency()),
                        ZUBValSQL::Monnaie(lignes->FieldByName(QStringLiteral("ANA_CRE_ORG")).AsCurrency()),
                        ZUBValSQL::Monnaie(lignes->FieldByName(QStringLiteral("ANA_DEB_PIV")).AsCurrency()),
                        ZUBValSQL::Monnaie(lignes->FieldByName(QStringLiteral("ANA_CRE_PIV")).AsCurrency()),
                        paire.value(), ZUBValSQLJet::Texte(n1),
                        ZUBValSQLJet::Texte(n2), ZUBValSQLJet::Texte(n3)}));
        }
    }
}

// Replaces the copy's whole table with the dossier's: the deletion is queued first, then one
// insertion per local row. If the dossier has no row, only the deletion goes and the copy's table
// ends up empty.
void TIntegrationDonneesWeb::EnvoyerAutresComptesHT(TEtatEcritures& Etat)
{
    // Drops whatever the entries may have left in the shared queue, so that only this table's
    // statements are sent.
    Etat.File.Annuler(0);
    // Not put back afterwards: this is the queue's last use in the run, which a new step placed
    // after it would have to take into account.
    Etat.File.SetCompatibiliteJET(false);
    auto locaux = ZUBBdd::CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT * FROM AUTRE_COMPTE_HT ORDER BY CPT_CODE, "
                                                                   "ACH_CPT_CODE, ACH_FREQUENCE DESC"),
                                       true);
    Etat.File.ExecuterSQL(QStringLiteral("DELETE FROM AUTRE_COMPTE_HT"));
    for (locaux->First(); !locaux->Eof(); locaux->Next())
        Etat.File.ExecuterSQL(Format(QStringLiteral("INSERT INTO AUTRE_COMPTE_HT (CPT_CODE, ACH_CPT_CODE, ACH_FREQUENCE, "
                                                    "ACH_ORDRE) VALUES (%s, %s, %d, %d)"),
                                     {ZUBValSQLJet::Texte(locaux->FieldByName(QStringLiteral("CPT_CODE")).AsString()),
                                      ZUBValSQLJet::Texte(locaux->FieldByName(QStringLiteral("ACH_CPT_CODE")).AsString()),
                                      locaux->FieldByName(QStringLiteral("ACH_FREQUENCE")).AsInteger(),
                                      locaux->FieldByName(QStringLiteral("ACH_ORDRE")).AsInteger()}));
    Etat.File.Valider();
}
