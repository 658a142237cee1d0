// The dossier's parameter row and what derives from it: the previous exercises' dates, the
// previous-years balance cache, the calculated balance columns and the module's small functions.
#include "D_BDDCompta.h"

#include "D_BDDCommun.h"
#include "Exceptions.h"
#include "U_UtilsDivers.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_UtilsGestion_MotsDePasse.h"
#include "U_ZUBBdd.h"
#include "U_ZUBFormater.h"
#include "U_ZUBQuery.h"
#include "U_ModulesDonnees.h"

namespace {

TMoisAnneeJour Element(const TNMoins& NMoins, int Index)
{
    // Exercises count from 1, so N-1 is stored at position 0 and N-9 at position 8; any other
    // index raises ERangeError before the array is touched.
    if (Index < 1 || Index > 9)
        throw ERangeError(QStringLiteral("Erreur de limite de plage : exercice N-%1").arg(Index));
    return NMoins[Index - 1];
}

TMoisAnneeJour MoisAnneeJour(int Annee, int Mois, int Jour)
{
    // The structure is filled in the order month, year, day, unlike the parameters: 31/12/2023
    // gives {12, 2023, 31}.
    return {static_cast<quint16>(Mois), static_cast<quint16>(Annee), static_cast<quint16>(Jour)};
}

// An archived amount of exercise N-i, in the current exercise's currency.
Currency EnMonnaieCourante(Currency Montant, int i)
{
    // The currency of exercise N-i is compared with the current one, and the amount goes through
    // the conversion only when they differ; otherwise it comes back untouched.
    const QChar monnaie = MonnaieExercice();
    if (MonnaieExerciceNMoins(i) == monnaie)
        return Montant;
    return ConvertirEuroFranc(monnaie, 0, Montant);
}

} // namespace

TMoisAnneeJour TDataModuleBDDCompta::LNMoins(int Index) const
{
    return Element(FNMoins, Index);
}

TMoisAnneeJour TDataModuleBDDCompta::LNMoinsRev(int Index) const
{
    return Element(FNMoinsRev, Index);
}

