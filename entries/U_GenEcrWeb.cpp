// The generator's statements for the dossier's web copy, and what it knows of the current entry's
// presence there. Statements are sent only while the copy is published.

#include "U_GenEcrGenerateur.h"

#include "D_BDDCompta.h"
#include "U_Analytique.h"
#include "U_ModulesDonnees.h"
#include "U_GenEcrSuppression.h"
#include "U_GenEcrCopieWeb.h"
#include "U_GenEcrRepartition.h"
#include "EGestion.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

TZUBDataBase& Copie()
{
    return DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
}

// Jet literals: the engine rewrites them for the copy's server, escapes included.
QString Texte(const QString& Valeur)
{
    return ZUBValSQLJet::Texte(Valeur);
}

} // namespace

void TGenererEcriture::InitialiserNetvane()
{
    if (FInitNetvane)
        return;
    if (DossierPublieSurWeb(false)) {
        FEcriture.ECR_CODE_MYSQL = ZUBBdd::RecupererValeurChampInteger(Copie(), QStringLiteral("ECRITURE"),
                                                                       QStringLiteral("ECR_CODE_MDB"),
                                                                       FEcriture.ECR_CODE, QStringLiteral("ECR_CODE"));
        FEcrNetvaneExiste = FEcriture.ECR_CODE_MYSQL != 0;
        FEcrNetvaneSupprime = !FEcrNetvaneExiste && SynchroCCOREnAttente(FEcriture.ECR_CODE);
    } else {
        FEcrNetvaneExiste = false;
        FEcrNetvaneSupprime = false;
    }
    FInitNetvane = true;
}

bool TGenererEcriture::EcrNetvaneExiste()
{
    InitialiserNetvane();
    return FEcrNetvaneExiste;
}

bool TGenererEcriture::EcrNetvaneSupprime()
{
    InitialiserNetvane();
    return FEcrNetvaneSupprime;
}

bool TGenererEcriture::IgnorerSynchroMySQL()
{
    return EcrNetvaneSupprime() || !EcrNetvaneExiste();
}

void TGenererEcriture::InsererEnteteWeb(bool AvecDateNetvane)
{
    const QString valeurs = QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8")
                                .arg(QString::number(FEcriture.ECR_ANNEE), QString::number(FEcriture.ECR_MOIS),
                                     Texte(QString(FEcriture.ECR_MON)), QString::number(BooleenEnEntier(FEcriture.ECR_EXT)),
                                     Texte(FEcriture.ECR_REF), Texte(FEcriture.JNL_CODE), Texte(FEcriture.ECR_GED),
                                     QString::number(FEcriture.ECR_CODE));
    QString requete;
    if (AvecDateNetvane) {
        int annee = 0, mois = 0, jour = 0;
        DecodeDate(FEcriture.ECR_NETVANE, annee, mois, jour);
        requete = QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_EXT, ECR_REF, JNL_CODE, "
                                 "ECR_GED, ECR_CODE_MDB, ECR_NETVANE) VALUES(%1, DATE('%2-%3-%4'))")
                      .arg(valeurs, QString::number(annee), QString::number(mois), QString::number(jour));
    } else {
        requete = QStringLiteral("INSERT INTO ECRITURE (ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_EXT, ECR_REF, JNL_CODE, "
                                 "ECR_GED, ECR_CODE_MDB) VALUES(%1)")
                      .arg(valeurs);
    }
    ZUBBdd::ExecuterSQL(Copie(), requete);
    auto code = ZUBBdd::CreerRequete(Copie(), QStringLiteral("SELECT LAST_INSERT_ID() AS CODE"), true);
    FEcriture.ECR_CODE_MYSQL = code->FieldByName(QStringLiteral("CODE")).AsInteger();
}

