// États that are not templates: a PDF file drawn page by page, registered report classes, and an
// office document without the office program.

#include "../impression/OutilsPDF.h"

#include "CheminWindows.h"
#include "CheminsConstruits.h"
#include "LibreOfficeRequis.h"
#include "ModeleDocumentsOle.h"
#include "SousLimiteMemoire.h"
#include "U_ImageOle.h"
#include "U_Impression.h"
#include "U_ImpressionMTE.h"
#include "U_ZUBExcel_LibreOffice.h"
#include "U_ZUBLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>

namespace {

class Externes : public ::testing::Test {
protected:
    // A PDF of two A4 pages: a black square at the top left of the first, at Carre (points from
    // the top left) on the second, which is landscape when asked.
    QString SourcePDF(QPoint Carre = QPoint(445, 692), bool SecondePaysage = false)
    {
        const QString fichier = dossier.filePath(QStringLiteral("source.pdf"));
        QPdfWriter pdf(fichier);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(72);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&pdf);
        p.fillRect(QRect(0, 0, 150, 150), Qt::black);
        if (SecondePaysage)
            pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.newPage();
        p.fillRect(QRect(Carre, QSize(150, 150)), Qt::black);
        p.end();
        return fichier;
    }
    // Whether each page of a PDF file is wider than high, read from pdfinfo.
    static QList<bool> PagesPaysage(const QString& Fichier)
    {
        QList<bool> pages;
        static const QRegularExpression taille(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+)"));
        for (auto it = taille.globalMatch(InfosPDF(Fichier)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            pages << (m.captured(1).toDouble() > m.captured(2).toDouble());
        }
        return pages;
    }
    // How dark the destination's page is around a point given in fractions of its width and height.
    static int Encre(const QImage& Page, double X, double Y)
    {
        int n = 0;
        const int cx = int(X * Page.width()), cy = int(Y * Page.height());
        for (int x = cx - 5; x <= cx + 5; ++x)
            for (int y = cy - 5; y <= cy + 5; ++y)
                n += Page.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        return n;
    }

    // The error report of the test, written in its folder.
    QString Rapport()
    {
        QFile f(dossier.filePath(QStringLiteral("externes.rpt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    void SetUp() override { ASSERT_TRUE(ZUBLog::CreerFichierLog(dossier.path(), QStringLiteral("externes.rpt"))); }
    void TearDown() override { ZUBLog::Initialiser(); }

    QTemporaryDir dossier;
    TContexteImpression contexte;
};

const QString Fixtures = CheminConstruit("MELIX_TEST_DATA", "/reports/");

// The search path replaced by Chemin for as long as it lives (a folder without LibreOffice: a
// computer where it is not installed).
// An environment variable replaced for a scope (the search path, the temporary folder).
class VariableRemplacee {
public:
    VariableRemplacee(const char* Nom, const QString& Valeur) : FNom(Nom), FAvant(qgetenv(Nom)), FPresente(qEnvironmentVariableIsSet(Nom))
    {
        qputenv(Nom, Valeur.toLocal8Bit());
    }
    // A variable that was not set is unset again, not left empty: LibreOffice, started by the
    // next tests, cannot write its temporary files under an empty TMPDIR.
    ~VariableRemplacee()
    {
        if (FPresente)
            qputenv(FNom, FAvant);
        else
            qunsetenv(FNom);
    }
    VariableRemplacee(const VariableRemplacee&) = delete;
    VariableRemplacee& operator=(const VariableRemplacee&) = delete;

private:
    const char* FNom;
    QByteArray FAvant;
    bool FPresente;
};

class CheminDeRecherche : public VariableRemplacee {
public:
    explicit CheminDeRecherche(const QString& Chemin) : VariableRemplacee("PATH", Chemin) {}
};

class RapportTest : public TIntegrationQR {
public:
    explicit RapportTest(int NbPages) : TIntegrationQR(QStringLiteral("Rapport d'essai")), FNbPages(NbPages) {}
    QString NomClasse() const override { return QStringLiteral("TRapportTest"); }
    void Preparer() override { FPages.clear(); }
    void Executer() override
    {
        for (int i = 1; i <= FNbPages; ++i) {
            QPicture page;
            QPainter p(&page);
            p.drawText(QPointF(50, 100), QStringLiteral("RAPPORT %1 PAGE %2").arg(Param, QString::number(i)));
            p.end();
            FPages << page;
        }
    }
    const QList<QPicture>& Pages() const override { return FPages; }

private:
    int FNbPages;
    QList<QPicture> FPages;
};

// A workbook of two sheets, the second active: "Premiere" holds one row, "Active" Lignes rows
// ("Ligne n" and n) from its cell C3, its first two rows and columns empty. Written as Fichier, an
// Office Open XML workbook of the fewest parts.
void ClasseurDeuxFeuilles(const QString& Fichier, int Lignes)
{
    const auto feuille = [](int Nombre, const char* Texte) {
        QByteArray xml = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
        for (int i = 1; i <= Nombre; ++i) {
            const QByteArray n = QByteArray::number(i), r = QByteArray::number(i + 2);
            xml += R"(<row r=")" + r + R"("><c r="C)" + r + R"(" t="inlineStr"><is><t>)" + Texte + ' ' + n + R"(</t></is></c><c r="D)" + r
                 + R"("><v>)" + n + "</v></c></row>";
        }
        return xml + "</sheetData></worksheet>";
    };
    const QByteArray feuilleXml = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
    const QByteArray relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QList<QPair<const char*, QByteArray>> parties = {
        {"[Content_Types].xml",
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType=")"
             + feuilleXml + R"("/><Override PartName="/xl/worksheets/sheet2.xml" ContentType=")" + feuilleXml + R"("/></Types>)"},
        {"_rels/.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")"
                            + relations + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml", R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")" + relations
                                + R"("><bookViews><workbookView activeTab="1"/></bookViews><sheets><sheet name="Premiere" sheetId="1" r:id="rId1"/><sheet name="Active" sheetId="2" r:id="rId2"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")" + relations
             + R"(/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type=")" + relations
             + R"(/worksheet" Target="worksheets/sheet2.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", feuille(1, "Premiere")},
        {"xl/worksheets/sheet2.xml", feuille(Lignes, "Ligne")}};
    int erreur = 0;
    zip_t* zip = zip_open(QFile::encodeName(Fichier).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    ASSERT_NE(zip, nullptr) << erreur;
    for (const auto& [nom, contenu] : parties) {
        zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, nullptr);
        ASSERT_NE(source, nullptr);
        ASSERT_EQ(zip_source_begin_write(source), 0);
        ASSERT_EQ(zip_source_write(source, contenu.constData(), contenu.size()), contenu.size());
        ASSERT_EQ(zip_source_commit_write(source), 0);
        ASSERT_GE(zip_file_add(zip, nom, source, 0), 0) << zip_strerror(zip);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

} // namespace

TEST_F(Externes, EtatPDFPageParPage)
{
    TImpressionMTE etat(contexte);
    etat.FichierSource = SourcePDF();
    etat.Charger();
    etat.FichierDestination = dossier.filePath(QStringLiteral("sortie.pdf"));
    QStringList progression;
    etat.Imprimer([&](const QString& Texte) { progression << Texte; }, QStringLiteral("Bilan"));
    EXPECT_EQ(progression, (QStringList{QStringLiteral("Bilan (Page 1/2)"), QStringLiteral("Bilan (Page 2/2)"), QStringLiteral("Bilan")}));
    EXPECT_EQ(etat.NbPagesReel(), 2);
    SortieCommande(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                                etat.FichierDestination, dossier.filePath(QStringLiteral("p"))});
    const QImage un(dossier.filePath(QStringLiteral("p-1.png"))), deux(dossier.filePath(QStringLiteral("p-2.png")));
    ASSERT_FALSE(un.isNull());
    ASSERT_FALSE(deux.isNull());
    EXPECT_GT(Encre(un, 0.1, 0.08), 100);
    EXPECT_EQ(Encre(un, 0.9, 0.92), 0);
    EXPECT_GT(Encre(deux, 0.9, 0.92), 100);

