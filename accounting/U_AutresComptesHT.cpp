/*
 * Reads and edits the AUTRE_COMPTE_HT rows of one account through direct SQL on the dossier.
 * LireAutresComptesHT is the base of the rest: renumbering and adding both work from the sorted
 * list it returns. Account codes are trimmed before they are compared or written into a condition.
 * Removals go through SupprimerLignes, which deletes in the dossier first and then repeats the
 * deletion on the web copy with that engine's own literals. Renumbering, swapping and adding touch
 * the dossier alone.
 */
#include "U_AutresComptesHT.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "Exceptions.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <QHash>

#include <algorithm>

namespace {

// Does nothing when the dossier is not published. An Exception is logged and shown but not passed
// on, so the caller carries on as if the copy had followed.
void ExecuterInstructionSurCopie(const QString& Instruction)
{
    if (!DossierPublieSurWeb(true)) return;
    try {
        ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), Instruction);
    } catch (const Exception& e) {
        // The copy is a mirror rewritten with the account: the dossier keeps its list.
        ZUBLog::Signaler(QStringLiteral("Copie web des comptes HT : %1").arg(e.Message()));
        ZubMessageDlg::Afficher(QStringLiteral("Erreur lors de la mise à jour des comptes HT web !\r\n\r\n%1").arg(e.Message()),
                                mtWarning, {mbOK});
    }
}

} // namespace

std::vector<TAutreCompteHT> LireAutresComptesHT(const QString& Compte, bool Auto)
{
    const QString compte = ZUBValSQLJet::Texte(Compte.trimmed());
    // Labels are read apart because the inner join drops counterparts missing from the chart. The
    // second query returns every row, and value() gives an empty label to those the hash does not
    // hold.
    QHash<QString, QString> libelles;
    {
        auto r = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                      QStringLiteral("SELECT COMPTE.CPT_CODE, COMPTE.CPT_LIB FROM COMPTE INNER JOIN AUTRE_COMPTE_HT "
                                                     "ON COMPTE.CPT_CODE = AUTRE_COMPTE_HT.ACH_CPT_CODE WHERE "
                                                     "AUTRE_COMPTE_HT.CPT_CODE = %1")
                                          .arg(compte),
                                      true);
        for (r->First(); !r->Eof(); r->Next()) libelles.insert(r->Fields(0).AsString().trimmed(), r->Fields(1).AsString());
    }
    auto r = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta, QStringLiteral("SELECT ACH_CPT_CODE, ACH_FREQUENCE, ACH_ORDRE FROM AUTRE_COMPTE_HT WHERE CPT_CODE = %1").arg(compte),
        true);
    std::vector<TAutreCompteHT> liste;
    for (r->First(); !r->Eof(); r->Next()) {
        TAutreCompteHT a;
        a.ACH_CPT_CODE = r->FieldByName(QStringLiteral("ACH_CPT_CODE")).AsString().trimmed();
        a.CPT_LIB = libelles.value(a.ACH_CPT_CODE);
        a.ACH_FREQUENCE = r->FieldByName(QStringLiteral("ACH_FREQUENCE")).AsInteger();
        a.ACH_ORDRE = r->FieldByName(QStringLiteral("ACH_ORDRE")).AsInteger();
        liste.push_back(a);
    }
    // The code settles ties, so the same rows come out in the same order at each read. With Auto,
    // 707 (5), 701 (2) and 706 (5) give 706, 707, 701.
    std::sort(liste.begin(), liste.end(), [Auto](const TAutreCompteHT& a, const TAutreCompteHT& b) {
        if (Auto && a.ACH_FREQUENCE != b.ACH_FREQUENCE) return a.ACH_FREQUENCE > b.ACH_FREQUENCE;
        if (!Auto && a.ACH_ORDRE != b.ACH_ORDRE) return a.ACH_ORDRE < b.ACH_ORDRE;
        return a.ACH_CPT_CODE < b.ACH_CPT_CODE;
    });
    return liste;
}

// With Auto, the frequency ranking becomes the stored manual order, replacing the one the user had
// set.
void RenumeroterAutresComptesHT(const QString& Compte, bool Auto)
{
    const auto liste = LireAutresComptesHT(Compte, Auto);
    TZUBDataBase& base = DataModuleBDDCompta().DatabaseD_COMPTA();
    // The new orders are written together or not at all: an error cancels the block and is
    // rethrown to the caller.
    base.DebutBlocTransactionnel();
    try {
        // Only rows whose order differs from their position are written: orders 1, 3, 4 need two
        // updates, to 2 and 3.
        for (int i = 0; i < int(liste.size()); ++i)
            if (liste[i].ACH_ORDRE != i + 1)
                ZUBBdd::ExecuterSQL(base, QStringLiteral("UPDATE AUTRE_COMPTE_HT SET ACH_ORDRE = %1 WHERE (CPT_CODE = %2) AND "
                                                         "(ACH_CPT_CODE = %3)")
                                              .arg(QString::number(i + 1), ZUBValSQLJet::Texte(Compte.trimmed()),
                                                   ZUBValSQLJet::Texte(liste[i].ACH_CPT_CODE)));
    } catch (...) {
        base.AnnulerBlocTransactionnel();
        throw;
    }
    base.FinBlocTransactionnel();
}

