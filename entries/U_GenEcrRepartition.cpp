/*
 * Splits the amount of an entry line into analytic rows according to a repartition key, and finds
 * the key to use. An account's own key counts only if it is marked automatic; otherwise the
 * default key '#ANA' can serve, created on demand. The split reads the line's amounts back from
 * the dossier database, so the line must be stored there first. Old analytic rows are deleted
 * before new ones are written, in the web copy too when the dossier is published.
 */
#include "U_GenEcrRepartition.h"

#include "Currency.h"
#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_Analytique.h"
#include "TStringList.h"
#include "U_GenEcrListes.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBFormater.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

namespace {

} // namespace

// Returns an empty string when the account is unknown, has no key, or has one that is missing or
// not automatic. The lookup goes through the shared COMPTE table, so it can move that table's
// current record.
QString CleRepartitionAutoCompte(const QString& CptCode)
{
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    if (!comptes.FindKey({Variant(CptCode)}))
        return QString();
    const QString cle = comptes.FieldByName(QStringLiteral("CR_CODE")).AsString();
    if (cle.isEmpty())
        return QString();
    auto requete = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta, QStringLiteral("SELECT CR_AUTO FROM CLE_REPARTITION WHERE (CR_CODE = %1)").arg(ZUBValSQLJet::Texte(cle)),
        true);
    return !requete->IsEmpty() && requete->FieldByName(QStringLiteral("CR_AUTO")).AsBoolean() ? cle : QString();
}

// COUNT gives one row even when nothing matches, so its field can be read without an emptiness
// test. The key gets a single line that sends 100 percent to '#ANA'.
void AssurerCleDefaut()
{
    auto requete = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta, QStringLiteral("SELECT COUNT(CR_CODE) AS CRDEFAUT FROM CLE_REPARTITION WHERE CR_CODE = '#ANA'"), true);
    if (requete->FieldByName(QStringLiteral("CRDEFAUT")).AsInteger() > 0)
        return;
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO CLE_REPARTITION (CR_CODE, CR_LIB) "
                                                   "VALUES ('#ANA', 'Clé analytique par défaut')"));
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO LIGNE_REPARTITION (LR_REPARTITION, LR_ORDRE, CR_CODE, LR_N1) "
                                                   "VALUES (100, 0, '#ANA', '#ANA')"));
}

// The key is made to exist before its code is handed out. ListMsgGen may be null, and then no
// message is recorded.
QString CleDefautCompte(const QString& CptCode, TStringList* ListMsgGen)
{
    AssurerCleDefaut();
    if (ListMsgGen)
        ListMsgGen->Add(QStringLiteral("Aucune clé de répartition automatique trouvé pour le compte '%1', "
                                       "utilisation de la clé par défaut '#ANA'")
                            .arg(CptCode));
    return QStringLiteral("#ANA");
}

void SupprimerAnalytiqueLigne(int LeCode)
{
    if (!AnalytiqueActive())
        return;
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE * FROM ANALYTIQUE WHERE (LE_CODE = %1)").arg(LeCode));
}

// The copy numbers its lines itself and keeps the dossier's code in LE_CODE_MDB, hence the join to
// reach the analytic rows.
void SupprimerAnalytiqueLigneMySQL(int LeCode)
{
    if (!AnalytiqueActive())
        return;
    ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                        QStringLiteral("DELETE ANALYTIQUE FROM LIGNE_ECRITURE INNER JOIN ANALYTIQUE ON "
                                       "LIGNE_ECRITURE.LE_CODE = ANALYTIQUE.LE_CODE WHERE LIGNE_ECRITURE.LE_CODE_MDB = %1")
                            .arg(LeCode));
}

void RepartirLigneSelonCle(int LeCode, const QString& CrCode)
{
    SupprimerAnalytiqueLigne(LeCode);
    if (DossierPublieSurWeb(false))
        SupprimerAnalytiqueLigneMySQL(LeCode);
    auto ligne = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta, QStringLiteral("SELECT LE_DEB_ORG, LE_CRE_ORG FROM LIGNE_ECRITURE WHERE (LE_CODE = %1)").arg(LeCode), true);
    const Currency debit = ligne->FieldByName(QStringLiteral("LE_DEB_ORG")).AsCurrency();
    // A zero debit means the amount is read from the credit side; if both are zero, the old rows
    // are gone and none is written.
    const bool auCredit = debit == Currency();
    const Currency montant = auCredit ? ligne->FieldByName(QStringLiteral("LE_CRE_ORG")).AsCurrency() : debit;
    Currency reste = montant;
    auto cle = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta, QStringLiteral("SELECT * FROM LIGNE_REPARTITION WHERE (CR_CODE = %1)").arg(ZUBValSQLJet::Texte(CrCode)),
        true);
    const int nombre = cle->RecordCount();
    int numero = 0;
    for (cle->First(); !cle->Eof(); cle->Next()) {
        ++numero;
        const Currency pourcentage = cle->FieldByName(QStringLiteral("LR_REPARTITION")).AsCurrency();
        // The last key line takes whatever is left, ignoring its percentage, so rounding gaps
        // vanish: 200 split at 30 and 50 gives 60, then 140.
        const Currency part = numero == nombre ? reste
                                               : ZUBFormater::ArrondiMonnetaire((montant * pourcentage / 100).ToDouble());
        if (part == Currency())
            continue;
        reste -= part;
        InsererLigneAnalytique(auCredit, cle->FieldByName(QStringLiteral("LR_N1")).AsString(),
                               cle->FieldByName(QStringLiteral("LR_N2")).AsString(),
                               cle->FieldByName(QStringLiteral("LR_N3")).AsString(), part, Currency(), LeCode, false);
    }
    // Reached with a remainder when the key has no lines: the whole amount then goes to one row
    // with empty codes.
    if (reste != Currency())
        InsererLigneAnalytique(auCredit, QString(), QString(), QString(), reste, Currency(), LeCode, false);
}
