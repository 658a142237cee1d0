// Deleting and reversing a stored entry. The deletion of the lines, of what hangs on them and of
// the header runs in one transaction block of the dossier database: a failure rolls everything
// back, the data module's tables are read again, and the real error is reported. The web copy
// follows once the dossier's deletion is committed, in one transaction of its own; or, for a
// caller whose own transaction holds the deletion, its statements are handed over to be sent
// after that transaction's commit.

#include "U_GenEcrSuppression.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_TableORI.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_Appli.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_CopieDiffereeWeb.h"
#include "U_CopieEcritureWeb.h"
#include "U_CopieEnAttenteWeb.h"
#include "U_CopieLettrageWeb.h"
#include "U_GenEcrGenerateur.h"
#include "U_GenEcrRepartition.h"
#include "U_Lettrage.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBDALPerte.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <vector>

namespace {

QString Date(const TField& Champ)
{
    return DateSerialSQL(Champ.AsDateTime());
}

// The log row of one deleted line.
QString LigneSupprimee(TZUBQuery& L)
{
    auto c = [&L](const char* Nom) -> const TField& { return L.FieldByName(QString::fromLatin1(Nom)); };
    auto t = [&](const char* Nom) { return ZUBValSQLJet::Texte(c(Nom).AsString()); };
    auto m = [&](const char* Nom) { return ZUBValSQL::Monnaie(c(Nom).AsCurrency()); };
    auto e = [&](const char* Nom) { return QString::number(c(Nom).AsInteger()); };
    const QStringList valeurs = {
        DateSerialSQL(::Date()), ZUBValSQLJet::Texte(CodeCollaborateur()), e("ECR_CODE"), e("ECR_ANNEE"), e("ECR_MOIS"),
        ZUBValSQLJet::Booleen(c("ECR_EXT").AsBoolean()), t("ECR_REF"), t("JNL_CODE"), t("ECR_GED"), Date(c("ECR_NETVANE")),
        Date(c("ECR_DATE_VAL")), t("ECR_COL_VAL"), Date(c("ECR_DATE_SAI")), t("ECR_COL_SAI"), e("ECR_STATUT"),
        Date(c("ECR_DATE_VALEUR_VISTANE")), e("ECR_NUM_FEC"), e("LE_CODE"), e("LE_JOUR"), e("LE_ORDRE"), t("CPT_CODE"),
        m("LE_DEB_PIV"), m("LE_CRE_PIV"), t("LE_REGL"), m("LE_QTE"), t("UN_CODE"), t("LE_PIECE"), t("LE_FACTURE"),
        t("LE_LIB"), Date(c("ECR_DATE_ORG")), t("ECR_COL_ORG"), m("LE_QTE2"), t("UN_CODE2")};
    return QStringLiteral("INSERT INTO ECRITURE_SUPPRIMEE (ES_DATE_SUPPR, ES_COL_SUPPR, ECR_CODE, ECR_ANNEE, ECR_MOIS, "
                          "ECR_EXT, ECR_REF, JNL_CODE, ECR_GED, ECR_NETVANE, ECR_DATE_VAL, ECR_COL_VAL, ECR_DATE_SAI, "
                          "ECR_COL_SAI, ECR_STATUT, ECR_DATE_VALEUR_VISTANE, ECR_NUM_FEC, LE_CODE, LE_JOUR, LE_ORDRE, "
                          "CPT_CODE, LE_DEB_PIV, LE_CRE_PIV, LE_REGL, LE_QTE, UN_CODE, LE_PIECE, LE_FACTURE, LE_LIB, "
                          "ECR_DATE_ORG, ECR_COL_ORG, LE_QTE2, UN_CODE2) VALUES(%1)")
        .arg(valeurs.join(QStringLiteral(", ")));
}

// What the deletion sends to the web copy once the dossier's rows are gone: the lettering of the
// lines it unlettered (those of other entries: the copy's lines of the entry go), as the dossier
// holds it then, and the balance movements (taken by the copy's balance when the copy holds the
// entry). The lettering is also recorded in a mark of its own (MarqueLettrage), written in the
// deletion's block: the entry's mark answers for the entry's rows only, and the partner lines of
// other entries must follow even when the copy's part waits for a caller or fails.
struct TCopieSuppression {
    struct TMouvement {
        QString Compte;
        Currency Debit;
        Currency Credit;
        TDateTime Date;
    };
    TLettrageCopieWeb Lettrage;
    QString MarqueLettrage;
    std::vector<TMouvement> Balances;
};

// The lines, what hangs on them and the references to the entry; raises on any failure. The
// copy's share goes to Copie.
void SupprimerLignes(int EcrCode, bool Delettrer, bool MajBalance, const TProgressionSuppression& Progression,
                     bool IgnorerRazVisasNp1, TCopieSuppression& Copie)
{
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    auto lignes = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta,
        QStringLiteral("SELECT ECRITURE.ECR_CODE, LE_CODE, ECR_ANNEE, ECR_MOIS, LE_JOUR, CPT_CODE, ECR_EXT, ECR_REF, "
                       "JNL_CODE, ECR_GED, ECR_NETVANE, ECR_DATE_VAL, ECR_COL_VAL, ECR_DATE_SAI, ECR_COL_SAI, "
                       "ECR_STATUT, ECR_DATE_VALEUR_VISTANE, ECR_NUM_FEC, ECR_DATE_ORG, ECR_COL_ORG, LE_DEB_PIV, "
                       "LE_CRE_PIV, LE_LET, LE_ORDRE, LE_REGL, LE_QTE, UN_CODE, LE_PIECE, LE_FACTURE, LE_LIB, "
                       "LE_LET_PARTIEL, LE_QTE2, UN_CODE2 FROM LIGNE_ECRITURE INNER JOIN ECRITURE ON "
                       "LIGNE_ECRITURE.ECR_CODE = ECRITURE.ECR_CODE WHERE LIGNE_ECRITURE.ECR_CODE = %1")
            .arg(EcrCode),
        true);
    const int total = lignes->RecordCount();
    QStringList journal;
    bool delettre = false;
    int numero = 0;
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        ++numero;
        if (Progression)
            Progression(total, numero);
        const int leCode = lignes->FieldByName(QStringLiteral("LE_CODE")).AsInteger();
        const QString compte = lignes->FieldByName(QStringLiteral("CPT_CODE")).AsString();
        const QString lettre = lignes->FieldByName(QStringLiteral("LE_LET")).AsString();
        if (Delettrer && !lettre.isEmpty()) {
            TLettrage lettrage(compte, Currency(), -1, TDateTime());
            lettrage.SetCopie(&Copie.Lettrage);
            if (lignes->FieldByName(QStringLiteral("LE_LET_PARTIEL")).AsBoolean())
                lettrage.DelettrerLignePartiel(leCode);
            else
                lettrage.DelettrerGroupe(lettre, false);
            delettre = true;
        }
        SupprimerAnalytiqueLigne(leCode);
        TDateTime date;
        TryEncodeDate(lignes->FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger(),
                      lignes->FieldByName(QStringLiteral("ECR_MOIS")).AsInteger(),
                      lignes->FieldByName(QStringLiteral("LE_JOUR")).AsInteger(), date);
        const Currency debit = -lignes->FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency();
        const Currency credit = -lignes->FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency();
        if (MajBalance) {
            dm.MAJBalance(compte, debit, credit, date, true, IgnorerRazVisasNp1, true, true);
            Copie.Balances.push_back({compte, debit, credit, date});
        } else
            dm.GererDerevision(compte, debit, credit, date, IgnorerRazVisasNp1);
        const QString reference = lignes->FieldByName(QStringLiteral("ECR_REF")).AsString();
        if (reference != QStringLiteral("SIMU_REP") && reference != QStringLiteral("SIMU_EXT"))
            journal << LigneSupprimee(*lignes);
    }
    if (delettre)
        ZUBBdd::RafraichirTables({&dm.TableLIGNE_ECRITURE()});
    for (const char* requete : {"UPDATE ECHEANCE SET ECH_VAL_ECR = 0 WHERE (ECH_VAL_ECR = %1)",
                                "UPDATE LIGNE_ECRITURE SET LE_VAL_ECR = 0 WHERE (LE_VAL_ECR = %1)",
                                "UPDATE CLT_MT_FORCE_ECHEANCE SET MFE_VAL_ECR = 0 WHERE (MFE_VAL_ECR = %1)",
                                "UPDATE FOURN_MT_FORCE_ECHEANCE SET FMFE_VAL_ECR = 0 WHERE (FMFE_VAL_ECR = %1)"})
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QString::fromLatin1(requete).arg(EcrCode));
    for (const QString& requete : journal)
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, requete);
    // The due dates go with their lines.
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE * FROM ECHEANCE WHERE LE_CODE IN (SELECT LE_CODE FROM "
                                                   "LIGNE_ECRITURE WHERE ECR_CODE = %1)")
                                        .arg(EcrCode));
    TZUBTable& ecritures = dm.TableECRITURE();
    if (ecritures.FieldByName(QStringLiteral("ECR_CODE")).AsInteger() != EcrCode
        && !ecritures.FindKey({Variant(EcrCode)}))
        return;
    if (ecritures.FieldByName(QStringLiteral("ECR_CODE")).AsInteger() != EcrCode)
        throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(EcrCode));
    TZUBTable& lignesTable = TableLignesAJour();
    while (!lignesTable.IsEmpty())
        ZUBBdd::SupprimerEnreg(lignesTable);
}

