// The drawing rules of the components that a picture would hide: how much of a line too wide for
// its label is printed, the outline's width on each destination, the anchor tags and the bands'
// captions; and what only a designer sees.

#include "U_DessinComposants.h"

#include "U_ChampDynamique.h"
#include "U_UtilsEditeur.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(Dessin, LigneTropLargeCoupee)
{
    const QString texte = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");  // 30 characters
    struct Cas {
        int Largeur;
        double LargeurLigne;
        TAlignment Alignement;
        const char* Attendu;
    };
    const Cas cas[] = {
        {100, 180, taLeftJustify, "ABCDEFGHIJKLMNOP"},  // 100 / 6 = 16,7: 17 - 1
        {100, 180, taCenter, "ABCDEFGHIJKLMNOP"},
        {100, 180, taRightJustify, "OPQRSTUVWXYZ0123"},
        {99, 180, taLeftJustify, "ABCDEFGHIJKLMNO"},   // 16,5 rounds to the even 16
        {3, 180, taLeftJustify, "A"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LigneCoupee(texte, c.Largeur, c.LargeurLigne, c.Alignement), QString::fromLatin1(c.Attendu)) << c.Largeur;
}

TEST(Dessin, EpaisseurDuContourSelonLaDestination)
{
    TCShape forme;
    struct Cas {
        TDestinationImpression Dest;
        int Resolution;
        double Echelle;
        int Contour;
        int Attendu;
    };
    const Cas cas[] = {
        {diImprimante, 600, 6.25, 1, 2}, {diImprimante, 300, 3.1, 1, 1}, {diImprimante, 600, 6.25, 4, 13},
        {diPDF, 96, 1, 3, 3}, {diNeant, 96, 1, 4, 2}, {diNeant, 96, 1, 1, 1},
    };
    for (const Cas& c : cas) {
        TRepereDessin repere;
        repere.Dest = c.Dest;
        repere.Resolution = c.Resolution;
        repere.EchelleY = c.Echelle;
        forme.Contour = c.Contour;
        EXPECT_EQ(EpaisseurContour(forme, repere), c.Attendu) << int(c.Dest) << " " << c.Contour;
    }
}

TEST(Dessin, TexteDesAncresEtLegendeDesBandes)
{
    const std::pair<TEltStyle, const char*> ancres[] = {
        {esAucun, ""}, {esFDP, "(fdp)"}, {esTitre, "(t)"}, {esTitre1, "(t1)"}, {esTitre5, "(t5)"}, {esTexte1, "(tx1)"},
        {esTexte5, "(tx5)"}, {esNombre3, "(n3)"}, {esForme1, "(f1)"}, {esForme5, "(f5)"}, {esCommentaire, "(comm)"},
    };
    for (const auto& [ancre, texte] : ancres)
        EXPECT_EQ(TexteAncre(ancre), QString::fromLatin1(texte)) << int(ancre);

    TCBande detail;
    detail.SetTypeBande(tbDetail);
    detail.Nom = QStringLiteral("Lignes");
    EXPECT_EQ(LegendeBande(detail), QStringLiteral("Détail (Lignes)"));
    TCRupture rupture;
    rupture.Champ = QStringLiteral("JNL");
    EXPECT_EQ(LegendeBande(rupture), QStringLiteral("Début de rupture JNL ()"));
    TCBande page;
    EXPECT_EQ(LegendeBande(page), QString());
}

// On screen a designer sees what a user does not: a page's last line and a label written in its
// own background colour, which shows in red.
TEST(Dessin, CeQueVoitLeConcepteur)
{
    TListeImages images;
    TRepereDessin ecran;
    ecran.Dest = diPrevu;
    ecran.Ecran = true;
    const auto dessiner = [&](TCComposant& C, bool Conception, QRect* Rectangle = nullptr) {
        C.ModeConception = Conception;
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        const QRect r = DessinerComposant(C, p, ecran, images);
        if (Rectangle)
            *Rectangle = r;
        return image;
    };
    const auto compter = [](const QImage& Image, auto Couleur) {
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                n += Couleur(Image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    const auto rouge = [](const QColor& C) { return C.red() > 200 && C.green() < 80 && C.blue() < 80; };
    const auto noir = [](const QColor& C) { return C.lightness() < 100; };

    TCLabel cache;
    cache.Rect = {10, 10, 150, 40};
    cache.Caption = QStringLiteral("Texte caché");
    cache.Police.Couleur = cache.Couleur;
    cache.Police.Taille = 14;
    EXPECT_EQ(compter(dessiner(cache, false), rouge), 0);
    EXPECT_GT(compter(dessiner(cache, true), rouge), 0);

    TCLigneDer derniere;
    derniere.Rect = {10, 50, 150, 55};
    QRect r;
    EXPECT_EQ(compter(dessiner(derniere, false, &r), noir), 0);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_GT(compter(dessiner(derniere, true, &r), noir), 0);
    EXPECT_FALSE(r.isEmpty());

    // Printed from a design window, a field shows its code small and to the left.
    ecran.Ecran = false;
    TCRubrique champ;
    champ.Rect = {10, 10, 190, 60};
    champ.SetCode(QStringLiteral("MONTANT"));
    champ.Police.Taille = 14;
    champ.Alignement = taRightJustify;
    const auto encre = [&](const QImage& Image) {
        QRect zone;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                if (noir(Image.pixelColor(x, y)))
                    zone = zone.united(QRect(x, y, 1, 1));
        return zone;
    };
    const QRect normal = encre(dessiner(champ, false)), conception = encre(dessiner(champ, true));
    EXPECT_GT(normal.height(), 12);
    EXPECT_LT(conception.height(), 10);
    EXPECT_GT(normal.left(), 60);
    EXPECT_LT(conception.left(), 16);
    EXPECT_EQ(champ.Caption, QStringLiteral("[MONTANT]")); // the caption is left as it was
}
