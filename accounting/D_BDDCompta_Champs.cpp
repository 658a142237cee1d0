// The persistent fields of the module's BALANCE, JOURNAL and EXTRA_COMPTABLE datasets: a dataset
// with persistent fields reads and shows only those.
#include "D_BDDCompta.h"

namespace {

TField& Champ(TZUBTable& Table, const QString& Nom, TFieldType Type, int Taille = 0, bool Visible = false,
              const QString& Libelle = QString())
{
    TField& champ = Table.AddField(Nom, Type, Taille);
    champ.Visible = Visible;
    if (!Libelle.isEmpty())
        champ.DisplayLabel = Libelle;
    return champ;
}

TField& Calcule(TZUBTable& Table, const QString& Nom, TFieldType Type = ftCurrency, int Taille = 0)
{
    TField& champ = Champ(Table, Nom, Type, Taille);
    champ.FieldKind = fkCalculated;
    return champ;
}

// The account's column of the same name, looked up in the chart of accounts.
TField& Recherche(TZUBTable& Table, TZUBTable& Comptes, const QString& Nom, TFieldType Type, int Taille = 0)
{
    TField& champ = Champ(Table, Nom, Type, Taille);
    champ.FieldKind = fkLookup;
    champ.LookupDataSet = &Comptes;
    champ.KeyFields = QStringLiteral("CPT_CODE");
    champ.LookupKeyFields = QStringLiteral("CPT_CODE");
    champ.LookupResultField = Nom;
    return champ;
}

TField& Defaut(TField& Champ, const QString& Valeur)
{
    Champ.DefaultExpression = Valeur;
    return Champ;
}

} // namespace

void TDataModuleBDDCompta::CreerChampsBALANCE()
{
    TZUBTable& t = *FTableBALANCE;
    Champ(t, QStringLiteral("CPT_CODE"), ftString, 13, true, QStringLiteral("N° de compte"));
    Recherche(t, *FTableCOMPTE, QStringLiteral("CPT_LIB"), ftString, 30).Visible = true;
    t.FieldByName(QStringLiteral("CPT_LIB")).DisplayLabel = QStringLiteral("Libellé");
    Champ(t, QStringLiteral("BAL_REV"), ftString, 1);
    Recherche(t, *FTableCOMPTE, QStringLiteral("CPT_COL"), ftBoolean);
    Champ(t, QStringLiteral("CPT_CATEG"), ftString, 1);
    Champ(t, QStringLiteral("CYC_CODE"), ftString, 1);
    for (const char* nom : {"BAL_DEB_N", "BAL_CRE_N", "BAL_DEB_NP1", "BAL_CRE_NP1"})
        Champ(t, QString::fromLatin1(nom), ftCurrency);
    for (int i = 1; i <= 4; ++i) {
        Calcule(t, QStringLiteral("BAL_DEB_NM%1").arg(i));
        Calcule(t, QStringLiteral("BAL_CRE_NM%1").arg(i));
    }
    Calcule(t, QStringLiteral("BAL_SOLDE_N"));
    Calcule(t, QStringLiteral("BAL_SOLDE_NP1"));
    for (int i = 1; i <= 4; ++i)
        Calcule(t, QStringLiteral("BAL_SOLDE_NM%1").arg(i));
    for (const char* nom : {"BAL_DEB_N_REV", "BAL_CRE_N_REV", "BAL_DEB_NP1_REV", "BAL_CRE_NP1_REV"})
        Champ(t, QString::fromLatin1(nom), ftCurrency);
    for (int i = 1; i <= 4; ++i) {
        Calcule(t, QStringLiteral("BAL_DEB_NM%1_REV").arg(i));
        Calcule(t, QStringLiteral("BAL_CRE_NM%1_REV").arg(i));
    }
    Calcule(t, QStringLiteral("BAL_SOLDE_N_REV"));
    Calcule(t, QStringLiteral("BAL_SOLDE_NP1_REV"));
    for (int i = 1; i <= 4; ++i)
        Calcule(t, QStringLiteral("BAL_SOLDE_NM%1_REV").arg(i));
    Champ(t, QStringLiteral("COL_CODE_SUP"), ftString, 10);
    Champ(t, QStringLiteral("BAL_REV_NP1"), ftString, 1);
    Champ(t, QStringLiteral("COL_CODE_SUP_NP1"), ftString, 10);
    t.Events().OnCalcFields = [this](TMemDataSet& d) { TableBALANCECalcFields(d); };
}

