/*
 * Keeps a designed report as bands owning their components, and hands it to the banded layer as
 * drawing callbacks. Nothing is drawn when EnEtatBandes is called: each callback later runs
 * DessinerBande, which scales report units to the device and draws the components from back to
 * front. Captions, positions and hooks are therefore read at print time, while band heights, title
 * and orientation are fixed at the conversion.
 */
#include "U_EtatComposants.h"

#include "TDateTime.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

// Bands are held by pointer, so the reference returned stays valid when more are added.
TBandeComposants& TEtatComposants::AjouterBande(const QString& Nom, int Top, int Height, bool EnTetePage)
{
    auto b = std::make_unique<TBandeComposants>();
    b->Nom = Nom;
    b->Top = Top;
    b->Height = Height;
    b->EnTetePage = EnTetePage;
    FBandes.push_back(std::move(b));
    return *FBandes.back();
}

// The new component takes the highest order so far and so starts in front. Its link back to the
// band relies on the band not moving in memory.
TComposantEtat& TEtatComposants::AjouterComposant(TBandeComposants& Bande, TGenreComposant Genre, const QString& Nom,
                                                  int Left, int Top, int Width, int Height, const QString& Caption)
{
    auto c = std::make_unique<TComposantEtat>();
    c->Genre = Genre;
    c->Nom = Nom;
    c->Caption = Caption;
    c->Left = Left;
    c->Top = Top;
    c->Width = Width;
    c->Height = Height;
    c->Bande = &Bande;
    c->Ordre = ++FOrdreMax;
    Bande.Composants.push_back(std::move(c));
    return *Bande.Composants.back();
}

std::vector<TComposantEtat*> TEtatComposants::Composants() const
{
    std::vector<TComposantEtat*> tous;
    for (const auto& b : FBandes)
        for (const auto& c : b->Composants) tous.push_back(c.get());
    return tous;
}

