// The rules of the code and label list edit: entry texts, the filter, the best match, the sort.
#include <U_ListeCodeLibelle.h>

#include <gtest/gtest.h>

namespace {

TEST(ListeCodeLibelle, TextesDesEntrees)
{
    const QStringList codes{"A1", "B2", "C3"};
    const QStringList libelles{"Alpha", "Beta"};  // one label short
    EXPECT_EQ(TextesEntrees(codes, libelles, true, true), (QStringList{"A1 - Alpha", "B2 - Beta", "C3"}));
    EXPECT_EQ(TextesEntrees(codes, libelles, true, false), codes);
    EXPECT_EQ(TextesEntrees(codes, libelles, false, true), libelles);
    EXPECT_TRUE(TextesEntrees(codes, libelles, false, false).isEmpty());
}

TEST(ListeCodeLibelle, Filtre)
{
    const struct {
        const char* Nom;
        QString Texte;
        bool Filtrer, ParLib, Accepte;
    } cas[] = {
        {"code prefix, case ignored", "b", true, false, true},
        {"other prefix", "a", true, false, false},
        {"no filter", "zz", false, false, true},
        {"star alone", "*", true, true, true},
        {"label contains", "*ET", true, true, true},
        {"label lacks", "*xy", true, true, false},
        {"star without label search", "*ET", true, false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        EXPECT_EQ(EntreeAcceptee("B2 - Beta", "Beta", c.Texte, c.Filtrer, c.ParLib), c.Accepte);
    }
}

TEST(ListeCodeLibelle, MeilleureCorrespondance)
{
    const QStringList lignes{"ab", "AB2", "Ab3"};
    EXPECT_EQ(MeilleureCorrespondance(lignes, 0, ""), -1);
    EXPECT_EQ(MeilleureCorrespondance(lignes, 2, "Ab"), 2);  // the selection kept when it matches
    EXPECT_EQ(MeilleureCorrespondance(lignes, 2, "AB"), 0);  // else the first, case ignored
    EXPECT_EQ(MeilleureCorrespondance(lignes, 0, "x"), -1);
}

TEST(ListeCodeLibelle, TriDesListesParalleles)
{
    QStringList codes{"b", "B", "a"};
    QStringList libelles{"petit b", "grand B"};
    QList<QVariant> donnees{1, 2, 3};
    OrdonnerListes(codes, libelles, donnees);
    EXPECT_EQ(codes, (QStringList{"B", "a", "b"}));  // code-unit order: capitals first
    EXPECT_EQ(donnees, (QList<QVariant>{2, 3, 1}));
    // The missing third label is left where it is: only existing entries exchange.
    EXPECT_EQ(libelles, (QStringList{"grand B", "petit b"}));
}

} // namespace