QString RequeteSupprimerLignesCopie(int EcrCode)
{
    return QStringLiteral("DELETE ECHEANCE, ANALYTIQUE, LIGNE_ECRITURE FROM ECRITURE INNER JOIN "
                          "((LIGNE_ECRITURE LEFT JOIN ANALYTIQUE ON LIGNE_ECRITURE.LE_CODE = "
                          "ANALYTIQUE.LE_CODE) LEFT JOIN ECHEANCE ON LIGNE_ECRITURE.LE_CODE = "
                          "ECHEANCE.LE_CODE) ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE "
                          "ECRITURE.ECR_CODE_MDB = %1")
        .arg(EcrCode);
}

// The header: references by ">" + reference, then the row.
void SupprimerEntete(int EcrCode, const QString& Reference)
{
    if (!Reference.isEmpty())
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE ECRITURE SET ECR_REF = \"\" WHERE (ECR_REF = %1)")
                                            .arg(ZUBValSQLJet::Texte(QStringLiteral(">") + Reference)));
    TZUBTable& ecritures = DataModuleBDDCompta().TableECRITURE();
    if (ecritures.FieldByName(QStringLiteral("ECR_CODE")).AsInteger() != EcrCode
        && !ecritures.FindKey({Variant(EcrCode)}))
        return;
    if (ecritures.FieldByName(QStringLiteral("ECR_CODE")).AsInteger() != EcrCode)
        throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(EcrCode));
    ZUBBdd::SupprimerEnreg(ecritures);
}

