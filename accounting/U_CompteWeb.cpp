/*
 * Carries accounts and their excl.-VAT counterparts from the dossier to the web copy. The
 * Instruction functions only build SQL text, while the others send it to the copy's database
 * through ExecuterSurCopieWeb or look an account up there. Values come from the current record of
 * the table passed in, so the caller must have placed it on the right account; AjouterCompteWeb
 * does this itself. Values read from the dossier are quoted for the copy by TexteCopieWeb.
 */
#include "U_CompteWeb.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"

namespace {

// Reads the current record and returns a ready SQL literal, to be inserted without further
// quoting.
QString TexteWeb(TZUBTable& Table, const char* Champ)
{
    return TexteCopieWeb(Table.FieldByName(QString::fromLatin1(Champ)).AsString());
}

// Despite its name it reads a boolean field, and gives an unquoted 1 or 0.
QString Entier(TZUBTable& Table, const char* Champ)
{
    return Table.FieldByName(QString::fromLatin1(Champ)).AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
}

// The account's type of entry, "" when the chart has no such column.
QString TypeEcriture(TZUBTable& Comptes)
{
    return Comptes.FindField(QStringLiteral("CPT_ECR_TYPE")) ? TexteWeb(Comptes, "CPT_ECR_TYPE") : QStringLiteral("\"\"");
}

// Statements run one by one in list order, with no transaction opened here: an exception stops the
// rest and leaves the earlier ones to the database. An empty list does nothing.
void ExecuterSurCopieWeb(const QStringList& Instructions)
{
    TZUBDataBase& copie = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
    for (const QString& sql : Instructions) ZUBBdd::ExecuterSQL(copie, sql);
}

} // namespace

QString InstructionAjoutCompteWeb(TZUBTable& Comptes, bool AvecNote)
{
    // Columns and literals are both drawn from this one list, which keeps them in step in the
    // INSERT. CPT_COL and CPT_ACT are fixed values, not read from the chart.
    TValeursCopieWeb v{{QStringLiteral("CPT_CODE"), TexteWeb(Comptes, "CPT_CODE")},
               {QStringLiteral("CPT_CATEG"), TexteWeb(Comptes, "CPT_CATEG")},
               {QStringLiteral("CPT_LIB"), TexteWeb(Comptes, "CPT_LIB")},
               {QStringLiteral("CPT_LETTRABLE"), TexteWeb(Comptes, "CPT_LETTRABLE")},
               {QStringLiteral("CPT_JNL_CENTR"), TexteWeb(Comptes, "CPT_JNL_CENTR")},
               {QStringLiteral("CPT_COL"), QStringLiteral("0")},
               {QStringLiteral("CPT_ACT"), QStringLiteral("\"N\"")},
               {QStringLiteral("CPT_CPT_COL"), TexteWeb(Comptes, "CPT_CPT_COL")},
               {QStringLiteral("TVA_CODE"), TexteWeb(Comptes, "TVA_CODE")},
               {QStringLiteral("CPT_COMPTE_REF"), TexteWeb(Comptes, "CPT_COMPTE_REF")},
               {QStringLiteral("CPT_ECR_TYPE"), TypeEcriture(Comptes)},
               {QStringLiteral("CPT_HT_AUTO"), Entier(Comptes, "CPT_HT_AUTO")},
               {QStringLiteral("CPT_ANA"), TexteWeb(Comptes, "CPT_ANA")},
               {QStringLiteral("CR_CODE"), TexteWeb(Comptes, "CR_CODE")},
               {QStringLiteral("CPT_INTRA_COMM"), Entier(Comptes, "CPT_INTRA_COMM")}};
    // Not every chart has this column, and reading it by name is attempted only once FindField has
    // found it.
    if (Comptes.FindField(QStringLiteral("CPT_POSTE_LIB")))
        v.append({QStringLiteral("CPT_POSTE_LIB"), TexteWeb(Comptes, "CPT_POSTE_LIB")});
    // The note is sent only on request, and only if the chart has the label column as well. Its
    // text goes through ZUBMemo::Formater before being quoted.
    if (AvecNote && Comptes.FindField(QStringLiteral("CPT_POSTE_LIB")) && Comptes.FindField(QStringLiteral("CPT_POSTE_NOTE")))
        v.append({QStringLiteral("CPT_POSTE_NOTE"),
                  TexteCopieWeb(ZUBMemo::Formater(Comptes.FieldByName(QStringLiteral("CPT_POSTE_NOTE")).AsString()))});
    return QStringLiteral("INSERT INTO COMPTE (") + ColonnesCopieWeb(v) + QStringLiteral(") VALUES (") + LitterauxCopieWeb(v) +
           u')';
}

