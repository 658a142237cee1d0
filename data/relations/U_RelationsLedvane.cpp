// Which rows of a dossier's databases depend on which.
#include "U_RelationsLedvane.h"

// The declarations climb from the leaves through the line tables to COMPTE and JOURNAL, each name
// standing before the entry that lists it. A new table has to keep that order, since a node is
// given its dependents at construction.
TIntegritesD_COMPTA::TIntegritesD_COMPTA(TZUBDataBase& ZUBDataBase) : TIntegritesBase(ZUBDataBase)
{
    for (const char* feuille : {"PARAM_FEUILLE_SAISIE", "DOCUMENT_COMPTE", "BALANCE", "ARCHIVAGE", "ARCHIVAGE_NOTES",
                                "LIGNE_BORDEREAU", "ANALYTIQUE", "ECHEANCE", "LIGNE_TVA_ENCAISSEMENT",
                                "LIGNE_TVA_DECAISSEMENT", "HISTO_ANALYTIQUE", "BANQUE", "RECO_TIERS", "ARCHIVAGE_ANALYTIQUE",
                                "NOTES_TIERS", "REGUL_TVA", "DUS_TVA", "ENC_TVA", "DEC_TVA", "SAISIE_HT", "DETAIL_SOC_MEMBRE",
                                "INFOS_MODELE", "LIGNE_DIVIDENDE", "BUDGET", "LIGNE_REPARTITION", "LIGNE_TYPE",
                                "UNITE_COMPTE", "IMMEUBLE"})
        Declarer(QString::fromLatin1(feuille));
    // The last argument names the referring field where it differs from the parent's key name.
    // AUTRE_COMPTE_HT has two such fields, CPT_CODE and ACH_CPT_CODE, and needs an entry for each,
    // because a node holds one set of referring names.
    Declarer(QStringLiteral("AUTRE_COMPTE_HT"), {}, QStringLiteral("CPT_CODE"));
    Declarer(QStringLiteral("AUTRE_COMPTE_HT__2"), {}, QStringLiteral("ACH_CPT_CODE"));
    Declarer(QStringLiteral("COMPTE_STOCK"), {}, QStringLiteral("CPT_CODE"));
    Declarer(QStringLiteral("CLT_MT_FORCE_ECHEANCE"), {}, QStringLiteral("MFE_CPT"));
    Declarer(QStringLiteral("FOURN_MT_FORCE_ECHEANCE"), {}, QStringLiteral("FMFE_CPT"));
    Declarer(QStringLiteral("USUFRUITIER"), {}, QStringLiteral("USU_CODE_NUPRO"));

    // An entry in the middle of a chain: when it is reached from ECRITURE or COMPTE, its own keys
    // are read in batches so that these four tables can be cleared before its rows.
    Declarer(QStringLiteral("LIGNE_ECRITURE"), {QStringLiteral("ANALYTIQUE"), QStringLiteral("ECHEANCE"),
                                                QStringLiteral("LIGNE_TVA_ENCAISSEMENT"), QStringLiteral("LIGNE_TVA_DECAISSEMENT")});
    Declarer(QStringLiteral("HISTO_LIGNE_ECRITURE"), {QStringLiteral("HISTO_ANALYTIQUE")});
    // COMPTE lists this entry, so deleting a COMPTE row also removes BANQUE and RECO_TIERS rows,
    // through the keys of the TIERS rows found.
    Declarer(QStringLiteral("TIERS"), {QStringLiteral("BANQUE"), QStringLiteral("RECO_TIERS")});
    Declarer(QStringLiteral("BORDEREAU"), {QStringLiteral("LIGNE_BORDEREAU")});
    Declarer(QStringLiteral("ECRITURE"), {QStringLiteral("LIGNE_ECRITURE")});
    Declarer(QStringLiteral("HISTO_ECRITURE"), {QStringLiteral("HISTO_LIGNE_ECRITURE")});
    Declarer(QStringLiteral("LIGNE_CERFA_TVA"), {QStringLiteral("SAISIE_HT")});
    // LIGNE_CERFA_TVA brings SAISIE_HT with it, so that branch goes down two levels, while the
    // four other dependents end here.
    Declarer(QStringLiteral("CERFA_TVA"), {QStringLiteral("REGUL_TVA"), QStringLiteral("DUS_TVA"), QStringLiteral("ENC_TVA"),
                                           QStringLiteral("DEC_TVA"), QStringLiteral("LIGNE_CERFA_TVA")});
    // A key change on COMPTE rewrites the referring fields of the entries listed here and goes no
    // deeper. A deletion goes on below LIGNE_ECRITURE, HISTO_LIGNE_ECRITURE and TIERS, the ones
    // that have dependents.
    Declarer(QStringLiteral("COMPTE"),
             {QStringLiteral("PARAM_FEUILLE_SAISIE"), QStringLiteral("AUTRE_COMPTE_HT"), QStringLiteral("AUTRE_COMPTE_HT__2"),
              QStringLiteral("DOCUMENT_COMPTE"), QStringLiteral("BALANCE"), QStringLiteral("ARCHIVAGE"),
              QStringLiteral("ARCHIVAGE_NOTES"), QStringLiteral("LIGNE_BORDEREAU"), QStringLiteral("LIGNE_ECRITURE"),
              QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("TIERS"), QStringLiteral("ARCHIVAGE_ANALYTIQUE"),
              QStringLiteral("COMPTE_STOCK"), QStringLiteral("NOTES_TIERS")});
    // The chain through ECRITURE is four tables deep: JOURNAL, ECRITURE, LIGNE_ECRITURE, then
    // ANALYTIQUE and its siblings. Within a batch the deletion runs backwards along it, and the
    // JOURNAL row goes last. LIGNE_ECRITURE is reached by way of ECRITURE here, but directly from
    // COMPTE.
    Declarer(QStringLiteral("JOURNAL"), {QStringLiteral("BORDEREAU"), QStringLiteral("HISTO_ECRITURE"), QStringLiteral("ECRITURE")});
    Declarer(QStringLiteral("LISTE_SOCIETE_MEMBRE"), {QStringLiteral("DETAIL_SOC_MEMBRE")});
    Declarer(QStringLiteral("MODELE"), {QStringLiteral("INFOS_MODELE")});
    Declarer(QStringLiteral("DIVIDENDE"), {QStringLiteral("LIGNE_DIVIDENDE")});
    Declarer(QStringLiteral("BUDGET_SECTION"), {QStringLiteral("BUDGET")});
    Declarer(QStringLiteral("CLE_REPARTITION"), {QStringLiteral("LIGNE_REPARTITION")});
    Declarer(QStringLiteral("ECRITURE_TYPE"), {QStringLiteral("LIGNE_TYPE")});
    Declarer(QStringLiteral("UNITE"), {QStringLiteral("UNITE_COMPTE")});
    Declarer(QStringLiteral("CLT_MT_FORCE"), {QStringLiteral("CLT_MT_FORCE_ECHEANCE")});
    Declarer(QStringLiteral("FOURN_MT_FORCE"), {QStringLiteral("FOURN_MT_FORCE_ECHEANCE")});
    Declarer(QStringLiteral("ASSOCIE"), {QStringLiteral("USUFRUITIER")});
    Declarer(QStringLiteral("LISTE_IMMEUBLE_ENTITE"), {QStringLiteral("IMMEUBLE")});
}

