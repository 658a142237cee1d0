// A band report of 1 000 pages (a header with its picture, 44 detail lines of two fields, a footer
// and a stamp per page) generated to PDF and to the preview, beside its floor: the same texts, read
// from the same dataset's fields, and the same picture and stamp, drawn at the same places with a
// QPdfWriter. Each side must make its 1 000 pages
// (the floor's writer must close its file without an error, the file must not be empty), or the
// benchmark stops with a non-zero exit and no ratio. Prints pages per second of each and the
// engine's ratio to the floor.

#include "ExecuterBenchmarks.h"
#include "TMemDataSet.h"
#include "U_ChampDynamique.h"
#include "U_ImpressionMTE.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int Pages = 1000;
constexpr int LignesParPage = 44;

// The logo: a 140 x 70 picture in the images folder.
QImage Logo()
{
    QImage logo(140, 70, QImage::Format_RGB32);
    logo.fill(QColor(0, 90, 160));
    QPainter p(&logo);
    p.fillRect(20, 15, 100, 40, Qt::white);
    return logo;
}

QString Modele(const QTemporaryDir& Dossier)
{
    TModeleMTE m;
    const auto bande = [&](TTypeBande Type, int Hauteur) {
        TCBande* b = m.Adopter(std::make_unique<TCBande>());
        b->SetTypeBande(Type);
        b->Rect.Bottom = b->Rect.Top + Hauteur;
        m.Bandes.Ajoute(b, true);
        return b;
    };
    const auto texte = [&](const TCBande* B, int X, const QString& Texte) {
        auto* l = m.Adopter(std::make_unique<TCLabel>());
        l->Rect = {X, B->Rect.Top + 2, X + 300, B->Rect.Top + 18};
        l->Caption = Texte;
        l->Transparent = true;
        m.Composants.Ajoute(l);
    };
    const auto champ = [&](const TCBande* B, int X, const QString& Code) {
        auto* r = m.Adopter(std::make_unique<TCRubrique>());
        r->Rect = {X, B->Rect.Top + 2, X + 200, B->Rect.Top + 18};
        r->SetCode(Code);
        r->TypeChamp = ztcAlphaNum;
        r->Transparent = true;
        m.Composants.Ajoute(r);
    };
    TCBande* entete = bande(tbHautDePage, 100);
    texte(entete, 40, QStringLiteral("GRAND LIVRE"));
    // The firm's logo, from the images folder, and a stamp across every page.
    auto* logo = m.Adopter(std::make_unique<TCImage>());
    logo->Rect = {560, entete->Rect.Top + 10, 700, entete->Rect.Top + 80};
    logo->NomFichier = QStringLiteral("logo.png");
    m.Composants.Ajoute(logo);
    auto* tampon = m.Adopter(std::make_unique<TCTampon>());
    tampon->Rect = {150, 400, 650, 700};
    tampon->Caption = QStringLiteral("PROVISOIRE");
    tampon->Police.Taille = 48;
    tampon->Police.Couleur = 0xC0C0C0;
    tampon->SetAngle(30);
    tampon->Transparent = true;
    m.Composants.Ajoute(tampon);
    TCBande* detail = bande(tbDetail, 20);
    champ(detail, 40, QStringLiteral("LIB"));
    champ(detail, 400, QStringLiteral("MNT"));
    TCBande* pied = bande(tbBasDePage, 98);
    texte(pied, 40, QStringLiteral("Pied de page"));
    const QString fichier = Dossier.filePath(QStringLiteral("BENCH.MTE"));
    EnregistrerModeleMTE(fichier, m);
    return fichier;
}

void Remplir(TMemDataSet& D)
{
    D.AddField(QStringLiteral("LIB"), ftString, 30);
    D.AddField(QStringLiteral("MNT"), ftString, 20);
    D.Open();
    for (int i = 0; i < Pages * LignesParPage; ++i) {
        D.Append();
        D.FieldByName(QStringLiteral("LIB")).SetAsString(QStringLiteral("Ligne %1").arg(i));
        D.FieldByName(QStringLiteral("MNT")).SetAsString(QString::number(i % 1000));
        D.Post();
    }
}

double Secondes(std::chrono::steady_clock::time_point Debut)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Debut).count();
}

