// Which rows of the firm's common databases depend on which.
#include "U_RelationsCommuns.h"

// Dependents come before the tables that list them, because a TTableIntegrite receives its
// dependents when it is built. Here no listed dependent has dependents of its own, so a deletion
// started at a parent hands its key texts straight to them without reading further keys.
TIntegritesC_COMMUN::TIntegritesC_COMMUN(TZUBDataBase& ZUBDataBase) : TIntegritesBase(ZUBDataBase)
{
    for (const char* feuille : {"DOSSIER", "LETTRE_MAIL", "DOSSIER_COLLABORATEUR_SECURITE", "SECURITE_FONCTION",
                                "RACINE_REFERENCE", "RACINE_REFERENCE_NPC", "LIGNE_MODELE_MULTI_TR", "PARITES_JOUR"})
        Declarer(QString::fromLatin1(feuille));
    // Two entries that differ in their last argument, since a node holds a single set of referring
    // field names. SECURITE has to list both, or a deletion would miss the rows found through the
    // other field.
    Declarer(QStringLiteral("DOSSIER_SECU_EVOLUTION"), {}, QStringLiteral("SECU_CODE"));
    Declarer(QStringLiteral("DOSSIER_SECU_EVOLUTION__2"), {}, QStringLiteral("DSE_SECU_EVO"));

    Declarer(QStringLiteral("CABINET"), {QStringLiteral("DOSSIER"), QStringLiteral("LETTRE_MAIL")});
    Declarer(QStringLiteral("SECURITE"), {QStringLiteral("DOSSIER_COLLABORATEUR_SECURITE"), QStringLiteral("SECURITE_FONCTION"),
                                          QStringLiteral("DOSSIER_SECU_EVOLUTION"), QStringLiteral("DOSSIER_SECU_EVOLUTION__2")});
    // The same entry is listed by SECURITE and by COLLABORATEUR. It is declared without field
    // names, so the fields matched follow the parent the deletion comes from.
    Declarer(QStringLiteral("COLLABORATEUR"), {QStringLiteral("DOSSIER_COLLABORATEUR_SECURITE")});
    Declarer(QStringLiteral("FONCTION"), {QStringLiteral("SECURITE_FONCTION")});
    Declarer(QStringLiteral("PLAN_REFERENCE"), {QStringLiteral("RACINE_REFERENCE")});
    // A separate entry with its own list: a deletion started at PLAN_REFERENCE does not reach
    // RACINE_REFERENCE_NPC, nor the reverse.
    Declarer(QStringLiteral("PLAN_REFERENCE__2"), {QStringLiteral("RACINE_REFERENCE_NPC")});
    Declarer(QStringLiteral("MODELE_MULTI_TR"), {QStringLiteral("LIGNE_MODELE_MULTI_TR")});
    Declarer(QStringLiteral("PARITES"), {QStringLiteral("PARITES_JOUR")});
}

TIntegritesC_COMPTA::TIntegritesC_COMPTA(TZUBDataBase& ZUBDataBase) : TIntegritesBase(ZUBDataBase)
{
    for (const char* feuille : {"BANQUE_TIERS", "RECO_TIERS", "RACINE_CYCLE", "INT_IMMO_DETAIL", "LIGNE_TYPE",
                                "LIGNE_PLAN_ECHEANCIER", "INFOS_MODELE"})
        Declarer(QString::fromLatin1(feuille));
    // The order of the list is the order of deletion: BANQUE_TIERS, then RECO_TIERS, then TIERS
    // itself.
    Declarer(QStringLiteral("TIERS"), {QStringLiteral("BANQUE_TIERS"), QStringLiteral("RECO_TIERS")});
    Declarer(QStringLiteral("CYCLE"), {QStringLiteral("RACINE_CYCLE")});
    Declarer(QStringLiteral("INT_IMMO"), {QStringLiteral("INT_IMMO_DETAIL")});
    Declarer(QStringLiteral("ECRITURE_TYPE"), {QStringLiteral("LIGNE_TYPE")});
    Declarer(QStringLiteral("PLAN_ECHEANCIER"), {QStringLiteral("LIGNE_PLAN_ECHEANCIER")});
    Declarer(QStringLiteral("MODELE"), {QStringLiteral("INFOS_MODELE")});
}

TIntegritesC_GRPERS::TIntegritesC_GRPERS(TZUBDataBase& ZUBDataBase) : TIntegritesBase(ZUBDataBase)
{
    Declarer(QStringLiteral("QUESTION_LETTRE"));
    Declarer(QStringLiteral("QUESTION"), {QStringLiteral("QUESTION_LETTRE")});
}

TIntegritesC_PLAQPERS::TIntegritesC_PLAQPERS(TZUBDataBase& ZUBDataBase) : TIntegritesBase(ZUBDataBase)
{
    for (const char* feuille : {"ETAT_ENCHAINEMENT", "ETAT_REGROUPEMENT", "ETAT_REGROUPEMENT_NPC"})
        Declarer(QString::fromLatin1(feuille));
    Declarer(QStringLiteral("ETAT"), {QStringLiteral("ETAT_ENCHAINEMENT"), QStringLiteral("ETAT_REGROUPEMENT"),
                                      QStringLiteral("ETAT_REGROUPEMENT_NPC")});
    // ETAT_ENCHAINEMENT hangs from both ETAT and ENCHAINEMENT, so its rows go with whichever of
    // the two is deleted.
    Declarer(QStringLiteral("ENCHAINEMENT"), {QStringLiteral("ETAT_ENCHAINEMENT")});
    Declarer(QStringLiteral("REGROUPEMENT"), {QStringLiteral("ETAT_REGROUPEMENT")});
    Declarer(QStringLiteral("REGROUPEMENT__2"), {QStringLiteral("ETAT_REGROUPEMENT_NPC")});
}
