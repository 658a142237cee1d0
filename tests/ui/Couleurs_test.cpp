// Colour arithmetic on the suite's colour numbers, the named colours' versions and the theme's
// colour answers with and without a theme in force.
#include <D_Theme.h>
#include <U_GestionCouleurs.h>
#include <U_ZUBUtilsStyle.h>
#include <U_ZUBUtilsTheme.h>

#include <Exceptions.h>
#include <U_ZUBRegistre.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using S = ZUBUtilsStyle;

// A TColor holds blue, green and red from the high byte down, so 0x004646FF is a light red and
// 0x00FF5B5B a light blue. The expected values below only make sense read in that order.
TEST(Couleurs, Arithmetique)
{
    struct Cas {
        const char* Nom;
        TColor Obtenu;
        TColor Attendu;
    };
    // Each channel is moved on its own and clamped: 0xF0 + 30 would be 270 and stops at 0xFF, 0x10
    // - 30 stops at 0. The byte above blue is carried through unchanged. The alternative colour
    // goes 10 per step towards the other end, down from white (0xF5) and up from black (three
    // steps give 30, 0x1E), and a step count of 0 is taken as 1. The negative is 255 minus each
    // channel, and a system colour is resolved first, so the black window text gives white.
    const Cas cas[] = {
        {"éclaircir borne", S::EclaircirCouleur(0x00F0F0F0, 30), 0x00FFFFFF},
        {"assombrir borne", S::AssombrirCouleur(0x00101010, 30), 0},
        {"octet haut gardé", S::EclaircirCouleur(static_cast<TColor>(0xFF000010u), 5), static_cast<TColor>(0xFF050515u)},
        {"alternative claire", S::DeterminerCouleurAlternative(0x00FFFFFF), 0x00F5F5F5},
        {"alternative trois pas", S::DeterminerCouleurAlternative(0, 3), 0x001E1E1E},
        {"alternative au moins un pas", S::DeterminerCouleurAlternative(0, 0), 0x000A0A0A},
        {"négatif", S::ObtenirNegatifCouleur(CouleurRGB(255, 0, 10)), CouleurRGB(0, 255, 245)},
        {"négatif système", S::ObtenirNegatifCouleur(clWindowText), clWhite},
        {"vert clair", S::ObtenirCouleurVertClair(), 0x0078F878},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(c.Obtenu, c.Attendu) << c.Nom;
    // The pair pins the threshold. The second colour has a higher average than the first and still
    // is not light, because its blue is 0x7F, just under 0x80. A rule based on mean brightness
    // would reverse the two answers.
    EXPECT_TRUE(S::EstCouleurClaire(0x0080FF80));
    EXPECT_FALSE(S::EstCouleurClaire(0x007FFFFF));
    EXPECT_TRUE(S::EstCouleurClaire(clBtnFace));
    // Each hue test has to accept both the dark classic colour and the light variant used on dark
    // backgrounds, since a text already converted may be examined again.
    EXPECT_TRUE(S::EstCouleurRouge(clMaroon) && S::EstCouleurRouge(0x004646FF) && !S::EstCouleurRouge(clBlue));
    EXPECT_TRUE(S::EstCouleurBleu(clNavy) && S::EstCouleurBleu(0x00FF5B5B) && !S::EstCouleurBleu(clGreen));
    EXPECT_TRUE(S::EstCouleurVert(0x0078F878) && !S::EstCouleurVert(clRed));
}

// Gives each test a registry of its own in a temporary folder and withdraws the theme afterwards,
// because the theme object is shared by the tests of the process.
class Theme : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        // Must come before a theme is put in force: MettreEnVigueur writes the dark choice to the
        // registry, and this variable sends that write to the temporary folder.
        qputenv("MELIX_REGISTRE", Dossier.filePath("registre").toLocal8Bit());
    }
    void TearDown() override
    {
        // Without this the next test would start with a theme in force, and the one that expects
        // none would depend on the order of execution.
        DataModuleTheme().Retirer();
        qunsetenv("MELIX_REGISTRE");
    }
    QTemporaryDir Dossier;
};

// With no theme the caller's colour comes back as given, both for backgrounds and for texts.
TEST_F(Theme, SansThemeLesCouleursClassiques)
{
    EXPECT_FALSE(DataModuleTheme().EstThemeActif());
    EXPECT_EQ(ZUBUtilsTheme::ObtenirCouleurMontantPositif(), clBlue);
    EXPECT_EQ(ZUBUtilsTheme::ObtenirCouleurTexteAuto(clBlack, clRed), clRed);
    EXPECT_EQ(ZUBUtilsTheme::ObtenirCouleurFondCellule(ztcNormal, 0x123456), 0x123456);
    EXPECT_EQ(ZUBUtilsTheme::ObtenirCouleurFond(0x123456, zfcPanel), 0x123456);
    EXPECT_EQ(TGestionCouleur::AdapterCouleurTheme(0x00D7D7D7), 0x00D7D7D7);
    // The conversion works in both directions: outside the dark accounting style, a stored dark
    // grey returns to its light version.
    EXPECT_EQ(TGestionCouleur::AdapterCouleurTheme(0x003E3E3E), 0x00D7D7D7);
}

