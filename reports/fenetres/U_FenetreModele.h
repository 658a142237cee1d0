#pragma once
// The window that shows one template page with its bands and components: it loads a template into
// itself (every component 20 units right and down, the page margin of the window), saves itself
// back, keeps the header, routes the mouse and the keyboard, and moves the selection between
// fields with Tab and the arrow keys. How a selection looks is the concrete window's choice.

#include "U_ChampDynamique.h"
#include "U_FichiersEditeur.h"
#include "U_UtilsEditeur.h"

#include <QWidget>

#include <functional>
#include <memory>

// A component class: builds a new component of that class.
using TCClass = std::function<std::unique_ptr<TCComposant>()>;

class TCFenetre : public QWidget {
public:
    explicit TCFenetre(QWidget* Parent = nullptr);
    ~TCFenetre() override;

    const QString& NomFichier() const { return FNomFichier; }
    void SetNomFichier(const QString& Valeur);
    TEnregHeader Informations;
    bool CompresserMTE = false;
    bool Indexer = false;

    TModeleMTE& Modele() { return *FModele; }
    TListeBandes& FondDePage() { return FModele->Bandes; }
    TCBande* BandeActive() const { return FBandeActive; }
    // The previous band loses its outline; in a design window the new one takes it.
    void SetBandeActive(TCBande* Bande);
    bool FDP() const { return FModele->Bandes.NbComposants() == 1 && FModele->Bandes.LComposant(1)->TypeBande() == tbFDP; }

    virtual void MAJTitre();
    virtual void ChangerSelection(TCComposant* CC, bool Multi) = 0;
    virtual void AffilierComposant(TCComposant* Composant);
    // A new component of that class, its top-left corner at (X, Y) (template units, page margin
    // included), hosted by the window, which keeps it.
    virtual TCComposant* CreerComposantSurFeuille(int X, int Y, const TCClass& TypeEnreg);
    // Every component of every band whose top is at Y or below moves down by Pas (up when Pas is
    // negative), never above the first band's top.
    void RecalculerYComposants(int Y, int Pas);
    // Liste emptied and filled in the template's record order, the bands included with Bandes.
    void ClasserComposants(TListeComposants& Liste, bool Bandes);
    int TailleGrille() const { return Informations._TailleGrille; }
    // The header's grid size; a value outside 0..65535 raises ERangeError.
    virtual void SetTailleGrille(int Valeur);
    virtual void RecupererSurFeuille(const QString& NomFichierPhysique);
    virtual void EnregistrerFeuille(const QString& NomFichierPhysique);
    void FeuilleVierge();

    // Scroll positions in window pixels; each stays within its range less the visible size.
    QPoint Defilement() const { return FDefilement; }
    virtual void ScrollingXY(int X, int Y);
    // Scroll ranges in window pixels (1500 both for a new window).
    QSize PlageDefilement() const { return FPlage; }
    void SetPlageDefilement(int X, int Y);
    // Scrolls the least needed for R (window coordinates) to be wholly visible.
    void RendreVisible(const QRect& R);

    // The next (Shift: previous) field of Liste at that tab level from Courant, reading the page
    // line by line and wrapping around it; selected and returned, or none.
    TCComposant* FocaliserAvecTabulation(TCComposant* Courant, TListeComposants& Liste, TNiveauTab Niveau, bool Shift);
    // The nearest field of Liste in the direction of the arrow key; selected and returned, or none.
    TCComposant* FocaliserComposant(TCComposant* Courant, TListeComposants& Liste, int Key);

    // Where a component lies in the window now (zoom and scroll position applied).
    QRect RectFenetreComposant(const TCComposant& C) const { return RectFenetre(C.Rect); }

    // Template units to window pixels, the scroll position taken off.
    double Echelle() const { return FEchelle; }
    void SetEchelle(double Valeur);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool focusNextPrevChild(bool) override { return false; }

    virtual void ToucheAvecCtrl(QKeyEvent*) {}
    virtual void ToucheAvecShift(QKeyEvent*) {}
    virtual void ToucheAvecAlt(QKeyEvent*) {}
    // Page Up / Page Down move the page by 32 pixels, End to the bottom, Home to the top left.
    virtual void ToucheSimple(QKeyEvent* Event);
    virtual void BandeMouseDown(TCBande& Bande, QMouseEvent* Event);
    virtual void CreationComposantMouseDown(TCComposant& Composant, QMouseEvent* Event);
    // For descendants: a mouse release on a band, a mouse move over the page.
    virtual void BandeMouseUp(TCBande&, QMouseEvent*) {}
    virtual void FondDePageMouseMove(QMouseEvent*) {}
    // The pointer at Point (window pixels): the cursor of the topmost component there, else of the
    // band there, else the arrow.
    virtual Qt::CursorShape CurseurSous(const QPoint& Point) const;
    // The topmost component (bands excluded) at Point; null when none.
    TCComposant* ComposantSous(const QPoint& Point) const;
    // The zoom or the scroll position changed: the window's own controls follow the page.
    virtual void VueModifiee() {}
    // A design window: the components it hosts are in design mode (their anchors tagged, hidden
    // labels shown, buttons drawn as button faces, bands outlined). A fill-in window is not one.
    virtual bool FenetreConception() const { return true; }
    // Drawn over the page (the selection of a concrete window).
    virtual void DessinerSurPage(QPainter&) {}
    QRect RectFenetre(const TRectangle& R) const;

private:
    QString FNomFichier;
    std::unique_ptr<TModeleMTE> FModele;
    TCBande* FBandeActive = nullptr;
    TListeImages FImages;
    double FEchelle = 1;
    QPoint FDefilement;
    QSize FPlage{1500, 1500};
};
