// The fill-in window driven by key events: Tab order, typed values shared by the fields of the same
// code, the line calculation and the running total following a typed value, the calculator mode,
// the amount and date filters, and the closing question.

#include "InterfaceScenario.h"
#include "U_ChoixEnreg.h"
#include "U_FenetreModification.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteursFichiers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <tuple>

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

// The template is read before the window has its size: once sized (shown, resized), the page
// fills its width, so that the fields are drawn at the template's font size; after a zoom the
// user's scale stays.
TEST_F(Saisie, LaPageRemplitLaLargeurDeLaFenetre)
{
    for (const int largeur : {1576, 394}) {
        fenetre.resize(largeur, 300);
        EXPECT_DOUBLE_EQ(fenetre.Echelle(), largeur / 788.0) << largeur;
    }
    QTest::keyClick(&fenetre, Qt::Key_F4);
    const double zoom = fenetre.Echelle();
    fenetre.resize(1000, 300);
    EXPECT_DOUBLE_EQ(fenetre.Echelle(), zoom);
}

// A field being typed in keeps its editor over it, at the page's scale, when the window is resized.
TEST_F(Saisie, LEditeurSuitLaPageRedimensionnee)
{
    fenetre.resize(788, 300);
    QTest::keyClick(&fenetre, Qt::Key_F2);
    ASSERT_TRUE(fenetre.Editeur().isVisible());
    const int taille = fenetre.Editeur().font().pixelSize();
    fenetre.resize(1576, 300);
    EXPECT_EQ(fenetre.Editeur().geometry(), fenetre.RectFenetreComposant(*fenetre.Selection()).adjusted(-3, -3, 3, 3));
    EXPECT_GT(fenetre.Editeur().font().pixelSize(), taille);

    // A template read again drops the field being typed in, which belonged to the page replaced.
    fenetre.RecupererSurFeuille(fichier);
    EXPECT_FALSE(fenetre.Editeur().isVisible());
    ASSERT_NE(fenetre.Selection(), nullptr);
    EXPECT_EQ(fenetre.Selection()->Code(), QStringLiteral("QTE"));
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

// A window shorter than its page scrolls by 32 pixels a key, stops at both ends, and a click or a
// selection follows the scrolled page.
TEST_F(Saisie, DefilementAuClavier)
{
    fenetre.resize(788, 100);
    fenetre.SetEchelle(1);
    fenetre.MAJPlageDefilement();
    // Two 100-unit bands below the 20-unit margin and 20 more past the last one: 240 pixels, 140
    // beyond the window.
    EXPECT_EQ(fenetre.PlageDefilement().height(), 240);
    const struct {
        Qt::Key Touche;
        int Y;
    } cas[] = {{Qt::Key_Home, 0},     {Qt::Key_PageDown, 32}, {Qt::Key_PageDown, 64}, {Qt::Key_PageDown, 96},
               {Qt::Key_PageDown, 128}, {Qt::Key_PageDown, 140}, {Qt::Key_PageUp, 108}, {Qt::Key_Home, 0},
               {Qt::Key_PageUp, 0},     {Qt::Key_End, 140}};
    for (const auto& c : cas) {
        QTest::keyClick(&fenetre, c.Touche);
        EXPECT_EQ(fenetre.Defilement().y(), c.Y) << c.Touche;
    }
    // One step down the date field (page y 70..90 with the margin) is shown at 38..58: a click
    // there selects it, not the quantity field that lies at 30..50 on the page.
    QTest::keyClick(&fenetre, Qt::Key_Home);
    QTest::keyClick(&fenetre, Qt::Key_PageDown);
    QTest::mouseClick(&fenetre, Qt::LeftButton, {}, QPoint(60, 45));
    EXPECT_EQ(fenetre.Selection()->Code(), QStringLiteral("ECHEANCE"));
    // Selecting a field out of sight scrolls it into view.
    fenetre.resize(788, 40);
    QTest::keyClick(&fenetre, Qt::Key_Home);
    QTest::keyClick(&fenetre, Qt::Key_Up);
    QTest::keyClick(&fenetre, Qt::Key_Down);
    ASSERT_EQ(fenetre.Selection()->Code(), QStringLiteral("ECHEANCE"));
    const int haut = fenetre.Selection()->Rect.Top - fenetre.Defilement().y();
    EXPECT_GE(haut, 0);
    EXPECT_LE(fenetre.Selection()->Rect.Bottom - fenetre.Defilement().y(), 40);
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

// A list field takes a column of a table: a typed character opens the chooser on it and the chosen
// value validates the field; a field with a help text shows it just above its editor while edited.
TEST(SaisieListe, ChoixDansLaTableEtBulleAuDessusDeLEditeur)
{
    EnregistrerMoteursFichiers();
    QTemporaryDir dossier;
    TZUBDataBase base(QStringLiteral("DB_LISTE"));
    base.SetDatabaseName(QStringLiteral("DB_LISTE"));
    base.CreerMoteur(TTypeMoteurZUB::SQLite, dossier.filePath(QStringLiteral("LISTE.DB")));
    base.Open();
    base.Moteur()->EnvoyerRequete(QStringLiteral("CREATE TABLE PAYS (NOM TEXT(20))"));
    for (const char* pays : {"Belgique", "France", "Espagne"})
        base.Moteur()->EnvoyerRequete(QStringLiteral("INSERT INTO PAYS VALUES (\"%1\")").arg(QLatin1String(pays)));

    TModeleMTE m;
    TCBande* bande = m.Adopter(std::make_unique<TCBande>());
    bande->SetTypeBande(tbDetail);
    bande->Rect = {0, 0, 748, 100};
    m.Bandes.Ajoute(bande, true);
    const auto champ = [&](int X, const QString& Code, TTypeChamp Type) {
        auto* c = m.Adopter(std::make_unique<TCRubrique>());
        c->Rect = {X, 40, X + 150, 60};
        c->SetCode(Code);
        c->TypeChamp = Type;
        c->NiveauTab = ntModif;
        m.Composants.Ajoute(c);
        return c;
    };
    champ(10, QStringLiteral("PAYS"), ztcPersonnalise)->FormatPerso = QStringLiteral("@DB_LISTE;PAYS;NOM");
    champ(300, QStringLiteral("VILLE"), ztcAlphaNum);
    // Names that are no table or field of the base: refused before any query is built with them.
    for (const auto& [code, x, format] : {std::tuple{"TABLE", 10, "@DB_LISTE;PAYS P,PAYS;NOM"},
                                          std::tuple{"CHAMP", 300, "@DB_LISTE;PAYS;1 AS NOM"}}) {
        TCRubrique* c = champ(x, QString::fromLatin1(code), ztcPersonnalise);
        c->FormatPerso = QString::fromLatin1(format);
        c->Rect = {x, 70, x + 150, 90};
    }
    const QString fichier = dossier.filePath(QStringLiteral("ADRESSE.MTE"));
    EnregistrerModeleMTE(fichier, m);

    TCModification fenetre;
    QString titre, premier;
    int choix = 0;
    fenetre.SurAffichageChoix = [&](TFormChoixEnreg& f) {
        ++choix;
        titre = f.windowTitle();
        premier = f.EditIdent()->text();
        f.EditIdent()->setText(QStringLiteral("Fr"));
        QTimer::singleShot(0, &f, [&f] { f.BoutonOK()->click(); });
    };
    fenetre.SurEditHint = [](TCRubrique& c) { return c.Code() == QStringLiteral("VILLE") ? QStringLiteral("Ville du siège") : QString(); };
    fenetre.RecupererSurFeuille(fichier);
    fenetre.show();
    fenetre.setFocus();
    ASSERT_EQ(fenetre.Selection()->Code(), QStringLiteral("PAYS"));

    QTest::keyClicks(&fenetre, QStringLiteral("F"));
    EXPECT_EQ(titre, QStringLiteral("Choix possibles"));
    EXPECT_EQ(premier, QStringLiteral("F"));
    EXPECT_EQ(fenetre.Selection()->EnChaine(), QStringLiteral("France"));
    EXPECT_TRUE(fenetre.Selection()->Modifie());
    EXPECT_FALSE(fenetre.ModeEdition());
    EXPECT_FALSE(fenetre.Bulle().isVisible()); // no help text for this field

    QTest::keyClick(&fenetre, Qt::Key_Tab);
    ASSERT_EQ(fenetre.Selection()->Code(), QStringLiteral("VILLE"));
    QTest::keyClicks(&fenetre, QStringLiteral("P"));
    ASSERT_TRUE(fenetre.ModeEdition());
    EXPECT_TRUE(fenetre.Bulle().isVisible());
    EXPECT_EQ(fenetre.Bulle().text(), QStringLiteral("Ville du siège"));
    EXPECT_EQ(fenetre.Bulle().geometry().bottom() + 1, fenetre.Editeur().y() - 6);
    EXPECT_EQ(fenetre.Bulle().x(), fenetre.Editeur().x());
    QTest::keyClick(&fenetre.Editeur(), Qt::Key_Escape);
    EXPECT_FALSE(fenetre.Bulle().isVisible());

    TInterfaceScenario* scenario = new TInterfaceScenario;
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    for (const char* attendu : {"\"PAYS P,PAYS\"", "Champ \"1 AS NOM\" inconnu"}) {
        QTest::keyClick(&fenetre, Qt::Key_Tab);
        scenario->Repondre(mrOk);
        QTest::keyClicks(&fenetre, QStringLiteral("F"));
        ASSERT_FALSE(scenario->Dialogues().isEmpty()) << attendu;
        EXPECT_TRUE(scenario->Dialogues().last().Message.contains(QString::fromUtf8(attendu))) << qPrintable(scenario->Dialogues().last().Message);
    }
    EXPECT_EQ(choix, 1);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