TEST_F(Theme, VersionSombreDeLaComptabiliteSeulement)
{
    TDataModuleTheme& theme = DataModuleTheme();
    theme.MettreEnVigueur(tasCompta, true);
    EXPECT_EQ(theme.NomStyleActif(), "Compta_Sombre");
    // The choice is stored as text, "-1" for true and "0" for false. The end of this test shows
    // that "True" is read as well, while a text that is no boolean raises EConvertError instead of
    // counting as false.
    EXPECT_EQ(ZUBRegistre::Lire(HKEY_CURRENT_USER, "Software\\MELIX-TUVEN\\Theme", "Sombre"), "-1");
    EXPECT_TRUE(TDataModuleTheme::ChoixSombreUtilisateur());
    EXPECT_EQ(TGestionCouleur::AdapterCouleurTheme(0x00D7D7D7), 0x003E3E3E);
    EXPECT_EQ(TGestionCouleur::StringToColorMT("JAUNE_MT"), 0x00FFDCB9);
    EXPECT_EQ(TGestionCouleur::AdapterCouleurTheme(0x00BFD3AD), 0x00BFD3AD);  // VERT_MT stands in both
    EXPECT_EQ(ZUBUtilsTheme::ObtenirCouleurMontantNegatif(), 0x004646FF);
    // A text as dark as its background is made readable; on a light one it is kept.
    EXPECT_EQ(ZUBUtilsTheme::ObtenirCouleurTexteAuto(CouleurRGB(30, 30, 30), clRed), 0x004646FF);
    EXPECT_EQ(ZUBUtilsTheme::ObtenirCouleurTexteAuto(clWhite, clRed), clRed);
    // A dark text that is none of the red, blue or green hues is replaced by its negative: 255 -
    // 10, 255 - 20 and 255 - 30 give 245, 235, 225.
    EXPECT_EQ(ZUBUtilsTheme::ObtenirCouleurTexteAuto(CouleurRGB(30, 30, 30), CouleurRGB(10, 20, 30)),
              CouleurRGB(245, 235, 225));
    // The named colours keep their own background.
    EXPECT_EQ(ZUBUtilsTheme::ObtenirCouleurFond(0x00FFDCB9, zfcEdit), 0x00FFDCB9);
    EXPECT_NE(ZUBUtilsTheme::ObtenirCouleurFond(clWhite, zfcEdit), clWhite);

    theme.MettreEnVigueur(tasPaie, true);
    EXPECT_EQ(theme.NomStyleActif(), "Paie_Sombre");
    // Being dark is not enough: the payroll style leaves the named grey in its light version.
    EXPECT_EQ(TGestionCouleur::AdapterCouleurTheme(0x00D7D7D7), 0x00D7D7D7);
    theme.MettreEnVigueur(tasOrvane, false);
    EXPECT_EQ(theme.ObtenirNomThemeApplication(), "ORVANE");
    EXPECT_EQ(ZUBRegistre::Lire(HKEY_CURRENT_USER, "Software\\MELIX-TUVEN\\Theme", "Sombre"), "0");
    EXPECT_FALSE(TDataModuleTheme::ChoixSombreUtilisateur());
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, "Software\\MELIX-TUVEN\\Theme", "Sombre", "True");
    EXPECT_TRUE(TDataModuleTheme::ChoixSombreUtilisateur());
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, "Software\\MELIX-TUVEN\\Theme", "Sombre", "peut-être");
    EXPECT_THROW(TDataModuleTheme::ChoixSombreUtilisateur(), EConvertError);
}

TEST_F(Theme, FondsDesCellules)
{
    DataModuleTheme().MettreEnVigueur(tasCompta, false);
    const TColor normal = ZUBUtilsTheme::ObtenirCouleurFondCellule(ztcNormal, clNone);
    // The alternate row is derived from the normal one, so a change to the normal cell colour
    // moves both together.
    EXPECT_EQ(ZUBUtilsTheme::ObtenirCouleurFondCellule(ztcAlternatif, clNone), S::DeterminerCouleurAlternative(normal));
    EXPECT_EQ(ZUBUtilsTheme::ObtenirCouleurFondCellule(ztcSelection, clNone), clHighlight);
    // The explicit zttSombre argument wins over the light style in force.
    EXPECT_FALSE(S::EstCouleurClaire(ZUBUtilsTheme::ObtenirCouleurFondCellule(ztcNormal, clNone, zttSombre)));
    EXPECT_TRUE(S::EstCouleurClaire(normal));
}

// The masks are added to each label of the label and mask pairs. A label that already shows its
// mask is left alone, so applying the function twice does not double it.
TEST(Couleurs, FiltresDeFichiers)
{
    EXPECT_EQ(ZUBUtilsTheme::FiltreAvecMasques("Textes|*.txt|Tous|*.*"), "Textes (*.txt)|*.txt|Tous (*.*)|*.*");
    EXPECT_EQ(ZUBUtilsTheme::FiltreAvecMasques("Tous|*.*"), "Tous (*.*)|*.*");
    EXPECT_EQ(ZUBUtilsTheme::FiltreAvecMasques("Textes (*.txt)|*.txt"), "Textes (*.txt)|*.txt");
}

} // namespace
