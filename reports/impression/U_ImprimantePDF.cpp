/*
 * Writes a PDF in two stages: QPdfWriter draws the pages into FileName, then EndDoc closes that
 * file and has FinaliserFichierPDF rewrite it. The public fields are read at different moments:
 * title and PDF/A mode in BeginDoc, orientation at each page start, compression, protection and
 * user password in EndDoc.
 */
#include "U_ImprimantePDF.h"

#include "U_ZUBParametre.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>

#include <cmath>

namespace {

constexpr int LargeurUtile = 748;
constexpr int HauteurUtile = 1078;

} // namespace

TWPPDFPrinterOrientable::TWPPDFPrinterOrientable(int Resolution)
    : FResolution(Resolution), FMarge(static_cast<int>(std::lround(Resolution * 6 / 25.4)))
{
    // Only these two settings come from the process-wide protection.
    Protection.MotDePasseProprietaire = ProtectionPDF().MotDePasseProprietaire;
    Protection.ModePDFA = ProtectionPDF().ModePDFA;
    CompresserFlux = !ZUBParametre::Existe(QStringLiteral("/COMPRESSPDF-"));
}

TWPPDFPrinterOrientable::~TWPPDFPrinterOrientable()
{
    if (FPainter) Abort();
}

void TWPPDFPrinterOrientable::TaillePage(int& Largeur, int& Hauteur) const
{
    const bool portrait = Orientation == poPortrait;
    // At 96 pixels per inch the margin is 23, so a portrait page is 794 x 1124.
    Largeur = (portrait ? LargeurUtile : HauteurUtile) + 2 * FMarge;
    Hauteur = (portrait ? HauteurUtile : LargeurUtile) + 2 * FMarge;
}

void TWPPDFPrinterOrientable::BeginDoc()
{
    if (FPainter) Abort();
    FPages = 0;
    FSignets.clear();
    auto writer = std::make_unique<QPdfWriter>(FileName);
    writer->setResolution(FResolution);
    writer->setCreator(QStringLiteral("ZUB-GROUPE"));
    writer->setTitle(Titre);
    if (Protection.ModePDFA == wpdfaLevel3B) writer->setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    FWriter = std::move(writer);
    DebutPage();
}

void TWPPDFPrinterOrientable::DebutPage()
{
    int l = 0, h = 0;
    TaillePage(l, h);
    // Pixels become points: 794 x 1124 at 96 gives 595.5 x 843. ExactMatch stops Qt from taking
    // this for A4.
    const QPageSize taille(QSizeF(l * 72.0 / FResolution, h * 72.0 / FResolution), QPageSize::Point, QString(),
                           QPageSize::ExactMatch);
    FWriter->setPageSize(taille);
    FWriter->setPageMargins(QMarginsF(0, 0, 0, 0));
    // The size is set before this point because it applies to the page about to start, the first
    // or the next.
    if (!FPainter) {
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(FWriter.get())) {
            FWriter.reset();
            throw EMoteurImpression(ceOuvertureImpossible, FileName);
        }
        FPainter = std::move(painter);
    } else {
        FWriter->newPage();
    }
    FLargeurPage = l;
    FHauteurPage = h;
    ++FPages;
}

void TWPPDFPrinterOrientable::EndDoc()
{
    if (!FPainter) return;
    FPainter->end();
    FPainter.reset();
    // Destroying the writer closes the file, which must be complete before it is read again.
    FWriter.reset();
    TFinalisationPDF f;
    f.Producteur = QStringLiteral("ZUB-GROUPE");
    f.Signets = FSignets;
    f.OuvrirSignets = true;
    f.CompresserFlux = CompresserFlux;
    f.Protection = Protection;
    f.MotDePasseUtilisateur = MotDePasseUtilisateur;
    // PDF/A forbids encryption.
    if (Protection.ModePDFA == wpdfaLevel3B) {
        f.Protection.Retirer(wpEncryptFile);
        f.MotDePasseUtilisateur.clear();
    }
    FinaliserFichierPDF(FileName, f);
}

void TWPPDFPrinterOrientable::Abort()
{
    if (!FPainter) return;
    FPainter->end();
    FPainter.reset();
    FWriter.reset();
    QFile::remove(FileName);
}

void TWPPDFPrinterOrientable::CreerSignet(const QString& Nom)
{
    // FPages counts from 1 and the bookmark from 0: on the third page, 2 is stored.
    if (FPages > 0) FSignets.append({Nom, FPages - 1});
}
