// The due dates of the declarations the progress dashboard follows: one table of cases, each
// rule with the month-end and year-end carries that make it fail when computed naively.

#include "U_EcheancesDeclarations.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EcheancesDeclarations;

namespace {

QDate DateDu(int a, int m, int j)
{
    return QDate(a, m, j);
}

TEST(EcheancesDeclarations, DatesDEcheance)
{
    struct Cas {
        const char* Regle;
        std::function<QDate()> Calcul;
        QDate Attendue;
    };
    const Cas cas[] = {
        // Tax returns: 5 May after a 31 December closing, else 3 months and 15 days with the carry.
        {"liasse 31/12", [] { return EcheanceLiasse(DateDu(2024, 12, 31)); }, DateDu(2025, 5, 5)},
        {"liasse 30/06", [] { return EcheanceLiasse(DateDu(2024, 6, 30)); }, DateDu(2024, 10, 15)},
        {"liasse 31/03 (46 jours de juin)", [] { return EcheanceLiasse(DateDu(2025, 3, 31)); }, DateDu(2025, 7, 16)},
        {"liasse 30/09 (passage d'année)", [] { return EcheanceLiasse(DateDu(2024, 9, 30)); }, DateDu(2025, 1, 14)},
        {"liasse 30/11 (février court)", [] { return EcheanceLiasse(DateDu(2024, 11, 30)); }, DateDu(2025, 3, 17)},
        // VAT returns: next month (two months for the agricultural simplified regimes), day lowered.
        {"TVA EM décembre", [] { return EcheanceTVA(QStringLiteral("EM"), 2024, 12, 15); }, DateDu(2025, 1, 15)},
        {"TVA AST mars", [] { return EcheanceTVA(QStringLiteral("AST"), 2024, 3, 5); }, DateDu(2024, 5, 5)},
        {"TVA ST novembre", [] { return EcheanceTVA(QStringLiteral("ST"), 2024, 11, 15); }, DateDu(2024, 12, 15)},
        {"TVA jour 31 en février", [] { return EcheanceTVA(QStringLiteral("EM"), 2024, 1, 31); }, DateDu(2024, 2, 29)},
        {"TVA annuelle ST au 31/12", [] { return EcheanceTVAAnnuelle(QStringLiteral("ST"), DateDu(2024, 12, 31), 2024); }, DateDu(2025, 4, 30)},
        {"TVA annuelle ST au 30/06", [] { return EcheanceTVAAnnuelle(QStringLiteral("ST"), DateDu(2024, 6, 30), 2024); }, DateDu(2024, 9, 30)},
        {"TVA annuelle AST au 31/12", [] { return EcheanceTVAAnnuelle(QStringLiteral("AST"), DateDu(2024, 12, 31), 2024); }, DateDu(2025, 4, 30)},
        {"TVA annuelle ADT au 30/09", [] { return EcheanceTVAAnnuelle(QStringLiteral("ADT"), DateDu(2024, 9, 30), 2024); }, DateDu(2025, 1, 30)},
        // TVS: 30 November under the former rule, then 15 January (two years on for 2016).
        {"TVS ancienne règle", [] { return EcheanceTVS(DateDu(2016, 1, 1), 2016); }, DateDu(2016, 11, 30)},
        {"TVS exercice ouvert après le 1/10/2016", [] { return EcheanceTVS(DateDu(2016, 10, 1), 2016); }, DateDu(2018, 1, 15)},
        {"TVS nouvelle règle", [] { return EcheanceTVS(DateDu(2016, 1, 1), 2017); }, DateDu(2018, 1, 15)},
        // Corporate tax balance and DAS2.
        {"2572 au 31/12", [] { return EcheanceSoldeIS(DateDu(2024, 12, 31), 2024); }, DateDu(2025, 5, 15)},
        {"2572 au 30/09", [] { return EcheanceSoldeIS(DateDu(2024, 9, 30), 2024); }, DateDu(2025, 1, 15)},
        {"DAS2 au 31/12", [] { return EcheanceDAS2(DateDu(2024, 12, 31), 2024); }, DateDu(2025, 4, 30)},
        {"DAS2 au 30/06", [] { return EcheanceDAS2(DateDu(2024, 6, 30), 2025); }, DateDu(2024, 9, 28)},
        // The window's end and the closing dates keep a real day.
        {"fin de fenêtre au 29/02", [] { return FinFenetre(DateDu(2024, 2, 29)); }, DateDu(2025, 2, 28)},
        {"clôture du 29/02 une autre année", [] { return DateCloture(DateDu(2024, 2, 29), 2023); }, DateDu(2023, 2, 28)},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(c.Calcul(), c.Attendue) << c.Regle;
}

TEST(EcheancesDeclarations, MoisDeclaresEtNumerosDAcompte)
{
    // "ST": periods 3, 6, 9, 11 before 2015, then 6 and 11.
    auto mois = [](const char* Regime, int Annee) {
        QList<int> liste;
        for (int m = 1; m <= 12; ++m)
            if (MoisTVADeclare(QString::fromLatin1(Regime), Annee, m))
                liste << m;
        return liste;
    };
    EXPECT_EQ(mois("ST", 2014), (QList<int>{3, 6, 9, 11}));
    EXPECT_EQ(mois("ST", 2015), (QList<int>{6, 11}));
    EXPECT_EQ(mois("RT", 2024), (QList<int>{3, 6, 9, 12}));
    EXPECT_EQ(mois("EM", 2024).size(), 12);
    EXPECT_TRUE(mois("XX", 2024).isEmpty());

    // The installment numbers of March, June, September and December by the exercise's end.
    struct Cas { QDate Fin; std::array<int, 4> Numeros; };
    const Cas cas[] = {
        {DateDu(2024, 12, 31), {1, 2, 3, 4}}, {DateDu(2024, 11, 20), {1, 2, 3, 4}}, {DateDu(2025, 2, 19), {1, 2, 3, 4}},
        {DateDu(2025, 2, 20), {4, 1, 2, 3}},  {DateDu(2025, 5, 19), {4, 1, 2, 3}},  {DateDu(2025, 5, 20), {3, 4, 1, 2}},
        {DateDu(2025, 8, 19), {3, 4, 1, 2}},  {DateDu(2025, 8, 20), {2, 3, 4, 1}},  {DateDu(2024, 11, 19), {2, 3, 4, 1}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(NumerosAcomptesIS(c.Fin), c.Numeros) << c.Fin.toString(Qt::ISODate).toStdString();
}

} // namespace
