// The client access: the dossier of the client found from his address code on the client
// platform.
#include "D_BDDCommun.h"

#include "EGestion.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {


[[noreturn]] void DossierNonTrouve(const QString& AdrCode)
{
    throw EGestion(QStringLiteral("Code dossier \"%1\" non trouvé !").arg(AdrCode));
}

[[noreturn]] void PlusieursDossiers(const QString& AdrCode)
{
    throw EGestion(QStringLiteral("Plusieurs dossiers sont reliés au même code dossier \"%1\" de UQAClient !").arg(AdrCode));
}

} // namespace

// DosCode and CabCode are results only: nothing is read from them, and a mismatch exception can
// leave them already filled, so a caller should use them only after a normal return. Failure
// always comes as an exception, never as a zero result.
int TDataModuleBDDCommun::VerifierAccesClient(const QString& AdrCode, QString& DosCode, QString& CabCode)
{
    if (AdrCode.isEmpty() || AdrCode == QStringLiteral("null"))
        throw EGestion(QStringLiteral("Dossier n'existe pas dans Uqa !"));
    // An empty production code means that no such code was supplied, so its check or filter is
    // skipped.
    const bool cabProd = !FCodeCabProdDeUqaClient.isEmpty();
    const bool dosProd = !FCodeDosProdDeUqaClient.isEmpty();
    const auto dossiers = ZUBBdd::CreerRequete(
        AliasBDDCommun, QStringLiteral("SELECT DOS_CODE, CAB_CODE FROM DOSSIER WHERE ADR_CODE = %1").arg(ZUBValSQLJet::Texte(AdrCode)), true);
    // The row count picks the path: one row is checked against the production codes, none leads to
    // creating the link, several are narrowed by those codes.
    const int nombre = dossiers->RecordCount();
    if (nombre == 1) {
        dossiers->First();
        CabCode = dossiers->FieldByName(QStringLiteral("CAB_CODE")).AsString();
        if (cabProd && FCodeCabProdDeUqaClient != CabCode)
            throw EGestion(QStringLiteral("Code dossier \"%1\" ne correspond pas au cabinet \"%2\" !").arg(AdrCode, CabCode));
        DosCode = dossiers->FieldByName(QStringLiteral("DOS_CODE")).AsString();
        if (dosProd && FCodeDosProdDeUqaClient != DosCode)
            throw EGestion(QStringLiteral("Le code dossier en cours \"%1\" ne correspond pas au code de liaison avec la "
                                          "production \"%2\" de UQAClient !")
                               .arg(DosCode, FCodeDosProdDeUqaClient));
    } else if (nombre == 0) {
        // With no dossier linked to the address, firm and dossier codes are both needed to name
        // the one to link.
        if (!cabProd || !dosProd) DossierNonTrouve(AdrCode);
        const int production = ZUBBdd::CompterNbEnregRequete(
            AliasBDDCommun, QStringLiteral("SELECT * FROM DOSSIER WHERE CAB_CODE = %1 AND DOS_CODE = %2")
                           .arg(ZUBValSQLJet::Texte(FCodeCabProdDeUqaClient), ZUBValSQLJet::Texte(FCodeDosProdDeUqaClient)));
        if (production != 1) DossierNonTrouve(AdrCode);
        // Storing the address code makes the link lasting: the next call finds this dossier by the
        // first query.
        ZUBBdd::ExecuterSQL(AliasBDDCommun, QStringLiteral("UPDATE DOSSIER SET ADR_CODE = %1 WHERE CAB_CODE = %2 AND DOS_CODE = %3")
                                           .arg(ZUBValSQLJet::Texte(AdrCode), ZUBValSQLJet::Texte(FCodeCabProdDeUqaClient), ZUBValSQLJet::Texte(FCodeDosProdDeUqaClient)));
        CabCode = FCodeCabProdDeUqaClient;
        DosCode = FCodeDosProdDeUqaClient;
    } else {
        // One production code is enough to try here. If three dossiers share the address, two in
        // firm 01 and one in firm 02, the firm code 02 alone leaves one row.
        if (!cabProd && !dosProd) PlusieursDossiers(AdrCode);
        QString filtre;
        if (cabProd) filtre += QStringLiteral("AND (CAB_CODE = %1) ").arg(ZUBValSQLJet::Texte(FCodeCabProdDeUqaClient));
        if (dosProd) filtre += QStringLiteral("AND (DOS_CODE = %1)").arg(ZUBValSQLJet::Texte(FCodeDosProdDeUqaClient));
        const auto restreints = ZUBBdd::CreerRequete(
            AliasBDDCommun,
            QStringLiteral("SELECT CAB_CODE, DOS_CODE FROM DOSSIER WHERE (ADR_CODE = %1) %2").arg(ZUBValSQLJet::Texte(AdrCode), filtre),
            true);
        // The filter may also leave no row at all, which ends in the same error.
        if (restreints->RecordCount() != 1) PlusieursDossiers(AdrCode);
        restreints->First();
        CabCode = restreints->FieldByName(QStringLiteral("CAB_CODE")).AsString();
        DosCode = restreints->FieldByName(QStringLiteral("DOS_CODE")).AsString();
    }
    // Reached only when a single dossier was settled on, so a failed check leaves the access mode
    // and its dossier code as they were.
    FModeAccesClient = true;
    FCodeDossierAccesClient = DosCode;
    return 1;
}
