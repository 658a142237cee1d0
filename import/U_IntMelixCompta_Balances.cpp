// The balances of the first pass: the balances of earlier exercises carried by an account record
// (4) and the archived monthly balances and extra-accounting values (8), whose statements wait in
// KbmMemTableRqArchivage, one per month, year and account, the last read winning; and the bank
// reconciliation lines of the history (9), run after the block. Every value from the file reaches
// a statement through the SQL-literal helpers.

#include "U_IntMelixCompta.h"

#include "D_BDDCompta.h"
#include "EGestion.h"
#include "TexteNombre.h"
#include "U_DossierImportation.h"
#include "U_IntMelixComptaValeurs.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDateHeure.h"
#include "U_ZUBValSQL.h"

#include <functional>

namespace {

const QString Enreg4 = QStringLiteral("COMPTA_ENREG_TYPE_4");
const QString Enreg9 = QStringLiteral("COMPTA_ENREG_TYPE_9");

// Debit and credit fields of exercise N-i (1 to 9) of an account record.
std::pair<QString, QString> ChampsExerciceAnterieur(int i)
{
    if (i == 1)
        return {QStringLiteral("CUM7"), QStringLiteral("CUM8")};
    if (i == 2)
        return {QStringLiteral("CUM9"), QStringLiteral("CUM10")};
    // From N-3 on the names follow the number: 3 gives CUM_NM3_D and CUM_NM3_C.
    return {QStringLiteral("CUM_NM%1_D").arg(i), QStringLiteral("CUM_NM%1_C").arg(i)};
}

// Key of a waiting statement, such as "12;2023;601000". Account records and balance records share
// it, so a later balance for the same month, year and account replaces the statement of the
// earlier one.
QString CleArchivage(int Mois, int Annee, const QString& Code)
{
    return QStringLiteral("%1;%2;%3").arg(QString::number(Mois), QString::number(Annee), Code);
}

}   // namespace

// The balances of the exercises N-1 to N-9 carried by an account record, as archived-balance
// statements for the last month of each exercise; the dates of an exercise the dossier does not
// know yet are made one year before the next one.
void TImportationComptaMelix::ImporterBalancesAnterieures(const QString& Ligne, const QString& Code)
{
    // Searches from the oldest exercise down for the first one with an amount. With amounts in N-1
    // and N-3 only, this gives 3; with none at all it stays 0 and nothing below is done.
    int dernier = 0;
    for (int i = 9; i >= 1 && dernier == 0; --i) {
        const auto [debit, credit] = ChampsExerciceAnterieur(i);
        if (MontantCentiemes(Champ(Ligne, debit, Enreg4)) != Currency()
            || MontantCentiemes(Champ(Ligne, credit, Enreg4)) != Currency())
            dernier = i;
    }
    TDataModuleBDDCompta& compta = DataModuleBDDCompta();
    TZUBTable& parametre = compta.TablePARAMETRE();
    bool parametresChanges = false;
    // The order from recent to old matters: the dates of an unknown exercise are made from those
    // of the exercise after it, which the previous turn may just have stored.
    for (int i = 1; i <= dernier; ++i) {
        const auto [champDebit, champCredit] = ChampsExerciceAnterieur(i);
        const Currency debit = MontantCentiemes(Champ(Ligne, champDebit, Enreg4));
        const Currency credit = MontantCentiemes(Champ(Ligne, champCredit, Enreg4));
        TField& fin = parametre.FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(i));
        if (fin.IsNull() || fin.AsDateTime() == TDateTime()) {
            // With N-1 running from 01/01/2023 to 31/12/2023, an unknown N-2 gets 01/01/2022 to
            // 31/12/2022. The first turn has no earlier parameter to read and starts from exercise
            // N itself.
            const TDateTime debutSuivant =
                i == 1 ? DateDebutExercice() : parametre.FieldByName(QStringLiteral("PAR_DEB_EX%1").arg(i - 1)).AsDateTime();
            const TDateTime finSuivant =
                i == 1 ? DateFinExercice() : parametre.FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(i - 1)).AsDateTime();
            // Must exist before the row goes into edit, so that an exception while the dates are
            // set cancels the change.
            TGardeEdition garde(parametre);
            ZUBBdd::EditerEnreg(parametre);
            parametre.FieldByName(QStringLiteral("PAR_DEB_EX%1").arg(i))
                .SetAsDateTime(ZUBDateHeure::DatePlusNAnnee(debutSuivant, -1));
            parametre.FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(i))
                .SetAsDateTime(ZUBDateHeure::DatePlusNAnnee(finSuivant, -1));
            ZUBBdd::ValiderEnreg(parametre);
            parametresChanges = true;
        }
        int annee = 0, mois = 0, jour = 0;
        DecodeDate(parametre.FieldByName(QStringLiteral("PAR_FIN_EX%1").arg(i)).AsDateTime(), annee, mois, jour);
        // Tested after the dates are set, because the next turn needs them even when this exercise
        // has no amount. An archived row already there keeps its values.
        if (debit == Currency() && credit == Currency())
            continue;
        QString requete;
        // The choice rests on the table as it stands while the record is read, though the
        // statement runs later. The update replaces the totals, it does not add to them.
        if (TableARCHIVAGE->FindKey({Variant(mois), Variant(annee), Variant(Code)}))
            requete = QStringLiteral("UPDATE ARCHIVAGE SET ARC_DEB_CUM = %1, ARC_CRE_CUM = %2 WHERE (ARC_ANNEE = %3) AND "
                                     "(ARC_MOIS = %4) AND (CPT_CODE = %5)")
                          .arg(ZUBValSQL::Monnaie(debit), ZUBValSQL::Monnaie(credit), QString::number(annee),
                               QString::number(mois), ZUBValSQLJet::Texte(Code));
        else
            requete = QStringLiteral("INSERT INTO ARCHIVAGE (ARC_ANNEE, ARC_MOIS, CPT_CODE, ARC_DEB_CUM, ARC_CRE_CUM) "
                                     "VALUES (%1, %2, %3, %4, %5)")
                          .arg(QString::number(annee), QString::number(mois), ZUBValSQLJet::Texte(Code),
                               ZUBValSQL::Monnaie(debit), ZUBValSQL::Monnaie(credit));
        KbmMemTableRqArchivage.insert(CleArchivage(mois, annee, Code), requete);
    }
    // Reloaded once, after the last exercise, and only if a date was written.
    if (parametresChanges)
        compta.MAJParametres();
}

