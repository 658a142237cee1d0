#pragma once
// The time line cut into yearly periods (vintages) numbered from the open dossier's current
// exercise: 0 is N (up to the exercise's end, or to the review date), negative numbers the
// exercises before it, positive the years after; 199 vintages from -99 to 99. Short-lived
// objects made for one question about the open dossier.

#include "U_TypesGestion.h"

#include <QList>

struct TEnregPositionDate {
    qint32 Millesime = 0;
    TPeriode Periode;
};

class TListePositionDate {
public:
    void Ajouter(const TEnregPositionDate& Valeur) { FElements.append(Valeur); }
    void Modifier(int Index, const TEnregPositionDate& Valeur) { FElements[Index] = Valeur; }
    void ToutSupprimer() { FElements.clear(); }
    int Count() const { return static_cast<int>(FElements.size()); }
    TEnregPositionDate Element(int Index) const { return FElements.at(Index); }

private:
    QList<TEnregPositionDate> FElements;
};

class TPositionDate {
public:
    explicit TPositionDate(bool SurFinEx);

    bool SurFinExercice = true;
    const TListePositionDate& ListePositionDate() const { return FListe; }

    // The vintage whose period holds the date; -99 when none does.
    int ChercherMillesime(TDateTime LaDate) const;
    // The period of a vintage; two zero dates for a vintage outside -99 to 99.
    TPeriode DateMillesime(int Millesime) const;
    // Builds the vintages again (after the exercise dates changed).
    void Rafraichir();

private:
    TListePositionDate FListe;
};

TPeriode PeriodeMillesimeDate(bool SurFinEx, TDateTime LaDate);
