// The print layer: the printable frame, the PDF writer (page sizes, bookmarks, producer,
// compression, protection), the preview printer, the document operations and the rich-text
// wrapper's sharing of an open job.

#include "OutilsPDF.h"
#include "InterfaceScenario.h"
#include "U_EnveloppeImprimante.h"
#include "U_EtatBandes.h"
#include "U_Impression.h"
#include "U_OperationsDocument.h"
#include "U_ServicesImpression.h"
#include "U_UtilsDivers.h"
#include "U_ZUBImpression.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"

#include <TStringList.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// Drives the print layer's destinations and checks what each one produced: PDF files are read back
// with tools such as qpdf, the preview through its recorded pages and pixels, and the printer
// through a QPrinter that writes to a file. DebutDocument, NouvellePage and FinDocument choose the
// target from the destination and the context, so the tests call them in that order. The PDF
// protection, the log, the command-line settings and the installed services are shared by the
// whole process; tests that change them reset them, partly through their fixtures.
struct CasCadre {
    const char* nom;
    TMesuresPeripherique m;
    int gauche, haut, droite, bas;
};

// 600 dpi, A4: 6 mm is 142 pixels.
TEST(CadreImprimable, GardeSixMillimetresOuLaMargeDeLImprimante)
{
    // Measures are sheet size, offset of the printable area, its size, then resolution. The frame
    // is counted from the corner of the printable area, so the printer's own margin is deducted: 4
    // mm is 95 pixels, 142 - 95 leaves 47, and the right edge is 4771 - 47 = 4724. At 10 mm, 142 -
    // 236 is negative and becomes 0.
    const CasCadre cas[] = {
        {"marges nulles", {4961, 7016, 0, 0, 4961, 7016, 600, 600}, 142, 142, 4961 - 142, 7016 - 142},
        {"marge de 4 mm", {4961, 7016, 95, 95, 4961 - 190, 7016 - 190, 600, 600}, 47, 47, 4771 - 47, 6826 - 47},
        // An unprintable margin wider than 6 mm: the frame starts at 0 on that side.
        {"marge de 10 mm", {4961, 7016, 236, 236, 4961 - 472, 7016 - 472, 600, 600}, 0, 0, 4489, 6544},
    };
    for (const CasCadre& c : cas) {
        const TInfosMargesImp f = CalculerCadreImprimable(c.m);
        EXPECT_EQ(f.Page.Left, c.gauche) << c.nom;
        EXPECT_EQ(f.Page.Top, c.haut) << c.nom;
        EXPECT_EQ(f.Page.Right, c.droite) << c.nom;
        EXPECT_EQ(f.Page.Bottom, c.bas) << c.nom;
        // The width is right minus left, with no extra pixel: 4819 - 142 = 4677 in the first case.
        EXPECT_EQ(f.Largeur, c.droite - c.gauche) << c.nom;
        EXPECT_EQ(f.Hauteur, c.bas - c.haut) << c.nom;
    }
}

// The protection is shared by the process, so it is put back to its defaults on both sides of each
// test; otherwise a firm's setting or a switch from one test would reach the next.
class PDF : public ::testing::Test {
protected:
    void SetUp() override { InitialiserProtectionPDF(); }
    void TearDown() override { InitialiserProtectionPDF(); }
    QString Fichier(const QString& nom) const { return dossier.filePath(nom); }
    // GoogleTest builds a new fixture object for each test, so the folder is not shared between
    // tests.
    QTemporaryDir dossier;
};

