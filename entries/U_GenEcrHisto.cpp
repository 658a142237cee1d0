/*
 * Writes history entries straight into HISTO_ECRITURE, HISTO_LIGNE_ECRITURE and HISTO_ANALYTIQUE.
 * InitEcriture must come first: it posts the header and keeps its key in FEcritureHisto, from
 * which AjouterLigne links its rows and takes the currency, year and month for conversion.
 * AjouterLigne in turn leaves the key of its line for AjouterAnalytique and updates the two
 * balances. URL, note, document and information changes take another path: they only queue SQL
 * text and touch no table here. Annuler works from the key in FEcritureHisto, so it undoes only
 * the entry opened last.
 */
#include "U_GenEcrHisto.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "EGestion.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"

namespace {

// Uses the Try form, so that an impossible day, such as 31 in month 2, does not by itself stop a
// row from being written. Callers get no sign that the encoding failed.
TDateTime DateOuZero(int Annee, int Mois, int Jour)
{
    TDateTime date;
    TryEncodeDate(Annee, Mois, Jour, date);
    return date;
}

// The amount in the exercise's currency: unchanged in that currency, else converted at the rate.
Currency Pivot(QChar Monnaie, double Taux, TDateTime Date, Currency Montant)
{
    // A zero amount returns early, so the empty side of a line never depends on a rate or a date.
    // A foreign line with a debit of 100 and a credit of 0 makes one conversion, not two.
    if (Monnaie == MonnaieExercice() || Montant == Currency())
        return Montant;
    return ConvertirMontant(MonnaieExercice(), Monnaie, Date, Montant, Taux);
}

} // namespace

// Constructor and destructor are defined here because the header only declares TZUBTable, and the
// unique_ptr members need the complete type to delete their tables.
TGenererEcritureHisto::TGenererEcritureHisto() = default;

TGenererEcritureHisto::~TGenererEcritureHisto() = default;

// The table is created on first use and then kept for the generator's life, so a generator that
// only queues updates never creates it.
TZUBTable& TGenererEcritureHisto::TableHISTO_ECRITURE()
{
    if (!FTableHISTO_ECRITURE)
        FTableHISTO_ECRITURE = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("HISTO_ECRITURE"),
                                                  QStringLiteral("PrimaryKey"), true, mcRecherche);
    return *FTableHISTO_ECRITURE;
}

TZUBTable& TGenererEcritureHisto::TableHISTO_LIGNE_ECRITURE()
{
    if (!FTableHISTO_LIGNE_ECRITURE) {
        FTableHISTO_LIGNE_ECRITURE = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("HISTO_LIGNE_ECRITURE"),
                                                        QStringLiteral("PrimaryKey"), true, mcRecherche);
        // The index setting may have been changed before the table existed, so it is applied at
        // creation. SetEnableIndexesTableHLE handles later changes.
        FTableHISTO_LIGNE_ECRITURE->EnableIndexes(FEnableIndexesTableHLE);
    }
    return *FTableHISTO_LIGNE_ECRITURE;
}

void TGenererEcritureHisto::SetEnableIndexesTableHLE(bool Value)
{
    if (Value == FEnableIndexesTableHLE)
        return;
    // The value is stored even when there is no active table to apply it to;
    // TableHISTO_LIGNE_ECRITURE reads it when it creates the table.
    FEnableIndexesTableHLE = Value;
    if (FTableHISTO_LIGNE_ECRITURE && FTableHISTO_LIGNE_ECRITURE->Active())
        FTableHISTO_LIGNE_ECRITURE->EnableIndexes(Value);
}

