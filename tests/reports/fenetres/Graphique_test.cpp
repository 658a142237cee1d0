// A template chart printed with Qt Charts: its title, its point labels and its bars reach the page,
// its axis's numbers written the French way; the document is titled with the template's name.
// With a depth, pies and bars drawn in 3D.

#include "../impression/OutilsPDF.h"

#include "U_Graphique3D.h"
#include "U_GraphiqueQt.h"
#include "U_ImpressionMTE.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(GraphiqueQt, BarresDansLaPage)
{
    QTemporaryDir dossier;
    TModeleMTE m;
    auto* page = m.Adopter(std::make_unique<TCBande>());
    page->SetTypeBande(tbFDP);
    m.Bandes.Ajoute(page, true);
    m.Header._TypeAcces = taEnreg;
    for (const auto& [code, valeur, x] : {std::tuple{"JANV", "120", 40}, std::tuple{"FEVR", "60", 200}}) {
        auto* champ = m.Adopter(std::make_unique<TCDyna>());
        champ->SetCode(QString::fromLatin1(code));
        champ->Rect = {x, 40, x + 100, 60};
        champ->SetEnChaine(QString::fromLatin1(valeur));
        m.Composants.Ajoute(champ);
    }
    auto* graphique = m.Adopter(std::make_unique<TCChart>());
    graphique->Rect = {60, 100, 660, 500};
    graphique->Titre = QStringLiteral("Ventes mensuelles");
    graphique->Legende = true;
    graphique->AjouterSerie({QStringLiteral("Ventes"), 0, u'N', 0xFF, QStringLiteral("JANV \"Janvier\"\\FEVR \"Février\"")});
    m.Composants.Ajoute(graphique);
    const QString modele = dossier.filePath(QStringLiteral("GRAPHE.MTE"));
    EnregistrerModeleMTE(modele, m);

    InstallerGraphiquesQt();
    TContexteImpression contexte;
    TImpressionMTE etat(contexte);
    etat.FichierSource = modele;
    etat.Charger();
    etat.FichierDestination = dossier.filePath(QStringLiteral("graphe.pdf"));
    etat.Imprimer();
    InstallerDessinGraphique({});
    const QString texte = TextePDF(etat.FichierDestination);
    for (const char* mot : {"Ventes mensuelles", "Janvier", "Février"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(mot))) << mot << texte.toStdString();
    // The axis's numbers as a French reader writes them (its end: 10 % above the largest value).
    EXPECT_TRUE(texte.contains(QStringLiteral("132,0"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("132.0"))) << texte.toStdString();
    // The document's title is the template's name, not the path of its file.
    const QString infos = InfosPDF(etat.FichierDestination);
    EXPECT_TRUE(infos.contains(QRegularExpression(QStringLiteral("Title: +GRAPHE\\n")))) << infos.toStdString();
    if (qEnvironmentVariableIsSet("MELIX_CAPTURES"))
        QFile::copy(etat.FichierDestination, qEnvironmentVariable("MELIX_CAPTURES") + QStringLiteral("/graphe.pdf"));
}

// A chart with a depth is drawn in 3D by our painter, chosen by the chart drawing the print road
// uses: a pie's wall stands below its disc, darker than the part above it, and ends at the depth
// asked, drawn as a few shapes however fine the device (a printer's page at ten times the
// screen's resolution records no more than the screen's); bars are boxes with a lighter top face
// and a darker side face. A chart mixing a line with bars has no 3D view.
TEST(Graphique3D, SecteursSurLeurMurEtBarresEnBoites)
{
    TModeleMTE m;
    for (const auto& [code, valeur] : {std::pair{"ACH", "30"}, std::pair{"VTE", "70"}}) {
        auto* champ = m.Adopter(std::make_unique<TCDyna>());
        champ->SetCode(QString::fromLatin1(code));
        champ->SetEnChaine(QString::fromLatin1(valeur));
        m.Composants.Ajoute(champ);
    }
    TCChart graphique;
    graphique.Rect = {0, 0, 600, 400};
    graphique.Titre = QStringLiteral("Répartition");
    graphique.Legende = true;
    graphique.ListeComposants = &m.Composants;
    graphique.Pourcentage3D = 40;
    graphique.AjouterSerie({QStringLiteral("Parts"), 1, u'V', 0xC08040, QStringLiteral("ACH \"Achats\"\\VTE \"Ventes\"")});
    const auto dessiner = [&graphique](const char* Capture) {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        DessinerGraphiqueQt(graphique, p, image.rect());
        p.end();
        if (qEnvironmentVariableIsSet("MELIX_CAPTURES"))
            image.save(qEnvironmentVariable("MELIX_CAPTURES") + QStringLiteral("/%1.png").arg(QLatin1String(Capture)));
        return image;
    };
    // The disc (55 % as high as wide) of the plot's width less its margins, its wall 40 % of its
    // height: the bottom of the part "Ventes" at x = 212, y from 190 to 286, its wall down to 364.
    const QImage secteurs = dessiner("graphique-secteurs-3d");
    const QColor dessus = secteurs.pixelColor(212, 270), mur = secteurs.pixelColor(212, 330);
    EXPECT_NE(dessus, QColor(Qt::white));
    EXPECT_NE(mur, QColor(Qt::white));
    EXPECT_LT(mur.lightness(), dessus.lightness());
    EXPECT_EQ(secteurs.pixelColor(212, 372), QColor(Qt::white));
    const auto enregistre = [&graphique](int Echelle) {
        QPicture commandes;
        QPainter p(&commandes);
        DessinerGraphiqueQt(graphique, p, QRect(0, 0, 600 * Echelle, 400 * Echelle));
        p.end();
        return commandes.size();
    };
    EXPECT_LT(enregistre(10), enregistre(1) * 3 / 2);

    graphique.EffacerSerie(1);
    graphique.AjouterSerie({QStringLiteral("Montants"), 0, u'V', 0xC08040, QStringLiteral("ACH \"Achats\"\\VTE \"Ventes\"")});
    const QImage barres = dessiner("graphique-barres-3d");
    // The bar "Ventes" (the highest) from x = 242 to 380, its faces going back 55 right and 38 up.
    const QColor face = barres.pixelColor(310, 300), cote = barres.pixelColor(395, 300), dessusBarre = barres.pixelColor(330, 115);
    EXPECT_NE(face, QColor(Qt::white));
    EXPECT_LT(cote.lightness(), face.lightness());
    EXPECT_GT(dessusBarre.lightness(), face.lightness());

    graphique.AjouterSerie({QStringLiteral("Tendance"), 2, u'N', 0xFF, QStringLiteral("ACH \"Achats\"")});
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter p(&image);
    EXPECT_FALSE(DessinerGraphique3D(graphique, p, image.rect()));
}