TEST_F(PDF, PagesDeLOrientationSignetsEtProducteur)
{
    TContexteImpression c;
    TWPPDFPrinterOrientable w;
    w.FileName = Fichier(QStringLiteral("a.pdf"));
    ASSERT_EQ(w.Marge(), 23);
    // The writer is passed to each of the three operations, as it is the diPDF target and belongs
    // to the test.
    DebutDocument(c, diPDF, poPortrait, QStringLiteral("Essai"), &w);
    EXPECT_EQ(w.LargeurPageEnCours(), 794);
    EXPECT_EQ(w.HauteurPageEnCours(), 1124);
    w.Canvas()->drawText(100, 100, QStringLiteral("première page"));
    w.CreerSignet(QStringLiteral("Début"));
    // The new orientation takes effect with the next page. The first page keeps its portrait size,
    // as the two sizes read back below confirm.
    w.Orientation = poLandscape;
    NouvellePage(c, diPDF, &w);
    EXPECT_EQ(w.LargeurPageEnCours(), 1124);
    w.Canvas()->drawText(100, 100, QStringLiteral("seconde page"));
    w.CreerSignet(QStringLiteral("Suite"));
    FinDocument(c, diPDF, &w);

    // 794 x 1124 pixels at 96 per inch, in whole points.
    const QString infos = InfosPDF(w.FileName).simplified();
    EXPECT_TRUE(infos.contains(QStringLiteral("Pages: 2"))) << qPrintable(infos);
    EXPECT_TRUE(infos.contains(QStringLiteral("Producer: ZUB-GROUPE"))) << qPrintable(infos);
    // 794 x 72 / 96 is 595.5, rounded to 596; 1124 x 72 / 96 is exactly 843.
    EXPECT_TRUE(infos.contains(QStringLiteral("Page 1 size: 596 x 843 pts"))) << qPrintable(infos);
    EXPECT_TRUE(infos.contains(QStringLiteral("Page 2 size: 843 x 596 pts"))) << qPrintable(infos);
    // The bookmarks are read from the outline that qpdf prints as JSON, one title for each
    // CreerSignet.
    const QString plan = SortieCommande(QStringLiteral("qpdf"), {QStringLiteral("--json"),
                                        QStringLiteral("--json-key=outlines"), w.FileName});
    EXPECT_TRUE(plan.contains(QStringLiteral("\"title\": \"Début\""))) << qPrintable(plan);
    EXPECT_TRUE(plan.contains(QStringLiteral("\"title\": \"Suite\""))) << qPrintable(plan);
    EXPECT_TRUE(TextePDF(w.FileName).contains(QStringLiteral("seconde page")));
}