// Posts the header at once, then restarts the per-entry state. The two unnamed parameters have no
// column in the history header and are ignored.
TErreurEcriture TGenererEcritureHisto::InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode,
                                                    bool, const QString& EcrRef, const QString& EcrGed,
                                                    TEcrStatut EcrStatut, int EcrTypeFacture, int)
{
    TZUBTable& entetes = TableHISTO_ECRITURE();
    ZUBBdd::AjouterEnreg(entetes, -1);
    entetes.FieldByName(QStringLiteral("HE_ANNEE")).SetAsInteger(EcrAnnee);
    entetes.FieldByName(QStringLiteral("HE_MOIS")).SetAsInteger(EcrMois);
    entetes.FieldByName(QStringLiteral("HE_MON")).SetAsString(QString(EcrMon));
    entetes.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(JnlCode);
    entetes.FieldByName(QStringLiteral("HE_REF")).SetAsString(EcrRef);
    entetes.FieldByName(QStringLiteral("HE_GED")).SetAsString(EcrGed);
    entetes.FieldByName(QStringLiteral("HE_STATUT")).SetAsInteger(EcrStatut);
    entetes.FieldByName(QStringLiteral("HE_TYPE_FACT")).SetAsInteger(EcrTypeFacture);
    // An import number of 0 means none: HE_IMPORT is then left as the new row has it, rather than
    // set to 0.
    if (NumeroImport() != 0) entetes.FieldByName(QStringLiteral("HE_IMPORT")).SetAsInteger(NumeroImport());
    ZUBBdd::ValiderEnreg(entetes);
    // Starting from a blank TEcriture keeps values of the previous entry out. Only the fields set
    // below are mirrored in memory; journal, reference and document code go to the table alone.
    FEcritureHisto = TEcriture();
    // The key is read after the row is posted and while the table still stands on it. The lines
    // and Annuler depend on this value.
    FEcritureHisto.ECR_CODE = entetes.FieldByName(QStringLiteral("HE_CODE")).AsInteger();
    FEcritureHisto.ECR_ANNEE = static_cast<quint16>(EcrAnnee);
    FEcritureHisto.ECR_MOIS = EcrMois;
    FEcritureHisto.ECR_MON = EcrMon;
    FEcritureHisto.ECR_STATUT = EcrStatut;
    FEcritureHisto.ECR_TYPE_FACT = EcrTypeFacture;
    // Line order restarts at 0 for each entry, so the first line gets HLE_ORDRE 0 and the third
    // gets 2.
    CptLigne = 0;
    FSolde = Currency();
    FDerHleCode = 0;
    return eeOk;
}

