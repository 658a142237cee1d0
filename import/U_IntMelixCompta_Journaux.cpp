// The records the first pass reads before any entry that describe the chart: journals (7),
// accounts with their extra-accounting values (4) and account notes and calculations (N). They run
// inside the first pass's transaction block; the balances an account record carries go to the
// archived balances (U_IntMelixCompta_Balances.cpp).

#include "U_IntMelixCompta.h"

#include "D_BDDCompta.h"
#include "TexteNombre.h"
#include "U_DossierImportation.h"
#include "U_IntMelixComptaValeurs.h"
#include "U_Lettrage.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBType.h"

#include <array>

namespace {

// Passed to Champ for the CUM amounts, which are asked for by name; the other fields are named
// through PositionChamp on the record's own array.
const QString Enreg4Journaux = QStringLiteral("COMPTA_ENREG_TYPE_4");

// The extra-accounting codes whose values are dates written day, month, year on eight digits.
bool EstCodeExtraDate(const QString& Code)
{
    if (Code == u"SDATE")
        return true;
    for (int i = 1; i <= 5; ++i)
        if (Code == QStringLiteral("SRSDAT%1").arg(i) || Code == QStringLiteral("SRNDAT%1").arg(i))
            return true;
    // The month is padded to two digits, giving S65PP01NAI to S65PP12NAI, while the SRSDAT and
    // SRNDAT codes above take a plain 1 to 5.
    for (int i = 1; i <= 12; ++i)
        if (Code == QStringLiteral("S65PP%1NAI").arg(i, 2, 10, QLatin1Char('0')))
            return true;
    return false;
}

// An amount column: no value for zero.
void EcrireMontantOuRien(TField& Champ, Currency Montant)
{
    // Clearing rather than skipping matters on a row being edited: the value left by an earlier
    // import would otherwise stay.
    if (Montant == Currency())
        Champ.Clear();
    else
        Champ.SetAsCurrency(Montant);
}

// The integer part of the amount read as "ddmmyyyy".
TDateTime DateDepuisMontant(Currency Montant)
{
    // The padding gives back the leading zero a number loses: 1022024 becomes "01022024", the 1st
    // of February 2024. Without it the day would be read as 10 and the month as 22.
    const QString texte = QString::number(Montant.Raw() / Currency::Echelle).rightJustified(8, u'0');
    return EncodeDate(texte.mid(4, 4).toInt(), texte.mid(2, 2).toInt(), texte.left(2).toInt());
}

// The centralisation letter of a new account.
QString LettreCentralisation(const QString& Valeur)
{
    // The two strings are read in parallel: 0 gives R, 1 gives A, 2 gives V, 3 gives T, 4 gives O
    // and 9 gives *. A first character outside the list is returned unchanged, so a value that is
    // already a letter passes through.
    static const QString chiffres = QStringLiteral("012349");
    static const QString lettres = QStringLiteral("RAVTO*");
    const int position = chiffres.indexOf(Valeur.left(1));
    return position < 0 ? Valeur.left(1) : lettres.mid(position, 1);
}

// The last lettering code of an account from the number of its last lettering: the code reached
// by taking the next code (Nombre - 23) times from the empty one; empty for 23 or less.
QString LettrageDepuisNombre(int Nombre)
{
    // For 25 the loop runs for 23 and 24, so the code is the second one after the empty code.
    QString code;
    for (int i = 23; i < Nombre; ++i)
        code = LettrageSuivant(code);
    return code;
}

}   // namespace

QString TImportationComptaMelix::Champ(const QString& Ligne, const QString& Nom, const QString& Enregistrement) const
{
    // Starts empty, so a field that the extraction leaves untouched comes back as an empty string.
    QString valeur;
    ExtraireChamp(Ligne, Nom, valeur, true, Enregistrement);
    return valeur;
}

TContexteConversion TImportationComptaMelix::ContexteConversion()
{
    // Built afresh for each conversion because it carries the current line number; the place text
    // stays empty when the line has no positive origin number. The renamed accounts are passed by
    // address, so conversions share one collection.
    return TContexteConversion{Dossier(), ListeErr, ListeAvert, NumLgn, FLimiterCodeComptes,
                               LigneOrigine(NumLgn) > 0 ? LieuLigne(NumLgn) : QString(), &FComptesRenommes};
}

// ---- journal record 7

