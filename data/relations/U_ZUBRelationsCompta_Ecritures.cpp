// Deletions of entries: the current movements, the history, degenerate lines and entries, and
// entries older than a date.
#include "U_ZUBRelationsCompta.h"

#include "SysUtils.h"
#include "TField.h"
#include "U_DonneesDossier.h"
#include "U_Relations.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBIntegrites.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

// Entries of another exercise than N and N+1: dated before the month in which N starts, or after
// the month in which N+1 ends (one year after the end of N). An entry without date (year 0)
// belongs to no other exercise.
QString ConditionHorsNNp1(TDateTime Debut, TDateTime Fin)
{
    // Only year and month are kept, because the condition compares ECR_ANNEE and ECR_MOIS and
    // leaves the day out: an exercise bound in the middle of a month counts that whole month as
    // inside.
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Debut, annee, mois, jour);
    int anneeFin = 0, moisFin = 0, jourFin = 0;
    DecodeDate(Fin, anneeFin, moisFin, jourFin);
    // N+1 is taken to end in the same month as N, one year later. For N from 1 April 2023 to 31
    // March 2024, the bounds are 4/2023 and 3/2025: entries of March 2023 or April 2025 match the
    // condition, those from April 2023 to March 2025 do not.
    ++anneeFin;
    // The values fill the placeholders strictly in order, so each year appears twice: once for the
    // plain year test, once beside its month. For a dateless entry the first test is false, so
    // callers that negate the condition select it together with N and N+1.
    return Format(QStringLiteral("(ECR_ANNEE > 0) AND ((ECR_ANNEE < %d) OR ((ECR_ANNEE = %d) AND (ECR_MOIS < %d)) "
                                 "OR (ECR_ANNEE > %d) OR ((ECR_ANNEE = %d) AND (ECR_MOIS > %d)))"),
                  {annee, annee, mois, anneeFin, anneeFin, moisFin});
}

int CompterLignes(TZUBDataBase& Base, const QString& Requete)
{
    // The query has to be a COUNT or another aggregate without grouping: it then gives one row
    // even when nothing matches, and the first field can be read without testing for the end.
    std::unique_ptr<TZUBQuery> requete = ZUBBdd::CreerRequete(Base, Requete, true);
    return requete->Fields(0).AsInteger();
}

// Deletes the listed entries through the tree, a batch of key texts at a time.
void SupprimerEcrituresSelectionnees(TZUBDataBase& Base, TTableIntegrite& Ecriture, const QString& Selection)
{
    // Expects the entry key as the first column of the selection, since the field is read by
    // position.
    std::unique_ptr<TZUBQuery> selection = ZUBBdd::CreerRequete(Base, Selection, true);
    QStringList lot;
    for (selection->First(); !selection->Eof(); selection->Next()) {
        lot << selection->Fields(0).AsString();
        if (lot.size() == TTableIntegrite::TailleLot) {
            Ecriture.Supprimer(lot);
            lot.clear();
        }
    }
    // The query is released before the last batch. That last call also runs with an empty list
    // when the number of keys is zero or an exact multiple of TailleLot.
    selection.reset();
    Ecriture.Supprimer(lot);
}

} // namespace

