// The main window's background picture: the label "Image" shows the picture of the settings.
#include "U_ImageFond.h"
#include "U_ImageFondQt.h"
#include "U_UtilsGestion_Parametrage.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ImageFond, ChargeeDansLImageDeLaFenetrePrincipale)
{
    static int argc = 1;
    static char nom[] = "tests_environment_widgets";
    static char* argv[] = {nom, nullptr};
    // Other test files of this program may have made it first.
    static QApplication* application = qApp ? qApp : new QApplication(argc, argv);
    ASSERT_NE(application, nullptr);
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("fond.png"));
    QImage rouge(8, 6, QImage::Format_RGB32);
    rouge.fill(Qt::red);
    ASSERT_TRUE(rouge.save(fichier));

    QWidget principale;
    auto* image = new QLabel(&principale);
    image->setObjectName(QStringLiteral("Image"));
    InstallerImageFondQt(principale);
    ParametrageCommun().ImageFond = dossier.filePath(QStringLiteral("absente.png"));
    ChargerImageFond();
    EXPECT_TRUE(image->pixmap().isNull());
    ParametrageCommun().ImageFond = fichier;
    ChargerImageFond();
    EXPECT_EQ(image->pixmap().size(), QSize(8, 6));
    // A main window without a picture, or none at all: nothing happens.
    QWidget sansImage;
    InstallerImageFondQt(sansImage);
    ChargerImageFond();
    DefinirAfficheurImageFond(nullptr);
    ChargerImageFond();
    ParametrageCommun().ImageFond.clear();
}