// The copy's header and the portal's deletions of it waiting in the replay table.
QStringList RequetesSupprimerEnteteCopie(int EcrCode)
{
    return {QStringLiteral("DELETE FROM ECRITURE WHERE (ECR_CODE_MDB = %1)").arg(EcrCode),
            QStringLiteral("DELETE FROM SYNCHRO_ENREG WHERE (SE_FONC_CODE = \"CCOR\") AND (se_commentaire = %1)")
                .arg(TexteCopieWeb(QString::number(EcrCode)))};
}

// The deletion's share of the copy as statements that give the same copy when run again, for a
// caller that sends them after its own commit: the lettering removed, the lines with what hangs
// on them, the header. The copy's balance is left out: this road serves a deletion the portal
// made, while its row waits in the replay table, and the copy's balance is then never moved.
void CopieDiffereeSuppression(int EcrCode, const TCopieSuppression& Copie, bool Entete, TCopieDiffereeWeb& Differee)
{
    if (!DossierPublieSurWeb(false))
        return;
    Differee.Lettrage.Ajouter(Copie.Lettrage);
    Differee.Requetes << RequeteSupprimerLignesCopie(EcrCode);
    if (Entete)
        Differee.Requetes << RequetesSupprimerEnteteCopie(EcrCode);
}

