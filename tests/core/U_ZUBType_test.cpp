/*
 * Checks text conversion of booleans, variants and amounts, number comparison with a tolerance,
 * ANSI and OEM handling and the integer list. Tests with many inputs walk a table and put a text
 * of the case in the trace, so that a failure names its case. Errors are caught by hand where the
 * exact message matters and by type alone elsewhere. Each test builds its own objects, but the
 * steps on the rich edit control and on the list depend on the steps before them.
 */
#include "U_ZUBType.h"

#include <QObject>

#include <gtest/gtest.h>

TEST(ZUBBooleen, TextsBothWays)
{
    EXPECT_EQ(ZUBBooleen::ConvertirEnChaine(true), "True");
    EXPECT_EQ(ZUBBooleen::ConvertirEnChaine(false), "False");
    struct Cas {
        const char* texte;
        bool valeur;
    };
    // Blanks around the text are ignored, as " vrai " and " 0" show, and both French and English
    // words are accepted.
    const Cas cas[] = {
        {" vrai ", true}, {"TRUE", true}, {"True", true}, {"1", true},
        {"faux", false},  {"False", false}, {" 0", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(ZUBBooleen::ObtenirDepuisChaine(c.texte), c.valeur);
    }
    // FAIL() leaves the test, so a missing exception cannot pass unnoticed. The message quotes the
    // text before trimming: the blank of " oui" follows the one of the sentence, hence two blanks.
    try {
        ZUBBooleen::ObtenirDepuisChaine(" oui");
        FAIL();
    } catch (const EZUBException& e) {
        EXPECT_EQ(e.Message(), "ZUBBooleen.ObtenirDepuisChaine() (1) : "
                               "La valeur  oui ne peut être interprétée en valeur booléenne");
    }
}

TEST(ZUBDecimal, ComparesMagnitudesWithTolerance)
{
    // The sum differs from 0.3 by about 5.6e-17. A tolerance of 0 asks for exact equality and
    // rejects it, while -1 accepts it, so a negative tolerance is not the same as none.
    EXPECT_TRUE(ZUBDecimal::EstEgal(0.1 + 0.2, 0.3, -1));
    EXPECT_FALSE(ZUBDecimal::EstEgal(0.1 + 0.2, 0.3, 0));
    // Signs are ignored: -5 counts as 5 and is above 3, and -2 equals 2.
    EXPECT_TRUE(ZUBDecimal::EstSuperieur(-5, 3, 0));
    EXPECT_TRUE(ZUBDecimal::EstEgal(-2, 2, 0));
    // No tolerance is passed here. A gap of 1e-9 is absorbed and one of 1e-7 is not, which
    // brackets the default.
    EXPECT_TRUE(ZUBDecimal::EstSuperieurOuEgal(0.5 - 1e-9, 0.5));
    EXPECT_FALSE(ZUBDecimal::EstSuperieurOuEgal(0.5 - 1e-7, 0.5));
    EXPECT_TRUE(ZUBDecimal::EstInferieur(1, 2, 0.5));
    // The gap of 0.4 is within 0.5, so the values count as equal; the next line has 0.6, which
    // makes them different.
    EXPECT_TRUE(ZUBDecimal::EstInferieurOuEgal(1, 1.4, 0.5));
    EXPECT_TRUE(ZUBDecimal::EstDifferent(1, 1.6, 0.5));
}

TEST(ZUBVarRec, ElementsAsText)
{
    struct Cas {
        TVarRec valeur;
        const char* texte;
    };
    // Currency counts in ten-thousandths, so -1234500 is -123,45. Booleans give VRAI and FAUX
    // here, whereas ZUBVariant gives True for the same value.
    const Cas cas[] = {
        {42, "42"},
        {static_cast<long long>(1) << 40, "1099511627776"},
        {true, "VRAI"},
        {false, "FAUX"},
        {QChar(u'é'), "é"},
        {12.5, "12,5"},
        {Currency::FromRaw(-1234500), "-123,45"},
        {QStringLiteral("texte"), "texte"},
        {Variant(3.25), "3,25"},
        {Variant::Null(), ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(ZUBVarRec::ConvertirEnChaine(c.valeur), QString::fromUtf8(c.texte));
    }
    QObject objet;
    // The cast makes the second value a plain pointer instead of an object pointer; both kinds
    // must be refused with the same message.
    for (const TVarRec& refuse : {TVarRec(&objet), TVarRec(static_cast<const void*>(&objet))}) {
        try {
            ZUBVarRec::ConvertirEnChaine(refuse);
            FAIL();
        } catch (const EZUBException& e) {
            EXPECT_EQ(e.Message(), "ZUBVarRec.ConvertirEnChaine() (1) : "
                                   "Type de paramêtre pour l'array de constantes non géré !");
        }
    }
}

TEST(ZUBVariant, ValuesAsText)
{
    EXPECT_EQ(ZUBVariant::ConvertirEnChaine(Variant(0.1 + 0.2)), "0,3");
    EXPECT_EQ(ZUBVariant::ConvertirEnChaine(Variant(Currency::FromRaw(15000))), "1,5");
    // A date without a time prints alone; the next case shows the time added when there is one.
    EXPECT_EQ(ZUBVariant::ConvertirEnChaine(Variant(EncodeDate(2024, 3, 5))), "05/03/2024");
    EXPECT_EQ(ZUBVariant::ConvertirEnChaine(Variant(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0))),
              "05/03/2024 14:07:09");
    EXPECT_EQ(ZUBVariant::ConvertirEnChaine(Variant(7)), "7");
    EXPECT_EQ(ZUBVariant::ConvertirEnChaine(Variant(true)), "True");
    EXPECT_EQ(ZUBVariant::ConvertirEnChaine(Variant::Null()), "");
}

TEST(ZUBOEM, ConvertsAnsiReadTextFromOem)
{
    struct Cas {
        const char* source;   // OEM bytes read as ANSI characters
        const char* resultat;
    };
    // The literals are split because a hexadecimal escape takes every hexadecimal digit after it:
    // "\xAC100" would be read as a single escape.
    const Cas cas[] = {
        {"\xE2\x82\xAC" "100", "€100"},             // the euro sign first
        {"d\xE2\x80\x9A" "but", "début"},           // 0x82 is "é"
        {"\xC3\x95" "a", "Ça"},                     // 0xD5 is "Ç"
        {"", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.resultat);
        QString texte = QString::fromUtf8(c.source);
        EXPECT_TRUE(ZUBOEM::ConvertirEnChar(texte, texte));   // same buffer in and out
        EXPECT_EQ(texte, QString::fromUtf8(c.resultat));
    }
}

TEST(ZUBMemo, DropsOneTrailingNul)
{
    EXPECT_EQ(ZUBMemo::Formater(""), "");
    // Only the last of the two NULs goes. The text is built with QChar(0) because a plain C string
    // would end at the first NUL.
    EXPECT_EQ(ZUBMemo::Formater(QString("ab") + QChar(0) + QChar(0)), QString("ab") + QChar(0));
    EXPECT_EQ(ZUBMemo::Formater(QString("a") + QChar(0) + "b"), QString("a") + QChar(0) + "b");
    EXPECT_EQ(ZUBRichText::Formater(QString("x") + QChar(0)), "x\r\n");
}

namespace {

// Stands in for a rich edit control. It keeps the bytes exactly as received, so a test can check
// the encoding. Both bases are needed: the functions take a QObject and refuse one that lacks the
// stream interface.
class RichEditFactice : public QObject, public TZUBLignesRichEdit {
public:
    void ChargerDepuisFlux(const QByteArray& Flux) override { FContenu = Flux; }
    QByteArray EnregistrerDansFlux() const override { return FContenu; }
    QByteArray FContenu;
};

} // namespace

TEST(ZUBRichText, LoadsAndUnloadsAControlAsAnsi)
{
    RichEditFactice controle;
    ZUBRichText::ChargerRichEdit(QStringLiteral("{\\rtf1 été €}") + QChar(0), &controle);
    // The final NUL is dropped, a line end is added, and the accents become single ANSI bytes:
    // 0xE9 for é and 0x80 for €. Reading back decodes the same bytes and adds no second line end.
    EXPECT_EQ(controle.FContenu, QByteArray("{\\rtf1 \xE9t\xE9 \x80}\r\n"));
    EXPECT_EQ(ZUBRichText::DechargerRichEdit(&controle), "{\\rtf1 été €}\r\n");

    QObject autre;
    EXPECT_THROW(ZUBRichText::ChargerRichEdit("x", &autre), EInvalidCast);
    EXPECT_THROW(ZUBRichText::DechargerRichEdit(nullptr), EInvalidCast);

    // The limit is inclusive: one million characters pass, one more does not.
    EXPECT_TRUE(ZUBRichText::VerifierTailleRichText(QString(1000000, 'x')));
    EXPECT_FALSE(ZUBRichText::VerifierTailleRichText(QString(1000001, 'x')));
}

TEST(ZUBListeEntier, ElementsSearchCopyAndText)
{
    ZUBListeEntier liste;
    EXPECT_EQ(liste.EnChaine(';'), "");
    for (int v : {1, 2, 3, 2})
        liste.Ajouter(v);
    EXPECT_EQ(liste.EnChaine(';'), "1;2;3;2");
    // The value 2 sits at indexes 1 and 3, and the first one is returned.
    EXPECT_EQ(liste.Trouver(2), 1);
    EXPECT_EQ(liste.Trouver(9), -1);
    liste.EElements(3, -4);
    EXPECT_EQ(liste.LElements(3), -4);

    ZUBListeEntier copie;
    // The 99 must disappear: Copier replaces the content of its argument instead of adding to it.
    copie.Ajouter(99);
    liste.Copier(copie);
    EXPECT_EQ(copie.EnChaine(','), "1,2,3,-4");

    try {
        // Index 4 equals the count, so it is the first one out of range.
        liste.LElements(4);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "Index de liste hors limites (4)");
    }
    EXPECT_THROW(liste.EElements(-1, 0), EListError);
    liste.ToutSupprimer();
    EXPECT_EQ(liste.Count(), 0);
}

TEST(ZUBCobol, AmountsInCentsWithSignInLastCharacter)
{
    struct Cas {
        qint64 dixMilliemes;
        int lg;
        const char* texte;
    };
    // Worked example: -123400 ten-thousandths is -12.34, or 1234 cents, padded to "00001234". A
    // negative sign turns the last digit into a letter counted from "p" for 0, so 4 becomes "t".
    // The sign takes no extra place in the field.
    const Cas cas[] = {
        {-123400, 8, "0000123t"},
        {0, 3, "000"},
        {123400, 8, "00001234"},
        {-100, 3, "00q"},
        {-90000, 3, "90p"},
        {-99900, 2, "99y"},          // longer than the field: not cut
        {123450, 12, "000000001235"}, // beyond the cent: rounded to the cent
        {-123450, 4, "123u"},
        {-10, 3, "000"},              // rounds to zero: no sign left
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(ZUBCobol::Convertir(Currency::FromRaw(c.dixMilliemes), c.lg), c.texte);
    }
}
