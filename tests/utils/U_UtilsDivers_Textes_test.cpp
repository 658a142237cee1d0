#include <Exceptions.h>
#include <FormatSettings.h>
#include <TDateTime.h>
#include <U_UtilsDivers.h>

#include <gtest/gtest.h>

namespace {

TEST(EchappementSQL, JetEtAntislash)
{
    // Each character is escaped once, even when a replacement writes a
    // character that is itself escaped.
    EXPECT_EQ(EchapperChaineJet("a\"b#c:d"), "a\"\"b[#]c d");
    EXPECT_EQ(EchapperChaineJet("*?[#]"), "[*][?][[#]]");
    EXPECT_EQ(EchapperChaineJet(QString::fromUtf8("x£¤y")), QString::fromUtf8("x£¤y"));

    EXPECT_EQ(EchapperChaineSQL("c:\\x'y_z%", "'", true), "c:\\\\x\\'y\\_z\\%");
    EXPECT_EQ(EchapperChaineSQL("c:\\x'y_z%", "'", false), "c:\\\\x\\'y_z%");
    EXPECT_EQ(EchapperChaineSQL("a'b\"c", "\"", false), "a'b\\\"c");
    EXPECT_EQ(EchapperChaineSQL("a'b\"c", "`", false), "a'b\"c");
    EXPECT_EQ(TexteSQLEchappe("a\\\"b"), "\"a\\\\\\\"b\"");
}

TEST(EchappementSQL, LiterauxEtConcat)
{
    EXPECT_EQ(EntreGuillemets("a\"b"), "\"a\"b\"");
    EXPECT_EQ(ValSQLTexte("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(ValeurOuGuillemets(""), "\"\"");
    EXPECT_EQ(ValeurOuGuillemets(" "), " ");
    EXPECT_EQ(ConcatSQL({"NOM", " ", "PRENOM"}), "CONCAT(NOM,\" \",PRENOM)");
    EXPECT_EQ(ConcatSQL({"", "A"}), "CONCAT(\"\",A)");
}

TEST(Textes, RemplacerChaine)
{
    QString texte = "abcabcABC";
    EXPECT_EQ(RemplacerChaine(texte, "abc", "x", false), 2);
    EXPECT_EQ(texte, "xabcABC");
    texte = "abcabcABC";
    EXPECT_EQ(RemplacerChaine(texte, "abc", "abcabc", true), 2);
    EXPECT_EQ(texte, "abcabcabcabcABC");
    EXPECT_EQ(RemplacerChaine(texte, "zz", "y", true), 0);
    EXPECT_EQ(RemplacerChaine(texte, "", "y", true), 0);
    EXPECT_EQ(texte, "abcabcabcabcABC");
    EXPECT_EQ(SoulignesEnEspaces("A_B__C"), "A B  C");
}

TEST(Textes, EstNumerique)
{
    struct Cas {
        const char* texte;
        bool espaces;
        bool attendu;
    };
    const Cas cas[] = {
        {"-12,5", false, true},   {"12-5", false, false}, {"1 000", false, false}, {"1 000", true, true},
        {" 1000", false, true},   {"", false, false},     {"  ", false, false},    {"-", false, false},
        {" - ", true, false},     {"1,2,3", false, true}, {"12.5", false, false},  {"- 5", true, true},
        {"1e5", false, false},    {"--5", false, false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(EstNumerique(QString::fromUtf8(c.texte), c.espaces), c.attendu) << c.texte << " " << c.espaces;
    EXPECT_TRUE(EstNumeriqueOuVide("  "));
    EXPECT_TRUE(EstNumeriqueOuVide("12"));
    EXPECT_FALSE(EstNumeriqueOuVide("1 2"));
}

TEST(Textes, EstNumeriqueSuitLeSeparateurDuProcessus)
{
    TFormatSettings& reglages = FormatSettings();
    const QChar ancien = reglages.DecimalSeparator;
    reglages.DecimalSeparator = u'.';
    EXPECT_TRUE(EstNumerique("12.5"));
    EXPECT_FALSE(EstNumerique("12,5"));
    reglages.DecimalSeparator = ancien;
}

TEST(Textes, Binaire)
{
    EXPECT_EQ(EntierEnBinaire(5), "101");
    EXPECT_EQ(EntierEnBinaire(4), "100");
    EXPECT_EQ(EntierEnBinaire(1), "1");
    EXPECT_EQ(EntierEnBinaire(0), "0");
    EXPECT_EQ(EntierEnBinaire(-1), QString(32, u'1'));
    EXPECT_EQ(BinaireEnEntier("101"), 5);
    EXPECT_EQ(BinaireEnEntier("1x1"), 5);
    EXPECT_EQ(BinaireEnEntier(""), 0);
    EXPECT_EQ(BinaireEnEntier(QString(200, u'0') + "11"), 3);
    EXPECT_EQ(BinaireEnEntier(QString(31, u'1')), 2147483647);
    EXPECT_THROW(BinaireEnEntier("1" + QString(31, u'0')), EIntOverflow);
    EXPECT_THROW(BinaireEnEntier(QString(256, u'0')), ERangeError);
    EXPECT_EQ(BooleenEnEntier(true), 1);
    EXPECT_EQ(BooleenEnEntier(false), 0);
}

TEST(Textes, IndexDansTableau)
{
    const QStringList tableau = {"Alpha", "beta", "BETA"};
    EXPECT_EQ(IndexDansTableau("BETA", tableau, true), 2);
    EXPECT_EQ(IndexDansTableau("BETA", tableau, false), 1);
    EXPECT_EQ(IndexDansTableau(QString::fromUtf8("É"), {QString::fromUtf8("é")}, false), -1);
    EXPECT_EQ(IndexDansTableau("x", tableau, false), -1);
    EXPECT_EQ(IndexDansTableau("x", {}, false), -1);
}

TEST(Dates, ConvertirNbJoursDernierJour)
{
    EXPECT_EQ(ConvertirChaineEnDate("15/03/2024"), EncodeDate(2024, 3, 15));
    EXPECT_EQ(ConvertirChaineEnDate("  "), TDateTime());
    EXPECT_EQ(ConvertirChaineEnDate("31/02/2024"), TDateTime());
    EXPECT_EQ(ConvertirChaineEnDate("abc"), TDateTime());

    EXPECT_EQ(NbJoursDansMois(2, 1900), 28);
    EXPECT_EQ(NbJoursDansMois(2, 2000), 29);
    EXPECT_EQ(NbJoursDansMois(2, 2023), 28);
    EXPECT_EQ(NbJoursDansMois(4, 2023), 30);
    EXPECT_EQ(NbJoursDansMois(12, 2023), 31);
    EXPECT_THROW(NbJoursDansMois(0, 2023), ERangeError);
    EXPECT_THROW(NbJoursDansMois(13, 2023), ERangeError);

    EXPECT_TRUE(EstDernierJourMois(EncodeDate(2024, 2, 29)));
    EXPECT_FALSE(EstDernierJourMois(EncodeDate(2023, 2, 27)));
    EXPECT_TRUE(EstDernierJourMois(EncodeDateTime(2023, 12, 31, 18, 0, 0, 0)));
}

} // namespace
