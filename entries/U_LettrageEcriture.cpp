// The write shared by lettering and unlettering, and the upkeep of partial groups.

#include "U_Lettrage.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_UtilsGestion_Exercices.h"
#include "TMemDataSet.h"
#include "U_GenEcrValeurs.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

namespace {

std::unique_ptr<TZUBQuery> Lire(const QString& Requete)
{
    return ZUBBdd::CreerRequete(AliasBDDDossierCompta, Requete, true);
}

QString FinExercice()
{
    return ZUBValSQLJet::LaDate(DateFinExercice());
}

// The bare update, which notes nothing for the copy: a caller must have noted the lines already.
// Both texts are put in by a single arg call, so a percent sign inside one of them is not taken
// for a placeholder.
void MettreAJourLignes(const QString& Affectations, const QString& Condition)
{
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE LIGNE_ECRITURE SET %1 WHERE %2").arg(Affectations, Condition));
}

} // namespace

// The lines Condition selects noted for the copy with the letter they hold before the change.
void TLettrage::NoterPourLaCopie(const QString& Condition)
{
    auto lignes = Lire(QStringLiteral("SELECT LE_CODE, LE_LET FROM LIGNE_ECRITURE WHERE %1").arg(Condition));
    for (lignes->First(); !lignes->Eof(); lignes->Next())
        CopieCourante().Noter(lignes->Fields(0).AsInteger(), lignes->Fields(1).AsString());
}

// Runs "UPDATE LIGNE_ECRITURE SET Affectations WHERE Condition" on the dossier; on a published
// dossier the lines it touches are noted first for the copy, which takes their lettering as the
// dossier holds it when it is sent.
void TLettrage::Executer(const QString& Affectations, const QString& Condition)
{
    // Noting must come before the update. It reads the letter still in place, and Condition may
    // test the very columns the update changes: a clause on LE_LET would select nothing once
    // LE_LET has been cleared.
    if (DossierPublieSurWeb(false))
        NoterPourLaCopie(Condition);
    MettreAJourLignes(Affectations, Condition);
}

// Cuts the keys into OR clauses of at most 50 terms, which bounds the length of each statement:
// 120 lines give three conditions of 50, 50 and 20 terms. An empty dictionary gives an empty list,
// so loops over the result do nothing.
QStringList TLettrage::Conditions(const TDictionaryLeCodeDate& Dictionnaire) const
{
    QStringList conditions;
    QStringList termes;
    for (auto it = Dictionnaire.cbegin(); it != Dictionnaire.cend(); ++it) {
        termes << QStringLiteral("(LE_CODE = %1)").arg(it.key());
        if (termes.size() == 50) {
            conditions << termes.join(QStringLiteral(" OR "));
            termes.clear();
        }
    }
    if (!termes.isEmpty())
        conditions << termes.join(QStringLiteral(" OR "));
    return conditions;
}

// Sorts the dictionary's lines into invoices and payments by JNLNATURE, then writes the invoice
// codes, joined by ";", on each payment's row. Lines missing from the table, or of another nature,
// take no part.
void TLettrage::LierTVAEncDec(const TDictionaryLeCodeDate& Dictionnaire)
{
    TMemDataSet& table = *FTableTVAEncDec;
    QStringList factures;
    QStringList reglements;
    for (auto it = Dictionnaire.cbegin(); it != Dictionnaire.cend(); ++it) {
        if (!table.FindKey({Variant(QString::number(it.key()))}))
            continue;
        const int nature = table.FieldByName(QStringLiteral("JNLNATURE")).AsInteger();
        if (nature == 1 || nature == 2)
            factures << QString::number(it.key());
        else if (nature == 3)
            reglements << QString::number(it.key());
    }
    // One side must be a single line, or nothing tells which payment settles which invoice: three
    // invoices with one payment are linked, one invoice with two payments too, two with two are
    // not. One payment against several invoices is also left unlinked when
    // FAutoriserGenerationTVAEncDec is set.
    const bool lier = (!factures.isEmpty() && reglements.size() == 1) || (factures.size() == 1 && !reglements.isEmpty());
    if (!lier || (reglements.size() == 1 && FAutoriserGenerationTVAEncDec && factures.size() >= 2))
        return;
    const QString liste = factures.join(u';');
    for (const QString& reglement : reglements) {
        // The sorting loop left the table on another row, so each payment is looked up again
        // before Edit.
        if (!table.FindKey({Variant(reglement)}))
            continue;
        table.Edit();
        table.FieldByName(QStringLiteral("LECODEFACTURE")).SetAsString(liste);
        if (reglements.size() > 1 || FAutoriserGenerationTVAEncDec)
            table.FieldByName(QStringLiteral("MULTIREGLT")).SetAsBoolean(true);
        table.Post();
    }
}

