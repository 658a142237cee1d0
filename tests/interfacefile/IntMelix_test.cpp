// The layouts of the interface file against the published start columns, and
// the extraction of field values by name and by position.

#include "AideTests.h"
#include "CodePage.h"
#include "U_IntMelix.h"

#include <gtest/gtest.h>

#include <QSet>

#include <vector>

namespace {

struct Disposition {
    const char* Nom;
    int NbChamps;
    int Longueur;
    std::vector<int> Debuts;   // start column of every field, as published
};

const std::vector<Disposition> Dispositions = {
    {"COMPTA_ENREG_TYPE_2", 66, 823,
     {
      1, 2, 4, 10, 15, 47, 60, 61, 73, 79, 81, 82, 83, 95, 125, 129, 130, 140, 142, 143,
      155, 156, 160, 166, 167, 173, 181, 186, 191, 196, 260, 276, 292, 305, 337, 347,
      379, 380, 392, 393, 425, 457, 477, 497, 517, 529, 545, 553, 561, 571, 579, 589,
      601, 651, 656, 668, 688, 693, 694, 744, 764, 784, 796, 801, 809, 823}},
    {"COMPTA_ENREG_TYPE_4", 56, 669,
     {
      1, 2, 15, 45, 47, 48, 49, 52, 70, 88, 106, 124, 142, 160, 178, 196, 214, 232, 233,
      234, 235, 236, 237, 238, 249, 260, 271, 282, 283, 284, 302, 320, 338, 356, 374,
      392, 410, 428, 446, 464, 482, 500, 518, 536, 537, 550, 551, 567, 571, 591, 604,
      605, 610, 660, 661, 662}},
    {"COMPTA_ENREG_TYPE_6", 84, 820,
     {
      1, 2, 3, 7, 37, 41, 66, 96, 101, 125, 133, 141, 149, 157, 165, 173, 193, 253, 265,
      279, 284, 314, 317, 319, 320, 324, 339, 341, 358, 360, 363, 365, 366, 367, 368,
      383, 384, 389, 401, 409, 417, 425, 433, 437, 449, 461, 462, 472, 473, 481, 489,
      497, 505, 513, 521, 529, 537, 545, 553, 561, 569, 577, 585, 586, 616, 666, 716,
      717, 718, 728, 763, 764, 765, 785, 786, 787, 790, 792, 793, 813, 814, 815, 818,
      820}},
    {"COMPTA_ENREG_TYPE_7", 27, 262,
     {
      1, 2, 6, 36, 37, 49, 61, 73, 85, 97, 109, 121, 133, 145, 157, 169, 181, 193, 205,
      217, 218, 219, 220, 226, 231, 235, 247}},
    {"COMPTA_ENREG_TYPE_8", 9, 69,
     {
      1, 2, 6, 8, 21, 33, 45, 46, 58}},
    {"COMPTA_ENREG_TYPE_9", 28, 239,
     {
      1, 2, 6, 14, 27, 28, 29, 32, 37, 69, 81, 84, 92, 96, 97, 103, 104, 105, 116, 117,
      133, 134, 135, 153, 154, 162, 174, 190}},
    {"COMPTA_ENREG_TYPE_N", 4, 76,
     {
      1, 2, 15, 17}},
    {"COMPTA_ENREG_TYPE_D", 1, 4,
     {
      1}},
    {"COMPTA_ENREG_TYPE_U", 3, 257,
     {
      1, 2, 3}},
    {"COMPTA_ENREG_TYPE_E", 4, 21,
     {
      1, 2, 8, 20}},
    {"COMPTA_ENREG_TYPE_B", 21, 381,
     {
      1, 2, 52, 76, 81, 86, 97, 99, 129, 149, 155, 159, 194, 198, 230, 262, 294, 299,
      331, 366, 374}},
    {"COMPTA_ENREG_TYPE_L", 3, 1002,
     {
      1, 2, 3}},
    {"COMPTA_ENREG_TYPE_R", 3, 71,
     {
      1, 2, 22}},
    {"COMPTA_ENREG_TYPE_Q", 8, 129,
     {
      1, 2, 7, 57, 58, 76, 94, 112}},
    {"COMPTA_ENREG_TYPE_G", 5, 288,
     {
      1, 2, 3, 15, 270}},
    {"COMPTA_ENREG_TYPE_T", 26, 562,
     {
      1, 2, 32, 36, 63, 95, 127, 132, 159, 179, 199, 204, 213, 218, 235, 250, 252, 265,
      297, 298, 346, 376, 476, 478, 483, 533}},
    {"COMPTA_ENREG_TYPE_I", 20, 365,
     {
      1, 2, 52, 76, 81, 86, 97, 98, 102, 134, 166, 198, 203, 235, 285, 301, 336, 344,
      352, 365}},
};

TEST(Dispositions, ChaqueEnregistrementASesColonnesEtSaLongueur)
{
    const auto types = ComptaEnregTypes();
    ASSERT_EQ(types.size(), Dispositions.size());
    for (size_t t = 0; t < types.size(); ++t) {
        const Disposition& attendu = Dispositions[t];
        SCOPED_TRACE(attendu.Nom);
        EXPECT_STREQ(types[t].Nom, attendu.Nom);
        const TEnregistrement champs = types[t].Champs;
        ASSERT_EQ(int(champs.size()), attendu.NbChamps);
        EXPECT_EQ(LongueurEnregistrement(champs), attendu.Longueur);

        const TDictionnairePositions positions = CreerDictionnairePositions(champs);
        EXPECT_EQ(positions.size(), attendu.NbChamps) << "names must be unique";
        for (size_t i = 0; i < champs.size(); ++i) {
            const TPositionLigne p = positions.value(QString::fromLatin1(champs[i].Src));
            EXPECT_EQ(p.Debut, attendu.Debuts[i]) << champs[i].Src;
            EXPECT_EQ(p.Taille, champs[i].Taille) << champs[i].Src;
        }
    }
}

// Positions found when compiling are those of the published columns: first, middle and last
// fields of a long layout, and a short one.
static_assert(PositionChamp(COMPTA_ENREG_TYPE_2, "INT_TYP").Debut == 1);
static_assert(PositionChamp(COMPTA_ENREG_TYPE_2, "INT_CPT").Debut == 47 && PositionChamp(COMPTA_ENREG_TYPE_2, "INT_CPT").Taille == 13);
static_assert(PositionChamp(COMPTA_ENREG_TYPE_2, "INT_TYPE_FACT").Debut == 823);
static_assert(PositionChamp(COMPTA_ENREG_TYPE_I, "INI_DEF").Debut == 365);

TEST(Dispositions, AttributsPortes)
{
    const TChamp& dat = COMPTA_ENREG_TYPE_2[2];
    EXPECT_STREQ(dat.Src, "INT_DAT");
    EXPECT_EQ(dat.TypeValeur, tvcDate);
    EXPECT_STREQ(dat.Fmt, "yymmdd");
    EXPECT_TRUE(dat.Obligatoire);
    EXPECT_STREQ(dat.ObligatoireSaufSi, "INT_CPT=X");
    EXPECT_STREQ(COMPTA_ENREG_TYPE_2[23].Regexp, " |*");       // INT_LP1
    EXPECT_STREQ(COMPTA_ENREG_TYPE_2[52].Dest, "LE_LIB");      // INT_LIB2
    EXPECT_STREQ(COMPTA_ENREG_TYPE_7[20].ValDef, "B");         // INJ_TYS
}

// A type 2 line holding a known value in each of a few fields.
QString LigneType2()
{
    QString ligne(823, u' ');
    auto poser = [&ligne](int debut, const QString& texte) {
        ligne.replace(debut - 1, texte.size(), texte);
    };
    poser(1, "2");
    poser(4, "240115");
    poser(15, "  12");           // INT_LIB, leading blanks
    poser(47, "G411000");        // INT_CPT
    poser(60, "1");
    poser(61, "000000001250");
    poser(823, "Z");             // INT_TYPE_FACT, the last column
    return ligne;
}

TEST(Extraction, ParNomEtParPositionDonnentLaMemeValeur)
{
    const QString ligne = LigneType2();
    struct Cas { const char* Nom; int Index; const char* Attendu; };
    const Cas cas[] = {
        {"INT_TYP", 0, "2"},   {"INT_DAT", 2, "240115"}, {"INT_PIE", 3, ""},
        {"INT_LIB", 4, "  12"}, {"INT_CPT", 5, "G411000"}, {"INT_DC", 6, "1"},
        {"INT_MT", 7, "000000001250"}, {"INT_TYPE_FACT", 65, "Z"},
    };
    for (const Cas& c : cas) {
        for (bool oem : {false, true}) {
            QString parNom, parPosition;
            ExtraireChampParNom(ligne, c.Nom, COMPTA_ENREG_TYPE_2, parNom, oem);
            ExtraireChampParPosition(ligne, c.Index, COMPTA_ENREG_TYPE_2, parPosition, oem);
            EXPECT_EQ(parNom, QString::fromUtf8(c.Attendu)) << c.Nom << " oem " << oem;
            EXPECT_EQ(parPosition, parNom) << c.Nom;
        }
    }
}

TEST(Extraction, LigneCourteChampAbsentEtIndexHorsDisposition)
{
    const QString ligne = LigneType2().left(59);   // ends with INT_CPT
    QString v = "x";
    ExtraireChampParNom(ligne, "INT_CPT", COMPTA_ENREG_TYPE_2, v, true);
    EXPECT_EQ(v, "G411000");
    ExtraireChampParNom(ligne, "INT_DC", COMPTA_ENREG_TYPE_2, v, true);
    EXPECT_EQ(v, "");
    ExtraireChampParNom(ligne, "INT_MT", COMPTA_ENREG_TYPE_2, v, true);
    EXPECT_EQ(v, "");
    v = "x";
    ExtraireChampParNom(ligne, "int_cpt", COMPTA_ENREG_TYPE_2, v, true);
    EXPECT_EQ(v, "") << "names are case-sensitive";
    v = "x";
    ExtraireChampParPosition(ligne, 66, COMPTA_ENREG_TYPE_2, v, true);
    EXPECT_EQ(v, "");
    // A line that ends inside a field gives what is present.
    ExtraireChampParNom(LigneType2().left(52), "INT_CPT", COMPTA_ENREG_TYPE_2, v, false);
    EXPECT_EQ(v, "G41100");
}

// The reader sees the file's bytes as ANSI text; the OEM flag reads a field's
// bytes back as code page 850, where 0x80 is the euro sign.
TEST(Extraction, DrapeauOemRelitLesOctetsEnPage850)
{
    // Bytes of "Café €" in code page 850 seen as Windows-1252 characters.
    const QString vuEnAnsi = QString::fromUtf8("Caf\u201A \u20AC");
    QString ligne = "N" + QString("G411").leftJustified(13) + "01"
                    + (vuEnAnsi + "€x").leftJustified(60);
    QString v;
    ExtraireChampParNom(ligne, "INN_TXT", COMPTA_ENREG_TYPE_N, v, true);
    EXPECT_EQ(v, QString::fromUtf8("Café €€x"));
    ExtraireChampParNom(ligne, "INN_TXT", COMPTA_ENREG_TYPE_N, v, false);
    EXPECT_EQ(v, vuEnAnsi + "€x");
    ExtraireChampParPositionOEM(ligne, 3, COMPTA_ENREG_TYPE_N, v);
    EXPECT_EQ(v, QString::fromUtf8("Café €€x"));
}

// Read as OEM, a field is each character's ANSI byte read in code page 850: ASCII stays, accents and
// the Windows-1252 characters of bytes 0x80-0x9F move, a character without an ANSI byte is "?".
TEST(Extraction, LectureOemCaractereParCaractere)
{
    struct Cas { const char16_t* Vu; const char16_t* Lu; };
    const Cas cas[] = {
        {u"Achat 601000", u"Achat 601000"},
        {u"Caf\u201A", u"Café"},        // 0x82
        {u"\u20AC 12", u"€ 12"},         // 0x80 is the euro sign in both pages
        {u"\u0081", u"ü"},               // 0x81, undefined in Windows-1252
        {u"\u0153uvre", u"£uvre"},       // 0x9C
        {u"\u00E9t\u00E9", u"ÚtÚ"},    // 0xE9
        {u"a\u03A9b", u"a?b"},
        {u"\u00D5a", u"Ça"},            // 0xD5, where the suite puts "Ç"
    };
    for (const Cas& c : cas) {
        const QString vu = QString::fromUtf16(c.Vu);
        EXPECT_EQ(ExtraireValeur(vu + QStringLiteral("  "), TPositionLigne{1, int(vu.size()) + 2}, true), QString::fromUtf16(c.Lu))
            << QString::fromUtf16(c.Vu).toStdString();
        EXPECT_EQ(ExtraireValeur(vu, TPositionLigne{1, int(vu.size())}, false), vu);
    }
    // Every UTF-16 unit reads as its round trip through the bytes of the two pages.
    for (char32_t u = 0x21; u <= 0xFFFF; ++u) {
        const QString vu = QStringLiteral("x") + QChar(char16_t(u)) + QStringLiteral("y");
        ASSERT_EQ(ExtraireValeur(vu, TPositionLigne{1, 3}, true), CodePage::DecoderOem(CodePage::EncoderAnsi(vu)))
            << std::hex << unsigned(u);
    }
}

// A field loses its trailing blanks and control characters, whatever its length and padding, and
// its first character past ASCII is found wherever it stands: checked against a character-by-
// character reading for values around the four characters the padding is passed by.
TEST(Extraction, BlancsFinauxEtHorsAsciiATouteLongueur)
{
    const auto attendu = [](const QString& Champ, bool OEM) {
        qsizetype fin = Champ.size();
        while (fin > 0 && Champ[fin - 1].unicode() <= u' ')
            --fin;
        const QString valeur = Champ.first(fin);
        return OEM ? CodePage::DecoderOem(CodePage::EncoderAnsi(valeur)) : valeur;
    };
    const QString motifs[] = {QStringLiteral("abcdefghij"), QStringLiteral("a b c d e "), QStringLiteral("x\t \r\n \u0001"),
                              QStringLiteral("12\u00E934567\u201A9"), QStringLiteral("   \u0153")};
    for (const QString& motif : motifs)
        for (qsizetype longueur = 0; longueur <= motif.size(); ++longueur)
            for (int blancs = 0; blancs <= 9; ++blancs)
                for (const QString& fin : {QString(), QStringLiteral("\t"), QStringLiteral(" \u0001 ")}) {
                    const QString champ = motif.first(longueur) + QString(blancs, u' ') + fin;
                    for (const bool oem : {false, true})
                        ASSERT_EQ(ExtraireValeur(QStringLiteral("#") + champ + QStringLiteral("#"),
                                                 TPositionLigne{2, int(champ.size())}, oem),
                                  attendu(champ, oem))
                            << champ.toStdString() << " oem " << oem;
                }
}

} // namespace
