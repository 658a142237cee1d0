// The locks of stored entries and the presence of an entry in the dossier's web copy.

#include "U_GenEcrSuppression.h"

#include "D_BDDCompta.h"
#include "U_GenEcrGenerateur.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

namespace {

void Avertir(const QString& Message)
{
    ZubMessageDlg::Afficher(Message, mtWarning, {mbOK});
}

// Leaves the shared journal table standing on the row found: read the fields before another
// FindKey moves it.
TZUBTable& Journal(const QString& JnlCode)
{
    TZUBTable& journaux = DataModuleBDDCompta().TableJOURNAL();
    if (!journaux.FindKey({Variant(JnlCode)}))
        throw EGestion(QStringLiteral("Journal \"%1\" non trouvé !").arg(JnlCode));
    return journaux;
}

TZUBTable& Ecriture(int EcrCode, bool Rafraichir)
{
    TZUBTable& ecritures = DataModuleBDDCompta().TableECRITURE();
    // A refresh is asked for by the collaborator's block, which must be read as it now stands; the
    // other callers take the row as the table holds it.
    if (Rafraichir)
        ZUBBdd::RafraichirTables({&ecritures});
    if (!ecritures.FindKey({Variant(EcrCode)}))
        throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(EcrCode));
    return ecritures;
}

} // namespace

bool JournalBloque(const QString& JnlCode, TOperationJournal Operation, bool Avertir_, TDateTime DateEcr)
{
    const TDateTime blocage = Journal(JnlCode).FieldByName(QStringLiteral("JNL_DATE_BLOQ")).AsDateTime();
    // The blocking date is itself locked: blocked up to 31/03, an entry of 31/03 is refused and
    // one of 01/04 passes.
    const bool bloque = blocage >= DateEcr;
    if (bloque && Avertir_) {
        // Indexed by the operation, so the words must keep the order of TOperationJournal's
        // values, 0 to 2.
        static const char* const Operations[] = {"Saisie", "Modification", "Suppression"};
        Avertir(QStringLiteral("%1 impossible !\r\nJournal bloqué jusqu'au %2.")
                    .arg(QString::fromLatin1(Operations[Operation]), DateToStr(blocage)));
    }
    return bloque;
}

TDateTime DateBlocageJournal(const QString& JnlCode)
{
    return Journal(JnlCode).FieldByName(QStringLiteral("JNL_DATE_BLOQ")).AsDateTime();
}

bool EcritureBloquee(int EcrCode, bool Avertir_)
{
    const QString bloque = Ecriture(EcrCode, true).FieldByName(QStringLiteral("ECR_COL_BLOQUE")).AsString();
    if (bloque.isEmpty())
        return false;
    if (Avertir_) {
        // "#PAS" marks a block that names no collaborator, so it must not be shown as a code. It
        // locks the entry like any other non-empty value.
        if (bloque == QStringLiteral("#PAS"))
            Avertir(QStringLiteral("Vous ne pouvez pas modifier ou supprimer cette écriture car elle a été bloquée !"));
        else
            Avertir(QStringLiteral("Vous ne pouvez pas modifier ou supprimer cette écriture car elle a été bloquée par "
                                   "le collaborateur %1 !")
                        .arg(bloque));
    }
    return true;
}

bool EcritureValidee(int EcrCode, bool Avertir_)
{
    TZUBTable& ecritures = Ecriture(EcrCode, false);
    // The validation date alone decides; the collaborator's code only chooses the wording, and may
    // be empty on a validated entry.
    if (ecritures.FieldByName(QStringLiteral("ECR_DATE_VAL")).AsDateTime() == TDateTime())
        return false;
    if (Avertir_) {
        const QString collaborateur = ecritures.FieldByName(QStringLiteral("ECR_COL_VAL")).AsString();
        if (collaborateur.isEmpty())
            Avertir(QStringLiteral("Vous ne pouvez pas modifier ou supprimer cette écriture car elle a été validée !"));
        else
            Avertir(QStringLiteral("Vous ne pouvez pas modifier ou supprimer cette écriture car elle a été validée par "
                                   "le collaborateur %1 !")
                        .arg(collaborateur));
    }
    return true;
}