// Tells whether the group has a line dated after the end of the exercise. For a range of accounts
// the answer comes from the keys held in ListeLE_NP1, without a query; otherwise the database is
// asked for the lines of FCptCode carrying the letter.
bool TLettrage::GroupeConcerneNp1(const TDictionaryLeCodeDate& Dictionnaire, const QString& CodeLettre) const
{
    if (FourchetteDeComptes) {
        for (auto it = Dictionnaire.cbegin(); it != Dictionnaire.cend(); ++it)
            if (ListeLE_NP1.contains(it.key()))
                return true;
        return false;
    }
    // The year and month are on the entry and the day on the line, hence the join and DATESERIAL.
    // The comparison is strict: a line dated on the last day of the exercise does not count.
    auto requete = Lire(QStringLiteral("SELECT COUNT(*) AS NB FROM ECRITURE INNER JOIN LIGNE_ECRITURE ON "
                                       "ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE (DATESERIAL(ECR_ANNEE, "
                                       "ECR_MOIS, LE_JOUR) > %1) AND (CPT_CODE = %2) AND (LE_LET = %3) %4")
                            .arg(FinExercice(), ZUBValSQLJet::Texte(FCptCode), ZUBValSQLJet::Texte(CodeLettre), ClauseDateFin()));
    return requete->FieldByName(QStringLiteral("NB")).AsInteger() > 0;
}

// Writes one letter, or its removal when CodeLettre is empty, on the dictionary's lines. The steps
// depend on their order: lines are noted for the copy while they hold their old letter, then
// updated, and only then are the N+1 flag and the partial groups worked out, since those queries
// read the letters just written.
void TLettrage::EcrireLettrage(const TDictionaryLeCodeDate& Dictionnaire, const QString& CodeLettre, bool CodeExistant,
                               bool Partiel)
{
    if (Dictionnaire.isEmpty())
        return;
    const bool suppression = CodeLettre.isEmpty();
    // Decides whether LE_DATE_LET is written and the payments may be linked. A partial lettering
    // counts here as a total one when FAutoriserGenerationTVAEncDec is set, although
    // LE_LET_PARTIEL still receives Partiel.
    const bool total = !Partiel || FAutoriserGenerationTVAEncDec;
    TDateTime dateLettrage;
    // A total lettering is dated by its latest line: lines of 5 and 20 March give 20 March. A
    // partial one leaves the date at its default.
    if (!Partiel)
        for (const TDateTime d : Dictionnaire)
            dateLettrage = qMax<double>(dateLettrage, d);
    if (total && AffecterTVAEncDec())
        LierTVAEncDec(Dictionnaire);

    const QStringList conditions = Conditions(Dictionnaire);
    const QString letp1 = suppression ? QStringLiteral(", LE_LETP1 = FALSE") : QString();
    if (DossierPublieSurWeb(false)) {
        for (const QString& condition : conditions)
            NoterPourLaCopie(condition);
        // A line of the dictionary the dossier does not hold is named all the same (passed over when sent).
        for (auto it = Dictionnaire.cbegin(); it != Dictionnaire.cend(); ++it)
            CopieCourante().Lignes.insert(it.key());
        // The account is named to the copy only when a new code is set; a removal or a code
        // already in use leaves Comptes as it is.
        if (!suppression && !CodeExistant)
            CopieCourante().Comptes.insert(FCptCode);
    }
    for (const QString& condition : conditions) {
        QString requete;
        // LE_DATE_LET appears in this form only, so the other one leaves the stored date
        // untouched. letp1 is empty except on a removal, where it clears the N+1 flag in the same
        // statement.
        if (total)
            requete = QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = %1, LE_LET_PARTIEL = %2, LE_DATE_LET = %3 %4 "
                                     "WHERE %5")
                          .arg(ZUBValSQLJet::Texte(CodeLettre), ZUBValSQLJet::Booleen(Partiel), ZUBValSQLJet::LaDate(dateLettrage),
                               letp1, condition);
        else
            requete = QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_LET = %1, LE_LET_PARTIEL = %2 %3 WHERE %4")
                          .arg(ZUBValSQLJet::Texte(CodeLettre), ZUBValSQLJet::Booleen(Partiel), letp1, condition);
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, requete);
    }

    // Has to follow the updates: outside a range of accounts, the query finds the group through
    // the letter they have just stored.
    if (GroupeConcerneNp1(Dictionnaire, CodeLettre)) {
        if (!Partiel || suppression) {
            // The copy has these lines already: they are the dictionary's.
            for (const QString& condition : conditions)
                MettreAJourLignes(QStringLiteral("LE_LETP1 = %1").arg(ZUBValSQLJet::Booleen(!suppression)), condition);
        } else {
            // A partial group may hold lines lettered by earlier calls and absent from the
            // dictionary. The flag goes on the whole group, so this passes through Executer, which
            // notes those lines for the copy as well.
            Executer(QStringLiteral("LE_LETP1 = TRUE"), ClauseGroupe(CodeLettre));
        }
    }
    // The lines just added may bring an earlier partial group into balance.
    if (Partiel && !suppression)
        CompleterGroupePartiel(CodeLettre);
    // Sweeps the partial groups of the whole account, not only the one that lost lines.
    if (suppression && LettragePartielActif())
        NettoyerApresSuppression();
    // Comes last so that the refresh also covers the upkeep updates above.
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableLIGNE_ECRITURE()});
}