// The reversal. When the copy's part waits: the new entry to be copied, and the reversed entry's
// new reference, after the caller's commit.
void Extourner(int EcrCode, TDateTime DateExtourne, TCopieDiffereeWeb* CopieDifferee)
{
    const int extourne = ExtournerEcriture(EcrCode, DateExtourne);
    if (!CopieDifferee || !DossierPublieSurWeb(false))
        return;
    CopieDifferee->Recopies.push_back({extourne, QString(), true});
    CopieDifferee->Requetes << QStringLiteral("UPDATE ECRITURE SET ECR_REF = %1 WHERE (ECR_CODE_MDB = %2)")
                                   .arg(TexteCopieWeb(ZUBBdd::RecupererValeurChampStr(AliasBDDDossierCompta, QStringLiteral("ECRITURE"),
                                                                                         QStringLiteral("ECR_CODE"), EcrCode,
                                                                                         QStringLiteral("ECR_REF"))),
                                        QString::number(EcrCode));
}

// The mark of the deletion's lettering, once the copy followed; one left is sent again by the next
// integration, which finds the copy equal: reported, never a failure.
void RetirerMarqueLettrage(const QString& Marque, int EcrCode)
{
    if (Marque.isEmpty())
        return;
    try {
        RetirerMarqueEnAttente(Marque);
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Copie web de la suppression de l'écriture %1 : retrait de la marque du lettrage : %2")
                             .arg(QString::number(EcrCode), QString::fromUtf8(e.what())));
    }
}

// The deletion's share of the copy (its lettering, lines, balances, and header when Entete), sent
// after the dossier's rows are gone, in one transaction (the lettering left to its mark when the
// portal changed some of its lines meanwhile): a failure leaves the copy as it was,
// goes to the error report and, when Avertir, is shown; the dossier's deletion stands. Returns
// the failure, empty when the copy followed.
QString SupprimerDeLaCopie(int EcrCode, const TCopieSuppression& Copie, bool Entete, bool Avertir)
{
    if (!DossierPublieSurWeb(false))
        return QString();
    TCopieEcritureWeb copie;
    bool lettrageTenu = false;
    copie.Ecrire([&] {
        // The portal changed some of the lettering's lines since: its mark waits, unsent, for the
        // integration's lettering synchronisation (as EnvoyerLettragesEnAttente holds it).
        lettrageTenu = !Copie.MarqueLettrage.isEmpty() && !LignesChangeesSurLePortail(Copie.Lettrage).isEmpty();
        copie.Ouvrir(QStringLiteral("de la suppression de l'écriture %1").arg(EcrCode));
        TDataModuleBDDCompta& dm = DataModuleBDDCompta();
        // Read on the copy, never inside the dossier's block: an unreachable copy must not undo it.
        const bool balances = !IgnorerSynchroBalanceMySQL(EcrCode);
        for (const QString& requete : RequetesLettrageCopieWeb(lettrageTenu ? TLettrageCopieWeb() : Copie.Lettrage))
            ZUBBdd::ExecuterSQL(dm.MySQLDataBaseDB_D_COMPTA(), requete);
        ZUBBdd::ExecuterSQL(dm.MySQLDataBaseDB_D_COMPTA(), RequeteSupprimerLignesCopie(EcrCode));
        for (const TCopieSuppression::TMouvement& m : Copie.Balances)
            if (balances)
                dm.MAJBalanceCopie(m.Compte, m.Debit, m.Credit, m.Date);
        if (Entete)
            for (const QString& requete : RequetesSupprimerEnteteCopie(EcrCode))
                ZUBBdd::ExecuterSQL(dm.MySQLDataBaseDB_D_COMPTA(), requete);
    });
    const QString echec = copie.Terminer();
    // The entry's mark, written with its deletion, goes once the copy followed.
    // A mark left only makes the next integration find the copy equal: reported.
    if (echec.isEmpty()) {
        RetirerCopiesFaites({EcrCode}, QStringLiteral("de la suppression de l'écriture %1").arg(EcrCode));
        if (!lettrageTenu)
            RetirerMarqueLettrage(Copie.MarqueLettrage, EcrCode);
    }
    if (!echec.isEmpty() && Avertir)
        ZubMessageDlg::Afficher(QStringLiteral("La suppression de l'écriture %1 n'a pas pu être reportée dans la "
                                               "comptabilité en ligne : %2")
                                    .arg(QString::number(EcrCode), echec),
                                mtWarning, {mbOK});
    return echec;
}