// Opens or refreshes the parameter row, creating it when the table is empty, then derives from it
// the dates that LNMoins and LNMoinsRev return and the number of previous years that Charger
// reads.
void TDataModuleBDDCompta::MAJParametres()
{
    FNbAnneesAnterieures = 0;
    Tracer(QStringLiteral("TDataModuleBDDCompta.MAJParametres"), QStringLiteral("Ouverture table \"PARAMETRE_COMPTA\""));
    TZUBTable& parametre = *FTablePARAMETRE;
    if (parametre.Active()) {
        RafraichirTables({&parametre});
    } else {
        try {
            parametre.Open();
        } catch (const Exception&) {
            // A damaged copy may hold several parameter rows: only the first one is kept.
            parametre.Close();
            const QString nom = parametre.TableName();
            auto requete = CreerRequete(AliasBDDDossierCompta, QStringLiteral("SELECT PAR_CODE FROM %1").arg(nom), true);
            // With one row or none, the failure has another cause: nothing is deleted, and if the
            // second Open fails too, its exception goes to the caller.
            if (requete->RecordCount() > 1) {
                requete->First();
                ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM %1 WHERE (PAR_CODE <> %2)")
                                            .arg(nom,
                                                 QString::number(requete->FieldByName(QStringLiteral("PAR_CODE")).AsInteger())));
            }
            parametre.Open();
        }
    }

    if (!parametre.IsEmpty()) {
        TField& dateRevision = parametre.FieldByName(QStringLiteral("PAR_REV_DATE"));
        // A revision date before the current exercise's start is moved to the exercise's end
        // before the loop below derives the previous revision dates from it.
        if (dateRevision.AsDateTime() < DateDebutExercice()) {
            parametre.Edit();
            dateRevision.SetAsDateTime(DateFinExercice());
            parametre.Post();
        }
        // The cached amounts were looked up with the former closing and revision dates, so they
        // are dropped before these change; each account is loaded again on demand.
        FBalanceAnterieure.ToutSupprimer();
        FNMoins = {};
        FNMoinsRev = {};
        // The closing dates are read from N-1 backwards and the first empty one ends the list.
        // With PAR_FIN_EX1 and PAR_FIN_EX2 filled and PAR_FIN_EX3 empty, two years are kept and
        // the later entries stay at zero, even if PAR_FIN_EX4 holds a date.
        for (int i = 1; i <= 9; ++i) {
            const TDateTime fin = parametre.FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(i)).AsDateTime();
            if (fin == 0)
                break;
            int annee, mois, jour;
            DecodeDate(fin, annee, mois, jour);
            FNMoins[i - 1] = MoisAnneeJour(annee, mois, jour);
            // Up to nine dates are kept, but the count stops at 4, the number of previous years
            // the balance has columns for.
            if (FNbAnneesAnterieures < 4)
                ++FNbAnneesAnterieures;
            // Decoded again on each pass, because the closing date has just overwritten the three
            // variables and the adjustment below may change the day.
            DecodeDate(dateRevision.AsDateTime(), annee, mois, jour);
            // A revision on a month's last day stays on the last day of that month (29 February
            // in a leap year, 28 otherwise).
            if (jour == NbJoursDansMois(mois, annee))
                jour = NbJoursDansMois(mois, annee - i);
            // A revision on 29/02/2024 gives 28/02/2023 for i = 1, and one on 28/02/2023 gives
            // 29/02/2020 for i = 3.
            FNMoinsRev[i - 1] = MoisAnneeJour(annee - i, mois, jour);
        }
        TField& groupeTVA = parametre.FieldByName(QStringLiteral("PAR_GROUPE_TVA"));
        if (EstMereAssujettiUnique() && groupeTVA.AsBoolean()) {
            parametre.Edit();
            groupeTVA.SetAsBoolean(false);
            parametre.Post();
        }
    } else {
        parametre.Append();
        parametre.FieldByName(QStringLiteral("PAR_REV_DATE")).SetAsDateTime(DateFinExercice());
        parametre.FieldByName(QStringLiteral("PAR_REL_DOSSIER")).SetAsBoolean(CodeDossier() == CodeDossierCabinet());
        parametre.Post();
    }

    // Read after both branches, so that a row just created counts as well as an existing one; the
    // setting is shared by the whole formatter.
    ZUBFormater::RetirerCentimes = parametre.FieldByName(QStringLiteral("PAR_RETIRER_CTS")).AsBoolean();
    LierBaseAuDossier(parametre, CodeDossier());

    Tracer(QStringLiteral("TDataModuleBDDCompta.MAJParametres"), QStringLiteral("Ouverture table Paramètres saisies"));
    if (FTablePARAMETRE_SAISIE->Active())
        RafraichirTables({FTablePARAMETRE_SAISIE.get()});
    else
        FTablePARAMETRE_SAISIE->Open();
    // Leaves at least one row in the entry parameters, created without setting a field here.
    if (ZUBBdd::CompterNbEnregTable(AliasBDDDossierCompta, QStringLiteral("PARAMETRE_SAISIE")) == 0) {
        FTablePARAMETRE_SAISIE->Append();
        FTablePARAMETRE_SAISIE->Post();
    }
}

void TDataModuleBDDCompta::ActualiserBalance()
{
    RafraichirTables({FTableBALANCE.get()});
}

void TDataModuleBDDCompta::TableBALANCECalcFields(TMemDataSet& DataSet)
{
    // A balance is debit minus credit, so a credit balance is negative: 500 debit and 700 credit
    // give -200.
    auto solde = [&DataSet](const QString& Suffixe) {
        DataSet.FieldByName(QStringLiteral("BAL_SOLDE_") + Suffixe)
            .SetAsCurrency(DataSet.FieldByName(QStringLiteral("BAL_DEB_") + Suffixe).AsCurrency()
                           - DataSet.FieldByName(QStringLiteral("BAL_CRE_") + Suffixe).AsCurrency());
    };
    for (const char* suffixe : {"N", "NP1", "N_REV", "NP1_REV"})
        solde(QString::fromLatin1(suffixe));
    // One cache lookup serves the four years of the row; a year without archive shows zeros.
    const TAnteriorite anteriorite =
        FBalanceAnterieure.AnterioriteCompte(DataSet.FieldByName(QStringLiteral("CPT_CODE")).AsString());
    for (int i = 1; i <= 4; ++i) {
        const TAnneeAnterieure& annee = anteriorite[i - 1];
        auto ecrire = [&DataSet, i](const char* Format, Currency Valeur) {
            DataSet.FieldByName(QString::fromLatin1(Format).arg(i)).SetAsCurrency(Valeur);
        };
        ecrire("BAL_DEB_NM%1", annee.BAL_DEB);
        ecrire("BAL_CRE_NM%1", annee.BAL_CRE);
        ecrire("BAL_SOLDE_NM%1", annee.BAL_SOLDE);
        ecrire("BAL_DEB_NM%1_REV", annee.BAL_DEB_REV);
        ecrire("BAL_CRE_NM%1_REV", annee.BAL_CRE_REV);
        ecrire("BAL_SOLDE_NM%1_REV", annee.BAL_SOLDE_REV);
    }
}

