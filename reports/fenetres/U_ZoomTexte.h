#pragma once
// The zoom of a text editor: its document is laid out for a device whose resolution is the
// zoom's share of the screen's, so that characters, pictures, indents and tables grow or shrink
// together, and the caret and the mouse keep working on the layout shown. The text itself and
// its printing (laid out on a copy) are not changed.

#include <QPaintDevice>

#include <memory>

class QTextEdit;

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

// Lays the editor's text out at the zoom given (100: the screen's own layout); Peripherique keeps
// the device the layout uses for as long as it is in force.
void AppliquerZoom(QTextEdit& Editeur, int Pourcentage, std::unique_ptr<TZoomTexte>& Peripherique);