TEST_F(PDF, FluxNonCompressesSurDemande)
{
    TWPPDFPrinterOrientable w;
    w.FileName = Fichier(QStringLiteral("b.pdf"));
    w.CompresserFlux = false;
    w.BeginDoc();
    w.Canvas()->drawText(100, 100, QStringLiteral("texte"));
    w.EndDoc();
    QFile f(w.FileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // FlateDecode is the filter name a PDF writes in the dictionary of a deflated stream, so its
    // absence from the raw bytes shows that no stream was compressed that way.
    EXPECT_FALSE(f.readAll().contains("/FlateDecode"));
}

// One setting of the firm with the password that goes with it. When chiffre is true, the owner
// password and the permissions are checked as well.
struct CasProtection {
    const char* reglage;
    const char* motDePasse;
    bool chiffre;
    const char* attendu;  // in qpdf --show-encryption's output
};

// The firm's setting decides the owner password, the encryption and the key length.
TEST_F(PDF, ProtectionDuCabinet)
{
    // R is the revision of the PDF encryption: 3 goes with 128-bit keys here, 2 with 40-bit ones.
    // "P" without a password still encrypts; "N" leaves the file open even though a password is
    // given.
    const CasProtection cas[] = {
        {"P", "Secret9", true, "R = 3"},
        {"P", "", true, "R = 3"},
        {"N", "Secret9", false, "File is not encrypted"},
    };
    for (const CasProtection& c : cas) {
        AppliquerProtectionPDFCabinet(QString::fromUtf8(c.reglage), QString::fromUtf8(c.motDePasse));
        TWPPDFPrinterOrientable w;
        w.FileName = Fichier(QStringLiteral("p.pdf"));
        // The writer receives the protection as it stands now, so the firm's setting has to be
        // applied before this line.
        w.Protection = ProtectionPDF();
        w.BeginDoc();
        w.EndDoc();
        const QString proprietaire = ProtectionPDF().MotDePasseProprietaire;
        // The file is opened with the owner password, so that qpdf can confirm which of the two
        // passwords it was given.
        const QString sortie = ChiffrementPDF(w.FileName, proprietaire);
        EXPECT_TRUE(sortie.contains(QString::fromUtf8(c.attendu))) << c.reglage << qPrintable(sortie);
        if (c.chiffre) {
            // An empty password falls back on the built-in one; the test on the first character
            // tells the two cases apart.
            EXPECT_EQ(proprietaire, *c.motDePasse ? QString::fromUtf8(c.motDePasse) : QStringLiteral("KQWJ"));
            EXPECT_TRUE(sortie.contains(QStringLiteral("Supplied password is owner password"))) << qPrintable(sortie);
            EXPECT_TRUE(sortie.contains(QStringLiteral("modify other: not allowed"))) << qPrintable(sortie);
            EXPECT_TRUE(sortie.contains(QStringLiteral("print high resolution: allowed"))) << qPrintable(sortie);
        }
    }
}

// Without a call to AppliquerProtectionPDFCabinet the defaults set by the fixture apply:
// encrypted, with the built-in owner password, but at revision 2 instead of the 3 that the firm's
// setting gives.
TEST_F(PDF, CleDeQuaranteBitsParDefaut)
{
    TWPPDFPrinterOrientable w;
    w.FileName = Fichier(QStringLiteral("d.pdf"));
    w.Protection = ProtectionPDF();
    w.BeginDoc();
    w.EndDoc();
    const QString sortie = ChiffrementPDF(w.FileName, QStringLiteral("KQWJ"));
    EXPECT_TRUE(sortie.contains(QStringLiteral("R = 2"))) << qPrintable(sortie);
    EXPECT_TRUE(sortie.contains(QStringLiteral("Supplied password is owner password"))) << qPrintable(sortie);
}

// The command-line switches: "/CRYPTER-" leaves exported files unencrypted, "/COMPRESSPDF-" their
// streams uncompressed.
TEST_F(PDF, InterrupteursDeLaLigneDeCommande)
{
    // The order matters: the switches are loaded first, the protection is then initialised from
    // them, and the writer is created last because it has its compression setting from the start.
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/CRYPTER-"), QStringLiteral("/COMPRESSPDF-")});
    InitialiserProtectionPDF();
    TWPPDFPrinterOrientable w;
    w.FileName = Fichier(QStringLiteral("s.pdf"));
    w.Protection = ProtectionPDF();
    EXPECT_FALSE(w.CompresserFlux);
    w.BeginDoc();
    w.EndDoc();
    // The switches are dropped before the protection is initialised again below; otherwise
    // "/CRYPTER-" would still apply and the final check would fail.
    ZUBParametre::Finaliser();
    EXPECT_TRUE(ChiffrementPDF(w.FileName).contains(QStringLiteral("File is not encrypted")));
    InitialiserProtectionPDF();
    EXPECT_TRUE(ProtectionPDF().Contient(wpEncryptFile));
}

// Passwords of the RC4 revisions are PDFDocEncoding: the Latin-1 bytes of « élève » open the file
// as its owner, at 40 and at 128 bits; a character that encoding lacks is refused.
TEST_F(PDF, MotsDePasseAccentuesEnPDFDocEncoding)
{
    // The password goes through a file because qpdf must receive the exact Latin-1 bytes, and a
    // command argument would be encoded on the way.
    QFile octets(Fichier(QStringLiteral("mdp.txt")));
    ASSERT_TRUE(octets.open(QIODevice::WriteOnly));
    // A hexadecimal escape runs on as long as hexadecimal digits follow; "l" and "v" are not
    // digits, so each escape gives a single byte, E9 and E8.
    octets.write("\xe9l\xe8ve\n");
    // Closing writes the buffered bytes out before qpdf reads the file.
    octets.close();
    for (TWPDFSecurity securite : {wpp40bit, wpp128bit}) {
        TWPPDFPrinterOrientable w;
        w.FileName = Fichier(QStringLiteral("e.pdf"));
        w.Protection = ProtectionPDF();
        w.Protection.Securite = securite;
        // Only this writer's protection is changed; the next turn starts again from the shared
        // one.
        w.Protection.MotDePasseProprietaire = QStringLiteral("élève");
        w.BeginDoc();
        w.EndDoc();
        // The bytes mode makes qpdf use the password as it is in the file, without trying other
        // encodings.
        const QString sortie = SortieCommande(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), QStringLiteral("--password-mode=bytes"),
                                                                       QStringLiteral("--password-file=") + octets.fileName(), w.FileName});
        EXPECT_TRUE(sortie.contains(QStringLiteral("Supplied password is owner password"))) << securite << qPrintable(sortie);
    }
    TWPPDFPrinterOrientable w;
    w.FileName = Fichier(QStringLiteral("refus.pdf"));
    w.Protection = ProtectionPDF();
    // The "é" exists in PDFDocEncoding, the check mark does not, so it alone causes the refusal.
    w.Protection.MotDePasseProprietaire = QStringLiteral("clé ✓");
    w.BeginDoc();
    // The refusal comes when the document is ended; BeginDoc accepts the password without
    // complaint.
    EXPECT_THROW(w.EndDoc(), EMoteurImpression);
}

