// The theme put in force on the application: icons of both Breeze variants for every name the
// windows use, the button image cache and sort indicators filled, the user's choice read back,
// the user's picture, the button's layout and glyph frames, the rounded corners.
#include "Fenetres.h"

#include <U_CouleursQt.h>
#include <U_AdaptationTheme.h>
#include <U_EditMonnaie.h>
#include <U_FicheBDD.h>
#include <U_IconesTheme.h>
#include <U_Theme.h>
#include <U_ZUBDessiner.h>
#include <mdBUTTONS.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPainter>
#include <QProxyStyle>

namespace {

TZUBInfosUtilisateur Utilisateur(const QString& Prenom, const QString& Nom)
{
    TZUBInfosUtilisateur infos;
    infos.Prenom = Prenom;
    infos.Nom = Nom;
    return infos;
}

// Counts the events of one type a widget receives.
class TCompteurEvenements : public QObject {
public:
    TCompteurEvenements(QObject& Cible, QEvent::Type Type) : FType(Type) { Cible.installEventFilter(this); }
    int Nombre = 0;

protected:
    bool eventFilter(QObject*, QEvent* Evenement) override
    {
        if (Evenement->type() == FType) ++Nombre;
        return false;
    }

private:
    QEvent::Type FType;
};

class ThemeTest : public FenetresTest {
protected:
    void TearDown() override
    {
        RetirerTheme();
        FenetresTest::TearDown();
    }
};

TEST_F(ThemeTest, ChaqueIconeExisteDansLesDeuxVariantes)
{
    for (const bool sombre : {false, true}) {
        ActiverIconesTheme(sombre);
        const QString variante = QIcon::themeName();
        for (const auto& [nom, theme] : IconesTheme())
            EXPECT_TRUE(QIcon::hasThemeIcon(theme)) << variante.toStdString() << " " << nom.toStdString();
    }
    // Every caption of the cache names a known icon; the name is looked up without case.
    for (const auto& [libelle, icone] : LibellesImages())
        EXPECT_FALSE(NomIconeTheme(icone).isEmpty()) << libelle.toStdString();
    EXPECT_EQ(LibellesImages().size(), 53);
    EXPECT_EQ(NomIconeTheme("commun\\annuler"), "dialog-cancel");
}

TEST_F(ThemeTest, CacheEtIndicateursDeTri)
{
    EXPECT_EQ(ReferentielImages().TrouverImage("&Annuler"), nullptr);
    EXPECT_TRUE(ImagesTri().Croissant.isNull());
    AppliquerTheme(tasCompta, true);
    EXPECT_EQ(DataModuleTheme().NomStyleActif(), "Compta_Sombre");
    EXPECT_EQ(QIcon::themeName(), ThemeIconesSombre);
    EXPECT_EQ(ReferentielImages().Count(), 53);
    for (const char* libelle : {"&Annuler", "Annuler", "Annuler..."}) {
        const QPixmap* image = ReferentielImages().TrouverImage(libelle);
        ASSERT_NE(image, nullptr) << libelle;
        EXPECT_EQ(image->size(), QSize(20, 20));
    }
    EXPECT_EQ(ImagesTri().Croissant.size(), QSize(16, 16));
    EXPECT_FALSE(ImagesTri().Croissant.toImage() == ImagesTri().Decroissant.toImage());
    // The one-argument form takes the user's last choice back.
    AppliquerTheme(tasPaie);
    EXPECT_EQ(DataModuleTheme().NomStyleActif(), "Paie_Sombre");
    AppliquerTheme(tasPaie, false);
    AppliquerTheme(tasCompta);
    EXPECT_EQ(DataModuleTheme().NomStyleActif(), "Compta");
    EXPECT_EQ(QIcon::themeName(), ThemeIconesClair);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), VersQColor(DataModuleTheme().CouleursEnCours().Fond));
}