// The same once the deletion's block is over, unless the dossier's writes belong to a transaction
// of a caller, whose commit is not the deletion's to give: the entry's mark, written in it, then
// answers for the copy, which the next integration brings equal from it.
void SuivreDansLaCopie(int EcrCode, const TCopieSuppression& Copie, bool Entete, bool Avertir)
{
    if (!DossierDansTransactionAppelant(true))
        SupprimerDeLaCopie(EcrCode, Copie, Entete, Avertir);
}

// The copy's balance movements of its own lines of the entry EcrCode, undone: what its balance
// counted, whichever version of the entry the copy holds.
std::vector<TCopieSuppression::TMouvement> BalancesDeLaCopie(int EcrCode)
{
    std::vector<TCopieSuppression::TMouvement> balances;
    auto lignes = ZUBBdd::CreerRequete(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                       QStringLiteral("SELECT L.CPT_CODE, L.LE_DEB_PIV, L.LE_CRE_PIV, L.LE_JOUR, E.ECR_ANNEE, "
                                                      "E.ECR_MOIS FROM LIGNE_ECRITURE L INNER JOIN ECRITURE E ON L.ECR_CODE = "
                                                      "E.ECR_CODE WHERE E.ECR_CODE_MDB = %1 ORDER BY L.LE_ORDRE")
                                           .arg(EcrCode),
                                       true);
    Currency solde;
    TDateTime derniere;
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        TDateTime date;
        TryEncodeDate(lignes->Fields(4).AsInteger(), lignes->Fields(5).AsInteger(), lignes->Fields(3).AsInteger(), date);
        balances.push_back({lignes->Fields(0).AsString(), -lignes->Fields(1).AsCurrency(), -lignes->Fields(2).AsCurrency(), date});
        solde += lignes->Fields(1).AsCurrency() - lignes->Fields(2).AsCurrency();
        derniere = date;
    }
    // The conversion line of a foreign-currency entry never reaches the copy, but the copy's
    // balance took it (on the account the validation chose, on the last line's day): it is what
    // the copy's lines leave unbalanced.
    if (solde != Currency()) {
        const bool auCredit = solde > Currency();
        if (const QString compte = CompteEcartConversion(auCredit); !compte.isEmpty())
            balances.push_back({compte, auCredit ? Currency() : solde, auCredit ? -solde : Currency(), derniere});
    }
    return balances;
}

// After a rollback the cached tables hold what the database no longer has.
void RelireTables()
{
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    ZUBBdd::RafraichirTables({&dm.TableECRITURE(), &dm.TableLIGNE_ECRITURE(), &dm.TableBALANCEBrute(),
                              &dm.TableCOMPTE(), &dm.TableCOMPTE_DEREVISE(), &dm.TablePARAMETRE()});
}

