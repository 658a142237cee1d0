// The account search's statement, trailing zeros and the placing of its list.
#include "U_RechercheCompte.h"

#include <gtest/gtest.h>

namespace {

TEST(RechercheCompte, Requetes)
{
    struct Cas {
        QString Racine;
        QString RacineRetenue;
        QString Sql;
    };
    const QString debut = "SELECT TOP 50 CPT_CODE, CPT_LIB FROM COMPTE WHERE (CPT_COL = FALSE) AND ";
    const QList<Cas> cas = {
        {"411", "411", debut + "(CPT_CODE LIKE \"411*\")   ORDER BY CPT_CODE"},
        {"*DUP", "+DUP", debut + "(CPT_LIB LIKE \"*DUP*\")   ORDER BY (UCASE(MID(CPT_LIB, 1, 3)) <> \"DUP\"), CPT_LIB"},
        {"411+DUP", "411+DUP",
         debut + "((CPT_CODE LIKE \"411*\") AND (CPT_LIB LIKE \"*DUP*\"))   ORDER BY (UCASE(MID(CPT_LIB, 1, 3)) <> \"DUP\"), CPT_LIB"},
        // A quote typed in a label stays inside the literal, in the order as well.
        {"+a\"b", "+a\"b", debut + "(CPT_LIB LIKE \"*a\"\"b*\")   ORDER BY (UCASE(MID(CPT_LIB, 1, 3)) <> \"A\"\"B\"), CPT_LIB"},
        {"+", "", ""},
        {"*", "", ""},
        {"\b", "", ""},
        {"", "", ""},
    };
    for (const Cas& c : cas) {
        const TRequeteRechercheCompte r = RequeteRechercheCompte(c.Racine, {});
        EXPECT_EQ(r.Racine, c.RacineRetenue) << c.Racine.toStdString();
        EXPECT_EQ(r.Sql, c.Sql) << c.Racine.toStdString();
    }
}

TEST(RechercheCompte, CategoriesEtConditions)
{
    TOptionsRechercheCompte o;
    o.WhereQueryCompte = "CPT_ACT = 'O'";
    o.AffCptInterdit = false;
    o.Categories = {true, false, true};
    EXPECT_TRUE(RequeteRechercheCompte("4", o).Sql.contains(
        "AND (CPT_CATEG IN ('G','F')) AND (CPT_ACT = 'O') AND (CPT_INTERDIT_SAISIE = FALSE) ORDER BY"));
    o.Categories = {false, false, false};
    EXPECT_TRUE(RequeteRechercheCompte("4", o).Sql.contains("AND (CPT_CATEG NOT IN ('G', 'C', 'F'))"));
}

TEST(RechercheCompte, ZerosTerminaux)
{
    EXPECT_EQ(AvecZerosTerminaux("401", true, false, 8), "40100000");
    EXPECT_EQ(AvecZerosTerminaux("40A", true, false, 8), "40A");
    EXPECT_EQ(AvecZerosTerminaux("4", true, false, 8), "4");
    EXPECT_EQ(AvecZerosTerminaux("401", true, true, 8), "401");
    EXPECT_EQ(AvecZerosTerminaux("401", false, false, 8), "401");
}

TEST(RechercheCompte, PlacementDeLaListe)
{
    struct Cas {
        const char* Nom;
        TPlacementListe P;
        QRect Attendu;
    };
    const QList<Cas> cas = {
        // Below the edit, 3 rows.
        {"dessous", {QRect(10, 20, 90, 22), QSize(400, 300), 3, 16, 200}, QRect(10, 41, 200, 50)},
        // 15 rows at most, 20 pixels wider for the scroll bar.
        {"quinze lignes", {QRect(10, 20, 90, 22), QSize(400, 300), 40, 16, 200}, QRect(10, 41, 220, 242)},
        // No room below, room above.
        {"dessus", {QRect(10, 250, 90, 22), QSize(400, 300), 5, 16, 200}, QRect(10, 166, 200, 82)},
        // Room neither: cut to the rows fitting above (more room there).
        {"coupee dessus", {QRect(10, 100, 90, 22), QSize(400, 180), 15, 16, 200}, QRect(10, 2, 220, 98)},
        // Room neither: cut to the rows fitting below.
        {"coupee dessous", {QRect(10, 30, 90, 22), QSize(400, 200), 15, 16, 200}, QRect(10, 51, 220, 146)},
        // Never narrower than the edit.
        {"largeur edit", {QRect(10, 20, 250, 22), QSize(400, 300), 2, 16, 200}, QRect(10, 41, 250, 34)},
        // Overflowing right: aligned on the edit's right edge.
        {"droite", {QRect(300, 20, 90, 22), QSize(400, 300), 2, 16, 200}, QRect(190, 41, 200, 34)},
        // Overflowing right with the edit near the left: aligned on the client's right edge, cut.
        {"coupee largeur", {QRect(10, 20, 90, 22), QSize(150, 300), 2, 16, 200}, QRect(0, 41, 150, 34)},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(PlacerListeComptes(c.P), c.Attendu) << c.Nom;
}

} // namespace
