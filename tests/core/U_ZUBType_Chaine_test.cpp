/*
 * Pins down the ZUBChaine text functions, mostly with tables of inputs and expected results:
 * cutting at separators, searching and replacing, number conversions, code pages, letters,
 * truncation and small JSON checks. The calls don't depend on one another; what changes is passed
 * by reference, such as the text being cut, the key typed or the list converted. Two local helpers
 * serve the tables and error cases: one cuts a text until nothing is left, the other hands back
 * the exception so that its code and message can be compared.
 */
#include "U_ZUBType.h"

#include "TStringList.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Takes its own copy of the text because ExtraireEltSyntaxical shortens its argument. The loop
// relies on that: a call that removed nothing would never let it end. With inverse the elements
// come from the end.
QStringList extraireTout(QString chaine, const QString& separateur, bool inverse = false)
{
    QStringList elements;
    while (!chaine.isEmpty())
        elements << ZUBChaine::ExtraireEltSyntaxical(chaine, separateur, inverse);
    return elements;
}

// Returns a copy of the exception as a plain EZUBException, even if a derived type was thrown. If
// nothing is thrown, it returns one whose texts say so, and the caller's comparison fails.
// Exceptions of other families pass through.
template <class Action>
EZUBException capturerZUB(Action action)
{
    try {
        action();
    } catch (const EZUBException& e) {
        return e;
    }
    return EZUBException(QStringLiteral("aucune"), QStringLiteral("exception"));
}

} // namespace

TEST(ZUBChaine, ExtraireEltSyntaxical)
{
    struct Cas {
        const char* texte;
        const char* separateur;
        bool inverse;
        QStringList elements;
    };
    // An element leaves together with its separator: "A;;B" gives "A" and leaves ";B", then gives
    // an empty element and leaves "B", then gives "B".
    const Cas cas[] = {
        {"A;B;", ";", false, {"A", "B"}},   // a trailing separator gives no empty last element
        {";A", ";", false, {"", "A"}},
        {"A;;B", ";", false, {"A", "", "B"}},
        {"sans", ";", false, {"sans"}},
        {"A;B;C", ";", true, {"C", "B", "A"}},
        {"A<>B<>C", "<>", false, {"A", "B", "C"}},
        {"A;B", "", false, {"A;B"}},      // an empty separator counts as absent
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(extraireTout(c.texte, c.separateur, c.inverse), c.elements);
    }

    QString chaine = QStringLiteral("A;B;C");
    // From the end, the separator before the element goes too, which leaves "A;B" and not "A;B;".
    EXPECT_EQ(ZUBChaine::ExtraireEltSyntaxical(chaine, QChar(';'), true), "C");
    EXPECT_EQ(chaine, "A;B");
    QString vide;
    EXPECT_EQ(ZUBChaine::ExtraireEltSyntaxical(vide, ';'), "");
}

TEST(ZUBChaine, OccurrencesAndPositions)
{
    // Occurrences don't overlap: "aa" would fit at three places in "aaaa" but is counted twice. An
    // empty search text counts zero.
    EXPECT_EQ(ZUBChaine::CompterOccurences("aaaa", "aa"), 2);
    EXPECT_EQ(ZUBChaine::CompterOccurences("aaaa", ""), 0);
    EXPECT_EQ(ZUBChaine::CompterOccurences("Aa", "a"), 1);
    EXPECT_FALSE(ZUBChaine::PossedeOccurence("abc", "d"));
    // The text sought comes first, and the position counts from 1, with 0 for absent.
    EXPECT_EQ(ZUBChaine::PosIgnoreCase("cd", "ABCD"), 3);
    EXPECT_EQ(ZUBChaine::PosIgnoreCase("x", "ABCD"), 0);
    EXPECT_EQ(ZUBChaine::PosIgnoreCase("", "ABCD"), 0);
    EXPECT_EQ(ZUBChaine::PosIgnoreCase("é", "É"), 0);   // only a-z are folded
    // Unlike PosIgnoreCase, this counts from 0 and gives -1 for absent. The last blank of the
    // first text is at 6; in the second text the CR LF that begins at 3 comes after the blank at
    // 1. An empty separator is ignored.
    EXPECT_EQ(ZUBChaine::LastIndexOfAny("a b\r\nc d", {" ", "\r\n"}), 6);
    EXPECT_EQ(ZUBChaine::LastIndexOfAny("a b\r\ncd", {" ", "\r\n"}), 3);
    EXPECT_EQ(ZUBChaine::LastIndexOfAny("abc", {" ", ""}), -1);
}

