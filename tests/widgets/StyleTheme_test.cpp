// The controls under a theme: own colours kept, system colours following the style, the named
// colours' dark version, enabled state and later colour changes followed, everything given back
// when the theme goes; static texts readable, the group box caption 9 pixels in, the logo on
// windows without an icon, the data grid's themed cells and indicator.
#include "Fenetres.h"

#include <U_CouleursQt.h>
#include <U_DBGrid.h>
#include <U_StaticText.h>
#include <U_Theme.h>

#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleOptionGroupBox>
#include <QTextEdit>

namespace {

QColor Base(const QWidget* W)
{
    return W->palette().color(QPalette::Base);
}

void Colorer(QWidget* W, QPalette::ColorRole Role, TColor Couleur)
{
    QPalette p = W->palette();
    p.setColor(Role, VersQColor(Couleur));
    W->setPalette(p);
}

// The picture holds a pixel of that colour.
bool Contient(const QImage& Image, const QColor& Couleur)
{
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixelColor(x, y).rgb() == Couleur.rgb())
                return true;
    return false;
}

class StyleThemeTest : public FenetresTest {
protected:
    void TearDown() override
    {
        RetirerTheme();
        FenetresTest::TearDown();
    }
    QColor Style(TColor TCouleursStyle::*Membre) const
    {
        return VersQColor(DataModuleTheme().CouleursEnCours().*Membre);
    }
};

TEST_F(StyleThemeTest, CouleursPropresEtCouleursDuStyle)
{
    QWidget fenetre;
    auto* systeme = new QLineEdit(&fenetre);
    auto* blanc = new QLineEdit(&fenetre);  // the colour of the role without a theme: a system colour
    Colorer(blanc, QPalette::Base, clWhite);
    auto* propre = new QLineEdit(&fenetre);
    Colorer(propre, QPalette::Base, 0x00C0FFFF);
    auto* grise = new QLineEdit(&fenetre);
    Colorer(grise, QPalette::Base, 0x00D7D7D7);  // Grise_MT
    auto* memo = new QTextEdit(&fenetre);
    memo->setEnabled(false);
    auto* memoPropre = new QTextEdit(&fenetre);
    Colorer(memoPropre, QPalette::Base, 0x00D7D7D7);
    auto* liste = new QListWidget(&fenetre);
    fenetre.show();

    AppliquerTheme(tasCompta, true);
    EXPECT_EQ(Base(systeme), Style(&TCouleursStyle::Edit));
    EXPECT_EQ(systeme->palette().color(QPalette::Text), Style(&TCouleursStyle::Texte));
    EXPECT_EQ(Base(blanc), Style(&TCouleursStyle::Edit));
    EXPECT_EQ(Base(propre), VersQColor(0x00C0FFFF));
    EXPECT_EQ(Base(grise), VersQColor(0x003E3E3E));
    EXPECT_EQ(memo->palette().color(QPalette::Disabled, QPalette::Base), Style(&TCouleursStyle::EditInactif));
    EXPECT_EQ(Base(memoPropre), VersQColor(0x00D7D7D7));  // a memo's colour is not converted
    EXPECT_EQ(Base(liste), Style(&TCouleursStyle::Edit));

    memo->setEnabled(true);  // the enabled state is followed
    EXPECT_EQ(Base(memo), Style(&TCouleursStyle::Edit));
    Colorer(systeme, QPalette::Base, 0x0080FFFF);  // given JAUNE_MT later: its dark version
    EXPECT_EQ(Base(systeme), VersQColor(0x00FFDCB9));

    AppliquerTheme(tasCompta, false);  // light: the standard versions, the light style's colours
    EXPECT_EQ(Base(grise), VersQColor(0x00D7D7D7));
    EXPECT_EQ(Base(blanc), Style(&TCouleursStyle::Edit));
    EXPECT_EQ(Base(systeme), VersQColor(0x0080FFFF));

    AppliquerTheme(tasCompta, true);
    RetirerTheme();  // no theme: own colours as designed, the others the platform's
    EXPECT_EQ(Base(propre), VersQColor(0x00C0FFFF));
    EXPECT_EQ(Base(grise), VersQColor(0x00D7D7D7));
    EXPECT_EQ(Base(blanc), QColor(Qt::white));
    EXPECT_EQ(Base(memo), QApplication::palette().color(QPalette::Base));
}

TEST_F(StyleThemeTest, TextesStatiquesLisibles)
{
    struct Cas {
        bool Sombre;
        TColor Police;
        TColor Attendu;
    };
    const Cas cas[] = {
        {true, clBlue, 0x00FF5B5B},   // light blue on dark
        {true, clRed, 0x004646FF},    // light red
        {true, clGreen, 0x0078F878},  // light green
        {false, clBlue, clBlue},
        {false, clRed, clRed},
    };
    for (const Cas& c : cas) {
        AppliquerTheme(tasCompta, c.Sombre);
        TStaticText texte("1 250,00");
        QFont police = texte.font();
        police.setPixelSize(28);
        police.setBold(true);
        texte.setFont(police);
        Colorer(&texte, QPalette::WindowText, c.Police);
        texte.resize(200, 40);
        const QImage image = texte.grab().toImage();
        EXPECT_TRUE(Contient(image, VersQColor(c.Attendu))) << c.Sombre << " " << c.Police;
        EXPECT_EQ(image.pixelColor(199, 39), Style(&TCouleursStyle::Fond)) << "fond de la fenêtre";
    }
}

