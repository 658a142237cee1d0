// The window "Codes regroupements" driven by its control names on a Jet dossier: a code typed
// "ab c1" added as AB_C1, a code that exists refused, the proposed code of the account window,
// and the printed list written as a PDF, rendered by pdftoppm when it is there.
#include "../DossierCompta.h"
#include "../../widgets/captures/Capture.h"

#include "F_GestionRegroupementPC.h"
#include "InterfaceScenario.h"
#include "U_EditionRegroupements.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

QApplication& ApplicationRegroupements()
{
    static int argc = 1;
    static char nom[] = "tests_accounting_fenetres";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance())
                                           ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                           : new QApplication(argc, argv);
    return *application;
}

void Capturer(QWidget& Fenetre, const char* Nom)
{
    const QString dossier = qEnvironmentVariable("MELIX_CAPTURES");
    if (!dossier.isEmpty()) EnregistrerCapture(Fenetre, dossier, QString::fromLatin1(Nom));
}

class Regroupements : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        ApplicationRegroupements();
        DossierCompta<ContexteJet>::SetUp();
        if (HasFatalFailure()) return;
        Sql("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (DATESERIAL(2024, 12, 31))");
        Sql("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIBELLE) VALUES ('ACHATS', 'Achats de marchandises')");
        Sql("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIBELLE) VALUES ('FRAIS_GEN', 'Frais généraux')");
        OuvrirDossier();
        Scenario = new TInterfaceScenario;
        Scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::unique_ptr<IInterfaceUtilisateur>(Scenario));
    }
    void TearDown() override
    {
        Garde.reset();
        DossierCompta<ContexteJet>::TearDown();
    }
    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
};

TEST_F(Regroupements, AjoutParLaFenetre)
{
    TFormGestionRegroupementPC f;
    f.show();
    auto* code = f.findChild<QLineEdit*>(QStringLiteral("EditCode"));
    for (const QChar c : QStringLiteral("ab c1-")) {
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(code, &appui);
    }
    EXPECT_EQ(code->text(), QStringLiteral("AB_C1"));
    f.findChild<QLineEdit*>(QStringLiteral("EditLibelle"))->setText(QStringLiteral("Essai"));
    Capturer(f, "codes_regroupements");
    f.findChild<QPushButton*>(QStringLiteral("BtnAjouter"))->click();
    auto* grille = f.findChild<QTableWidget*>(QStringLiteral("GrilleRegroupement"));
    ASSERT_EQ(grille->rowCount(), 3);
    EXPECT_EQ(grille->item(0, 0)->text(), QStringLiteral("AB_C1"));
    // An existing code: refused, the window stays open.
    Scenario->Repondre(mrOk);
    code->setText(QStringLiteral("ACHATS"));
    f.findChild<QPushButton*>(QStringLiteral("BtnFermer"))->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Scenario->Dialogues().last().Message, QStringLiteral("Code déjà existant, veuillez modifier votre saisie."));
    code->clear();
    f.findChild<QPushButton*>(QStringLiteral("BtnFermer"))->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Compter("REGROUPEMENT"), 3);
}

TEST_F(Regroupements, CodeProposeEtListeImprimee)
{
    TFormGestionRegroupementPC existant(QStringLiteral("ACHATS"));
    EXPECT_TRUE(existant.findChild<QLineEdit*>(QStringLiteral("EditCode"))->text().isEmpty());
    TFormGestionRegroupementPC nouveau(QStringLiteral("ventes"));
    EXPECT_EQ(nouveau.findChild<QLineEdit*>(QStringLiteral("EditCode"))->text(), QStringLiteral("VENTES"));

    QTemporaryDir dossier;
    std::vector<std::pair<QString, QString>> lignes;
    for (int i = 0; i < 90; ++i) lignes.emplace_back(QStringLiteral("CODE_%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Libellé %1").arg(i));
    const QString pdf = dossier.filePath(QStringLiteral("regroupements.pdf"));
    ASSERT_TRUE(EcrirePdfRegroupements(pdf, {QStringLiteral(" A1DUPONT - Dupont SA"), QStringLiteral("Cabinet A")}, lignes));
    QFile lu(pdf);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    const QByteArray contenu = lu.readAll();
    EXPECT_TRUE(contenu.startsWith("%PDF"));
    EXPECT_EQ(contenu.count("/Type /Page\n") + contenu.count("/Type /Page\r") + contenu.count("/Type /Page "), 2);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) return;
    const QString sortie = qEnvironmentVariable("MELIX_CAPTURES", dossier.path());
    EXPECT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                           QDir(sortie).filePath(QStringLiteral("edition_regroupements"))}),
              0);
}

} // namespace