// The current entries table holds the open exercises N and N+1. Where it still holds entries of
// another exercise (an earlier one not yet closed, a later one), those are kept: only the entries
// of N and N+1 go, through the tree; otherwise every table is emptied.
void ZUBRelationsCompta::ViderEcritures(TZUBDataBase& Base, bool SupprimerBalance)
{
    // The balance and the entries go in one transaction: an exception before Valider leaves the
    // block without validating either deletion.
    TZUBBlocTransactionnel bloc(Base);
    if (SupprimerBalance)
        ToutSupprimer(Base, QStringLiteral("BALANCE"));
    const TDonneesDossier& dossier = DonneesDossier();
    const QString autres = ConditionHorsNNp1(dossier.DateDebutExercice(), dossier.DateFinExercice());
    const TIntegritesBase* arbres = Base.RelationsIntegrites();
    TTableIntegrite* ecriture = arbres ? arbres->Relation(QStringLiteral("ECRITURE")) : nullptr;
    // This count decides between the two strategies below: a single entry outside N and N+1 is
    // enough to rule out emptying the table.
    const bool autresExercices = CompterLignes(Base, QStringLiteral("SELECT COUNT(*) AS NB FROM ECRITURE WHERE ") + autres) > 0;
    if (autresExercices && ecriture) {
        // The same condition is negated here, so what was counted as belonging to another exercise
        // is exactly what stays. The tree receives keys, not SQL, which is why they are selected
        // first.
        SupprimerEcrituresSelectionnees(Base, *ecriture, QStringLiteral("SELECT ECR_CODE FROM ECRITURE WHERE NOT (%1)").arg(autres));
        Base.SupprimerTableIndexEnCache(QStringLiteral("ECRITURE"));
    } else if (autresExercices) {
        // Fallback for a database that has no integrity tree, or whose tree does not know
        // ECRITURE: the rows are removed by one direct statement.
        ZUBBdd::ExecuterSQL(Base, QStringLiteral("DELETE * FROM ECRITURE WHERE NOT (%1)").arg(autres));
        Base.SupprimerTableIndexEnCache(QStringLiteral("ECRITURE"));
    } else {
        ToutSupprimer(Base, QStringLiteral("ECRITURE"));
    }
    bloc.Valider();
}

// Works on the main accounting database; the variant below applies the same deletion to the web
// copy.
void ZUBRelationsCompta::SupprimerEcritureNNp1(bool SupprimerBalance)
{
    ViderEcritures(BaseCompta(), SupprimerBalance);
}

// The copy is checked before anything starts, so a copy that is not open raises an exception with
// nothing deleted.
void ZUBRelationsCompta::SupprimerEcritureVistaneNNp1(bool SupprimerBalance)
{
    TZUBDataBase* copie = DonneesDossier().MySQLDataBaseDB_D_COMPTA();
    if (!copie)
        throw TZUBDALException(QStringLiteral("La copie web du dossier n'est pas ouverte !"));
    ViderEcritures(*copie, SupprimerBalance);
}

// ARCHIVAGE is optional and goes first; both deletions share one transaction, so the history is
// not emptied if removing the archive raises an exception.
void ZUBRelationsCompta::SupprimerEcritureHisto(bool SupprimerArchivage)
{
    TZUBDataBase& base = BaseCompta();
    TZUBBlocTransactionnel bloc(base);
    if (SupprimerArchivage)
        ToutSupprimer(base, QStringLiteral("ARCHIVAGE"));
    ToutSupprimer(base, QStringLiteral("HISTO_ECRITURE"));
    bloc.Valider();
}

// ---- selections of lines and entries

void ZUBRelationsCompta::SupprimerLiesLignesEcriture(const QString& Selection, bool Histo)
{
    // Selection must be a subquery returning one column of line keys: LE_CODE for the current
    // lines, HLE_CODE for the history. This method removes only what depends on the lines; the
    // lines themselves are left to the caller.
    const QString table = Histo ? QStringLiteral("HISTO_LIGNE_ECRITURE") : QStringLiteral("LIGNE_ECRITURE");
    const QString cle = Histo ? QStringLiteral("HLE_CODE") : QStringLiteral("LE_CODE");
    TZUBDataBase& base = BaseCompta();
    // The callers in this unit already hold a block of their own when they come here, so this one
    // is nested within theirs.
    TZUBBlocTransactionnel bloc(base);
    const TIntegritesBase* arbres = base.RelationsIntegrites();
    // Without a tree, or without this table in it, there is no list of dependents and the method
    // ends without deleting anything.
    if (const TTableIntegrite* lignes = arbres ? arbres->Relation(table) : nullptr) {
        for (const TTableIntegrite* dependant : lignes->ListeTablesReliees()) {
            const QString& cible = dependant->NomTable();
            // Each dependent table must carry the line key under the same column name as the line
            // table, as the filter uses that name for all of them. The selection is evaluated
            // again for each table, so the lines it reads must still exist: callers delete them
            // only afterwards.
            ZUBBdd::ExecuterSQL(base.DatabaseName(),
                                QStringLiteral("DELETE FROM %1 WHERE %1.%2 IN (%3);").arg(cible, cle, Selection));
        }
    }
    bloc.Valider();
}