TEST_F(ThemeTest, ImageUtilisateurEtLogo)
{
    struct Cas {
        const char* Prenom;
        const char* Nom;
        const char* Initiales;
    };
    for (const Cas& c : {Cas{"jean", "dupont", "JD"}, Cas{"", "dupont", "DU"}, Cas{"", "", ""}})
        EXPECT_EQ(InitialesUtilisateur(Utilisateur(c.Prenom, c.Nom)), c.Initiales);

    TZUBInfosUtilisateur infos = Utilisateur("jean", "dupont");
    infos.CheminImage = Dossier.filePath("absente.png");
    const QImage disque = ObtenirImageUtilisateur(infos, 40, 40, clRed, clWhite, clWhite, 14).toImage();
    EXPECT_EQ(disque.pixelColor(0, 0), QColor(Qt::white));   // outside the disc
    EXPECT_EQ(disque.pixelColor(4, 20), QColor(Qt::red));    // the disc, left of the initials
    QFile rapport(Dossier.filePath("rapport.rpt"));
    ASSERT_TRUE(rapport.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLocal8Bit(rapport.readAll()).contains("chargement de l'image de l'utilisateur"));

    QImage photo(10, 10, QImage::Format_RGB32);
    photo.fill(Qt::green);
    infos.CheminImage = Dossier.filePath("photo.png");
    ASSERT_TRUE(photo.save(infos.CheminImage));
    const QImage portrait = ObtenirImageUtilisateur(infos, 40, 40, clRed, clWhite, clWhite, 14).toImage();
    EXPECT_EQ(portrait.pixelColor(20, 20), QColor(Qt::green));
    EXPECT_EQ(portrait.pixelColor(0, 0), QColor(Qt::white));

    DataModuleTheme().MettreEnVigueur(tasPaie, false);
    EXPECT_EQ(NomLogoApp(), "LogoApp\\PAIE");
    const QImage logo = ObtenirImageApplication(32, 32, clWhite).toImage();
    EXPECT_NE(logo.pixelColor(16, 4), QColor(Qt::white));
}