// A partial group whose pivot amounts now balance exactly becomes total, dated by its latest line.
void TLettrage::CompleterGroupePartiel(const QString& CodeLettre)
{
    // Adds up debit minus credit in Currency, a fixed-point type, so the test against zero is
    // exact: a debit of 100 with credits of 60 and 40 gives 0 and completes the group, while
    // credits of 60 and 39.99 leave it partial.
    auto groupe = Lire(QStringLiteral("SELECT LE_DEB_PIV, LE_CRE_PIV FROM LIGNE_ECRITURE WHERE (CPT_CODE = %1) AND "
                                      "(LE_LET = %2) AND (LE_LET_PARTIEL = TRUE)")
                           .arg(ZUBValSQLJet::Texte(FCptCode), ZUBValSQLJet::Texte(CodeLettre)));
    Currency solde;
    int lignes = 0;
    for (groupe->First(); !groupe->Eof(); groupe->Next()) {
        solde += groupe->FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency()
                 - groupe->FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency();
        ++lignes;
    }
    // A single line is no group, even when its own debit and credit cancel out.
    if (lignes <= 1 || solde != Currency())
        return;
    // Read before the update, which clears the LE_LET_PARTIEL flag this query selects on.
    auto date = Lire(QStringLiteral("SELECT MAX(DATESERIAL(ECR_ANNEE, ECR_MOIS, LE_JOUR)) AS DATE_LET FROM ECRITURE "
                                    "INNER JOIN LIGNE_ECRITURE ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE "
                                    "LE_LET = %1 AND LE_LET_PARTIEL = TRUE AND CPT_CODE = %2")
                         .arg(ZUBValSQLJet::Texte(CodeLettre), ZUBValSQLJet::Texte(FCptCode)));
    const TDateTime dateLettrage = DateCalculee(date->FieldByName(QStringLiteral("DATE_LET")));
    Executer(QStringLiteral("LE_LET_PARTIEL = FALSE, LE_DATE_LET = %1").arg(ZUBValSQLJet::LaDate(dateLettrage)),
             ClauseGroupe(CodeLettre));
}

// A letter identifies a group only within its account, so both are tested: "A" on another account
// is another group. The clause takes total and partial lines alike; a caller wanting only the
// partial ones adds that test.
QString TLettrage::ClauseGroupe(const QString& CodeLettre) const
{
    return QStringLiteral("(CPT_CODE = %1) AND (LE_LET = %2)").arg(ZUBValSQLJet::Texte(FCptCode), ZUBValSQLJet::Texte(CodeLettre));
}

