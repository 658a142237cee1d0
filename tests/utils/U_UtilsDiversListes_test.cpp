#include <Exceptions.h>
#include <U_UtilsDiversListes.h>

#include <gtest/gtest.h>

namespace {

TEST(ListeEntier, OperationsDeBase)
{
    TListeEntier liste;
    EXPECT_EQ(liste.EnChaine(u';'), "");
    for (int v : {1, 22, 3, 22}) liste.Ajouter(v);
    EXPECT_EQ(liste.EnChaine(u';'), "1;22;3;22");
    EXPECT_EQ(liste.Trouver(22), 1);
    EXPECT_EQ(liste.Trouver(7), -1);
    TListeEntier copie;
    copie.Ajouter(99);
    liste.Copier(copie);
    EXPECT_EQ(copie.EnChaine(u','), "1,22,3,22");
    EXPECT_THROW(liste.LElements(4), EListError);
    liste.ToutSupprimer();
    EXPECT_EQ(liste.Count(), 0);
}

TEST(ListeMontants, InsertionSuppressionCopie)
{
    TListeMontants liste;
    liste.Ajouter(Currency::FromRaw(10000));
    liste.Ajouter(Currency::FromRaw(30000));
    liste.Inserer(1, Currency::FromRaw(20000));
    liste.Inserer(3, Currency::FromRaw(40000));
    ASSERT_EQ(liste.Count(), 4);
    EXPECT_EQ(liste.LMontants(1), Currency::FromRaw(20000));
    liste.EMontants(1, Currency::FromRaw(25000));
    liste.Supprimer(0);
    EXPECT_EQ(liste.LMontants(0), Currency::FromRaw(25000));
    EXPECT_EQ(liste.LMontants(2), Currency::FromRaw(40000));

    TListeMontants copie;
    copie.Ajouter(Currency::FromRaw(1));
    liste.Copier(copie);
    ASSERT_EQ(copie.Count(), 3);
    copie.EMontants(0, Currency());
    EXPECT_EQ(liste.LMontants(0), Currency::FromRaw(25000));

    EXPECT_THROW(liste.Inserer(4, Currency()), EListError);
    EXPECT_THROW(liste.Supprimer(3), EListError);
    EXPECT_THROW(liste.LMontants(-1), EListError);
    liste.ToutSupprimer();
    EXPECT_EQ(liste.Count(), 0);
}

TEST(CleValeur, AjoutModificationLecture)
{
    TCleValeur liste;
    liste.Ajouter("Taux", "1");
    liste.Ajouter("Nom", "a=b");
    liste.Ajouter("TAUX", Currency::FromRaw(125000));
    ASSERT_EQ(liste.Count(), 2);
    EXPECT_EQ(liste[1], "TAUX=12,5");
    EXPECT_EQ(liste.ValeurCle("taux"), "12,5");
    EXPECT_EQ(liste.ValeurCle("Nom"), "a=b");
    EXPECT_EQ(liste.ValeurCleCurrency("Taux"), Currency::FromRaw(125000));
    liste.Modifier("Nom", "x");
    EXPECT_EQ(liste[1], "Nom=x");

    const struct {
        const char* valeur;
    } nonMontants[] = {{""}, {"x"}, {"1,2,3"}, {"-"}, {"1 000"}};
    for (const auto& c : nonMontants) {
        liste.Ajouter("V", QString::fromUtf8(c.valeur));
        EXPECT_EQ(liste.ValeurCleCurrency("V"), Currency()) << c.valeur;
    }
    EXPECT_EQ(liste.ValeurCleCurrency("Absente"), Currency());
    EXPECT_EQ(liste.ValeurCle("Absente"), "");
    EXPECT_TRUE(liste.CleExiste("nom"));
    liste.Supprimer("NOM");
    EXPECT_FALSE(liste.CleExiste("nom"));
    liste.Supprimer("NOM");
    liste.SupprimerTout();
    EXPECT_EQ(liste.Count(), 0);
}

TEST(StringListJoignable, CreationEtJointures)
{
    TStringListJoignable decoupee("A;B;C;", ";");
    EXPECT_EQ(decoupee.Count(), 3);
    EXPECT_EQ(TStringListJoignable("A||B", "||").Joindre("+"), "A+B");
    EXPECT_EQ(TStringListJoignable("A;B", "").Count(), 1);

    TStringListJoignable liste(QStringList{"a", "b\"c", ""});
    EXPECT_EQ(liste.Joindre(", "), "a, b\"c, ");
    EXPECT_EQ(liste.Joindre("[%s]", "-"), "[a]-[b\"c]-[]");
    EXPECT_EQ(liste.Joindre("", "-"), "a-b\"c-");
    EXPECT_EQ(liste.Joindre([](const QString& s) { return s.toUpper(); }, ""), "AB\"C");
    EXPECT_EQ(liste.JoindrePourInSQL(true), "\"a\",\"b\"\"c\",\"\"");
    EXPECT_EQ(liste.JoindrePourInSQL(false), "a,b\"c,");
    EXPECT_EQ(TStringListJoignable().Joindre(","), "");
    EXPECT_EQ(TStringListJoignable(QStringList{"", ""}).Joindre(""), "");
}

TEST(StringListJoignable, PagesParcourir)
{
    const struct {
        int parPage;
        QStringList pages;
    } cas[] = {
        {2, {"1/3:a,b", "2/3:c,d", "3/3:e"}},
        {1, {"1/5:a", "2/5:b", "3/5:c", "4/5:d", "5/5:e"}},
        {5, {"1/1:a,b,c,d,e"}},
        {9, {"1/1:a,b,c,d,e"}},
        {0, {}},
        {-1, {}},
    };
    TStringListJoignable liste(QStringList{"a", "b", "c", "d", "e"});
    for (const auto& c : cas) {
        QStringList vues;
        liste.PagesParcourir(
            [&vues](TStringListJoignable& l, int page, int nbPages, const QString& fmt) {
                vues << QStringLiteral("%1/%2:").arg(QString::number(page), QString::number(nbPages)) + l.Joindre(fmt);
            },
            ",", c.parPage);
        EXPECT_EQ(vues, c.pages) << c.parPage;
        EXPECT_EQ(liste.Joindre(","), "a,b,c,d,e");
    }

    int appels = 0;
    TStringListJoignable vide;
    vide.PagesParcourir([&appels](TStringListJoignable&, int, int, const QString&) { ++appels; }, "", 2);
    EXPECT_EQ(appels, 0);
}

TEST(StringListJoignable, PageEnEchecRendLaListeEntiere)
{
    TStringListJoignable liste(QStringList{"a", "b", "c"});
    EXPECT_THROW(liste.PagesParcourir(
                     [](TStringListJoignable& l, int page, int, const QString&) {
                         if (page == 2) throw EAbort(l.JoindrePourInSQL(false));
                     },
                     "", 1),
                 EAbort);
    EXPECT_FALSE(liste.PageEnCours());
    EXPECT_EQ(liste.Joindre(","), "a,b,c");
}

} // namespace
