// Changing, inserting and deleting lines of the loaded entry, and abandoning it.

#include "U_GenEcrGenerateur.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_GenEcrListes.h"
#include "U_GenEcrRepartition.h"
#include "U_Lettrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

TErreurEcriture TGenererEcriture::ModifierEnregLigne(int Index, const TLigneEcriture& EnregLigne)
{
    EcrireDifferes();
    const TLigneEcriture ancienne = LLignes(Index);
    TLigneEcriture n = EnregLigne;
    const bool montantChange = (n.LE_DEB_ORG - n.LE_CRE_ORG) != (ancienne.LE_DEB_ORG - ancienne.LE_CRE_ORG);
    if (montantChange && ancienne.LE_RAPP != TDateTime())
        n.LE_RAPP = TDateTime();
    QString lettreARetirer;
    if (!ancienne.LE_LET.isEmpty() && (montantChange || ancienne.CPT_CODE != n.CPT_CODE)) {
        lettreARetirer = ancienne.LE_LET;
        n.LE_LET.clear();
        n.LE_LETP1 = false;
        n.LE_LET_PARTIEL = false;
    }
    RenommerPrefixePiece(FEcriture, JnlOrg, Index == static_cast<int>(LE.size()) - 1, n.LE_PIECE, MsgPieceZUBAfficher);
    n = ControlerChaineEnregEcr(n);
    n.LE_CODE = ancienne.LE_CODE;
    const TErreurEcriture resultat = ExportIN() ? eeOk : EcrireLigne(n);
    if (resultat != eeOk)
        return resultat;
    if (!lettreARetirer.isEmpty() && !ExportIN()) {
        if (ancienne.LE_LET_PARTIEL) {
            TLettrage lettrage(ancienne.CPT_CODE, Currency(), -1, TDateTime());
            lettrage.DelettrerLignePartiel(ancienne.LE_CODE);
        } else {
            SupprimerLettrage(ancienne.CPT_CODE, lettreARetirer);
        }
    }
    ModifierEnregLigneCache(Index, n);
    CompleterAnalytique(n, n.LE_CODE);
    return resultat;
}

TErreurEcriture TGenererEcriture::InsererEnregLigne(int Index, const TLigneEcriture& EnregLigne)
{
    const TErreurEcriture resultat = AjouterEnregLigne(EnregLigne, Index);
    if (resultat != eeOk)
        return resultat;
    const TLigneEcriture& nouvelle = LE[static_cast<std::size_t>(Index)];
    if (!ExportIN()) {
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                            QStringLiteral("UPDATE LIGNE_ECRITURE SET LE_ORDRE = LE_ORDRE + 1 WHERE ((ECR_CODE = %1) AND "
                                           "(LE_ORDRE >= %2) AND (LE_CODE <> %3))")
                                .arg(QString::number(FEcriture.ECR_CODE), QString::number(EnregLigne.LE_ORDRE),
                                     QString::number(nouvelle.LE_CODE)));
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableLIGNE_ECRITURE()});
        if (DossierPublieSurWeb(false) && EcrNetvaneExiste())
            FCopieWeb->Ecrire([&] {
                FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
                ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                    QStringLiteral("UPDATE ECRITURE INNER JOIN LIGNE_ECRITURE ON ECRITURE.ECR_CODE = "
                                                   "LIGNE_ECRITURE.ECR_CODE SET LIGNE_ECRITURE.LE_ORDRE = LE_ORDRE + 1 WHERE "
                                                   "((ECR_CODE_MDB = %1) AND (LE_ORDRE >= %2) AND (LE_CODE_MDB <> %3))")
                                        .arg(QString::number(FEcriture.ECR_CODE), QString::number(EnregLigne.LE_ORDRE),
                                             QString::number(nouvelle.LE_CODE)));
            });
    }
    for (std::size_t i = static_cast<std::size_t>(Index) + 1; i < LE.size(); ++i)
        ++LE[i].LE_ORDRE;
    return eeOk;
}

