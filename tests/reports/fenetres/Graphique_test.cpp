// A template chart printed with Qt Charts: its title, its point labels and its bars reach the page,
// its axis's numbers written the French way; the document is titled with the template's name.

#include "../impression/OutilsPDF.h"

#include "U_GraphiqueQt.h"
#include "U_ImpressionMTE.h"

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
