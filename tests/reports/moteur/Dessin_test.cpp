// The drawing rules of the components that a picture would hide: how much of a line too wide for
// its label is printed, and the outline's width on each destination.

#include "U_DessinComposants.h"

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