void ZUBRelationsCompta::SupprimerEcrituresParLots(const QString& Selection, bool Histo)
{
    // The lines carry their entry's key under the same name as the entries table does, so one
    // column name serves both deletions below.
    const QString cle = Histo ? QStringLiteral("HE_CODE") : QStringLiteral("ECR_CODE");
    const QString prefixe = Histo ? QStringLiteral("HISTO_") : QString();
    TZUBDataBase& base = BaseCompta();
    // The selection must name its key column ECR_CODE, for the history too: it is read by that
    // name further down. With no row, the method returns before opening a transaction.
    std::unique_ptr<TZUBQuery> selection = ZUBBdd::CreerRequete(base.DatabaseName(), Selection, true);
    if (selection->RecordCount() == 0)
        return;
    TZUBBlocTransactionnel bloc(base);
    const auto supprimer = [&](const QStringList& Codes) {
        // Lines go before their entries, so that no line is left pointing to a deleted entry.
        // Dependents of the lines are not handled here and must have been removed beforehand
        // through SupprimerLiesLignesEcriture.
        for (const QString& table : {prefixe + QStringLiteral("LIGNE_ECRITURE"), prefixe + QStringLiteral("ECRITURE")}) {
            // The key's type is looked up in the database so that each code is written as a
            // literal of that type, which the IN list needs.
            const TFieldType type = base.ObtenirTypeChamp(table, cle);
            QStringList valeurs;
            for (const QString& code : Codes)
                valeurs << ZUBValSQL::ValeurChamp(type, code);
            ZUBBdd::ExecuterSQL(base.DatabaseName(),
                                QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(table, cle, valeurs.join(u',')));
        }
    };
    QStringList lot;
    for (selection->First(); !selection->Eof(); selection->Next()) {
        lot << selection->FieldByName(QStringLiteral("ECR_CODE")).AsString();
        if (lot.size() == TailleLotEcritures) {
            supprimer(lot);
            lot.clear();
        }
    }
    // An empty remainder is skipped, as it would produce "IN ()", which is not valid SQL. With
    // batches of size T, 2T + 1 keys give two full batches and a last one of a single key.
    if (!lot.isEmpty())
        supprimer(lot);
    bloc.Valider();
}

// ---- degenerate lines and entries

void ZUBRelationsCompta::SupprimerLigneECRSansMontant()
{
    // All four amounts must be zero: a line with a debit in only one of the two currencies stays.
    // A null amount does not compare equal to 0, so such a line stays as well.
    const QString condition =
        QStringLiteral("((LE_DEB_ORG = 0) AND (LE_CRE_ORG = 0) AND (LE_DEB_PIV = 0) AND (LE_CRE_PIV = 0))");
    TZUBDataBase& base = BaseCompta();
    TZUBBlocTransactionnel bloc(base);
    // The dependents go first because their selection reads the very lines that the next statement
    // removes; in the reverse order it would find none.
    SupprimerLiesLignesEcriture(QStringLiteral("SELECT LE_CODE FROM LIGNE_ECRITURE WHERE ") + condition, false);
    ZUBBdd::ExecuterSQL(base.DatabaseName(), QStringLiteral("DELETE * FROM LIGNE_ECRITURE WHERE ") + condition);
    bloc.Valider();
}

// Same two steps as for the lines without amount, applied to the lines whose LE_CONV flag is set.
void ZUBRelationsCompta::SupprimerLigneEcartConversion()
{
    TZUBDataBase& base = BaseCompta();
    TZUBBlocTransactionnel bloc(base);
    SupprimerLiesLignesEcriture(QStringLiteral("SELECT LE_CODE FROM LIGNE_ECRITURE WHERE LE_CONV = TRUE"), false);
    ZUBBdd::ExecuterSQL(base.DatabaseName(), QStringLiteral("DELETE * FROM LIGNE_ECRITURE WHERE LE_CONV= TRUE"));
    bloc.Valider();
}

