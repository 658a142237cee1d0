// The component model: calculations over the fields of a band, system fields, the code index and
// the band list.

#include "U_ChampDynamique.h"
#include "U_FichiersEditeur.h"

#include <gtest/gtest.h>

namespace {

// A band holding fields given by code and value, and calculations given by code and rule.
class Bande : public ::testing::Test {
protected:
    // The model owns the field and the list only points to it, so the returned pointer is good for
    // as long as the fixture's model lives.
    TCDyna* Champ(const QString& Code, const QString& Valeur)
    {
        auto* c = modele.Adopter(std::make_unique<TCDyna>());
        c->SetCode(Code);
        c->SetEnChaine(Valeur);
        liste.Ajoute(c);
        return c;
    }
    // Works like Champ, for a calculation. The type has to be given for a running sum; by default
    // the rule is simply evaluated.
    TCCalcul* Calcul(const QString& Code, const QString& Regle, TTypeCalcul Type = tcAucun)
    {
        auto* c = modele.Adopter(std::make_unique<TCCalcul>());
        c->SetCode(Code);
        c->SetRegle(Regle);
        c->TypeCalcul = Type;
        // The codes in brackets in the rule are looked up in this list, so without it no operand
        // could be found.
        c->ListeComposants = &liste;
        liste.Ajoute(c);
        return c;
    }

    // Declared before the list that points into it, so it is destroyed after that list.
    TModeleMTE modele;
    TListeComposants liste;
};

} // namespace

// An empty field counts 0, so 12,5 + nothing stays 12,5. A code no field has is an error when
// operands are required and counts 0 otherwise: 12,5*2 + 0 = 25. Division by zero has its own
// mark, and a bare word is an error in a rule.
TEST_F(Bande, CalculsEtLeursErreurs)
{
    Champ(QStringLiteral("A"), QStringLiteral("12,5"));
    Champ(QStringLiteral("VIDE"), QString());
    Champ(QStringLiteral("ZERO"), QStringLiteral("0"));
    struct Cas {
        const char* Regle;
        bool Obligatoire;
        const char* Attendu;
    };
    const Cas cas[] = {
        {"[A]+[VIDE]", true, "12,5"},
        {"[A]*2+[ABSENT]", true, "#CALCUL"},
        {"[A]*2+[ABSENT]", false, "25"},
        {"[A]/[ZERO]", true, "#DPZ"},
        {"[A]+INCONNU", true, "#CALCUL"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Regle);
        // Each case adds one more calculation with the same code R. That is harmless, since it is
        // calculated through its own pointer and no rule names R.
        TCCalcul* calcul = Calcul(QStringLiteral("R"), QString::fromLatin1(c.Regle));
        calcul->OperandeObligatoire = c.Obligatoire;
        calcul->Calculer(true);
        EXPECT_EQ(calcul->EnChaine(), QString::fromLatin1(c.Attendu));
    }
}

// Only the dependent calculation is run, yet both results are checked: it must first calculate the
// one it names, then take over its "#DPZ" instead of replacing it with a general error.
TEST_F(Bande, DivisionParZeroPropageeEtCycleSansRecursion)
{
    Champ(QStringLiteral("ZERO"), QStringLiteral("0"));
    TCCalcul* dpz = Calcul(QStringLiteral("DPZ"), QStringLiteral("1/[ZERO]"));
    TCCalcul* dependant = Calcul(QStringLiteral("DEP"), QStringLiteral("[DPZ]+1"));
    dependant->Calculer(true);
    EXPECT_EQ(dpz->EnChaine(), QStringLiteral("#DPZ"));
    EXPECT_EQ(dependant->EnChaine(), QStringLiteral("#DPZ"));

    // Calculations naming each other, directly or through a third, show "#CALCUL".
    TCCalcul* a = Calcul(QStringLiteral("CA"), QStringLiteral("[CB]+1"));
    TCCalcul* b = Calcul(QStringLiteral("CB"), QStringLiteral("[CC]+1"));
    TCCalcul* c = Calcul(QStringLiteral("CC"), QStringLiteral("[CA]+1"));
    TCCalcul* soi = Calcul(QStringLiteral("SOI"), QStringLiteral("[SOI]*2"));
    // One call is enough for the three, as CA needs CB, CB needs CC and CC needs CA again. The
    // chain has to stop at that point and mark all its members.
    a->Calculer(true);
    soi->Calculer(true);
    for (TCCalcul* calcul : {a, b, c, soi})
        EXPECT_EQ(calcul->EnChaine(), QStringLiteral("#CALCUL")) << qPrintable(calcul->Code());
}