TAnteriorite TBalanceAnterieure::AnterioriteCompte(const QString& CptCode)
{
    auto it = FComptes.find(CptCode);
    if (it == FComptes.end())
        Charger(CptCode);
    // Searched again because the iterator above still points to the end after Charger has added
    // the account.
    return FComptes.at(CptCode);
}

// Reads the account's archived totals at each previous year's closing and revision dates, stores
// them and returns the entry's position in the cache. An account without archives is stored too,
// with zeros, which spares further searches.
int TBalanceAnterieure::Charger(const QString& CptCode)
{
    TAnteriorite anteriorite{};
    TZUBTable& archivage = FModule.TableARCHIVAGE();
    for (int i = 1; i <= 4 && i <= FModule.NbAnneesAnterieures(); ++i) {
        TAnneeAnterieure& annee = anteriorite[i - 1];
        const TMoisAnneeJour fin = FModule.LNMoins(i);
        // Archives are searched by month, year and account; the day plays no part.
        if (archivage.FindKey({Variant(int(fin.Mois)), Variant(int(fin.Annee)), Variant(CptCode)})) {
            annee.BAL_DEB = EnMonnaieCourante(archivage.FieldByName(QStringLiteral("ARC_DEB_CUM")).AsCurrency(), i);
            annee.BAL_CRE = EnMonnaieCourante(archivage.FieldByName(QStringLiteral("ARC_CRE_CUM")).AsCurrency(), i);
            annee.BAL_SOLDE = annee.BAL_DEB - annee.BAL_CRE;
        }
        const TMoisAnneeJour revision = FModule.LNMoinsRev(i);
        if (archivage.FindKey({Variant(int(revision.Mois)), Variant(int(revision.Annee)), Variant(CptCode)})) {
            annee.BAL_DEB_REV = EnMonnaieCourante(archivage.FieldByName(QStringLiteral("ARC_DEB_CUM")).AsCurrency(), i);
            annee.BAL_CRE_REV = EnMonnaieCourante(archivage.FieldByName(QStringLiteral("ARC_CRE_CUM")).AsCurrency(), i);
            annee.BAL_SOLDE_REV = annee.BAL_DEB_REV - annee.BAL_CRE_REV;
        }
    }
    // An entry already present is replaced, so calling this again refreshes the account.
    const auto it = FComptes.insert_or_assign(CptCode, anteriorite).first;
    return static_cast<int>(std::distance(FComptes.begin(), it));
}

bool DossierEligibleNPC()
{
    static const QStringList plans{QStringLiteral("BIC"), QStringLiteral("AES"), QStringLiteral("ASS"),
                                   QStringLiteral("BNC"), QStringLiteral("NOT"), QStringLiteral("AGR")};
    return plans.contains(CodePlanReference());
}

bool UtiliserNPC()
{
    // Tested first, so the parameter row is read only with a dossier open and an eligible plan.
    if (!DossierOuvert() || !DossierEligibleNPC())
        return false;
    if (DataModuleBDDCompta().TablePARAMETRE().FieldByName(QStringLiteral("PAR_UTIL_NPC")).AsBoolean())
        return true;
    // Without the option, the start date decides: 01/01/2025 qualifies, 31/12/2024 does not.
    return ModuleCommun().ChampDossier(QStringLiteral("DOS_DEB_EX0")).AsDateTime() >= StrToDate(QStringLiteral("01/01/2025"));
}

bool DossierPublieSurWeb(bool Forcer)
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    if (!module.MySQLDataBaseDB_D_COMPTA().Connected())
        return false;
    // Forcer bypasses the publication mode only; the connection tested above is still required.
    return Forcer || module.TablePARAMETRE().FieldByName(QStringLiteral("PAR_MODE_PUBLICATION_VISTANE")).AsInteger() == 0;
}

bool ControlerComptesPlanReference()
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    auto controleCabinet = [&module] {
        return module.TableCABINET_PARAMETRE().FieldByName(QStringLiteral("CAB_CTRL_CPT")).AsBoolean();
    };
    // With no dossier open, the cabinet's setting decides and the dossier's row is not read.
    if (!DossierOuvert())
        return controleCabinet();
    const QString mode = module.TablePARAMETRE().FieldByName(QStringLiteral("PAR_CTRL_CPT")).AsString();
    // The column always holds one letter; an empty one is read as "no check".
    const QChar premier = mode.isEmpty() ? QChar() : mode.at(0);
    if (premier == u'C')
        return controleCabinet();
    // "C" has already deferred to the cabinet; here "O" turns the check on and any other value,
    // empty included, turns it off.
    return premier == u'O';
}
