// Pictures of a template whose OLE frames show a workbook and a text document drawn by LibreOffice,
// in the fill-in window (scripts/screenshots runs it under Xvfb; without LibreOffice the frames
// show the documents' names followed by "?").

#include "../../../widgets/captures/Capture.h"

#include "../../moteur/ModeleDocumentsOle.h"
#include "U_FenetreModification.h"

#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString sortie = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir dossier;
    const QString fichier = ModeleDocumentsOle(dossier.path());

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