// ---- balance record 8

void TImportationComptaMelix::ImporterBalanceArchivee(const QString& Ligne)
{
    const QString code = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_8, "INB_NUM"));
    // The first letter of the code decides: "X" is ignored, "S" is an extra-accounting value, and
    // the rest are account balances.
    if (code.startsWith(u'X'))
        return;
    if (code.startsWith(u'S'))
        ImporterExtraComptableMensuel(Ligne, code);
    else
        ImporterBalanceCompte(Ligne, code);
}

// Walks the layout table of record 8 to build matching lists of columns and values, then turns
// them into an INSERT or an UPDATE. The statement is only stored, under its month, year and
// account.
void TImportationComptaMelix::ImporterBalanceCompte(const QString& Ligne, const QString& Code)
{
    QString message;
    // From here on the converted code, fitted to the dossier, is the one searched, created and
    // written. The code read from the file is not used again.
    const QString converti = CompteDuDossier(Dossier(), ConvertirCodeCompte(Code, message, ContexteConversion()));
    if (!message.isEmpty())
        ListeAvert.Add(message);
    // A blank or non-numeric month or year raises, before any statement is stored.
    const int mois = StrToInt(Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_8, "INB_MM")).trimmed());
    const int annee = StrToInt(Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_8, "INB_AA")).trimmed());
    const bool nouveau = !TableARCHIVAGE->FindKey({Variant(mois), Variant(annee), Variant(converti)});
    QStringList colonnes, valeurs;
    // The same index picks the layout entry and its text in the line, so the order of the layout
    // table must follow the record.
    for (int i = 1; i < static_cast<int>(std::size(COMPTA_ENREG_TYPE_8)); ++i) {
        const TChamp& champ = COMPTA_ENREG_TYPE_8[i];
        const QString dest = QString::fromLatin1(champ.Dest);
        if (dest.isEmpty())
            continue;
        // On an existing row the three key columns go in the WHERE clause and must stay out of the
        // SET list.
        if (!nouveau && (dest == u"ARC_MOIS" || dest == u"ARC_ANNEE" || dest == u"CPT_CODE"))
            continue;
        const QString src = QString::fromLatin1(champ.Src);
        QString valeur;
        ExtraireChampParPositionOEM(Ligne, i, COMPTA_ENREG_TYPE_8, valeur);
        // The account, year and month are matched by name before the type is looked at: they need
        // the converted code and the parsed numbers, not the raw text.
        if (src == u"INB_NUM") {
            valeur = ZUBValSQLJet::Texte(converti);
        } else if (src == u"INB_AA" || src == u"INB_MM") {
            valeur = QString::number(src == u"INB_AA" ? annee : mois);
        } else if (champ.TypeValeur == tvcNumerique) {
            const Currency montant = MontantCentiemes(valeur);
            // A zero amount is left out: an existing row keeps its old value in that column, and a
            // new row gets the column's default. Blank text is treated the same way.
            if (montant == Currency())
                continue;
            valeur = ZUBValSQL::Monnaie(montant);
        } else {
            if (valeur.trimmed().isEmpty())
                continue;
            valeur = ZUBValSQLJet::Texte(valeur);
        }
        // Both lists must grow together, since the UPDATE pairs them by index.
        colonnes << dest;
        valeurs << valeur;
    }
    // Created once every amount of the record is read.
    CreerCompteImporte(Dossier(), converti, QString(), CompteCree);
    QString requete;
    if (nouveau) {
        requete = QStringLiteral("INSERT INTO ARCHIVAGE (%1) VALUES (%2)").arg(colonnes.join(QStringLiteral(", ")),
                                                                              valeurs.join(QStringLiteral(", ")));
    } else {
        // Nothing to set on an existing row: an UPDATE without SET would fail the whole block.
        if (colonnes.isEmpty())
            return;
        QStringList affectations;
        for (int i = 0; i < colonnes.size(); ++i)
            affectations << colonnes[i] + QStringLiteral(" = ") + valeurs[i];
        requete = QStringLiteral("UPDATE ARCHIVAGE SET %1 WHERE (ARC_MOIS = %2) AND (ARC_ANNEE = %3) AND (CPT_CODE = %4)")
                      .arg(affectations.join(QStringLiteral(", ")), QString::number(mois), QString::number(annee),
                           ZUBValSQLJet::Texte(converti));
    }
    KbmMemTableRqArchivage.insert(CleArchivage(mois, annee, converti), requete);
}