// A transaction a caller holds, lost by the storage, is that caller's to end: the deletion does
// not turn the loss into its own failure, which the caller would take for a refusal and go on.
bool PerteDeLAppelant(const std::exception& Erreur, bool DansTransactionAppelant)
{
    return DansTransactionAppelant && dynamic_cast<const TZUBDALTransactionPerdue*>(&Erreur);
}

void SignalerEchec(int EcrCode, const QString& Message, QString* MessageErreur)
{
    ZUBLog::Signaler(QStringLiteral("Suppression de l'écriture %1 annulée : %2").arg(QString::number(EcrCode), Message));
    if (MessageErreur)
        *MessageErreur = Message;
}

// Resets the review control that generated the entry (review application, reference with "ORI").
void ReinitialiserControleRevision(const QString& Reference, TDateTime DateEcriture)
{
    if (!AppliEnCours().Contient(aORI) || !Reference.contains(QStringLiteral("ORI")))
        return;
    const auto& controles = TableORI();
    auto referenceControle = [](const TEnregORI& c) {
        const int etoile = c.RefEcr.indexOf(u'*');
        return etoile < 0 ? c.RefEcr : c.RefEcr.left(etoile);
    };
    int code = -1;
    for (const TEnregORI& c : controles)
        if (!referenceControle(c).isEmpty() && referenceControle(c) == Reference) {
            code = c.Code;
            break;
        }
    if (code < 0)
        for (const TEnregORI& c : controles)
            if (!referenceControle(c).isEmpty() && Reference.contains(referenceControle(c))) {
                code = c.Code;
                break;
            }
    if (code < 0)
        return;
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_REVISION"),
                        QStringLiteral("UPDATE CONTROLE_ORI_GEN SET COG_COLLAB_GEN = \"\", COG_DATE_GEN = 0, "
                                       "COG_COLLAB_VISA = \"\", COG_DATE_VISA = 0 WHERE COG_CODE_ORI = %1 AND "
                                       "COG_PERIODE_N = %2")
                            .arg(QString::number(code), ZUBValSQLJet::Booleen(DateEcriture <= DateFinExercice())));
}

} // namespace

bool SupprimerEcriture(int EcrCode, bool Delettrer, bool MajBalance, const TProgressionSuppression& Progression,
                       bool IgnorerRazVisasNp1, QString* MessageErreur)
{
    TCopieSuppression copie;
    const bool appelant = DossierDansTransactionAppelant(true);
    try {
        TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
        SupprimerLignes(EcrCode, Delettrer, MajBalance, Progression, IgnorerRazVisasNp1, copie);
        // The copy's part follows the commit: the marks, committed with the deletion, answer for it.
        MarquerCopieEnAttente(EcrCode);
        copie.MarqueLettrage = MarquerLettrageEnAttente(copie.Lettrage);
        bloc.Valider();
    } catch (const std::exception& e) {
        if (PerteDeLAppelant(e, appelant))
            throw;
        RelireTables();
        SignalerEchec(EcrCode, QString::fromUtf8(e.what()), MessageErreur);
        return true;
    }
    // The dossier's lines are gone: a copy that fails is reported, not a failure of the deletion.
    SuivreDansLaCopie(EcrCode, copie, false, false);
    return false;
}

