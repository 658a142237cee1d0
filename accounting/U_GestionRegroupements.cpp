/*
 * Reads and changes the grouping codes with direct SQL on the dossier, putting the checks and
 * questions before the first write so that a refusal leaves the tables as they were. Adding and
 * removing answer false when nothing was done. The web copy is not touched by these writes:
 * CopierRegroupementsWeb has to be called afterwards, and it rereads the whole list rather than
 * passing on a single change.
 */
#include "U_GestionRegroupements.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "Exceptions.h"
#include "U_CodeRegroupement.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

namespace {

// Requete must give a number in its first column; no row counts as 0.
int Compter(const QString& Requete)
{
    auto r = ZUBBdd::CreerRequete(AliasBDDDossierCompta, Requete, true);
    return r->IsEmpty() ? 0 : r->Fields(0).AsInteger();
}

} // namespace

TRegroupements LireRegroupements()
{
    auto r = ZUBBdd::CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT REG_CODE, REG_LIBELLE FROM REGROUPEMENT ORDER BY REG_CODE"),
                                  true);
    TRegroupements liste;
    for (r->First(); !r->Eof(); r->Next())
        liste.emplace_back(r->FieldByName(QStringLiteral("REG_CODE")).AsString().trimmed(),
                           r->FieldByName(QStringLiteral("REG_LIBELLE")).AsString());
    return liste;
}

bool AjouterRegroupement(const QString& Code, const QString& Libelle)
{
    // The normalised code, not the typed text, serves for the blank test, the search for a
    // duplicate and the insert, so the three agree on one value.
    const QString code = SaisirCodeRegroupement(Code);
    if (code.isEmpty()) {
        ZubMessageDlg::Afficher(QStringLiteral("Opération annulée, la saisie d'un code regroupement est obligatoire"),
                                mtInformation, {mbOK});
        return false;
    }
    if (Compter(QStringLiteral("SELECT COUNT(*) AS NBENREG FROM REGROUPEMENT WHERE REG_CODE = %1")
                    .arg(ZUBValSQLJet::Texte(code)))
        > 0) {
        ZubMessageDlg::Afficher(QStringLiteral("Code déjà existant, veuillez modifier votre saisie."), mtWarning, {mbOK});
        return false;
    }
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIBELLE) VALUES (%1, %2)")
                                        .arg(ZUBValSQLJet::Texte(code), ZUBValSQLJet::Texte(Libelle.left(50))));
    return true;
}

void ModifierLibelleRegroupement(const QString& Code, const QString& Libelle)
{
    // Both values go through one call of arg, which fills the markers in a single pass: a label
    // containing "%2" is stored as typed instead of receiving the code. The label is cut to 50
    // characters.
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE REGROUPEMENT SET REG_LIBELLE = %1 WHERE REG_CODE = %2")
                                        .arg(ZUBValSQLJet::Texte(Libelle.left(50)), ZUBValSQLJet::Texte(Code)));
}

bool SupprimerRegroupement(const QString& Code)
{
    const QString code = ZUBValSQLJet::Texte(Code);
    // From here code is a quoted SQL literal, ready for the three statements below.
    if (Compter(QStringLiteral("SELECT COUNT(*) AS NBENREG FROM COMPTE WHERE CPT_REGROUP_EC = %1").arg(code)) > 0) {
        if (ZubMessageDlg::Afficher(QStringLiteral("Des comptes sont liés à ce code regroupement.\r\nVoulez-vous continuer ?"),
                                    mtWarning, mbYesNo)
            != mrYes)
            return false;
        // No at this second question still removes the code, and the accounts keep their value;
        // only No at the first one stops everything.
        if (ZubMessageDlg::Afficher(QStringLiteral("Voulez-vous supprimer les affectations de ce code ?"), mtConfirmation,
                                    mbYesNo)
            == mrYes)
            ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                                QStringLiteral("UPDATE COMPTE SET CPT_REGROUP_EC = \"\" WHERE CPT_REGROUP_EC = %1").arg(code));
    }
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM REGROUPEMENT WHERE REG_CODE = %1").arg(code));
    return true;
}

void CopierRegroupementsWeb()
{
    if (!DossierPublieSurWeb(true)) return;
    try {
        TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
        copie.DebutBlocTransactionnel();
        try {
            // The list is read from the dossier while the block is open on the copy, so a failed
            // read also cancels the block.
            for (const QString& sql : InstructionsCopieRegroupements(LireRegroupements())) ZUBBdd::ExecuterSQL(copie, sql);
        } catch (...) {
            // The block is cancelled before the error travels on to the outer handler, which only
            // tells it; otherwise the copy would stay in an open transaction.
            copie.AnnulerBlocTransactionnel();
            throw;
        }
        copie.FinBlocTransactionnel();
    } catch (const Exception& e) {
        // The copy is a mirror rebuilt at the next change: the dossier keeps its codes.
        ZUBLog::Signaler(QStringLiteral("Copie web des regroupements : %1").arg(e.Message()));
        ZubMessageDlg::Afficher(QStringLiteral("Erreur lors de la mise à jour des regroupements web !\r\n\r\n%1").arg(e.Message()),
                                mtWarning, {mbOK});
    }
}