// The same texts drawn straight onto a PDF writer's pages, the detail lines read from the
// dataset's fields as the report reads them. Its pages, checked.
double DessinBrut(const QString& Fichier, TMemDataSet& D)
{
    const auto debut = std::chrono::steady_clock::now();
    QPdfWriter pdf(Fichier);
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QSizeF(748 + 45, 1078 + 45), QPageSize::Point));
    QPainter p(&pdf);
    QFont police(QStringLiteral("Arial"));
    police.setPixelSize(11);
    QFont grande(QStringLiteral("Times New Roman"));
    grande.setPixelSize(64);
    const QImage logo = Logo();
    TField& lib = D.FieldByName(QStringLiteral("LIB"));
    TField& mnt = D.FieldByName(QStringLiteral("MNT"));
    int pages = 0;
    D.First();
    while (!D.Eof()) {
        if (pages++ > 0 && !pdf.newPage())
            throw std::runtime_error("plancher : nouvelle page refusée");
        p.setFont(police);
        p.drawText(QRect(62, 24, 300, 16), QStringLiteral("GRAND LIVRE"));
        p.drawImage(QRect(582, 32, 140, 70), logo);
        for (int i = 0; i < LignesParPage && !D.Eof(); ++i, D.Next()) {
            p.drawText(QRect(62, 124 + 20 * i, 200, 16), lib.AsString());
            p.drawText(QRect(422, 124 + 20 * i, 200, 16), mnt.AsString());
        }
        p.drawText(QRect(62, 1002, 300, 16), QStringLiteral("Pied de page"));
        p.save();
        p.setFont(grande);
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.translate(172, 720);
        p.rotate(-30);
        p.drawText(QPointF(0, 0), QStringLiteral("PROVISOIRE"));
        p.restore();
    }
    if (!p.end())
        throw std::runtime_error("plancher : le PDF n'a pas été écrit");
    const double secondes = Secondes(debut);
    if (pages != Pages || QFileInfo(Fichier).size() == 0)
        throw std::runtime_error("plancher : " + std::to_string(pages) + " pages dessinées sur " + std::to_string(Pages));
    return secondes;
}

void EtatMTEFaceAuDessinBrut(benchmark::State& State)
{
    QTemporaryDir dossier;
    if (!Logo().save(dossier.filePath(QStringLiteral("logo.png"))))
        throw std::runtime_error("le logo n'a pas été écrit");
    RepertoireImages() = dossier.path();
    const QString modele = Modele(dossier);
    TMemDataSet donnees;
    Remplir(donnees);
    TContexteImpression contexte;
    for (auto _ : State) {
        double temps[2] = {0, 0};
        int pages[2] = {0, 0};
        const TDestinationImpression destinations[2] = {diPDF, diPrevu};
        for (int d = 0; d < 2; ++d) {
            TImpressionMTE etat(contexte);
            etat.FichierSource = modele;
            etat.Donnees = &donnees;
            etat.Charger();
            etat.InitialiserSourceDeDonnees();
            etat.DestImp = destinations[d];
            etat.FichierDestination = dossier.filePath(QStringLiteral("etat.pdf"));
            const auto debut = std::chrono::steady_clock::now();
            etat.Imprimer();
            temps[d] = Secondes(debut);
            pages[d] = etat.NbPagesReel();
            contexte.Prevu.CleanUp();
        }
        if (pages[0] != Pages || pages[1] != Pages)
            throw std::runtime_error("l'état a fait " + std::to_string(pages[0]) + " pages en PDF et " + std::to_string(pages[1])
                                     + " en aperçu, au lieu de " + std::to_string(Pages));
        const double brut = DessinBrut(dossier.filePath(QStringLiteral("brut.pdf")), donnees);
        const auto parSeconde = [](int n, double s) { return s > 0 ? n / s : 0.0; };
        std::printf("\n%-22s %10s %12s\n", "", "seconds", "pages/s");
        std::printf("%-22s %9.2fs %12.1f\n", "engine to PDF", temps[0], parSeconde(pages[0], temps[0]));
        std::printf("%-22s %9.2fs %12.1f\n", "engine to preview", temps[1], parSeconde(pages[1], temps[1]));
        std::printf("%-22s %9.2fs %12.1f\n", "floor (QPdfWriter)", brut, parSeconde(Pages, brut));
        std::printf("%-22s %9.2fx\n\n", "PDF ratio to floor", brut > 0 ? temps[0] / brut : 0.0);
        State.counters["pdf_pages_per_s"] = parSeconde(pages[0], temps[0]);
        State.counters["preview_pages_per_s"] = parSeconde(pages[1], temps[1]);
        State.counters["floor_pages_per_s"] = parSeconde(Pages, brut);
        State.counters["pdf_ratio_to_floor"] = brut > 0 ? temps[0] / brut : 0.0;
    }
}
BENCHMARK(EtatMTEFaceAuDessinBrut)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (const int code = ExecuterBenchmarks(argc, argv)) return code;
    return 0;
}