TEST_F(ThemeTest, DispositionEtCadresDuBouton)
{
    const QFontMetrics mesure(QApplication::font());
    // A caption ending with "..." that does not fit beside the picture loses its dots on screen.
    const TDispositionBouton etroit = DisposerImageEtLibelle({60, 25}, {20, 20}, "Imprimer...", mesure);
    EXPECT_EQ(etroit.Libelle, "Imprimer");
    EXPECT_EQ(etroit.PositionImage, QPoint(4, 2));
    const TDispositionBouton large = DisposerImageEtLibelle({300, 25}, {20, 20}, "Imprimer...", mesure);
    EXPECT_EQ(large.Libelle, "Imprimer...");
    EXPECT_GT(large.RectTexte.left(), 4 + 20);
    EXPECT_EQ(DisposerImageEtLibelle({300, 25}, {}, "Ok", mesure).RectTexte, QRect(0, 0, 300, 25));

    // Two frames side by side: red, then blue. A disabled button shows its second frame.
    QImage deux(20, 10, QImage::Format_ARGB32);
    deux.fill(Qt::red);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            deux.setPixelColor(x, y, Qt::blue);
    const QPixmap glyphe = QPixmap::fromImage(deux);
    EXPECT_EQ(CadreGlyphe(glyphe, 2, 1).toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(CadreGlyphe(glyphe, 2, 2).toImage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(CadreGlyphe(glyphe, 2, 3).toImage().pixelColor(5, 5), QColor(Qt::red));  // no third frame
    // One frame, disabled: the average of red, green and blue.
    const QColor gris = CadreGlyphe(glyphe, 1, 4).toImage().pixelColor(2, 2);
    EXPECT_EQ(gris, QColor(85, 85, 85));
}

TEST_F(ThemeTest, AnglesArrondisEtIcones)
{
    QLineEdit edit;
    edit.resize(100, 30);
    ZUBDessiner::ArrondirAngleControl(edit, 16);
    EXPECT_FALSE(edit.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(edit.mask().contains(QPoint(50, 15)));

    AppliquerTheme(tasCompta, false);
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter peintre(&image);
        ZUBDessiner::Image(peintre, image.rect(), 0, clRed);
    }
    int rouges = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (image.pixelColor(x, y).alpha() > 0) {
                EXPECT_EQ(image.pixelColor(x, y).rgb(), QColor(Qt::red).rgb());
                ++rouges;
            }
    EXPECT_GT(rouges, 0);
}

TEST_F(ThemeTest, ComposantsAdaptes)
{
    QWidget fenetre;
    auto* grise = new QLineEdit(&fenetre);
    QPalette p = grise->palette();
    p.setColor(QPalette::Base, VersQColor(0x00D7D7D7));  // Grise_MT
    grise->setPalette(p);
    auto* propre = new QLineEdit(&fenetre);
    p.setColor(QPalette::Base, VersQColor(0x00C0FFFF));
    propre->setPalette(p);
    auto* bleu = new QLabel("1 000,00", &fenetre);
    QPalette pb = bleu->palette();
    pb.setColor(QPalette::WindowText, VersQColor(clBlue));
    bleu->setPalette(pb);
    auto* montant = new TEditMonnaie(&fenetre);
    montant->SetMontant(Currency(-5));
    auto* grille = new QTableView(&fenetre);

    AdapterFenetreAuTheme(fenetre);  // no theme: nothing changes
    EXPECT_EQ(grise->palette().color(QPalette::Base), VersQColor(0x00D7D7D7));

    AppliquerTheme(tasCompta, true);
    AdapterFenetreAuTheme(fenetre);
    EXPECT_EQ(grise->palette().color(QPalette::Base), VersQColor(0x003E3E3E));
    EXPECT_EQ(propre->palette().color(QPalette::Base), VersQColor(0x00C0FFFF));
    EXPECT_EQ(bleu->palette().color(QPalette::WindowText), VersQColor(0x00FF5B5B));
    EXPECT_EQ(montant->palette().color(QPalette::Text), VersQColor(0x004646FF));
    EXPECT_TRUE(grille->alternatingRowColors());
    EXPECT_NE(grille->palette().color(QPalette::AlternateBase), grille->palette().color(QPalette::Base));
    // A window without an icon of its own shows the logo.
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

// A database window adapts its controls when it paints with a theme in force.
TEST_F(ThemeTest, FenetreBDDAdapteeEnSePeignant)
{
    TFicheBDD fenetre;
    auto* bleu = new QLabel("1 000,00", &fenetre);
    QPalette pb = bleu->palette();
    pb.setColor(QPalette::WindowText, VersQColor(clBlue));
    bleu->setPalette(pb);
    fenetre.grab();
    EXPECT_EQ(bleu->palette().color(QPalette::WindowText), VersQColor(clBlue));
    AppliquerTheme(tasCompta, true);
    fenetre.grab();
    EXPECT_EQ(bleu->palette().color(QPalette::WindowText), VersQColor(0x00FF5B5B));

    // A control added once the window has painted under the theme is adapted at the next paint,
    // and adapting again asks for no endless repaints.
    auto* ajoute = new QLabel("2 000,00", &fenetre);
    ajoute->setPalette(pb);
    fenetre.show();
    QApplication::processEvents();
    fenetre.grab();
    EXPECT_EQ(ajoute->palette().color(QPalette::WindowText), VersQColor(0x00FF5B5B));
    TCompteurEvenements peintures(fenetre, QEvent::Paint);
    fenetre.update();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_LE(peintures.Nombre, 2);
}

// The colour of a themed element is the pixel at (1, 1) of its drawing, not its corner's.
class TStyleEssai : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Peintre, const QWidget* W) const override
    {
        if (Element != PE_FrameWindow) return QProxyStyle::drawPrimitive(Element, Option, Peintre, W);
        Peintre->fillRect(Option->rect, QColor(0x12, 0x34, 0x56));
        Peintre->fillRect(QRect(0, 0, 1, 1), Qt::red);
    }
};

TEST_F(ThemeTest, CouleurExtraiteDUnElement)
{
    QStyle* avant = QApplication::style();
    const QString nom = avant->name();
    QApplication::setStyle(new TStyleEssai);
    EXPECT_EQ(ExtraireCouleurDeTheme(QStyle::PE_FrameWindow), DepuisQColor(QColor(0x12, 0x34, 0x56)));
    QApplication::setStyle(nom);
}

TEST_F(ThemeTest, IconeDansUneImageDEtat)
{
    AppliquerTheme(tasCompta, false);
    auto opaques = [](const QImage& Image) {
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x) n += Image.pixelColor(x, y).alpha() > 0;
        return n;
    };
    // The report image's former picture is replaced, at the asked size.
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    ZUBDessiner::DessinerIconeQRImage(image, 0, 32, 24);
    EXPECT_EQ(image.size(), QSize(32, 24));
    EXPECT_GT(opaques(image), 0);
    EXPECT_LT(opaques(image), 32 * 24);  // its own colours on a transparent ground
    // An index outside the icons: an empty picture of that size.
    ZUBDessiner::DessinerIconeQRImage(image, -1, 16, 16);
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(opaques(image), 0);
}

} // namespace
