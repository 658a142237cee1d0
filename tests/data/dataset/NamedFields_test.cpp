#include "DataSetFixture.h"
#include "Exceptions.h"
#include "TNamedFields.h"

#include <gtest/gtest.h>

// Fields found once stay the dataset's own: when its fields are rebuilt, in another order or on
// another dataset, they are found again; a name the dataset lacks raises as FieldByName does.
TEST(NamedFields, FollowTheDatasetsFields)
{
    auto lignes = MakeLignes({{"D1", "AC", 1, "12,50", "achat"}});
    TNamedFields champs({QStringLiteral("LIB"), QStringLiteral("num")});
    champs.Resolve(*lignes);
    EXPECT_EQ(champs[0].AsString(), QStringLiteral("achat"));
    EXPECT_EQ(&champs[1], &lignes->FieldByName(QStringLiteral("NUM")));

    lignes->Close();
    lignes->RemoveFields();
    lignes->AddField(QStringLiteral("NUM"), ftInteger);
    lignes->AddField(QStringLiteral("LIB"), ftString, 30);
    lignes->Open();
    champs.Resolve(*lignes);
    EXPECT_EQ(&champs[0], &lignes->FieldByName(QStringLiteral("LIB")));
    EXPECT_EQ(champs[1].Index(), 0);

    auto autres = MakeLignes({{"D2", "VE", 7, "1,00", "vente"}});
    champs.Resolve(*autres);
    EXPECT_EQ(champs[0].AsString(), QStringLiteral("vente"));
    EXPECT_EQ(champs[1].AsInteger(), 7);

    TNamedFields absent({QStringLiteral("LIB"), QStringLiteral("LE_GED")});
    EXPECT_THROW(absent.Resolve(*autres), Exception);
}
