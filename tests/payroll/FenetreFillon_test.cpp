// The window of the 2012 Fillon review on a payroll dossier of 2012: the employees to check with and
// without shifted pay, the printed list, the marking of the establishments, and the upgrade step
// that shows it.
#include "CabinetPaie.h"
#include "F_MajFillon2011.h"
#include "U_EtapeMajFillon2011.h"
#include "U_ExecuterDB.h"
#include "U_MajFillon.h"
#include "U_MajPaieEtapes.h"
#include "U_OuvrirCabinet.h"

#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Widgets need a QApplication, and Qt allows one application object per process, so an instance
// that is already there is reused. The object is never deleted and stays valid for every test that
// runs later.
QApplication& Application()
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must be
    // static rather than locals of the first call.
    static int argc = 1;
    static char nom[] = "tests_payroll";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) application = new QApplication(argc, argv);
    return *application;
}

// Rows come back in display order, so a comparison with the result checks the order of the list as
// well as its texts. An empty list gives an empty QStringList.
QStringList Elements(const QListWidget& Liste)
{
    QStringList elements;
    for (int i = 0; i < Liste.count(); ++i) elements << Liste.item(i)->text();
    return elements;
}

// Each test gets its own dossier with three employees: S1 enters in January 2012, S2 leaves in
// February 2012, and S3, who entered in 2010 and has not left, is the control who must not be
// listed. The two establishments start with different ETA_AVANC values, "AB1" and empty, so that
// the marking is tried on both.
class FenetreFillon : public ::testing::Test {
protected:
    FenetreFillon() : T({2012})
    {
        Base = T.Chemin(QStringLiteral("Paie/1DUPONT/D_PAIE2012.MDB"));
        T.Executer(QStringLiteral("Paie/1DUPONT/D_PAIE2012.MDB"), QStringLiteral("DB_D_PAIE.STRUCT"),
                   {QStringLiteral("INSERT INTO PARAMETRE_PAIE (PAR_PAIE_DECAL) VALUES (FALSE)"),
                    QStringLiteral("INSERT INTO SALARIE (SAL_CODE, SAL_NOM, SAL_NOM_MAR, SAL_PRE) VALUES (\"S1\", \"DURAND\", "
                                   "\"DURAND\", \"Anne\")"),
                    QStringLiteral("INSERT INTO SALARIE (SAL_CODE, SAL_NOM, SAL_NOM_MAR, SAL_PRE) VALUES (\"S2\", \"PETIT\", "
                                   "\"LEROY\", \"Marc\")"),
                    QStringLiteral("INSERT INTO SALARIE (SAL_CODE, SAL_NOM, SAL_NOM_MAR, SAL_PRE) VALUES (\"S3\", \"ANCIEN\", "
                                   "\"ANCIEN\", \"Paul\")"),
                    QStringLiteral("INSERT INTO ACTIVITE (ETA_CODE, SAL_CODE, ACT_DATE_ENT) VALUES (\"#DOS\", \"S1\", "
                                   "DATESERIAL(2012, 1, 15))"),
                    QStringLiteral("INSERT INTO ACTIVITE (ETA_CODE, SAL_CODE, ACT_DATE_ENT, ACT_DATE_SOR) VALUES (\"E2\", \"S2\", "
                                   "DATESERIAL(2009, 3, 1), DATESERIAL(2012, 2, 15))"),
                    QStringLiteral("INSERT INTO ACTIVITE (ETA_CODE, SAL_CODE, ACT_DATE_ENT) VALUES (\"E2\", \"S3\", "
                                   "DATESERIAL(2010, 5, 1))"),
                    QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_AVANC) VALUES (\"#DOS\", \"AB1\")"),
                    QStringLiteral("INSERT INTO ETABLISSEMENT (ETA_CODE, ETA_AVANC) VALUES (\"E2\", \"\")")});
        // The cabinet is opened once the rows are in place. EXPECT is used because the fatal
        // ASSERT macros return from the function, which a constructor does not allow.
        TOuvrirCabinet ouverture;
        ouverture.Appli = {aPaie};
        EXPECT_TRUE(ouverture.Executer());
    }
    // Members are built in declaration order, so the application exists before the other members
    // and before any window a test creates.
    QApplication& App = Application();
    TCabinetPaie T;
    QString Base;
    TContexteImpression Contexte;
};

} // namespace