// Ancien is the code under which the copy knows the account. CPT_CODE is not among the
// assignments, so a changed code is not carried over here; that is the work of
// InstructionsRenommerCompteWeb.
QString InstructionModifierCompteWeb(TZUBTable& Comptes, const QString& Ancien)
{
    // The list differs from the insertion's: CPT_ACT is read from the chart, CPT_REGROUP_EC and
    // CPT_INTERDIT_SAISIE are added, and CPT_COL and the note are left as the copy has them.
    TValeursCopieWeb v{{QStringLiteral("CPT_CATEG"), TexteWeb(Comptes, "CPT_CATEG")},
               {QStringLiteral("CPT_LIB"), TexteWeb(Comptes, "CPT_LIB")},
               {QStringLiteral("CPT_LETTRABLE"), TexteWeb(Comptes, "CPT_LETTRABLE")},
               {QStringLiteral("CPT_JNL_CENTR"), TexteWeb(Comptes, "CPT_JNL_CENTR")},
               {QStringLiteral("CPT_ACT"), TexteWeb(Comptes, "CPT_ACT")},
               {QStringLiteral("CPT_CPT_COL"), TexteWeb(Comptes, "CPT_CPT_COL")},
               {QStringLiteral("CPT_REGROUP_EC"), TexteWeb(Comptes, "CPT_REGROUP_EC")},
               {QStringLiteral("TVA_CODE"), TexteWeb(Comptes, "TVA_CODE")},
               {QStringLiteral("CPT_COMPTE_REF"), TexteWeb(Comptes, "CPT_COMPTE_REF")},
               {QStringLiteral("CPT_ECR_TYPE"), TypeEcriture(Comptes)},
               {QStringLiteral("CPT_HT_AUTO"), Entier(Comptes, "CPT_HT_AUTO")},
               {QStringLiteral("CPT_INTERDIT_SAISIE"), Entier(Comptes, "CPT_INTERDIT_SAISIE")},
               {QStringLiteral("CPT_ANA"), TexteWeb(Comptes, "CPT_ANA")},
               {QStringLiteral("CR_CODE"), TexteWeb(Comptes, "CR_CODE")},
               {QStringLiteral("CPT_INTRA_COMM"), Entier(Comptes, "CPT_INTRA_COMM")}};
    if (Comptes.FindField(QStringLiteral("CPT_POSTE_LIB")))
        v.append({QStringLiteral("CPT_POSTE_LIB"), TexteWeb(Comptes, "CPT_POSTE_LIB")});
    return QStringLiteral("UPDATE COMPTE SET ") + AffectationsCopieWeb(v) + QStringLiteral(" WHERE (CPT_CODE = ") +
           TexteCopieWeb(Ancien) + u')';
}

void AjouterCompteWebSiAbsent(const QString& Compte)
{
    // The test is made on the copy, not on the dossier, so an account already sent is neither
    // inserted twice nor updated.
    if (!ZUBBdd::ExisteValeur(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), QStringLiteral("COMPTE"),
                              QStringLiteral("CPT_CODE"), Compte))
        AjouterCompteWeb(Compte);
}

void AjouterCompteWeb(const QString& Compte)
{
    TZUBTable& comptes = DataModuleBDDCompta().TableCOMPTE();
    // FindKey moves the cursor of the module's shared COMPTE table, which is not put back
    // afterwards. An unknown account raises EGestion before anything is sent to the copy.
    if (!comptes.FindKey({Variant(Compte)}))
        throw EGestion(QStringLiteral("Ajout de compte web: Compte \"%1\" non trouvé !").arg(Compte));
    ExecuterSurCopieWeb({InstructionAjoutCompteWeb(comptes)});
}

// Gives one UPDATE per table, nine in all, each changing CPT_CODE alone. The order of the tables
// is the order in which the copy is changed.
QStringList InstructionsRenommerCompteWeb(const QString& Ancien, const QString& Nouveau)
{
    QStringList r;
    // The copy's AVANCEMENT has no account column: a statement on it would stop the renaming
    // half-way.
    for (const char* table : {"COMPTE", "ARCHIVAGE", "ARCHIVAGE_NOTES", "AUTRE_COMPTE_HT", "BALANCE",
                              "HISTO_LIGNE_ECRITURE", "LIGNE_BORDEREAU", "LIGNE_ECRITURE", "TIERS"})
        r << QStringLiteral("UPDATE %1 SET CPT_CODE = %2 WHERE CPT_CODE = %3")
                 .arg(QString::fromLatin1(table), TexteCopieWeb(Nouveau), TexteCopieWeb(Ancien));
    return r;
}

void RenommerCompteWeb(const QString& Ancien, const QString& Nouveau)
{
    ExecuterSurCopieWeb(InstructionsRenommerCompteWeb(Ancien, Nouveau));
}

QStringList InstructionsAutresComptesHTWeb(const QString& Compte)
{
    // The dossier is read with a Jet literal, while the statements built below use the copy's
    // quoting; the two must not be mixed.
    auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_D_COMPTA"),
                                        QStringLiteral("SELECT ACH_CPT_CODE, ACH_FREQUENCE, ACH_ORDRE FROM AUTRE_COMPTE_HT "
                                                       "WHERE CPT_CODE = %1")
                                            .arg(ZUBValSQLJet::Texte(Compte)),
                                        true);
    // Without counterparts in the dossier no statement is produced, not even the DELETE, so the
    // copy's rows stay as they are.
    if (requete->IsEmpty()) return {};
    // Deleting before inserting lets the copy be repeated without doubling rows. An account with
    // two counterparts gives three statements: one DELETE and two INSERTs.
    QStringList r{QStringLiteral("DELETE FROM AUTRE_COMPTE_HT WHERE CPT_CODE = %1").arg(TexteCopieWeb(Compte))};
    for (requete->First(); !requete->Eof(); requete->Next())
        r << QStringLiteral("INSERT INTO AUTRE_COMPTE_HT (CPT_CODE, ACH_CPT_CODE, ACH_FREQUENCE, ACH_ORDRE) VALUES "
                            "(%1, %2, %3, %4)")
                 .arg(TexteCopieWeb(Compte),
                      TexteCopieWeb(requete->FieldByName(QStringLiteral("ACH_CPT_CODE")).AsString().trimmed()),
                      QString::number(requete->FieldByName(QStringLiteral("ACH_FREQUENCE")).AsInteger()),
                      QString::number(requete->FieldByName(QStringLiteral("ACH_ORDRE")).AsInteger()));
    return r;
}

void CopierAutresComptesHTWeb(const QString& Compte)
{
    ExecuterSurCopieWeb(InstructionsAutresComptesHTWeb(Compte));
}
