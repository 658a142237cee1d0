// The colour rules of the controls under a theme: own colours kept, system colours following the
// style, the named colours' dark version, readable texts; the group box caption, the grid's
// cells, indicator and text position.
#include <D_Theme.h>
#include <U_CrochetsStyle.h>
#include <U_ZUBUtilsStyle.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The named grey and its dark version, the pair used to see whether a conversion took place and in
// which direction.
constexpr TColor GriseMT = 0x00D7D7D7;
constexpr TColor GriseMTSombre = 0x003E3E3E;
constexpr TColor Propre = 0x00C0FFFF;  // not one of the numbered system colours
// These three are what blue, red and green texts become on a dark background. The classic hues
// would be too dark to read there.
constexpr TColor BleuClair = 0x00FF5B5B;
constexpr TColor RougeClair = 0x004646FF;
constexpr TColor VertClair = 0x0078F878;

// The defaults describe an enabled, ordinary control with the system text colour, so a case only
// spells out what it varies. The class name matters because the amount edits are recognised by it.
TControleColore Controle(TColor Couleur, TColor Police = clWindowText, bool Actif = true, const char* Classe = "QLineEdit",
                         bool StylePropre = true)
{
    return {Couleur, Police, Actif, QString::fromLatin1(Classe), StylePropre};
}

// The registry is redirected before a style is put in force, and the theme is withdrawn before the
// redirection ends, so no test leaves a style or a stored choice behind.
class CrochetsStyle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        qputenv("MELIX_REGISTRE", Dossier.filePath("registre").toLocal8Bit());
    }
    void TearDown() override
    {
        DataModuleTheme().Retirer();
        qunsetenv("MELIX_REGISTRE");
    }
    // The style put in force, and its colours.
    TCouleursStyle Style(TAppStyle Famille, bool Sombre)
    {
        // This replaces the style in force for the whole process, so a test that compares two
        // styles must finish its checks on the first before asking for the second.
        DataModuleTheme().MettreEnVigueur(Famille, Sombre);
        // The caller gets its own copy, so the colours of the first style stay usable after a
        // second call.
        return DataModuleTheme().CouleursEnCours();
    }
    QTemporaryDir Dossier;
};

// Obtenu is computed while the list of cases is being built, before Verifier runs. The style must
// therefore be in force before the list is written.
struct CasCouleurs {
    const char* Nom;
    TCouleursCrochet Obtenu;
    TColor Brosse;
    TColor Police;
};

// Uses EXPECT, so one wrong colour does not hide the cases after it. The name tells which case
// failed, as the line reported is the same for all of them.
void Verifier(const std::vector<CasCouleurs>& Cas)
{
    for (const CasCouleurs& c : Cas) {
        EXPECT_EQ(c.Obtenu.Brosse, c.Brosse) << c.Nom;
        EXPECT_EQ(c.Obtenu.Police, c.Police) << c.Nom;
    }
}

