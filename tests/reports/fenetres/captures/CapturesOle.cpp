// Pictures of a template whose OLE frames show a workbook and a text document drawn by LibreOffice,
// in the fill-in window (scripts/screenshots runs it under Xvfb; without LibreOffice the frames
// show the documents' names followed by "?").

#include "../../../widgets/captures/Capture.h"

#include "CheminsConstruits.h"
#include "U_FenetreModification.h"

#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString sortie = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir dossier;
    TModeleMTE m;
    m.Header._NomEtat = QStringLiteral("Annexe");
    m.Header._TypeAcces = taEnreg;
    TCBande* page = m.Adopter(std::make_unique<TCBande>());
    page->SetTypeBande(tbFDP);
    page->Rect = {0, 0, 748, 1078};
    m.Bandes.Ajoute(page, true);
    auto* titre = m.Adopter(std::make_unique<TCLabel>());
    titre->Rect = {40, 20, 500, 50};
    titre->Caption = QStringLiteral("ANNEXE AUX COMPTES 2025");
    titre->Police.Taille = 16;
    titre->Police.Style = fsGras;
    m.Composants.Ajoute(titre);
    const QString fixtures = CheminConstruit("MELIX_TEST_DATA", "/reports/");
    // The balance in its cells' proportions, the note in a page's, side by side.
    for (const auto& [nom, cadre] : {std::pair{"Balance.xlsx", TRectangle{40, 80, 400, 200}}, std::pair{"Note.docx", TRectangle{420, 80, 700, 476}}}) {
        auto* ole = m.Adopter(std::make_unique<TCOle>());
        ole->Rect = cadre;
        ole->AutoSize = false;
        ole->NomFichier = fixtures + QLatin1String(nom);
        m.Composants.Ajoute(ole);
    }
    const QString fichier = dossier.filePath(QStringLiteral("ANNEXE.MTE"));
    EnregistrerModeleMTE(fichier, m);

    TCModification fenetre;
    fenetre.RecupererSurFeuille(fichier);
    fenetre.resize(780, 540);
    fenetre.show();
    if (!QTest::qWaitForWindowExposed(&fenetre))
        std::fprintf(stderr, "fenêtre non exposée\n");
    EnregistrerCapture(fenetre, sortie, QStringLiteral("modification-modele-documents-ole"));
    fenetre.FermeOp = foJamaisValider;
    return 0;
}
