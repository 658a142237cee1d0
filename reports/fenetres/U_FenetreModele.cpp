/*
 * Keeps one template model in memory, with its rectangles shifted by the window's margin, and
 * turns them into pixels by applying the zoom first and then taking off the scroll position.
 * Painting, hit testing and scrolling to a field share that conversion, so they agree on where a
 * component lies. Zoom, range and size changes pass through ScrollingXY, which clamps the
 * position. Loading adds the margin and saving takes it off for the time of the writing. Selection
 * is left to the concrete window, which the two field searches call once they have chosen.
 */
#include "U_FenetreModele.h"

#include "U_DessinComposants.h"
#include "U_GraphiqueQt.h"
#include "U_ImageOle.h"

#include <Exceptions.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// In template units. Loading adds it and saving subtracts it, so a component stored at 0 stands at
// 20 in memory; both ways must use the same value.
constexpr int MargeFenetre = 20;
// Tolerance in template units for two tops to count as one line: 100 and 105 share a line, 100 and
// 106 do not.
constexpr int MemeLigne = 5;
// A starting point beyond the page in both directions; the Tab search finds the first or last
// field from it as long as the fields lie within these bounds.
constexpr int BouclagePage = 10240;
constexpr int PasDefilement = 32;

void Deplacer(TCComposant& C, int Dx, int Dy)
{
    C.Rect = {C.Rect.Left + Dx, C.Rect.Top + Dy, C.Rect.Right + Dx, C.Rect.Bottom + Dy};
}

} // namespace

TCFenetre::TCFenetre(QWidget* Parent)
    : QWidget(Parent)
    , FModele(std::make_unique<TModeleMTE>())
{
    Informations._TypeAcces = taEnreg;
    Informations._NomEtat = QStringLiteral("Sans titre");
    Informations._Auteur = QStringLiteral("Auteur inconnu");
    Informations._TailleGrille = 1;
    FNomFichier = QStringLiteral("SANSTITRE.MTE");
    setFocusPolicy(Qt::StrongFocus);
    // The pointer takes the cursor of the component it passes over.
    setMouseTracking(true);
    // A template window draws its charts with the charting toolkit of the window layer.
    InstallerGraphiquesQt();
    // During construction virtual calls stay in this class: VueModifiee does nothing here and
    // MAJTitre gives this class's title, so a descendant with its own title must call it again.
    SetEchelle(1);
    MAJTitre();
}

TCFenetre::~TCFenetre() = default;

void TCFenetre::SetNomFichier(const QString& Valeur)
{
    // The name is kept in upper case, so a change of case alone is no change. The title also
    // depends on the header, which this test does not look at.
    if (Valeur.toUpper() == FNomFichier)
        return;
    FNomFichier = Valeur.toUpper();
    MAJTitre();
}

void TCFenetre::MAJTitre()
{
    setWindowTitle(TitreCheminCourt(FNomFichier) + QStringLiteral(" [") + Informations._NomEtat + QStringLiteral(" (")
                   + Informations._Auteur + QStringLiteral(")]"));
}

void TCFenetre::SetEchelle(double Valeur)
{
    // The scroll position is in pixels and is not rescaled. ScrollingXY reports a change of view
    // only when the position moves, hence the separate VueModifiee: a new zoom moves the
    // rectangles even at an unchanged position.
    FEchelle = Valeur;
    ScrollingXY(FDefilement.x(), FDefilement.y());
    VueModifiee();
    update();
}

void TCFenetre::SetPlageDefilement(int X, int Y)
{
    FPlage = QSize(std::max(0, X), std::max(0, Y));
    ScrollingXY(FDefilement.x(), FDefilement.y());
}