// A monthly extra-accounting value goes to the column of the exercise (N to N-4) holding the
// month's last day.
void TImportationComptaMelix::ImporterExtraComptableMensuel(const QString& Ligne, const QString& Code)
{
    const int mois = StrToInt(Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_8, "INB_MM")).trimmed());
    const int annee = StrToInt(Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_8, "INB_AA")).trimmed());
    // Checked before FinDeMois so that a bad month is reported with its month and year.
    if (mois < 1 || mois > 12)
        throw EGestion(QStringLiteral("Archivage: mois/année non géré (%1/%2)")
                           .arg(QString::number(mois), QString::number(annee)));
    // The last day stands for the whole month: 2/2024 gives 29/02/2024.
    const TDateTime date = FinDeMois(annee, mois);
    const int connus = DataModuleBDDCompta().NbAnneesAnterieures();
    int exercice = -1;
    for (int i = 0; i <= 4 && exercice < 0; ++i) {
        // Past the exercises the dossier knows, the dates are projected from the oldest known one.
        // With one known earlier exercise and i = 3, base is 1 and the dates of N-1 move back two
        // years.
        const int base = std::min(i, connus);
        TDateTime debut = DateDebutExerciceNMoins(base);
        TDateTime fin = DateFinExerciceNMoins(base);
        if (i > base) {
            debut = ZUBDateHeure::DatePlusNAnnee(debut, base - i);
            fin = ZUBDateHeure::DatePlusNAnnee(fin, base - i);
        }
        if (debut <= date && date <= fin)
            exercice = i;
    }
    // A month after the end of N, or before the start of N-4, has no column to go to and raises.
    if (exercice < 0)
        throw EGestion(QStringLiteral("Archivage: mois/année non géré (%1/%2)")
                           .arg(QString::number(mois), QString::number(annee)));
    TZUBTable& extra = *TableEXTRA_COMPTABLE;
    // The amounts are read while the row is already in edit, so an unreadable one must cancel it.
    TGardeEdition garde(extra);
    // One row per code and month holds all the exercises side by side. Only the column of the
    // exercise found is written, so the others keep their values.
    if (extra.FindKey({Variant(Code), Variant(mois)})) {
        ZUBBdd::EditerEnreg(extra);
    } else {
        ZUBBdd::AjouterEnreg(extra);
        extra.FieldByName(QStringLiteral("EC_CODE")).SetAsString(Code);
        extra.FieldByName(QStringLiteral("EC_MOIS")).SetAsInteger(mois);
    }
    // The stored value is debit minus credit, so it can be negative: fields of 15000 and 2500
    // hundredths give 150.00 - 25.00 = 125.00.
    extra.FieldByName(QStringLiteral("EC_V%1").arg(exercice))
        .SetAsCurrency(MontantCentiemes(Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_8, "INB_DEB_CUM")))
                       - MontantCentiemes(Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_8, "INB_CRE_CUM"))));
    ZUBBdd::ValiderEnreg(extra);
}

