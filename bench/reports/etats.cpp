// A band report of 1 000 pages (a header, 44 detail lines of two fields and a numbered footer per
// page) generated to PDF and to the preview, beside the plain drawing of the same texts with a
// QPdfWriter. Prints pages per second of each and the engine's ratio to the plain drawing.

#include "ExecuterBenchmarks.h"
#include "TMemDataSet.h"
#include "U_ChampDynamique.h"
#include "U_ImpressionMTE.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int Pages = 1000;
constexpr int LignesParPage = 44;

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

// The same texts drawn straight onto a PDF writer's pages.
double DessinBrut(const QString& Fichier)
{
    const auto debut = std::chrono::steady_clock::now();
    QPdfWriter pdf(Fichier);
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QSizeF(748 + 45, 1078 + 45), QPageSize::Point));
    QPainter p(&pdf);
    QFont police(QStringLiteral("Arial"));
    police.setPixelSize(11);
    p.setFont(police);
    int ligne = 0;
    for (int page = 0; page < Pages; ++page) {
        if (page > 0)
            pdf.newPage();
        p.drawText(QRect(62, 24, 300, 16), QStringLiteral("GRAND LIVRE"));
        for (int i = 0; i < LignesParPage; ++i, ++ligne) {
            p.drawText(QRect(62, 124 + 20 * i, 200, 16), QStringLiteral("Ligne %1").arg(ligne));
            p.drawText(QRect(422, 124 + 20 * i, 200, 16), QString::number(ligne % 1000));
        }
        p.drawText(QRect(62, 1002, 300, 16), QStringLiteral("Pied de page"));
    }
    p.end();
    return Secondes(debut);
}

void EtatMTEFaceAuDessinBrut(benchmark::State& State)
{
    QTemporaryDir dossier;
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
        const double brut = DessinBrut(dossier.filePath(QStringLiteral("brut.pdf")));
        if (pages[0] != Pages || pages[1] != Pages)
            State.SkipWithError("the report did not make 1 000 pages");
        const auto parSeconde = [](int n, double s) { return s > 0 ? n / s : 0.0; };
        std::printf("\n%-22s %10s %12s\n", "", "seconds", "pages/s");
        std::printf("%-22s %9.2fs %12.1f\n", "engine to PDF", temps[0], parSeconde(pages[0], temps[0]));
        std::printf("%-22s %9.2fs %12.1f\n", "engine to preview", temps[1], parSeconde(pages[1], temps[1]));
        std::printf("%-22s %9.2fs %12.1f\n", "plain QPdfWriter", brut, parSeconde(Pages, brut));
        std::printf("%-22s %9.2fx\n\n", "PDF ratio to plain", brut > 0 ? temps[0] / brut : 0.0);
        State.counters["pdf_pages_per_s"] = parSeconde(pages[0], temps[0]);
        State.counters["preview_pages_per_s"] = parSeconde(pages[1], temps[1]);
        State.counters["plain_pages_per_s"] = parSeconde(Pages, brut);
        State.counters["pdf_ratio_to_plain"] = brut > 0 ? temps[0] / brut : 0.0;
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
