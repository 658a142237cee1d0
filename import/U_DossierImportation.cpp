#include "U_DossierImportation.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_EditCompte.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBRelationsCompta.h"
#include "U_ZUBTable.h"

QString TDossierImportation::CodeDossier()
{
    return ::CodeDossier();
}

void TDossierImportation::InitialiserDossier(const QString& CodeDossier)
{
    FCompteAbsent.reset();
    DataModuleBDDCommun().InitialiserDossier(CodeDossier, true);
}

int TDossierImportation::SupprimerMouvementsNNp1()
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    const int lignes = ZUBBdd::CreerRequete(module.DatabaseD_COMPTA(), QStringLiteral("SELECT COUNT(*) AS NB FROM LIGNE_ECRITURE"), true)
                           ->FieldByName(QStringLiteral("NB"))
                           .AsInteger();
    ZUBRelationsCompta::SupprimerEcritureNNp1(false);
    if (DossierPublieSurWeb(false))
        ZUBRelationsCompta::SupprimerEcritureVistaneNNp1(false);
    std::vector<TZUBTable*> tables;
    for (TZUBTable* table : {&module.TableECRITURE(), &module.TableLIGNE_ECRITURE(), &module.TableJOURNAL()})
        if (table->Active())
            tables.push_back(table);
    ZUBBdd::RafraichirTables(tables);
    module.MAJParametres();
    module.CreerBalance();
    return lignes;
}

QString TDossierImportation::ParametreCpt09()
{
    TZUBTable& cabinet = DataModuleBDDCompta().TableCABINET_PARAMETRE();
    if (!cabinet.Active() || !cabinet.FindKey({Variant(CodeCabinet())}))
        return QString();
    return cabinet.FieldByName(QStringLiteral("CAB_CPT09")).AsString().trimmed();
}

int TDossierImportation::LongueurCompte()
{
    return ObtenirLongueurCompte();
}

// An account the database has just said it lacks, in the call just before, is not asked for
// again: only the module's tables are searched once more before it is added.
bool TDossierImportation::CreerCompte(const QString& Code, const QString& Libelle)
{
    const bool absent = FCompteAbsent && *FCompteAbsent == Code;
    FCompteAbsent.reset();
    return absent ? CreerCompteAbsent(Code, Libelle) : ::CreerCompte(Code, Libelle);
}

// A code the chart holds as given is known from the memo once read; any other is looked for as
// before, the database asked for its spelling.
QString TDossierImportation::CompteEnregistre(const QString& Code)
{
    FCompteAbsent.reset();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    if (module.TableCOMPTE().Active() && module.TableCOLLECTIF().Active()
        && FMemo.GenreCompte(Code) != TMemoControles::TGenreCompte::Absent)
        return Code;
    const QString enregistre = CodeCompteDossier(Code);
    if (enregistre.isEmpty())
        FCompteAbsent = Code;
    return enregistre;
}

// The journal table compares codes exactly: the database is asked only for a code it lacks.
QString TDossierImportation::JournalEnregistre(const QString& Code)
{
    TZUBTable& journaux = DataModuleBDDCompta().TableJOURNAL();
    if (!journaux.Active())
        journaux.Open();
    if (FMemo.Journal(Code))
        return Code;
    return CleDossier(QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE"), Code);
}

void TDossierImportation::AjouterJournal(const QString& Code, const QString& Nature, const QString& Type)
{
    TZUBTable& journaux = DataModuleBDDCompta().TableJOURNAL();
    if (!journaux.Active())
        journaux.Open();
    ZUBBdd::AjouterEnreg(journaux);
    journaux.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(Code);
    journaux.FieldByName(QStringLiteral("JNL_NATURE")).SetAsString(Nature);
    journaux.FieldByName(QStringLiteral("JNL_TYPE")).SetAsString(Type);
    ZUBBdd::ValiderEnreg(journaux);
}