TEST(ZUBChaine, Remplacer)
{
    // The several texts sought share one replacement, here empty, so both brackets vanish. Without
    // rfIgnoreCase the case must match, and without rfReplaceAll just the first occurrence
    // changes.
    EXPECT_EQ(ZUBChaine::Remplacer("[A].[b]", {"[", "]"}, "", rfReplaceAll), "A.b");
    EXPECT_EQ(ZUBChaine::Remplacer("xXx", {"x"}, "-", rfReplaceAll), "-X-");
    EXPECT_EQ(ZUBChaine::Remplacer("xXx", {"x"}, "-", rfReplaceAll | rfIgnoreCase), "---");
    EXPECT_EQ(ZUBChaine::Remplacer("xXx", {"X"}, "-", rfIgnoreCase), "-Xx");
    EXPECT_EQ(ZUBChaine::Remplacer("abc", {""}, "-", rfReplaceAll), "abc");
    // With two lists, each text is replaced by the one at the same place. Lists of different
    // lengths are refused with code 1.
    EXPECT_EQ(ZUBChaine::Remplacer("a-b", QStringList{"a", "b"}, QStringList{"1", "2"}, rfReplaceAll), "1-2");
    EXPECT_EQ(capturerZUB([] { ZUBChaine::Remplacer("a", QStringList{"a"}, QStringList{}, rfReplaceAll); }).Code(), 1);
}

