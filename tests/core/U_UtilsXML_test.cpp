/*
 * Checks XML entity escaping and unescaping, tag lookup, value extraction and character search
 * through tables of input and expected result. Positions count from 1, and 0 stands for not found;
 * the extraction and search tests both rely on this.
 */
#include "U_UtilsXML.h"

#include "ImpressionQString.h"

#include <gtest/gtest.h>

#include <ostream>

TEST(UtilsXML, EscapingAndUnescaping)
{
    // Each row is read in both directions. "&amp;lt;b&amp;gt;" must come back as "&lt;b&gt;", so a
    // decoded "&" must not start a second decoding.
    const struct {
        const char* clair;
        const char* echappe;
    } cas[] = {
        {"a & b \" c ' d < e > f €", "a &amp; b &quot; c &apos; d &lt; e &gt; f &#128;"},
        {"&amp;", "&amp;amp;"},       // an entity in the text is escaped again
        {"&lt;b&gt;", "&amp;lt;b&amp;gt;"},
        {"clé£¤suite & x", "clé£¤suite &amp; x"}, // "£¤" is ordinary text
        {"", ""},
        {"sans rien", "sans rien"},
    };
    for (const auto& c : cas) {
        const QString clair = QString::fromUtf8(c.clair);
        EXPECT_EQ(EncoderEntitesXML(clair), QString::fromUtf8(c.echappe)) << c.clair;
        EXPECT_EQ(DecoderEntitesXML(QString::fromUtf8(c.echappe)), clair) << c.clair;
    }
    // Text that is not one of the six entities stays as it is.
    EXPECT_EQ(DecoderEntitesXML(QStringLiteral("&nbsp; & &#129; &amp")), QStringLiteral("&nbsp; & &#129; &amp"));
}

TEST(UtilsXML, BalisePresente)
{
    // A tag counts as present with both its opening and closing forms, or as "<ID />" with the
    // blank; "<ID/>" does not count.
    const struct {
        const char* xml;
        bool present;
    } cas[] = {
        {"<r><ID>12</ID></r>", true},
        {"<r><ID /></r>", true},
        {"<r><ID>12</r>", false},
        {"<r>12</ID></r>", false},
        {"<r><IDX>1</IDX></r>", false},
        {"<r><ID/></r>", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(BalisePresente(QStringLiteral("ID"), QLatin1String(c.xml)), c.present) << c.xml;
}

TEST(UtilsXML, ExtraireValeurBalise)
{
    // Positions refer to the unescaped text: "&lt;ID&gt;7" becomes "<ID>7", which puts the closing
    // "<" at 9.
    const struct {
        const char* xml;
        const char* valeur;
        int position;
    } cas[] = {
        {"<r><ID>12</ID></r>", "12", 10},
        {"<r><ID> a b </ID><ID>2</ID></r>", " a b ", 13},       // first one, blanks kept
        {"<r><ID>x&lt;y&gt;z</ID></r>", "x", 9},                // escaped markup is cut at its "<"
        {"<r>&lt;ID&gt;7&lt;/ID&gt;</r>", "7", 9},              // tags sent escaped are found
        {"<r><ID>sans fin", "", 0},
        {"<r><ID /></r>", "", 10},                             // just after "<ID />"
        {"<r></r>", "", 7},                                    // the length of the XML
        {"", "", 0},
    };
    for (const auto& c : cas) {
        // Starts at -1, a value no row expects, so a call that leaves the position unset fails.
        int position = -1;
        EXPECT_EQ(ExtraireValeurBalise(QStringLiteral("ID"), QLatin1String(c.xml), position),
                  QLatin1String(c.valeur))
            << c.xml;
        EXPECT_EQ(position, c.position) << c.xml;
        EXPECT_EQ(ExtraireValeurBalise(QStringLiteral("ID"), QLatin1String(c.xml)), QLatin1String(c.valeur));
    }
}

TEST(UtilsXML, PositionCaractere)
{
    const QString texte = QStringLiteral("a<b<c");
    // The start is included in the search: from 2 the "<" at 2 is found, from 3 the one at 4.
    EXPECT_EQ(PositionCaractere(texte, 1, u'<'), 2);
    EXPECT_EQ(PositionCaractere(texte, 2, u'<'), 2);
    EXPECT_EQ(PositionCaractere(texte, 3, u'<'), 4);
    EXPECT_EQ(PositionCaractere(texte, 5, u'<'), 0);
    EXPECT_EQ(PositionCaractere(texte, 40, u'<'), 0);
    // A start of 0 searches from the first character.
    EXPECT_EQ(PositionCaractere(texte, 0, u'a'), 1);
}
