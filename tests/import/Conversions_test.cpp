// Conversions of values read from interface files, and the export's
// character filter.

#include "AideTests.h"
#include "Exceptions.h"
#include "TStringList.h"
#include "U_IntMelixComptaValeurs.h"
#include "U_IntMelixConversions.h"
#include "U_ZUBImportExport.h"
#include "U_ZUBException.h"

#include <gtest/gtest.h>

namespace {

// Runs the conversion functions over tables of cases, with this in-memory dossier standing in for
// a real one. Each test of the Conversion fixture gets a fresh dossier and empty error and warning
// lists, all reached through one context, so a parameter changed on the dossier takes effect at
// the next conversion. The checks cover the returned value, the error text and the warnings. Tests
// outside the fixture call their function directly, and the one on creating accounts and journals
// builds its own dossier.
class DossierFictif : public IDossierImportation {
public:
    // With "1" a code starting with 0 becomes a C account and one starting with 9 an F account;
    // "2" swaps the two.
    QString Cpt09 = "1";
    int Longueur = 6;
    QStringList Comptes;
    QStringList Journaux;
    QStringList JournauxAjoutes;

    QString ParametreCpt09() override { return Cpt09; }
    int LongueurCompte() override { return Longueur; }
    // Codes are keys that ignore letter case, as the dossier's are.
    static QString Enregistre(const QStringList& Codes, const QString& Code)
    {
        // The result is the stored spelling, not the one asked for: "FDUPONT" finds "fdupont".
        // When nothing matches, the null string returned below is what callers test with
        // isEmpty().
        for (const QString& c : Codes)
            if (c.compare(Code, Qt::CaseInsensitive) == 0)
                return c;
        return QString();
    }
    QString CompteEnregistre(const QString& Code) override { return Enregistre(Comptes, Code); }
    QString JournalEnregistre(const QString& Code) override { return Enregistre(Journaux, Code); }
    bool CreerCompte(const QString& Code, const QString&) override
    {
        // A code differing only in letter case counts as a duplicate: the list stays as it is and
        // false tells the caller that nothing was created.
        if (!CompteEnregistre(Code).isEmpty())
            return false;
        Comptes << Code;
        return true;
    }
    void AjouterJournal(const QString& Code, const QString& Nature, const QString& Type) override
    {
        Journaux << Code;
        // Keeps the arguments of each addition apart from Journaux, so that a journal placed there
        // by a test is not mistaken for one the code added.
        JournauxAjoutes << Code + "/" + Nature + "/" + Type;
    }
};

struct Conversion : ::testing::Test {
    DossierFictif dossier;
    TStringList err, avert;
    // Must stay declared after the dossier and the two lists it works on, since members are
    // initialised in declaration order. 7 is the line number quoted by the messages.
    TContexteConversion ctx{dossier, err, avert, 7, false, QString()};