    // The label picture shows the first page only.
    etat.DestImp = diNeant;
    etat.Imprimer();
    EXPECT_EQ(etat.NbPagesReel(), 1);
    EXPECT_LT(etat.BitMapEtiquette().pixelColor(12, 12).lightness(), 100);
}

// A landscape page after a portrait one prints landscape on the PDF writer and on the printer, and
// is turned a quarter on the portrait pages of the preview, never stretched.
TEST_F(Externes, PagePaysageDansUnEtatPortrait)
{
    TImpressionMTE etat(contexte);
    etat.FichierSource = SourcePDF(QPoint(0, 0), true);
    etat.Charger();
    etat.FichierDestination = dossier.filePath(QStringLiteral("sortie.pdf"));
    etat.Imprimer();
    EXPECT_EQ(PagesPaysage(etat.FichierDestination), (QList<bool>{false, true}));

    etat.DestImp = diImprimante;
    etat.GestionSpool = true;
    const QString imprime = dossier.filePath(QStringLiteral("imprime.pdf"));
    contexte.Imprimante.Printer().setOutputFileName(imprime);
    // A printer at 1200 dpi: its pages are rendered at a raster resolution of their own, so that
    // the print takes a bounded memory (twice the printer's took 2.2 GB a page).
    contexte.Imprimante.Printer().setResolution(1200);
    EXPECT_EQ(SousLimiteMemoire(512u << 20, [&etat] {
                  etat.Imprimer();
                  return 0;
              }),
              0);
    EXPECT_EQ(PagesPaysage(imprime), (QList<bool>{false, true}));
    // Each page's picture at 300 dpi: at most the A4 page's 3 508 pixels long, at least its length
    // less the printer's margins (a rendering the limit refused left a picture of one pixel).
    const QStringList images = SortieCommande(QStringLiteral("pdfimages"), {QStringLiteral("-list"), imprime}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(images.size(), 2) << images.join(u'\n').toStdString();
    for (const QString& image : images) {
        const QStringList champs = image.simplified().split(u' ');
        const int longueur = std::max(champs.value(3).toInt(), champs.value(4).toInt());
        EXPECT_GT(longueur, 3300) << image.toStdString();
        EXPECT_LE(longueur, 3508) << image.toStdString();
    }
    SortieCommande(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), QStringLiteral("-f"),
                                                QStringLiteral("2"), imprime, dossier.filePath(QStringLiteral("i"))});
    const QImage deuxieme(dossier.filePath(QStringLiteral("i-2.png")));
    ASSERT_FALSE(deuxieme.isNull());
    EXPECT_GT(Encre(deuxieme, 0.06, 0.1), 50);

    // The preview: the square of the landscape page's top left is at the portrait page's top right.
    etat.DestImp = diPrevu;
    etat.Imprimer();
    ASSERT_EQ(contexte.Prevu.PageCount(), 2);
    contexte.Prevu.SetPageNumber(2);
    const QImage apercu = contexte.Prevu.ImagePage();
    EXPECT_LT(apercu.width(), apercu.height());
    EXPECT_GT(Encre(apercu, 0.9, 0.06), 50);
    EXPECT_EQ(Encre(apercu, 0.1, 0.06), 0);
}

