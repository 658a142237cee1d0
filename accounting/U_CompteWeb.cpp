#include "U_CompteWeb.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"

namespace {

QString Texte(TZUBTable& Table, const char* Champ)
{
    return ZUBValSQLJet::Texte(Table.FieldByName(QString::fromLatin1(Champ)).AsString());
}

int Entier(TZUBTable& Table, const char* Champ)
{
    return Table.FieldByName(QString::fromLatin1(Champ)).AsBoolean() ? 1 : 0;
}

void Executer(const QStringList& Instructions)
{
    TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
    for (const QString& sql : Instructions) ZUBBdd::ExecuterSQL(copie, sql);
}

} // namespace

QString InstructionAjoutCompteWeb(TZUBTable& Comptes)
{
    const bool poste = Comptes.FindField(QStringLiteral("CPT_POSTE_LIB")) != nullptr;
    return QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_CATEG, CPT_LIB, CPT_LETTRABLE, CPT_JNL_CENTR, CPT_COL, "
                          "CPT_ACT, CPT_CPT_COL, TVA_CODE, CPT_COMPTE_REF, CPT_ECR_TYPE, CPT_HT_AUTO, CPT_ANA, CR_CODE, "
                          "CPT_INTRA_COMM%1) VALUES (%2, %3, %4, %5, %6, 0, \"N\", %7, %8, %9, %10, %11, %12, %13, %14%15)")
        .arg(poste ? QStringLiteral(", CPT_POSTE_LIB") : QString(), Texte(Comptes, "CPT_CODE"), Texte(Comptes, "CPT_CATEG"),
             Texte(Comptes, "CPT_LIB"), Texte(Comptes, "CPT_LETTRABLE"), Texte(Comptes, "CPT_JNL_CENTR"),
             Texte(Comptes, "CPT_CPT_COL"), Texte(Comptes, "TVA_CODE"), Texte(Comptes, "CPT_COMPTE_REF"),
             Comptes.FindField(QStringLiteral("CPT_ECR_TYPE")) ? Texte(Comptes, "CPT_ECR_TYPE") : QStringLiteral("\"\""),
             QString::number(Entier(Comptes, "CPT_HT_AUTO")), Texte(Comptes, "CPT_ANA"), Texte(Comptes, "CR_CODE"),
             QString::number(Entier(Comptes, "CPT_INTRA_COMM")),
             poste ? QStringLiteral(", ") + Texte(Comptes, "CPT_POSTE_LIB") : QString());
}

QString InstructionModifierCompteWeb(TZUBTable& Comptes, const QString& Ancien)
{
    const bool poste = Comptes.FindField(QStringLiteral("CPT_POSTE_LIB")) != nullptr;
    return QStringLiteral("UPDATE COMPTE SET CPT_CATEG = %1, CPT_LIB = %2, CPT_LETTRABLE = %3, CPT_JNL_CENTR = %4, "
                          "CPT_ACT = %5, CPT_CPT_COL = %6, CPT_REGROUP_EC = %7, TVA_CODE = %8, CPT_COMPTE_REF = %9, ")
               .arg(Texte(Comptes, "CPT_CATEG"), Texte(Comptes, "CPT_LIB"), Texte(Comptes, "CPT_LETTRABLE"),
                    Texte(Comptes, "CPT_JNL_CENTR"), Texte(Comptes, "CPT_ACT"), Texte(Comptes, "CPT_CPT_COL"),
                    Texte(Comptes, "CPT_REGROUP_EC"), Texte(Comptes, "TVA_CODE"), Texte(Comptes, "CPT_COMPTE_REF"))
        + QStringLiteral("CPT_ECR_TYPE = %1, CPT_HT_AUTO = %2, CPT_INTERDIT_SAISIE = %3, CPT_ANA = %4, CR_CODE = %5, "
                         "CPT_INTRA_COMM = %6%7 WHERE (CPT_CODE = %8)")
              .arg(Comptes.FindField(QStringLiteral("CPT_ECR_TYPE")) ? Texte(Comptes, "CPT_ECR_TYPE") : QStringLiteral("\"\""),
                   QString::number(Entier(Comptes, "CPT_HT_AUTO")), QString::number(Entier(Comptes, "CPT_INTERDIT_SAISIE")),
                   Texte(Comptes, "CPT_ANA"), Texte(Comptes, "CR_CODE"), QString::number(Entier(Comptes, "CPT_INTRA_COMM")),
                   poste ? QStringLiteral(", CPT_POSTE_LIB = ") + Texte(Comptes, "CPT_POSTE_LIB") : QString(),
                   ZUBValSQLJet::Texte(Ancien));
}

void AjouterCompteWeb(const QString& Compte)
{
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    if (!comptes.FindKey({Variant(Compte)}))
        throw EGestion(QStringLiteral("Ajout de compte web: Compte \"%1\" non trouvé !").arg(Compte));
    Executer({InstructionAjoutCompteWeb(comptes)});
}

QStringList InstructionsRenommerCompteWeb(const QString& Ancien, const QString& Nouveau)
{
    QStringList r;
    // The copy's AVANCEMENT has no account column: a statement on it would stop the renaming
    // half-way.
    for (const char* table : {"COMPTE", "ARCHIVAGE", "ARCHIVAGE_NOTES", "AUTRE_COMPTE_HT", "BALANCE",
                              "HISTO_LIGNE_ECRITURE", "LIGNE_BORDEREAU", "LIGNE_ECRITURE", "TIERS"})
        r << QStringLiteral("UPDATE %1 SET CPT_CODE = %2 WHERE CPT_CODE = %3")
                 .arg(QString::fromLatin1(table), ZUBValSQLJet::Texte(Nouveau), ZUBValSQLJet::Texte(Ancien));
    return r;
}

void RenommerCompteWeb(const QString& Ancien, const QString& Nouveau)
{
    Executer(InstructionsRenommerCompteWeb(Ancien, Nouveau));
}

QStringList InstructionsAutresComptesHTWeb(const QString& Compte)
{
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                        QStringLiteral("SELECT ACH_CPT_CODE, ACH_FREQUENCE, ACH_ORDRE FROM AUTRE_COMPTE_HT "
                                                       "WHERE CPT_CODE = %1")
                                            .arg(ZUBValSQLJet::Texte(Compte)),
                                        true);
    if (requete->IsEmpty()) return {};
    QStringList r{QStringLiteral("DELETE FROM AUTRE_COMPTE_HT WHERE CPT_CODE = %1").arg(ZUBValSQLJet::Texte(Compte))};
    for (requete->First(); !requete->Eof(); requete->Next())
        r << QStringLiteral("INSERT INTO AUTRE_COMPTE_HT (CPT_CODE, ACH_CPT_CODE, ACH_FREQUENCE, ACH_ORDRE) VALUES "
                            "(%1, %2, %3, %4)")
                 .arg(ZUBValSQLJet::Texte(Compte),
                      ZUBValSQLJet::Texte(requete->FieldByName(QStringLiteral("ACH_CPT_CODE")).AsString().trimmed()),
                      QString::number(requete->FieldByName(QStringLiteral("ACH_FREQUENCE")).AsInteger()),
                      QString::number(requete->FieldByName(QStringLiteral("ACH_ORDRE")).AsInteger()));
    return r;
}

void CopierAutresComptesHTWeb(const QString& Compte)
{
    Executer(InstructionsAutresComptesHTWeb(Compte));
}
