/*
 * Feeds short in-memory texts to LireTexteStruct and raw bytes to DecoderTexteStruct, then checks
 * the version, fields, indexes, tables and error they yield. Decoding is tested apart from
 * parsing, and no structure file is opened. Each test builds its own result, so none depends on
 * another.
 */
#include "LecteurStruct.h"

#include <gtest/gtest.h>

// The reader must read files exactly as the data layer does, so that a file it
// accepts is accepted there too.

TEST(LecteurStruct, VersionComesFromTheLastStructureMarker)
{
    // The last marker wins, so 3 then 7 gives 7. A marker without a number gives 0, while -1
    // covers both an unreadable number (5a) and a text without a marker.
    const struct { const char* texte; int version; } cas[] = {
        {"#STRUCTURE VERSION: 512\n", 512},
        {"#STRUCTURE\n", 0},
        {"#STRUCTURE VERSION: 5a\n", -1},
        {"ECRITURE;ECR_CODE;AUTOINC;0;N;O;\n", -1},
        {"#STRUCTURE VERSION: 3\r\n#STRUCTURE VERSION: 7\r\n", 7},
        {"  #STRUCTURE VERSION:   44  \n", 44},
    };
    for (const auto& c : cas)
        EXPECT_EQ(LireTexteStruct(QString::fromUtf8(c.texte)).version, c.version) << c.texte;
}

TEST(LecteurStruct, FieldLineIsUpperCasedExceptItsDefault)
{
    const FichierStruct f = LireTexteStruct(QStringLiteral("#STRUCTURE VERSION: 1\necriture;ecr_code;integer;0;O;N;\n"
                                                           "journal;jnl_ext;boolean;0;n;n;Vrai;ignoré\n"
                                                           "journal;jnl_lib\n"));
    ASSERT_EQ(f.champs.size(), 3);
    const ChampStruct& c = f.champs[0];
    EXPECT_EQ(c.table, "ECRITURE");
    EXPECT_EQ(c.champ, "ECR_CODE");
    EXPECT_EQ(c.type, "INTEGER");
    EXPECT_EQ(c.taille, "0");
    EXPECT_EQ(c.videAutorise, "O");
    EXPECT_EQ(c.nullInterdit, "N");
    EXPECT_EQ(c.defaut, "");
    EXPECT_EQ(f.champs[1].nullInterdit, "N");
    // The seventh part keeps its case; the eighth, ignoré, is dropped.
    EXPECT_EQ(f.champs[1].defaut, "Vrai");
    EXPECT_EQ(f.champs[2].type, "");
    // Counted from 1 with the marker line included.
    EXPECT_EQ(f.champs[2].ligne, 4);
}

TEST(LecteurStruct, IndexLineReadsFieldsAndSortOrdersInPairs)
{
    const FichierStruct f = LireTexteStruct(QStringLiteral("#INDEX\nECRITURE;PK_ECRITURE;P;ECR_CODE;A;ECR_LIGNE;D\n"
                                                           "#TABLES\n  ECRITURE  \n"));
    ASSERT_TRUE(f.erreur.isEmpty());
    ASSERT_EQ(f.index.size(), 1);
    EXPECT_EQ(f.index[0].nom, "PK_ECRITURE");
    EXPECT_EQ(f.index[0].prop, "P");
    // After the third part, names and sort orders alternate: ECR_CODE;A;ECR_LIGNE;D gives two
    // lists of two.
    EXPECT_EQ(f.index[0].champs, QStringList({"ECR_CODE", "ECR_LIGNE"}));
    EXPECT_EQ(f.index[0].tris, QStringList({"A", "D"}));
    EXPECT_EQ(f.tables, QStringList({"ECRITURE"}));
}

TEST(LecteurStruct, MarkerAnywhereInALineSwitchesSection)
{
    const FichierStruct f = LireTexteStruct(QStringLiteral("#STRUCTURE VERSION: 2\nT;C;VARCHAR;10;O;N;#INDEX\nT;PrimaryKey;P;C;A\n"));
    // The field written before the marker on the same line is dropped.
    EXPECT_TRUE(f.champs.isEmpty());
    ASSERT_EQ(f.index.size(), 1);
    EXPECT_EQ(f.index[0].table, "T");
}

TEST(LecteurStruct, IndexLineWithoutFieldIsAnError)
{
    const FichierStruct f = LireTexteStruct(QStringLiteral("#INDEX\nT;PrimaryKey;P\n"));
    EXPECT_FALSE(f.erreur.isEmpty());
}

TEST(LecteurStruct, DecodesByteOrderMarksAndWindows1252)
{
    EXPECT_EQ(DecoderTexteStruct(QByteArray("\xEF\xBB\xBF" "T;C;VARCHAR;1;O;N;\xC3\xA9")), QStringLiteral("T;C;VARCHAR;1;O;N;é"));
    // 0x80 tells Windows-1252, where it is the euro sign, from Latin-1, where it is a control
    // character.
    EXPECT_EQ(DecoderTexteStruct(QByteArray("T;C;VARCHAR;1;O;N;\x80\xE9")), QStringLiteral("T;C;VARCHAR;1;O;N;€é"));
    // The size is given because the bytes hold NULs: measured as a C string, they would stop after
    // 3.
    const QByteArray utf16("\xFF\xFE" "#\0S\0", 6);
    EXPECT_EQ(DecoderTexteStruct(utf16), QStringLiteral("#S"));
}