TEST_F(FenetreFillon, ListeImpressionEtRecalcul)
{
    // The year is taken from the file name, and must be found behind Windows separators as well as
    // in the local path held by Base.
    EXPECT_EQ(TMajFillon2011::AnneeBase(QStringLiteral("C:\\Paie\\1DUPONT\\D_PAIE2011.MDB")), 2011);
    EXPECT_EQ(TMajFillon2011::AnneeBase(Base), 2012);
    // Declared outside the block so that the final comparison runs after the window has been
    // destroyed.
    QStringList avancement;
    {
        TFormMajFillon2011 fenetre(Contexte);
        // The path has to be set before Preparer, which fills the list from that base.
        fenetre.CheminBase = Base;
        fenetre.Preparer();
        EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Réduction Fillon annualisée 2012"));
        // S1 belongs to "#DOS", which is shown as DUPONT, while E2 appears under its own code. S2
        // is shown with SAL_NOM_MAR (LEROY), not SAL_NOM (PETIT). Without a leaving date the text
        // stops after the entry date; with one it adds "au".
        EXPECT_EQ(Elements(*fenetre.Liste()),
                  (QStringList{QStringLiteral("DUPONT / S1 Anne DURAND Activité du 15/01/2012"),
                               QStringLiteral("E2 / S2 Marc LEROY Activité du 01/03/2009 au 15/02/2012")}));
        fenetre.show();
        // A screenshot is saved only when the variable names a folder; an ordinary run writes
        // nothing.
        const QByteArray captures = qgetenv("MELIX_CAPTURES");
        if (!captures.isEmpty()) fenetre.grab().save(QString::fromLocal8Bit(captures) + QStringLiteral("/MajFillon2011.png"));

        // The printed list: its heading, the two explanation lines and the employees.
        QTemporaryDir dossier;
        const QString pdf = dossier.filePath(QStringLiteral("fillon.pdf"));
        fenetre.Edition().ExportPDF(pdf);
        QProcess texte;
        // The final "-" sends the text to standard output, and "-layout" keeps the words of a
        // printed line together, which the searches below rely on. If the tool cannot be started,
        // waitForFinished returns false and the test stops there.
        texte.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(texte.waitForFinished(60000));
        // The PDF's font joins "fi" into one ligature, which the text extraction keeps.
        const QString imprime = QString::fromUtf8(texte.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        // Compatibility normalization has turned the ligature back into the letters "fi", so
        // "vérifier" can be matched as typed. On a failure the whole extracted text is printed
        // beside the string that was sought.
        for (const char* attendu : {"Salariés ayant une date de début et/ou de fin d'activité.", "Cabinet de démonstration",
                                    "DUPONT - SARL DUPONT", "Veuillez vérifier la réduction fillon",
                                    "E2 / S2 Marc LEROY Activité du 01/03/2009 au 15/02/2012"})
            EXPECT_TRUE(imprime.contains(QString::fromUtf8(attendu))) << attendu << "\n" << imprime.toStdString();

        // The button does the marking and closes the dialog as accepted, so the database is read
        // only after the click.
        fenetre.BoutonRecalculer()->click();
        EXPECT_EQ(fenetre.result(), QDialog::Accepted);
        avancement = TCabinetPaie::Lignes(QStringLiteral("DB_MAJ_D_PAIE"),
                                          QStringLiteral("SELECT ETA_CODE, ETA_AVANC FROM ETABLISSEMENT ORDER BY ETA_CODE"));
    }
    // Columns are joined with "|". The marking puts XX in place of the first two characters and
    // keeps the rest: "AB1" becomes "XX1", and the empty value becomes "XX".
    EXPECT_EQ(avancement, (QStringList{QStringLiteral("#DOS|XX1"), QStringLiteral("E2|XX")}));
}

TEST_F(FenetreFillon, DecalageDePaie)
{
    // The fixture has already inserted the parameter row with FALSE, so it is updated here, before
    // Preparer fills the list.
    T.Executer(QStringLiteral("Paie/1DUPONT/D_PAIE2012.MDB"), QStringLiteral("DB_D_PAIE.STRUCT"),
               {QStringLiteral("UPDATE PARAMETRE_PAIE SET PAR_PAIE_DECAL = TRUE")});
    TFormMajFillon2011 fenetre(Contexte);
    fenetre.CheminBase = Base;
    fenetre.Preparer();
    // The employee who left on 15 February 2012 falls outside December 2011 - January 2012.
    EXPECT_EQ(Elements(*fenetre.Liste()), QStringList{QStringLiteral("DUPONT / S1 Anne DURAND Activité du 15/01/2012")});
    // A database of 2011 never shows the window.
    fenetre.CheminBase = T.Chemin(QStringLiteral("Paie/1DUPONT/D_PAIE2011.MDB"));
    // The refusal has to come back without a modal loop, since nothing in this test would close
    // the window.
    EXPECT_FALSE(fenetre.AfficherFeuille());
}

// A program without windows still knows the step: it shows nothing and marks nothing (with the
// window's step it would wait for the user).
TEST_F(FenetreFillon, EtapeSansFenetre)
{
    EnregistrerEtapesPaie();
    // The step is looked up by name, so the registration above must come first. The next test
    // registers its windowed step under the same name.
    const auto etape = CreerExecuter(QStringLiteral("TMajFillon2011"));
    ASSERT_TRUE(etape);
    etape->SetParam(Base);
    etape->Executer();
    TCabinetPaie::TLecture lecture(T, QStringLiteral("Paie/1DUPONT/D_PAIE2012.MDB"), QStringLiteral("DB_D_PAIE.STRUCT"));
    // Both values are exactly those the fixture inserted.
    EXPECT_EQ(lecture.Lignes(QStringLiteral("SELECT ETA_CODE, ETA_AVANC FROM ETABLISSEMENT ORDER BY ETA_CODE")),
              (QStringList{QStringLiteral("#DOS|AB1"), QStringLiteral("E2|")}));
}

// The upgrade step shows the window on the base being upgraded; its button marks the establishments.
TEST_F(FenetreFillon, EtapeDeMiseAJour)
{
    EnregistrerEtapeMajFillon2011(Contexte);
    const auto etape = CreerExecuter(QStringLiteral("TMajFillon2011"));
    ASSERT_TRUE(etape);
    etape->SetParam(Base);
    // Executer blocks while the modal window is open, so the click is queued beforehand and fires
    // once the window's event loop runs. The cast ignores a modal widget of another type.
    QTimer::singleShot(0, [] {
        if (auto* fenetre = qobject_cast<TFormMajFillon2011*>(QApplication::activeModalWidget())) fenetre->BoutonRecalculer()->click();
    });
    etape->Executer();
    TCabinetPaie::TLecture lecture(T, QStringLiteral("Paie/1DUPONT/D_PAIE2012.MDB"), QStringLiteral("DB_D_PAIE.STRUCT"));
    EXPECT_EQ(lecture.Lignes(QStringLiteral("SELECT ETA_CODE, ETA_AVANC FROM ETABLISSEMENT ORDER BY ETA_CODE")),
              (QStringList{QStringLiteral("#DOS|XX1"), QStringLiteral("E2|XX")}));
}
