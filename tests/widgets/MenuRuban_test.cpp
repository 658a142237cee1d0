// The ribbon: names of its parts, sizes at other resolutions, fixed and floating states kept per
// user, folding on a click elsewhere.
#include "Fenetres.h"

#include <D_Theme.h>
#include <U_CouleursQt.h>
#include <U_AdaptationTheme.h>
#include <U_CrochetsStyle.h>
#include <U_Theme.h>
#include <U_ZUBUtilsTheme.h>
#include <U_ZUBMenuRuban.h>
#include <U_ZUBRegistre.h>

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Drives the ribbon through real events and reads the outcome from its state, its registry value
// or the pixels it paints. The helper sends a press straight to a widget, and a floating ribbon
// must notice presses addressed to other widgets in order to fold. The floating state is written
// before the ribbon is built, and pressing the tab bar unfolds it while a placeholder stays in the
// layout. The painting tests apply a theme before building the widgets they check under it and
// take it off afterwards, as the theme is shared by the whole program.
void Cliquer(QWidget* Cible)
{
    QMouseEvent appui(QEvent::MouseButtonPress, QPointF(2, 2), Cible->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Cible, &appui);
}

// MenuFlottant under this key holds the state: 1 for floating, 0 for fixed.
const QString CleEtat = "Software\\MELIX-TUVEN\\Global\\Fenetres\\FormMenuCompta";

class MenuRubanTest : public FenetresTest {};

TEST_F(MenuRubanTest, NomsEtTailles)
{
    QWidget fenetre;
    new TZUBMenuSeparateur(&fenetre);
    fenetre.findChild<TZUBMenuSeparateur*>()->setObjectName("ZUBMenuSeparateur");
    (new QWidget(&fenetre))->setObjectName("ZUBMenuSeparateur1");
    // The bare name and suffix 1 are taken, the second by a plain QWidget, so the search goes by
    // name and not by type.
    EXPECT_EQ(TZUBMenuUtil::ObtenirNomSeparateur(&fenetre), "ZUBMenuSeparateur2");
    // The ActionZUBBouton prefix gives way to ZUBMenuBouton and the rest is kept; the next line
    // shows that the prefix's case is ignored and that no owner is needed.
    EXPECT_EQ(TZUBMenuUtil::ObtenirNomBouton(&fenetre, "ActionZUBBoutonImprimer"), "ZUBMenuBoutonImprimer");
    EXPECT_EQ(TZUBMenuUtil::ObtenirNomBouton(nullptr, "actionzubboutonSaisie"), "ZUBMenuBoutonSaisie");
    EXPECT_EQ(TZUBMenuUtil::ObtenirNomConteneurH(2), "ZUBMenuConteneurHorizontal2");
    // Sizes are given for 96 dots per inch: 120 * 125 / 96 = 156.25, kept as 156.
    EXPECT_EQ(TZUBMenuUtil::Echelle(TZUBMenuRuban::HauteurComplete, 125), 156);
    EXPECT_EQ(TZUBMenuUtil::Echelle(TZUBMenuRuban::HauteurRepliee, 125), 39);
    EXPECT_EQ(TZUBMenuUtil::Echelle(TZUBMenuRuban::HauteurComplete, 96), 120);
}

TEST_F(MenuRubanTest, FlottantPuisFixe)
{
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, CleEtat, "MenuFlottant", "1");
    QWidget fenetre;
    fenetre.resize(600, 400);
    auto* colonne = new QVBoxLayout(&fenetre);
    auto* ruban = new TZUBMenuRuban(&fenetre);
    colonne->addWidget(ruban);
    auto* contenu = new QLabel("contenu", &fenetre);
    colonne->addWidget(contenu, 1);
    TZUBMenuConteneur* bandeau = ruban->AjouterPage("Saisie");
    EXPECT_EQ(bandeau->objectName(), "ZUBMenuConteneurHorizontal0");
    auto* groupe = new TZUBMenuConteneur(Qt::Horizontal, bandeau);
    groupe->SetTitre("Écritures");
    bandeau->Disposition()->insertWidget(0, groupe);
    auto* action = new TActionZUBBouton("Saisir", &fenetre);
    action->setObjectName("ActionZUBBoutonSaisir");
    TZUBMenuBouton* bouton = TZUBMenuUtil::CreerBouton(*groupe, action);
    EXPECT_EQ(bouton->objectName(), "ZUBMenuBoutonSaisir");
    fenetre.show();

    EXPECT_EQ(ruban->EtatRuban(), terFlottant);
    EXPECT_EQ(ruban->height(), ruban->HauteurPleine());  // full height until the first click
    Cliquer(ruban->tabBar());
    // A placeholder of the folded height keeps the ribbon's slot in the layout, so the content
    // below need not move when the ribbon unfolds or folds.
    ASSERT_NE(ruban->Remplacant(), nullptr);
    EXPECT_EQ(ruban->Remplacant()->height(), ruban->HauteurPliee());
    EXPECT_TRUE(ruban->Deplie());
    Cliquer(bouton);  // a menu button keeps it open
    EXPECT_TRUE(ruban->Deplie());
    Cliquer(contenu);  // a click elsewhere folds it
    EXPECT_FALSE(ruban->Deplie());
    Cliquer(ruban->tabBar());
    EXPECT_TRUE(ruban->Deplie());

    ruban->BoutonEtat()->click();
    EXPECT_EQ(ruban->EtatRuban(), terFixe);
    EXPECT_EQ(ruban->Remplacant(), nullptr);
    // The ribbon takes back the first slot, above the content, where the placeholder stood.
    EXPECT_EQ(colonne->indexOf(ruban), 0);
    EXPECT_EQ(ruban->height(), ruban->HauteurPleine());
    EXPECT_EQ(ZUBRegistre::Lire(HKEY_CURRENT_USER, CleEtat, "MenuFlottant"), "0");
    Cliquer(contenu);
    EXPECT_EQ(ruban->height(), ruban->HauteurPleine());  // a fixed ribbon never folds
}

