// The generator's statements for the dossier's web copy, and what it knows of the current entry's
// presence there. Statements are sent only while the copy is published.

#include "U_GenEcrGenerateur.h"

#include "D_BDDCompta.h"
#include "U_CopieEcritureWeb.h"
#include "U_Analytique.h"
#include "U_ModulesDonnees.h"
#include "U_GenEcrSuppression.h"
#include "U_GenEcrCopieNetvane.h"
#include "U_GenEcrCopieWeb.h"
#include "U_GenEcrRepartition.h"
#include "EGestion.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

namespace {

// "INSERT INTO T (a, b) VALUES(x, y)" of the pairs, in their order.
QString Insertion(const QString& Table, const TValeursCopieWeb& Valeurs)
{
    return QStringLiteral("INSERT INTO ") + Table + QStringLiteral(" (") + ColonnesCopieWeb(Valeurs) +
           QStringLiteral(") VALUES(") + LitterauxCopieWeb(Valeurs) + u')';
}

} // namespace

QList<std::pair<QString, QString>> TGenererEcriture::ValeursEnteteWeb() const
{
    return {
        {QStringLiteral("ECR_ANNEE"), QString::number(FEcriture.ECR_ANNEE)},
        {QStringLiteral("ECR_MOIS"), QString::number(FEcriture.ECR_MOIS)},
        {QStringLiteral("ECR_MON"), TexteCopieWeb(QString(FEcriture.ECR_MON))},
        {QStringLiteral("ECR_EXT"), QString::number(BooleenEnEntier(FEcriture.ECR_EXT))},
        {QStringLiteral("ECR_REF"), TexteChampCopieWeb(FEcriture.ECR_REF)},
        {QStringLiteral("JNL_CODE"), TexteChampCopieWeb(FEcriture.JNL_CODE)},
        {QStringLiteral("ECR_GED"), TexteChampCopieWeb(FEcriture.ECR_GED)},
    };
}

void TGenererEcriture::InsererEnteteWeb(bool AvecDateNetvane)
{
    TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
    auto valeurs = ValeursEnteteWeb();
    const std::pair<QString, QString> date{QStringLiteral("ECR_NETVANE"), DateCopieWeb(FEcriture.ECR_NETVANE)};
    // A header the copy holds under the dossier's code (left by a change that did not end, the
    // code given again) is written over, as a line is: the entry never gets a second one.
    const int existante = ModuleCommun().ModeAccesClient()
                              ? 0
                              : ZUBBdd::RecupererValeurChampInteger(copie, QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE_MDB"),
                                                                    FEcriture.ECR_CODE, QStringLiteral("ECR_CODE"));
    if (existante > 0) {
        if (AvecDateNetvane) valeurs.append(date);
        ZUBBdd::ExecuterSQL(copie, QStringLiteral("UPDATE ECRITURE SET ") + AffectationsCopieWeb(valeurs)
                                       + QStringLiteral(" WHERE (ECR_CODE = ") + QString::number(existante) + u')');
        FEcriture.ECR_CODE_MYSQL = existante;
        return;
    }
    valeurs.append({QStringLiteral("ECR_CODE_MDB"), QString::number(FEcriture.ECR_CODE)});
    if (AvecDateNetvane) valeurs.append(date);
    ZUBBdd::ExecuterSQL(copie, Insertion(QStringLiteral("ECRITURE"), valeurs));
    auto code = ZUBBdd::CreerRequete(copie, QStringLiteral("SELECT LAST_INSERT_ID() AS CODE"), true);
    FEcriture.ECR_CODE_MYSQL = code->FieldByName(QStringLiteral("CODE")).AsInteger();
}

