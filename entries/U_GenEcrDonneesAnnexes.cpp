// The data queued for an entry and written after its validation (VAT splits, URLs, notes, document
// links, validation data), the analytic settings of accounts and the reset of review visas.

#include "U_GenEcrGenerateur.h"
#include "D_BDDCommun.h"
#include "U_GenEcrListes.h"

#include "D_BDDCompta.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "EGestion.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"

#include <set>

namespace {

// Statements run in the order they were queued, and the list is emptied only after the last one.
// If one raises, the list stays whole, including the statements already run.
void Executer(TStringList& Liste, const QString& Base)
{
    for (int i = 0; i < Liste.Count(); ++i)
        ZUBBdd::ExecuterSQL(Base, Liste[i]);
    Liste.Clear();
}

// Without a published copy the statements are dropped unrun, so they cannot remain queued and go
// out with a later entry.
void ExecuterCopie(TStringList& Liste)
{
    if (DossierPublieSurWeb(false))
        for (int i = 0; i < Liste.Count(); ++i)
            ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), Liste[i]);
    Liste.Clear();
}

// Builds the date as a Jet function call, which does not depend on a regional date format: 2024,
// 3, 5 gives DateSerial(2024,3,5).
QString DateSerial(int A, int M, int J)
{
    return QStringLiteral("DateSerial(%1,%2,%3)").arg(QString::number(A), QString::number(M), QString::number(J));
}

} // namespace

// ---- VAT splits

void TGenererEcriture::AjouterRepartTVA(int NumLgn, TTypeTVAEncaissDecaiss TypeTVA, const QString& Operation,
                                        const QString& CodeTVA, Currency Montant, TDateTime DateTaux,
                                        const QString& OperationIC)
{
    // The line's key is written into the statement now, not at validation, so the line must
    // already have its final LE_CODE when the split is queued.
    const int leCode = LLignes(NumLgn).LE_CODE;
    // OperationIC is stored only for tedDecaissement; the other table's insert has no column for
    // it and the argument is ignored.
    if (TypeTVA == tedDecaissement)
        ListeRepartTVA.Add(QStringLiteral("INSERT INTO LIGNE_TVA_DECAISSEMENT (LTD_OP, TVA_CODE, LTD_MT, LE_CODE, "
                                          "LTD_DATE_TAUX, LTD_OP_IC) VALUES (%1, %2, %3, %4, %5, %6)")
                               .arg(ZUBValSQLJet::Texte(Operation), ZUBValSQLJet::Texte(CodeTVA), ZUBValSQL::Monnaie(Montant), QString::number(leCode),
                                    ZUBValSQLJet::LaDate(DateTaux), ZUBValSQLJet::Texte(OperationIC)));
    else
        ListeRepartTVA.Add(QStringLiteral("INSERT INTO LIGNE_TVA_ENCAISSEMENT (LTE_OP, TVA_CODE, LTE_MT, LE_CODE, "
                                          "LTE_DATE_TAUX) VALUES (%1, %2, %3, %4, %5)")
                               .arg(ZUBValSQLJet::Texte(Operation), ZUBValSQLJet::Texte(CodeTVA), ZUBValSQL::Monnaie(Montant), QString::number(leCode),
                                    ZUBValSQLJet::LaDate(DateTaux)));
}

// Replaces a line's VAT splits: the old rows go first, then the queued inserts run, as the reverse
// order would delete the new rows too. With nothing queued it returns before the delete, so the
// existing splits are kept.
void TGenererEcriture::ValiderRepartTVA(int LeCode, TTypeTVAEncaissDecaiss TypeTVA)
{
    if (ListeRepartTVA.Count() == 0)
        return;
    // CodeNonEcrit means there are no earlier splits to remove. TypeTVA chooses only the table to
    // clear; the queued inserts already name their own, so it must match the type they were queued
    // with.
    if (LeCode != CodeNonEcrit)
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM %1 WHERE (LE_CODE = %2)")
                                            .arg(TypeTVA == tedEncaissement ? QStringLiteral("LIGNE_TVA_ENCAISSEMENT") : QStringLiteral("LIGNE_TVA_DECAISSEMENT"),
                                                 QString::number(LeCode)));
    Executer(ListeRepartTVA, AliasBDDDossierCompta);
}

// ---- URLs, notes, document links

