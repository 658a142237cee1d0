// The fill-in window driven by key events: Tab order, typed values shared by the fields of the same
// code, the line calculation and the running total following a typed value, the calculator mode,
// the amount and date filters, and the closing question.

#include "InterfaceScenario.h"
#include "U_FenetreModification.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A detail line QTE x PU = LIGNE with a running total of the lines (already 100), the unit price
// repeated in the footer, and a date field.
class Saisie : public ::testing::Test {
protected:
    void SetUp() override
    {
        TModeleMTE m;
        const auto bande = [&](TTypeBande Type, int Hauteur) {
            TCBande* b = m.Adopter(std::make_unique<TCBande>());
            b->SetTypeBande(Type);
            b->Rect = {0, 0, 748, Hauteur};
            m.Bandes.Ajoute(b, true);
            return b;
        };
        TCBande* ligne = bande(tbDetail, 100);
        TCBande* pied = bande(tbBasDePage, 100);
        const auto champ = [&](auto Type, const TCBande* B, int X, int Y, const QString& Code, const QString& Valeur) {
            auto* c = m.Adopter(std::unique_ptr<std::remove_pointer_t<decltype(Type)>>(Type));
            c->Rect = {X, B->Rect.Top + Y, X + 100, B->Rect.Top + Y + 20};
            c->SetCode(Code);
            c->TypeChamp = ztcNumerique;
            c->SetEnChaine(Valeur);
            m.Composants.Ajoute(c);
            return c;
        };
        champ(new TCRubrique, ligne, 10, 10, QStringLiteral("QTE"), QStringLiteral("2"))->NiveauTab = ntModif;
        champ(new TCRubrique, ligne, 150, 12, QStringLiteral("PU"), QStringLiteral("5"))->NiveauTab = ntModif;
        auto* date = champ(new TCRubrique, ligne, 10, 50, QStringLiteral("ECHEANCE"), QString());
        date->NiveauTab = ntModif;
        date->TypeChamp = ztcDate2;
        champ(new TCCalcul, ligne, 300, 10, QStringLiteral("LIGNE"), QStringLiteral("10"))->SetRegle(QStringLiteral("[QTE]*[PU]"));
        auto* total = champ(new TCCalcul, ligne, 450, 10, QStringLiteral("TOTAL"), QStringLiteral("100"));
        total->SetRegle(QStringLiteral("[LIGNE]"));
        total->TypeCalcul = tcSomme;
        champ(new TCRubrique, pied, 150, 10, QStringLiteral("PU"), QStringLiteral("5"))->NiveauTab = ntDispo;
        fichier = dossier.filePath(QStringLiteral("FACTURE.MTE"));
        EnregistrerModeleMTE(fichier, m);
        fenetre.RecupererSurFeuille(fichier);
        fenetre.show();
        fenetre.activateWindow();
        fenetre.setFocus();
    }
    QString Valeur(const QString& Code)
    {
        for (TCComposant* c : fenetre.Modele().Composants)
            if (auto* d = dynamic_cast<TCChampDynamique*>(c); d && d->Code() == Code)
                return d->EnChaine();
        return QStringLiteral("?");
    }
    QStringList Valeurs(const QString& Code)
    {
        QStringList v;
        for (TCComposant* c : fenetre.Modele().Composants)
            if (auto* d = dynamic_cast<TCChampDynamique*>(c); d && d->Code() == Code)
                v << d->EnChaine();
        return v;
    }
    // Types the text into the selected field and validates it with Enter.
    void Taper(const QString& Texte)
    {
        QTest::keyClicks(&fenetre, Texte.left(1));
        QTest::keyClicks(&fenetre.Editeur(), Texte.mid(1));
        QTest::keyClick(&fenetre.Editeur(), Qt::Key_Return);
    }

    QTemporaryDir dossier;
    QString fichier;
    TCModification fenetre;
};

} // namespace

