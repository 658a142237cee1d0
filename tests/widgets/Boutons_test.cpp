// The caption keys of the button picture cache, the zoom of the windows, and the small helpers
// on controls (amount label, icon, list button).
#include "Fenetres.h"

#include <U_UtilsDivers_Fenetres.h>
#include <U_ZUBConvertir.h>
#include <U_ZUBForm.h>
#include <U_ZUBRegistre.h>
#include <mdBUTTONS.h>

#include <QLabel>
#include <QMenu>

namespace {

class BoutonsTest : public FenetresTest {
protected:
    void TearDown() override
    {
        // The picture cache outlives a test. Emptying it keeps a picture added by one test from
        // turning up in the next, where ClesDesLegendes starts by expecting none.
        ReferentielImages().Vider();
        FenetresTest::TearDown();
    }
};

TEST_F(BoutonsTest, ClesDesLegendes)
{
    EXPECT_EQ(ReferentielImages().TrouverImage("&Annuler"), nullptr);
    QPixmap annuler(20, 20);
    annuler.fill(Qt::red);
    ReferentielImages().Ajouter("annuler", annuler);
    // The four captions differ from the stored key by the ampersand, its position, the capitals
    // and the trailing dots. All of these are dropped, so "A&NNULER" also becomes "annuler".
    for (const char* legende : {"&Annuler", "Annuler", "Annuler...", "A&NNULER"}) {
        const QPixmap* image = ReferentielImages().TrouverImage(legende);
        ASSERT_NE(image, nullptr) << legende;
        EXPECT_EQ(image->size(), QSize(20, 20));
    }
    EXPECT_EQ(TReferentielImage::Cle("&Imprimer..."), "imprimer");
    EXPECT_EQ(ReferentielImages().TrouverImage("Imprimer"), nullptr);

    TXPBitBtn bouton("A&nnuler...");
    EXPECT_FALSE(bouton.ImageAffichee().isNull());
    // The cache still holds the picture: the flag alone makes the button show none.
    bouton.ImageAuto = false;
    EXPECT_TRUE(bouton.ImageAffichee().isNull());
    TXPBitBtn sansImage("&Valider");
    EXPECT_TRUE(sansImage.ImageAffichee().isNull());
}

// The fixed window size and the label's place are round numbers, so the effect of a scale can be
// checked by hand.
class TFormZoom : public TZUBForm {
public:
    TFormZoom()
    {
        setFixedSize(200, 100);
        Libelle = new QLabel("Zoom", this);
        Libelle->setGeometry(10, 20, 100, 20);
    }
    QLabel* Libelle;
};

TEST_F(BoutonsTest, ZoomDesFenetres)
{
    const auto stocke = [] {
        return ZUBRegistre::Lire(HKEY_CURRENT_USER, "Software\\MELIX-TUVEN\\Global", "ZoomAppli");
    };
    // With nothing stored, the zoom is 100, which is 96 pixels per inch.
    EXPECT_EQ(ZUBZoom::ObtenirZoomEnCours().Valeur, 96);
    // Zooming out from the default writes nothing, so the stored value stays absent.
    ZUBZoom::DeZoomer(nullptr);
    EXPECT_TRUE(stocke().isEmpty());
    // A stored 150 is not taken up: the zoom read back is 100.
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, "Software\\MELIX-TUVEN\\Global", "ZoomAppli", "150");
    EXPECT_EQ(ZUBZoom::ObtenirZoomEnCours().Texte, "100");

    // 110 percent of 96 is 105.6, rounded to 106.
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, "Software\\MELIX-TUVEN\\Global", "ZoomAppli", "110");
    EXPECT_EQ(ZUBZoom::ObtenirZoomEnCours().Valeur, 106);
    TFormZoom fenetre;
    ZUBZoom::Zoomer(&fenetre);
    EXPECT_EQ(stocke(), "120");
    // The zoom is now 120: 96 x 1.2 = 115.2, kept as 115. The label's left edge goes from 10 to
    // 12, its width from 100 to 120, and the fixed window size grows in the same ratio.
    fenetre.ScaleForPPI(96);
    EXPECT_EQ(fenetre.PPIEnCours(), 115);
    EXPECT_EQ(fenetre.Libelle->geometry(), QRect(12, 24, 120, 24));
    EXPECT_EQ(fenetre.size(), QSize(240, 120));

    ZUBZoom::Zoomer(nullptr);
    EXPECT_EQ(stocke(), "125");
    // 125 is the last step: zooming in again leaves it there, and zooming out goes back to 120.
    ZUBZoom::Zoomer(nullptr);
    EXPECT_EQ(stocke(), "125");
    ZUBZoom::DeZoomer(nullptr);
    EXPECT_EQ(stocke(), "120");
    // 110 on a 144-pixels-per-inch screen: 106 x 144 / 96 = 159.
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, "Software\\MELIX-TUVEN\\Global", "ZoomAppli", "110");
    TFormZoom grand;
    grand.ScaleForPPI(144);
    EXPECT_EQ(grand.PPIEnCours(), 159);
    ZUBZoom::Reinitialiser(&grand);
    EXPECT_EQ(stocke(), "100");
}

TEST_F(BoutonsTest, MontantEnCouleurDeSonSigne)
{
    QLabel montant;
    // The raw value counts ten-thousandths, so -12345000 is -1234.50.
    AfficherMontant(&montant, true, Currency::FromRaw(-12345000));
    EXPECT_EQ(montant.text(), "-1 234,50");
    EXPECT_EQ(montant.palette().color(QPalette::WindowText), QColor(Qt::red));
    // With false and a zero amount the text is empty, but the colour is still set, blue here.
    AfficherMontant(&montant, false, Currency());
    EXPECT_EQ(montant.text(), "");
    EXPECT_EQ(montant.palette().color(QPalette::WindowText), QColor(Qt::blue));
}

TEST_F(BoutonsTest, IconeOpaqueALaTailleDemandee)
{
    // The picture is fully transparent, so an opaque pixel in the icon can only come from a
    // background painted under it. An empty picture still gives an icon, filled with the palette's
    // button colour.
    QPixmap image(8, 8);
    image.fill(Qt::transparent);
    const QImage icone = ZUBConvertir::ConvertirBitmapEnIcone(image, 32, 32).pixmap(32, 32).toImage();
    EXPECT_EQ(icone.size(), QSize(32, 32));
    EXPECT_EQ(icone.pixelColor(4, 4).alpha(), 255);
    const QImage vide = ZUBConvertir::ConvertirBitmapEnIcone(QPixmap(), 16, 16).pixmap(16, 16).toImage();
    EXPECT_EQ(vide.pixelColor(8, 8), QApplication::palette().color(QPalette::Button));
}

TEST_F(BoutonsTest, BoutonListeOuvreSonMenu)
{
    QWidget parent;
    // Declared after its parent, the button is destroyed first and leaves the parent's children,
    // so the parent never tries to delete an object on the stack.
    TCBoutonListe bouton;
    bouton.setParent(&parent);
    QMenu menu;
    menu.addAction("Exporter");
    bouton.PopupMenu = &menu;
    parent.show();
    bouton.click();
    // The click has already returned while the menu is still open, so the menu does not block the
    // caller.
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

} // namespace