TEST_F(CrochetsStyle, Edits)
{
    // Two decisions are made apart. The background follows the style when it is a system colour
    // and is kept when it is the control's own, except that a named colour is converted. The font
    // is kept when it was chosen, and a system text takes the style's colour or its negative,
    // whichever reads on the final background. The exact amount classes keep their font on the
    // style's background, as blue and red carry the sign.
    const TCouleursStyle s = Style(tasCompta, true);
    using E = TEditStyleHookColor;
    Verifier({
        {"système : couleurs de l'edit du style", E::UpdateColors(Controle(clWindow), s), s.Edit, s.Texte},
        {"système inactif", E::UpdateColors(Controle(clWindow, clWindowText, false), s), s.EditInactif, s.TexteInactif},
        {"couleur propre gardée", E::UpdateColors(Controle(Propre, clRed), s), Propre, clRed},
        // A text without colour of its own reads on the converted grey; on a pale colour it turns dark.
        {"Grise_MT en sombre", E::UpdateColors(Controle(GriseMT), s), GriseMTSombre, s.Texte},
        {"couleur propre claire, texte système", E::UpdateColors(Controle(Propre), s), Propre,
         ZUBUtilsStyle::ObtenirNegatifCouleur(s.Texte)},
        {"montant base : edit du style, police gardée",
         E::UpdateColors(Controle(clWindow, clBlue, true, "TDBEditMonnaie"), s), s.Edit, clBlue},
        {"montant base inactif", E::UpdateColors(Controle(clWindow, clRed, false, "TDBEditMonnaieCalc"), s), s.EditInactif,
         clRed},
        {"montant base d'un autre style", E::UpdateColors(Controle(clWindow, clBlue, true, "TDBEditMonnaieCalc", false), s),
         clWindow, clBlue},
        {"montant saisi", E::UpdateColors(Controle(clWindow, RougeClair, true, "TEditMonnaie"), s), s.Edit, RougeClair},
        {"nom de classe exact seulement", E::UpdateColors(Controle(clWindow, clBlue, true, "TDBEditMonnaieX"), s), s.Edit,
         s.Texte},
    });
    // Only the dark accounting style has the dark versions of the named colours.
    const TCouleursStyle paie = Style(tasPaie, true);
    // The payroll style is dark too, yet the grey stays light.
    EXPECT_EQ(E::UpdateColors(Controle(GriseMT), paie).Brosse, GriseMT);
    const TCouleursStyle clair = Style(tasCompta, false);
    // The reverse conversion: a control still holding the dark grey gets the light one back under
    // the light accounting style.
    EXPECT_EQ(E::UpdateColors(Controle(GriseMTSombre), clair).Brosse, GriseMT);
}

TEST_F(CrochetsStyle, MemosEtListes)
{
    // Memos differ from edits on one point: a background of their own is returned untouched, so
    // the named grey stays light even in the dark accounting style. Lists keep their own
    // background as well, but still correct a system text that would not read on it.
    const TCouleursStyle s = Style(tasCompta, true);
    using M = TMemoStyleHookColor;
    using L = TListViewStyleHookCustom;
    // Red and green full, blue at 0x80. The list leaves this yellow as it is, whereas the grid
    // test expects the same value to become 0x00FFDCB9.
    const TColor jaune = 0x0080FFFF;
    Verifier({
        {"mémo inactif", M::UpdateColors(Controle(clWindow, clWindowText, false), s), s.EditInactif, s.TexteInactif},
        {"mémo actif", M::UpdateColors(Controle(clWindow), s), s.Edit, s.Texte},
        {"mémo propre, sans conversion", M::UpdateColors(Controle(GriseMT, clNavy), s), GriseMT, clNavy},
        {"liste inactive", L::UpdateColors(Controle(clWindow, clWindowText, false), s), s.EditInactif, s.TexteInactif},
        {"liste active", L::UpdateColors(Controle(clWindow), s), s.Edit, s.Texte},
        // The style's light text on the list's own yellow would not read: its negative.
        {"liste jaune", L::UpdateColors(Controle(jaune), s), jaune, ZUBUtilsStyle::ObtenirNegatifCouleur(s.Texte)},
        {"liste jaune inactive garde sa couleur", L::UpdateColors(Controle(jaune, clBlack, false), s), jaune, clBlack},
        {"liste jaune texte rouge", L::UpdateColors(Controle(jaune, clRed), s), jaune, clRed},
    });
}