TEST(ZUBChaine, RemplacerHorsChaines)
{
    struct Cas {
        const char* texte;
        const char* resultat;
    };
    // Single and double quotes both protect their content, and a quote of the other kind inside
    // doesn't end it. A doubled quote keeps the rest of the literal protected, and an unclosed one
    // protects up to the end of the text. Outside quotes the search ignores case.
    const Cas cas[] = {
        {"SELECT CPT_CODE FROM COMPTE WHERE CPT_LIB = 'CPT_CODE'",
         "SELECT [C] FROM COMPTE WHERE CPT_LIB = 'CPT_CODE'"},
        {"cpt_code = \"cpt_code\" AND cpt_code", "[C] = \"cpt_code\" AND [C]"},   // up to the last character
        {"'it''s CPT_CODE' CPT_CODE", "'it''s CPT_CODE' [C]"},
        {"\"a 'CPT_CODE' b\" CPT_CODE", "\"a 'CPT_CODE' b\" [C]"},
        {"CPT_CODE 'non fermé CPT_CODE", "[C] 'non fermé CPT_CODE"},
        {"rien ici", "rien ici"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(ZUBChaine::RemplacerHorsChaines(QString::fromUtf8(c.texte), "CPT_CODE", "[C]"),
                  QString::fromUtf8(c.resultat));
    }
    EXPECT_EQ(ZUBChaine::RemplacerHorsChaines("A B 'A'", QStringList{"A", "B"}, "x"), "x x 'A'");
}

TEST(ZUBChaine, Espaces)
{
    // U+00A0 is the no-break space: RetirerEspaces removes it along with ordinary blanks, while
    // SupprimerEspaces leaves it in place.
    const QString texte = QStringLiteral(" 1 234\u00A0567 ");
    EXPECT_EQ(ZUBChaine::RetirerEspaces(texte), "1234567");
    EXPECT_EQ(ZUBChaine::SupprimerEspaces(texte), QStringLiteral("1234\u00A0567"));
}

TEST(ZUBChaine, IntegerConversions)
{
    // Without exceptions a refused text gives 0, the same as "" does, so valide tells the two
    // apart: when it is false, the calls with true must throw.
    struct Cas {
        const char* texte;
        int entier;      // ConvertirEnEntier without exception
        bool valide;
        int ignorerEspace;
        int entier64;
    };
    // "1 234" is accepted only by the variant that ignores blanks. 2147483647 is the largest int,
    // and one more is refused instead of wrapping round.
    const Cas cas[] = {
        {"", 0, true, 0, 0},
        {"42", 42, true, 42, 42},
        {"-7", -7, true, -7, -7},
        {"1 234", 0, false, 1234, 0},
        {"12a", 0, false, 0, 0},
        {"2147483647", 2147483647, true, 2147483647, 2147483647},
        {"2147483648", 0, false, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(ZUBChaine::ConvertirEnEntier(c.texte, false), c.entier);
        EXPECT_EQ(ZUBChaine::ConvertirEnEntierIgnorerEspace(c.texte, false), c.ignorerEspace);
        EXPECT_EQ(ZUBChaine::ConvertirEnEntier64(c.texte, false), c.entier64);
        if (!c.valide) {
            EXPECT_THROW(ZUBChaine::ConvertirEnEntier(c.texte, true), EConvertError);
            EXPECT_THROW(ZUBChaine::ConvertirEnEntier64(c.texte, true), EConvertError);
        }
    }
    EXPECT_EQ(ZUBChaine::ConvertirEnEntier64IgnorerEspace(QStringLiteral(" 2\u00A0000 "), true), 2000);
}

TEST(ZUBChaine, RealAndAmountConversions)
{
    // The decimal sign is the comma, and "12.5" is refused: 0 without exceptions, EConvertError
    // with them. The variant that ignores blanks accepts a point as well.
    EXPECT_DOUBLE_EQ(ZUBChaine::ConvertirEnDouble("12,5", true), 12.5);
    EXPECT_DOUBLE_EQ(ZUBChaine::ConvertirEnDouble("", true), 0);
    EXPECT_DOUBLE_EQ(ZUBChaine::ConvertirEnDouble("12.5", false), 0);
    EXPECT_THROW(ZUBChaine::ConvertirEnDouble("12.5", true), EConvertError);
    EXPECT_DOUBLE_EQ(ZUBChaine::ConvertirEnDoubleIgnorerEspace(" 1 234.5 ", true), 1234.5);

    struct Cas {
        const char* texte;
        // The amount counted in ten-thousandths: 12.34 is 123400 and -0.01 is -100. Comparing this
        // integer avoids the rounding of a double.
        qint64 dixMilliemes;
    };
    // Point and comma are both accepted as the decimal sign, and a text made of blanks counts as
    // zero.
    const Cas cas[] = {
        {"", 0}, {"  ", 0}, {"12.34", 123400}, {"12,34", 123400}, {"1 234,5", 12345000}, {"-0.01", -100},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(ZUBChaine::ConvertirChaineEnCurr(c.texte).Raw(), c.dixMilliemes);
    }
    EXPECT_THROW(ZUBChaine::ConvertirChaineEnCurr("12,3,4"), EConvertError);
}

TEST(ZUBChaine, CodesOnNDigits)
{
    // The width is a minimum: 7 is padded to "007", but 1234 is not cut to three digits. A
    // negative code gives an empty text.
    EXPECT_EQ(ZUBChaine::ConvertirCodeNumSurNDigits(7, 3), "007");
    EXPECT_EQ(ZUBChaine::ConvertirCodeNumSurNDigits(1234, 3), "1234");
    EXPECT_EQ(ZUBChaine::ConvertirCodeNumSurNDigits(-1, 3), "");
    EXPECT_EQ(ZUBChaine::ConvertirCodeNumSur2Digits("5"), "05");
    EXPECT_EQ(ZUBChaine::ConvertirCodeNumSur2Digits(-1), "");
    const EZUBException e = capturerZUB([] { ZUBChaine::ConvertirCodeNumSurNDigits("1A", 3); });
    EXPECT_EQ(e.Message(), "ZUBChaine.ConvertirCodeNumSurNDigits() (1) : "
                           "Le code donné \"1A\" doit être de type numérique pour être traité");
}

TEST(ZUBChaine, CodePageForms)
{
    ShortString court;
    ZUBChaine::ConvertirEnShortString("é", court);
    // The first byte holds the length, 1, and the second is "é" in Windows-1252. A length kept in
    // one byte explains the limit of 255 tested next.
    EXPECT_EQ(court, QByteArray("\x01\xE9"));
    const EZUBException e = capturerZUB([&] { ZUBChaine::ConvertirEnShortString(QString(256, 'x'), court); });
    EXPECT_EQ(e.Message(), "ZUBChaine.ConvertirEnShortString() (1) : "
                           "La chaine ne peut pas être convertie car elle dépasse les 255 caractères.");

    // "é" is 0x82 in the OEM page, read back as the ANSI character 0x82.
    EXPECT_EQ(ZUBChaine::ConvertirEnOEM("€é"), QStringLiteral("€\u201A"));
    EXPECT_EQ(ZUBChaine::ConvertirEnOEM(""), "");

    TStringList liste;
    liste.Add(QStringLiteral("€t\u201A"));   // OEM bytes 80 74 82 read as ANSI
    // Rewrites the list in place: byte 0x82 becomes "é", while the euro sign comes out as it went
    // in, just as in ConvertirEnOEM.
    ZUBChaine::ConvertirListeOEMEnChar(liste);
    EXPECT_EQ(liste.ToStringList(), QStringList({"€té"}));

    // The characters are taken as UTF-8 bytes: the leading EF BB BF is the byte order mark and is
    // dropped, and each C3 A9 pair becomes "é". Plain ASCII is unchanged.
    EXPECT_EQ(ZUBChaine::ConvertirUTF8EnString(QStringLiteral("\u00EF\u00BB\u00BF\u00C3\u00A9t\u00C3\u00A9")), "été");
    EXPECT_EQ(ZUBChaine::ConvertirUTF8EnString("abc"), "abc");
}

TEST(ZUBChaine, Characters)
{
    // The vowels lose their accents as they become capitals, but "ç" and "ÿ" stay as they are.
    EXPECT_EQ(ZUBChaine::ConvertirEnMajuscule("çà été où ÿ"), "çA ETE OU ÿ");
    // Accents go and the case stays. A ligature becomes two letters, so the result is longer than
    // the source, while "×", "Þ", "ß" and "ð" pass unchanged.
    EXPECT_EQ(ZUBChaine::ConvertirCaracteresEtendus("ÀÆÇÈÌÐÑÒØÙÝŸàæçèìñòøùýÿŒœŠš×ÞßðÿÉ"),
              "AAECEIDNOOUYYaaeceinoouyyOEoeSs×Þßðy" "E");
    EXPECT_TRUE(ZUBChaine::EstAlphaNumerique("abc123", false));
    EXPECT_FALSE(ZUBChaine::EstAlphaNumerique("ab c", false));
    EXPECT_TRUE(ZUBChaine::EstAlphaNumerique("ab c", true));
    EXPECT_FALSE(ZUBChaine::EstAlphaNumerique("é", true));
    // An empty text contains no forbidden character, so it passes.
    EXPECT_TRUE(ZUBChaine::EstAlphaNumerique("", false));

    // The key is changed in place: letters become capitals and a refused key becomes character 0.
    // "#" needs diese, "*" and "[" need meta, and "é" or a blank is refused even with both.
    struct Cas {
        char16_t touche;
        bool diese;
        bool meta;
        char16_t resultat;
    };
    const Cas cas[] = {
        {u'a', false, false, u'A'}, {u'Z', false, false, u'Z'}, {u'7', false, false, u'7'},
        {u'_', false, false, u'_'}, {8, false, false, 8},       {u'#', false, false, 0},
        {u'#', true, false, u'#'},  {u'*', false, false, 0},    {u'*', false, true, u'*'},
        {u'[', false, true, u'['},  {u'é', true, true, 0},      {u' ', true, true, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(static_cast<int>(c.touche));
        QChar touche(c.touche);
        ZUBChaine::CaracteresCodeAutorise(touche, c.diese, c.meta);
        EXPECT_EQ(touche, QChar(c.resultat));
    }
}

TEST(ZUBChaine, Tronquer)
{
    struct Cas {
        const char* texte;
        int tailleMax;
        bool dernierMot;
        const char* resultat;
    };
    // The three dots count in the limit: 10 leaves 7 characters of text. With dernierMot the cut
    // moves back to the last blank of the whole text, here after "abcd"; if that blank lies past
    // the cut, the plain cut applies. A limit of 2 leaves no room for text, so the dots stand
    // alone.
    const Cas cas[] = {
        {"abcdefghijklmnopqrst", 10, false, "abcdefg..."},
        {"abcd efghijklmnopqrs", 10, true, "abcd..."},
        {"abcd efghijklmn pqrs", 10, true, "abcd ef..."},   // last blank beyond the cut
        {"court", 10, true, "court"},
        {"abcdef", 2, false, "..."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(ZUBChaine::Tronquer(c.texte, c.tailleMax, c.dernierMot), c.resultat);
    }
}

TEST(ZUBChaine, NumberAndJsonTests)
{
    // Blanks are ignored, and the largest 64-bit integer still counts. An empty text is not a
    // number here, although ConvertirEnEntier accepts it as 0.
    EXPECT_TRUE(ZUBChaine::EstUnEntier(" 12 345 "));
    EXPECT_TRUE(ZUBChaine::EstUnEntier("9223372036854775807"));
    EXPECT_FALSE(ZUBChaine::EstUnEntier("12,5"));
    EXPECT_FALSE(ZUBChaine::EstUnEntier(""));
    // As in ConvertirEnDouble, the comma is the decimal sign and a point is refused.
    EXPECT_TRUE(ZUBChaine::EstUnEntierFlottant("1 234,5"));
    EXPECT_FALSE(ZUBChaine::EstUnEntierFlottant("1.5"));

    struct Cas {
        const char* texte;
        bool vide;
        bool debut;
    };
    // EstDebutJSON looks at the first characters as written: a blank after the brace is enough for
    // a refusal, and so is an array of plain numbers such as "[1]". An empty text is neither empty
    // JSON nor the start of one.
    const Cas cas[] = {
        {"{}", true, true},       {"[]", true, true},       {"[1]", false, false},
        {"{\"a\":1}", false, true}, {"[{\"a\":1}]", false, true}, {"{ \"a\":1}", false, false},
        {"", false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(ZUBChaine::EstJSONVide(c.texte), c.vide);
        EXPECT_EQ(ZUBChaine::EstDebutJSON(c.texte), c.debut);
    }

    const QJsonObject objet = QJsonDocument::fromJson(R"({"nom":"Dupont","age":3})").object();
    EXPECT_EQ(ZUBChaine::RecupererValeurJSON("nom", objet), "Dupont");
    // Just string values are returned: the number 3 gives an empty text, which can't be told from
    // an absent name.
    EXPECT_EQ(ZUBChaine::RecupererValeurJSON("age", objet), "");
    EXPECT_EQ(ZUBChaine::RecupererValeurJSON("absent", objet), "");
}
