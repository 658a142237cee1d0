// The text reports on the banded layer, their PDF export, and the plain-text export filter.

#include "OutilsPDF.h"
#include "U_EditionDossier.h"
#include "U_EtatTexte.h"
#include "U_ExportPDF.h"
#include "U_Matricielle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Fills a TDonneesEtatTexte, turns it into a banded report with EtatTexte, then measures its
// bands, exports it to PDF or generates it in the preview, and checks the text, page counts or
// pixels that come out. The class below supplies fixed firm and dossier names; one test installs
// it in place of the current provider and puts the former one back. The plain-text export is
// checked twice: on hand-placed texts through Exporter, and on pages recorded by the preview. The
// password test works on the shared PDF protection and resets it when done.
class TEditionEssai : public IEditionDossier {
public:
    QString RaisonSocialeCabinet() const override { return QStringLiteral("Cabinet Durand"); }
    QString CodeCabinetDossier() const override { return QStringLiteral("CAB01DOS7"); }
    QString LibelleDossier() const override { return QStringLiteral("Boulangerie Martin"); }
    bool AfficherDateEdition() const override { return false; }
    QString EmailDossier() const override { return QString(); }
};

// Returns the page count read from the PDF itself, or -1 when the tool's output has no "Pages: "
// entry, a value that no expected count can equal.
int PagesPDF(const QString& Fichier)
{
    // simplified() reduces the padding after "Pages:" to one space, which the fixed offset of 7
    // below relies on: "Pages: 3 Encrypted" leaves "3 Encrypted", whose first word is 3.
    const QString infos = InfosPDF(Fichier).simplified();
    const int i = infos.indexOf(QStringLiteral("Pages: "));
    return i < 0 ? -1 : infos.mid(i + 7).section(u' ', 0, 0).toInt();
}

TEST(EtatTexte, TitreLignesPiedDePageEtSautsDePage)
{
    QTemporaryDir d;
    TContexteImpression c;
    const struct {
        QStringList lignes;
        // The marker is recognised despite the blanks around it. With 120 equal lines on 3 pages,
        // a page holds at least 40 of them and fewer than 60.
        int pages;
    } cas[] = {
        {{QStringLiteral("ligne un"), QStringLiteral("ligne deux")}, 1},
        {{QStringLiteral("avant"), QStringLiteral("  #SDP "), QStringLiteral("après")}, 2},
        {{}, 1},  // header and footer only
        {QStringList(120, QStringLiteral("ligne")), 3},
    };
    for (const auto& k : cas) {
        TDonneesEtatTexte donnees;
        donnees.Titre = QStringLiteral("Liste des erreurs");
        donnees.Lignes = k.lignes;
        const QString f = d.filePath(QStringLiteral("t.pdf"));
        // The count returned by the export and the one read back from the file must agree. Each
        // case overwrites the same file.
        EXPECT_EQ(ExporterEtatPDF(c, EtatTexte(donnees), f), k.pages);
        EXPECT_EQ(PagesPDF(f), k.pages);
        // In the footer check below, arg() fills both %1 markers, so 3 pages give "Page 3 / 3":
        // only the last page's footer is looked for.
        const QString texte = TextePDF(f);
        EXPECT_TRUE(texte.contains(QStringLiteral("Liste des erreurs"))) << qPrintable(texte);
        // Each page says its number among the report's pages.
        EXPECT_TRUE(texte.contains(QStringLiteral("Page %1 / %1").arg(k.pages))) << qPrintable(texte);
        EXPECT_FALSE(texte.contains(QStringLiteral("#SDP")));
        for (const QString& l : k.lignes) {
            // Trimmed in the same way as the marker with blanks in the second case, which must not
            // be looked for as text.
            if (l.trimmed() != u"#SDP") {
                EXPECT_TRUE(texte.contains(l)) << qPrintable(l);
            }
        }
    }
}

// A rule as wide as a report line ("=====" under the last dossier) is cut to the page's width,
// never wrapped onto a second row; a text of the same length still wraps.
TEST(EtatTexte, UnFiletResteSurUneLigne)
{
    TDonneesEtatTexte donnees;
    donnees.Gestion = true;
    // "mot " repeated 25 times is also 100 characters, so only the content sets the third line
    // apart from the two rules.
    donnees.Lignes = {QString(100, u'='), QString(100, u'-'), QStringLiteral("mot ").repeated(25)};
    const TEtatBandes etat = EtatTexte(donnees);
    QImage image(800, 200, QImage::Format_RGB32);
    QPainter p(&image);
    // One row is 5 mm high, converted at the resolution of the image that is measured.
    const int ligne = MmEnPixels(5, image.logicalDpiY());
    EXPECT_EQ(etat.Details[0].Hauteur(p, 300, image.logicalDpiY()), ligne);
    EXPECT_EQ(etat.Details[1].Hauteur(p, 300, image.logicalDpiY()), ligne);
    EXPECT_GT(etat.Details[2].Hauteur(p, 300, image.logicalDpiY()), ligne);
}