// A reduced form of the TIntegritesD_COMPTA tree: each list here equals the list of the same name
// there or is a part of it. The two are declared separately, so a relation added to one does not
// appear in the other.
TIntegritesVISTANE::TIntegritesVISTANE(TZUBDataBase& ZUBDataBase) : TIntegritesBase(ZUBDataBase)
{
    for (const char* feuille : {"BALANCE", "ARCHIVAGE", "ARCHIVAGE_ANALYTIQUE", "ANALYTIQUE", "ECHEANCE", "HISTO_ANALYTIQUE"})
        Declarer(QString::fromLatin1(feuille));
    Declarer(QStringLiteral("LIGNE_ECRITURE"), {QStringLiteral("ANALYTIQUE"), QStringLiteral("ECHEANCE")});
    Declarer(QStringLiteral("HISTO_LIGNE_ECRITURE"), {QStringLiteral("HISTO_ANALYTIQUE")});
    Declarer(QStringLiteral("ECRITURE"), {QStringLiteral("LIGNE_ECRITURE")});
    Declarer(QStringLiteral("HISTO_ECRITURE"), {QStringLiteral("HISTO_LIGNE_ECRITURE")});
    Declarer(QStringLiteral("COMPTE"), {QStringLiteral("BALANCE"), QStringLiteral("ARCHIVAGE"), QStringLiteral("LIGNE_ECRITURE"),
                                        QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("ARCHIVAGE_ANALYTIQUE")});
    Declarer(QStringLiteral("JOURNAL"), {QStringLiteral("HISTO_ECRITURE"), QStringLiteral("ECRITURE")});
}

