// A windowed program's start as every windowed program makes it, run by the test under a machine
// locale that is not French: prints, one a line, what Qt's file chooser writes (a size, a month, a
// folder's type, its "Look in" caption), whether the help balloon's buttons have their icons, and
// the environment and C library locale the start leaves for files and child programs.
#include <ChoixInterface.h>
#include <F_HintFenetre.h>
#include <mdBUTTONS.h>
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(argc, argv);
    std::unique_ptr<QCoreApplication> application = CreerApplication(argc, argv);
    if (!qobject_cast<QApplication*>(application.get())) {
        std::printf("sans ecran\n");
        return 2;
    }
    const QLocale systeme = QLocale::system();
    std::printf("%s\n", qPrintable(systeme.formattedDataSize(12345)));
    std::printf("%s\n", qPrintable(systeme.monthName(12, QLocale::ShortFormat)));
    std::printf("%s\n", qPrintable(QFileIconProvider().type(QFileInfo(QDir::tempPath()))));
    {
        QFileDialog choix;
        choix.setOption(QFileDialog::DontUseNativeDialog);
        const auto* voirDans = choix.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        std::printf("%s\n", voirDans ? qPrintable(voirDans->text()) : "?");
    }
    {
        TFormHintFenetre bulle(nullptr, QStringLiteral("Aide"), false);
        const bool icones = !bulle.XPBitBtnApercu->icon().isNull() && !bulle.XPBitBtnCopier->icon().isNull();
        std::printf("%s\n", icones ? "icones" : "sans icones");
    }
    std::printf("LC_ALL=%s\n", qEnvironmentVariableIsSet("LC_ALL") ? qPrintable(qEnvironmentVariable("LC_ALL")) : "(absent)");
    std::printf("%s\n", std::setlocale(LC_CTYPE, nullptr));
    return 0;
}