TEST_F(MenuRubanTest, BoutonAvecMenu)
{
    QWidget fenetre;
    auto* bouton = new TZUBMenuBouton(&fenetre);
    QMenu menu;
    menu.addAction("Première");
    bouton->MenuDeroulant = &menu;
    fenetre.show();
    bouton->click();
    // click() has already returned, so the menu is opened without waiting for a choice.
    EXPECT_TRUE(menu.isVisible());
    EXPECT_GT(bouton->TickOuvertureMenu, 0);
    menu.hide();
}

// A user drags an action of the manager onto a group: it becomes a button of that group. Anything
// else dragged there (another format, an unknown action, a group without manager) is refused.
TEST_F(MenuRubanTest, ActionGlisseeDevientUnBouton)
{
    QWidget fenetre;
    auto* imprimer = new QAction(QStringLiteral("Imprimer"), &fenetre);
    imprimer->setObjectName(QStringLiteral("ActImprimer"));
    // The third argument is the manager, the widget whose actions may be dropped; without it the
    // group takes no drops.
    auto* groupe = new TZUBMenuConteneur(Qt::Horizontal, &fenetre, &fenetre);
    auto* sansGestionnaire = new TZUBMenuConteneur(Qt::Horizontal, &fenetre);
    EXPECT_TRUE(groupe->acceptDrops());
    EXPECT_FALSE(sansGestionnaire->acceptDrops());

    auto deposer = [](QWidget* Cible, const QString& Format, const QByteArray& Nom) {
        QMimeData donnees;
        donnees.setData(Format, Nom);
        // A drop is sent only when the enter event was accepted, as in a real drag, so a refusal
        // at either stage returns false.
        QDragEnterEvent entree(QPoint(5, 5), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Cible, &entree);
        if (!entree.isAccepted())
            return false;
        QDropEvent depot(QPointF(5, 5), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Cible, &depot);
        return depot.isAccepted();
    };
    EXPECT_FALSE(deposer(groupe, QStringLiteral("text/plain"), "ActImprimer"));
    EXPECT_FALSE(deposer(groupe, TZUBMenuConteneur::TypeMimeAction(), "ActInconnue"));
    EXPECT_FALSE(deposer(sansGestionnaire, TZUBMenuConteneur::TypeMimeAction(), "ActImprimer"));
    EXPECT_TRUE(groupe->findChildren<TZUBMenuBouton*>().isEmpty());

    EXPECT_TRUE(deposer(groupe, TZUBMenuConteneur::TypeMimeAction(), "ActImprimer"));
    const auto boutons = groupe->findChildren<TZUBMenuBouton*>();
    ASSERT_EQ(boutons.size(), 1);
    // The button carries the very action that was dragged, not a copy.
    EXPECT_EQ(boutons.front()->defaultAction(), imprimer);
    EXPECT_EQ(groupe->Disposition()->indexOf(boutons.front()), 0);
}

} // namespace

// Under a theme the ribbon paints with the menu variant of the style in force, light or dark; with
// no theme it keeps the window's colours.
TEST_F(MenuRubanTest, VarianteMenuDuStyle)
{
    const TDataModuleTheme& theme = DataModuleTheme();
    for (const bool sombre : {false, true}) {
        AppliquerTheme(tasCompta, sombre);
        const TCouleursStyle menu = theme.CouleursStyleMenu();
        EXPECT_EQ(menu.Nom, sombre ? "Compta_Sombre_Menu" : "Compta_Menu");
        EXPECT_NE(menu.Fond, theme.CouleursEnCours().Fond);
        // Built anew on each pass, after the theme is applied, so the palette checked is the one
        // set at construction.
        TZUBMenuRuban ruban(nullptr);
        EXPECT_EQ(ruban.palette().color(QPalette::Window), VersQColor(menu.Fond));
        EXPECT_TRUE(ruban.autoFillBackground());
    }
    RetirerTheme();
    // With no theme the menu variant falls back on the current style, so both names agree.
    EXPECT_EQ(theme.CouleursStyleMenu().Nom, theme.CouleursEnCours().Nom);
    TZUBMenuRuban ruban(nullptr);
    EXPECT_FALSE(ruban.autoFillBackground());
}