void TCFenetre::ScrollingXY(int X, int Y)
{
    // The last position shows the end of the range at the window's edge, never grey beyond it.
    const int maxX = std::max(0, FPlage.width() - width());
    // A range of 1500 in a window 600 high gives a last position of 900; a window larger than the
    // range gives 0, so the clamp's bounds stay in order.
    const int maxY = std::max(0, FPlage.height() - height());
    const QPoint nouveau(std::clamp(X, 0, maxX), std::clamp(Y, 0, maxY));
    if (nouveau == FDefilement)
        return;
    FDefilement = nouveau;
    VueModifiee();
    update();
}

void TCFenetre::RendreVisible(const QRect& R)
{
    int x = FDefilement.x(), y = FDefilement.y();
    // QRect's right edge is inclusive: an edge at 409 in a window 400 wide lacks 409 - 400 + 1 =
    // 10 pixels. The bottom edge follows the same rule.
    if (R.right() >= width())
        x += R.right() - width() + 1;
    if (R.left() < 0)
        x += R.left();
    if (R.bottom() >= height())
        y += R.bottom() - height() + 1;
    if (R.top() < 0)
        y += R.top();
    ScrollingXY(x, y);
}

void TCFenetre::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // A larger window lowers the last position allowed, so the current one is clamped again.
    ScrollingXY(FDefilement.x(), FDefilement.y());
}

void TCFenetre::ToucheSimple(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_PageUp: ScrollingXY(FDefilement.x(), FDefilement.y() - PasDefilement); break;
    case Qt::Key_PageDown: ScrollingXY(FDefilement.x(), FDefilement.y() + PasDefilement); break;
    // The full range exceeds the last position; the clamp in ScrollingXY turns it into the bottom
    // of the page.
    case Qt::Key_End: ScrollingXY(FDefilement.x(), FPlage.height()); break;
    case Qt::Key_Home: ScrollingXY(0, 0); break;
    default: break;
    }
}

void TCFenetre::AffilierComposant(TCComposant* Composant)
{
    // Set before anything else, as what follows may depend on the mode.
    Composant->ModeConception = FenetreConception();
    if (auto* ole = dynamic_cast<TCOle*>(Composant))
        RafraichirOle(*ole);
    if (auto* bande = dynamic_cast<TCBande*>(Composant)) {
        FModele->Bandes.Ajoute(bande, true);
        return;
    }
    // Painting reaches components through their band's children, so one without a band is given
    // the band found for it, or failing that the first. Band numbers start at 1.
    if (!Composant->BandeMere() && FModele->Bandes.NbComposants() > 0) {
        TCBande* bande = FModele->Bandes.TrouverBandeMere(Composant);
        if (!bande)
            bande = FModele->Bandes.LComposant(1);
        Composant->SetBandeMere(bande);
        bande->ComposantsEnfants().Ajoute(Composant);
    }
    FModele->Composants.Ajoute(Composant);
}

TCComposant* TCFenetre::CreerComposantSurFeuille(int X, int Y, const TCClass& TypeEnreg)
{
    std::unique_ptr<TCComposant> nouveau = TypeEnreg();
    // Moved before it is hosted, so that the search for a band and the descendants' hosting work
    // with the final rectangle.
    Deplacer(*nouveau, X - nouveau->Rect.Left, Y - nouveau->Rect.Top);
    TCComposant* composant = FModele->Adopter(std::move(nouveau));
    AffilierComposant(composant);
    update();
    return composant;
}

void TCFenetre::RecalculerYComposants(int Y, int Pas)
{
    const int haut = FModele->Bandes.DebutY();
    // The children lists are refreshed first, because the loop below reaches the components
    // through them.
    FModele->Bandes.TrouverComposantsEnfants(FModele->Composants);
    for (TCBande* bande : FModele->Bandes)
        for (TCComposant* c : bande->ComposantsEnfants())
            if (c->Rect.Top >= Y)
                Deplacer(*c, 0, std::max(c->Rect.Top + Pas, haut) - c->Rect.Top);
    update();
}

void TCFenetre::ClasserComposants(TListeComposants& Liste, bool Bandes)
{
    Liste.ToutEffacer();
    for (TCComposant* c : OrdreEnregistrements(*FModele))
        if (Bandes || !dynamic_cast<TCBande*>(c))
            Liste.Ajoute(c);
}

