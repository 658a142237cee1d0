// The first pass's records that describe the chart: journals and accounts created or updated
// (labels kept unless asked), notes and calculations; a whole file of
// first-pass records, whose quotes land intact.

#include "DossierImport.h"

namespace {

// Feeds hand-built import records to the importer held by the inherited fixture, then checks the
// result by reading the database back with SQL and by looking at the messages in the report. Most
// tests call one import method per record, so a wrong value points straight at the conversion of
// one field. The last test passes a list of records through the file import instead, where the
// record types meet in one run. The fixture class adds nothing of its own: the importer, the
// report and the query helpers come from its base, and each test starts with a fresh fixture
// object.
template <class Contexte>
class Journaux : public DossierImport<Contexte> {};

// Instantiates each test below once per type listed in Moteurs. It has to stand before the first
// TYPED_TEST. Since the base class depends on that type, inherited members are reachable only
// through this->.
TYPED_TEST_SUITE(Journaux, Moteurs);

// Covers one journal given with few fields, so that defaults show, and one given with explicit
// values. Both are read back column by column, because a record that is accepted may still be
// converted wrongly.
TYPED_TEST(Journaux, UnJournalEstCreeOuMisAJourAvecSesValeursParDefaut)
{
    TImportEssai& import = *this->Import;
    import.ImporterJournal(Enregistrement(COMPTA_ENREG_TYPE_7, {{"INJ_NUM", QStringLiteral("v-t")},
                                                                 {"INJ_NOM", QStringLiteral("Ventes d'été")},
                                                                 {"INJ_TTVA", QStringLiteral("0550")},
                                                                 {"INJ_DDS", QStringLiteral("202403")},
                                                                 {"INJ_PSA", QStringLiteral("00012")},
                                                                 {"INJ_PSA2", QStringLiteral("F-2024-0001")}}));
    import.ImporterJournal(Enregistrement(COMPTA_ENREG_TYPE_7, {{"INJ_NUM", QStringLiteral("AC")},
                                                                 {"INJ_NOM", QStringLiteral("Achats")},
                                                                 {"INJ_NAT", QStringLiteral("1")},
                                                                 {"INJ_TYS", QStringLiteral("B")},
                                                                 {"INJ_PSA", QStringLiteral("00007")}}));
    // Stops the test here if the count is wrong, since the next line indexes the first message. A
    // count of one also proves that the valid code AC raised no message.
    ASSERT_EQ(this->CompteRendu.Count(), 1);
    // The code v-t loses its dash and is put in upper case, which gives VT. Every query on this
    // journal must therefore use the new code.
    EXPECT_EQ(this->CompteRendu[0], QStringLiteral("Le code journal v-t est invalide et à été renommé en VT"));
    const QString vt = QStringLiteral("FROM JOURNAL WHERE JNL_CODE = 'VT'");
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT JNL_LIB ") + vt), QStringLiteral("Ventes d'été"));
    // The record has no INJ_NAT, so 4 is the default nature. The type P and the N of the next two
    // checks are defaults in the same way.
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT JNL_NATURE ") + vt).AsInteger(), 4);
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT JNL_TYPE ") + vt), QStringLiteral("P"));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT JNL_CONTR_AUTO ") + vt), QStringLiteral("N"));
    // The last two digits are decimals: 0550 is read as 5.50. The exact comparison of doubles
    // holds because 5.5 has an exact binary form.
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT JNL_TVA ") + vt).AsDouble(), 5.5);
    // INJ_DDS holds year then month, so 202403 is split into 2024 here and 3 in the next check.
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT JNL_DER_ANNEE ") + vt).AsInteger(), 2024);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT JNL_DER_MOIS ") + vt).AsInteger(), 3);
    // Two fields feed the last piece: the later non-empty one remains.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT JNL_DER_PIECE ") + vt), QStringLiteral("F-2024-0001"));
    const QString ac = QStringLiteral("FROM JOURNAL WHERE JNL_CODE = 'AC'");
    // Exactly one row may carry the code; an import that added a second AC row would fail here.
    EXPECT_EQ(this->Compter(QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE = 'AC'")), 1);
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT JNL_LIB ") + ac), QStringLiteral("Achats"));
    // An explicit INJ_NAT of 1 replaces the default of 4 seen on VT.
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT JNL_NATURE ") + ac).AsInteger(), 1);
    // This record has no INJ_PSA2, and its absence must not wipe the piece taken from INJ_PSA. The
    // leading zeros stay because the piece is text, not a number.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT JNL_DER_PIECE ") + ac), QStringLiteral("00007"));
}

// Sends a new account, an account already in the database, a collective account and two refused
// codes before checking anything, so the checks also show that the records do not disturb one
// another.
TYPED_TEST(Journaux, UnCompteEstCreeOuMisAJourSansPerdreSonLibelle)
{
    TImportEssai& import = *this->Import;
    import.SetRepriseLibelle(false);
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("G601000")},
                                             {"INP_NOM", QStringLiteral("Achats d'été")},
                                             {"INP_CEN", QStringLiteral("1")},
                                             {"INP_LET", QStringLiteral("1")},
                                             {"INP_NLET", QStringLiteral("050")},
                                             {"INP_REV", QStringLiteral("O")},
                                             {"INP_TVA", QStringLiteral("T20")},
                                             {"INP_CPT_REF", QStringLiteral("G6010")},
                                             {"INP_DATE_REL", QStringLiteral("20240131")}}));
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("G606100")},
                                             {"INP_NOM", QStringLiteral("Nouveau libellé")},
                                             {"INP_LET", QStringLiteral("O")},
                                             {"INP_CEN", QStringLiteral("2")},
                                             {"INP_NLET", QStringLiteral("023")},
                                             {"INP_CH_LIBRE1", QStringLiteral("O")}}));
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("G401")},
                                             {"INP_COL", QStringLiteral("O")},
                                             {"INP_DERN_LET", QStringLiteral("XABCD")}}));
    // A code the conversion refuses is a warning, and the line is left.
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("G000")}}));
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("X12")}}));

    // The leading G of G601000 is not part of the stored code. It goes to CPT_CATEG, and the
    // account is found under 601000.
    const QString nouveau = QStringLiteral("FROM COMPTE WHERE CPT_CODE = '601000'");
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_LIB ") + nouveau), QStringLiteral("Achats d'été"));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_CATEG ") + nouveau), QStringLiteral("G"));
    // The value 1 in INP_CEN is translated to the letter A, not copied.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_JNL_CENTR ") + nouveau), QStringLiteral("A"));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_LETTRABLE ") + nouveau), QStringLiteral("O"));
    // INP_NLET is a count that is turned into letters: 050 gives AA. The test of the lettering
    // codes below works through the steps.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_DER_LET ") + nouveau), QStringLiteral("AA"));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT TVA_CODE ") + nouveau), QStringLiteral("T20"));
    // The reference account loses its leading G just as the main code does: G6010 becomes 6010.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_COMPTE_REF ") + nouveau), QStringLiteral("6010"));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT CPT_DATE_REL ") + nouveau).AsDateTime(), EncodeDate(2024, 1, 31));
    // INP_REV set to O also records the account in a list held by the importer, under the
    // converted code. Index 0 means it is the first entry there.
    EXPECT_EQ(import.CptCodeRev.IndexOf(QStringLiteral("601000")), 0);

    // The existing account keeps its label, its letterable mark and its centralisation.
    const QString existant = QStringLiteral("FROM COMPTE WHERE CPT_CODE = '606100'");
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_LIB ") + existant), QStringLiteral("Compte 606100"));
    // The record did send O in INP_LET and 2 in INP_CEN, so empty columns here and in the next
    // check prove that the update left them alone.
    EXPECT_TRUE(this->Texte(QStringLiteral("SELECT CPT_LETTRABLE ") + existant).isEmpty());
    EXPECT_TRUE(this->Texte(QStringLiteral("SELECT CPT_JNL_CENTR ") + existant).isEmpty());
    EXPECT_TRUE(this->Texte(QStringLiteral("SELECT CPT_DER_LET ") + existant).isEmpty());
    // The free field is taken even on an existing account. Without this check, an import that
    // skipped the whole record would pass the checks above.
    EXPECT_TRUE(this->Valeur(QStringLiteral("SELECT CPT_CH_LIBRE1 ") + existant).AsBoolean());
    import.SetRepriseLibelle(true);
    import.ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("G606100")}, {"INP_NOM", QStringLiteral("Repris")}}));
    // Same account, now with the label option on: the label sent replaces the stored one.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_LIB ") + existant), QStringLiteral("Repris"));

    // A new collective account, with a label made from its code.
    const QString collectif = QStringLiteral("FROM COMPTE WHERE CPT_CODE = '401'");
    EXPECT_TRUE(this->Valeur(QStringLiteral("SELECT CPT_COL ") + collectif).AsBoolean());
    // The record had no INP_NOM, so the label is built from the converted code, 401 and not G401.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_LIB ") + collectif), QStringLiteral("Compte n°401"));
    // INP_DERN_LET gives the last code directly, without its first character: XABCD is stored as
    // ABCD.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_DER_LET ") + collectif), QStringLiteral("ABCD"));
    // Two lines were left out, G000 and X12, yet the list holds a single warning.
    EXPECT_EQ(import.ListeAvert.Count(), 1);
    // Looks for the refused codes both with and without the G prefix, so that a row stored
    // unconverted would be caught too.
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE IN ('000', 'G000', 'X12')")), 0);
}

