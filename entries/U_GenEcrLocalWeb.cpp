// The in-memory generator's statements for the dossier's web copy: queued while the entry is, or
// is to be, in the copy, written by the synchronisation with the codes it obtains in place of the
// placeholders. Every text is a copy value (U_ValeursCopieWeb.h).

#include "U_GenEcrLocal.h"

#include "D_BDDCompta.h"
#include "U_CompteWeb.h"
#include "U_GenEcrSuppression.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsDivers.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBBdd.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

namespace {

QString Entier(qint64 Valeur) { return QString::number(Valeur); }

QString Texte(const QString& Valeur) { return TexteCopieWeb(Valeur); }

QString Lettre(QChar Valeur) { return TexteCopieWeb(Valeur.isNull() ? QString() : QString(Valeur)); }

// A date as the double-quoted "y-m-d" the copy's DATE columns read.
QString DateTexte(TDateTime D)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(D, annee, mois, jour);
    return u'"' + Entier(annee) + u'-' + Entier(mois) + u'-' + Entier(jour) + u'"';
}

} // namespace

void TGenererEcritureLocale::InitialiserNetvane()
{
    if (FInitNetvane) return;
    const TPresenceCopie presence =
        FEcriture.ECR_CODE > 0 ? PresenceDansCopie(FEcriture.ECR_CODE) : TPresenceCopie();
    if (DossierPublieSurWeb(false)) FEcriture.ECR_CODE_MYSQL = presence.EcrCodeMySQL;
    FEcrNetvaneExiste = presence.Existe;
    FEcrNetvaneSupprime = presence.Supprimee;
    FInitNetvane = true;
}

bool TGenererEcritureLocale::EcrNetvaneExiste()
{
    InitialiserNetvane();
    return FEcrNetvaneExiste;
}

bool TGenererEcritureLocale::EcrNetvaneSupprime()
{
    InitialiserNetvane();
    return FEcrNetvaneSupprime;
}

bool TGenererEcritureLocale::IgnorerSynchroMySQL()
{
    return EcrNetvaneSupprime() || !EcrNetvaneExiste();
}

void TGenererEcritureLocale::MettreEnFileEnteteWeb(const TEcriture& Entete, bool Insertion)
{
    const QStringList valeurs{Entier(Entete.ECR_ANNEE), Entier(Entete.ECR_MOIS), Lettre(Entete.ECR_MON),
                              Entier(BooleenEnEntier(Entete.ECR_EXT)), Texte(Entete.ECR_REF), Texte(Entete.JNL_CODE),
                              Texte(Entete.ECR_GED)};
    if (!Insertion) {
        const QStringList colonnes{QStringLiteral("ECR_ANNEE"), QStringLiteral("ECR_MOIS"), QStringLiteral("ECR_MON"),
                                   QStringLiteral("ECR_EXT"),   QStringLiteral("ECR_REF"),  QStringLiteral("JNL_CODE"),
                                   QStringLiteral("ECR_GED")};
        TValeursCopieWeb affectations;
        for (qsizetype i = 0; i < colonnes.size(); ++i) affectations.append({colonnes[i], valeurs[i]});
        FDonnees.EcrituresVistane.append({Entete.ECR_CODE, QStringLiteral("UPDATE ECRITURE SET ") + AffectationsCopieWeb(affectations) +
                                                               QStringLiteral(" WHERE (ECR_CODE_MDB = ") +
                                                               PlaceEcriture(Entete.ECR_CODE) + u')'});
        return;
    }
    QString colonnes = QStringLiteral("ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_EXT, ECR_REF, JNL_CODE, ECR_GED, ECR_CODE_MDB, "
                                      "ECR_CODE_TEMP");
    QStringList tous = valeurs;
    tous << PlaceEcriture(Entete.ECR_CODE) << Entier(Entete.ECR_CODE);
    if (ModuleCommun().ModeAccesClient()) {
        colonnes += QStringLiteral(", ECR_NETVANE");
        tous << DateCopieWeb(Entete.ECR_NETVANE);
    }
    tous << PlaceRun();
    FDonnees.EcrituresVistane.append({Entete.ECR_CODE, QStringLiteral("INSERT INTO ECRITURE (") + colonnes +
                                                           QStringLiteral(", ECR_THREADID) VALUES(") + tous.join(QStringLiteral(", ")) +
                                                           u')'});
}