// Posts one line under the current header, so InitEcriture must have run. The unnamed parameters
// are data that history lines do not keep here, such as the folio, banks and line note.
TErreurEcriture TGenererEcritureHisto::AjouterLigne(quint8 LeJour, const QString& LePiece, const QString& LeFacture,
                                                    const QString& LeLib, const QString& LeLet, bool LeLetP1,
                                                    TDateTime LeRapp, TDateTime, Currency LeDebOrg, Currency LeCreOrg,
                                                    const QString& CptCode, int, int, int, int, QChar,
                                                    const QString& TvaCode, Currency LeQte, const QString& UnCode,
                                                    const QString&, const QString& LeGed, double LeTaux,
                                                    TDateTime LeDateTva, const QString&, bool LeLetPartiel,
                                                    const QString& LeChampLibre1, const QString& LeChampLibre2,
                                                    Currency LeQte2, const QString& UnCode2, TDateTime LeDateLet,
                                                    const QString&, int)
{
    TZUBTable& lignes = TableHISTO_LIGNE_ECRITURE();
    // Shortens the field access below. It captures the table by reference and looks the field up
    // by name at each call, so it reads or writes whichever row is current.
    auto c = [&lignes](const char* Nom) -> TField& { return lignes.FieldByName(QString::fromLatin1(Nom)); };
    ZUBBdd::AjouterEnreg(lignes, -1);
    c("HE_CODE").SetAsInteger(FEcritureHisto.ECR_CODE);
    c("HLE_JOUR").SetAsInteger(LeJour);
    c("HLE_ORDRE").SetAsInteger(CptLigne);
    c("HLE_PIECE").SetAsString(LePiece);
    c("HLE_LIB").SetAsString(LeLib);
    c("HLE_DEB_ORG").SetAsCurrency(LeDebOrg);
    c("HLE_CRE_ORG").SetAsCurrency(LeCreOrg);
    c("HLE_LET").SetAsString(LeLet);
    c("HLE_LETP1").SetAsBoolean(LeLetP1);
    c("HLE_LET_PARTIEL").SetAsBoolean(LeLetPartiel);
    c("HLE_RAPP").SetAsDateTime(LeRapp);
    c("HLE_QTE").SetAsCurrency(LeQte);
    c("UN_CODE").SetAsString(UnCode);
    c("CPT_CODE").SetAsString(CptCode);
    c("TVA_CODE").SetAsString(TvaCode);
    c("HLE_GED").SetAsString(LeGed);
    c("HLE_CHAMP_LIBRE1").SetAsString(LeChampLibre1);
    c("HLE_CHAMP_LIBRE2").SetAsString(LeChampLibre2);
    c("HLE_FACTURE").SetAsString(LeFacture);
    c("HLE_QTE2").SetAsCurrency(LeQte2);
    c("UN_CODE2").SetAsString(UnCode2);
    c("HLE_DATE_TVA").SetAsDateTime(LeDateTva);
    c("HLE_DATE_LET").SetAsDateTime(LeDateLet);
    const bool monnaieExercice = FEcritureHisto.ECR_MON == MonnaieExercice();
    const TDateTime date = DateOuZero(FEcritureHisto.ECR_ANNEE, FEcritureHisto.ECR_MOIS, LeJour);
    // A line in the exercise's currency stores a rate of 1 whatever LeTaux says. AjouterAnalytique
    // later reads this column back, so the rate stored must be the one used for the amounts of the
    // line.
    c("HLE_TAUX").SetAsFloat(monnaieExercice ? 1.0 : LeTaux);
    // Both pivot amounts use the line's own day with the entry's year and month, and the rate
    // received with the line.
    c("HLE_DEB_PIV").SetAsCurrency(Pivot(FEcritureHisto.ECR_MON, LeTaux, date, LeDebOrg));
    c("HLE_CRE_PIV").SetAsCurrency(Pivot(FEcritureHisto.ECR_MON, LeTaux, date, LeCreOrg));
    ZUBBdd::ValiderEnreg(lignes);
    FDerHleCode = c("HLE_CODE").AsInteger();
    // Replaced at each line, while FSolde below adds up over the entry in the entry's currency.
    // After a debit of 100 and a credit of 60 in the exercise's currency, FSoldePivot is -60 and
    // FSolde is 40.
    FSoldePivot = c("HLE_DEB_PIV").AsCurrency() - c("HLE_CRE_PIV").AsCurrency();
    FSolde += LeDebOrg - LeCreOrg;
    ++CptLigne;
    return eeOk;
}

// Cancels edits, deletes the rows, rereads the tables and only then clears the state, because the
// deletes need the code still held in FEcritureHisto.
void TGenererEcritureHisto::Annuler()
{
    std::vector<TZUBTable*> tables;
    // The pointers are taken directly and not through the accessors, which would create tables
    // just to cancel them.
    for (TZUBTable* table : {FTableHISTO_ECRITURE.get(), FTableHISTO_LIGNE_ECRITURE.get()}) {
        if (!table || !table->Active())
            continue;
        // A row still being edited is dropped first, so that the refresh below cannot meet or post
        // a half-filled row.
        if (table->State() == dsEdit || table->State() == dsInsert)
            table->Cancel();
        tables.push_back(table);
    }
    // Without a positive code no entry was opened, and no DELETE is run. Tables that are open are
    // still refreshed.
    if (const int code = FEcritureHisto.ECR_CODE; code > 0) {
        const QString entree = QString::number(code);
        // The order matters: analytic rows carry only HLE_CODE and are found through the lines, so
        // they must go while the lines still exist. The header goes last.
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta,
                            QStringLiteral("DELETE FROM HISTO_ANALYTIQUE WHERE HLE_CODE IN (SELECT HLE_CODE FROM "
                                           "HISTO_LIGNE_ECRITURE WHERE HE_CODE = %1)")
                                .arg(entree));
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM HISTO_LIGNE_ECRITURE WHERE HE_CODE = %1").arg(entree));
        ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("DELETE FROM HISTO_ECRITURE WHERE HE_CODE = %1").arg(entree));
    }
    ZUBBdd::RafraichirTables(tables);
    FEcritureHisto = TEcriture();
    CptLigne = 0;
    FSolde = Currency();
    FSoldePivot = Currency();
    FDerHleCode = 0;
}