void TCFenetre::SetTailleGrille(int Valeur)
{
    // Tested before the cast, since 65536 would otherwise wrap to 0 in the 16-bit header field.
    if (Valeur < 0 || Valeur > 65535)
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : taille de grille %1").arg(Valeur));
    Informations._TailleGrille = static_cast<quint16>(Valeur);
}

void TCFenetre::SetBandeActive(TCBande* Bande)
{
    // The former band is written to, so it must still exist; code that replaces the model clears
    // FBandeActive itself.
    if (FBandeActive)
        FBandeActive->Active = false;
    FBandeActive = Bande;
    // Only a designer sees an active band, and never the page form.
    if (Bande && FenetreConception() && Bande->TypeBande() != tbFDP)
        Bande->Active = true;
    update();
}

void TCFenetre::FeuilleVierge()
{
    // The band belongs to the model destroyed on the next line. The header and the file name are
    // kept.
    FBandeActive = nullptr;
    FModele = std::make_unique<TModeleMTE>();
    FImages.ToutSupprimer();
    FDefilement = QPoint();
    update();
}

void TCFenetre::RecupererSurFeuille(const QString& NomFichierPhysique)
{
    // Read into a model of its own: a failed reading leaves the window as it was.
    auto lu = std::make_unique<TModeleMTE>();
    TEnregHeader header;
    ChargerFichierMTE(NomFichierPhysique, header, *lu);
    FModele = std::move(lu);
    Informations = header;
    SetNomFichier(NomFichierPhysique);
    // SetNomFichier leaves the title alone when the name is unchanged, yet the header just read
    // may bring another state name or author.
    MAJTitre();
    for (TCBande* bande : FModele->Bandes) {
        Deplacer(*bande, MargeFenetre, MargeFenetre);
        bande->ModeConception = FenetreConception();
    }
    for (TCComposant* c : FModele->Composants) {
        Deplacer(*c, MargeFenetre, MargeFenetre);
        c->ModeConception = FenetreConception();
        // A document shows its picture in every window.
        if (auto* ole = dynamic_cast<TCOle*>(c))
            RafraichirOle(*ole);
    }
    // The former band went with the former model; SetBandeActive would write to it if the pointer
    // were still set.
    FBandeActive = nullptr;
    SetBandeActive(FModele->Bandes.NbComposants() > 0 ? FModele->Bandes.LComposant(1) : nullptr);
    // The zoom is the same, but this call clamps the scroll position, tells the descendants and
    // repaints the new page.
    SetEchelle(FEchelle);
}

void TCFenetre::EnregistrerFeuille(const QString& NomFichierPhysique)
{
    SetNomFichier(NomFichierPhysique);
    // Informations is the copy the window works on; the model's header is brought up to date
    // before the model is written.
    FModele->Header = Informations;
    for (TCBande* bande : FModele->Bandes)
        Deplacer(*bande, -MargeFenetre, -MargeFenetre);
    for (TCComposant* c : FModele->Composants)
        Deplacer(*c, -MargeFenetre, -MargeFenetre);
    // Puts the margin back after success and failure alike. Without it a second save would take
    // off another 20 units.
    const auto remettre = [this] {
        for (TCBande* bande : FModele->Bandes)
            Deplacer(*bande, MargeFenetre, MargeFenetre);
        for (TCComposant* c : FModele->Composants)
            Deplacer(*c, MargeFenetre, MargeFenetre);
    };
    try {
        EnregistrerModeleMTE(NomFichierPhysique, *FModele, Indexer, CompresserMTE);
    } catch (...) {
        remettre();
        throw;
    }
    remettre();
}

QRect TCFenetre::RectFenetre(const TRectangle& R) const
{
    TRepereDessin repere;
    repere.EchelleX = repere.EchelleY = FEchelle;
    // The scroll position is in pixels, so it comes off after the zoom: at zoom 2 a left of 100
    // becomes 200, and a scroll of 32 leaves 168.
    return repere.Rectangle(R).translated(-FDefilement);
}