// Shared by the two deletions of undated entries. SelectionLignes gives the keys of the lines,
// SuppressionMySQL is the complete line deletion in MySQL form, and SuppressionEcritures removes
// the entries.
void ZUBRelationsCompta::SupprimerSansDate(const QString& SelectionLignes, const QString& SuppressionMySQL,
                                           const QString& SuppressionEcritures)
{
    TZUBDataBase& base = BaseCompta();
    TZUBBlocTransactionnel bloc(base);
    SupprimerLiesLignesEcriture(SelectionLignes, false);
    // MySQL refuses to delete from a table that a direct subquery of the same statement reads. Its
    // version therefore wraps the selection in a derived table T; the other engine takes the
    // selection as it is.
    const QString lignes = DonneesDossier().DossierSurMySQL()
        ? SuppressionMySQL
        : QStringLiteral("DELETE * FROM LIGNE_ECRITURE WHERE LIGNE_ECRITURE.LE_CODE IN (%1)").arg(SelectionLignes);
    ZUBBdd::ExecuterSQL(base.DatabaseName(), lignes);
    // The entries go last: the line selections join ECRITURE to test its date, so they would match
    // nothing once the entries were gone.
    ZUBBdd::ExecuterSQL(base.DatabaseName(), SuppressionEcritures);
    bloc.Valider();
}

void ZUBRelationsCompta::SupprimerEcrSansDate()
{
    // Both year and month must be 0; an entry with year 0 and month 5 is kept.
    const QString condition = QStringLiteral("(ECR_ANNEE = 0) AND (ECR_MOIS = 0)");
    const QString selection = QStringLiteral("SELECT DISTINCT(LE_CODE) FROM LIGNE_ECRITURE INNER JOIN ECRITURE ON "
                                             "LIGNE_ECRITURE.ECR_CODE = ECRITURE.ECR_CODE WHERE ") + condition;
    SupprimerSansDate(selection,
                      QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE LIGNE_ECRITURE.LE_CODE IN ( SELECT * FROM ( %1) as T)")
                          .arg(selection),
                      QStringLiteral("DELETE * FROM ECRITURE WHERE ") + condition);
}