// A split button's drop-down mark stands under its caption, never over it, light or dark.
TEST_F(MenuRubanTest, MarqueDuBoutonSousSonLibelle)
{
    for (const bool theme : {false, true}) {
        if (theme)
            AppliquerTheme(tasCompta, false);
        QWidget fenetre;
        auto* simple = new TZUBMenuBouton(&fenetre);
        auto* partage = new TZUBMenuBouton(&fenetre);
        for (TZUBMenuBouton* b : {simple, partage}) {
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setText("Imprimer");
            b->setIcon(IconeTheme("Commun\\Imprimer"));
            b->setIconSize(QSize(32, 32));
        }
        QMenu menu;
        partage->MenuDeroulant = &menu;
        // The height grows by the mark's band alone, which leaves icon and caption their room and
        // puts the mark below them.
        EXPECT_EQ(partage->sizeHint().height(), simple->sizeHint().height() + TZUBMenuBouton::HauteurMarque);
        partage->resize(partage->sizeHint());
        fenetre.show();
        // Taken after resizing to the size hint, because the rows searched are counted from the
        // bottom edge.
        const QImage image = partage->grab().toImage();
        const QColor encre = partage->palette().color(QPalette::ButtonText);
        const int milieu = partage->width() / 2;
        int marque = 0;
        // The rows of the mark hold ink only where the mark is drawn.
        for (int y = partage->height() - 11; y <= partage->height() - 8; ++y)
            for (int x = 0; x < partage->width(); ++x) {
                if (image.pixelColor(x, y) != encre)
                    continue;
                // Eight columns around the middle: with a width of 60, from x = 27 to 34. Ink
                // outside them would be caption text running into the mark's rows.
                EXPECT_TRUE(x >= milieu - 3 && x <= milieu + 4) << "encre en " << x << "," << y;
                ++marque;
            }
        // Twenty pixels in all over the four rows; fewer would mean a clipped mark, more a stray
        // stroke.
        EXPECT_EQ(marque, 2 + 4 + 6 + 8) << theme;
    }
    RetirerTheme();
}

// Under a theme the ribbon's panel is the menu variant's, with its bottom line at 90 % of its
// luminance; the acrylic painting needs both the ribbon's switch and the window's appearance.
TEST_F(MenuRubanTest, FondEtLigneDuRuban)
{
    AppliquerTheme(tasCompta, false);
    const TDataModuleTheme& theme = DataModuleTheme();
    const TColor panneau = theme.CouleursStyleMenu().Fond;
    QWidget fenetre;
    auto* colonne = new QVBoxLayout(&fenetre);
    auto* ruban = new TZUBMenuRuban(&fenetre);
    colonne->addWidget(ruban);
    ruban->AjouterPage("Saisie");
    ruban->AjouterPage("Éditions");
    fenetre.resize(400, 200);
    fenetre.show();
    // Grabs the ribbon afresh at each call and returns two pixels: one on the bottom row, where
    // the line is, and one nine rows higher, inside the panel.
    auto bas = [&] {
        const QImage image = ruban->grab().toImage();
        return std::pair(image.pixelColor(200, ruban->height() - 1), image.pixelColor(200, ruban->height() - 10));
    };
    EXPECT_EQ(bas().first, VersQColor(TTabControlStyleHookCustom::CouleurLigneBas(panneau, false)));
    EXPECT_EQ(bas().second, VersQColor(panneau));

    ruban->SetAcrylic(true);
    EXPECT_FALSE(ruban->LAcrylic());  // the window shows no fluent appearance
    fenetre.setProperty("Acrylic", true);
    EXPECT_TRUE(ruban->LAcrylic());
    ruban->update();
    // The acrylic colour, three quarters opaque, over the window's colour.
    QColor attendu = VersQColor(theme.CouleursEnCours().Fond);
    const QColor acrylic = VersQColor(ZUBUtilsTheme::ObtenirCouleurPourAcrylic(panneau));
    const double a = OpaciteAcrylic / 255.0;
    // Each channel is mixed by weight: at three quarters, 200 over 100 gives 175.
    attendu.setRgb(qRound(acrylic.red() * a + attendu.red() * (1 - a)), qRound(acrylic.green() * a + attendu.green() * (1 - a)),
                   qRound(acrylic.blue() * a + attendu.blue() * (1 - a)));
    const QColor obtenu = bas().second;
    // One unit of slack absorbs the rounding difference between this sum and the painter's own
    // blending.
    EXPECT_LE(std::abs(obtenu.red() - attendu.red()), 1);
    EXPECT_LE(std::abs(obtenu.blue() - attendu.blue()), 1);
    RetirerTheme();
}