void TCFenetre::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    TRepereDessin repere;
    repere.Dest = diPrevu;
    repere.Ecran = true;
    repere.EchelleX = repere.EchelleY = FEchelle;
    p.translate(-FDefilement);
    // The bands are painted before any component, so the white of one band does not cover a
    // component overhanging from another.
    for (TCBande* bande : FModele->Bandes) {
        p.fillRect(repere.Rectangle(bande->Rect), Qt::white);
        DessinerComposant(*bande, p, repere, FImages);
    }
    for (TCBande* bande : FModele->Bandes)
        for (TCComposant* c : bande->ComposantsEnfants())
            DessinerComposant(*c, p, repere, FImages);
    // DessinerSurPage works with RectFenetre, which has already taken off the scroll position;
    // keeping the translation would count it twice.
    p.resetTransform();
    DessinerSurPage(p);
}

void TCFenetre::keyPressEvent(QKeyEvent* Event)
{
    // Ctrl is tested first, so Ctrl+Shift reaches ToucheAvecCtrl, which can look at Shift itself.
    if (Event->modifiers() & Qt::ControlModifier)
        ToucheAvecCtrl(Event);
    else if (Event->modifiers() & Qt::ShiftModifier)
        ToucheAvecShift(Event);
    else if (Event->modifiers() & Qt::AltModifier)
        ToucheAvecAlt(Event);
    else
        ToucheSimple(Event);
}

TCComposant* TCFenetre::ComposantSous(const QPoint& Point) const
{
    // Walked from the end, so of two overlapping components the later in the list is found.
    for (auto it = FModele->Composants.end(); it != FModele->Composants.begin();) {
        TCComposant* c = *--it;
        if (RectFenetre(c->Rect).contains(Point))
            return c;
    }
    return nullptr;
}

Qt::CursorShape TCFenetre::CurseurSous(const QPoint& Point) const
{
    if (const TCComposant* c = ComposantSous(Point))
        return c->Curseur;
    for (const TCBande* bande : FModele->Bandes)
        if (RectFenetre(bande->Rect).contains(Point))
            return bande->Curseur;
    return Qt::ArrowCursor;
}

void TCFenetre::mousePressEvent(QMouseEvent* Event)
{
    const QPoint point = Event->position().toPoint();
    if (TCComposant* c = ComposantSous(point)) {
        CreationComposantMouseDown(*c, Event);
        return;
    }
    for (TCBande* bande : FModele->Bandes)
        if (RectFenetre(bande->Rect).contains(point)) {
            BandeMouseDown(*bande, Event);
            return;
        }
}

void TCFenetre::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint point = Event->position().toPoint();
    // Unlike a press, a release goes to the band even when a component lies under the pointer.
    for (TCBande* bande : FModele->Bandes)
        if (RectFenetre(bande->Rect).contains(point)) {
            BandeMouseUp(*bande, Event);
            return;
        }
}

void TCFenetre::mouseMoveEvent(QMouseEvent* Event)
{
    setCursor(CurseurSous(Event->position().toPoint()));
    FondDePageMouseMove(Event);
}

void TCFenetre::BandeMouseDown(TCBande& Bande, QMouseEvent*)
{
    SetBandeActive(&Bande);
}

void TCFenetre::CreationComposantMouseDown(TCComposant& Composant, QMouseEvent* Event)
{
    ChangerSelection(&Composant, Event->modifiers() & Qt::ShiftModifier);
}