    QString Convertir(const QString& code, QString& erreur)
    {
        return ConvertirCodeCompte(code, erreur, ctx);
    }
};

TEST_F(Conversion, CodesDeCompte)
{
    struct Cas { const char* Code; const char* Cpt09; const char* Attendu; const char* Erreur; };
    // With "1" or "2" the letter goes in front of the whole code (012 gives C012); with "C" or "F"
    // it replaces the first digit (012 gives C12), and a leading 9 takes the other letter. The
    // unknown parameter "Z" leaves the code alone without an error. A refused code comes back as
    // given, its G or its blanks included.
    const Cas cas[] = {
        {"601", "1", "601", ""},
        {" c12 ", "1", "C12", ""},
        {"F001", "1", "F001", ""},
        {"X12", "1", "X12", ""},
        {"G40", "1", "40", ""},
        {"G41", "1", "41", ""},
        {"G411000", "1", "411000", ""},
        {"G000", "1", "G000", "Type de compte non géré (G000) !"},
        {"G", "1", "G", "Type de compte non géré (G) !"},
        {"Z12", "1", "Z12", "Type de compte non géré (Z12) !"},
        {"012", "1", "C012", ""},
        {"912", "1", "F912", ""},
        {"012", "2", "F012", ""},
        {"912", "2", "C912", ""},
        {"012", "C", "C12", ""},
        {"912", "C", "F12", ""},
        {"012", "F", "F12", ""},
        {"912", "F", "C12", ""},
        {"012", "Z", "012", ""},
        {"   ", "1", "   ", "Ligne 7 : N° de compte non renseigné !"},
    };
    for (const Cas& c : cas) {
        dossier.Cpt09 = c.Cpt09;
        // Starts with an old message so that the cases expecting "" prove that a successful
        // conversion clears it.
        QString erreur = "ancienne";
        EXPECT_EQ(Convertir(c.Code, erreur), QString::fromUtf8(c.Attendu)) << c.Code << " " << c.Cpt09;
        EXPECT_EQ(erreur, QString::fromUtf8(c.Erreur)) << c.Code;
    }
}

TEST_F(Conversion, LignesDeRapport)
{
    QString erreur;
    EXPECT_EQ(Convertir("601", erreur), "601");
    // A general account lacking its two leading digits gets 471 in front, after the G is removed:
    // GAB1 gives AB1, then 471AB1.
    EXPECT_EQ(Convertir("GAB1", erreur), "471AB1");
    EXPECT_EQ(Convertir("G60-1", erreur), "60_1");
    EXPECT_EQ(erreur, "");
    EXPECT_EQ(Convertir("Z-1", erreur), "Z_1") << "illegal characters are replaced after an error too";
    // A letter O typed for a zero, in a code the user reads as an account, is named as the reason.
    EXPECT_EQ(Convertir("G6O1", erreur), "4716O1");
    EXPECT_EQ(Convertir("GO1A", erreur), "471O1A");
    // Every one of these lines is imported: warnings, never errors counted as ignored lines.
    EXPECT_EQ(err.Count(), 0);
    // Each of the six conversions above adds one warning, and the indexes below follow the order
    // of the calls: inserting a conversion shifts them.
    ASSERT_EQ(avert.Count(), 6);
    EXPECT_EQ(avert[0], "Ligne 7 : Ajout automatique du type de compte G601");
    EXPECT_EQ(avert[1], QString::fromUtf8("Le compte général \"AB1\" n'était pas conforme et a été renommé en \"471AB1\" : un "
                                          "compte général commence par deux chiffres"));
    EXPECT_EQ(avert[2], "Ligne 7: Le compte '60-1' contenait des caractères illégaux, il a été renommé '60_1'");
    EXPECT_EQ(avert[3], "Ligne 7: Le compte 'Z-1' contenait des caractères illégaux, il a été renommé 'Z_1'");
    for (const int i : {4, 5})
        EXPECT_TRUE(avert[i].endsWith(QString::fromUtf8(" : un compte général commence par deux chiffres, et la lettre « O » y a "
                                                        "été tapée à la place du chiffre zéro")))
            << avert[i].toStdString();
}

// The kept characters stay, whatever else the code holds; any other character becomes one "_", a
// character outside the BMP too.
TEST_F(Conversion, CaracteresIllegauxRemplaces)
{
    struct Cas { const char* Code; const char* Attendu; };
    // The four-byte character is two UTF-16 units but gives a single "_". Its literal is split
    // before "1" because a hexadecimal escape would otherwise take that digit in.
    const Cas cas[] = {
        {"C.AB_1 2", "C.AB_1 2"},
        {"Cé1", "C_1"},
        {"C\xE2\x82\xAC", "C_"},
        {"C\xF0\x9F\x98\x80" "1", "C_1"},
        {"C\t1", "C_1"},
        {"Czz~", "CZZ_"},
    };
    for (const Cas& c : cas) {
        QString erreur;
        EXPECT_EQ(Convertir(QString::fromUtf8(c.Code), erreur), QString::fromUtf8(c.Attendu)) << c.Code;
        EXPECT_EQ(erreur, "");
    }
}

TEST(ConversionDates, AAMMJJAvecPivot)
{
    struct Cas { const char* Texte; int Annee, Mois, Jour; };
    // The pivot lies between 80 and 81: 80 gives 2080 and 81 gives 1981. The last case shows that
    // the parts are only separated, not checked against the calendar, as 31 February is returned.
    const Cas cas[] = {
        {"000101", 2000, 1, 1}, {"240229", 2024, 2, 29}, {"801231", 2080, 12, 31},
        {"810101", 1981, 1, 1}, {"991231", 1999, 12, 31}, {"240231", 2024, 2, 31},
    };
    for (const Cas& c : cas) {
        int a = 0, m = 0, j = 0;
        LireDateAAMMJJ(c.Texte, a, m, j);
        EXPECT_EQ(QList<int>({a, m, j}), QList<int>({c.Annee, c.Mois, c.Jour})) << c.Texte;
    }
    // Exactly six digits are required: five, seven, a letter or a leading blank in place of a
    // digit all throw.
    for (const char* faux : {"", "24010", "2401011", "24a101", " 40101"}) {
        int a, m, j;
        EXPECT_THROW(LireDateAAMMJJ(faux, a, m, j), EConvertError) << faux;
    }
}

TEST(ConversionDates, AAAAMMJJVideOuFauxDonneZero)
{
    EXPECT_EQ(LireDateAAAAMMJJ("20240229"), EncodeDate(2024, 2, 29));
    // Unlike the six-digit reader, this one does not throw: an empty, malformed or impossible date
    // (2023 has no 29 February) gives the zero date, so a caller cannot tell these apart.
    for (const char* zero : {"", "00000000", "2024022", "2024a229", "20230229"})
        EXPECT_EQ(LireDateAAAAMMJJ(zero), TDateTime(0)) << zero;
}

TEST_F(Conversion, LongueurLimitee)
{
    // Without this flag the length is not applied: G40 gives "40" in CodesDeCompte although
    // Longueur is 6 there too.
    ctx.LimiterCodeComptes = true;
    struct Cas { const char* Code; int Longueur; const char* Attendu; };
    const Cas cas[] = {
        {"G41100000", 6, "411000"},   // 8 characters: the extra zeros go
        {"G41100012", 6, "41100012"}, // ends with another digit: stays longer
        {"G6010", 6, "601000"},       // padded with zeros
        {"G60AB", 6, "60AB"},         // letters: not padded
        {"G411000", -1, "411000"},    // no length: unchanged
        {"G4110", -1, "4110"},
    };
    for (const Cas& c : cas) {
        dossier.Longueur = c.Longueur;
        QString erreur;
        EXPECT_EQ(Convertir(c.Code, erreur), c.Attendu) << c.Code;
    }
}

TEST_F(Conversion, Cpt09VideRefuseLaLigne)
{
    dossier.Cpt09 = "";
    QString erreur;
    // An empty parameter throws, whereas an unknown one such as "Z" lets the code through
    // unchanged.
    EXPECT_THROW(Convertir("012", erreur), EZUBException);
    EXPECT_EQ(Convertir("C012", erreur), "C012") << "other codes do not read the parameter";
}

// The amounts of the records in hundredths: exact, and an amount past the range of money (the
// widest amount fields hold 18 digits) is refused rather than wrapped. Only digits with blanks
// around them and a sign (or a last letter "p" to "y") are an amount: anything else is refused,
// never read with its sign flipped.
TEST(Conversions, MontantsEnCentiemes)
{
    // Raw() counts ten-thousandths, so each hundredth is worth 100: "12345" is 123.45, or 1234500.
    // A last letter holds both the final digit and a minus sign, from p for 0 to y for 9: "1234r"
    // is -12342 hundredths. The largest value accepted gives 9223372036854775800, just 7 below the
    // 64-bit maximum; one hundredth more would overflow.
    const std::pair<const char*, qint64> montants[] = {
        {"12345", 1234500}, {"1234r", -1234200}, {"   ", 0}, {"92233720368547758", 9223372036854775800},
        {"  000001234", 123400}, {"-1234", -123400}, {"+1234", 123400}, {"123p", -123000}, {"p", 0},
    };
    for (const auto& [valeur, brut] : montants)
        EXPECT_EQ(MontantCentiemes(QString::fromLatin1(valeur)).Raw(), brut) << valeur;
    const QString refuses[] = {
        "92233720368547759", "999999999999999999", "99999999999999999y", "0x00000004D2", "$4D2",
        QStringLiteral("00000001234") + QChar(0xA0), QStringLiteral("00000001234") + QChar(0xFF), "000000012AB",
        "00000012 34", "12,34", "-12p", "-", "1-2", "1e3",
    };
    for (const QString& valeur : refuses)
        EXPECT_THROW(MontantCentiemes(valeur), EConvertError) << valeur.toStdString();
}

TEST(Conversions, NombresSignesEtCodes)
{
    // This conversion works on text and lets through what it cannot read as a number: "12,5" comes
    // back as it was. Blank input gives "0", and the last letter follows the same p to y scale, so
    // "1q" is -11.
    const std::pair<const char*, const char*> nombres[] = {
        {"125", "125"}, {"12p", "-120"}, {"12y", "-129"}, {"1q", "-11"}, {"", "0"},
        {"   ", "0"}, {"-12", "-12"}, {"12,5", "12,5"}, {"12z", "-12z"},
    };
    for (const auto& [valeur, attendu] : nombres)
        EXPECT_EQ(ConvertirNombreSigne(valeur), attendu) << valeur;

    // The code is cleaned in place and the result says whether its characters were all kept.
    // Upper-casing alone does not count as a change: "a_b" becomes "A_B" and still gives true.
    // Illegal characters are dropped here, not replaced by "_" as in account codes.
    const std::tuple<const char*, const char*, bool> codes[] = {
        {"ac-1", "AC1", false}, {"AC1", "AC1", true}, {"..", "..", true},
        {"a_b", "A_B", true}, {"é1", "1", false}, {"", "", true}, {"A\bB", "AB", false},
    };
    for (const auto& [code, attendu, inchange] : codes) {
        QString c = QString::fromUtf8(code);
        EXPECT_EQ(NettoyerCode(c), inchange) << code;
        EXPECT_EQ(c, attendu) << code;
    }
}

TEST(Conversions, CreationDeCompteEtDeJournal)
{
    DossierFictif dossier;
    bool cree = false;
    CreerCompteImporte(dossier, "40", "Fournisseurs", cree);
    CreerCompteImporte(dossier, "41", "Clients", cree);
    EXPECT_FALSE(cree);
    EXPECT_TRUE(dossier.Comptes.isEmpty());
    CreerCompteImporte(dossier, "512000", "Banque", cree);
    EXPECT_TRUE(cree);
    // Reset so that the check below does not depend on the true left by the previous call.
    cree = false;
    CreerCompteImporte(dossier, "512000", "Banque", cree);
    EXPECT_FALSE(cree) << "an existing account is not created again";
    dossier.Comptes << "fdupont";
    EXPECT_EQ(CreerCompteImporte(dossier, "FDUPONT", "Dupont", cree), "fdupont") << "the chart's spelling is kept";
    EXPECT_FALSE(cree);
    EXPECT_EQ(dossier.Comptes, (QStringList{"512000", "fdupont"}));

    dossier.Journaux << "AC";
    EXPECT_EQ(CreerJournalImporte(dossier, "AC", "1"), "AC");
    EXPECT_EQ(CreerJournalImporte(dossier, "VT", "2"), "VT");
    EXPECT_EQ(CreerJournalImporte(dossier, "vt", "2"), "VT");
    // Only VT was added: AC was already there, and "vt" found the VT just created.
    EXPECT_EQ(dossier.JournauxAjoutes, QStringList{"VT/2/B"});
}

TEST(ExportFEC, CaracteresHorsEnsembleDeviennentDesBlancs)
{
    // Each refused character becomes one blank, so the length is kept: " & " turns into three
    // blanks.
    const std::pair<const char*, const char*> cas[] = {
        {"Café & Crème €5", "Café   Crème  5"},
        {"Œuvre œ £1", " uvre   £1"},
        {"A:B;C\t\"D\"", "A B C  D "},
        {"ÀÂÄÇÈÉÊËÎÏÔÖÙÛàâäçèéêëîïôöùû", "ÀÂÄÇÈÉÊËÎÏÔÖÙÛàâäçèéêëîïôöùû"},
        {"!$%'()+,-./=?_", "!$%'()+,-./=?_"},
        {"ñÿ@#", "    "},
    };
    for (const auto& [texte, attendu] : cas)
        EXPECT_EQ(TZUBExportFEC::TraiterCaracSpeciauxFEC(QString::fromUtf8(texte)), QString::fromUtf8(attendu))
            << texte;
    // These are control code points, not the characters € and Œ, which the table above turns into
    // blanks. The first three are kept and 0x81 is blanked.
    const QString c1 = QString(QChar(0x80)) + QChar(0x8C) + QChar(0x9C) + QChar(0x81);
    EXPECT_EQ(TZUBExportFEC::TraiterCaracSpeciauxFEC(c1), c1.left(3) + " ");
    // Checked with isNull() because a null and an empty QString compare equal.
    EXPECT_FALSE(TZUBExportFEC::TraiterCaracSpeciauxFEC(QString()).isNull()) << "a null text comes back empty";
}

} // namespace

TEST(ConversionMontants, SensDUneLigne)
{
    struct Cas { const char* Sens; bool Reconnu; double Debit, Credit; };
    const Cas cas[] = {{"0", true, 9.99, 0}, {"1", true, 0, 9.99}, {"2", true, -9.99, 0}, {"3", true, 0, -9.99},
                       {"4", false, 0, 0}, {"", false, 0, 0}, {"01", false, 0, 0}};
    for (const Cas& c : cas) {
        // Both start at 1 so that the zeros expected below prove that both amounts are written,
        // even when the code is not recognised and false is returned.
        Currency debit(1), credit(1);
        EXPECT_EQ(RepartirMontant(c.Sens, Currency(9.99), debit, credit), c.Reconnu) << c.Sens;
        EXPECT_EQ(debit, Currency(c.Debit)) << c.Sens;
        EXPECT_EQ(credit, Currency(c.Credit)) << c.Sens;
    }
}