// "No journal" is an empty or a null journal code: a comparison with NULL would match no row.
void ZUBRelationsCompta::SupprimerEcrVide()
{
    // Narrower than SupprimerEcrSansDate: an undated entry that has a journal code is kept.
    const QString condition =
        QStringLiteral("((ECR_MOIS = 0) AND (ECR_ANNEE = 0) AND ((JNL_CODE = \"\") OR (JNL_CODE IS NULL)))");
    const QString selection = QStringLiteral("SELECT LE_CODE FROM LIGNE_ECRITURE INNER JOIN ECRITURE ON "
                                             "LIGNE_ECRITURE.ECR_CODE = ECRITURE.ECR_CODE WHERE ") + condition;
    SupprimerSansDate(selection,
                      QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE LIGNE_ECRITURE.LE_CODE IN ( SELECT * FROM ( "
                                     "SELECT DISTINCT(LE_CODE) FROM LIGNE_ECRITURE INNER JOIN ECRITURE ON "
                                     "LIGNE_ECRITURE.ECR_CODE = ECRITURE.ECR_CODE WHERE %1) as T)")
                          .arg(condition),
                      QStringLiteral("DELETE * FROM ECRITURE WHERE ") + condition);
}

// ---- entries older than a date

// The dependents of every line of the entries about to go are deleted with them: an entry goes
// whole once one of its lines is dated within the range. A simulation's reference starts with
// "SIMU_", compared as text: a LIKE pattern would take "_" for any character on the engines that
// read it so, and sweep references such as "SIMUL3".
void ZUBRelationsCompta::SupprimerEcrSimuN()
{
    // The limit is the end of N moved one year on: if N ends on 31 December 2023, simulations
    // dated up to and including 31 December 2024 are deleted.
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(DonneesDossier().DateFinExercice(), annee, mois, jour);
    // An entry's full date takes its year and month from the entry and its day from the line,
    // hence the join. DISTINCT brings the entry back to one key when several of its lines match.
    const QString entrees = Format(
        QStringLiteral("SELECT DISTINCT (ECRITURE.ECR_CODE) AS ECR_CODE FROM ECRITURE INNER JOIN LIGNE_ECRITURE ON "
                       "ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE (DateSerial(ECR_ANNEE,ECR_MOIS,LE_JOUR) <= "
                       "DateSerial(%d,%d,%d)) AND (Mid(ECR_REF, 1, 5) = \"SIMU_\")"),
        {annee + 1, mois, jour});
    TZUBBlocTransactionnel bloc(BaseCompta());
    // This must come before the batch deletion, which removes the lines this selection reads.
    SupprimerLiesLignesEcriture(
        QStringLiteral("SELECT LE_CODE FROM LIGNE_ECRITURE WHERE LIGNE_ECRITURE.ECR_CODE IN (%1)").arg(entrees), false);
    SupprimerEcrituresParLots(entrees, false);
    bloc.Valider();
}

void ZUBRelationsCompta::SuppEcrParDate(TDateTime Date, bool StrictementInferieur)
{
    const QString comparaison = StrictementInferieur ? QStringLiteral("<") : QStringLiteral("<=");
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Date, annee, mois, jour);
    const TDonneesDossier& dossier = DonneesDossier();
    // The date picks one set of tables, never both. With an exercise starting on 1 January 2024,
    // the date 1 January 2024 works on the history and 2 January 2024 on the current entries.
    const bool courantes = Date.Valeur > dossier.DateDebutExercice().Valeur;
    const bool mysql = dossier.DossierSurMySQL();
    const QString annees = courantes ? QStringLiteral("ECR_ANNEE") : QStringLiteral("HE_ANNEE");
    const QString moisChamp = courantes ? QStringLiteral("ECR_MOIS") : QStringLiteral("HE_MOIS");
    const QString jours = courantes ? QStringLiteral("LE_JOUR") : QStringLiteral("HLE_JOUR");
    // Both forms build the same date from three columns and compare it with the given one. For 15
    // March 2024, a strict comparison stops at 14 March, the other includes the 15th.
    const QString condition = mysql
        ? Format(QStringLiteral("WHERE (DATE(CONCAT(%s, '-', %s, '-', %s)) %s DATE('%d-%d-%d'))"),
                 {annees, moisChamp, jours, comparaison, annee, mois, jour})
        : Format(QStringLiteral("WHERE (DateSerial(%s, %s, %s) %s DateSerial(%d, %d, %d))"),
                 {annees, moisChamp, jours, comparaison, annee, mois, jour});
    // The history key is renamed ECR_CODE because SupprimerEcrituresParLots reads the column by
    // that name.
    const QString entrees = courantes
        ? QStringLiteral("SELECT DISTINCT (ECRITURE.ECR_CODE) AS ECR_CODE FROM ECRITURE INNER JOIN LIGNE_ECRITURE ON "
                         "ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE %1 ").arg(condition)
        : QStringLiteral("SELECT DISTINCT (HISTO_ECRITURE.HE_CODE) AS ECR_CODE FROM HISTO_ECRITURE INNER JOIN "
                         "HISTO_LIGNE_ECRITURE ON HISTO_ECRITURE.HE_CODE = HISTO_LIGNE_ECRITURE.HE_CODE %1").arg(condition);
    // Starts again from the selected entries, not from the date: with a limit of 15 March, an
    // entry with lines on the 10th and the 20th has the dependents of both lines removed.
    const QString lignes = courantes
        ? QStringLiteral("SELECT LE_CODE FROM LIGNE_ECRITURE WHERE LIGNE_ECRITURE.ECR_CODE IN (%1)").arg(entrees)
        : QStringLiteral("SELECT HLE_CODE FROM HISTO_LIGNE_ECRITURE WHERE HISTO_LIGNE_ECRITURE.HE_CODE IN (%1)").arg(entrees);
    TZUBBlocTransactionnel bloc(BaseCompta());
    SupprimerLiesLignesEcriture(lignes, !courantes);
    SupprimerEcrituresParLots(entrees, !courantes);
    bloc.Valider();
}