// Looks first from Courant, then once more from outside the page. A field further along the same
// line wins, the nearest first; otherwise the nearest line is taken, at its leftmost field
// (rightmost with Shift). From (300, 203), fields at (50, 230) and (20, 232) are on one line
// within the tolerance, so (20, 232) is chosen.
TCComposant* TCFenetre::FocaliserAvecTabulation(TCComposant* Courant, TListeComposants& Liste, TNiveauTab Niveau, bool Shift)
{
    QPoint p = Courant ? QPoint(Courant->Rect.Left, Courant->Rect.Top) : (Shift ? QPoint(BouclagePage, BouclagePage) : QPoint(-BouclagePage, -BouclagePage));
    for (int passe = 0; passe < 2; ++passe) {
        TCComposant* choix = nullptr;
        bool choixSurLaLigne = false;
        for (TCComposant* c : Liste) {
            auto* champ = dynamic_cast<TCChampDynamique*>(c);
            // Courant is skipped in the second pass too: when it is the sole field of its level
            // the answer is null and the selection stays.
            if (c == Courant || !champ || champ->NiveauTab != Niveau)
                continue;
            const int x = c->Rect.Left, y = c->Rect.Top;
            const bool ligne = std::abs(y - p.y()) <= MemeLigne;
            if (ligne && (Shift ? x < p.x() : x > p.x())) {
                // The first field found on the current line replaces a choice made on another
                // line, whatever its distance.
                if (!choixSurLaLigne || (Shift ? x > choix->Rect.Left : x < choix->Rect.Left))
                    choix = c;
                choixSurLaLigne = true;
            } else if (!choixSurLaLigne && !ligne && (Shift ? y < p.y() : y > p.y())) {
                if (!choix)
                    choix = c;
                else if (Shift ? y - choix->Rect.Top > MemeLigne : choix->Rect.Top - y > MemeLigne)
                    choix = c;
                else if (std::abs(y - choix->Rect.Top) <= MemeLigne && (Shift ? x > choix->Rect.Left : x < choix->Rect.Left))
                    choix = c;
            }
        }
        if (choix) {
            ChangerSelection(choix, false);
            return choix;
        }
        const QPoint bouclage = Shift ? QPoint(BouclagePage, BouclagePage) : QPoint(-BouclagePage, -BouclagePage);
        // The search already started outside the page, so another pass would give the same result.
        if (p == bouclage)
            break;
        p = bouclage;
    }
    return nullptr;
}

TCComposant* TCFenetre::FocaliserComposant(TCComposant* Courant, TListeComposants& Liste, int Key)
{
    if (!Courant)
        return nullptr;
    // Measures between facing edges, with the distance across the move doubled to favour aligned
    // fields. Going right from an edge at 100 with its middle at 50, a field at 140 on the same
    // middle is 40 away; one at 110 with its middle at 75 is hypot(10, 50), about 51, and loses.
    const auto point = [Key](const TRectangle& R, bool Depart) {
        const double mx = (R.Left + R.Right) / 2.0, my = (R.Top + R.Bottom) / 2.0;
        // The edge facing the move for the field left, the opposite one for the others.
        const bool gauche = (Key == Qt::Key_Left) == Depart;
        const bool haut = (Key == Qt::Key_Up) == Depart;
        if (Key == Qt::Key_Left || Key == Qt::Key_Right)
            return QPointF(gauche ? R.Left : R.Right, 2 * my);
        return QPointF(2 * mx, haut ? R.Top : R.Bottom);
    };
    const QPointF depart = point(Courant->Rect, true);
    TCComposant* choix = nullptr;
    float meilleure = std::numeric_limits<float>::max();
    for (TCComposant* c : Liste) {
        if (c == Courant)
            continue;
        const QPointF q = point(c->Rect, false);
        const bool au_dela = Key == Qt::Key_Left ? q.x() < depart.x() : Key == Qt::Key_Right ? q.x() > depart.x()
                             : Key == Qt::Key_Up ? q.y() < depart.y() : q.y() > depart.y();
        const float d = static_cast<float>(std::hypot(q.x() - depart.x(), q.y() - depart.y()));
        if (au_dela && d > 0 && d < meilleure) {
            meilleure = d;
            choix = c;
        }
    }
    if (choix)
        ChangerSelection(choix, false);
    return choix;
}