TEST_F(CrochetsStyle, TexteStatique)
{
    using T = TStaticTextStyleHookCustom;
    const TCouleursStyle s = Style(tasCompta, true);
    // With true as second argument the control's own colour is ignored and the style's background
    // used. With false the control's colour counts, and a named grey is converted. The text is
    // judged by hue and not by exact value, so clMaroon gives the same light red as a plain red
    // would.
    Verifier({
        {"bleu sur sombre", T::Couleurs(Controle(clWindow, clBlue), true, s), s.Fond, BleuClair},
        {"rouge sur sombre", T::Couleurs(Controle(clWindow, clMaroon), true, s), s.Fond, RougeClair},
        {"vert sur sombre", T::Couleurs(Controle(clWindow, clGreen), true, s), s.Fond, VertClair},
        {"noir sur sombre", T::Couleurs(Controle(clWindow, clWindowText), true, s), s.Fond, clWhite},
        {"opaque Grise_MT", T::Couleurs(Controle(GriseMT, clBlack), false, s), GriseMTSombre, clWhite},
        {"opaque système", T::Couleurs(Controle(clBtnFace, clBlack), false, s), s.Fond, clWhite},
    });
    const TCouleursStyle clair = Style(tasCompta, false);
    // On a light background nothing needs correcting, so even the system text colour comes back as
    // a system number and is not resolved.
    Verifier({
        {"bleu sur clair", T::Couleurs(Controle(clWindow, clBlue), true, clair), clair.Fond, clBlue},
        {"vert sur clair", T::Couleurs(Controle(clWindow, clGreen), true, clair), clair.Fond, clGreen},
        {"texte système sur clair", T::Couleurs(Controle(clWindow, clWindowText), true, clair), clair.Fond, clWindowText},
    });
}

TEST(CrochetsStyleSansTheme, TitreDuCadreA9PixelsDuBord)
{
    EXPECT_EQ(TGroupBoxStyleHookCustom::GetCaptionRect(200, 50, 13, false), QRect(9, 0, 50, 13));
    // Right to left mirrors the margin: 200 - 9 - 50 = 141 for the left edge.
    EXPECT_EQ(TGroupBoxStyleHookCustom::GetCaptionRect(200, 50, 13, true), QRect(141, 0, 50, 13));
    // QRect::right() is left + width - 1, hence the + 1 to get the true edge.
    EXPECT_EQ(TGroupBoxStyleHookCustom::GetCaptionRect(200, 50, 13, true).right() + 1, 200 - 9);
}

TEST_F(CrochetsStyle, CellulesDeLaGrille)
{
    const TCouleursStyle s = Style(tasCompta, true);
    using G = TDBGridTheme;
    const TColor jaune = 0x0080FFFF;
    // The four inputs are the column's colour, its font, whether the cell is highlighted and
    // whether the grid is active. A column in the system colour, or already in the style's cell
    // colour, counts as having no colour of its own and loses its red font. The highlight replaces
    // the background of any column tried here, and an inactive grid greys the text even over the
    // highlight.
    Verifier({
        {"colonne système", G::CouleursCellule({clWindow, clWindowText, false, true}, s), s.Cellule, s.Texte},
        {"colonne de la couleur du style", G::CouleursCellule({s.Cellule, clRed, false, true}, s), s.Cellule, s.Texte},
        {"colonne JAUNE_MT convertie", G::CouleursCellule({jaune, clRed, false, true}, s), 0x00FFDCB9, clRed},
        {"surlignée", G::CouleursCellule({jaune, clRed, true, true}, s), clHighlight, s.TexteSelection},
        {"grille inactive", G::CouleursCellule({clWindow, clWindowText, false, false}, s), s.Cellule, clGrayText},
        {"surlignée, grille inactive", G::CouleursCellule({clWindow, clWindowText, true, false}, s), clHighlight,
         clGrayText},
    });
}