// Checks both ends of the single letters and the step to two letters, where an error of one would
// show.
TYPED_TEST(Journaux, LeNombreDeLettragesDonneLeDernierCode)
{
    struct Cas {
        const char* Nombre;
        const char* Code;
    };
    // The rank of the code is the count less 23: 024 gives 1, so A; 049 gives 26, so Z; 050 gives
    // 27, so AA. At 023 the rank is 0 and there is no code.
    const Cas cas[] = {{"024", "A"}, {"049", "Z"}, {"050", "AA"}, {"023", ""}};
    int n = 0;
    for (const Cas& c : cas) {
        // Each case gets its own account, 621 to 624, so no result can be left over from the case
        // before.
        const QString code = QStringLiteral("62%1").arg(++n);
        this->Import->ImporterCompte(this->LigneCompte({{"INP_CPT", QStringLiteral("G") + code},
                                                        {"INP_NLET", QString::fromLatin1(c.Nombre)}}));
        EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_DER_LET FROM COMPTE WHERE CPT_CODE = '%1'").arg(code)),
                  QString::fromLatin1(c.Code))
            << c.Nombre;
    }
}

// Note records go to one of two columns, CPT_NOTA or CPT_CALCUL, depending on their content. All
// the records here target one account, so a line sent to the wrong column shows up in the final
// text.
TYPED_TEST(Journaux, LesNotesEtCalculsDUnCompte)
{
    TImportEssai& import = *this->Import;
    auto note = [](const QString& Ordre, const QString& Texte) {
        return Enregistrement(COMPTA_ENREG_TYPE_N,
                              {{"INN_CPT", QStringLiteral("G606100")}, {"INN_ORD", Ordre}, {"INN_TXT", Texte}});
    };
    import.ImporterNoteCompte(note(QStringLiteral("01"), QStringLiteral("Première note d'achat")));
    import.ImporterNoteCompte(note(QStringLiteral("02"), QStringLiteral("Suite")));
    // The second record is appended to the first with a CR LF between them, and no line break
    // follows the last one.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_NOTA FROM COMPTE WHERE CPT_CODE = '606100'")),
              QStringLiteral("Première note d'achat\r\nSuite"));
    // A line whose amount (characters 46 to 60 of the text) and columns 74 and 75 of the line are
    // numbers is a calculation line; the blanks of the amount are dropped.
    auto calcul = [&](const QString& Ordre, const QString& Libelle, const QString& Montant) {
        // The label fills 45 characters and the amount the next 15, which puts the amount at
        // characters 46 to 60. leftJustified does not cut longer text, so a label over 45
        // characters would push the amount out of place.
        return note(Ordre, Libelle.leftJustified(45, u' ') + Montant.rightJustified(15, u' '));
    };
    import.ImporterNoteCompte(calcul(QStringLiteral("01"), QStringLiteral("Loyer"), QStringLiteral("1 200")));
    import.ImporterNoteCompte(calcul(QStringLiteral("02"), QStringLiteral("Charges"), QStringLiteral("30")));
    // Each calculation gives four fields: order, label without its padding, then the amount twice.
    // Tabs separate the fields and also the calculations, so a reader has to count by four. "1
    // 200" comes out as 1200.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_CALCUL FROM COMPTE WHERE CPT_CODE = '606100'")),
              QStringLiteral("01\tLoyer\t1200\t1200\t02\tCharges\t30\t30"));
    // Figures that are not one number ("1.250.000" reads "1,250,000") leave a line of the note, not
    // a failed first pass.
    const QString texte =
        QStringLiteral("Capital porté à").leftJustified(45, u' ') + QStringLiteral("1.250.000").rightJustified(15, u' ');
    import.ImporterNoteCompte(note(QStringLiteral("03"), texte));
    // The refused amount is kept with its line, inner blanks included, since they are part of the
    // text compared. The Loyer and Charges lines are absent, which shows that calculation lines do
    // not also enter the note.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_NOTA FROM COMPTE WHERE CPT_CODE = '606100'")),
              QStringLiteral("Première note d'achat\r\nSuite\r\n") + texte);
}