TEST_F(Bande, SommeEnCacheJusquALInvalidation)
{
    Champ(QStringLiteral("M"), QStringLiteral("10"));
    TCCalcul* somme = Calcul(QStringLiteral("S"), QStringLiteral("[M]"), tcSomme);
    // Three unforced calls add the value once: the first gives 10 and the others find the result
    // still valid.
    for (int i = 0; i < 3; ++i)
        somme->Calculer(false);
    EXPECT_EQ(somme->EnChaine(), QStringLiteral("10"));
    liste.InvaliderChampsdeCalcul();
    // After the invalidation the unforced call adds 10 again, giving 20; the forced one adds
    // without any invalidation, giving 30.
    somme->Calculer(false);
    somme->Calculer(true);
    EXPECT_EQ(somme->EnChaine(), QStringLiteral("30"));
}

TEST(ChampsSysteme, NumerosDePage)
{
    // The global number adds the pages printed before to the local one, 2 + 3 = 5. A local number
    // of 0 shows as an empty text, not as "0".
    TCSysteme page;
    page.TypeChamp = ztcAlphaNum;
    page.SetCode(QStringLiteral("PAGE(G)"));
    page.NbPagesAvant = 2;
    page.NumeroDePageLocal = 3;
    page.Evaluer();
    EXPECT_EQ(page.EnChaine(), QStringLiteral("5"));
    page.SetCode(QStringLiteral("PAGE(L)"));
    page.NumeroDePageLocal = 0;
    page.Evaluer();
    EXPECT_EQ(page.EnChaine(), QString());
}

TEST(ListesComposants, IndexDesCodesEtBandes)
{
    TModeleMTE modele;
    auto* premier = modele.Adopter(std::make_unique<TCRubrique>());
    auto* second = modele.Adopter(std::make_unique<TCRubrique>());
    premier->SetCode(QStringLiteral("CPT"));
    second->SetCode(QStringLiteral("CPT"));
    modele.Composants.Ajoute(premier);
    modele.Composants.Ajoute(second);
    // Two components share the code: the first one added is found, whatever the case of the
    // letters asked for.
    EXPECT_EQ(modele.Composants.Champ(QStringLiteral("cpt")), premier);
    // The merge key is appended to the code after a semicolon, and the field name can still be
    // read back without it.
    premier->SetCleDeFusion(QStringLiteral("401"));
    EXPECT_EQ(premier->Code(), QStringLiteral("CPT;401"));
    EXPECT_EQ(premier->ChampDeFusion(), QStringLiteral("CPT"));

    // Three bands of 128, 64 and 128 under a first one at (20, 20): tops 20, 148, 212.
    std::vector<TCBande*> bandes;
    for (TTypeBande type : {tbHautDePage, tbDetail, tbBasDePage}) {
        auto* b = modele.Adopter(std::make_unique<TCBande>());
        b->SetTypeBande(type);
        modele.Bandes.Ajoute(b, true);
        bandes.push_back(b);
    }
    EXPECT_EQ(bandes[1]->Rect.Top, 148);
    EXPECT_EQ(bandes[2]->Rect.Top, 212);
    // A component on the bottom edge of band 1 belongs to band 2.
    premier->Rect = {30, 148, 80, 160};
    // The last band starts at 212 and is 128 high, so it ends at 340. A component at 2000 lies in
    // no band and gets no parent.
    second->Rect = {30, 2000, 80, 2010};
    modele.Bandes.TrouverComposantsEnfants(modele.Composants);
    EXPECT_EQ(premier->BandeMere(), bandes[1]);
    EXPECT_EQ(second->BandeMere(), nullptr);
    // Positions count from 1 and the search only goes forward from the one given: the page footer
    // is third, while the detail band, second, is no longer found from 3.
    EXPECT_EQ(modele.Bandes.RechercherBande(tbBasDePage, 1), 3);
    EXPECT_EQ(modele.Bandes.RechercherBande(tbDetail, 3), -1);
}