// The row's update, then its insert when the copy lacks it: a line changed again before the
// synchronisation is written once and updated after.
void TGenererEcritureLocale::MettreEnFileLigneWeb(const TLigneEcriture& L, Currency DebPiv, Currency CrePiv)
{
    TValeursCopieWeb valeurs{
        {QStringLiteral("LE_JOUR"), Entier(L.LE_JOUR)},
        {QStringLiteral("LE_PIECE"), Texte(L.LE_PIECE)},
        {QStringLiteral("LE_LIB"), Texte(L.LE_LIB)},
        {QStringLiteral("LE_LET"), Texte(L.LE_LET)},
        {QStringLiteral("LE_LETP1"), Entier(BooleenEnEntier(L.LE_LETP1))},
        {QStringLiteral("LE_ANC"), DateTexte(L.LE_ANC)},
        {QStringLiteral("LE_RAPP"), DateTexte(L.LE_RAPP)},
        {QStringLiteral("LE_DEB_ORG"), ZUBValSQL::Monnaie(L.LE_DEB_ORG)},
        {QStringLiteral("LE_CRE_ORG"), ZUBValSQL::Monnaie(L.LE_CRE_ORG)},
        {QStringLiteral("LE_DEB_PIV"), ZUBValSQL::Monnaie(DebPiv)},
        {QStringLiteral("LE_CRE_PIV"), ZUBValSQL::Monnaie(CrePiv)},
        {QStringLiteral("LE_VAL_ECR"), Entier(L.LE_VAL_ECR)},
        {QStringLiteral("LE_FOLIO"), Entier(L.LE_FOLIO)},
        {QStringLiteral("LE_BQE_DOSSIER"), Entier(L.LE_BQE_DOSSIER)},
        {QStringLiteral("LE_BQE_TIERS"), Entier(L.LE_BQE_TIERS)},
        {QStringLiteral("LE_REGL"), Lettre(L.LE_REGL)},
        {QStringLiteral("LE_ORDRE"), Entier(L.LE_ORDRE)},
        {QStringLiteral("LE_QTE"), ZUBValSQL::Monnaie(L.LE_QTE)},
        {QStringLiteral("UN_CODE"), Texte(L.UN_CODE)},
        {QStringLiteral("LE_CPT_TRF"), Texte(L.LE_CPT_TRF)},
        {QStringLiteral("CPT_CODE"), Texte(L.CPT_CODE)},
        {QStringLiteral("TVA_CODE"), Texte(L.TVA_CODE)},
        {QStringLiteral("LE_GED"), Texte(L.LE_GED)},
        {QStringLiteral("LE_LET_PARTIEL"), Entier(BooleenEnEntier(L.LE_LET_PARTIEL))},
        {QStringLiteral("LE_QTE2"), ZUBValSQL::Monnaie(L.LE_QTE2)},
        {QStringLiteral("UN_CODE2"), Texte(L.UN_CODE2)},
        {QStringLiteral("LE_FACTURE"), Texte(L.LE_FACTURE)},
    };
    const QString ligne = PlaceLigne(L.LE_CODE);
    const bool construite = FEcriture.ECR_CODE < 0;
    const QString ecriture = construite ? PlaceEcriture(FEcriture.ECR_CODE) : Entier(FEcriture.ECR_CODE_MYSQL);
    FDonnees.LignesVistane.append({FEcriture.ECR_CODE, QStringLiteral("UPDATE LIGNE_ECRITURE SET ") +
                                                           AffectationsCopieWeb(valeurs) +
                                                           QStringLiteral(" WHERE (LE_CODE_MDB = ") + ligne + u')'});
    valeurs.append({QStringLiteral("LE_CODE_MDB"), ligne});
    valeurs.append({QStringLiteral("ECR_CODE"), ecriture});
    FDonnees.LignesVistane.append({FEcriture.ECR_CODE, QStringLiteral("INSERT INTO LIGNE_ECRITURE (") + ColonnesCopieWeb(valeurs) +
                                                           QStringLiteral(") SELECT ") + LitterauxCopieWeb(valeurs) +
                                                           QStringLiteral(" FROM DUAL WHERE NOT EXISTS (SELECT * FROM "
                                                                          "LIGNE_ECRITURE WHERE LE_CODE_MDB = ") +
                                                           ligne + QStringLiteral(" LIMIT 1)")});
}

// The account's row of the chart, inserted when the copy lacks it; read once per hand-over.
void TGenererEcritureLocale::MettreEnFileCompteWeb(const QString& CptCode)
{
    if (FDonnees.ComptesVistane.contains(CptCode)) return;
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    ZUBBdd::BloquerTables({&comptes});
    try {
        if (comptes.FindKey({Variant(CptCode)}))
            FDonnees.ComptesVistane.insert(CptCode, QStringLiteral("INSERT IGNORE") + InstructionAjoutCompteWeb(comptes).mid(6));
    } catch (...) {
        ZUBBdd::DebloquerTables({&comptes});
        throw;
    }
    ZUBBdd::DebloquerTables({&comptes});
}

void TGenererEcritureLocale::MettreEnFileLienWeb(const QString& Colonne, const QString& Valeur, int Code, bool Ligne)
{
    if (ExportIN() || !DossierPublieSurWeb(false)) return;
    const QString affectation = Colonne + QStringLiteral(" = ") + Texte(Valeur);
    if (Ligne) {
        const auto it = FDonnees.Lignes.find(Code);
        FDonnees.LignesVistane.append({it == FDonnees.Lignes.end() ? FEcriture.ECR_CODE : it->second.ECR_CODE,
                                       QStringLiteral("UPDATE LIGNE_ECRITURE SET ") + affectation +
                                           QStringLiteral(" WHERE (LE_CODE_MDB = ") + PlaceLigne(Code) + u')'});
    } else {
        FDonnees.EcrituresVistane.append({Code, QStringLiteral("UPDATE ECRITURE SET ") + affectation +
                                                    QStringLiteral(" WHERE (ECR_CODE_MDB = ") + PlaceEcriture(Code) + u')'});
    }
}