// Three passes over the account's partial groups, whose order matters: single lines lose their
// code first, so the later passes meet only groups of two lines or more. Without that, a lone line
// of zero amount would pass the balance test and be marked total.
void TLettrage::NettoyerApresSuppression()
{
    const QString compte = ZUBValSQLJet::Texte(FCptCode);
    // A partial code left on a single line no longer groups anything.
    auto seuls = Lire(QStringLiteral("SELECT COUNT(*) AS NB, LE_LET FROM LIGNE_ECRITURE WHERE (CPT_CODE = %1) AND "
                                     "(LE_LET_PARTIEL = TRUE) AND (LE_LET <> \"\") AND (LE_LET IS NOT NULL) GROUP BY "
                                     "LE_LET HAVING COUNT(*) = 1")
                          .arg(compte));
    for (seuls->First(); !seuls->Eof(); seuls->Next()) {
        const QString code = seuls->FieldByName(QStringLiteral("LE_LET")).AsString();
        // The count looked at partial lines only, so the update is held to them too: a totally
        // lettered line bearing the same code keeps its letter.
        Executer(QStringLiteral("LE_LET = \"\", LE_LET_PARTIEL = FALSE, LE_LETP1 = FALSE, LE_DATE_LET = 0"),
                 ClauseGroupe(code) + QStringLiteral(" AND (LE_LET_PARTIEL = TRUE)"));
    }
    // The N+1 flag stays only on partial groups that still reach past the exercise.
    QSet<QString> avecNp1;
    // Collects the codes that still have a partial line after the end of the exercise. The flagged
    // codes read next are compared with this set, and those not in it lose the flag on their whole
    // group.
    auto apres = Lire(QStringLiteral("SELECT DISTINCT(LE_LET) FROM ECRITURE INNER JOIN LIGNE_ECRITURE ON "
                                     "ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE (DATESERIAL(ECR_ANNEE, ECR_MOIS, "
                                     "LE_JOUR) > %1) AND (CPT_CODE = %2) AND (LE_LET_PARTIEL = TRUE)")
                          .arg(FinExercice(), compte));
    for (apres->First(); !apres->Eof(); apres->Next())
        avecNp1.insert(apres->FieldByName(QStringLiteral("LE_LET")).AsString());
    auto marques = Lire(QStringLiteral("SELECT DISTINCT(LE_LET) FROM LIGNE_ECRITURE WHERE (CPT_CODE = %1) AND "
                                       "(LE_LET_PARTIEL = TRUE) AND (LE_LETP1 = TRUE)")
                            .arg(compte));
    for (marques->First(); !marques->Eof(); marques->Next()) {
        const QString code = marques->FieldByName(QStringLiteral("LE_LET")).AsString();
        if (avecNp1.contains(code))
            continue;
        Executer(QStringLiteral("LE_LETP1 = FALSE"), ClauseGroupe(code));
    }
    // A partial group that now balances becomes total.
    auto soldes = Lire(QStringLiteral("SELECT LE_LET, SUM(LE_DEB_PIV - LE_CRE_PIV), MAX(DATESERIAL(ECR_ANNEE, ECR_MOIS, "
                                      "LE_JOUR)) AS DATE_LET FROM LIGNE_ECRITURE INNER JOIN ECRITURE ON "
                                      "LIGNE_ECRITURE.ECR_CODE = ECRITURE.ECR_CODE WHERE (CPT_CODE = %1) AND "
                                      "(LE_LET_PARTIEL = TRUE) AND (LE_LET <> \"\") AND (LE_LET IS NOT NULL) GROUP BY "
                                      "LE_LET HAVING (SUM(LE_DEB_PIV - LE_CRE_PIV) = 0)")
                           .arg(compte));
    // The grouped query gives the balance test and the latest date together, so each row returned
    // is a group to complete and needs no further query, unlike CompleterGroupePartiel, which
    // handles one code.
    for (soldes->First(); !soldes->Eof(); soldes->Next()) {
        const QString code = soldes->FieldByName(QStringLiteral("LE_LET")).AsString();
        const TDateTime date = DateCalculee(soldes->FieldByName(QStringLiteral("DATE_LET")));
        Executer(QStringLiteral("LE_LET_PARTIEL = FALSE, LE_DATE_LET = %1").arg(ZUBValSQLJet::LaDate(date)), ClauseGroupe(code));
    }
}