void TGenererEcritureHisto::AjouterEcheance(int, TDateTime, Currency, int, int, int, QChar, bool)
{
}

// Inserts one analytic row by SQL, after reading back the line it belongs to. Currency, date and
// rate come from the database and not from FEcritureHisto, so NumLgn may name a line of an earlier
// entry.
void TGenererEcritureHisto::AjouterAnalytique(int NumLgn, const QString& AnaN1, const QString& AnaN2,
                                              const QString& AnaN3, const QString&, Currency AnaDebOrg,
                                              Currency AnaCreOrg, bool, Currency AnaQte, Currency AnaQte2)
{
    // A row with both sides would lose one of them.
    if (AnaDebOrg != Currency() && AnaCreOrg != Currency())
        throw EGestion(QStringLiteral("Analytique : impossible de renseigner le débit et le crédit !"));
    const int ligne = NumLgn == 0 ? FDerHleCode : NumLgn;
    // The join is needed because the year, month and currency are on the header, while the day and
    // the rate are on the line.
    auto requete = ZUBBdd::CreerRequete(AliasBDDDossierCompta,
                                        QStringLiteral("SELECT HE_ANNEE, HE_MOIS, HE_MON, HLE_JOUR, HLE_TAUX FROM "
                                                       "HISTO_LIGNE_ECRITURE INNER JOIN HISTO_ECRITURE ON "
                                                       "(HISTO_LIGNE_ECRITURE.HE_CODE = HISTO_ECRITURE.HE_CODE) WHERE "
                                                       "(HLE_CODE = %1)")
                                            .arg(ligne),
                                        true);
    // Stops before the insert, so no analytic row is left without a line.
    if (requete->IsEmpty())
        throw EGestion(QStringLiteral("Ligne d'écriture \"%1\" non trouvée !").arg(ligne));
    const QString monnaie = requete->FieldByName(QStringLiteral("HE_MON")).AsString();
    const TDateTime date = DateOuZero(requete->FieldByName(QStringLiteral("HE_ANNEE")).AsInteger(),
                                      requete->FieldByName(QStringLiteral("HE_MOIS")).AsInteger(),
                                      requete->FieldByName(QStringLiteral("HLE_JOUR")).AsInteger());
    // Chooses the columns to fill. A debit of 50 puts 50 in HANA_DEB_ORG, its conversion in
    // HANA_DEB_PIV and 0 in both CRE columns. When both amounts are zero the row goes to the
    // credit side with 0.
    const bool debit = AnaDebOrg != Currency();
    const Currency montant = debit ? AnaDebOrg : AnaCreOrg;
    // A header with no currency is taken to be in the exercise's currency, which also avoids
    // reading the first character of an empty string.
    const Currency pivot = Pivot(monnaie.isEmpty() ? MonnaieExercice() : monnaie[0],
                                 requete->FieldByName(QStringLiteral("HLE_TAUX")).AsFloat(), date, montant);
    // The side not used holds 0, so that sums of debit minus credit stay defined.
    ZUBBdd::ExecuterSQL(AliasBDDDossierCompta, QStringLiteral("INSERT INTO HISTO_ANALYTIQUE (HANA_N1, HANA_N2, HANA_N3, "
                                                   "HANA_%1_ORG, HANA_%1_PIV, HLE_CODE, HANA_QTE, HANA_QTE2, HANA_%10_ORG, "
                                                   "HANA_%10_PIV)  VALUES (%2, %3, %4, %5, %6, %7, %8, %9, 0, 0)")
                                        .arg(debit ? QStringLiteral("DEB") : QStringLiteral("CRE"),
                                             ZUBValSQLJet::Texte(AnaN1), ZUBValSQLJet::Texte(AnaN2),
                                             ZUBValSQLJet::Texte(AnaN3), ZUBValSQL::Monnaie(montant),
                                             ZUBValSQL::Monnaie(pivot), QString::number(ligne),
                                             ZUBValSQL::Monnaie(AnaQte), ZUBValSQL::Monnaie(AnaQte2),
                                             debit ? QStringLiteral("CRE") : QStringLiteral("DEB")));
}