TEST_F(Externes, RapportsEnregistresParNom)
{
    ListeIntegrationQR().EnregistrerClasse(QStringLiteral("TRapportTest"),
                                           [] { return std::unique_ptr<TIntegrationQR>(std::make_unique<RapportTest>(2)); });
    ListeIntegrationQR().Ajouter(std::make_unique<RapportTest>(0));
    EXPECT_EQ(ListeIntegrationQR().LibelleIQR(QStringLiteral("trapporttest")), QStringLiteral("Rapport d'essai"));

    TImpressionMTE multi(contexte);
    multi.FichierSource = QStringLiteral("*TRapportTest|X");
    try {
        multi.Charger();
        ADD_FAILURE() << "loaded in multithread mode";
    } catch (const EMoteurImpression& e) {
        EXPECT_EQ(e.CodeErreur(), ceQRNonMultiThread);
    }

    // The registered report (no page) says so on its page.
    TImpressionMTE vide(contexte, false);
    vide.FichierSource = QStringLiteral("*TRapportTest|X");
    vide.Charger();
    EXPECT_TRUE(vide.EtatVide());
    contexte.PDF.FileName = dossier.filePath(QStringLiteral("vide.pdf"));
    vide.Imprimer();
    EXPECT_TRUE(TextePDF(contexte.PDF.FileName).contains(QStringLiteral("(Rapport d'essai : Aucune information à imprimer.)")));

    // Unknown classes are refused; a class known by its maker only prints its own pages.
    TImpressionMTE inconnu(contexte, false);
    inconnu.FichierSource = QStringLiteral("*TAbsent");
    EXPECT_THROW(inconnu.Charger(), EClassNotFound);
}