QList<std::pair<QString, QString>> TGenererEcriture::ValeursLigneWeb(const TLigneEcriture& L, Currency DebPiv,
                                                                    Currency CrePiv) const
{
    return {
        {QStringLiteral("LE_JOUR"), QString::number(L.LE_JOUR)},
        {QStringLiteral("LE_PIECE"), Texte(L.LE_PIECE)},
        {QStringLiteral("LE_LIB"), Texte(L.LE_LIB)},
        {QStringLiteral("LE_LET"), Texte(L.LE_LET)},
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
        {QStringLiteral("LE_REGL"), Texte(QString(L.LE_REGL))},
        {QStringLiteral("LE_ORDRE"), QString::number(L.LE_ORDRE)},
        {QStringLiteral("LE_QTE"), ZUBValSQL::Monnaie(L.LE_QTE)},
        {QStringLiteral("UN_CODE"), Texte(L.UN_CODE)},
        {QStringLiteral("LE_CPT_TRF"), Texte(L.LE_CPT_TRF)},
        {QStringLiteral("CPT_CODE"), Texte(L.CPT_CODE)},
        {QStringLiteral("TVA_CODE"), Texte(L.TVA_CODE)},
        {QStringLiteral("LE_GED"), Texte(L.LE_GED)},
        {QStringLiteral("LE_LET_PARTIEL"), QString::number(BooleenEnEntier(L.LE_LET_PARTIEL))},
        {QStringLiteral("LE_QTE2"), ZUBValSQL::Monnaie(L.LE_QTE2)},
        {QStringLiteral("UN_CODE2"), Texte(L.UN_CODE2)},
        {QStringLiteral("LE_DATE_LET"), DateSerialSQL(L.LE_DATE_LET)},
        {QStringLiteral("LE_FACTURE"), Texte(L.LE_FACTURE)},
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
        modifier = ZUBBdd::ExisteValeur(Copie(), QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_CODE_MDB"), LeCode);
    if (modifier) {
        QStringList affectations;
        for (const auto& [colonne, valeur] : valeurs)
            affectations << colonne + QStringLiteral(" = ") + valeur;
        ZUBBdd::ExecuterSQL(Copie(), QStringLiteral("UPDATE LIGNE_ECRITURE SET %1 WHERE (LE_CODE_MDB = %2)")
                                         .arg(affectations.join(QStringLiteral(", ")), QString::number(LeCode)));
        return;
    }
    QStringList colonnes{QStringLiteral("LE_CODE_MDB"), QStringLiteral("ECR_CODE")};
    QStringList litteraux{QString::number(LeCode), QString::number(FEcriture.ECR_CODE_MYSQL)};
    for (const auto& [colonne, valeur] : valeurs) {
        colonnes << colonne;
        litteraux << valeur;
    }
    ZUBBdd::ExecuterSQL(Copie(), QStringLiteral("INSERT INTO LIGNE_ECRITURE (%1) VALUES(%2)")
                                     .arg(colonnes.join(QStringLiteral(", ")), litteraux.join(QStringLiteral(", "))));
    if (CompteAnalytique(L.CPT_CODE))
        TCopieWeb::CopierAnalytiqueLigne(LeCode);
}

void TGenererEcriture::ModifierEnteteWeb()
{
    ZUBBdd::ExecuterSQL(Copie(), QStringLiteral("UPDATE ECRITURE SET ECR_ANNEE = %1, ECR_MOIS = %2, ECR_MON = %3, "
                                                "ECR_EXT = %4, ECR_REF = %5, JNL_CODE = %6, ECR_GED = %7 WHERE "
                                                "(ECR_CODE_MDB = %8)")
                                     .arg(QString::number(FEcriture.ECR_ANNEE), QString::number(FEcriture.ECR_MOIS),
                                          Texte(QString(FEcriture.ECR_MON)),
                                          QString::number(BooleenEnEntier(FEcriture.ECR_EXT)), Texte(FEcriture.ECR_REF),
                                          Texte(FEcriture.JNL_CODE), Texte(FEcriture.ECR_GED),
                                          QString::number(FEcriture.ECR_CODE)));
}

void TGenererEcriture::CopierDansNetvane()
{
    auto refuser = [](const QString& Raison) {
        throw EGestion(QStringLiteral("Copie d'écriture impossible. %1").arg(Raison));
    };
    if (!DossierPublieSurWeb(false))
        refuser(QStringLiteral("Pas de connexion au dossier Webvane ou Dossier publié avec une date arrêtée (mode photo) !"));
    if (FEcriture.ECR_CODE < 1)
        refuser(QStringLiteral("Ecriture non chargée !"));
    if (ZUBBdd::ExisteValeur(Copie(), QStringLiteral("ECRITURE"), QStringLiteral("ECR_CODE_MDB"), FEcriture.ECR_CODE)
        || EcrNetvaneExiste())
        refuser(QStringLiteral("Ecriture déjà présente dans Netvane !"));
    if (!ZUBBdd::ExisteValeur(Copie(), QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE"), FEcriture.JNL_CODE))
        refuser(QStringLiteral("Journal Netvane introuvable !"));

    InsererEnteteWeb(true);
    FEcrNetvaneExiste = true;
    FInitNetvane = true;
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    bool lettree = false;
    for (const TLigneEcriture& ligne : LE) {
        TLigneEcriture l = ligne;
        TCopieWeb::AjouterCompte(l.CPT_CODE);
        if (!l.LE_LET.isEmpty()) {
            lettree = true;
            l.LE_LET.clear();
        }
        QStringList colonnes{QStringLiteral("LE_CODE_MDB"), QStringLiteral("ECR_CODE")};
        QStringList litteraux{QString::number(l.LE_CODE), QString::number(FEcriture.ECR_CODE_MYSQL)};
        for (const auto& [colonne, valeur] : ValeursLigneWeb(l, l.LE_DEB_ORG, l.LE_CRE_ORG)) {
            colonnes << colonne;
            litteraux << valeur;
        }
        ZUBBdd::ExecuterSQL(Copie(), QStringLiteral("INSERT INTO LIGNE_ECRITURE (%1) VALUES(%2)")
                                         .arg(colonnes.join(QStringLiteral(", ")), litteraux.join(QStringLiteral(", "))));
        if (dm.ParNetvane())
            dm.MAJBalanceMySQL(l.CPT_CODE, dm.TrouverCycle(l.CPT_CODE), TypeCompte(l.CPT_CODE), l.LE_DEB_ORG,
                               l.LE_CRE_ORG, DateLigne(l.LE_JOUR));
    }
    const QString sujet = QStringLiteral("Annulation de suppression.");
    const QString note = lettree ? QStringLiteral("La suppression de cette écriture Netvane a été refusée par le cabinet. "
                                                  "Veuillez vérifier le lettrage.")
                                 : QStringLiteral("La suppression de cette écriture Netvane a été refusée par le cabinet.");
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(Date(), annee, mois, jour);
    // The task's key is the one its insert created.
    const int tache = ZUBBdd::ExecuterSQLInsert(
        QStringLiteral("DB_D_COMPTA"),
        QStringLiteral("INSERT INTO TACHE (TA_DATE_CREATION, TA_SUJET, TA_NOTE, TA_TERMINE, TA_AVANCEMENT, TA_CATEGORIE, "
                       "ECR_CODE) VALUES(DATESERIAL(%1, %2, %3), %4, %5, FALSE, 0, \"Client\", %6)")
            .arg(QString::number(annee), QString::number(mois), QString::number(jour), ZUBValSQLJet::Texte(sujet),
                 ZUBValSQLJet::Texte(note), QString::number(FEcriture.ECR_CODE_MYSQL)),
        true);
    ZUBBdd::ExecuterSQL(Copie(), QStringLiteral("INSERT INTO TACHE (TA_CODE, TA_DATE_CREATION, TA_SUJET, TA_NOTE, "
                                                "TA_TERMINE, TA_AVANCEMENT, TA_CATEGORIE, ECR_CODE) VALUES(%1, "
                                                "DATE('%2-%3-%4'), %5, %6, 0, 0, \"Client\", %7)")
                                     .arg(QString::number(tache), QString::number(annee), QString::number(mois),
                                          QString::number(jour), Texte(sujet), Texte(note),
                                          QString::number(FEcriture.ECR_CODE_MYSQL)));
}
