// Qt's own texts in French once Qt's translations are installed, as the program's start does: the
// standard buttons and Qt's file chooser.
#include "Fenetres.h"

#include <CheminsConstruits.h>
#include <TraductionsQt.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QLabel>
#include <QProcess>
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

// Qt's chooser, shown under the programs' application object: its size, type and date columns are
// as wide as their French texts and titles ("Dernière modification"), the name takes the rest.
TEST(TraductionsQt, ColonnesDuChoixDeFichierALaLargeurDeLeursTextes)
{
    Application();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QFile fichier(dossier.filePath("ecritures-fevrier.txt"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(QByteArray(254310, 'x'));
    fichier.close();
    QFileDialog choix(nullptr, QString(), dossier.path(), QStringLiteral("Fichier texte (*.txt)"));
    choix.setOption(QFileDialog::DontUseNativeDialog);
    choix.setViewMode(QFileDialog::Detail);
    choix.show();
    auto* liste = choix.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(liste, nullptr);
    QHeaderView* titres = liste->header();
    EXPECT_EQ(titres->sectionResizeMode(0), QHeaderView::Stretch);
    for (int colonne = 1; colonne < titres->count(); ++colonne) {
        EXPECT_EQ(titres->sectionResizeMode(colonne), QHeaderView::ResizeToContents) << colonne;
        const QString titre = liste->model()->headerData(colonne, Qt::Horizontal).toString();
        EXPECT_GE(titres->sectionSize(colonne), titres->fontMetrics().horizontalAdvance(titre)) << titre.toStdString();
    }
    choix.close();
}

// A windowed program started on a machine whose locale is not French (a bare C.UTF-8, an English
// desktop) writes the file chooser's sizes, dates and types in French and draws its icons; the
// machine's locale is left as it was for files and child programs.
TEST(TraductionsQt, ProgrammeFenetreSurUneMachineNonFrancaise)
{
    struct Cas {
        QString Lang;
        QString LcAll;
    };
    for (const Cas& c : {Cas{"C.UTF-8", QString()}, Cas{"en_US.UTF-8", "C.UTF-8"}}) {
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES", "LANGUAGE", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"})
            environnement.remove(variable);
        environnement.insert("LANG", c.Lang);
        if (!c.LcAll.isEmpty()) environnement.insert("LC_ALL", c.LcAll);
        // A display for the program's rule, drawn off screen.
        environnement.insert("DISPLAY", ":0");
        QProcess processus;
        processus.setProcessEnvironment(environnement);
        processus.start(CheminConstruit("MELIX_FENETRES_FRANCAISES"), {"-platform", "offscreen"});
        ASSERT_TRUE(processus.waitForFinished(60000));
        EXPECT_EQ(processus.exitCode(), 0) << processus.readAllStandardError().toStdString();
        const QString attendu = QStringLiteral("12,06 Kio\ndéc.\nDossier\nVoir dans :\nicones\nLC_ALL=%1\nC.UTF-8\n")
                                    .arg(c.LcAll.isEmpty() ? QStringLiteral("(absent)") : c.LcAll);
        EXPECT_EQ(QString::fromUtf8(processus.readAllStandardOutput()), attendu) << c.Lang.toStdString();
    }
}