TEST_F(Externes, RapportCreeParSaClasse)
{
    ListeIntegrationQR().EnregistrerClasse(QStringLiteral("TDeuxPages"), [] {
        auto r = std::make_unique<RapportTest>(2);
        return std::unique_ptr<TIntegrationQR>(std::move(r));
    });
    TImpressionMTE etat(contexte, false);
    etat.FichierSource = QStringLiteral("*TDeuxPages|Y");
    etat.Charger();
    contexte.PDF.FileName = dossier.filePath(QStringLiteral("deux.pdf"));
    etat.Imprimer();
    EXPECT_EQ(etat.NbPagesReel(), 2);
    const QString texte = TextePDF(contexte.PDF.FileName);
    EXPECT_TRUE(texte.contains(QStringLiteral("RAPPORT Y PAGE 1")) && texte.contains(QStringLiteral("RAPPORT Y PAGE 2"))) << texte.toStdString();
}

TEST_F(Externes, ClasseurSansLibreOffice)
{
    auto sans = std::make_unique<CheminDeRecherche>(dossier.path());
    // Deep in a long folder: the frame's label keeps the document's name, whatever its path.
    const QString profond = dossier.filePath(QStringLiteral("Documents du cabinet/").repeated(6));
    ASSERT_TRUE(QDir().mkpath(profond));
    const QString classeur = QDir(profond).filePath(QStringLiteral("Bilan.xlsx"));
    QFile f(classeur);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK");
    f.close();
    TImpressionMTE etat(contexte);
    etat.FichierSource = classeur;
    etat.Macro = QStringLiteral("Calcul;\"\"");
    etat.Charger();
    etat.DestImp = diImprimante;
    try {
        etat.Imprimer();
        ADD_FAILURE() << "printed";
    } catch (const EMoteurImpression& e) {
        EXPECT_EQ(e.CodeErreur(), ceGenerationImpossible);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Excel n'est pas installé sur ce poste.")));
    }
    EXPECT_TRUE(etat.FichierExcelEnPdf().isEmpty());
    // Elsewhere the page of the document prints with its frame, named with a "?" as a document
    // that cannot be drawn here.
    etat.DestImp = diPDF;
    etat.FichierDestination = dossier.filePath(QStringLiteral("bilan.pdf"));
    etat.Imprimer();
    sans.reset();
    const QString texte = TextePDF(etat.FichierDestination);
    EXPECT_TRUE(texte.contains(QStringLiteral("Bilan.xlsx?"))) << texte.toStdString();
}

// A workbook and a text document in OLE frames are drawn by LibreOffice: the printed page holds
// their two pictures, the workbook's cut to the cells it uses. Without LibreOffice each frame is
// named with a "?" and the reason is in the error report.
TEST_F(Externes, DocumentsOleDessinesParLibreOffice)
{
    TImpressionMTE etat(contexte);
    etat.FichierSource = ModeleDocumentsOle(dossier.path());
    {
        const CheminDeRecherche sans(dossier.path());
        etat.Charger();
    }
    ASSERT_EQ(etat.ComposantsOle().size(), 2u);
    for (const TCOle* ole : etat.ComposantsOle()) {
        EXPECT_FALSE(ole->Picture);
        EXPECT_TRUE(ole->Caption.endsWith(u'?')) << ole->Caption.toStdString();
    }
    EXPECT_EQ(Rapport().count(QStringLiteral("LibreOffice n'est pas installé sur ce poste")), 2) << Rapport().toStdString();

    EXIGER_LIBREOFFICE();
    // The caller's recalculation macro runs on the workbook, not on the text document; this
    // workbook lacks it, which is told by name.
    etat.MacroForcerCalculExcel = QStringLiteral("ForcerCalcul");
    etat.Charger();
    for (const TCOle* ole : etat.ComposantsOle())
        ASSERT_TRUE(ole->Picture) << ole->Caption.toStdString() << Rapport().toStdString();
    EXPECT_EQ(Rapport().count(QStringLiteral("ForcerCalcul : macro absente")), 1) << Rapport().toStdString();
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Balance.xlsx\" : ForcerCalcul")));
    const QImage& feuille = *etat.ComposantsOle().front()->Picture;
    const QImage& note = *etat.ComposantsOle().back()->Picture;
    // The sheet's four rows, not the blank A4 page around them; the document's whole first page;
    // the complete sheet, its whole printed page.
    EXPECT_LT(feuille.height(), note.height() / 4) << feuille.width() << "x" << feuille.height();
    EXPECT_GT(note.height(), note.width());
    const QImage complete = FeuilleExcelEnImage(etat.ComposantsOle().front()->NomFichier, false);
    EXPECT_GE(complete.width(), feuille.width());
    EXPECT_GE(complete.height(), feuille.height());
    etat.FichierDestination = dossier.filePath(QStringLiteral("annexe.pdf"));
    etat.Imprimer();
    const QStringList images = SortieCommande(QStringLiteral("pdfimages"), {QStringLiteral("-list"), etat.FichierDestination})
                                   .split(u'\n', Qt::SkipEmptyParts)
                                   .mid(2);
    EXPECT_EQ(images.size(), 2) << images.join(u'\n').toStdString();
    if (qEnvironmentVariableIsSet("MELIX_CAPTURES"))
        SortieCommande(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                                    etat.FichierDestination,
                                                    qEnvironmentVariable("MELIX_CAPTURES") + QStringLiteral("/modele-documents-ole")});
}

