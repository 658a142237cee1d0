#pragma once
// The window that shows one template page with its bands and components: it loads a template into
// itself (every component 20 units right and down, the page margin of the window), saves itself
// back, keeps the header, routes the mouse and the keyboard, and moves the selection between
// fields with Tab and the arrow keys. How a selection looks is the concrete window's choice.

#include "U_ChampDynamique.h"
#include "U_FichiersEditeur.h"
#include "U_UtilsEditeur.h"

#include <QWidget>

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
    void SetBandeActive(TCBande* Bande) { FBandeActive = Bande; }
    bool FDP() const { return FModele->Bandes.NbComposants() == 1 && FModele->Bandes.LComposant(1)->TypeBande() == tbFDP; }

    virtual void MAJTitre();
    virtual void ChangerSelection(TCComposant* CC, bool Multi) = 0;
    virtual void AffilierComposant(TCComposant* Composant);
    virtual void RecupererSurFeuille(const QString& NomFichierPhysique);
    virtual void EnregistrerFeuille(const QString& NomFichierPhysique);
    void FeuilleVierge();

    // The next (Shift: previous) field of Liste at that tab level from Courant, reading the page
    // line by line and wrapping around it; selected and returned, or none.
    TCComposant* FocaliserAvecTabulation(TCComposant* Courant, TListeComposants& Liste, TNiveauTab Niveau, bool Shift);
    // The nearest field of Liste in the direction of the arrow key; selected and returned, or none.
    TCComposant* FocaliserComposant(TCComposant* Courant, TListeComposants& Liste, int Key);

    // Template units to window pixels.
    double Echelle() const { return FEchelle; }
    void SetEchelle(double Valeur);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    bool focusNextPrevChild(bool) override { return false; }

    virtual void ToucheAvecCtrl(QKeyEvent*) {}
    virtual void ToucheAvecShift(QKeyEvent*) {}
    virtual void ToucheAvecAlt(QKeyEvent*) {}
    virtual void ToucheSimple(QKeyEvent*) {}
    virtual void BandeMouseDown(TCBande& Bande, QMouseEvent* Event);
    virtual void CreationComposantMouseDown(TCComposant& Composant, QMouseEvent* Event);
    // Drawn over the page (the selection of a concrete window).
    virtual void DessinerSurPage(QPainter&) {}
    QRect RectFenetre(const TRectangle& R) const;

private:
    QString FNomFichier;
    std::unique_ptr<TModeleMTE> FModele;
    TCBande* FBandeActive = nullptr;
    TListeImages FImages;
    double FEchelle = 1;
};