bool EcritureSurCompteSupervise(int EcrCode, bool Avertir_)
{
    // The same test opens ComptesSupervises, which is also called directly; made here first, it
    // spares reading the entry's lines.
    if (FonctionAutorisee(CodeCollaborateur(), QStringLiteral("RSUP"), CodeDossier()) || SaisieSupervisee())
        return false;
    // Must come before the lines are read: the loop below filters nothing itself and relies on the
    // entry table standing on EcrCode. The year and month are taken from that same row afterwards.
    TZUBTable& ecritures = Ecriture(EcrCode, false);
    QStringList comptes;
    TZUBTable& lignes = TableLignesAJour();
    for (lignes.First(); !lignes.Eof(); lignes.Next())
        comptes << lignes.FieldByName(QStringLiteral("CPT_CODE")).AsString();
    return ComptesSupervises(comptes, ecritures.FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger(),
                             ecritures.FieldByName(QStringLiteral("ECR_MOIS")).AsInteger(), Avertir_);
}

bool ComptesSupervises(const QStringList& Comptes, int annee, int mois, bool Avertir_)
{
    if (FonctionAutorisee(CodeCollaborateur(), QStringLiteral("RSUP"), CodeDossier()) || SaisieSupervisee())
        return false;
    // The whole month is judged by its last day: month 2 of 2024 gives 29/02/2024.
    const TDateTime finPeriode = EncodeDate(annee, mois, NbJoursDansMois(mois, annee));
    // Supervision counts only up to the revision date, included: with 30/06, an entry of June goes
    // on to the accounts' check and one of July is free.
    if (finPeriode > DateRevision())
        return false;
    const bool dansN = finPeriode <= DateFinExercice();
    TZUBTable& balance = DataModuleBDDCompta().TableBALANCEBrute();
    for (const QString& compte : Comptes) {
        // An account with no balance row carries no supervision mark, so it cannot lock the entry.
        if (!balance.FindKey({Variant(compte)}))
            continue;
        const bool supN = !Trim(balance.FieldByName(QStringLiteral("COL_CODE_SUP")).AsString()).isEmpty();
        const bool supNp1 = !Trim(balance.FieldByName(QStringLiteral("COL_CODE_SUP_NP1")).AsString()).isEmpty();
        // Up to the end of the financial year either mark locks; after it only the NP1 mark does.
        // An account with COL_CODE_SUP filled and COL_CODE_SUP_NP1 blank thus locks an entry of
        // the year but not a later one.
        if (dansN ? (supN || supNp1) : supNp1) {
            if (Avertir_)
                Avertir(QStringLiteral("Vous ne pouvez pas modifier ou supprimer cette écriture car un compte a été "
                                       "supervisé !"));
            // The first supervised account settles it, so the warning is shown once however many
            // there are.
            return true;
        }
    }
    return false;
}

bool EcritureExisteDansCopieMySQL(int EcrCode)
{
    if (!DossierPublieSurWeb(true))
        return false;
    return ZUBBdd::ExisteValeur(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), QStringLiteral("ECRITURE"),
                                QStringLiteral("ECR_CODE_MDB"), EcrCode);
}

TPresenceCopie PresenceDansCopie(int EcrCode)
{
    TPresenceCopie p;
    if (!DossierPublieSurWeb(false)) return p;
    p.EcrCodeMySQL = ZUBBdd::RecupererValeurChampInteger(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                                         QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE_MDB"), EcrCode,
                                                         QStringLiteral("ECR_CODE"));
    p.Existe = p.EcrCodeMySQL != 0;
    // The replay table is searched only when the entry is absent: one still in the copy keeps
    // Supprimee false even if a change of it waits.
    p.Supprimee = !p.Existe && SynchroCCOREnAttente(EcrCode);
    return p;
}

// Queries the copy without checking that the dossier is published; the callers here check that
// first. The entry is recognised by its code written as text in se_commentaire.
bool SynchroCCOREnAttente(int EcrCode)
{
    auto requete = ZUBBdd::CreerRequete(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                        QStringLiteral("SELECT COUNT(SE_CODE) AS NbEnreg FROM SYNCHRO_ENREG WHERE "
                                                       "(se_fonc_code = \"CCOR\") and (se_commentaire = %1)")
                                            .arg(TexteCopieWeb(QString::number(EcrCode))),
                                        true);
    return requete->FieldByName(QStringLiteral("NbEnreg")).AsInteger() > 0;
}

bool IgnorerSynchroBalanceMySQL(int EcrCode)
{
    // The order matters: an unpublished dossier answers true before either query reaches the copy.
    // A published entry present there with one change waiting also gives true, and its balance is
    // left alone.
    return !(DossierPublieSurWeb(false) && EcritureExisteDansCopieMySQL(EcrCode) && !SynchroCCOREnAttente(EcrCode));
}