// A workbook's picture is its active sheet, here the second, all its 150 rows on one picture cut
// to what they ink (about 17 pixels a row: an A4 page at screen resolution, 1 123 pixels, held 53);
// the complete sheet is that page whole, not cut.
TEST_F(Externes, FeuilleActiveEntiereEnUneImage)
{
    if (ProgrammeLibreOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice n'est pas installé";
    const QString classeur = dossier.filePath(QStringLiteral("Lignes.xlsx"));
    ClasseurDeuxFeuilles(classeur, 150);
    const QImage plage = FeuilleExcelEnImage(classeur, true);
    EXPECT_GT(plage.height(), 140 * 17) << plage.width() << "x" << plage.height();
    EXPECT_LT(plage.height(), 160 * 17) << plage.width() << "x" << plage.height();
    const QImage complete = FeuilleExcelEnImage(classeur, false);
    EXPECT_GE(complete.height(), plage.height());
    EXPECT_GE(complete.width(), plage.width());
    EXPECT_LT(complete.height(), 160 * 17);
    if (qEnvironmentVariableIsSet("MELIX_CAPTURES")) {
        plage.save(qEnvironmentVariable("MELIX_CAPTURES") + QStringLiteral("/feuille-active-150-lignes.png"));
        complete.save(qEnvironmentVariable("MELIX_CAPTURES") + QStringLiteral("/feuille-active-complete.png"));
    }
}

// A workbook état is turned into a PDF once, after its macro: one the workbook does not hold (a
// macro of VBA only is the same to LibreOffice) is named in the error report and the workbook
// prints with its saved values; a macro for interaction only does not run without it.
TEST_F(Externes, ClasseurEtMacroAbsenteNommee)
{
    EXIGER_LIBREOFFICE();
    const QString classeur = dossier.filePath(QStringLiteral("Balance.xlsx"));
    ASSERT_TRUE(QFile::copy(Fixtures + QStringLiteral("Balance.xlsx"), classeur));
    TImpressionMTE etat(contexte);
    etat.FichierSource = classeur;
    etat.Macro = QStringLiteral("Module1.MiseAJourSoldes;2024;\"\";;");
    etat.ExecutionMacro = emInteraction;
    EXPECT_TRUE(etat.AppelsMacro(false).isEmpty());
    EXPECT_EQ(etat.AppelsMacro(true), (QList<QStringList>{{QStringLiteral("Module1.MiseAJourSoldes"), QStringLiteral("2024"), QString()}}));
    etat.ExecutionMacro = emImpression;
    // Every start of LibreOffice counted by a launcher first on the search path: one conversion,
    // the page's frame left undrawn while the PDF replaces it.
    const QString lanceurs = dossier.filePath(QStringLiteral("lanceurs"));
    ASSERT_TRUE(QDir().mkpath(lanceurs));
    QFile lanceur(lanceurs + QStringLiteral("/soffice"));
    ASSERT_TRUE(lanceur.open(QIODevice::WriteOnly));
    lanceur.write(QStringLiteral("#!/bin/sh\necho >> '%1'\nexec '%2' \"$@\"\n")
                      .arg(dossier.filePath(QStringLiteral("demarrages")), ProgrammeLibreOffice())
                      .toLocal8Bit());
    lanceur.close();
    ASSERT_TRUE(lanceur.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Files of the document's name and of its PDF's already in the temporary folder are somebody
    // else's: the conversion works on its own copy, makes its own PDF and leaves them as they were.
    const QString temp = dossier.filePath(QStringLiteral("temp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    QFile autre(temp + QStringLiteral("/Balance.xlsx"));
    ASSERT_TRUE(autre.open(QIODevice::WriteOnly));
    autre.write("autre classeur");
    autre.close();
    QFile autrePdf(temp + QStringLiteral("/Balance.pdf"));
    ASSERT_TRUE(autrePdf.open(QIODevice::WriteOnly));
    autrePdf.write("autre PDF");
    autrePdf.close();
    {
        const CheminDeRecherche compte(lanceurs + u':' + qEnvironmentVariable("PATH"));
        const VariableRemplacee dossierTemporaire("TMPDIR", temp);
        etat.Charger();
        etat.FichierDestination = dossier.filePath(QStringLiteral("balance.pdf"));
        etat.Imprimer();
    }
    QFile demarrages(dossier.filePath(QStringLiteral("demarrages")));
    ASSERT_TRUE(demarrages.open(QIODevice::ReadOnly));
    EXPECT_EQ(demarrages.readAll().count('\n'), 1);
    ASSERT_TRUE(autre.open(QIODevice::ReadOnly));
    EXPECT_EQ(autre.readAll(), "autre classeur");
    ASSERT_TRUE(autrePdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(autrePdf.readAll(), "autre PDF");
    ASSERT_FALSE(etat.FichierExcelEnPdf().isEmpty()) << Rapport().toStdString();
    // The engine's PDF is its owner's only.
    EXPECT_EQ(QFileInfo(QFileInfo(CheminWindows::VersLocal(etat.FichierExcelEnPdf())).absolutePath()).permissions()
                  & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup),
              QFile::Permissions());
    EXPECT_TRUE(TextePDF(CheminWindows::VersLocal(etat.FichierExcelEnPdf())).contains(QStringLiteral("Fournisseurs")));
    EXPECT_EQ(SortieCommande(QStringLiteral("pdfimages"), {QStringLiteral("-list"), etat.FichierDestination}).split(u'\n', Qt::SkipEmptyParts).size(),
              3);
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Module1.MiseAJourSoldes : macro absente du document"))) << Rapport().toStdString();
    // The workbook's own update macros are run only when it has them: their absence is no error.
    EXPECT_FALSE(Rapport().contains(QStringLiteral("RecalculClasseur")));
}

namespace {

// A workbook "Etat.xlsx" in the folder of dossier Dossier of the test, its one figure Montant,
// made by LibreOffice from a CSV text.
QString ClasseurDuDossier(const QTemporaryDir& Racine, const QString& Dossier, const QString& Montant)
{
    const QString source = Racine.filePath(Dossier + QStringLiteral("-source"));
    const QString cible = Racine.filePath(Dossier);
    if (!QDir().mkpath(source) || !QDir().mkpath(cible))
        return {};
    QFile csv(source + QStringLiteral("/Etat.csv"));
    if (!csv.open(QIODevice::WriteOnly) || csv.write(QStringLiteral("Compte,Solde\n401000,%1\n").arg(Montant).toUtf8()) < 0)
        return {};
    csv.close();
    SortieCommande(ProgrammeLibreOffice(), {QStringLiteral("-env:UserInstallation=file://") + Racine.filePath(QStringLiteral("profil")),
                                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xlsx"),
                                            QStringLiteral("--outdir"), cible, csv.fileName()});
    const QString classeur = cible + QStringLiteral("/Etat.xlsx");
    return QFileInfo::exists(classeur) ? classeur : QString();
}

// The first page of a printed PDF as a small picture.
QByteArray ImagePage(const QString& Pdf)
{
    QProcess rendu;
    rendu.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-f"), QStringLiteral("1"),
                                             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-gray"), Pdf});
    rendu.waitForFinished(-1);
    return rendu.readAllStandardOutput();
}

} // namespace

// Two dossiers' workbooks of one name printed by two engines: each engine prints its own
// dossier's figures, also once the other engine has converted its own; the converted PDFs go
// with their engines.
TEST_F(Externes, ClasseursDeMemeNomDeDeuxDossiers)
{
    EXIGER_LIBREOFFICE();
    const QString classeurA = ClasseurDuDossier(dossier, QStringLiteral("DOSSIERA"), QStringLiteral("1111"));
    const QString classeurB = ClasseurDuDossier(dossier, QStringLiteral("DOSSIERB"), QStringLiteral("2222"));
    ASSERT_FALSE(classeurA.isEmpty() || classeurB.isEmpty());
    QString pdfA, pdfB;
    {
        TImpressionMTE etatA(contexte), etatB(contexte);
        etatA.FichierSource = classeurA;
        etatB.FichierSource = classeurB;
        const auto imprimer = [this](TImpressionMTE& Etat, const QString& Nom) {
            Etat.Charger();
            Etat.FichierDestination = dossier.filePath(Nom);
            Etat.Imprimer();
            return ImagePage(Etat.FichierDestination);
        };
        const QByteArray premiereA = imprimer(etatA, QStringLiteral("a1.pdf"));
        const QByteArray pageB = imprimer(etatB, QStringLiteral("b.pdf"));
        const QByteArray secondeA = imprimer(etatA, QStringLiteral("a2.pdf"));
        pdfA = CheminWindows::VersLocal(etatA.FichierExcelEnPdf());
        pdfB = CheminWindows::VersLocal(etatB.FichierExcelEnPdf());
        ASSERT_FALSE(pdfA.isEmpty() || pdfB.isEmpty()) << Rapport().toStdString();
        EXPECT_NE(pdfA, pdfB);
        EXPECT_TRUE(TextePDF(pdfA).contains(QStringLiteral("1111"))) << TextePDF(pdfA).toStdString();
        EXPECT_TRUE(TextePDF(pdfB).contains(QStringLiteral("2222"))) << TextePDF(pdfB).toStdString();
        EXPECT_FALSE(premiereA.isEmpty());
        EXPECT_EQ(secondeA, premiereA) << "the second print of A is not A's page";
        EXPECT_NE(pageB, premiereA);
    }
    EXPECT_FALSE(QFileInfo::exists(pdfA));
    EXPECT_FALSE(QFileInfo::exists(pdfB));
}

// A workbook état whose macro is VBA (an .xlsm written by the test, its modules' source in its VBA
// project): LibreOffice's VBA support runs it with the état's argument before the PDF is made,
// and the PDF holds what it wrote; the workbook's own opening macro is not one the état names
// and does not run.
TEST_F(Externes, MacroVBADuClasseurExecutee)
{
    EXIGER_LIBREOFFICE();
    const auto ecrire = [this](const QString& Nom, const QByteArray& Code) {
        QFile source(dossier.filePath(Nom));
        return source.open(QIODevice::WriteOnly) && source.write(Code) == Code.size() ? source.fileName() : QString();
    };
    const QString module = ecrire(QStringLiteral("Module1.bas"), "Sub Remplir(Texte As String)\n    Range(\"B2\").Value = Texte & \"-VBA\"\nEnd Sub\n");
    const QString ouverture =
        ecrire(QStringLiteral("ThisWorkbook.bas"), "Private Sub Workbook_Open()\n    Worksheets(1).Range(\"C3\").Value = \"OUVERTURE\"\nEnd Sub\n");
    ASSERT_FALSE(module.isEmpty() || ouverture.isEmpty());
    const QString classeur = dossier.filePath(QStringLiteral("Soldes.xlsm"));
    QProcess ecriture;
    ecriture.start(QStringLiteral("python3"), {CheminConstruit("MELIX_CLASSEUR_VBA"), classeur, module, ouverture});
    ASSERT_TRUE(ecriture.waitForFinished(60000) && ecriture.exitCode() == 0) << ecriture.readAllStandardError().toStdString();
    TImpressionMTE etat(contexte);
    etat.FichierSource = classeur;
    etat.Macro = QStringLiteral("Module1.Remplir;BONJOUR");
    etat.Charger();
    etat.FichierDestination = dossier.filePath(QStringLiteral("soldes.pdf"));
    etat.Imprimer();
    ASSERT_FALSE(etat.FichierExcelEnPdf().isEmpty()) << Rapport().toStdString();
    const QString texte = TextePDF(CheminWindows::VersLocal(etat.FichierExcelEnPdf()));
    EXPECT_TRUE(texte.contains(QStringLiteral("BONJOUR-VBA"))) << texte.toStdString() << Rapport().toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("OUVERTURE"))) << texte.toStdString();
    EXPECT_FALSE(Rapport().contains(QStringLiteral("Module1.Remplir"))) << Rapport().toStdString();
}
