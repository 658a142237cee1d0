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
#include <QStandardPaths>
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
    for (const QString& attendu : {QStringLiteral("Contrôles"), QStringLiteral("Cabinet d'essai"), QStringLiteral("Page 1 / 1"),
                                   QStringLiteral("Traitement du fichier")})
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("0001DUPONT"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QChar(0xFB01))) << texte.toStdString();
    // Every line whole, however long: a line wider than the page goes on below, never past the
    // margin (the closing line keeps its ".SAV" name and its duration). Compared without blanks,
    // which the wrapping moves. A rule ("=====") is cut where the page ends, on its one row.
    const auto sansBlancs = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QString suite = sansBlancs(texte);
    ASSERT_TRUE(lignes.last().contains(QStringLiteral(".SAV")) && lignes.last().contains(QStringLiteral("durée")));
    for (const QString& l : lignes) {
        const QString attendue = l.startsWith(QStringLiteral("=====")) ? QString(40, u'=') : sansBlancs(l);
        EXPECT_TRUE(suite.contains(attendue)) << l.toStdString() << "\n" << texte.toStdString();
    }
}

// The program run with its windows on a virtual display, on a firm made by the firm maker (whose
// dossiers leave the document store's firm-code column empty): the report printed to a PDF file
// from the preview, as a user does it, ends the run with 0, no message shown, and the PDF holds the
// closing line and the longest warning whole.
TEST(ImpressionListe, EnFenetreLeRapportSImprimeEnPDFDepuisLApercu)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) GTEST_SKIP() << "pas de xvfb-run";
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString a = QString::number(QDate::currentDate().year());
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, QStringLiteral("DUPONT;AC;05/01/%1;F001;401000;Fournisseur;Facture;;120,00;;\r\n"
                                          "DUPONT;AC;05/01/%1;F001;606100;Fournisseur;Facture;110,00;;;\r\n")
                               .arg(a)
                               .toUtf8());
    const QString pdf = cabinet.Chemin(QStringLiteral("rapport.pdf"));
    QProcessEnvironment autre;
    autre.insert(QStringLiteral("MELIX_PDF_RAPPORT"), pdf);
    const TExecution execution = LancerEnFenetre(
        cabinet,
        QStringList{QStringLiteral("/FICHIER=") + entrees} + cabinet.Parametres
            + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")},
        autre);
    EXPECT_EQ(execution.Code, 0) << execution.Erreurs.toStdString();
    EXPECT_FALSE(execution.Erreurs.contains(QStringLiteral("message : "))) << execution.Erreurs.toStdString();
    ASSERT_TRUE(QFile::exists(pdf)) << execution.Erreurs.toStdString();
    const QString texte = TextePDF(pdf);
    // Compared without blanks, which the wrapping moves: a line wider than the page goes on below
    // wherever it may break, inside the temporary folder's path too (after a "/"); a no-break space
    // may come out as a space.
    const auto sansBlancs = [](QString t) {
        return t.remove(QRegularExpression(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption));
    };
    const QString suite = sansBlancs(texte);
    const QString sauvegarde = sansBlancs(QStringLiteral("fichier d'entrées renommé \"%1\"").arg(cabinet.Chemin(QStringLiteral("entrees.SAV"))));
    const QRegularExpression fin(QStringLiteral("\\*\\*\\*Findutraitement:1dossier\\(s\\)intégré\\(s\\),.*;%1;lancéle\\d\\d/\\d\\d/\\d{4}à\\d\\d:\\d\\d:\\d\\d;durée\\d\\d:\\d\\d:\\d\\d\\*\\*\\*")
                                     .arg(QRegularExpression::escape(sauvegarde)));
    EXPECT_TRUE(fin.match(suite).hasMatch()) << texte.toStdString();
    EXPECT_TRUE(suite.contains(sansBlancs(QStringLiteral("(écart de 10,00), une ligne de rééquilibrage a été ajoutée sur le compte 471"))))
        << texte.toStdString();
    // The footer: the printing date (the firm's default, the dossier following the firm) and the
    // page among the report's pages; the closing rule whole on its row.
    EXPECT_TRUE(texte.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")))
        << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Page 1 / 1"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QRegularExpression(QStringLiteral("\\n\\s*=+\\s*\\n\\s*=+\\s*\\n")))) << texte.toStdString();
}

} // namespace