Currency PourcentageFrequence(int Frequence, int Somme)
{
    // Also keeps the division below from meeting a zero total.
    if (Somme < 1) return Currency();
    // Multiplying first keeps the decimals: 1 out of 3 gives 100 / 3 = 33.3333, where dividing
    // first would round to 0.3333 and give 33.33.
    return Currency(Frequence) * 100 / Currency(Somme);
}

// The orders come from A and B as passed, without a new read, so both must reflect what is stored.
// With A at 2 and B at 3, A is written 3 and B 2; equal orders would change nothing, which is why
// distinct orders are needed beforehand.
void EchangerOrdresAutresComptesHT(const QString& Compte, const TAutreCompteHT& A, const TAutreCompteHT& B)
{
    const auto ordre = [&](const TAutreCompteHT& Ligne, int Ordre) {
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE AUTRE_COMPTE_HT SET ACH_ORDRE = %1 WHERE (ACH_CPT_CODE = %2) AND "
                                                       "(CPT_CODE = %3)")
                                            .arg(QString::number(Ordre), ZUBValSQLJet::Texte(Ligne.ACH_CPT_CODE),
                                                 ZUBValSQLJet::Texte(Compte.trimmed())));
    };
    ordre(A, B.ACH_ORDRE);
    ordre(B, A.ACH_ORDRE);
}

bool AjouterAutreCompteHT(const QString& Compte, const QString& CompteHT)
{
    // Must be read with Auto false: the last element is then the one with the highest order, which
    // the computation below relies on.
    const auto liste = LireAutresComptesHT(Compte, false);
    const QString code = CompteHT.trimmed();
    if (std::any_of(liste.begin(), liste.end(), [&](const TAutreCompteHT& a) { return a.ACH_CPT_CODE == code; })) return false;
    // Gaps are not filled: orders 1, 2, 5 give 6, and an empty list starts at 1.
    const int ordre = liste.empty() ? 1 : liste.back().ACH_ORDRE + 1;
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO AUTRE_COMPTE_HT (CPT_CODE, ACH_CPT_CODE, ACH_FREQUENCE, ACH_ORDRE) "
                                                   "VALUES (%1, %2, 0, %3)")
                                        .arg(ZUBValSQLJet::Texte(Compte.trimmed()), ZUBValSQLJet::Texte(code),
                                             QString::number(ordre)));
    return true;
}

namespace {

// The conditions of the rows of an account, and of one excl.-VAT account of it, the codes written
// as literals by Texte: the dossier's and the copy's differ.

QString ConditionCompte(TTexteSQL Texte, const QString& Compte)
{
    // Texte is the quoting function of the target engine, passed in so that both databases get the
    // same condition with their own literals.
    return QStringLiteral("CPT_CODE = %1").arg(Texte(Compte.trimmed()));
}

QString ConditionCompteHT(TTexteSQL Texte, const QString& Compte, const QString& CompteHT)
{
    // Both arguments are replaced in a single pass, so a "%2" inside the first condition would not
    // be taken for a marker.
    return QStringLiteral("(%1) AND (ACH_CPT_CODE = %2)").arg(ConditionCompte(Texte, Compte), Texte(CompteHT.trimmed()));
}

// Both conditions must describe the same rows. If the dossier's deletion throws, the copy is not
// touched; if the copy's fails, the dossier's deletion stands.
void SupprimerLignes(const QString& ConditionDossier, const QString& ConditionCopie)
{
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM AUTRE_COMPTE_HT WHERE ") + ConditionDossier);
    ExecuterInstructionSurCopie(QStringLiteral("DELETE FROM AUTRE_COMPTE_HT WHERE ") + ConditionCopie);
}

} // namespace

void SupprimerAutreCompteHT(const QString& Compte, const QString& CompteHT)
{
    SupprimerLignes(ConditionCompteHT(&ZUBValSQLJet::Texte, Compte, CompteHT), ConditionCompteHT(&TexteCopieWeb, Compte, CompteHT));
}

void ReinitialiserAutresComptesHT(const QString& Compte)
{
    SupprimerLignes(ConditionCompte(&ZUBValSQLJet::Texte, Compte), ConditionCompte(&TexteCopieWeb, Compte));
}