TEST_F(PDF, FichierImpossibleACreer)
{
    TWPPDFPrinterOrientable w;
    w.FileName = Fichier(QStringLiteral("absent/x.pdf"));
    // The missing folder is noticed when the document is begun, and the failed start must not
    // leave the writer marked as printing.
    EXPECT_THROW(w.BeginDoc(), EMoteurImpression);
    EXPECT_FALSE(w.Printing());
}

// Mended: the core asked the reports for the owner password and always got "".
TEST(ServicesImpression, LeMotDePasseProprietaireEnVigueur)
{
    InstallerServicesImpression();
    // The service must follow later changes of the setting, so it is asked again after each one: a
    // firm's password, none, then the built-in one.
    AppliquerProtectionPDFCabinet(QStringLiteral("P"), QStringLiteral("Cabinet1"));
    EXPECT_EQ(MotDePassePDF(), QStringLiteral("Cabinet1"));
    AppliquerProtectionPDFCabinet(QStringLiteral("N"), QString());
    EXPECT_EQ(MotDePassePDF(), QString());
    InitialiserProtectionPDF();
    EXPECT_EQ(MotDePassePDF(), QStringLiteral("KQWJ"));
    // Removes the installed services so that they do not remain for the tests that follow.
    DefinirServicesRapports(nullptr);
}

TEST(Prevu, PagesEnregistreesSelectionEtDessinALaSelection)
{
    TPrinterPrevu p;
    EXPECT_EQ(p.LeftWaste(), 19);
    // BeginDoc opens the first page itself, so the two NewPage calls make three pages.
    p.BeginDoc();
    EXPECT_EQ(p.Status(), mpBusy);
    p.Canvas()->fillRect(QRect(0, 0, 10, 10), Qt::black);
    p.NewPage();
    p.NewPage();
    EXPECT_EQ(p.PageCount(), 3);
    p.EndDoc();
    EXPECT_EQ(p.Status(), mpFinished);
    // Ending the document selects page 1 again, although the last page drawn was the third.
    EXPECT_EQ(p.PageNumber(), 1);
    EXPECT_EQ(p.ImagePage().pixelColor(5, 5), QColor(Qt::black));
    p.SetPageNumber(4);  // out of range: ignored
    EXPECT_EQ(p.PageNumber(), 1);

    int appels = 0;
    // Called when a page is selected, with a painter on the displayed image; one selection gives
    // one call.
    p.SurChangementDePage = [&](QPainter& c) {
        ++appels;
        c.fillRect(QRect(20, 20, 10, 10), Qt::red);
    };
    p.SetPageNumber(2);
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(p.ImagePage().pixelColor(25, 25), QColor(Qt::red));
    // What the event draws is shown, not recorded: page 1 keeps only its own content.
    p.SurChangementDePage = nullptr;
    p.SetPageNumber(1);
    EXPECT_EQ(p.ImagePage().pixelColor(25, 25), QColor(Qt::white));

    QTemporaryDir d;
    p.SetPageNumber(2);
    // The name is a prefix: each page is written to its own file, from etat_pg1.svg to
    // etat_pg3.svg.
    p.SauverEtatEMF(d.filePath(QStringLiteral("etat")));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(QFile::exists(d.filePath(QStringLiteral("etat_pg%1.svg").arg(i))));
    // Saving all the pages leaves the selected page unchanged.
    EXPECT_EQ(p.PageNumber(), 2);

    // A new document cleans the finished one up.
    p.BeginDoc();
    // One page and not four: the three pages of the finished document are gone before the new one
    // opens.
    EXPECT_EQ(p.PageCount(), 1);
    p.EndDoc();
    EXPECT_EQ(p.PageCount(), 1);
}