// Runs the record types together through the file import. Several texts hold both an apostrophe
// and double quotes, which would break or be altered if any step on the way to the database
// handled quotes badly.
TYPED_TEST(Journaux, UnFichierEntierPasseSesEnregistrementsDePremierePasse)
{
    this->Import->SetRepriseLibelle(false);
    // The journal and account records come before the records that use VT and 707000. The two
    // closing lines share journal, date and amount with opposite INT_DC values, so they balance as
    // one entry.
    this->ImporterFichier({
        Enregistrement(COMPTA_ENREG_TYPE_7, {{"INJ_NUM", QStringLiteral("VT")}, {"INJ_NOM", QStringLiteral("Ventes d'\"été\"")},
                                             {"INJ_NAT", QStringLiteral("2")}}),
        this->LigneCompte({{"INP_CPT", QStringLiteral("G707000")}, {"INP_NOM", QStringLiteral("Produits d'\"art\"")},
                           {"CUM7", QStringLiteral("250000")}}),
        this->LigneCompte({{"INP_CPT", QStringLiteral("G606100")}, {"INP_NOM", QStringLiteral("Autre libellé")}}),
        Enregistrement(COMPTA_ENREG_TYPE_N, {{"INN_CPT", QStringLiteral("G707000")}, {"INN_ORD", QStringLiteral("01")},
                                             {"INN_TXT", QStringLiteral("Note d'\"essai\"")}}),
        Enregistrement(COMPTA_ENREG_TYPE_8, {{"INB_AA", QStringLiteral("2023")}, {"INB_MM", QStringLiteral("06")},
                                             {"INB_NUM", QStringLiteral("G707000")}, {"INB_CRE", QStringLiteral("1234")}}),
        Enregistrement(COMPTA_ENREG_TYPE_9, {{"INR_JL", QStringLiteral("BQ")}, {"INR_DAT", QStringLiteral("20231231")},
                                             {"INR_COMPTE", QStringLiteral("G512000")}, {"INR_DC", QStringLiteral("0")},
                                             {"INR_LIB", QStringLiteral("Remise d'\"espèces\"")},
                                             {"INR_RAPDOR", QStringLiteral("000000")}, {"INR_DEVISE", QStringLiteral("E")},
                                             {"INR_MTO", QStringLiteral("5000")}}),
        Enregistrement(COMPTA_ENREG_TYPE_2, {{"INT_JAL", QStringLiteral("VT")}, {"INT_DAT", QStringLiteral("240315")},
                                             {"INT_CPT", QStringLiteral("G707000")}, {"INT_DC", QStringLiteral("1")},
                                             {"INT_MT", QStringLiteral("10000")}}),
        Enregistrement(COMPTA_ENREG_TYPE_2, {{"INT_JAL", QStringLiteral("VT")}, {"INT_DAT", QStringLiteral("240315")},
                                             {"INT_CPT", QStringLiteral("G411000")}, {"INT_DC", QStringLiteral("0")},
                                             {"INT_MT", QStringLiteral("10000")}}),
    });
    // Other messages may appear in the report; only those starting with "ligne " fail the test,
    // and the message itself is printed.
    for (const QString& ligne : this->CompteRendu.ToStringList())
        EXPECT_FALSE(ligne.startsWith(QStringLiteral("ligne "))) << ligne.toStdString();
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT JNL_LIB FROM JOURNAL WHERE JNL_CODE = 'VT'")),
              QStringLiteral("Ventes d'\"été\""));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_LIB FROM COMPTE WHERE CPT_CODE = '707000'")),
              QStringLiteral("Produits d'\"art\""));
    // The label option is off, so "Autre libellé" is ignored and the stored label stays.
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_LIB FROM COMPTE WHERE CPT_CODE = '606100'")),
              QStringLiteral("Compte 606100"));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT CPT_NOTA FROM COMPTE WHERE CPT_CODE = '707000'")),
              QStringLiteral("Note d'\"essai\""));
    // Amounts are in hundredths: 250000 in CUM7 is read as 2500.00 and archived as a debit under
    // December 2023.
    EXPECT_EQ(this->Archive(QStringLiteral("ARC_DEB_CUM"), 2023, 12, QStringLiteral("707000")), Mt("2500"));
    // INB_AA and INB_MM choose the archive month, and 1234 becomes 12.34 on the credit side.
    EXPECT_EQ(this->Archive(QStringLiteral("ARC_CRE"), 2023, 6, QStringLiteral("707000")), Mt("12.34"));
    EXPECT_EQ(this->Texte(QStringLiteral("SELECT HLE_LIB FROM HISTO_LIGNE_ECRITURE WHERE CPT_CODE = '512000'")),
              QStringLiteral("Remise d'\"espèces\""));
    // A date field of 000000 means no date, so the value read back must equal an empty TDateTime
    // instead of failing as an invalid day.
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT HLE_RAPP FROM HISTO_LIGNE_ECRITURE WHERE CPT_CODE = '512000'"))
                  .AsDateTime(),
              TDateTime());
    // The two balanced lines make one entry, not one entry per line.
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("JNL_CODE = 'VT'")), 1);
    this->VerifierCoherence();
}

}   // namespace