void TGenererEcriture::SupprimerEnregLigne(int NumLgn)
{
    EcrireDifferes();
    const TLigneEcriture l = LLignes(NumLgn);
    // A held line dropped with its transaction was never written: nothing of it remains.
    if (l.LE_CODE == CodeNonEcrit) {
        RetirerLigne(NumLgn);
        return;
    }
    if (!ExportIN()) {
        TDataModuleBDDCompta& dm = DataModuleBDDCompta();
        if (!dm.TableECRITURE().FindKey({Variant(FEcriture.ECR_CODE)}))
            throw EGestion(QStringLiteral("Ecriture %1 non trouvée !").arg(FEcriture.ECR_CODE));
        TZUBTable& lignes = TableLignesAJour();
        if (!lignes.Locate(QStringLiteral("LE_CODE"), {Variant(l.LE_CODE)}))
            throw EGestion(QStringLiteral("Ligne écriture %1 non trouvée !").arg(l.LE_CODE));
        const QString compte = lignes.FieldByName(QStringLiteral("CPT_CODE")).AsString();
        const Currency debit = -lignes.FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency();
        const Currency credit = -lignes.FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency();
        const TDateTime date = DateLigne(l.LE_JOUR);
        // The copy follows after the dossier's rows, as one of the change's writes.
        const bool copier = DossierPublieSurWeb(false) && !IgnorerSynchroMySQL();
        if (FMAJBalance)
            dm.MAJBalance(compte, debit, credit, date, true, FIgnorerRazVisasRevNp1, true, FRazVisasRevCompte);
        else
            dm.GererDerevision(compte, debit, credit, date, FIgnorerRazVisasRevNp1);
        if (!l.LE_LET.trimmed().isEmpty()) {
            if (l.LE_LET_PARTIEL)
                DelettrerLignePartielle(l);
            else
                SupprimerLettrage(l.CPT_CODE, l.LE_LET);
        }
        SupprimerAnalytiqueLigne(l.LE_CODE);
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                            QStringLiteral("DELETE * FROM ECHEANCE WHERE (LE_CODE = %1)").arg(l.LE_CODE));
        if (!lignes.Locate(QStringLiteral("LE_CODE"), {Variant(l.LE_CODE)}))
            throw EGestion(QStringLiteral("Ligne écriture %1 non trouvée !").arg(l.LE_CODE));
        ZUBBdd::SupprimerEnreg(lignes);
        if (copier)
            FCopieWeb->Ecrire([&] {
                FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
                SupprimerAnalytiqueLigneMySQL(l.LE_CODE);
                ZUBBdd::ExecuterSQL(dm.MySQLDataBaseDB_D_COMPTA(),
                                    QStringLiteral("DELETE ECHEANCE FROM LIGNE_ECRITURE INNER JOIN ECHEANCE ON "
                                                   "LIGNE_ECRITURE.LE_CODE = ECHEANCE.LE_CODE WHERE "
                                                   "LIGNE_ECRITURE.LE_CODE_MDB = %1")
                                        .arg(l.LE_CODE));
                ZUBBdd::ExecuterSQL(dm.MySQLDataBaseDB_D_COMPTA(),
                                    QStringLiteral("DELETE FROM LIGNE_ECRITURE WHERE (LE_CODE_MDB = %1)").arg(l.LE_CODE));
                if (FMAJBalance)
                    dm.MAJBalanceCopie(compte, debit, credit, date);
            });
    }
    RetirerLigne(NumLgn);
}

void TGenererEcriture::Annuler()
{
    TerminerCopieWeb();
    FExercice.reset();
    // Every row of the entry goes: those held back are never written. A held header is, so that
    // the lines held with it are written and taken back, their balances with them, as any other.
    FEcheancesDifferees.clear();
    EcrireEnteteDifferee();
    if (FEcriture.ECR_CODE > 0) {
        for (int i = static_cast<int>(LE.size()) - 1; i >= 0; --i)
            SupprimerEnregLigne(i);
        if (!ExportIN()) {
            TDataModuleBDDCompta& dm = DataModuleBDDCompta();
            TZUBTable& ecritures = dm.TableECRITURE();
            if (ecritures.FieldByName(QStringLiteral("ECR_CODE")).AsInteger() != FEcriture.ECR_CODE)
                ecritures.FindKey({Variant(FEcriture.ECR_CODE)});
            if (ecritures.FieldByName(QStringLiteral("ECR_CODE")).AsInteger() != FEcriture.ECR_CODE)
                throw EGestion(QStringLiteral("Table écriture désynchronisée !"));
            ZUBBdd::SupprimerEnreg(ecritures);
            if (!FEcriture.ECR_REF.isEmpty())
                ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"),
                                    QStringLiteral("UPDATE ECRITURE SET ECR_REF = \"\" WHERE (ECR_REF = %1)")
                                        .arg(ZUBValSQLJet::Texte(QStringLiteral(">") + FEcriture.ECR_REF)));
            if (DossierPublieSurWeb(false))
                FCopieWeb->Ecrire([&] {
                    FCopieWeb->Ouvrir(FEcriture.ECR_CODE);
                    ZUBBdd::ExecuterSQL(dm.MySQLDataBaseDB_D_COMPTA(),
                                        QStringLiteral("DELETE FROM ECRITURE WHERE (ECR_CODE_MDB = %1)").arg(FEcriture.ECR_CODE));
                });
            // The copy loses the entry whole, or keeps it whole.
            TerminerCopieWeb();
        }
    } else {
        // An exported entry: nothing was written.
        while (!LE.empty())
            RetirerLigne(static_cast<int>(LE.size()) - 1);
    }
    FDerNumEcrValidee = -2;
}