TEST(CrochetsStyleSansTheme, IndicateurEtTexteDeLaGrille)
{
    using G = TDBGridTheme;
    struct Cas {
        bool Active, Selectionnee;
        TEtatGrille Etat;
        TIndicateurGrille Attendu;
    };
    // A row neither active nor selected shows nothing, even during an edit, so that test has to
    // come first. Next the editing or insertion state wins over the selection. Only while browsing
    // do the active and selected flags choose between arrow, multiple arrow and multiple point.
    const Cas cas[] = {
        {false, false, tegNavigation, tigAucun},  {false, false, tegEdition, tigAucun},
        {true, false, tegNavigation, tigFleche},  {true, true, tegNavigation, tigMultiFleche},
        {false, true, tegNavigation, tigMultiPoint}, {true, false, tegEdition, tigEdition},
        {true, false, tegInsertion, tigInsertion}, {false, true, tegEdition, tigEdition},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(G::Indicateur(c.Active, c.Selectionnee, c.Etat), c.Attendu) << c.Active << c.Selectionnee << c.Etat;

    // The cell spans x from 10 to 110. With a text 40 wide, right alignment gives 110 - 40 - 3 =
    // 67 and centring 10 + 50 - 20 = 40.
    const QRect cellule(10, 20, 100, 18);
    EXPECT_EQ(G::XIndicateur(QRect(0, 0, 12, 18), 10, 2, false), 0);
    EXPECT_EQ(G::XIndicateur(QRect(0, 0, 12, 18), 10, 1, true), 2);
    struct Texte {
        int Alignement;
        bool Rtl, ChampRtl;
        int X;
    };
    const Texte textes[] = {
        {-1, false, false, 13},       // left: DX 3
        {1, false, false, 110 - 40 - 3},  // right: right edge - width - 3
        {0, false, false, 10 + 50 - 20},  // centre
        {-1, true, false, 67},        // right to left: left becomes right
        {1, true, false, 13},
        {-1, true, true, 13},         // a right-to-left field keeps its alignment
    };
    // The vertical position is the same in each case: the cell's top, 20, plus 2. The alignment
    // affects x only.
    for (const Texte& t : textes)
        EXPECT_EQ(G::PositionTexte(cellule, 40, t.Alignement, t.Rtl, t.ChampRtl), QPoint(t.X, 22))
            << t.Alignement << t.Rtl << t.ChampRtl;
}

TEST_F(CrochetsStyle, OngletsDuRuban)
{
    using T = TTabControlStyleHookCustom;
    // The returned colours are not needed, but the call is: the acrylic results below are those of
    // a light style in force.
    Style(tasCompta, false);
    struct Cas {
        const char* Nom;
        TColor Obtenu;
        TColor Attendu;
    };
    // Luminance scales brightness and keeps the hue: 103 and 192 at 90 % are 92.7 and 172.8,
    // giving 93 and 173. It is not a plain rounding of each channel, as 229.5 gives 230 but 175.5
    // gives 175. Replacing it with a simple multiplication would break the acrylic line.
    const Cas cas[] = {
        {"blanc à 90 %", T::Luminance(clWhite, 90), CouleurRGB(230, 230, 230)},
        {"noir reste noir", T::Luminance(clBlack, 90), clBlack},
        {"teinte gardée", T::Luminance(CouleurRGB(0, 103, 192), 90), CouleurRGB(0, 93, 173)},
        {"ligne sous un panneau blanc", T::CouleurLigneBas(clWhite, false), CouleurRGB(230, 230, 230)},
        // Acrylic, light: the panel darkened by 60 first (195), then 90 % of it.
        {"fond acrylique", T::CouleurFond(clWhite, true), CouleurRGB(195, 195, 195)},
        {"ligne acrylique", T::CouleurLigneBas(clWhite, true), CouleurRGB(175, 175, 175)},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(c.Obtenu, c.Attendu) << c.Nom;
    const QRect onglet(10, 0, 60, 24);
    // With the flag set, a top tab grows by 2 both ways, from -2 to 26. A left tab grows by 2 to
    // the left only, its right edge staying at 70. With the flag off, a bottom tab is unchanged
    // and a right tab loses 2 of its width, its left edge staying at 10.
    EXPECT_EQ(T::RectOnglet(onglet, true, tpoHaut), QRect(10, -2, 60, 28));
    EXPECT_EQ(T::RectOnglet(onglet, false, tpoBas), onglet);
    EXPECT_EQ(T::RectOnglet(onglet, true, tpoGauche), QRect(8, 0, 62, 24));
    EXPECT_EQ(T::RectOnglet(onglet, false, tpoDroite), QRect(10, 0, 58, 24));
}

} // namespace
