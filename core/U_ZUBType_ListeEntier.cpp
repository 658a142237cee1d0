// ZUBListeEntier.
#include "U_ZUBType.h"

// Keeps integers in the order they were added, duplicates included, and reaches them by position,
// by value or as one joined text. VerifierIndex must run before a caller's index is used, since
// the vector's own access checks nothing.
void ZUBListeEntier::VerifierIndex(int Idx) const
{
    if (Idx < 0 || Idx >= Count())
        throw EListError(QStringLiteral("Index de liste hors limites (%1)").arg(Idx));
}

int ZUBListeEntier::LElements(int Idx) const
{
    VerifierIndex(Idx);
    return FElements[Idx];
}

void ZUBListeEntier::EElements(int Idx, int Value)
{
    VerifierIndex(Idx);
    FElements[Idx] = Value;
}

void ZUBListeEntier::Ajouter(int Value)
{
    FElements.push_back(Value);
}

void ZUBListeEntier::Delete(int Idx)
{
    VerifierIndex(Idx);
    // Later elements move down one place, so indexes held by the caller shift.
    FElements.erase(FElements.begin() + Idx);
}

int ZUBListeEntier::Trouver(int Value) const
{
    // With duplicates, the lowest index is returned.
    for (int i = 0; i < Count(); ++i)
        if (FElements[i] == Value)
            return i;
    return -1;
}

void ZUBListeEntier::ToutSupprimer()
{
    FElements.clear();
}

void ZUBListeEntier::Copier(ZUBListeEntier& Dest) const
{
    if (&Dest == this)
        return;
    Dest.FElements = FElements;
}

QString ZUBListeEntier::EnChaine(QChar Separateur) const
{
    QString texte;
    for (int i = 0; i < Count(); ++i) {
        // Separators go only between elements, so an empty list gives an empty text.
        if (i > 0)
            texte += Separateur;
        texte += QString::number(FElements[i]);
    }
    return texte;
}
