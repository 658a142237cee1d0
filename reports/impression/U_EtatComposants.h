#pragma once
// A report laid out as its designer placed it: bands holding labels, frames (shapes), images and
// system fields (date, time, page number) at positions in report units (pixels at 96 per inch). A
// report window finds its components by name and position, moves them, and hooks two moments of
// the printing: a label about to print its caption (SurAfficherMilliard) and a band printed
// (SurApresAfficherMilliard). The first band whose EnTetePage is set prints at the top of every
// page; the others print one after the other.

#include "U_EtatBandes.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

enum class TGenreComposant { Label, Forme, DonneeSysteme, Image };
enum class TDonneeSysteme { Date, Heure, NumeroPage };

struct TBandeComposants;

struct TComposantEtat {
    TGenreComposant Genre = TGenreComposant::Label;
    QString Nom;
    QString Caption;
    // Not printed: a label translated into another language keeps here the caption it was
    // designed with, so that every translation starts from the designed text.
    QString Hint;
    QFont Police;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // A label that sizes itself to its caption on one line; otherwise it keeps its width.
    bool AutoSize = true;
    // A label that grows downwards to hold its wrapped caption.
    bool AutoStretch = false;
    bool WordWrap = false;
    Qt::Alignment Alignement = Qt::AlignLeft;
    // A disabled component is not printed.
    bool Enabled = true;
    // Drawing order: the higher in front.
    int Ordre = 0;
    TDonneeSysteme Donnee = TDonneeSysteme::Date;
    // An image's picture, stretched to the component.
    QImage Picture;
    TBandeComposants* Bande = nullptr;

    // A system field about to print Valeur, which the event may change.
    std::function<void(TComposantEtat&, QString& Valeur)> SurImprimer;
    // A label about to print its caption.
    std::function<void(TComposantEtat&)> SurAfficherMilliard;
};

struct TBandeComposants {
    QString Nom;
    int Top = 0;
    int Height = 0;
    bool EnTetePage = false;
    std::vector<std::unique_ptr<TComposantEtat>> Composants;
    // The band has been printed.
    std::function<void(TBandeComposants&)> SurApresAfficherMilliard;
};

class TEtatComposants : public std::enable_shared_from_this<TEtatComposants> {
public:
    QString ReportTitle;
    TPrinterOrientation Orientation = poPortrait;

    TBandeComposants& AjouterBande(const QString& Nom, int Top, int Height, bool EnTetePage = false);
    TComposantEtat& AjouterComposant(TBandeComposants& Bande, TGenreComposant Genre, const QString& Nom, int Left,
                                     int Top, int Width, int Height, const QString& Caption = QString());
    const std::vector<std::unique_ptr<TBandeComposants>>& Bandes() const { return FBandes; }
    // Every component, band after band, in the order they were added.
    std::vector<TComposantEtat*> Composants() const;
    TComposantEtat* Trouver(const QString& Nom) const;
    // Puts the component in front of every other.
    void AmenerDevant(TComposantEtat& Composant);

    // The report on the banded layer; it keeps this report alive and reads it as it prints.
    TEtatBandes EnEtatBandes();

    // What a label prints: its caption in its font, within its width (wrapped when WordWrap).
    static int LargeurTexte(const QFont& Police, const QString& Texte);
    static int HauteurTexte(const QFont& Police, const QString& Texte, int Largeur);

private:
    void DessinerBande(TBandeComposants& Bande, QPainter& Canvas, const QRect& Zone, const TPageEtat& Page);
    void DessinerComposant(TComposantEtat& C, QPainter& Canvas, const QRect& Zone, double Echelle,
                           const TPageEtat& Page);

    std::vector<std::unique_ptr<TBandeComposants>> FBandes;
    int FOrdreMax = 0;
};