void TImportationComptaMelix::ImporterJournal(const QString& Ligne)
{
    // The code as read is kept beside the cleaned one because the report has to quote both.
    const QString lu = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_7, "INJ_NUM"));
    QString code = lu;
    if (!NettoyerCode(code))
        AjouterCompteRendu(QStringLiteral("Le code journal %1 est invalide et à été renommé en %2").arg(lu, code));
    // Must come before the search: the code returned here is the key that is looked up and, for a
    // new journal, written.
    code = JournalDuDossier(Dossier(), code);
    TZUBTable& journal = DataModuleBDDCompta().TableJOURNAL();
    TGardeEdition garde(journal);
    if (journal.FindKey({Variant(code)})) {
        ZUBBdd::EditerEnreg(journal);
    } else {
        ZUBBdd::AjouterEnreg(journal);
        journal.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(code);
    }
    // The index is both the entry in the array and the position given to the extraction. Entry 0
    // is passed over, and an entry without a destination has no column to fill.
    for (int i = 1; i < static_cast<int>(std::size(COMPTA_ENREG_TYPE_7)); ++i) {
        const TChamp& champ = COMPTA_ENREG_TYPE_7[i];
        const QString dest = QString::fromLatin1(champ.Dest);
        if (dest.isEmpty())
            continue;
        const QString src = QString::fromLatin1(champ.Src);
        QString valeur;
        ExtraireChampParPositionOEM(Ligne, i, COMPTA_ENREG_TYPE_7, valeur);
        // One field feeds two columns: "202403" puts "2024" in JNL_DER_ANNEE, and the "03" left in
        // valeur goes on to the entry's own destination. The year is written before the blank test
        // below, so it is replaced even when blank.
        if (src == u"INJ_DDS") {
            journal.FieldByName(QStringLiteral("JNL_DER_ANNEE")).SetAsString(valeur.left(4).trimmed());
            valeur = valeur.mid(4, 2);
        }
        // Four fields have a default when blank, and it also replaces the value of a journal that
        // already exists. Any other blank field leaves its column as it was.
        if (valeur.trimmed().isEmpty()) {
            if (src == u"INJ_TTVA")
                valeur = QStringLiteral("0");
            else if (src == u"INJ_CIE")
                valeur = QStringLiteral("N");
            else if (src == u"INJ_NAT")
                valeur = QStringLiteral("4");
            else if (src == u"INJ_TYS")
                valeur = QStringLiteral("P");
            else
                continue;
        }
        // The key already holds the cleaned code; writing the raw field here would undo that.
        if (dest == u"JNL_CODE")
            continue;
        // The rate is read in hundredths: "2000" is stored as 20.
        if (src == u"INJ_TTVA")
            journal.FieldByName(dest).SetAsFloat(StrToFloat(valeur.trimmed()) / 100.0);
        else
            journal.FieldByName(dest).SetAsString(valeur);
    }
    ZUBBdd::ValiderEnreg(journal);
}

// ---- account record 4

void TImportationComptaMelix::ImporterCompte(const QString& Ligne)
{
    const QString code = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_4, "INP_CPT"));
    if (code.length() <= 1)
        return;
    // The record's amounts are read before anything is written: one that is not a number refuses
    // the whole record.
    for (const TChamp& champ : COMPTA_ENREG_TYPE_4)
        if (qstrncmp(champ.Src, "CUM", 3) == 0)
            MontantCentiemes(Champ(Ligne, QString::fromLatin1(champ.Src), Enreg4Journaux));
    // The S and X codes are sorted out before the conversion, so they are neither converted nor
    // reported as bad accounts.
    if (code.startsWith(u'S')) {
        ImporterExtraComptable(Ligne, code);
        return;
    }
    if (code.startsWith(u'X'))
        return;
    QString message;
    const QString converti = ConvertirCodeCompte(code, message, ContexteConversion());
    // Here a conversion message drops the whole record, whereas EcrireChampsCompte reports one for
    // a linked account and carries on.
    if (!message.isEmpty()) {
        ListeAvert.Add(message);
        return;
    }
    ImporterCompteGeneral(Ligne, CompteDuDossier(Dossier(), converti));
}