// Queues one UPDATE without running it. Litteral goes in as it stands, so the caller must pass
// text already quoted for the target database. All values are given to a single arg call, so a %1
// inside a URL or note is not replaced in its turn. HE_URL with key HE_CODE and code 12 gives "SET
// HE_URL = ... WHERE (HE_CODE = 12)".
void TGenererEcritureHisto::AjouterMiseAJour(TStringList& Liste, const QString& Table, const QString& Colonne,
                                             const QString& Cle, const QString& Litteral, int Code)
{
    Liste.Add(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE (%4 = %5)").arg(Table, Colonne, Litteral, Cle, QString::number(Code)));
}

// The local statement and the one for the web copy differ in two ways: the copy finds the row by
// HE_CODE_MDB instead of HE_CODE, and its text is quoted by TexteCopieWeb. The two go to separate
// lists and must not be mixed.
void TGenererEcritureHisto::AjouterUrlEcriture(const QString& CodeURL, int Code, bool SynchroVistane)
{
    const QString table = QStringLiteral("HISTO_ECRITURE");
    AjouterMiseAJour(ListeUpdateUrl, table, QStringLiteral("HE_URL"), QStringLiteral("HE_CODE"), ZUBValSQLJet::Texte(CodeURL), Code);
    if (SynchroVistane)
        AjouterMiseAJour(ListeUpdateURLMySQL, table, QStringLiteral("HE_URL"), QStringLiteral("HE_CODE_MDB"), TexteCopieWeb(CodeURL),
                         Code);
}

// Same pairing as for the entry, but Code is here the line's HLE_CODE, matched in the copy against
// HLE_CODE_MDB.
void TGenererEcritureHisto::AjouterUrlLigneEcriture(const QString& CodeURL, int Code, bool SynchroVistane)
{
    const QString table = QStringLiteral("HISTO_LIGNE_ECRITURE");
    AjouterMiseAJour(ListeUpdateUrl, table, QStringLiteral("HLE_URL"), QStringLiteral("HLE_CODE"), ZUBValSQLJet::Texte(CodeURL), Code);
    if (SynchroVistane)
        AjouterMiseAJour(ListeUpdateURLMySQL, table, QStringLiteral("HLE_URL"), QStringLiteral("HLE_CODE_MDB"), TexteCopieWeb(CodeURL),
                         Code);
}

// Notes are queued for the local database only; unlike links and documents they have no statement
// for the web copy.
void TGenererEcritureHisto::AjouterNoteEcriture(const QString& CodeNote, int Code)
{
    AjouterMiseAJour(ListeUpdateNote, QStringLiteral("HISTO_ECRITURE"), QStringLiteral("HE_NOTE"),
                     QStringLiteral("HE_CODE"), ZUBValSQLJet::Texte(CodeNote), Code);
}

void TGenererEcritureHisto::AjouterNoteLigneEcriture(const QString& CodeNote, int Code)
{
    AjouterMiseAJour(ListeUpdateNote, QStringLiteral("HISTO_LIGNE_ECRITURE"), QStringLiteral("HLE_NOTE"),
                     QStringLiteral("HLE_CODE"), ZUBValSQLJet::Texte(CodeNote), Code);
}

// Document codes have their own two lists, apart from the URL ones. The update replaces the HE_GED
// given to InitEcriture.
void TGenererEcritureHisto::AjouterGEDEcriture(const QString& CodeGED, int Code, bool SynchroVistane)
{
    const QString table = QStringLiteral("HISTO_ECRITURE");
    AjouterMiseAJour(ListeUpdateGED, table, QStringLiteral("HE_GED"), QStringLiteral("HE_CODE"), ZUBValSQLJet::Texte(CodeGED), Code);
    if (SynchroVistane)
        AjouterMiseAJour(ListeUpdateGEDMySQL, table, QStringLiteral("HE_GED"), QStringLiteral("HE_CODE_MDB"), TexteCopieWeb(CodeGED),
                         Code);
}

void TGenererEcritureHisto::AjouterGEDLigneEcriture(const QString& CodeGED, int Code, bool SynchroVistane)
{
    const QString table = QStringLiteral("HISTO_LIGNE_ECRITURE");
    AjouterMiseAJour(ListeUpdateGED, table, QStringLiteral("HLE_GED"), QStringLiteral("HLE_CODE"), ZUBValSQLJet::Texte(CodeGED), Code);
    if (SynchroVistane)
        AjouterMiseAJour(ListeUpdateGEDMySQL, table, QStringLiteral("HLE_GED"), QStringLiteral("HLE_CODE_MDB"), TexteCopieWeb(CodeGED),
                         Code);
}

// Queues validation, input and origin details in one statement. The current collaborator and
// today's date, as passed by the caller, fill the HE_COL_ORG and HE_DATE_ORG columns.
void TGenererEcritureHisto::AjouterInfosEcriture(int CodeECR, int NFec, quint16 AVa, quint16 MVa, quint16 JVa,
                                                 quint16 ASa, quint16 MSa, quint16 JSa, quint16 AnneeDuJour,
                                                 quint16 MoisDuJour, quint16 JourDuJour, const QString& CollVal,
                                                 const QString& CollSai, const QString& CodeCollaborateurEnCours)
{
    // Dates are written as DateSerial calls, such as DateSerial(2020,3,31), so their meaning does
    // not hang on a regional day and month order.
    auto date = [](int A, int M, int J) {
        return QStringLiteral("DateSerial(%1,%2,%3)").arg(QString::number(A), QString::number(M), QString::number(J));
    };
    ListeUpdateInfosEcriture.Add(QStringLiteral("UPDATE HISTO_ECRITURE SET HE_COL_VAL = %1, HE_COL_SAI = %2, "
                                                "HE_NUM_FEC = %3, HE_DATE_VAL = %4, HE_DATE_SAI = %5, HE_COL_ORG = %6, "
                                                "HE_DATE_ORG = %7 WHERE (HE_CODE = %8)")
                                     .arg(ZUBValSQLJet::Texte(CollVal), ZUBValSQLJet::Texte(CollSai), QString::number(NFec),
                                          date(AVa, MVa, JVa), date(ASa, MSa, JSa),
                                          ZUBValSQLJet::Texte(CodeCollaborateurEnCours),
                                          date(AnneeDuJour, MoisDuJour, JourDuJour), QString::number(CodeECR)));
}

// Makes no balance check: a caller that needs a balanced entry must look at Solde itself.
TErreurEcriture TGenererEcritureHisto::Valider(bool)
{
    return eeOk;
}

Currency TGenererEcritureHisto::ObtenirSoldePivot()
{
    return FSoldePivot;
}
