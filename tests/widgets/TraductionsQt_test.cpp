// Qt's own texts in French once Qt's translations are installed, as the program's start does: the
// standard buttons and Qt's file chooser.
#include "Fenetres.h"

#include <TraductionsQt.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QTranslator>

TEST(TraductionsQt, TextesDeQtEnFrancais)
{
    QTranslator* traduction = InstallerTraductionsQt(Application());
    ASSERT_NE(traduction, nullptr) << "traductions de Qt absentes (qt6-translations-l10n)";
    {
        QDialogButtonBox boutons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
        EXPECT_EQ(boutons.button(QDialogButtonBox::Open)->text(), QStringLiteral("Ouvrir"));
        EXPECT_EQ(boutons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
        QFileDialog choix;
        choix.setOption(QFileDialog::DontUseNativeDialog);
        const auto* voirDans = choix.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        ASSERT_NE(voirDans, nullptr);
        EXPECT_EQ(voirDans->text(), QStringLiteral("Voir dans :"));
    }
    // The other tests of this program run as they would without it.
    QCoreApplication::removeTranslator(traduction);
    delete traduction;
}
