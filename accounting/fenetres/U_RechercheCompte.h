#pragma once
// The rules of the account edit's search that need no window: the statement that looks up the
// chart of accounts for a typed root or label, the trailing zeros of a typed number, and where the
// drop-down list of the found accounts goes around the edit.

#include <U_ReglesCompte.h>

#include <QRect>
#include <QSize>
#include <QString>

// The rows a search brings back at most.
inline constexpr int NbLignesRechercheCompte = 50;

struct TOptionsRechercheCompte {
    QString WhereQueryCompte;   // an extra condition, empty when none
    bool AffCptInterdit = true; // false: accounts closed to entry are left out
    TCategorieComptes Categories;
};

struct TRequeteRechercheCompte {
    // The root as the search understood it: a leading "*" becomes "+", a lone backspace or a lone
    // "+" becomes empty.
    QString Racine;
    // The statement on the dossier's accounting database; empty when there is nothing to search.
    QString Sql;
};

// The search of Racine: "411" looks up the codes starting with 411, "+DUP" (or "*DUP") the labels
// containing DUP, "411+DUP" both; with a label the labels starting with it come first. Collective
// accounts are never offered.
TRequeteRechercheCompte RequeteRechercheCompte(const QString& Racine, const TOptionsRechercheCompte& Options);

// Texte followed by "0" up to Taille when trailing zeros are on (Zeros), existing accounts are
// not the only ones expected (not CptExistant) and Texte is an integer of more than one character.
QString AvecZerosTerminaux(const QString& Texte, bool Zeros, bool CptExistant, int Taille);

// What places the drop-down list: the edit's rectangle in the list parent's coordinates, the
// parent's client size, the number of entries, the height of one row and the list's width.
struct TPlacementListe {
    QRect Controle;
    QSize Client;
    int NbEntrees = 0;
    int HauteurLigne = 16;
    int Largeur = 300;
    int Bordure = 1;  // the frame's width on each side
};

// At most 15 rows, below the edit, or above it when they do not fit below, cut to whole rows when
// they fit neither; 20 pixels wider when rows are hidden, never narrower than the edit; moved left
// to stay inside the parent.
QRect PlacerListeComptes(const TPlacementListe& P);
