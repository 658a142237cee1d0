/*
 * Copies one dossier's EDI sends of type R into an in-memory table, then filters, sorts and
 * searches that copy. Charger must come first, since it makes the table the other operations use.
 * RenseignerEnvoi turns the row it finds into FEnvoi, which holds one send at a time.
 */
#include "U_TransmissionsEDI.h"

#include "TDateTime.h"
#include "U_DialogueUqaClient.h"
#include "U_UtilsDiversBdd.h"
#include "U_ZUBValSQL.h"

void TTransmissionsEDI::Charger(const QString& Cabinet, const QString& Dossier)
{
    // The codes are written as escaped literals: the in-memory copy sends its statement as it is.
    const QString requete =
        QStringLiteral("SELECT GET_CODE, GET_NUM, GET_PERIODE, GET_DATE, GET_TYPE_EDI, GET_TYPE_DECL, GET_IDENT_DEST, GET_ROF, "
                       "GET_NIVEAU_ACC, GET_NIVEAU_ACS, GET_MILLESIME FROM GEN_EDI_TDFC WHERE (CAB_CODE = %1) AND "
                       "(DOS_CODE = %2) AND (GET_TYPE_ENVOI = \"R\")")
            .arg(ZUBValSQLJet::Texte(Cabinet), ZUBValSQLJet::Texte(Dossier));
    // The three lists run in parallel: name, column and options of each index. Both are on
    // GET_CODE, and the descending one is active at first.
    FTable = CreerTableMemoireIndexee(QStringLiteral("DB_C_COMPTA"), requete, 0, QStringLiteral("Decroissant"),
                                      {QStringLiteral("PrimaryKey"), QStringLiteral("Decroissant")},
                                      {QStringLiteral("GET_CODE"), QStringLiteral("GET_CODE")},
                                      {ixPrimary | ixUnique, ixUnique | ixDescending});
    // The send kept so far belonged to the previous table.
    FEnvoi = {};
}

void TTransmissionsEDI::Filtrer(const QString& Filtre)
{
    FTable->SetFilter(Filtre);
    // An empty text switches filtering off and shows all loaded rows again.
    FTable->SetFiltered(!Filtre.isEmpty());
}

void TTransmissionsEDI::TrierDuPlusAncien()
{
    FTable->SetIndexName(QStringLiteral("PrimaryKey"));
}

bool TTransmissionsEDI::RenseignerEnvoi(const QString& Colonnes, const QList<Variant>& Valeurs)
{
    // Cleared before the search, so a miss does not leave the previous send's values.
    FEnvoi = {};
    if (!FTable->Locate(Colonnes, Valeurs))
        return false;
    const TField& date = FTable->FieldByName(QStringLiteral("GET_DATE"));
    // A null date leaves DateDeclaration as the reset made it.
    if (!date.IsNull()) {
        int a, m, j;
        DecodeDate(date.AsDateTime(), a, m, j);
        FEnvoi.DateDeclaration = FormaterDateAAAAMMJJ(a, m, j);
    }
    FEnvoi.NumInfent = FTable->FieldByName(QStringLiteral("GET_NUM")).AsString();
    FEnvoi.SuiviACS = EtatSuiviEDI(FTable->FieldByName(QStringLiteral("GET_NIVEAU_ACS")).AsString());
    FEnvoi.SuiviARS = EtatSuiviEDI(FTable->FieldByName(QStringLiteral("GET_NIVEAU_ACC")).AsString());
    FEnvoi.Destinataire = FTable->FieldByName(QStringLiteral("GET_IDENT_DEST")).AsString();
    return true;
}

Variant TTransmissionsEDI::Periode(const QDate& Date)
{
    // Without a time of day the date is a whole number of days, so the cast loses nothing.
    return Variant(static_cast<int>(EncodeDate(Date.year(), Date.month(), Date.day()).Valeur));
}
