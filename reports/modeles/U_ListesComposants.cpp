/*
 * Keeps components and bands in ordered lists of pointers numbered from 1; removing or clearing
 * never frees them, as their owner is elsewhere. The component list adds an index of dynamic
 * fields by upper-case code, completed when a lookup has to scan. The band list stacks its bands
 * vertically, then hands each component to the band holding its top left corner, so the rectangles
 * must be up to date before children are sought.
 */
#include "U_ListesComposants.h"

#include "U_ChampDynamique.h"

#include <algorithm>

// Returns the number from 1, or -1 when the component is absent.
int TListeComposants::RechercherComposant(const TCComposant* Composant) const
{
    const auto it = std::find(FListe.begin(), FListe.end(), Composant);
    return it == FListe.end() ? -1 : static_cast<int>(it - FListe.begin()) + 1;
}

// The first field registered under a code keeps it; a duplicate stays in the list but not in the
// index. Fields without a code are left out.
void TListeComposants::Indexer(TCComposant* Composant)
{
    auto* champ = dynamic_cast<TCChampDynamique*>(Composant);
    if (champ && !champ->Code().isEmpty() && !FIndex.contains(champ->Code().toUpper()))
        FIndex.insert(champ->Code().toUpper(), champ);
}

void TListeComposants::Ajoute(TCComposant* Composant)
{
    FListe.push_back(Composant);
    Indexer(Composant);
}

void TListeComposants::Insere(int Numero, TCComposant* Composant)
{
    // Out-of-range numbers are brought back to the ends: in a list of 3, number 0 inserts at the
    // front and number 10 at the end.
    const size_t position = std::clamp<size_t>(static_cast<size_t>(std::max(Numero, 1) - 1), 0, FListe.size());
    FListe.insert(FListe.begin() + static_cast<std::ptrdiff_t>(position), Composant);
    Indexer(Composant);
}

TCComposant* TListeComposants::Supprime(int Numero)
{
    TCComposant* composant = LComposant(Numero);
    FListe.erase(FListe.begin() + (Numero - 1));
    // Searched by component and not by code, since Champ can register a field under a code it
    // received after being added.
    for (auto it = FIndex.begin(); it != FIndex.end();) {
        if (it.value() == composant)
            it = FIndex.erase(it);
        else
            ++it;
    }
    return composant;
}

void TListeComposants::Echange(int Numero1, int Numero2)
{
    // at() throws std::out_of_range on a bad number. The index needs no change, as it holds
    // pointers and not positions.
    std::swap(FListe.at(static_cast<size_t>(Numero1 - 1)), FListe.at(static_cast<size_t>(Numero2 - 1)));
}

void TListeComposants::ToutEffacer()
{
    FListe.clear();
    FIndex.clear();
}

TCChampDynamique* TListeComposants::Champ(const QString& Code)
{
    if (TCChampDynamique* champ = FIndex.value(Code.toUpper()))
        return champ;
    // Reached when the code is not indexed, for instance when a field received it after being
    // added. The match found is indexed for the next call.
    for (TCComposant* composant : FListe) {
        auto* champ = dynamic_cast<TCChampDynamique*>(composant);
        if (champ && champ->Code() == Code) {
            FIndex.insert(Code.toUpper(), champ);
            return champ;
        }
    }
    return nullptr;
}

void TListeComposants::InvaliderChampsdeCalcul()
{
    for (TCComposant* composant : FListe) {
        if (auto* calcul = dynamic_cast<TCCalcul*>(composant))
            calcul->InvaliderResultat();
    }
}

int TListeBandes::RechercherComposant(const TCBande* Bande) const
{
    const auto it = std::find(FListe.begin(), FListe.end(), Bande);
    return it == FListe.end() ? -1 : static_cast<int>(it - FListe.begin()) + 1;
}

// Passing false for Recalculer lets several bands be added before a single recalculation.
void TListeBandes::Ajoute(TCBande* Bande, bool Recalculer)
{
    FListe.push_back(Bande);
    if (Recalculer)
        RecalculerHauteurBandes();
}

void TListeBandes::Insere(int Numero, TCBande* Bande, bool Recalculer)
{
    const size_t position = std::clamp<size_t>(static_cast<size_t>(std::max(Numero, 1) - 1), 0, FListe.size());
    FListe.insert(FListe.begin() + static_cast<std::ptrdiff_t>(position), Bande);
    if (Recalculer)
        RecalculerHauteurBandes();
}

TCBande* TListeBandes::Supprime(int Numero, bool Recalculer)
{
    TCBande* bande = LComposant(Numero);
    FListe.erase(FListe.begin() + (Numero - 1));
    if (Recalculer)
        RecalculerHauteurBandes();
    return bande;
}

// The first band stays in place and sets the left and right edges of the others. After a first
// band from 0 to 100, bands 50 and 30 high take 100 to 150 and 150 to 180.
void TListeBandes::RecalculerHauteurBandes()
{
    for (size_t i = 1; i < FListe.size(); ++i) {
        const TRectangle& precedente = FListe[i - 1]->Rect;
        TRectangle& r = FListe[i]->Rect;
        // Read before the rectangle is overwritten, as the band's height is all it keeps.
        const qint32 hauteur = r.Hauteur();
        r = {precedente.Left, precedente.Bottom, precedente.Right, precedente.Bottom + hauteur};
    }
}

// Only the top left corner counts, so a component may overflow its band. Lower edges are
// exclusive: at Top 100, between bands 0 to 100 and 100 to 150, it belongs to the second.
TCBande* TListeBandes::TrouverBandeMere(const TCComposant* Composant) const
{
    for (TCBande* bande : FListe) {
        const TRectangle& r = bande->Rect;
        if (Composant->Rect.Left >= r.Left && Composant->Rect.Left < r.Right && Composant->Rect.Top >= r.Top
            && Composant->Rect.Top < r.Bottom)
            return bande;
    }
    return nullptr;
}

void TListeBandes::TrouverComposantsEnfants(const TListeComposants& Composants) const
{
    // Emptied first, or a second call would list the same children twice.
    for (TCBande* bande : FListe)
        bande->ComposantsEnfants().ToutEffacer();
    for (TCComposant* composant : Composants) {
        TCBande* bande = TrouverBandeMere(composant);
        // A component with a style anchor that lies outside the bands goes to the first one.
        // Without an anchor its parent becomes null, which also erases a former parent.
        if (!bande && composant->AncreStyle != esAucun && !FListe.empty())
            bande = FListe.front();
        composant->SetBandeMere(bande);
        if (bande)
            bande->ComposantsEnfants().Ajoute(composant);
    }
}

// Searches from number Deb, included; passing the last result plus 1 finds the next band of that
// type. Returns -1 when there is none.
int TListeBandes::RechercherBande(TTypeBande Typologie, int Deb) const
{
    for (int i = std::max(Deb, 1); i <= NbComposants(); ++i) {
        if (LComposant(i)->TypeBande() == Typologie)
            return i;
    }
    return -1;
}

// Names are compared with their case, and the first match is returned.
TCBande* TListeBandes::TrouverBande(const QString& Nom) const
{
    for (TCBande* bande : FListe) {
        if (bande->Nom == Nom)
            return bande;
    }
    return nullptr;
}