void TImportationComptaMelix::ImporterExtraComptable(const QString& Ligne, const QString& Code)
{
    // OuvrirTablesArchivage has to run before this: it creates the table, or refreshes the one
    // already held.
    TZUBTable& extra = *TableEXTRA_COMPTABLE;
    TGardeEdition garde(extra);
    // The row is keyed by code and month, and these values are kept under month 0.
    if (extra.FindKey({Variant(Code), Variant(0)})) {
        ZUBBdd::EditerEnreg(extra);
    } else {
        ZUBBdd::AjouterEnreg(extra);
        extra.FieldByName(QStringLiteral("EC_CODE")).SetAsString(Code);
        extra.FieldByName(QStringLiteral("EC_MOIS")).SetAsInteger(0);
    }
    // The fifty-character name wins over the shorter one; when both are blank the existing label
    // is kept.
    const QString nom50 = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_4, "INP_NOM_50"));
    const QString nom = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_4, "INP_NOM"));
    if (!nom50.trimmed().isEmpty())
        extra.FieldByName(QStringLiteral("EC_LIB")).SetAsString(nom50);
    else if (!nom.trimmed().isEmpty())
        extra.FieldByName(QStringLiteral("EC_LIB")).SetAsString(nom);
    // Debit minus credit, so a larger credit gives a negative value: 50 against 150 gives -100.
    auto difference = [&](const char* Debit, const char* Credit) {
        return MontantCentiemes(Champ(Ligne, QString::fromLatin1(Debit), Enreg4Journaux))
               - MontantCentiemes(Champ(Ligne, QString::fromLatin1(Credit), Enreg4Journaux));
    };
    // The CUM pairs do not follow the order of the columns: CUM5 and CUM6 feed EC_V10, while CUM3
    // and CUM4 feed EC_V0.
    const std::array<std::pair<const char*, Currency>, 4> valeurs = {{
        {"EC_V10", difference("CUM5", "CUM6")},
        {"EC_V0", difference("CUM3", "CUM4")},
        {"EC_V1", difference("CUM7", "CUM8")},
        {"EC_V2", difference("CUM9", "CUM10")},
    }};
    const bool date = EstCodeExtraDate(Code);
    for (const auto& [colonne, montant] : valeurs) {
        TField& champ = extra.FieldByName(QString::fromLatin1(colonne));
        // Dates go into the same amount columns, as their numeric value. A zero is no date: it
        // takes the other branch and clears the column.
        if (date && montant != Currency())
            champ.SetAsFloat(DateDepuisMontant(montant));
        else
            EcrireMontantOuRien(champ, montant);
    }
    ZUBBdd::ValiderEnreg(extra);
}

void TImportationComptaMelix::ImporterCompteGeneral(const QString& Ligne, const QString& Code)
{
    TDataModuleBDDCompta& compta = DataModuleBDDCompta();
    TZUBTable* table = &compta.TableCOMPTE();
    bool nouveau = false;
    // An account already present stays in the table where it is found, COMPTE being searched
    // first. INP_COL chooses the table for a new account alone.
    if (!table->FindKey({Variant(Code)})) {
        table = &compta.TableCOLLECTIF();
        if (!table->FindKey({Variant(Code)})) {
            nouveau = true;
            table = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_4, "INP_COL")) == u"O" ? &compta.TableCOLLECTIF()
                                                                            : &compta.TableCOMPTE();
        }
    }
    {
        // The inner block ends the guard once the row is validated, before the archived balances
        // are handled.
        TGardeEdition garde(*table);
        if (nouveau) {
            ZUBBdd::AjouterEnreg(*table);
            table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(Code);
        } else {
            ZUBBdd::EditerEnreg(*table);
        }
        EcrireChampsCompte(Ligne, Code, *table, nouveau);
        ZUBBdd::ValiderEnreg(*table);
    }
    // Any mark other than blank or N puts the account on the revision list, which
    // ChargerListesReference empties before the pass.
    const QString revision = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_4, "INP_REV"));
    if (!revision.trimmed().isEmpty() && revision != u"N")
        CptCodeRev.Add(Code);
    ImporterBalancesAnterieures(Ligne, Code);
}

