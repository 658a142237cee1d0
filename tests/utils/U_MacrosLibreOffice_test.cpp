// A document worked on by LibreOffice before its PDF is made: the workbook's Basic macro with its
// arguments, its own update macro, the recalculation, and a macro it does not hold named back.
// Each case starts LibreOffice (seconds), so they share one conversion.

#include "AttenteFichiers.h"
#include "CheminsConstruits.h"
#include "LibreOfficeRequis.h"
#include "Exceptions.h"
#include "U_MacrosLibreOffice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

// Each case works on a copy of the workbook of macros (LibreOffice leaves its lock file beside the
// document it opens), where LibreOffice is installed.
class MacrosLibreOffice : public ::testing::Test {
protected:
    void SetUp() override
    {
        EXIGER_LIBREOFFICE();
        ASSERT_TRUE(QFile::copy(CheminConstruit("MELIX_TEST_DATA", "/reports/Macros.ods"), classeur));
    }

    const QString programme = ProgrammeLibreOffice();
    QTemporaryDir dossier;
    const QString classeur = dossier.filePath(QStringLiteral("Macros.ods"));
};

TEST_F(MacrosLibreOffice, MacrosDuClasseurPuisPDF)
{
    TTraitementDocument traitement;
    traitement.Macros = {{QStringLiteral("Module1.Annoter"), QStringLiteral("BONJOUR"), QString()}, {QStringLiteral("CalculVBA"), QStringLiteral("1")}};
    traitement.MacrosSiPresentes = {QStringLiteral("MajLiaison"), QStringLiteral("RecalculClasseur")};
    traitement.Recalculer = true;
    const QString pdf = dossier.filePath(QStringLiteral("sortie/classeur.pdf"));
    ASSERT_TRUE(QDir().mkpath(dossier.filePath(QStringLiteral("sortie"))));
    const QStringList nonExecutees = ConvertirEnPdfLibreOffice(programme, classeur, pdf, traitement);
    ASSERT_EQ(nonExecutees.size(), 1) << nonExecutees.join(u'\n').toStdString();
    EXPECT_TRUE(nonExecutees.first().startsWith(QStringLiteral("CalculVBA : macro absente du document"))) << nonExecutees.first().toStdString();

    QProcess texte;
    texte.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texte.waitForFinished(60000));
    const QString contenu = QString::fromUtf8(texte.readAllStandardOutput());
    EXPECT_TRUE(contenu.contains(QStringLiteral("BONJOUR||"))) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains(QStringLiteral("RECALCUL FAIT"))) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains(QStringLiteral("Fournisseurs")));

    // A document LibreOffice cannot open is refused with the reason, no PDF left.
    const QString faux = dossier.filePath(QStringLiteral("faux.ods"));
    QFile f(faux);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK pas un classeur");
    f.close();
    EXPECT_THROW(ConvertirEnPdfLibreOffice(programme, faux, dossier.filePath(QStringLiteral("faux.pdf")), traitement), EOSError);
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("faux.pdf"))));
}

// A driver that dies half-way is reported with how it ended, and LibreOffice, which it left
// running, is stopped at once rather than waited for.
TEST_F(MacrosLibreOffice, PiloteInterrompu)
{
    const QByteArray script = dossier.filePath(QStringLiteral("pilote.py")).toLocal8Bit();
    std::atomic<bool> fini = false;
    // The driver is looked for among the processes each time something happens in the folder (its
    // script written, then opened by the interpreter that runs it): no notice tells of a process's
    // birth.
    const auto tuerLePilote = [&script] {
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile commande(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (commande.open(QIODevice::ReadOnly) && commande.readAll().contains(script)) {
                ::kill(pid.toInt(), SIGKILL);
                return true;
            }
        }
        return false;
    };
    std::thread tueur([&] { AttendreDansDossiers({dossier.path()}, [&] { return fini || tuerLePilote(); }); });
    TTraitementDocument traitement;
    traitement.Recalculer = true;
    QElapsedTimer chrono;
    chrono.start();
    try {
        TraiterEtConvertir(programme, dossier.path(), classeur, dossier.filePath(QStringLiteral("classeur.pdf")), traitement);
        ADD_FAILURE() << "converti";
    } catch (const EOSError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("(python3 s'est arrêté brutalement)"))) << e.Message().toStdString();
    }
    fini = true;
    tueur.join();
    EXPECT_LT(chrono.elapsed(), 25000);
}

// Stopping LibreOffice stops the office process its launcher started, not the launcher alone.
TEST(ArretLibreOffice, GroupeEntier)
{
    QTemporaryDir dossier;
    const QString petitFils = dossier.filePath(QStringLiteral("office.pid"));
    QProcess lanceur;
    DemarrerLibreOffice(lanceur, QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("sleep 300 & echo $! > \"%1\"; wait").arg(petitFils)});
    ASSERT_TRUE(lanceur.waitForStarted());
    QFile pid(petitFils);
    ASSERT_TRUE(AttendreDansDossiers({dossier.path()}, [&pid] { return pid.size() > 0; }));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t office = pid.readAll().trimmed().toInt();
    ASSERT_GT(office, 0);
    ArreterLibreOffice(lanceur);
    EXPECT_EQ(lanceur.state(), QProcess::NotRunning);
    // Reaped by nobody here: gone, or a zombie of the launcher's dead group.
    EXPECT_TRUE(AttendreFinProcessus(office, QDeadlineTimer(10000)));
}
