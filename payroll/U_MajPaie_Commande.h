#pragma once
// What the domains of the payroll parameter update share: the report lists, the value's
// sub-fields taken in order, the conversions of their texts, and the checks of the commons.

#include "U_MajPaie.h"

#include "Currency.h"

struct TMajPaie::TRapports {
    QStringList Rubrique, PlanPaie, Libelle, LibelleDucs, ParamODDucs, Variable, FicDonnees, SuppRubrique, LigneCaisse;
    void Vider() { *this = TRapports(); }
};

// The sub-fields of a value, each followed by "!", taken in order; past the end they are empty.
class TSousChamps {
public:
    explicit TSousChamps(const QString& Valeur) : FReste(Valeur) {}
    QString Suivant();
    QString Reste() const { return FReste; }
    bool Vide() const { return FReste.isEmpty(); }

private:
    QString FReste;
};

// An integer text; 0 for a blank one when BlancVautZero, else EConvertError.
int EntierMaj(const QString& Texte, bool BlancVautZero = true);
// The Jet literal of a text (double-quoted, quotes doubled).
QString TexteMaj(const QString& Valeur);