TErreurEcriture SupprimerOuExtournerEcriture(int EcrCode, bool Forcer, bool Interactif,
                                             const TProgressionSuppression& Progression, bool MajBalance,
                                             bool ProposerExtourne, bool RazControlesRevision, bool IgnorerRazVisasNp1,
                                             TCopieDiffereeWeb* CopieDifferee)
{
    if (EcrCode < 0)
        return eeOk;
    auto entete = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                       QStringLiteral("SELECT MAX(LE_JOUR) AS JOUR, ECR_MOIS, ECR_ANNEE, JNL_CODE, "
                                                      "ECR_REF FROM ECRITURE LEFT JOIN LIGNE_ECRITURE ON "
                                                      "ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE "
                                                      "ECRITURE.ECR_CODE = %1 GROUP BY JNL_CODE, ECR_ANNEE, ECR_MOIS, "
                                                      "ECR_REF")
                                           .arg(EcrCode),
                                       true);
    if (entete->IsEmpty())
        return eeEcritureInexistante;
    const QString reference = Trim(entete->FieldByName(QStringLiteral("ECR_REF")).AsString());
    if (entete->FieldByName(QStringLiteral("JOUR")).IsNull()) {
        TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
        SupprimerEntete(EcrCode, reference);
        if (!CopieDifferee)
            MarquerCopieEnAttente(EcrCode);
        bloc.Valider();
        if (CopieDifferee)
            CopieDiffereeSuppression(EcrCode, TCopieSuppression(), true, *CopieDifferee);
        else
            SuivreDansLaCopie(EcrCode, TCopieSuppression(), true, Interactif);
        return eeEcritureInexistante;
    }
    const int annee = entete->FieldByName(QStringLiteral("ECR_ANNEE")).AsInteger();
    const int mois = entete->FieldByName(QStringLiteral("ECR_MOIS")).AsInteger();
    TDateTime date;
    TryEncodeDate(annee, mois, entete->FieldByName(QStringLiteral("JOUR")).AsInteger(), date);
    const QString journal = entete->FieldByName(QStringLiteral("JNL_CODE")).AsString();
    entete.reset();

    if (date <= DateEditionDefinitive())
        return eeInfDateEdDef;
    if (EcritureSurCompteSupervise(EcrCode, true))
        return eeCptSurpervise;
    if (!Forcer && JournalBloque(journal, ojSuppression, true, date)) {
        if (ProposerExtourne) {
            const TDateTime suivant = mois == 12 ? EncodeDate(annee + 1, 1, 1) : EncodeDate(annee, mois + 1, 1);
            if (!JournalBloque(journal, ojSuppression, false, suivant) && suivant <= DateFinExerciceDecale(1)
                && suivant <= DateRevision()
                && ZubMessageDlg::Afficher(QStringLiteral("L'écriture déjà générée est sur un journal bloqué, "
                                                          "souhaitez-vous extourner cette écriture au 1er jour du mois "
                                                          "suivant ?"),
                                           mtConfirmation, mbYesNo)
                       == mrYes) {
                Extourner(EcrCode, suivant, CopieDifferee);
                return eeOk;
            }
        }
        return eeJournalBloque;
    }
    if (!Forcer && EcritureBloquee(EcrCode, true))
        return eeEcritureBloquee;
    if (!Forcer && EcritureValidee(EcrCode, false)) {
        if (!Interactif
            || ZubMessageDlg::Afficher(QStringLiteral("Cette écriture a été validée, souhaitez-vous l'extourner ?"),
                                       mtConfirmation, mbYesNo)
                   == mrYes) {
            Extourner(EcrCode, TDateTime(), CopieDifferee);
            return eeOk;
        }
        return eeEcritureValidee;
    }

    TCopieSuppression copie;
    const bool appelant = DossierDansTransactionAppelant(true);
    try {
        TZUBBlocTransactionnel bloc(DataModuleBDDCompta().DatabaseD_COMPTA());
        SupprimerLignes(EcrCode, true, MajBalance, Progression, IgnorerRazVisasNp1, copie);
        SupprimerEntete(EcrCode, reference);
        // The copy's part follows the commit: the marks, committed with the deletion, answer for
        // it (or the caller's record).
        if (!CopieDifferee) {
            MarquerCopieEnAttente(EcrCode);
            copie.MarqueLettrage = MarquerLettrageEnAttente(copie.Lettrage);
        }
        bloc.Valider();
    } catch (const std::exception& e) {
        if (PerteDeLAppelant(e, appelant))
            throw;
        RelireTables();
        QString message;
        SignalerEchec(EcrCode, QString::fromUtf8(e.what()), &message);
        if (Interactif)
            ZubMessageDlg::Afficher(QStringLiteral("La suppression de l'écriture a échoué, le dossier est inchangé : %1")
                                        .arg(message),
                                    mtError, {mbOK});
        return eeFichier;
    }
    if (RazControlesRevision && Interactif)
        ReinitialiserControleRevision(reference, date);
    if (CopieDifferee)
        CopieDiffereeSuppression(EcrCode, copie, true, *CopieDifferee);
    else
        SuivreDansLaCopie(EcrCode, copie, true, Interactif);
    return eeOk;
}