TEST_F(StyleThemeTest, TitreDuCadreEtLogo)
{
    AppliquerTheme(tasCompta, false);
    for (const Qt::LayoutDirection sens : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGroupBox cadre("Coordonnées");
        cadre.setLayoutDirection(sens);
        cadre.resize(240, 80);
        QStyleOptionGroupBox option;
        option.initFrom(&cadre);
        option.text = cadre.title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect titre = cadre.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &cadre);
        if (sens == Qt::LeftToRight)
            EXPECT_EQ(titre.left(), 9);
        else
            EXPECT_EQ(titre.left() + titre.width(), 240 - 9);
    }

    QWidget sansIcone;
    QWidget avecIcone;
    QPixmap propre(16, 16);
    propre.fill(Qt::red);
    const QIcon icone(propre);
    avecIcone.setWindowIcon(icone);
    sansIcone.show();
    avecIcone.show();
    EXPECT_TRUE(sansIcone.property("IconeLogo").toBool());
    EXPECT_FALSE(sansIcone.windowIcon().isNull());
    EXPECT_EQ(avecIcone.windowIcon().cacheKey(), icone.cacheKey());
}

class GrilleThemeTest : public StyleThemeTest {
protected:
    void SetUp() override
    {
        StyleThemeTest::SetUp();
        Donnees.AddField("CODE", ftString, 10).DisplayLabel = "Code";
        Donnees.Open();
        for (const char* code : {"401000", "512000", "606100"}) {
            Donnees.Append();
            Donnees.FieldByName("CODE").SetAsString(code);
            Donnees.Post();
        }
        Donnees.SetRecNo(2);
    }
    // The grid shown with its data, its second row current.
    std::unique_ptr<TDBGrid> Grille()
    {
        auto grille = std::make_unique<TDBGrid>();
        grille->SetDataSource(&Source);
        grille->resize(300, 150);
        grille->show();
        QApplication::processEvents();
        return grille;
    }
    // The colour at the middle of the right part of a row's first cell.
    static QColor Cellule(TDBGrid& G, int Ligne)
    {
        const QRect r = G.visualRect(G.model()->index(Ligne, 0));
        return G.viewport()->grab().toImage().pixelColor(r.right() - 2, r.center().y());
    }
    TMemDataSet Donnees{"Donnees"};
    TDataSource Source{&Donnees};
};

TEST_F(GrilleThemeTest, CellulesEtIndicateurSousLeTheme)
{
    {
        auto grille = Grille();  // no theme: Qt's painting, the platform's colours
        EXPECT_EQ(Cellule(*grille, 0), QApplication::palette().color(QPalette::Base));
    }
    AppliquerTheme(tasCompta, true);
    auto grille = Grille();
    EXPECT_EQ(Cellule(*grille, 0), Style(&TCouleursStyle::Cellule));
    EXPECT_EQ(Cellule(*grille, 1), grille->palette().color(QPalette::Highlight));  // the current row

    // The indicator: the fixed colour, the arrow of the current record only.
    QHeaderView* indicateur = grille->verticalHeader();
    const QImage image = indicateur->viewport()->grab().toImage();
    auto ligne = [&](int Ligne) {
        const int y = indicateur->sectionViewportPosition(Ligne) + indicateur->sectionSize(Ligne) / 2;
        return image.copy(0, y - 3, image.width() - 1, 7);
    };
    const QColor marque = Style(&TCouleursStyle::TexteFixe);
    EXPECT_FALSE(Contient(ligne(0), marque));
    EXPECT_TRUE(Contient(ligne(1), marque));
    EXPECT_EQ(image.pixelColor(1, indicateur->sectionViewportPosition(0) + 2), Style(&TCouleursStyle::CelluleFixe));

    // A column of its own colour keeps it (JAUNE_MT, in its dark version); a disabled grid greys.
    grille->Columns = {{"CODE", "Code", true, 0x0080FFFF}, {"CODE", "Caché", false}};
    grille->Rafraichir();
    QApplication::processEvents();
    EXPECT_EQ(Cellule(*grille, 0), VersQColor(0x00FFDCB9));
    EXPECT_TRUE(grille->isColumnHidden(1));  // a column declared invisible is not shown
    const QRect r = grille->visualRect(grille->model()->index(0, 0));
    const QColor texte = Style(&TCouleursStyle::Texte);
    EXPECT_TRUE(Contient(grille->viewport()->grab().toImage().copy(r), texte));
    grille->setEnabled(false);  // written in the disabled grey instead
    QApplication::processEvents();
    EXPECT_FALSE(Contient(grille->viewport()->grab().toImage().copy(r), texte));
}

} // namespace

namespace {

// Columns and rows of the picture holding ink (any pixel other than the background).
QRect Encre(const QImage& Image, const QColor& Fond)
{
    QRect r;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixelColor(x, y).rgb() != Fond.rgb())
                r |= QRect(x, y, 1, 1);
    return r;
}

TEST_F(StyleThemeTest, TexteStatiqueAligneEtCoupe)
{
    AppliquerTheme(tasCompta, true);
    const QColor fond = Style(&TCouleursStyle::Fond);
    TStaticText droite("1 250,00");
    droite.setAlignment(Qt::AlignRight);
    droite.resize(200, 30);
    const QRect a = Encre(droite.grab().toImage(), fond);
    EXPECT_GT(a.left(), 100);
    EXPECT_GE(a.right(), 190);

    TStaticText gauche("1 250,00");
    gauche.setMargin(12);
    gauche.resize(200, 30);
    EXPECT_GE(Encre(gauche.grab().toImage(), fond).left(), 12);  // from the left margin

    TStaticText long_("Solde débiteur à justifier avant la clôture de l'exercice");
    long_.resize(120, 120);
    const QRect c = Encre(long_.grab().toImage(), fond);
    EXPECT_LE(c.right(), 119);
    EXPECT_GT(c.height(), 2 * long_.fontMetrics().height());  // broken over several lines
}

} // namespace
