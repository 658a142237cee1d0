// The pure rules behind the accounting windows: the degressive coefficient and the rate, the
// duration shown as years and months, the check of a unit and the statements of its web copy,
// the typing of a grouping code, the stock links written.

#include "U_AffectationStock.h"
#include "U_CodeRegroupement.h"
#include "U_ControleUnite.h"
#include "U_ParamCompteImmo.h"

#include <gtest/gtest.h>

namespace {

struct CasAmortissement {
    const char* Mode;
    double Duree;
    int Annee, Mois, Jour;
    double Coefficient;
    double Taux;
};

TEST(ParamCompteImmo, CoefficientEtTaux)
{
    const CasAmortissement cas[] = {
        {"D", 5, 2024, 3, 15, 1.75, 35},
        {"D", 3, 1996, 6, 15, 2.5, 83.3333},
        {"D", 8, 2008, 12, 10, 2.75, 34.375},     // 2.25 plus the half point of late 2008
        {"D", 8, 2008, 12, 3, 2.25, 28.125},      // the day before the half point
        {"D", 4, 2000, 5, 1, 1.5, 37.5},
        {"D", 6, 2010, 1, 1, 1.75, 29.1667},
        {"D", 100, 2024, 1, 1, 0, 0},             // outside the bands
        {"D", 100, 2009, 6, 1, 0.5, 0.5},         // ... still raised in the period
        {"L", 4, 2024, 1, 1, 0, 25},
        {"L", 0.5, 2024, 1, 1, 0, 100},           // 200 capped
        {"L", 0, 2024, 1, 1, 0, 100},             // no duration counts as one year
        {"N", 5, 2024, 1, 1, 0, 0},
        {"M", 5, 2024, 1, 1, 0, 0},
    };
    for (const CasAmortissement& c : cas) {
        SCOPED_TRACE(testing::Message() << c.Mode << " " << c.Duree << " " << c.Jour << "/" << c.Mois << "/" << c.Annee);
        const Currency coefficient = CoefficientDegressif(QString::fromLatin1(c.Mode), Currency(c.Duree),
                                                          EncodeDateTime(c.Annee, c.Mois, c.Jour, 15, 30, 0, 0));
        EXPECT_EQ(coefficient, Currency(c.Coefficient));
        EXPECT_EQ(TauxAmortissement(QChar::fromLatin1(c.Mode[0]), coefficient, Currency(c.Duree)), Currency(c.Taux));
    }
}

TEST(ParamCompteImmo, DureeEnAnneesEtMois)
{
    EXPECT_EQ(DureeEnAnneeMois(Currency(5.5)).Annees, 5);
    EXPECT_EQ(DureeEnAnneeMois(Currency(5.5)).Mois, 6);
    EXPECT_EQ(DureeEnAnneeMois(Currency(120)).Annees, 99);
    EXPECT_EQ(DureeEnAnneeMois(Currency(120)).Mois, 12);
    EXPECT_EQ(DureeDepuisAnneeMois(0, 6), Currency(0.5));
    EXPECT_EQ(DureeDepuisAnneeMois(2, 1), Currency(2.0833));
}

TEST(ControleUnite, ReglesDansLOrdre)
{
    struct Cas {
        const char* Nom;
        std::function<void(TUnite&)> Changer;
        const char* Message; // nullptr: accepted
    };
    const Cas cas[] = {
        {"nouvelle", [](TUnite&) {}, nullptr},
        {"sans libellé", [](TUnite& u) { u.UN_LIB = QStringLiteral("  "); }, "Vous devez saisir un libellé pour l'unité"},
        {"quantités inversées", [](TUnite& u) { u.UN_MAXQTE = Currency(1); u.UN_MINQTE = Currency(2); },
         "La quantité minimale ne peut être supérieure à celle maximale"},
        {"prix inversés", [](TUnite& u) { u.UN_MAXPRIXUNI = Currency(1); u.UN_MINPRIXUNI = Currency(2); },
         "Le prix unitaire minimum ne peut être supérieure à celui maximum"},
        {"prix nul", [](TUnite& u) { u.UN_MINPRIXUNI = Currency(); },
         "Le prix unitaire minimum ne peut être inférieur à 0.0001"},
        {"quantité nulle", [](TUnite& u) { u.UN_MINQTE = Currency(); },
         "La quantité minimale ne peut être inférieure à 0.0001"},
        // The label is checked before the bounds.
        {"tout faux", [](TUnite& u) { u.UN_LIB.clear(); u.UN_MINQTE = Currency(); },
         "Vous devez saisir un libellé pour l'unité"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TUnite u = NouvelleUnite(QStringLiteral("KG"));
        u.UN_LIB = QStringLiteral("Kilogramme");
        c.Changer(u);
        const auto refus = ControlerUnite(u);
        if (!c.Message) {
            EXPECT_FALSE(refus.has_value());
            continue;
        }
        ASSERT_TRUE(refus.has_value());
        EXPECT_EQ(refus->Message, QString::fromUtf8(c.Message));
    }
    EXPECT_EQ(QuantiteMinimale(0), Currency(1));
    EXPECT_EQ(QuantiteMinimale(2), Currency(0.01));
    EXPECT_EQ(QuantiteMinimale(4), Currency(0.0001));
    EXPECT_FALSE(UnitesCompatibles(4, 2));
    EXPECT_TRUE(UnitesCompatibles(2, 4));
}

// The bounds keep their four decimals in the copy (0.0001 is not "0.00"), texts are quoted as Jet
// literals, which the copy's engine rewrites with its own escapes.
TEST(ControleUnite, CopieDesUnites)
{
    TUnite u = NouvelleUnite(QStringLiteral("L\"T"));
    u.UN_LIB = QStringLiteral("Litre \"pur\"");
    const QStringList sql = InstructionsCopieUnites({u});
    ASSERT_EQ(sql.size(), 2);
    EXPECT_EQ(sql[0], QStringLiteral("DELETE FROM UNITE"));
    EXPECT_EQ(sql[1], QStringLiteral("INSERT INTO UNITE(UN_CODE, UN_LIB, UN_DEC, UN_MINQTE, UN_MAXQTE, UN_MINPRIXUNI, "
                                     "UN_MAXPRIXUNI) VALUES(\"L\"\"T\", \"Litre \"\"pur\"\"\", 4, 0.0001, 999999.9999, "
                                     "0.0001, 999999.9999)"));
}

TEST(CodeRegroupement, Frappe)
{
    EXPECT_EQ(SaisirCodeRegroupement(QStringLiteral("ab c1")), QStringLiteral("AB_C1"));
    EXPECT_EQ(SaisirCodeRegroupement(QStringLiteral("é-x/y_2")), QStringLiteral("ÉXY_2"));
    EXPECT_TRUE(ToucheCodeRegroupement(u'\'').isNull());
    const QStringList sql = InstructionsCopieRegroupements({{QStringLiteral("A'B"), QStringLiteral("Libellé \"x\"")}});
    EXPECT_EQ(sql[1], QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIBELLE) VALUES (\"A'B\", \"Libellé \"\"x\"\"\")"));
}

TEST(AffectationStock, ComptesEtInstructions)
{
    EXPECT_TRUE(CompteAchatAffectable(QStringLiteral("601000")));
    EXPECT_TRUE(CompteAchatAffectable(QStringLiteral("607000")));
    EXPECT_FALSE(CompteAchatAffectable(QStringLiteral("603100")));
    EXPECT_FALSE(CompteAchatAffectable(QStringLiteral("611000")));
    QStringList retirer;
    for (int i = 0; i < 151; ++i) retirer << QStringLiteral("60%1").arg(i, 4, 10, QChar(u'0'));
    const QStringList sql = InstructionsAffectationStock(QStringLiteral("310000"), {QStringLiteral("601000")}, retirer);
    ASSERT_EQ(sql.size(), 3);
    EXPECT_EQ(sql[0].count(u','), 149);
    EXPECT_EQ(sql[1], QStringLiteral("DELETE FROM COMPTE_STOCK WHERE (CPT_CODE = \"310000\") AND (STK_CPT_AFF IN (\"600150\"))"));
    EXPECT_EQ(sql[2], QStringLiteral("INSERT INTO COMPTE_STOCK (CPT_CODE, STK_CPT_AFF) VALUES (\"310000\",\"601000\")"));
}

} // namespace
