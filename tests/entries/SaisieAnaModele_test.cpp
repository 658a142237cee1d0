// The analytic breakdown form's arithmetic: a key applied (the last cent to the row after which
// at most 0.01 is left), a key that overshoots, a key row asked for its percentage, another
// line's distribution taken over in whole percentages, quantities spread over rows without them,
// and the close check.

#include "InterfaceScenario.h"
#include "U_SaisieAnaModele.h"

#include <gtest/gtest.h>

namespace {

Currency M(double Valeur)
{
    return Currency(Valeur);
}

TLigneCleRepartition Cle(double Pourcentage, const char* N1)
{
    return {M(Pourcentage), QString::fromLatin1(N1), QString(), QString()};
}

std::vector<Currency> Montants(const TModeleSaisieAna& Modele)
{
    std::vector<Currency> r;
    for (const TLigneSaisieAna& l : Modele.Lignes()) r.push_back(Modele.MontantRangee(l));
    return r;
}

TEST(SaisieAnaModele, ClesDeRepartition)
{
    struct Cas {
        const char* Nom;
        bool Debit;
        bool Automatique;
        std::vector<TLigneCleRepartition> Cle;
        std::vector<Currency> Attendus;
        Currency Solde;
    };
    const Cas cas[] = {
        {"tiers au débit", true, false, {Cle(33.33, "A"), Cle(33.33, "B"), Cle(33.33, "C")}, {M(33.33), M(33.33), M(33.34)}, M(0)},
        {"tiers au crédit, automatique", false, true, {Cle(33.33, "A"), Cle(33.33, "B"), Cle(33.33, "C")},
         {M(33.33), M(33.33), M(33.34)}, M(0)},
        {"50 et 60", true, false, {Cle(50, "A"), Cle(60, "B")}, {M(50), M(60)}, M(-10)},
        // Once nothing is left, the key's further rows are skipped.
        {"60, 40 puis 10", true, false, {Cle(60, "A"), Cle(40, "B"), Cle(10, "C")}, {M(60), M(40)}, M(0)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TModeleSaisieAna m;
        m.ChargerLigne(c.Debit ? M(100) : M(0), c.Debit ? M(0) : M(100), M(0), M(0), {});
        m.AppliquerCleRepartition(c.Cle, c.Automatique);
        EXPECT_EQ(Montants(m), c.Attendus);
        EXPECT_EQ(m.Solde(), c.Solde);
        EXPECT_EQ(m.RefusFermeture(false).has_value(), c.Solde != M(0));
    }
    TModeleSaisieAna m;
    m.ChargerLigne(M(100), M(0), M(0), M(0), {});
    m.AppliquerCleRepartition({Cle(50, "A"), Cle(60, "B")}, false);
    EXPECT_EQ(m.RefusFermeture(false).value(),
              QStringLiteral("La somme des répartitions doit être égale au montant de la ligne d'écriture !"));
    EXPECT_EQ(m.RefusFermeture(true).value(), QStringLiteral("Veuillez valider la ligne en cours !"));
    EXPECT_EQ(m.Lignes()[0].ANA_DEB_ORG, M(50));
    EXPECT_EQ(m.Lignes()[0].ANA_CRE_ORG, M(0));
}

// A key row at 0 % is asked for: a value above what remains is refused with the remaining
// percentage, the next fitting one taken; giving up leaves the row to the user.
TEST(SaisieAnaModele, PourcentageDemande)
{
    auto ui = std::make_unique<TInterfaceScenario>();
    ui->Repondre(mrOk);
    TInterfaceScenario& scenario = *ui;
    TGardeInterfaceUtilisateur garde(std::move(ui));
    scenario.SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    TModeleSaisieAna m;
    m.ChargerLigne(M(200), M(0), M(0), M(0), {});
    QStringList invites;
    std::vector<double> reponses{60, 30};
    m.AppliquerCleRepartition({Cle(50, "A"), {M(0), QStringLiteral("B"), QStringLiteral("B2"), QString()}}, false,
                              [&](const QString& Invite) -> std::optional<Currency> {
                                  invites << Invite;
                                  const double r = reponses.front();
                                  reponses.erase(reponses.begin());
                                  return M(r);
                              });
    EXPECT_EQ(invites, (QStringList{QStringLiteral("% Section B/B2"), QStringLiteral("% Section B/B2")}));
    ASSERT_EQ(scenario.Dialogues().size(), 1);
    EXPECT_EQ(scenario.Dialogues()[0].Message, QStringLiteral("vous ne pouvez pas saisir plus de 50.00% !"));
    EXPECT_EQ(Montants(m), (std::vector<Currency>{M(100), M(60)}));
    EXPECT_EQ(m.Solde(), M(40));

    TModeleSaisieAna abandon;
    abandon.ChargerLigne(M(200), M(0), M(0), M(0), {});
    abandon.AppliquerCleRepartition({Cle(0, "A")}, false, [](const QString&) { return std::nullopt; });
    EXPECT_TRUE(abandon.Lignes().empty());
    EXPECT_EQ(LibelleRepartitionSection(QStringLiteral("AAAAAAAAAAAA"), QStringLiteral("BBBBBBBBBBBB"),
                                        QStringLiteral("CCCCCCCCCCCC")),
              QStringLiteral("% Section AAAAAAAA/BBBBBBBB/CCCCCCCC"));
}

TEST(SaisieAnaModele, LigneOrigine)
{
    TLigneSaisieAna tiers;
    tiers.ANA_DEB_ORG = M(10);
    std::vector<TLigneSaisieAna> origine{tiers, tiers, tiers};
    origine[0].ANA_N1 = QStringLiteral("A");
    TModeleSaisieAna m;
    m.ChargerLigne(M(0), M(100), M(9), M(0), {});
    m.RepartirCommeLigneOrigine(origine);
    EXPECT_EQ(Montants(m), (std::vector<Currency>{M(33), M(33), M(33)}));
    EXPECT_EQ(m.Solde(), M(1));
    EXPECT_EQ(m.Lignes()[0].ANA_N1, QStringLiteral("A"));
    EXPECT_EQ(m.Lignes()[0].ANA_CRE_ORG, M(33));
    EXPECT_EQ(m.Lignes()[0].ANA_QTE, M(2.97));
    // Origin rows that cancel out: nothing taken over, no division by zero.
    TLigneSaisieAna nul;
    TModeleSaisieAna vide;
    vide.ChargerLigne(M(100), M(0), M(0), M(0), {});
    vide.RepartirCommeLigneOrigine({nul, nul});
    EXPECT_TRUE(vide.Lignes().empty());
    EXPECT_EQ(vide.Solde(), M(100));
}

TEST(SaisieAnaModele, QuantitesEtSaisie)
{
    TLigneSaisieAna quart, troisQuarts;
    quart.ANA_DEB_ORG = M(25);
    troisQuarts.ANA_DEB_ORG = M(75);
    TModeleSaisieAna m;
    m.ChargerLigne(M(100), M(0), M(10), M(0), {quart, troisQuarts});
    ASSERT_TRUE(m.QuantitesARepartir());
    m.RepartirQuantites();
    EXPECT_EQ(m.Lignes()[0].ANA_QTE, M(2.5));
    EXPECT_EQ(m.Lignes()[1].ANA_QTE, M(7.5));
    EXPECT_EQ(m.Lignes()[1].ANA_DEB_ORG, M(75));
    EXPECT_FALSE(m.QuantitesARepartir());

    // By hand: 0 records nothing; the row that completes the amount takes all the quantity left.
    TModeleSaisieAna s;
    s.ChargerLigne(M(100), M(0), M(10), M(0), {});
    s.EnregistrerLigne(QStringLiteral("A"), QString(), QString(), M(0), M(0), M(0));
    EXPECT_TRUE(s.Lignes().empty());
    s.EnregistrerLigne(QStringLiteral("A"), QString(), QString(), M(40), M(1), M(0));
    s.EnregistrerLigne(QStringLiteral("B"), QString(), QString(), M(60), M(1), M(0));
    EXPECT_EQ(s.Lignes()[1].ANA_QTE, M(9));
    EXPECT_EQ(s.SoldeQte(), M(0));
    // A row changed in place keeps its place; deleted, its amount returns to the balance.
    const int premier = s.Lignes()[0].ID;
    s.ReprendreLigne(premier);
    s.EnregistrerLigne(QStringLiteral("C"), QString(), QString(), M(30), M(1), M(0), premier);
    EXPECT_EQ(s.Lignes()[0].ANA_N1, QStringLiteral("C"));
    EXPECT_EQ(s.Solde(), M(10));
    s.SupprimerLigne(premier);
    EXPECT_EQ(s.Solde(), M(40));
    EXPECT_EQ(s.MontantDepuisPourcentage(M(50)), M(40));
}

} // namespace
