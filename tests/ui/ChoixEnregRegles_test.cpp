// The record chooser's word filter, the width of the column that takes the space left, and the
// view kept between uses.
#include <ChoixEnregRegles.h>

#include <gtest/gtest.h>

using namespace ChoixEnregRegles;

TEST(ChoixEnregRegles, FiltreDesMots)
{
    struct TCas {
        const char* Mots;
        const char* Valeur;
        bool Accepte;
    };
    const TCas cas[] = {
        {"", "n'importe quoi", true},
        {"elec", "electricité", true},
        {"elec", "ELECTRICITE", true},
        // An accented capital is neither lowered nor stripped.
        {"elec", "Électricité", false},
        {"ÉLEC", "Électricité", true}, // ... but matches the same capital
        {"électricité", "ELECTRICITE", true},
        {"ELECTRICITÉ", "electricité", false},
        {"frais banque", "Banque : frais de tenue", true},
        {"frais poste", "Banque : frais de tenue", false},
        {"frais  banque", "frais  banque", false}, // an empty word refuses everything
        {" frais", "frais", false},
        {"frais\r\nbanque", "banque frais", true},
        {"frais\nbanque", "banque frais", true},
        {"çà ôù", "ca ou", true},
    };
    for (const TCas& c : cas)
        EXPECT_EQ(AccepterMots(QString::fromUtf8(c.Mots), QString::fromUtf8(c.Valeur)), c.Accepte)
            << c.Mots << " / " << c.Valeur;
}

TEST(ChoixEnregRegles, ColonneQuiPrendLaPlaceRestante)
{
    struct TCas {
        QList<int> Largeurs;
        int Colonne;
        int Client;
        int Attendu;
    };
    const TCas cas[] = {
        // The others narrower than the client: client - others - 20 when at least 40...
        {{100, 100, 50}, -1, 400, 180},
        {{100, 100, 50}, 9, 400, 180}, // out of range: the last
        {{100, 100, 50}, 0, 400, 230},
        // ... 20 when between 0 and 39, unchanged when negative.
        {{100, 100, 50}, -1, 250, 20},
        {{100, 100, 50}, -1, 220, 20},
        {{100, 100, 50}, -1, 210, 50},
        // The others at least as wide: the columns before it are taken off, nearest first, while
        // the width stays non-negative (only above index 1).
        {{100, 100, 50}, 2, 190, 70},
        {{100, 30, 50}, 2, 120, 70},
        // Below 40 after the margin: the client minus the column just before it, minus 20.
        {{100, 100, 100, 50}, 3, 300, 180},
        // ... which never gives a negative width: the column is left as it is.
        {{100, 100, 50}, 2, 110, 50},
        // Index 1 or 0: nothing taken off; the client - 20 when at least 40, else unchanged.
        {{300, 50}, 1, 200, 180},
        {{300, 50}, 1, 50, 50},
    };
    for (const TCas& c : cas)
        EXPECT_EQ(LargeurColonneRestante(c.Largeurs, c.Colonne, c.Client), c.Attendu)
            << "colonne " << c.Colonne << ", client " << c.Client;
}

TEST(ChoixEnregRegles, VueGardee)
{
    EXPECT_FALSE(LireVue("").Avancee);
    EXPECT_TRUE(LireVue("").Mots.isEmpty());
    EXPECT_FALSE(LireVue("1,").Avancee);
    const TVue avancee = LireVue("0,banque, frais");
    EXPECT_TRUE(avancee.Avancee);
    EXPECT_EQ(avancee.Mots, "banque, frais"); // only the first "," separates
    EXPECT_EQ(EcrireVue({true, "banque"}), "0,banque");
    EXPECT_EQ(EcrireVue({false, ""}), "1,");
    EXPECT_EQ(LireVue(EcrireVue({true, "a\r\nb"})).Mots, "a\r\nb");
}

TEST(ChoixEnregRegles, TouchesEtTexteDeRecherche)
{
    using G = TGenreRecherche;
    struct TCas {
        QChar Touche;
        G Genre;
        const char* Texte;
        std::optional<QChar> Attendu;
    };
    const TCas cas[] = {
        {u'x', G::Texte, "", u'x'},
        {u'7', G::Entier, "", u'7'},
        {u'x', G::Entier, "", std::nullopt},
        {u'-', G::Flottant, "", std::nullopt},
        {u'%', G::Entier, "", u'%'},
        {u'\'', G::Entier, "", u'\''},
        {u'\b', G::Entier, "12", u'\b'},
        {u'.', G::Entier, "12", u'.'},
        {u'.', G::Flottant, "12", u','},   // "." puts the separator
        {u',', G::Flottant, "12", u','},
        {u'.', G::Flottant, "12,5", std::nullopt}, // one separator at most
    };
    for (const TCas& c : cas)
        EXPECT_EQ(ToucheRecherche(c.Touche, c.Genre, c.Texte, u','), c.Attendu) << c.Texte;
    EXPECT_EQ(TexteRecherche(",", G::Flottant, u','), "0,");
    EXPECT_EQ(TexteRecherche(".", G::Flottant, u','), "0,");
    EXPECT_EQ(TexteRecherche("12.5", G::Flottant, u','), "12,5");
    EXPECT_EQ(TexteRecherche(",", G::Texte, u','), ",");
}
