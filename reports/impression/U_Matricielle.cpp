/*
 * Turns recorded pages into text by replaying each picture on a paint device that draws nothing
 * and passes the strings, with their positions, to a filter. For each page the calls go NewPage,
 * TextOut through the painter, then EndPage, which orders and writes what was gathered; Start and
 * Finish open and close the file around them. Pages share the output stream, but not the list of
 * texts.
 */
#include "U_Matricielle.h"

#include "Exceptions.h"

#include <QPaintEngine>
#include <QPainter>

namespace {

[[noreturn]] void ErreurFichier(const QString& Fichier, const QString& Raison)
{
    throw EInOutError(QStringLiteral("Erreur d'entrée/sortie sur le fichier \"%1\" : %2").arg(Fichier, Raison));
}

} // namespace

void TTexteExportFilter::Start()
{
    FFichier.setFileName(FFileName);
    if (!FFichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) ErreurFichier(FFileName, FFichier.errorString());
    FFlux = std::make_unique<QTextStream>(&FFichier);
    FNbPages = 0;
}

void TTexteExportFilter::NewPage()
{
    ++FNbPages;
    FListeTextes.clear();
}

void TTexteExportFilter::TextOut(double X, double Y, const QString& Text)
{
    QString t = Text;
    t.replace(QChar(0x00A0), u' ').replace(QChar(0x00FF), u' ').replace(u';', u' ');
    FListeTextes.append({t, X, Y});
}

void TTexteExportFilter::EndPage()
{
    bool ecrit = false;
    double yPrecedent = 0;
    while (!FListeTextes.isEmpty()) {
        // Picks the next text in reading order on each turn. With the current choice at X 200, Y
        // 100, a text at Y 94 or less wins as higher; one at X 50, Y 104 wins as further left on
        // the same line.
        int choix = 0;
        for (int i = 1; i < FListeTextes.size(); ++i) {
            const TTexteExport& c = FListeTextes[choix];
            const TTexteExport& t = FListeTextes[i];
            if (t.Y <= c.Y - 6 || (t.Y > c.Y - 6 && t.Y <= c.Y + 6 && t.X < c.X)) choix = i;
        }
        const TTexteExport t = FListeTextes.takeAt(choix);
        // Compared with the text just written: after Y 100, 105 stays on the line and 106 starts a
        // new one.
        if (ecrit && t.Y >= yPrecedent + 6) *FFlux << '\n';
        *FFlux << '"' << t.Texte << "\";";
        ecrit = true;
        yPrecedent = t.Y;
    }
    if (FNbPages > 0) *FFlux << '\n';
    // Flushed at each page so that the status below reflects the writing of this page.
    FFlux->flush();
    if (FFlux->status() != QTextStream::Ok) ErreurFichier(FFileName, FFichier.errorString());
}

void TTexteExportFilter::Finish()
{
    if (FFlux) FFlux->flush();
    // The stream goes before the file is closed, as it writes into it.
    FFlux.reset();
    FFichier.close();
    if (FFichier.error() != QFileDevice::NoError) ErreurFichier(FFileName, FFichier.errorString());
}

namespace {

// A paint device that hands every text drawn on it to the filter.
class TMoteurTextes : public QPaintEngine {
public:
    explicit TMoteurTextes(TTexteExportFilter& F) : FFiltre(F) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& Etat) override
    {
        // Qt reports the transformation only when it changes, so it is kept for the texts that
        // follow.
        if (Etat.state() & DirtyTransform) FTransformation = Etat.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& P, const QTextItem& Texte) override
    {
        // Positions become device coordinates, so texts drawn under different transformations can
        // be compared.
        const QPointF q = FTransformation.map(P);
        FFiltre.TextOut(q.x(), q.y(), Texte.text());
    }
    Type type() const override { return User; }

private:
    TTexteExportFilter& FFiltre;
    QTransform FTransformation;
};

// The device QPainter needs in order to reach the engine; it has no surface, only metrics.
class TPeripheriqueTextes : public QPaintDevice {
public:
    explicit TPeripheriqueTextes(TTexteExportFilter& F) : FMoteur(F) {}
    QPaintEngine* paintEngine() const override { return const_cast<TMoteurTextes*>(&FMoteur); }
    int metric(PaintDeviceMetric M) const override
    {
        switch (M) {
        case PdmWidth:
        case PdmHeight: return 2000;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // Qt divides this by the same scale, giving a ratio of 1.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 96;
        }
    }

private:
    TMoteurTextes FMoteur;
};

} // namespace

void ExporterTextePages(const QList<QPicture>& Pages, const QString& Fichier)
{
    TTexteExportFilter filtre(Fichier);
    filtre.Start();
    for (const QPicture& page : Pages) {
        filtre.NewPage();
        // A new device per page starts without the previous page's transformation.
        TPeripheriqueTextes peripherique(filtre);
        QPainter p(&peripherique);
        p.drawPicture(0, 0, page);
        p.end();
        filtre.EndPage();
    }
    filtre.Finish();
}
