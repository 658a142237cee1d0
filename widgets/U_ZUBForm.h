#pragma once
// The first two form bases of every window: TZUBFormAbstraite scales the
// window to the application's zoom each time it is shown, keeps the window's
// modal result and lets the window see keys before its controls;
// TZUBForm takes the zoom from the user's settings (ZUBZoom).
//
// Windows are dialogs, shown modally (exec) or not (show). Setting a modal
// result other than 0 closes the window with that result. The window's
// activation (Activate) follows the platform's window activation, and comes
// once after each showing where the platform activates no window.

#include <QDialog>
#include <QString>

class QKeyEvent;

class TZUBFormAbstraite : public QDialog {
    Q_OBJECT
public:
    // The resolution at which the windows are designed.
    static constexpr int PPIConception = 96;

    explicit TZUBFormAbstraite(QWidget* Parent = nullptr);

    // The zoom in force: the resolution at which a 96-pixels-per-inch design
    // is drawn.
    virtual double ObtenirZoomEnCours() const = 0;
    // Scales the window to Zoom x NewPPI / 96 pixels per inch (rounded, a half
    // to the even neighbour): positions, sizes and fonts.
    void ScaleForPPI(int NewPPI);
    // The resolution the window is drawn at now.
    int PPIEnCours() const { return FPPI; }
    // Zoom x the screen's resolution / 96 / 100: callers multiply a designed
    // width by it.
    double RecupererZoom() const;

    int ModalResult() const { return FModalResult; }
    virtual void SetModalResult(int Valeur);
    int exec() override;

    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Valeur);

    // The screen's resolution in pixels per inch.
    int ResolutionEcran() const;

protected:
    // The window became active.
    virtual void Activate() {}
    // A key for the window (before its controls with KeyPreview); true when
    // the key is consumed.
    virtual bool KeyDown(QKeyEvent* Evenement);
    // Once, before the window is shown the first time: its controls exist.
    virtual void PremiereApparition() {}
    // Keeps a modal result without closing the window.
    void StockerModalResult(int Valeur) { FModalResult = Valeur; }

    void showEvent(QShowEvent* Evenement) override;
    bool event(QEvent* Evenement) override;
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;
    void keyPressEvent(QKeyEvent* Evenement) override;
    void reject() override;

private:
    void MettreAEchelle(double Facteur);

    int FModalResult = 0;
    int FPPI = PPIConception;
    bool FKeyPreview = false;
    bool FApparue = false;
    bool FActiveDepuisAffichage = false;
};

// The application's zoom of all windows, kept in the user's settings.
struct TValeurZoom {
    int Valeur;    // resolution at which a 96-pixels-per-inch design is drawn
    QString Texte; // the zoom in percent, as shown and stored
};

class ZUBZoom {
public:
    ZUBZoom() = delete;

    static constexpr int NombreZooms = 4;
    static TValeurZoom Zoom(int Index);
    // The entry of the stored setting "ZoomAppli"; entry 0 ("100") when it is
    // missing or names none.
    static TValeurZoom ObtenirZoomEnCours();
    // The next (previous) entry becomes the setting and Form, when given, is
    // rescaled; nothing at the last (first) entry.
    static void Zoomer(TZUBFormAbstraite* Form);
    static void DeZoomer(TZUBFormAbstraite* Form);
    // Back to entry 0.
    static void Reinitialiser(TZUBFormAbstraite* Form);

private:
    static int IndexEnCours();
    static void Appliquer(int Index, TZUBFormAbstraite* Form);
};

class TZUBForm : public TZUBFormAbstraite {
    Q_OBJECT
public:
    explicit TZUBForm(QWidget* Parent = nullptr);
    double ObtenirZoomEnCours() const override;
};
