// The program's windows without a firm: the OK button follows the existence of the named file, and
// the integration-error list is the framework's list with its print button disabled.
#include "F_IntErreurs.h"
#include "F_ZUBImportMultiDossier.h"
#include "TZUBCreerFiches.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QApplication& Application()
{
    static int argc = 1;
    static char nom[] = "tests_import_programme";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

TEST(FenetresImport, LeBoutonOkSuitLExistenceDuFichier)
{
    Application();
    QTemporaryDir dossier;
    const QString existant = dossier.filePath(QStringLiteral("entrees.txt"));
    QFile fichier(existant);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    {
        TFormZUBImportMultiDossier fenetre;
        EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("ZUB Importation d'écritures multi-dossier"));
        EXPECT_EQ(fenetre.EditFichierImportation->text(), QStringLiteral("C:\\"));
        EXPECT_FALSE(fenetre.XPBitBtnOk->isEnabled());
        fenetre.EditFichierImportation->setText(existant);
        EXPECT_TRUE(fenetre.XPBitBtnOk->isEnabled());
        fenetre.EditFichierImportation->setText(dossier.filePath(QStringLiteral("absent.txt")));
        EXPECT_FALSE(fenetre.XPBitBtnOk->isEnabled());
        fenetre.EditFichierImportation->clear();
        EXPECT_FALSE(fenetre.XPBitBtnOk->isEnabled());

        // The list made once for the program: the framework's list, printing not yet possible.
        ASSERT_NE(FormIntErreurs, nullptr);
        EXPECT_EQ(FormIntErreurs->windowTitle(), QStringLiteral("Contrôles"));
        EXPECT_FALSE(FormIntErreurs->BitBtnImprimer->isEnabled());
        TRapportFenetre rapport(*FormIntErreurs);
        rapport.Ajouter(QStringLiteral("Traitement du fichier x"));
        EXPECT_EQ(FormIntErreurs->ListBoxErreurs->count(), 1);
        rapport.Vider();
        EXPECT_EQ(FormIntErreurs->ListBoxErreurs->count(), 0);
    }
    ZUBCreerFiches().DetruireFiches();
    EXPECT_EQ(FormIntErreurs, nullptr);
}

} // namespace