void TGenererEcriture::AjouterUrlEcriture(const QString& CodeURL, int Code, bool SynchroVistane)
{
    // Code is the dossier's key in both statements: the dossier finds it in ECR_CODE, the copy in
    // ECR_CODE_MDB. Nothing is written before ValiderUrls.
    ListeUpdateUrl.Add(QStringLiteral("UPDATE ECRITURE SET ECR_URL = %1 WHERE (ECR_CODE = %2)").arg(ZUBValSQLJet::Texte(CodeURL), QString::number(Code)));
    if (SynchroVistane)
        ListeUpdateURLMySQL.Add(QStringLiteral("UPDATE ECRITURE SET ECR_URL = %1 WHERE (ECR_CODE_MDB = %2)")
                                    .arg(TexteCopieWeb(CodeURL), QString::number(Code)));
}

void TGenererEcriture::AjouterUrlLigneEcriture(const QString& CodeURL, int Code, bool SynchroVistane)
{
    // Line URLs share the lists of the entry URLs, so one ValiderUrls sends both kinds in the
    // order they were added.
    ListeUpdateUrl.Add(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_URL = %1 WHERE (LE_CODE = %2)")
                           .arg(ZUBValSQLJet::Texte(CodeURL), QString::number(Code)));
    if (SynchroVistane)
        ListeUpdateURLMySQL.Add(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_URL = %1 WHERE (LE_CODE_MDB = %2)")
                                    .arg(TexteCopieWeb(CodeURL), QString::number(Code)));
}

void TGenererEcriture::ValiderUrls()
{
    // The dossier is written before the copy. An error there leaves the copy's list untouched and
    // still queued.
    Executer(ListeUpdateUrl, AliasBDDDossierCompta);
    ExecuterCopie(ListeUpdateURLMySQL);
}

void TGenererEcriture::AjouterNoteEcriture(const QString& CodeNote, int Code)
{
    // Notes have no list for the web copy: they are written to the dossier alone, by ValiderNotes.
    ListeUpdateNote.Add(QStringLiteral("UPDATE ECRITURE SET ECR_NOTE = %1 WHERE (ECR_CODE = %2)").arg(ZUBValSQLJet::Texte(CodeNote), QString::number(Code)));
}

void TGenererEcriture::AjouterNoteLigneEcriture(const QString& CodeNote, int Code)
{
    ListeUpdateNote.Add(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_NOTE = %1 WHERE (LE_CODE = %2)")
                            .arg(ZUBValSQLJet::Texte(CodeNote), QString::number(Code)));
}

void TGenererEcriture::ValiderNotes()
{
    Executer(ListeUpdateNote, AliasBDDDossierCompta);
}

void TGenererEcriture::AjouterGEDEcriture(const QString& CodeGED, int Code, bool SynchroVistane)
{
    // Document links follow the same path as URLs, with lists of their own that ValiderLiensGED
    // empties.
    ListeUpdateGED.Add(QStringLiteral("UPDATE ECRITURE SET ECR_GED = %1 WHERE (ECR_CODE = %2)").arg(ZUBValSQLJet::Texte(CodeGED), QString::number(Code)));
    if (SynchroVistane)
        ListeUpdateGEDMySQL.Add(QStringLiteral("UPDATE ECRITURE SET ECR_GED = %1 WHERE (ECR_CODE_MDB = %2)")
                                    .arg(TexteCopieWeb(CodeGED), QString::number(Code)));
}

void TGenererEcriture::AjouterGEDLigneEcriture(const QString& CodeGED, int Code, bool SynchroVistane)
{
    ListeUpdateGED.Add(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_GED = %1 WHERE (LE_CODE = %2)")
                           .arg(ZUBValSQLJet::Texte(CodeGED), QString::number(Code)));
    if (SynchroVistane)
        ListeUpdateGEDMySQL.Add(QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_GED = %1 WHERE (LE_CODE_MDB = %2)")
                                    .arg(TexteCopieWeb(CodeGED), QString::number(Code)));
}

void TGenererEcriture::ValiderLiensGED()
{
    Executer(ListeUpdateGED, AliasBDDDossierCompta);
    ExecuterCopie(ListeUpdateGEDMySQL);
}

// The three date groups come as year, month, day and fill ECR_DATE_VAL, ECR_DATE_SAI and
// ECR_DATE_ORG in that order. They are plain numbers of one type, so swapped arguments would
// compile without a warning.
void TGenererEcriture::AjouterInfosEcriture(int CodeECR, int NFec, quint16 AVa, quint16 MVa, quint16 JVa, quint16 ASa,
                                            quint16 MSa, quint16 JSa, quint16 AnneeDuJour, quint16 MoisDuJour,
                                            quint16 JourDuJour, const QString& CollVal, const QString& CollSai,
                                            const QString& CodeCollaborateurEnCours)
{
    ListeUpdateInfosEcriture.Add(QStringLiteral("UPDATE ECRITURE SET ECR_COL_VAL = %1, ECR_COL_SAI = %2, ECR_NUM_FEC = "
                                                "%3, ECR_DATE_VAL = %4, ECR_DATE_SAI = %5, ECR_COL_ORG = %6, "
                                                "ECR_DATE_ORG = %7 WHERE (ECR_CODE = %8)")
                                     .arg(ZUBValSQLJet::Texte(CollVal), ZUBValSQLJet::Texte(CollSai), QString::number(NFec), DateSerial(AVa, MVa, JVa),
                                          DateSerial(ASa, MSa, JSa), ZUBValSQLJet::Texte(CodeCollaborateurEnCours),
                                          DateSerial(AnneeDuJour, MoisDuJour, JourDuJour), QString::number(CodeECR)));
}