void TImportationComptaMelix::EcrireChampsCompte(const QString& Ligne, const QString& Code, TZUBTable& Table,
                                                 bool Nouveau)
{
    for (int i = 1; i < static_cast<int>(std::size(COMPTA_ENREG_TYPE_4)); ++i) {
        const TChamp& champ = COMPTA_ENREG_TYPE_4[i];
        const QString dest = QString::fromLatin1(champ.Dest);
        if (dest.isEmpty())
            continue;
        const QString src = QString::fromLatin1(champ.Src);
        QString valeur;
        ExtraireChampParPositionOEM(Ligne, i, COMPTA_ENREG_TYPE_4, valeur);
        // A blank field leaves its column untouched, so a sparse record does not erase an existing
        // account. The name is the exception and falls back on a label built from the account
        // code.
        if (valeur.trimmed().isEmpty()) {
            if (src != u"INP_NOM")
                continue;
            valeur = QStringLiteral("Compte n°") + Code;
        }
        TField& colonne = Table.FieldByName(dest);
        if (src == u"INP_CEN") {
            if (Nouveau)
                colonne.SetAsString(LettreCentralisation(valeur));
        } else if (src == u"INP_CPT") {
            // The category is the first letter of the code as read, "G" for "G401". The entry's
            // own destination is not written, since CPT_CODE already holds the converted code.
            Table.FieldByName(QStringLiteral("CPT_CATEG")).SetAsString(valeur.left(1));
        } else if (src == u"INP_NLET") {
            // A count of 23 or less gives an empty code, and the column then keeps its value.
            const QString code = LettrageDepuisNombre(StrToInt(valeur.trimmed()));
            if (!code.isEmpty())
                colonne.SetAsString(code);
        } else if (src == u"INP_DERN_LET") {
            // Beyond four characters the first is dropped and the next four are kept: "0ABCD"
            // gives "ABCD".
            colonne.SetAsString(valeur.length() > 4 ? valeur.mid(1, 4) : valeur);
        } else if (src == u"INP_LET") {
            // Set at creation only, like the centralisation letter, so an import does not change
            // the choice held by an existing account.
            if (Nouveau)
                colonne.SetAsString(valeur == u"1" || valeur == u"O" ? QStringLiteral("O") : QStringLiteral("N"));
        } else if (src == u"INP_COL") {
            colonne.SetAsBoolean(valeur == u"O");
        } else if (src == u"INP_CPT_COL" || src == u"INP_CPT_REF") {
            // These two roots are neither converted nor written as the collective account; the
            // column stays as it is.
            if (src == u"INP_CPT_COL" && (valeur == u"G40" || valeur == u"G41"))
                continue;
            QString message;
            const QString converti = ConvertirCodeCompte(valeur, message, ContexteConversion());
            if (!message.isEmpty())
                ListeAvert.Add(message);
            // The converted code is written even when the conversion gave a message, which is only
            // a warning at this point.
            colonne.SetAsString(converti);
        } else if (src == u"INP_CH_LIBRE1" || src == u"INP_CH_LIBRE2") {
            colonne.SetAsBoolean(valeur == u"O");
        } else if (src == u"INP_DATE_REL") {
            if (valeur != u"00000000")
                colonne.SetAsDateTime(DateAAAAMMJJ(valeur));
        } else if (dest != u"CPT_LIB" || Nouveau || FRepriseLibelle) {
            // The label of an existing account is replaced only when FRepriseLibelle is set; the
            // other plain columns take the file's value.
            colonne.SetAsString(valeur);
        }
    }
}

// ---- note record N

void TImportationComptaMelix::ImporterNoteCompte(const QString& Ligne)
{
    QString message;
    const QString converti = ConvertirCodeCompte(Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_N, "INN_CPT")), message, ContexteConversion());
    if (!message.isEmpty()) {
        ListeAvert.Add(message);
        return;
    }
    // The search below uses the code returned here, which may differ from the converted one, and
    // places the table on the row to edit.
    const QString code = CreerCompteImporte(Dossier(), converti, QString(), CompteCree);
    TZUBTable& compte = DataModuleBDDCompta().TableCOMPTE();
    // A root "40" or "41" is never created: its note would land on another account.
    if (!compte.FindKey({Variant(code)}))
        return;
    const QString ordre = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_N, "INN_ORD"));
    const QString texte = Champ(Ligne, PositionChamp(COMPTA_ENREG_TYPE_N, "INN_TXT"));
    // The amount sits in characters 46 to 60 of the text. Spaces go and the point becomes a comma
    // before the number tests: "1 250.50" becomes "1250,50".
    QString montant = texte.mid(45, 15).trimmed();
    montant.remove(u' ');
    montant.replace(u'.', u',');
    TGardeEdition garde(compte);
    ZUBBdd::EditerEnreg(compte);
    // Figures that pass for a number but hold two separators ("1,250,000") are text of the note.
    double nombre = 0.0;
    // A calculation line needs all three tests to pass; otherwise the whole text, amount columns
    // included, goes to the note.
    if (EstNumerique(Ligne.mid(73, 2)) && EstNumerique(montant) && TryStrToFloat(montant, nombre)) {
        const QString valeur = FloatToStr(nombre);
        // Four tab-separated items make up a calculation line: order, label of up to 45
        // characters, then the amount twice.
        const QString ligneCalcul =
            QStringList{ordre, texte.left(45).trimmed(), valeur, valeur}.join(u'\t');
        TField& calcul = compte.FieldByName(QStringLiteral("CPT_CALCUL"));
        const QString existant = ZUBMemo::Formater(calcul.AsString());
        // Order 01 starts the calculation over, so importing the file again does not pile up
        // lines. The others are appended as they come, so 01 has to precede them in the file.
        if (ordre == u"01")
            calcul.SetAsString(ligneCalcul);
        else
            calcul.SetAsString(existant.isEmpty() ? ligneCalcul : existant + u'\t' + ligneCalcul);
    } else if (!texte.trimmed().isEmpty()) {
        TField& nota = compte.FieldByName(QStringLiteral("CPT_NOTA"));
        // Same rule as for the calculation, with line breaks between the texts: 01 replaces the
        // note and later orders extend it.
        nota.SetAsString(ordre == u"01" ? texte : nota.AsString() + QStringLiteral("\r\n") + texte);
    }
    ZUBBdd::ValiderEnreg(compte);
}
