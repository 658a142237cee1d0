#pragma once
// The component list of a page and its band list. Neither owns its components (the template
// model does, U_ModeleMTE); both number them from 1. The component list keeps an index of the
// dynamic fields by code; the band list keeps its bands stacked one under the other.

#include "U_CreationComposants.h"

#include <QMap>

#include <vector>

class TCChampDynamique;

class TListeComposants {
public:
    TListeComposants() = default;
    TListeComposants(const TListeComposants&) = delete;
    TListeComposants& operator=(const TListeComposants&) = delete;
    virtual ~TListeComposants() = default;

    int NbComposants() const { return static_cast<int>(FListe.size()); }
    TCComposant* LComposant(int Numero) const { return FListe.at(static_cast<size_t>(Numero - 1)); }
    // The number from 1, or -1.
    int RechercherComposant(const TCComposant* Composant) const;
    void Ajoute(TCComposant* Composant);
    void Insere(int Numero, TCComposant* Composant);
    // Removes from the list and from the index; the component is not freed.
    TCComposant* Supprime(int Numero);
    void Echange(int Numero1, int Numero2);
    void ToutEffacer();
    // The dynamic field of that code: the index first (letter case ignored), else the first field
    // of the list with exactly that code, then indexed; none otherwise.
    TCChampDynamique* Champ(const QString& Code);
    void InvaliderChampsdeCalcul();

    std::vector<TCComposant*>::const_iterator begin() const { return FListe.begin(); }
    std::vector<TCComposant*>::const_iterator end() const { return FListe.end(); }

private:
    void Indexer(TCComposant* Composant);
    std::vector<TCComposant*> FListe;
    QMap<QString, TCChampDynamique*> FIndex;  // upper-cased codes
};

class TListeBandes {
public:
    int NbComposants() const { return static_cast<int>(FListe.size()); }
    TCBande* LComposant(int Numero) const { return FListe.at(static_cast<size_t>(Numero - 1)); }
    int RechercherComposant(const TCBande* Bande) const;
    int DebutX() const { return FListe.empty() ? 20 : FListe.front()->Rect.Left; }
    int DebutY() const { return FListe.empty() ? 20 : FListe.front()->Rect.Top; }
    void Ajoute(TCBande* Bande, bool Recalculer);
    void Insere(int Numero, TCBande* Bande, bool Recalculer);
    TCBande* Supprime(int Numero, bool Recalculer);
    void ToutEffacer() { FListe.clear(); }
    // Band 1 keeps its place; each following band goes under the previous one, at its left and
    // with its width, keeping its own height.
    void RecalculerHauteurBandes();
    // The first band containing the component's top-left point (right and bottom exclusive).
    TCBande* TrouverBandeMere(const TCComposant* Composant) const;
    // Empties the bands' children, then gives each component its band (an anchored component
    // in no band gets band 1) and lists it among that band's children.
    void TrouverComposantsEnfants(const TListeComposants& Composants) const;
    // The number of the first band at or after Deb of that kind, -1 when none.
    int RechercherBande(TTypeBande Typologie, int Deb) const;
    TCBande* TrouverBande(const QString& Nom) const;

    std::vector<TCBande*>::const_iterator begin() const { return FListe.begin(); }
    std::vector<TCBande*>::const_iterator end() const { return FListe.end(); }

private:
    std::vector<TCBande*> FListe;
};