// Angles are brought into the range above -180 up to 180 by whole turns: 540 - 360 = 180, -190 +
// 360 = 170, 200 - 360 = -160. Of the two equal ends it is 180 that is kept, so -180 becomes 180.
TEST(ListesComposants, AngleDesEtiquettesTournees)
{
    const std::pair<int, int> cas[] = {{540, 180}, {-180, 180}, {-190, 170}, {200, -160}, {90, 90}};
    TCXLabel x;
    for (const auto& [donne, garde] : cas) {
        x.SetAngle(donne);
        EXPECT_EQ(x.Angle(), garde) << donne;
    }
}

TEST(Graphiques, SeriesDuTamponEtValeursDesPoints)
{
    TModeleMTE modele;
    TListeComposants bande;
    // One field holds a number and the other an error mark, the two kinds of text a chart may find
    // in a calculated field.
    for (const auto& [code, valeur] : {std::pair{"CA", "1500"}, std::pair{"CHARGES", "#DPZ"}}) {
        auto* champ = modele.Adopter(std::make_unique<TCDyna>());
        champ->SetCode(QString::fromLatin1(code));
        champ->SetEnChaine(QString::fromLatin1(valeur));
        bande.Ajoute(champ);
    }
    TCChart graphique;
    graphique.ListeComposants = &bande;
    // The last item lists the points, separated by a backslash, each one a field code followed by
    // its label in quotes. The first series has two, CA and ABSENT.
    graphique.AjouterSerie({QStringLiteral("Ventes"), 0, u'V', 0xFF, QStringLiteral("CA \"Chiffre\"\\ABSENT \"Autre\"")});
    graphique.AjouterSerie({QStringLiteral("Coûts"), 1, u'N', 0xFF00, QStringLiteral("CHARGES \"Charges\"")});
    EXPECT_EQ(graphique.NbSeries(), 2);
    // Series are numbered from 1, so the second is 2 and -1 is left to mean not found.
    EXPECT_EQ(graphique.RechercherSerie(QStringLiteral("Coûts")), 2);
    EXPECT_EQ(graphique.RechercherSerie(QStringLiteral("Absente")), -1);
    EXPECT_EQ(graphique.LSeries(2).Couleur, 0xFF00);
    const QList<TPointSerie> points = graphique.Points(1);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].Libelle, QStringLiteral("Chiffre"));
    EXPECT_EQ(points[0].Valeur, 1500);
    EXPECT_EQ(points[1].Valeur, 0) << "a code no field has counts 0";
    EXPECT_EQ(graphique.Points(2).value(0).Valeur, 0) << "a value that is no number counts 0";

    // The buffer goes through the file as 8-bit text.
    // The reader only looks at the bytes: they are kept for as long as it reads them.
    const QByteArray copie = graphique.Copier();
    TLecteurEnreg lecteur{QByteArrayView(copie)};
    TCChart relu;
    relu.Coller(lecteur);
    EXPECT_EQ(relu.LSeries(1).NomSerie, QStringLiteral("Ventes"));
    // Erasing a series moves the following ones down by one: number 2 becomes number 1.
    graphique.EffacerSerie(1);
    EXPECT_EQ(graphique.LSeries(1).NomSerie, QStringLiteral("Coûts"));
}