int ExtournerEcriture(int EcrCode, TDateTime DateExtourne)
{
    auto lignes = ZUBBdd::CreerRequete(
        AliasBDDDossierCompta,
        QStringLiteral("SELECT ECR_REF, ECR_ANNEE, ECR_MOIS, ECR_MON, JNL_CODE, ECRITURE.ECR_CODE, LE_JOUR, LE_DEB_ORG, "
                       "LE_CRE_ORG, LE_DEB_PIV, LE_CRE_PIV, LE_PIECE, LE_LIB, CPT_CODE FROM ECRITURE INNER JOIN "
                       "LIGNE_ECRITURE ON ECRITURE.ECR_CODE = LIGNE_ECRITURE.ECR_CODE WHERE (ECRITURE.ECR_CODE = %1) ")
            .arg(EcrCode),
        true);
    if (lignes->IsEmpty())
        throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(EcrCode));
    auto champ = [&lignes](const char* Nom) -> const TField& { return lignes->FieldByName(QString::fromLatin1(Nom)); };
    TDateTime date = DateExtourne;
    if (date == TDateTime())
        date = EncodeDate(champ("ECR_ANNEE").AsInteger(), champ("ECR_MOIS").AsInteger(), champ("LE_JOUR").AsInteger());
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(date, annee, mois, jour);
    const QString reference = champ("ECR_REF").AsString();
    const QString monnaie = champ("ECR_MON").AsString();
    TGenererEcriture generateur;
    TErreurEcriture resultat = generateur.InitEcriture(annee, static_cast<quint8>(mois),
                                                       monnaie.isEmpty() ? MonnaieExercice() : monnaie[0],
                                                       champ("JNL_CODE").AsString(), true,
                                                       QStringLiteral("EXT-") + reference, QString(), tesDefaut, -1, 0);
    for (lignes->First(); resultat == eeOk && !lignes->Eof(); lignes->Next())
        resultat = generateur.AjouterLigne(static_cast<quint8>(jour), champ("LE_PIECE").AsString(), QString(),
                                           champ("LE_LIB").AsString(), champ("LE_CRE_ORG").AsCurrency(),
                                           champ("LE_DEB_ORG").AsCurrency(), champ("CPT_CODE").AsString(), QString(),
                                           1.0, TDateTime(), u'R', Currency(), QString(), QString(), QString(), false,
                                           Currency(), QString(), QString());
    if (resultat == eeOk)
        resultat = generateur.Valider(true);
    if (resultat != eeOk) {
        generateur.Annuler();
        throw EGestion(QStringLiteral("L'extourne de l'écriture %1 a été refusée : %2")
                           .arg(QString::number(EcrCode), MessageErreurEcriture(resultat)));
    }
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("UPDATE ECRITURE SET ECR_REF = %1 WHERE ECR_CODE=%2 ")
                                        .arg(ZUBValSQLJet::Texte(QStringLiteral("EXT-") + reference), QString::number(EcrCode)));
    return generateur.DerNumEcrValidee();
}

QString RetirerEcritureDeLaCopie(int EcrCode)
{
    if (!DossierPublieSurWeb(false))
        return QString();
    TCopieSuppression copie;
    copie.Balances = BalancesDeLaCopie(EcrCode);
    return SupprimerDeLaCopie(EcrCode, copie, true, false);
}
