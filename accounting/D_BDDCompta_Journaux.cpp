// Journal, firm and note functions of the accounting data module.
#include "D_BDDCompta.h"

#include "EGestion.h"
#include "U_UtilsDivers.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

[[noreturn]] void JournalIntrouvable(const QString& JnlCode)
{
    throw EGestion(QStringLiteral("Journal \"%1\" introuvable !").arg(JnlCode));
}

} // namespace

int TDataModuleBDDCompta::ArbogedIdJournal(const QString& JnlCode)
{
    if (!FTableJOURNAL->FindKey({Variant(JnlCode)}))
        JournalIntrouvable(JnlCode);
    return FTableJOURNAL->FieldByName(QStringLiteral("ARBOGED_ID")).AsInteger();
}

int TDataModuleBDDCompta::ArbogedIDNature(int NatureJnl)
{
    QString suffixe;
    if (NatureJnl == 1)
        suffixe = QStringLiteral("_AC");
    else if (NatureJnl == 2)
        suffixe = QStringLiteral("_VE");
    else
        return -1;
    TZUBTable& cabinet = *FTableCABINET_PARAMETRE;
    if (!cabinet.FindKey({Variant(CodeCabinet())}))
        throw EGestion(QStringLiteral("Cabinet \"%1\" introuvable !").arg(CodeCabinet()));
    return cabinet.FieldByName(QStringLiteral("ARBOGED_ID") + suffixe).AsInteger();
}

int TDataModuleBDDCompta::ArbogedIDNature(const QString& JnlCode)
{
    if (!FTableJOURNAL->FindKey({Variant(JnlCode)}))
        JournalIntrouvable(JnlCode);
    return ArbogedIDNature(FTableJOURNAL->FieldByName(QStringLiteral("JNL_NATURE")).AsInteger());
}

void TDataModuleBDDCompta::CalculerDateJnl(bool Activer)
{
    if (!Activer) {
        FTableJOURNAL->Events().OnCalcFields = nullptr;
        return;
    }
    FTableJOURNAL->Events().OnCalcFields = [](TMemDataSet& Journal) {
        const int mois = Journal.FieldByName(QStringLiteral("JNL_DER_MOIS")).AsInteger();
        Journal.FieldByName(QStringLiteral("JNL_DATE"))
            .SetAsString(mois != 0 ? QString::asprintf("%.2d/%.4d", mois,
                                                       Journal.FieldByName(QStringLiteral("JNL_DER_ANNEE")).AsInteger())
                                   : QString());
        const TDateTime blocage = Journal.FieldByName(QStringLiteral("JNL_DATE_BLOQ")).AsDateTime();
        Journal.FieldByName(QStringLiteral("DATE_BLOCAGE")).SetAsString(blocage != 0 ? DateToStr(blocage) : QString());
    };
}

void TDataModuleBDDCompta::ChargerModeReglBqDossier()
{
    auto requete = CreerRequete(QStringLiteral("DB_C_COMMUN"),
                                QStringLiteral("SELECT BANQUE.BQE_REGL FROM DOSSIER INNER JOIN BANQUE ON DOSSIER.BQE_CODE = "
                                               "BANQUE.BQE_CODE WHERE (DOSSIER.CAB_CODE = %1) and (DOSSIER.DOS_CODE = %2) AND "
                                               "(DOSSIER.BQE_CODE <> 0) ")
                                    .arg(ZUBValSQLJet::Texte(CodeCabinet()), ZUBValSQLJet::Texte(CodeDossier())),
                                true);
    const QString mode = requete->IsEmpty() ? QString() : requete->FieldByName(QStringLiteral("BQE_REGL")).AsString();
    FModeReglBqDossier = mode.isEmpty() ? QChar(u'R') : mode.at(0);
}

void TDataModuleBDDCompta::ChargerCategorieNotes()
{
    auto requete = CreerRequete(QStringLiteral("DB_C_COMPTA"), QStringLiteral("SELECT CN_CODE, CN_LIB FROM CATEGORIE_NOTE"), true);
    TMemDataSet& categories = kbmMemTableCATEGORIE_NOTE;
    categories.Close();
    categories.RemoveFields();
    for (int i = 0; i < requete->FieldCount(); ++i) {
        const TField& champ = requete->Fields(i);
        categories.AddField(champ.FieldName(), champ.DataType(), champ.Size());
    }
    categories.Open();
    categories.LoadFromDataSet(*requete);
    for (auto [code, libelle] : {std::pair{"NC", "Note de compte"}, {"NCC", "Note de calcul"}}) {
        categories.Append();
        categories.FieldByName(QStringLiteral("CN_CODE")).SetAsString(QString::fromLatin1(code));
        categories.FieldByName(QStringLiteral("CN_LIB")).SetAsString(QString::fromUtf8(libelle));
        categories.Post();
    }
}

void TDataModuleBDDCompta::AjouterNoteACopier(const QString& Note)
{
    ListeNoteCopier.append(Note);
}

void TDataModuleBDDCompta::SetParNetvane(bool Valeur)
{
    FParNetvane = Valeur;
    if (DossierPublieSurWeb(true))
        ZUBBdd::ExecuterSQL(*FMySQLDataBaseDB_D_COMPTA,
                            QStringLiteral("UPDATE PARAMETRE SET PAR_NETVANE = %1").arg(BooleenEnEntier(Valeur)));
}