// ---- reconciliation record 9

namespace {

// The values of a reconciliation line, all read before anything is written: a line that cannot be
// read leaves no history entry without its lines.
struct TLigneRapprochement {
    int Annee = 0, Mois = 0, Jour = 0;
    QString Monnaie;
    // Debit and Credit are in the line's own currency, the pivot pair in the exercise's.
    Currency Debit, Credit, DebitPivot, CreditPivot;
    double Taux = 1.0;
    TDateTime DateRapprochement;
    QString Piece, Libelle;
};

// Reads through the function it is given, which already knows the line and the record type. It
// only fills a structure, and a date or amount that cannot be read raises from here.
TLigneRapprochement LireRapprochement(const std::function<QString(const char*)>& Champ)
{
    TLigneRapprochement l;
    const QString dateLigne = Champ("INR_DAT");
    // The date is cut by position: "20230415" gives 2023, 4 and 15.
    l.Annee = StrToInt(dateLigne.left(4));
    l.Mois = StrToInt(dateLigne.mid(4, 2));
    l.Jour = StrToInt(dateLigne.mid(6, 2));
    l.Monnaie = Champ("INR_DEVISE");
    RepartirMontant(Champ("INR_DC"), MontantCentiemes(Champ("INR_MTO")), l.Debit, l.Credit);
    const QString tauxLu = Champ("INR_TAUX").trimmed();
    // The file holds the rate times 100000: "250000" gives 2.5. A blank, non-numeric or zero rate
    // leaves 1.0.
    if (EstNumerique(tauxLu) && StrToFloat(tauxLu) != 0.0)
        l.Taux = StrToFloat(tauxLu) / 100000.0;
    const QString rapprochement = Champ("INR_RAPDOR");
    // Blank parts count as 0, and year and month both 0 mean no reconciliation date. Otherwise the
    // month's last day is taken: "202304" gives 30/04/2023.
    const int anneeRapp = StrToInt(rapprochement.left(4).trimmed().isEmpty() ? QStringLiteral("0") : rapprochement.left(4));
    const int moisRapp = StrToInt(rapprochement.mid(4, 2).trimmed().isEmpty() ? QStringLiteral("0") : rapprochement.mid(4, 2));
    l.DateRapprochement = anneeRapp == 0 && moisRapp == 0 ? TDateTime() : FinDeMois(anneeRapp, moisRapp);
    l.DebitPivot = l.Debit;
    l.CreditPivot = l.Credit;
    // Only the first letter of the line's currency is compared. When it differs from the
    // exercise's, both amounts are converted at the date of the line.
    if (l.Monnaie.left(1) != QString(MonnaieExercice())) {
        const TDateTime date = EncodeDate(l.Annee, l.Mois, l.Jour);
        l.DebitPivot = ConvertirEuroFranc(MonnaieExercice(), date, l.Debit);
        l.CreditPivot = ConvertirEuroFranc(MonnaieExercice(), date, l.Credit);
    }
    // The first field that is not blank wins, in the order INR_PIE3, INR_PIE2, INR_PIE. The label
    // follows the same rule with INR_LIB2, then INR_LIB.
    l.Piece = Champ("INR_PIE3");
    if (l.Piece.trimmed().isEmpty())
        l.Piece = Champ("INR_PIE2");
    if (l.Piece.trimmed().isEmpty())
        l.Piece = Champ("INR_PIE");
    l.Libelle = Champ("INR_LIB2");
    if (l.Libelle.trimmed().isEmpty())
        l.Libelle = Champ("INR_LIB");
    return l;
}

}   // namespace