// Case is ignored; with duplicate names the first in band order is returned, and null when there
// is none.
TComposantEtat* TEtatComposants::Trouver(const QString& Nom) const
{
    for (TComposantEtat* c : Composants())
        if (c->Nom.compare(Nom, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

// The order counter is shared by the whole report, but orders are compared only within a band when
// drawing.
void TEtatComposants::AmenerDevant(TComposantEtat& Composant)
{
    Composant.Ordre = ++FOrdreMax;
}

int TEtatComposants::LargeurTexte(const QFont& Police, const QString& Texte)
{
    // Measured without the output's device; DessinerComposant applies the scale to the result.
    return QFontMetrics(Police).horizontalAdvance(Texte);
}

int TEtatComposants::HauteurTexte(const QFont& Police, const QString& Texte, int Largeur)
{
    // The very tall box keeps the height from limiting the wrapping, and a width of zero or less
    // is raised to 1.
    return QFontMetrics(Police).boundingRect(QRect(0, 0, std::max(1, Largeur), 1 << 20), Qt::TextWordWrap, Texte).height();
}

TEtatBandes TEtatComposants::EnEtatBandes()
{
    TEtatBandes e;
    e.Titre = ReportTitle;
    e.Orientation = Orientation;
    // The report must already be owned by a shared_ptr, or this throws. The captured copy also
    // keeps the bands alive, which makes the raw band pointer below valid.
    const std::shared_ptr<TEtatComposants> moi = shared_from_this();
    bool enTete = false;
    for (const auto& b : FBandes) {
        TBandeEtat bande;
        // Report units are 1/96 inch: a height of 48 gives 12.7 mm.
        bande.HauteurMm = b->Height * 25.4 / 96;
        TBandeComposants* p = b.get();
        bande.Dessiner = [moi, p](QPainter& Canvas, const QRect& Zone, const TPageEtat& Page) {
            moi->DessinerBande(*p, Canvas, Zone, Page);
        };
        // Only the first page header band goes to the header; a further one prints once among the
        // details.
        if (b->EnTetePage && !enTete) {
            e.EnTete = bande;
            enTete = true;
        } else {
            e.Details.append(bande);
        }
    }
    if (!e.Details.isEmpty()) e.Details.last().DerniereBande = true;
    return e;
}

void TEtatComposants::DessinerBande(TBandeComposants& Bande, QPainter& Canvas, const QRect& Zone, const TPageEtat& Page)
{
    // At 600 pixels per inch the scale is 6.25.
    const double echelle = Canvas.device() ? Canvas.device()->logicalDpiX() / 96.0 : 1.0;
    std::vector<TComposantEtat*> ordre;
    for (const auto& c : Bande.Composants) ordre.push_back(c.get());
    // Sorting a list of pointers leaves the band's own order alone, and components of equal order
    // keep the order they were added in.
    std::stable_sort(ordre.begin(), ordre.end(), [](auto a, auto b) { return a->Ordre < b->Ordre; });
    // Saved and restored so that the fonts and pens set here do not reach the next band.
    Canvas.save();
    for (TComposantEtat* c : ordre) DessinerComposant(*c, Canvas, Zone, echelle, Page);
    Canvas.restore();
    if (Bande.SurApresAfficherMilliard) Bande.SurApresAfficherMilliard(Bande);
}

namespace {

QString ValeurSysteme(TDonneeSysteme Donnee, const TPageEtat& Page)
{
    switch (Donnee) {
    case TDonneeSysteme::Date: return FormatDateTime(QStringLiteral("dd/mm/yyyy"), Date());
    case TDonneeSysteme::Heure: return FormatDateTime(QStringLiteral("hh:nn:ss"), Now());
    case TDonneeSysteme::NumeroPage: return QString::number(Page.Numero);
    }
    return QString();
}

} // namespace

void TEtatComposants::DessinerComposant(TComposantEtat& C, QPainter& Canvas, const QRect& Zone, double Echelle,
                                        const TPageEtat& Page)
{
    if (!C.Enabled) return;
    // Called before the caption is read, so the hook can change the text, size or position about
    // to print. Enabled has already been tested: a disabled label never fires the hook, and
    // disabling it inside the hook does not stop this printing.
    if (C.Genre == TGenreComposant::Label && C.SurAfficherMilliard) C.SurAfficherMilliard(C);
    QString texte = C.Caption;
    if (C.Genre == TGenreComposant::DonneeSysteme) {
        texte = ValeurSysteme(C.Donnee, Page);
        // The event changes the printed text only, not Caption, and the width below is measured on
        // the changed text.
        if (C.SurImprimer) C.SurImprimer(C, texte);
    }
    int largeur = C.Width;
    int hauteur = C.Height;
    const bool texteSeul = C.Genre == TGenreComposant::Label || C.Genre == TGenreComposant::DonneeSysteme;
    if (texteSeul && C.AutoSize) largeur = LargeurTexte(C.Police, texte);
    // The height only grows, never shrinks, and neither the band nor the components below move to
    // make room.
    if (C.Genre == TGenreComposant::Label && C.AutoStretch && C.WordWrap)
        hauteur = std::max(hauteur, HauteurTexte(C.Police, texte, largeur));
    // Fractions are dropped: a Left of 10 at scale 6.25 is 62 pixels from the zone's edge.
    const QRect r(Zone.left() + int(C.Left * Echelle), Zone.top() + int(C.Top * Echelle), int(largeur * Echelle),
                  int(hauteur * Echelle));
    // Every state a component uses is set before it draws.
    if (C.Genre == TGenreComposant::Forme) {
        // The outline as four filled strips: an outline drawn with the pen was lost from the
        // preview's recorded pages when a label's text followed it.
        const int e = std::max(1, int(Echelle));
        Canvas.fillRect(QRect(r.left(), r.top(), r.width(), e), Qt::black);
        // QRect's bottom is its last row: for rows 0 to 99 and a thickness of 6, the strip covers
        // 94 to 99, inside the frame.
        Canvas.fillRect(QRect(r.left(), r.bottom() - e + 1, r.width(), e), Qt::black);
        Canvas.fillRect(QRect(r.left(), r.top(), e, r.height()), Qt::black);
        Canvas.fillRect(QRect(r.right() - e + 1, r.top(), e, r.height()), Qt::black);
    } else if (C.Genre == TGenreComposant::Image) {
        if (!C.Picture.isNull()) Canvas.drawImage(r, C.Picture);
    } else {
        Canvas.setFont(C.Police);
        Canvas.setPen(Qt::black);
        const int flags = int(C.Alignement | Qt::AlignTop) | (C.WordWrap ? int(Qt::TextWordWrap) : 0);
        Canvas.drawText(r, flags, texte);
    }
}