QList<std::pair<QString, QString>> TGenererEcriture::ValeursLigneWeb(const TLigneEcriture& L, Currency DebPiv,
                                                                    Currency CrePiv) const
{
    return {
        {QStringLiteral("LE_JOUR"), QString::number(L.LE_JOUR)},
        {QStringLiteral("LE_PIECE"), TexteChampCopieWeb(L.LE_PIECE)},
        {QStringLiteral("LE_LIB"), TexteChampCopieWeb(L.LE_LIB)},
        {QStringLiteral("LE_LET"), TexteChampCopieWeb(L.LE_LET)},
        {QStringLiteral("LE_LETP1"), QString::number(BooleenEnEntier(L.LE_LETP1))},
        {QStringLiteral("LE_ANC"), DateSerialSQL(L.LE_ANC)},
        {QStringLiteral("LE_RAPP"), DateSerialSQL(L.LE_RAPP)},
        {QStringLiteral("LE_DEB_ORG"), ZUBValSQL::Monnaie(L.LE_DEB_ORG)},
        {QStringLiteral("LE_CRE_ORG"), ZUBValSQL::Monnaie(L.LE_CRE_ORG)},
        {QStringLiteral("LE_DEB_PIV"), ZUBValSQL::Monnaie(DebPiv)},
        {QStringLiteral("LE_CRE_PIV"), ZUBValSQL::Monnaie(CrePiv)},
        {QStringLiteral("LE_VAL_ECR"), QString::number(L.LE_VAL_ECR)},
        {QStringLiteral("LE_FOLIO"), QString::number(L.LE_FOLIO)},
        {QStringLiteral("LE_BQE_DOSSIER"), QString::number(L.LE_BQE_DOSSIER)},
        {QStringLiteral("LE_BQE_TIERS"), QString::number(L.LE_BQE_TIERS)},
        {QStringLiteral("LE_REGL"), TexteCopieWeb(QString(L.LE_REGL))},
        {QStringLiteral("LE_ORDRE"), QString::number(L.LE_ORDRE)},
        {QStringLiteral("LE_QTE"), ZUBValSQL::Monnaie(L.LE_QTE)},
        {QStringLiteral("UN_CODE"), TexteChampCopieWeb(L.UN_CODE)},
        {QStringLiteral("LE_CPT_TRF"), TexteChampCopieWeb(L.LE_CPT_TRF)},
        {QStringLiteral("CPT_CODE"), TexteChampCopieWeb(L.CPT_CODE)},
        {QStringLiteral("TVA_CODE"), TexteChampCopieWeb(L.TVA_CODE)},
        {QStringLiteral("LE_GED"), TexteChampCopieWeb(L.LE_GED)},
        {QStringLiteral("LE_LET_PARTIEL"), QString::number(BooleenEnEntier(L.LE_LET_PARTIEL))},
        {QStringLiteral("LE_QTE2"), ZUBValSQL::Monnaie(L.LE_QTE2)},
        {QStringLiteral("UN_CODE2"), TexteChampCopieWeb(L.UN_CODE2)},
        {QStringLiteral("LE_DATE_LET"), DateSerialSQL(L.LE_DATE_LET)},
        {QStringLiteral("LE_FACTURE"), TexteChampCopieWeb(L.LE_FACTURE)},
    };
}

void TGenererEcriture::CopierLigneWeb(const TLigneEcriture& L, bool Nouvelle, int LeCode)
{
    if (!DossierPublieSurWeb(false))
        return;
    TZUBTable& lignes = DataModuleBDDCompta().TableLIGNE_ECRITURE();
    const auto valeurs = ValeursLigneWeb(L, lignes.FieldByName(QStringLiteral("LE_DEB_PIV")).AsCurrency(),
                                         lignes.FieldByName(QStringLiteral("LE_CRE_PIV")).AsCurrency());
    TCopieWeb::AjouterCompte(L.CPT_CODE);
    bool modifier = false;
    if (ModuleCommun().ModeAccesClient())
        modifier = !Nouvelle;
    else
        modifier = ZUBBdd::ExisteValeur(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CODE_MDB"), LeCode);
    if (modifier) {
        ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), QStringLiteral("UPDATE LIGNE_ECRITURE SET ") + AffectationsCopieWeb(valeurs)
                                         + QStringLiteral(" WHERE (LE_CODE_MDB = ") + QString::number(LeCode) + u')');
        return;
    }
    InsererLigneWeb(valeurs, LeCode);
    if (CompteAnalytique(L.CPT_CODE))
        TCopieWeb::CopierAnalytiqueLigne(LeCode);
}

void TGenererEcriture::InsererLigneWeb(const QList<std::pair<QString, QString>>& Valeurs, int LeCode)
{
    QList<std::pair<QString, QString>> valeurs{{QStringLiteral("LE_CODE_MDB"), QString::number(LeCode)},
                                               {QStringLiteral("ECR_CODE"), QString::number(FEcriture.ECR_CODE_MYSQL)}};
    valeurs.append(Valeurs);
    ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), Insertion(QStringLiteral("LIGNE_ECRITURE"), valeurs));
}

void TGenererEcriture::ModifierEnteteWeb()
{
    ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), QStringLiteral("UPDATE ECRITURE SET ") + AffectationsCopieWeb(ValeursEnteteWeb())
                                     + QStringLiteral(" WHERE (ECR_CODE_MDB = ") + QString::number(FEcriture.ECR_CODE) + u')');
}