TEST(EtatTexte, FormeGereeCabinetEtDossier)
{
    // The call hands back the former provider, which is kept here so that it can be restored.
    auto avant = DefinirEditionDossier(std::make_unique<TEditionEssai>());
    TDonneesEtatTexte donnees;
    donnees.Titre = QStringLiteral("Contrôles");
    donnees.Lignes = {QStringLiteral("Ecriture refusée")};
    donnees.Gestion = true;
    RemplirDossier(donnees);
    // Restored before the second RemplirDossier, which must find no dossier. What the PDF shows
    // further down therefore comes from the values already stored in donnees.
    DefinirEditionDossier(std::move(avant));
    EXPECT_EQ(donnees.LigneDossier, QStringLiteral(" CAB01DOS7 - Boulangerie Martin"));
    EXPECT_FALSE(donnees.AfficherDate);
    TDonneesEtatTexte sansDossier;
    RemplirDossier(sansDossier);
    EXPECT_EQ(sansDossier.LigneDossier, QString());

    QTemporaryDir d;
    TContexteImpression c;
    const QString f = d.filePath(QStringLiteral("g.pdf"));
    ExporterEtatPDF(c, EtatTexte(donnees), f);
    const QString texte = TextePDF(f);
    for (const char* attendu : {"Contrôles", "CAB01DOS7 - Boulangerie Martin", "Cabinet Durand", "Ecriture refusée", "Page 1 / 1"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << qPrintable(texte);
    // A date such as 05/03/2024 would contain "/20"; the footer's "1 / 1" has a space after the
    // slash and cannot match.
    EXPECT_FALSE(texte.contains(QStringLiteral("/20")));  // no printing date

    // A report of no dossier (the firm's multi-dossier run) has no blank band under its title.
    TDonneesEtatTexte simple;
    // The managed form is switched on here too, so the missing dossier line is what keeps the
    // header at the simple form's height.
    sansDossier.Gestion = true;
    EXPECT_EQ(EtatTexte(sansDossier).EnTete.HauteurMm, EtatTexte(simple).EnTete.HauteurMm);
    EXPECT_GT(EtatTexte(donnees).EnTete.HauteurMm, EtatTexte(simple).EnTete.HauteurMm);
}

TEST(EtatTexte, TextesEncadresSousLeTitre)
{
    TDonneesEtatTexte donnees;
    donnees.Titre = QStringLiteral("Relevé");
    donnees.Encadre1 = QStringLiteral("Période du 01/01/2024");
    donnees.Encadre2 = QStringLiteral("au 31/12/2024");
    donnees.Lignes = {QStringLiteral("Ligne unique")};
    QTemporaryDir d;
    TContexteImpression c;
    const QString f = d.filePath(QStringLiteral("cadre.pdf"));
    ExporterEtatPDF(c, EtatTexte(donnees), f);
    const QString texte = TextePDF(f);
    const qsizetype titre = texte.indexOf(QStringLiteral("Relevé")), cadre = texte.indexOf(QStringLiteral("Période du 01/01/2024"));
    // indexOf gives -1 for a missing text. Without this stop, a missing title would let the
    // comparisons below pass for a text found anywhere.
    ASSERT_GE(titre, 0) << qPrintable(texte);
    EXPECT_GT(cadre, titre) << qPrintable(texte);
    EXPECT_GT(texte.indexOf(QStringLiteral("au 31/12/2024")), titre);
    EXPECT_GT(texte.indexOf(QStringLiteral("Ligne unique")), cadre);
}

TEST(ExportPDF, UnMotDePasseDeBlancsForceLeChiffrement)
{
    InitialiserProtectionPDF();
    // With the flag taken out of the shared protection, only the password can bring encryption
    // back.
    ProtectionPDF().Retirer(wpEncryptFile);
    TWPPDFPrinterOrientable w;
    // Blanks count as a password given: encryption is switched on at 128 bits, yet the user
    // password stays empty.
    AppliquerMotDePasse(w, QStringLiteral("   "));
    EXPECT_TRUE(w.Protection.Contient(wpEncryptFile));
    EXPECT_EQ(w.Protection.Securite, wpp128bit);
    EXPECT_EQ(w.MotDePasseUtilisateur, QString());
    // A truly empty password, on the same printer, undoes the encryption set by the call before.
    AppliquerMotDePasse(w, QString());
    EXPECT_FALSE(w.Protection.Contient(wpEncryptFile));
    InitialiserProtectionPDF();
}

// Runs the filter on a temporary file and returns what it wrote. The text is read before the
// folder is deleted on return, and after Finish has ended the export.
QString Exporter(const std::function<void(TTexteExportFilter&)>& Remplir)
{
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("e.txt"));
    TTexteExportFilter filtre(f);
    filtre.Start();
    Remplir(filtre);
    filtre.Finish();
    QFile fichier(f);
    fichier.open(QIODevice::ReadOnly);
    return QString::fromUtf8(fichier.readAll());
}

TEST(TexteExport, OrdreDeLectureLignesEtSeparateurs)
{
    // Texts given out of order must come out by row, then from left to right. Heights 100 and 104
    // make one row, 100 and 106 make two. The semicolon, the no-break space and U+00FF each become
    // a blank, so that a text cannot be taken for two fields.
    const struct {
        const char* nom;
        QList<TTexteExport> textes;
        const char* attendu;
    } cas[] = {
        {"6 près: une ligne", {{"b", 50, 104}, {"a", 10, 100}}, "\"a\";\"b\";\n"},
        {"6 loin: deux lignes", {{"b", 10, 106}, {"a", 50, 100}}, "\"a\";\n\"b\";\n"},
        {"point-virgule et blancs", {{QStringLiteral("x;y\u00A0z\u00FF"), 0, 0}}, "\"x y z \";\n"},
        {"page vide", {}, "\n"},
    };
    for (const auto& k : cas) {
        const QString sortie = Exporter([&](TTexteExportFilter& f) {
            f.NewPage();
            for (const TTexteExport& t : k.textes) f.TextOut(t.X, t.Y, t.Texte);
            f.EndPage();
        });
        EXPECT_EQ(sortie, QString::fromUtf8(k.attendu)) << k.nom;
    }
}

TEST(TexteExport, PagesDeLApercu)
{
    TContexteImpression c;
    TDonneesEtatTexte donnees;
    donnees.Titre = QStringLiteral("Titre");
    donnees.Lignes = {QStringLiteral("un;deux"), QStringLiteral("#SDP"), QStringLiteral("trois")};
    // Without the date the whole output is fixed and can be compared in full.
    donnees.AfficherDate = false;
    EtatTexte(donnees).Generer(c, diPrevu);
    ASSERT_EQ(c.Prevu.PageCount(), 2);
    // The preview numbers its pages from 1.
    QList<QPicture> pages{c.Prevu.PageEnregistree(1), c.Prevu.PageEnregistree(2)};
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("x.csv"));
    ExporterTextePages(pages, f);
    QFile fichier(f);
    fichier.open(QIODevice::ReadOnly);
    EXPECT_EQ(QString::fromUtf8(fichier.readAll()),
              QStringLiteral("\"Titre\";\n\"un deux\";\n\"Page 1 / 2\";\n\"Titre\";\n\"trois\";\n\"Page 2 / 2\";\n"));
    // The folder "absent" does not exist, so the file cannot be created and the export raises an
    // error.
    EXPECT_THROW(ExporterTextePages(pages, d.filePath(QStringLiteral("absent/x.csv"))), EInOutError);
}

} // namespace

namespace {

// The preview's page shows what the report drew.
TEST(EtatTexte, LaPageDeLApercuPorteLeDessin)
{
    TContexteImpression c;
    TDonneesEtatTexte donnees;
    donnees.Titre = QStringLiteral("Titre");
    donnees.Lignes = {QStringLiteral("ligne")};
    EtatTexte(donnees).Generer(c, diPrevu);
    const QImage page = c.Prevu.ImagePage();
    int sombres = 0;
    // Every second pixel in both directions is enough, a quarter of the page. A blank page would
    // count 0 dark samples.
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            if (qGray(page.pixel(x, y)) < 128) ++sombres;
    EXPECT_GT(sombres, 50);
}

} // namespace
