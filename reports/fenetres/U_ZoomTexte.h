#pragma once
// The zoom of a text editor: its document is laid out for a device whose resolution is the
// zoom's share of the screen's, so that characters, pictures, indents and tables grow or shrink
// together, and the caret and the mouse keep working on the layout shown. The text itself and
// its printing (laid out on a copy) are not changed.

#include <QPaintDevice>

#include <memory>

class QPageLayout;
class QSize;
class QTextEdit;

// The zooms computed from the page set up rather than chosen as a percentage: the paper's width
// fills the window, the whole paper fits in it, or two papers one above the other (the editor
// shows its text as one column, so two pages are two pages' worth of that column).
enum class TZoomPage { zpAucun, zpLargeurPage, zpPageEntiere, zpDeuxPages };

class TZoomTexte : public QPaintDevice {
public:
    explicit TZoomTexte(int Pourcentage) : FPourcentage(Pourcentage) {}
    int Pourcentage() const { return FPourcentage; }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric Metrique) const override;

private:
    int FPourcentage;
};

// The percentage that shows the page set up as Mode asks in a view of that size (in pixels of a
// screen of that resolution), between 10 and 500 %.
int PourcentagePage(TZoomPage Mode, const QPageLayout& Page, const QSize& Vue, qreal DpiEcran);

// The width of the page's text (the paper less its margins) shown at that zoom, in pixels of a
// screen of that resolution: the width at which the text breaks its lines as printed.
qreal LargeurTextePage(const QPageLayout& Page, int Pourcentage, qreal DpiEcran);

// Lays the editor's text out at the zoom given (100: the screen's own layout); Peripherique keeps
// the device the layout uses for as long as it is in force.
void AppliquerZoom(QTextEdit& Editeur, int Pourcentage, std::unique_ptr<TZoomTexte>& Peripherique);