void TDataModuleBDDCompta::CreerChampsJOURNAL()
{
    TZUBTable& t = *FTableJOURNAL;
    Champ(t, QStringLiteral("JNL_CODE"), ftString, 4, true, QStringLiteral("Code journal"));
    Champ(t, QStringLiteral("JNL_LIB"), ftString, 30, true, QStringLiteral("Libellé journal"));
    Defaut(Champ(t, QStringLiteral("JNL_NATURE"), ftInteger), QStringLiteral("4"));
    Defaut(Champ(t, QStringLiteral("JNL_TYPE"), ftString, 1), QStringLiteral("P"));
    Champ(t, QStringLiteral("JNL_TVA"), ftFloat);
    Champ(t, QStringLiteral("JNL_CPT_TVA"), ftString, 13);
    Defaut(Champ(t, QStringLiteral("JNL_CONTR_AUTO"), ftString, 1), QStringLiteral("M"));
    Champ(t, QStringLiteral("JNL_DER_MOIS"), ftSmallint);
    Champ(t, QStringLiteral("JNL_DER_ANNEE"), ftSmallint);
    for (int i = 0; i <= 4; ++i)
        Champ(t, QStringLiteral("JNL_RI%1").arg(i), ftString, 13);
    for (int i = 0; i <= 9; ++i)
        Champ(t, QStringLiteral("JNL_CF%1").arg(i), ftString, 13);
    for (const char* nom : {"JNL_QTE", "JNL_RECH_CPT", "JNL_GESTION_TVA", "JNL_RAZ_LIB", "JNL_RAZ_NUM_CPT", "JNL_DUP_INT",
                            "JNL_ECH"})
        Defaut(Champ(t, QString::fromLatin1(nom), ftString, 1), QStringLiteral("D"));
    Champ(t, QStringLiteral("JNL_LIB_CONTR"), ftString, 40);
    Defaut(Champ(t, QStringLiteral("ARBOGED_ID"), ftInteger), QStringLiteral("-1"));
    Champ(t, QStringLiteral("ARBOGED_CH"), ftString, 255);
    Champ(t, QStringLiteral("JNL_DATE_BLOQ"), ftDateTime);
    Defaut(Champ(t, QStringLiteral("JNL_MON"), ftString, 1), QStringLiteral("E"));
    Champ(t, QStringLiteral("JNL_DER_PIECE"), ftString, 16, true, QStringLiteral("Der. pièce"));
    Champ(t, QStringLiteral("JNL_NETVANE"), ftBoolean);
    Champ(t, QStringLiteral("JNL_EXT"), ftBoolean);
    Champ(t, QStringLiteral("JNL_MASQ_PIECE"), ftString, 128);
    Champ(t, QStringLiteral("JNL_MASQ_DATE"), ftString, 20);
    Calcule(t, QStringLiteral("DATE_BLOCAGE"), ftString, 15).Visible = true;
    t.FieldByName(QStringLiteral("DATE_BLOCAGE")).DisplayLabel = QStringLiteral("Bloqué jusqu'au");
    Calcule(t, QStringLiteral("JNL_DATE"), ftString, 15).Visible = true;
    t.FieldByName(QStringLiteral("JNL_DATE")).DisplayLabel = QStringLiteral("Der. saisie");
    Champ(t, QStringLiteral("JNL_RUPT_JOUR"), ftBoolean);
    Champ(t, QStringLiteral("JNL_AJOUT_TIERS"), ftString, 1);
    Defaut(Champ(t, QStringLiteral("JNL_NUM_FACT"), ftString, 1), QStringLiteral("D"));
    Defaut(Champ(t, QStringLiteral("JNL_AUTO_DUP_LIB"), ftString, 1), QStringLiteral("D"));
    Champ(t, QStringLiteral("JNL_PAR_SAISIE"), ftMemo);
}

void TDataModuleBDDCompta::CreerChampsEXTRA_COMPTABLE()
{
    TZUBTable& t = *FTableEXTRA_COMPTABLE;
    Champ(t, QStringLiteral("EC_CODE"), ftString, 32, true, QStringLiteral("Code"));
    Champ(t, QStringLiteral("EC_MOIS"), ftInteger, 0, true);
    Champ(t, QStringLiteral("EC_LIB"), ftString, 255, true, QStringLiteral("Libellé"));
    Champ(t, QStringLiteral("EC_V0"), ftCurrency, 0, true);
    for (int i = 1; i <= 10; ++i)
        Champ(t, QStringLiteral("EC_V%1").arg(i), ftFloat, 0, true);
}