TIntegritesD_IMMO::TIntegritesD_IMMO(TZUBDataBase& ZUBDataBase) : TIntegritesBase(ZUBDataBase)
{
    for (const char* feuille : {"IMMO_MANUELLES_FIS", "IMMO_MANUELLES", "CESSION", "ARCHIVAGE_IMMO"})
        Declarer(QString::fromLatin1(feuille));
    // One level only: the key texts of IMMOBILISATIONS serve its four dependents directly, in the
    // order listed.
    Declarer(QStringLiteral("IMMOBILISATIONS"), {QStringLiteral("IMMO_MANUELLES_FIS"), QStringLiteral("IMMO_MANUELLES"),
                                                 QStringLiteral("CESSION"), QStringLiteral("ARCHIVAGE_IMMO")});
}

TIntegritesD_REVISION::TIntegritesD_REVISION(TZUBDataBase& ZUBDataBase) : TIntegritesBase(ZUBDataBase)
{
    for (const char* feuille : {"REMBOURSEMENT", "DEBLOCAGE", "AMORTISSEMENT", "SUSPENSION", "LE_SUPPL", "LE_CREANCE",
                                "ABO_REPART_MASQUE", "TS_TAXE_SALARIE", "LIGNE_VMP", "GUIDE_REVISION", "CHARGES_SOCIALES",
                                "CHARGE_PERIODIQUE", "MARGE_ANALYSE", "SUB_ETAL", "CB_ECHEANCIER", "TC_ARCHIVAGE"})
        Declarer(QString::fromLatin1(feuille));
    Declarer(QStringLiteral("DPI_STOCK_UTIL"), {}, QStringLiteral("DS_CODE"));
    Declarer(QStringLiteral("DPI_STOCK_UTIL__2"), {}, QStringLiteral("DS_CODE_UTIL"));
    // This entry and the next are dependents and parents at once, so they stand after the leaves
    // and before ABO_REPART and TS_ETABLISSEMENT, which list them.
    Declarer(QStringLiteral("ABO_REPART_DET"), {QStringLiteral("ABO_REPART_MASQUE")});
    Declarer(QStringLiteral("TS_TAXE_ETABLISSEMENT"), {QStringLiteral("TS_TAXE_SALARIE")});

    Declarer(QStringLiteral("EMPRUNT"), {QStringLiteral("REMBOURSEMENT"), QStringLiteral("DEBLOCAGE"),
                                         QStringLiteral("AMORTISSEMENT"), QStringLiteral("SUSPENSION")});
    Declarer(QStringLiteral("CREANCE"), {QStringLiteral("LE_SUPPL"), QStringLiteral("LE_CREANCE")});
    // With both entries listed, deleting a DPI_STOCK row removes the rows that name it in DS_CODE,
    // then those that name it in DS_CODE_UTIL.
    Declarer(QStringLiteral("DPI_STOCK"), {QStringLiteral("DPI_STOCK_UTIL"), QStringLiteral("DPI_STOCK_UTIL__2")});
    Declarer(QStringLiteral("ABO_REPART"), {QStringLiteral("ABO_REPART_DET")});
    Declarer(QStringLiteral("TS_ETABLISSEMENT"), {QStringLiteral("TS_TAXE_ETABLISSEMENT")});
    // TS_TAXE_SALARIE is two levels below TS_ETABLISSEMENT but directly below TS_SALARIE. From the
    // first, the keys of TS_TAXE_ETABLISSEMENT are read on the way; from the second, the key of
    // TS_SALARIE is enough.
    Declarer(QStringLiteral("TS_SALARIE"), {QStringLiteral("TS_TAXE_SALARIE")});
    Declarer(QStringLiteral("VMP"), {QStringLiteral("LIGNE_VMP")});
    Declarer(QStringLiteral("GENERATION"), {QStringLiteral("GUIDE_REVISION")});
    Declarer(QStringLiteral("PARAM_CHARG_SOCIALES"), {QStringLiteral("CHARGES_SOCIALES")});
    Declarer(QStringLiteral("CHARGE_LISTE"), {QStringLiteral("CHARGE_PERIODIQUE")});
    Declarer(QStringLiteral("POSTE_ANALYSE"), {QStringLiteral("MARGE_ANALYSE")});
    Declarer(QStringLiteral("SUB_EQUIP"), {QStringLiteral("SUB_ETAL")});
    Declarer(QStringLiteral("CREDIT_BAIL"), {QStringLiteral("CB_ECHEANCIER")});
    Declarer(QStringLiteral("TRANSFERT_CHARGE"), {QStringLiteral("TC_ARCHIVAGE")});
}
