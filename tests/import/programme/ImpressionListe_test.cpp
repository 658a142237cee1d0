// End to end: an unattended import with refused lines, then its report in the integration-error
// list, "&Imprimer...", the preview, and the preview's PDF export.
#include "ProcessusImport.h"

#include "E_QRTexte.h"
#include "F_IntErreurs.h"
#include "F_PrevisuGen.h"
#include "U_EditionDossier.h"
#include "U_ImpressionTextes.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QDate>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QApplication& ApplicationListe()
{
    static int argc = 1;
    static char nom[] = "tests_import_programme";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance())
                                           ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                           : new QApplication(argc, argv);
    return *application;
}

// The firm and dossier the printed header names.
class TEditionCabinet : public IEditionDossier {
public:
    QString RaisonSocialeCabinet() const override { return QStringLiteral("Cabinet d'essai"); }
    QString CodeCabinetDossier() const override { return QStringLiteral("0001DUPONT"); }
    QString LibelleDossier() const override { return QStringLiteral("Dupont SARL"); }
    bool AfficherDateEdition() const override { return true; }
    QString EmailDossier() const override { return QString(); }
};

QString TextePDF(const QString& Fichier)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Fichier, QStringLiteral("-")});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ImpressionListe, ImportAvecLignesRefuseesPuisListeImprimeeEnPDF)
{
    ApplicationListe();
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString a = QString::number(QDate::currentDate().year());
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    QFile f(entrees);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("DUPONT;AC;05/01/%1;F001;401000;Fournisseur;Facture;;120,00;;\r\n"
                           "DUPONT;AC;05/01/%1;F001;606100;Fournisseur;Facture;110,00;;;\r\n")
                .arg(a)
                .toUtf8());
    f.close();
    const TExecution execution = cabinet.Importer(entrees);
    ASSERT_EQ(execution.Code, 0) << execution.Erreurs.toStdString();
    const QStringList lignes = cabinet.LignesLog();
    ASSERT_FALSE(lignes.isEmpty());

    auto edition = DefinirEditionDossier(std::make_unique<TEditionCabinet>());
    TContexteImpression contexte;
    InstallerImpressionTextes(contexte, true);
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("liste.pdf"));
    int pagesApercu = 0;
    {
        TFormIntErreurs liste;
        // The program's list holds the report of every dossier of a run.
        liste.RapportMultiDossier = true;
        liste.ListBoxErreurs->addItems(lignes);
        ASSERT_TRUE(liste.BitBtnImprimer->isEnabled());
        QTimer::singleShot(0, &ApplicationListe(), [&] {
            auto* apercu = qobject_cast<TFormPrevisuGen*>(QApplication::activeModalWidget());
            ASSERT_NE(apercu, nullptr);
            pagesApercu = apercu->NombrePages();
            apercu->ExportFichierPDF(QString(), pdf, false);
            apercu->ToolButtonFermer->click();
        });
        liste.BitBtnImprimer->click();
    }
    DesinstallerImpressionTextes();
    DefinirEditionDossier(std::move(edition));

    EXPECT_EQ(pagesApercu, 1);
    // The text as a reader extracts it: "fichier" is found, not "ﬁchier" (the fonts' ligatures
    // read as their letters). The heading names the firm, not the dossier open last.
    const QString texte = TextePDF(pdf);
    for (const QString& attendu : {QStringLiteral("Contrôles"), QStringLiteral("Cabinet d'essai"), QStringLiteral("Page - 1"),
                                   QStringLiteral("Traitement du fichier")})
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("0001DUPONT"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QChar(0xFB01))) << texte.toStdString();
    // Every line whole, however long: a line wider than the page goes on below, never past the
    // margin (the closing line keeps its ".SAV" name and its duration). Compared without blanks,
    // which the wrapping moves (a line of 100 "=" is cut where the page ends).
    const auto sansBlancs = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QString suite = sansBlancs(texte);
    ASSERT_TRUE(lignes.last().contains(QStringLiteral(".SAV")) && lignes.last().contains(QStringLiteral("durée")));
    for (const QString& l : lignes) EXPECT_TRUE(suite.contains(sansBlancs(l))) << l.toStdString() << "\n" << texte.toStdString();
}

} // namespace