TEST(Prevu, PaysageEtSansFenetre)
{
    TPrinterPrevu p;
    p.SetOrientation(poLandscape);
    EXPECT_EQ(p.LargeurPage(), 1078);
    // 38 is twice the 19 pixels that LeftWaste gives, added to the drawable height of 748.
    EXPECT_EQ(p.TotalHauteurPage(), 748 + 38);
    bool montre = false;
    // Preview calls this handler, so the request can be checked without opening a window.
    p.OnPreview = [&] { montre = true; };
    p.Preview();
    EXPECT_TRUE(montre);
}

TEST(OperationsDocument, DestinationSansCanvas)
{
    TContexteImpression c;
    for (TDestinationImpression d : {diFichiers, diFenModif}) {
        // Caught by hand instead of with EXPECT_THROW, because the error's code and message are
        // checked too.
        try {
            DebutDocument(c, d, poPortrait, QString());
            // Reached only when DebutDocument returns without raising.
            ADD_FAILURE();
        } catch (const EMoteurImpression& e) {
            EXPECT_EQ(e.CodeErreur(), ceAutreErreur);
            // The message quotes the destination's number, so it differs between the two turns of
            // the loop.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("La destination d'impression n'est pas correcte (%1) !")
                                                 .arg(int(d))))
                << qPrintable(e.Message());
        }
        EXPECT_THROW(NouvellePage(c, d), EMoteurImpression);
        EXPECT_THROW(FinDocument(c, d), EMoteurImpression);
    }
    // diNeant is accepted, unlike the two destinations above: its pages go to the context's second
    // preview, in the orientation asked for.
    DebutDocument(c, diNeant, poLandscape, QString());
    NouvellePage(c, diNeant);
    FinDocument(c, diNeant);
    EXPECT_EQ(c.SecondPrevu.PageCount(), 2);
    EXPECT_EQ(c.SecondPrevu.LargeurPage(), 1078);
}

// The printer writes to a PDF file here, so that no print queue is needed.
TEST(Imprimante, LeTexteRicheRejointLeTravailOuvert)
{
    QTemporaryDir d;
    TImprimante imp;
    imp.Printer().setOutputFileName(d.filePath(QStringLiteral("imp.pdf")));
    TSpecialPrinterWrapper enveloppe(imp);

    // With no job open the wrapper starts one of its own and reports it as separate, so its EndDoc
    // also closes the printer.
    enveloppe.BeginDoc(QStringLiteral("seul"));
    EXPECT_TRUE(enveloppe.ImpressionSeparee());
    EXPECT_GT(imp.InfosMargesImp().Largeur, 0);
    enveloppe.EndDoc();
    EXPECT_FALSE(imp.Printing());

    imp.BeginDoc(poPortrait, QStringLiteral("état"));
    imp.SetCopies(3);  // ignored while printing
    EXPECT_EQ(imp.Copies(), 1);
    // A job is already open, so the wrapper joins it. Its EndDoc must then leave the printer
    // running, or the rest of the report would be lost.
    enveloppe.BeginDoc(QStringLiteral("texte"));
    EXPECT_FALSE(enveloppe.ImpressionSeparee());
    enveloppe.EndDoc();
    EXPECT_TRUE(imp.Printing());
    // Beginning again aborts the open job first.
    imp.BeginDoc(poLandscape, QStringLiteral("autre"));
    EXPECT_TRUE(imp.Printing());
    imp.EndDoc();
}

// The three transfers of printer settings: what the destination takes, the trace line written
// first, and the error shown (raised again or not).
class ZUBImpressionTest : public ::testing::Test {
protected:
    // The log is started afresh around each test, so that DerniereTrace reads only lines written
    // by that test.
    void SetUp() override { ZUBLog::Initialiser(); }
    void TearDown() override { ZUBLog::Initialiser(); }
    // Copies the cached log lines and returns the last, or an empty string when there are none.
    // The tests compare it whole, so the transfer's own line must be the latest one.
    static QString DerniereTrace()
    {
        TStringList cache;
        ZUBLog::AjouterErreursEnCache(cache);
        return cache.Count() > 0 ? cache[cache.Count() - 1] : QString();
    }
    // A report whose printer was prepared on a PDF file.
    static TEtatBandes EtatPrepare(const QString& Fichier)
    {
        TEtatBandes e;
        TPeripheriqueImpression p;
        p.Format = QPrinter::PdfFormat;
        p.FichierSortie = Fichier;
        p.MiseEnPage = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        // Storing a device here is what makes the report count as prepared.
        e.Impression.Imprimante = p;
        return e;
    }
    QTemporaryDir dossier;
};