// Posts the history entry at once but only queues its two lines, the account's own and its
// counterpart on 471, since both need the entry's code.
void TImportationComptaMelix::ImporterRapprochement(const QString& Ligne)
{
    auto champ = [&](const char* Nom) { return Champ(Ligne, QString::fromLatin1(Nom), Enreg9); };
    QString message;
    const QString converti = ConvertirCodeCompte(champ("INR_COMPTE"), message, ContexteConversion());
    if (!message.isEmpty())
        ListeAvert.Add(message);
    // Tested on the converted code and before any write, so an ignored line creates no journal,
    // account or entry. A conversion warning is kept all the same.
    if (converti.startsWith(u'X'))
        return;
    const TLigneRapprochement l = LireRapprochement(champ);
    TZUBDataBase& base = DataModuleBDDCompta().DatabaseD_COMPTA();
    // Created at the first reconciliation line and kept for the next ones.
    if (!TableHISTO_ECRITURE)
        TableHISTO_ECRITURE = ZUBBdd::CreerTable(base, QStringLiteral("HISTO_ECRITURE"), QStringLiteral("PrimaryKey"));
    QString journal = champ("INR_JL");
    // Changes the code in place, so it must come before the journal is looked up or created.
    NettoyerCode(journal);
    journal = CreerJournalImporte(Dossier(), journal, QStringLiteral("3"));

    TZUBTable& entete = *TableHISTO_ECRITURE;
    {
        // The inner block limits the guard to this one row: a failure before the post cancels it.
        TGardeEdition garde(entete);
        ZUBBdd::AjouterEnreg(entete);
        entete.FieldByName(QStringLiteral("HE_ANNEE")).SetAsInteger(l.Annee);
        entete.FieldByName(QStringLiteral("HE_MOIS")).SetAsInteger(l.Mois);
        entete.FieldByName(QStringLiteral("HE_MON")).SetAsString(l.Monnaie);
        entete.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(journal);
        ZUBBdd::ValiderEnreg(entete);
    }
    // Nothing above sets HE_CODE, so it is read back from the row just posted, while the table
    // still stands on it.
    const int heCode = entete.FieldByName(QStringLiteral("HE_CODE")).AsInteger();
    const QString code = CreerCompteImporte(Dossier(), converti, QString(), CompteCree);

    const QString insertion =
        QStringLiteral("INSERT INTO HISTO_LIGNE_ECRITURE (HLE_JOUR, HLE_ORDRE, HLE_PIECE, HLE_LIB, HLE_DEB_ORG, "
                       "HLE_CRE_ORG, HLE_DEB_PIV, HLE_CRE_PIV, HE_CODE, CPT_CODE, HLE_RAPP, HLE_TAUX) VALUES "
                       "(%1, 1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11)");
    auto ligne = [&](Currency D, Currency C, Currency DPiv, Currency CPiv, const QString& Compte, const QString& Rapp) {
        // A single call with all the texts fills the marks in one pass, so a "%2" inside a label
        // stays plain text. Chained calls would replace it.
        return insertion.arg(QString::number(l.Jour), ZUBValSQLJet::Texte(l.Piece), ZUBValSQLJet::Texte(l.Libelle), ZUBValSQL::Monnaie(D),
                             ZUBValSQL::Monnaie(C), ZUBValSQL::Monnaie(DPiv), ZUBValSQL::Monnaie(CPiv), QString::number(heCode),
                             ZUBValSQLJet::Texte(Compte), Rapp, ZUBValSQL::Double(l.Taux));
    };
    ListeRequetesRapprochement.Add(
        ligne(l.Debit, l.Credit, l.DebitPivot, l.CreditPivot, code, ZUBValSQLJet::LaDate(l.DateRapprochement)));
    // The counterpart swaps debit and credit so that the entry balances: 100 in debit on the
    // account gives 100 in credit on 471. The account is created here, before the queued line that
    // names it can run.
    CreerCompteImporte(Dossier(), QStringLiteral("471"), QString(), CompteCree);
    // The counterpart carries day 8 of the date count (7 January 1900) as its reconciliation mark,
    // written as a date so that every engine takes it.
    ListeRequetesRapprochement.Add(ligne(l.Credit, l.Debit, l.CreditPivot, l.DebitPivot, QStringLiteral("471"),
                                         ZUBValSQLJet::LaDate(TDateTime(8))));
}