void TGenererEcriture::AjouterInfosEcritureCourante(int NFec, quint16 AVa, quint16 MVa, quint16 JVa, quint16 ASa,
                                                    quint16 MSa, quint16 JSa, quint16 AnneeDuJour, quint16 MoisDuJour,
                                                    quint16 JourDuJour, const QString& CollVal, const QString& CollSai,
                                                    const QString& CodeCollaborateurEnCours)
{
    // The values are captured by copy because the call may take place after this method has
    // returned. Only this is held by pointer, so the generator must still exist when the function
    // runs.
    auto ajouter = [=, this](int Code) {
        AjouterInfosEcriture(Code, NFec, AVa, MVa, JVa, ASa, MSa, JSa, AnneeDuJour, MoisDuJour, JourDuJour, CollVal,
                             CollSai, CodeCollaborateurEnCours);
    };
    // A deferred header has no key yet, so the function waits in ALaCle for the key it takes as
    // argument. Otherwise the current ECR_CODE is used and the statement is queued at once.
    if (FEnteteDifferee)
        FEnteteDifferee->ALaCle.push_back(std::move(ajouter));
    else
        ajouter(Ecriture().ECR_CODE);
}

void TGenererEcriture::ValiderInfosEcriture()
{
    Executer(ListeUpdateInfosEcriture, AliasBDDDossierCompta);
}

// ---- accounts touched by the entry

void TGenererEcriture::MAJParametrageAnalytique()
{
    MarquerComptesAnalytiques(ListeCompteLigneAna);
}

void MarquerComptesAnalytiques(const QHash<int, QString>& ListeCompteLigneAna)
{
    std::set<QString> comptes;
    QStringList sansCompte;
    for (auto it = ListeCompteLigneAna.cbegin(); it != ListeCompteLigneAna.cend(); ++it) {
        if (it.value().isEmpty())
            sansCompte << QString::number(it.key());
        else
            comptes.insert(it.value());
    }
    // One query serves the lines without an account. The test is needed because an empty IN () is
    // not valid SQL.
    if (!sansCompte.isEmpty()) {
        auto requete = ZUBBdd::CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT CPT_CODE FROM LIGNE_ECRITURE WHERE "
                                                                       "LE_CODE IN (%1)")
                                                            .arg(sansCompte.join(u',')),
                                            true);
        for (requete->First(); !requete->Eof(); requete->Next())
            comptes.insert(requete->FieldByName(QStringLiteral("CPT_CODE")).AsString());
    }
    if (comptes.empty())
        return;
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    // The account flags and the general setting are changed in one transactional block, which
    // Valider confirms after the last account; a return added inside the loop would skip that
    // confirmation.
    TZUBBlocTransactionnel bloc(dm.DatabaseD_COMPTA());
    TZUBTable& table = dm.TableCOMPTE();
    TZUBTable& parametres = dm.TablePARAMETRE();
    for (const QString& compte : comptes) {
        // An account missing from COMPTE is passed over without an error, and the rest are still
        // marked.
        if (!table.FindKey({Variant(compte)}))
            continue;
        // The row is edited only when the flag is not yet "O", which spares a write for accounts
        // already marked.
        if (table.FieldByName(QStringLiteral("CPT_ANA")).AsString() != QStringLiteral("O")) {
            ZUBBdd::EditerEnreg(table);
            table.FieldByName(QStringLiteral("CPT_ANA")).SetAsString(QStringLiteral("O"));
            ZUBBdd::ValiderEnreg(table);
        }
        const QChar premier = compte.isEmpty() ? QChar() : compte[0];
        const bool bilanOuTiers = (premier >= u'1' && premier <= u'5') || premier == u'C' || premier == u'F';
        // Marking an account of classes 1 to 5, or a C or F account, also turns on PAR_ANA12345.
        // Once it is set, later accounts find it true and do not write it again. "607" leaves it
        // alone, "411" sets it.
        if (bilanOuTiers && !parametres.FieldByName(QStringLiteral("PAR_ANA12345")).AsBoolean()) {
            ZUBBdd::EditerEnreg(parametres);
            parametres.FieldByName(QStringLiteral("PAR_ANA12345")).SetAsBoolean(true);
            ZUBBdd::ValiderEnreg(parametres);
        }
    }
    bloc.Valider();
}

