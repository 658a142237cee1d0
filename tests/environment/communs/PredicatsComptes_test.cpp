// The classification of account numbers and the SQL clause of a code that may hold wildcards.
#include "U_UtilsGestion_Comptes.h"

#include <gtest/gtest.h>

// Each row gives an account code and the answers expected from six predicates. The classes
// overlap, so a row may hold several trues: "44566" is both a VAT and a balance sheet account.
TEST(PredicatsComptes, ClassesDuPlanComptable)
{
    struct Cas {
        const char* Compte;
        bool Immobilisation, HT, TVA, Produit, Charge, Bilan;
    };
    // The rows sit on the edges of the rules: "2154" is a fixed asset and HT, "2800" and "28" are
    // neither, and the bare class "2" counts only for the balance sheet.
    const Cas cas[] = {
        {"2154", true, true, false, false, false, true},   {"2050", true, true, false, false, false, true},
        {"2800", false, false, false, false, false, true}, {"28", false, false, false, false, false, true},
        {"2", false, false, false, false, false, true},    {"44566", false, false, true, false, false, true},
        {"48860", false, true, false, false, false, true}, {"411000", false, false, false, false, false, true},
        {"606100", false, true, false, false, true, false}, {"706000", false, true, false, true, false, false},
        {"CMARTIN", false, false, false, false, false, false}, {"", false, false, false, false, false, false},
    };
    for (const Cas& c : cas) {
        const QString compte = QString::fromLatin1(c.Compte);
        // Puts the account code in the failure message, since the same six checks run for every
        // row.
        SCOPED_TRACE(c.Compte);
        EXPECT_EQ(EstCompteImmobilisation(compte), c.Immobilisation);
        EXPECT_EQ(EstCompteHT(compte), c.HT);
        EXPECT_EQ(EstCompteTVA(compte), c.TVA);
        EXPECT_EQ(EstCompteProduit(compte), c.Produit);
        EXPECT_EQ(EstCompteCharge(compte), c.Charge);
        EXPECT_EQ(EstCompteBilan(compte), c.Bilan);
    }
    EXPECT_TRUE(EstCompteRepartitionPeriodique(QStringLiteral("48870")));
}

TEST(PredicatsComptes, ListeDeRacines)
{
    // The list has empty entries. An empty root is a prefix of any account, so the refusal of
    // "411" below also shows that such entries are skipped.
    EXPECT_TRUE(CompteDansListeRacines(QStringLiteral("401100"), QStringLiteral(";401;;6")));
    EXPECT_TRUE(CompteDansListeRacines(QStringLiteral("606"), QStringLiteral(";401;;6")));
    EXPECT_FALSE(CompteDansListeRacines(QStringLiteral("411"), QStringLiteral(";401;;6")));
    EXPECT_FALSE(CompteDansListeRacines(QStringLiteral("401100"), QString()));
}

TEST(PredicatsComptes, ClauseEgalOuLikeEchappeLesQuotes)
{
    // A bracket alone is enough to choose LIKE, even without a star.
    EXPECT_EQ(ClauseEgalOuLike(QStringLiteral("A[1]")), QStringLiteral("LIKE 'A[1]'"));
    EXPECT_EQ(ClauseEgalOuLike(QStringLiteral("ABC")), QStringLiteral("= 'ABC'"));
    EXPECT_EQ(ClauseEgalOuLike(QStringLiteral("L'A*")), QStringLiteral("LIKE 'L''A*'"));
}
