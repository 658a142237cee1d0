/*
 * Rebuilds the in-memory list of function codes from the web copy, then answers whether the
 * dossier may be opened. The codes come from one query, chosen by the current web user, and are
 * copied row by row into the accounting module's table. The opening check reloads that table
 * before it decides, so it is filled even when the answer is a refusal.
 */
#include "U_AccesClientWeb.h"
#include "U_IntegrationDonneesWeb_Outils.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "SysUtils.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "ZubMessageDlg.h"

void ChargerFonctionsAccesClient()
{
    TZUBDataBase& copie = CopieWeb();
    QString requete = QStringLiteral("SELECT FONC_CODE FROM FONCTION");
    const int utilisateur = DataModuleBDDCommun().WebUserId();
    if (utilisateur != -1) {
        const QString droits = Format(QStringLiteral("SELECT WUSERDRT_CODE AS FONC_CODE FROM WUSER_DROIT WHERE (WUSER_ID = %d) "
                                                     "AND (WUSERDRT_I_TYPE = 1)"),
                                      {utilisateur});
        // The rights replace the query only when they return a row: a user without any right of
        // type 1 keeps the full FONCTION list.
        if (ZUBBdd::CompterNbEnregRequete(copie, droits) > 0)
            requete = droits;
    }
    auto fonctions = ZUBBdd::CreerRequete(copie, requete, true);
    TMemDataSet& table = DataModuleBDDCompta().kbmMemTableFonctionAccesClient;
    // Closed and stripped of its fields and index first, so that a second load does not define
    // FONC_CODE twice.
    table.Close();
    table.RemoveFields();
    if (table.FindIndexDef(QStringLiteral("PrimaryKey")))
        table.DeleteIndex(QStringLiteral("PrimaryKey"));
    table.AddField(QStringLiteral("FONC_CODE"), ftString, 20);
    table.AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("FONC_CODE"), ixPrimary | ixUnique | ixCaseInsensitive);
    table.SetIndexName(QStringLiteral("PrimaryKey"));
    table.Open();
    for (fonctions->First(); !fonctions->Eof(); fonctions->Next()) {
        table.Append();
        table.FieldByName(QStringLiteral("FONC_CODE")).SetAsString(fonctions->Fields(0).AsString());
        table.Post();
    }
}

bool AccesClientWeb(bool ParNetvane)
{
    ChargerFonctionsAccesClient();
    if (!ParNetvane || DataModuleBDDCommun().AccesCollabBizvaneWeb())
        return true;
    AfficherMessage(QStringLiteral("Ce dossier a été publié pour Netvane ! \r\nVeuillez-vous rapprocher de votre cabinet si "
                                   "toutefois vous souhaitez utiliser Bizvane Web.\r\n\r\nL'application va se fermer !"),
                    mtWarning, {mbOK});
    return false;
}