TEST_F(ZUBImpressionTest, DUneImprimanteAUneAutreOuAUnEtat)
{
    QPrinter source;
    source.setOutputFileName(dossier.filePath(QStringLiteral("source.pdf")));
    source.setPageOrientation(QPageLayout::Landscape);
    source.setCopyCount(3);

    QPrinter imprimante;
    // Between two printers the orientation, output file, copies and printer name all follow.
    ZUBImpression::TransfererParamImpression(source, imprimante);
    EXPECT_EQ(DerniereTrace(), "TRACE|TransfererParamImpression");
    EXPECT_EQ(imprimante.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(imprimante.outputFileName(), source.outputFileName());
    EXPECT_EQ(imprimante.copyCount(), 3);
    EXPECT_EQ(imprimante.printerName(), source.printerName());

    TEtatBandes etat;
    EXPECT_FALSE(etat.Impression.ImprimantePreparee());
    ZUBImpression::TransfererParamImpression(source, etat);
    EXPECT_EQ(DerniereTrace(), "TRACE|QRReprendreParametres -> PrinterSrc, QuickRepDst");
    // ASSERT stops the test here when nothing was prepared, since the lines below go through
    // Imprimante.
    ASSERT_TRUE(etat.Impression.ImprimantePreparee());
    EXPECT_EQ(etat.Impression.Imprimante->FichierSortie, source.outputFileName());
    EXPECT_EQ(etat.Impression.Imprimante->MiseEnPage.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(etat.Impression.IndexImprimante, source.printerName());
    EXPECT_EQ(etat.Impression.Copies, 3);
    // The report's page layout is its own.
    EXPECT_EQ(etat.Orientation, poPortrait);
}

TEST_F(ZUBImpressionTest, DUnEtatAUnAutre)
{
    TEtatBandes source = EtatPrepare(dossier.filePath(QStringLiteral("source.pdf")));
    source.Orientation = poLandscape;
    source.Impression.IndexImprimante = QStringLiteral("Bureau");
    // 100 x 150 mm is no standard size, so the transfer has to carry the dimensions, not just an
    // identifier.
    source.Impression.Papier = QPageSize(QSizeF(100, 150), QPageSize::Millimeter);
    source.Impression.Copies = 2;
    source.Impression.Bac = QPrinter::Manual;
    source.Impression.PremierePage = 2;
    source.Impression.DernierePage = 3;

    TEtatBandes destination;
    ZUBImpression::TransfererParamImpression(source, destination);
    EXPECT_EQ(DerniereTrace(), "TRACE|QRReprendreParametres -> QuickRepSrc, QuickRepDst");
    const TReglagesEtat& r = destination.Impression;
    // Between two reports the orientation is copied as well, unlike a transfer from a printer.
    EXPECT_EQ(destination.Orientation, poLandscape);
    EXPECT_EQ(r.IndexImprimante, "Bureau");
    EXPECT_EQ(r.Papier.id(), QPageSize::Custom);
    EXPECT_EQ(r.Papier.size(QPageSize::Millimeter), QSizeF(100, 150));
    EXPECT_EQ(r.Copies, 2);
    EXPECT_EQ(r.Bac, QPrinter::Manual);
    EXPECT_EQ(r.PremierePage, 2);
    EXPECT_EQ(r.DernierePage, 3);
    ASSERT_TRUE(r.ImprimantePreparee());
    EXPECT_EQ(r.Imprimante->FichierSortie, source.Impression.Imprimante->FichierSortie);
}

// One way for the transfer to fail, with the full text that the error dialog must show.
struct CasErreurTransfert {
    const char* nom;
    bool prepare;  // the source report's printer was prepared, for a queue removed since
    const char* message;
};

// Between reports an error is shown and not raised; the destination is left as it was.
TEST_F(ZUBImpressionTest, ErreursEntreEtatsMontreesSansEtreRelevees)
{
    const CasErreurTransfert cas[] = {
        {"édition non préparée", false,
         "Erreur lors de la lecture des informations de l'imprimante ! (QRReprendreParametres : "
         "\"QRReprendreParametres : édition source non préparée !\")"},
        {"imprimante disparue", true,
         "Erreur lors de la lecture des informations de l'imprimante ! (QRReprendreParametres : "
         "\"imprimante \"Disparue\" introuvable\")"},
    };
    for (const CasErreurTransfert& c : cas) {
        auto scenario = std::make_unique<TInterfaceScenario>();
        // The guard takes ownership of the scenario; this pointer stays usable as long as the
        // guard lives, until the end of the loop's turn.
        TInterfaceScenario* s = scenario.get();
        TGardeInterfaceUtilisateur garde(std::move(scenario));
        // The answer is set up before the transfer, which shows its error in a dialog.
        s->Repondre(mrOk);
        TEtatBandes source;
        if (c.prepare) {
            source = EtatPrepare(QString());
            // The native format makes the printer be looked up by name, and no queue called
            // "Disparue" is found.
            source.Impression.Imprimante->Format = QPrinter::NativeFormat;
            source.Impression.Imprimante->NomImprimante = QStringLiteral("Disparue");
        }
        // Differs from the default of 1, so a partly copied destination would show in the last
        // check.
        source.Impression.Copies = 4;
        TEtatBandes destination;
        EXPECT_NO_THROW(ZUBImpression::TransfererParamImpression(source, destination)) << c.nom;
        ASSERT_EQ(s->Dialogues().size(), 1) << c.nom;
        EXPECT_EQ(s->Dialogues().first().Message, QString::fromUtf8(c.message)) << c.nom;
        EXPECT_EQ(s->Dialogues().first().Type, mtError) << c.nom;
        EXPECT_FALSE(destination.Impression.ImprimantePreparee()) << c.nom;
        EXPECT_EQ(destination.Impression.Copies, 1) << c.nom;
    }
}

// A report prints on its own printer's device with its paper, page range and copies; the printer
// it went through keeps its settings.
TEST_F(ZUBImpressionTest, LEtatImprimeAvecSesReglages)
{
    TContexteImpression c;
    QPrinter& imprimante = c.Imprimante.Printer();
    const QString fichierImprimante = dossier.filePath(QStringLiteral("imprimante.pdf"));
    imprimante.setOutputFileName(fichierImprimante);
    imprimante.setCopyCount(1);
    // Noted before printing, to check at the end that the report's A5 did not stay on the shared
    // printer.
    const QPageSize papier = imprimante.pageLayout().pageSize();

    TEtatBandes etat = EtatPrepare(dossier.filePath(QStringLiteral("etat.pdf")));
    etat.Titre = QStringLiteral("Balance");
    for (int i = 1; i <= 3; ++i) {
        // The band is drawn later, when the report prints, so i is captured by value.
        etat.Details.append({10, [i](QPainter& p, const QRect& r, const TPageEtat&) {
                                 p.drawText(r, QStringLiteral("page %1").arg(i));
                             }});
        // A band with no drawing and the third value true forces a new page. It is left out after
        // the last band, which gives three pages and no blank fourth.
        if (i < 3) etat.Details.append({10, nullptr, true});
    }
    etat.Impression.Papier = QPageSize(QPageSize::A5);
    etat.Impression.PremierePage = 2;
    etat.Impression.DernierePage = 3;
    etat.Impression.Copies = 2;

    // Pages 2 and 3 are kept out of three, so the result is 2; asking for two copies does not
    // double the count.
    EXPECT_EQ(etat.Imprimer(c), 2);
    const QString sortie = dossier.filePath(QStringLiteral("etat.pdf"));
    const QString infos = InfosPDF(sortie).simplified();
    EXPECT_TRUE(infos.contains("Pages: 2")) << qPrintable(infos);
    EXPECT_TRUE(infos.contains("420 x 595")) << qPrintable(infos);  // A5 in points
    EXPECT_FALSE(TextePDF(sortie).contains("page 1"));
    EXPECT_TRUE(TextePDF(sortie).contains("page 2"));
    EXPECT_TRUE(TextePDF(sortie).contains("page 3"));
    // The report went to its own device's file, so the file set on the context's printer must
    // never be created.
    EXPECT_FALSE(QFile::exists(fichierImprimante));
    EXPECT_EQ(imprimante.outputFileName(), fichierImprimante);
    EXPECT_EQ(imprimante.copyCount(), 1);
    EXPECT_TRUE(imprimante.pageLayout().pageSize().isEquivalentTo(papier));
}

} // namespace

// QPrinter and text drawing need a QGuiApplication, so it is created before the tests run and
// lives until they have ended.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