void TGenererEcriture::MajVisasRevCompte()
{
    AnnulerVisasRevision(LE, FEcriture.ECR_ANNEE, FEcriture.ECR_MOIS);
}

// For each line, finds the account's balance row and removes the review visas that the line's date
// puts in question, for the exercise and, when the review runs past its end, for the next one. The
// cycle of the account loses its validation along with them.
void AnnulerVisasRevision(const std::vector<TLigneEcriture>& Lignes, int Annee, int Mois)
{
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    TZUBTable& balance = dm.TableBALANCEBrute();
    const TDateTime finExercice = DateFinExercice();
    const TDateTime revision = DateRevision();
    const bool apresExercice = DateRevisionApresExercice();
    // The condition covers the whole "or". A review date inside the exercise limits the reset:
    // with an intermediate review at 30/06, a line of 15/09 leaves the visas of N in place. In the
    // other cases the limit is the exercise's end.
    const TDateTime limite = !RevisionIntermediaire() || apresExercice ? finExercice : revision;
    auto texte = [&balance](const char* Nom) { return balance.FieldByName(QString::fromLatin1(Nom)).AsString(); };
    for (const TLigneEcriture& l : Lignes) {
        TDateTime date;
        TryEncodeDate(Annee, Mois, l.LE_JOUR, date);
        // The row found here is the one read and edited below; an account without a balance row
        // raises EGestion.
        if (!balance.FindKey({Variant(l.CPT_CODE)}))
            throw EGestion(QStringLiteral("Compte \"%1\" non trouvé !").arg(l.CPT_CODE));
        // Nothing to withdraw for either year, so the row is not opened for editing and its cycle
        // is left as it is.
        if (texte("BAL_REV") == QStringLiteral("N") && texte("COL_CODE_SUP").isEmpty()
            && texte("BAL_REV_NP1") == QStringLiteral("N") && texte("COL_CODE_SUP_NP1").isEmpty())
            continue;
        const QString cycle = texte("CYC_CODE");
        ZUBBdd::EditerEnreg(balance);
        if (date <= limite) {
            balance.FieldByName(QStringLiteral("BAL_REV")).SetAsString(QStringLiteral("N"));
            balance.FieldByName(QStringLiteral("COL_CODE_REV")).SetAsString(QString());
            balance.FieldByName(QStringLiteral("COL_CODE_SUP")).SetAsString(QString());
            dm.DevaliderDesurvaliderCycle(cycle, false);
        }
        const bool bilan = !l.CPT_CODE.isEmpty() && l.CPT_CODE[0] >= u'1' && l.CPT_CODE[0] <= u'5';
        // Balance sheet accounts carry forward, so a line of N also affects N+1. With the exercise
        // ending 31/12/2024 and the review at 31/03/2025, a "512" line of 15/11/2024 clears both
        // years, a "607" line of 10/02/2025 only N+1, and a line of 15/04/2025 neither.
        if (apresExercice && date <= revision && (date > finExercice || bilan)) {
            balance.FieldByName(QStringLiteral("BAL_REV_NP1")).SetAsString(QStringLiteral("N"));
            balance.FieldByName(QStringLiteral("COL_CODE_REV_NP1")).SetAsString(QString());
            balance.FieldByName(QStringLiteral("COL_CODE_SUP_NP1")).SetAsString(QString());
            dm.DevaliderDesurvaliderCycle(cycle, true);
        }
        const bool resultat = l.CPT_CODE.startsWith(u'6') || l.CPT_CODE.startsWith(u'7');
        // An expense or income line of N changes the result, which is carried into N+1 through the
        // accounts beginning with 12. Their N+1 visas are cleared, not those of the line's own
        // account.
        if (apresExercice && date <= finExercice && resultat) {
            // The star in "12*" is Jet's wildcard, so "120000" and "129000" both match.
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE BALANCE SET BAL_REV_NP1 = \"N\", COL_CODE_REV_NP1 = "
                                                           "\"\", COL_CODE_SUP_NP1 = \"\" WHERE CPT_CODE LIKE \"12*\""));
            dm.DevaliderDesurvaliderCycle(dm.RecupererCycleCompte12(), true);
        }
        // Closes the edit opened above even when none of the date conditions changed a field, so
        // that the table is not left in edit mode for the next line's search.
        ZUBBdd::ValiderEnreg(balance);
    }
}