TEST_F(Saisie, ValeursPropageesEtTotauxRecalcules)
{
    ASSERT_NE(fenetre.Selection(), nullptr);
    EXPECT_EQ(fenetre.Selection()->Code(), QStringLiteral("QTE"));
    EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Modification d'état"));

    // Tab goes along the line (PU 2 units lower is on the same line), then to the next line.
    QTest::keyClick(&fenetre, Qt::Key_Tab);
    EXPECT_EQ(fenetre.Selection()->Code(), QStringLiteral("PU"));
    QTest::keyClick(&fenetre, Qt::Key_Tab);
    EXPECT_EQ(fenetre.Selection()->Code(), QStringLiteral("ECHEANCE"));
    QTest::keyClick(&fenetre, Qt::Key_Tab);
    EXPECT_EQ(fenetre.Selection()->Code(), QStringLiteral("QTE"));

    // The line goes from 10 to 2 x 12,5 = 25: the total of 100 becomes 115.
    QTest::keyClick(&fenetre, Qt::Key_Tab);
    Taper(QStringLiteral("12.5"));
    EXPECT_EQ(Valeurs(QStringLiteral("PU")), (QStringList{QStringLiteral("12,5"), QStringLiteral("12,5")}));
    EXPECT_EQ(Valeur(QStringLiteral("LIGNE")), QStringLiteral("25"));
    EXPECT_EQ(Valeur(QStringLiteral("TOTAL")), QStringLiteral("115"));
    EXPECT_FALSE(fenetre.Editeur().isVisible());
    EXPECT_TRUE(fenetre.EtatModifie());

    // Calculator mode: 2*3 on the quantity stores 6; outside it the operators are refused.
    fenetre.ChangerSelection(fenetre.ListeRubriques().LComposant(1), false);
    QTest::keyClick(&fenetre, Qt::Key_F12);
    ASSERT_TRUE(fenetre.Editeur().isVisible());
    fenetre.Editeur().selectAll();
    QTest::keyClicks(&fenetre.Editeur(), QStringLiteral("2*3"));
    QTest::keyClick(&fenetre.Editeur(), Qt::Key_Return);
    EXPECT_EQ(Valeur(QStringLiteral("QTE")), QStringLiteral("6"));
    EXPECT_EQ(Valeur(QStringLiteral("TOTAL")), QStringLiteral("165"));
    Taper(QStringLiteral("2*3"));
    EXPECT_EQ(Valeur(QStringLiteral("QTE")), QStringLiteral("23"));

    // Day and month take their separators as the digits come.
    QTest::keyClick(&fenetre, Qt::Key_Down);
    EXPECT_EQ(fenetre.Selection()->Code(), QStringLiteral("ECHEANCE"));
    QTest::keyClicks(&fenetre, QStringLiteral("3"));
    QTest::keyClicks(&fenetre.Editeur(), QStringLiteral("10620"));
    EXPECT_EQ(fenetre.Editeur().text(), QStringLiteral("31/06/20"));
}

TEST_F(Saisie, ZoomBorne)
{
    const double depart = fenetre.Echelle();
    // 0,8, 0,64, 0,512 (still more than half), 0,4096: then the band is at most half as high.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(&fenetre, Qt::Key_F3);
    EXPECT_NEAR(fenetre.Echelle() / depart, 0.4096, 1e-9);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&fenetre, Qt::Key_F4);
    EXPECT_LT(fenetre.Echelle() / depart, 2.5);
    EXPECT_GE(fenetre.Echelle() / depart * 100 + 1e-9, 200);
}

TEST_F(Saisie, FermetureDemandeLaValidation)
{
    int validations = 0;
    fenetre.ValiderModifications = [&](TCModification&) { ++validations; };
    Taper(QStringLiteral("4"));
    TInterfaceScenario* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    scenario->Repondre(mrCancel).Repondre(mrYes);
    EXPECT_FALSE(fenetre.close());
    EXPECT_TRUE(fenetre.isVisible());
    EXPECT_TRUE(fenetre.close());
    EXPECT_EQ(scenario->Dialogues().first().Message, QStringLiteral("Voulez-vous valider les modifications ?"));
    EXPECT_TRUE(fenetre.Enregistre);
    EXPECT_EQ(validations, 1);

    // Told never to save, the window closes without asking.
    fenetre.show();
    fenetre.FermeOp = foJamaisValider;
    EXPECT_TRUE(fenetre.close());
    EXPECT_FALSE(fenetre.Enregistre);
    EXPECT_EQ(scenario->Dialogues().size(), 2);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