bool TGenererEcriture::TerminerCopieWeb()
{
    // The dossier's part first: the copy then takes what the dossier holds.
    TerminerChangementCharge();
    EnvoyerLettrageRetenu();
    // A change waiting for its caller's transaction sent nothing: the copy follows later, whole.
    const bool differee = FCopieWeb->Differee();
    const QString echec = FCopieWeb->Terminer();
    if (differee) {
        FPresenceNetvane.Oublier();
        return false;
    }
    if (echec.isEmpty())
        return true;
    // The copy holds the entry as it was before the change, or not at all.
    FPresenceNetvane.Oublier();
    ZubMessageDlg::Afficher(QStringLiteral("L'écriture %1 n'a pas pu être copiée dans la comptabilité en ligne : %2")
                                .arg(QString::number(FEcriture.ECR_CODE), echec),
                            mtWarning, {mbOK});
    return false;
}

void TGenererEcriture::CopierDansNetvane()
{
    CopierDansNetvane([this](bool Lettree) {
        EnregistrerRefusSuppressionWeb(FEcriture.ECR_CODE_MYSQL, FEcriture.ECR_CODE_MYSQL, Lettree);
    }, false, false, false);
}

void TGenererEcriture::RecopierDansNetvane(const QString& Tache, bool Balance, bool Lettrage)
{
    CopierDansNetvane([&Tache](bool) {
        if (!Tache.isEmpty())
            ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), Tache);
    }, true, Balance, Lettrage);
}

void TGenererEcriture::CopierDansNetvane(const std::function<void(bool Lettree)>& Tache, bool Reprise, bool Balance,
                                         bool Lettrage)
{
    // An older version left in the copy by a change that failed there is replaced; an entry the
    // copy holds as the dossier does is refused as present, and so is one carrying the portal's
    // lettering or reconciliation not yet integrated: replacing it would lose them.
    if (DossierPublieSurWeb(false) && FEcriture.ECR_CODE >= 1) {
        const int copie = ZUBBdd::RecupererValeurChampInteger(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                                              QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE_MDB"),
                                                              FEcriture.ECR_CODE, QStringLiteral("ECR_CODE"));
        const bool conforme = copie > 0 && CopieConformeAuDossier(copie);
        if (copie > 0 && !conforme && !TravailDuPortailEnAttente(copie)) {
            RemplacerDansNetvane(copie);
            return;
        }
        // A copy done again from its record finds the entry it copied with its task: done.
        if (conforme && Reprise)
            return;
    }
    ControlerCopieDansNetvane(FEcriture, EcrNetvaneExiste());
    // The entry reaches the copy whole or not at all: a failure leaves it absent, to be copied again.
    EcrireCopieEntiere(FEcriture.ECR_CODE, [this, &Tache, Balance, Lettrage] {
        InsererEnteteWeb(true);
        Tache(InsererLignesDansNetvane(false, Balance, Lettrage));
    });
    FPresenceNetvane.Definir(true, false);
}

bool TGenererEcriture::InsererLignesDansNetvane(bool Remplacement, bool Balance, bool Lettrage)
{
    bool lettree = false;
    for (const TLigneEcriture& ligne : LE) {
        TLigneEcriture l = ligne;
        TCopieWeb::AjouterCompte(l.CPT_CODE);
        if (!l.LE_LET.isEmpty()) {
            lettree = true;
            if (!Remplacement && !Lettrage)
                l.LE_LET.clear();
        }
        const auto [debit, credit] = PivotsLigneDossier(l.LE_CODE);
        // A line the copy's older version holds is rewritten in place: its key, and what the
        // copy hangs on it, stay.
        const QString ligneCopie = QStringLiteral("(ECR_CODE = %1) AND (LE_CODE_MDB = %2)")
                                       .arg(QString::number(FEcriture.ECR_CODE_MYSQL), QString::number(l.LE_CODE));
        if (Remplacement
            && ZUBBdd::CreerRequete(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                    QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE WHERE ") + ligneCopie, true)
                       ->Fields(0)
                       .AsInteger()
                   > 0)
            ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                                QStringLiteral("UPDATE LIGNE_ECRITURE SET ") + AffectationsCopieWeb(ValeursLigneWeb(l, debit, credit))
                                    + QStringLiteral(" WHERE ") + ligneCopie);
        else
            InsererLigneWeb(ValeursLigneWeb(l, debit, credit), l.LE_CODE);
        for (const QString& annexe : AnnexesLigneWeb(l.LE_CODE, QString::number(l.LE_CODE)))
            ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), annexe);
        if (Remplacement || Balance)
            DataModuleBDDCompta().MAJBalanceCopie(l.CPT_CODE, debit, credit, DateLigne(l.LE_JOUR));
        else
            MAJBalanceCopieLigne(l, DateLigne(l.LE_JOUR), debit, credit);
    }
    return lettree;
}
