#pragma once
// The rules of account-number edits that need no window: the firm's convention for a first
// character 0 or 9, the label-search marker, the allowed roots and first characters.

#include "U_DecisionTouche.h"

#include <QChar>
#include <QString>
#include <QStringList>

// The categories of accounts an edit accepts.
struct TCategorieComptes {
    bool Generaux = true;
    bool Clients = true;
    bool Fournisseurs = true;
};

// What a first character "0" or "9" becomes under the firm's convention ValCpt0 (first character
// of its CAB_CPT09 parameter): "1" puts the client or supplier letter in front ("0" → "C0",
// "9" → "F9"), "2" the other letter ("0" → "F0", "9" → "C9"), "C" replaces it ("0" → "C",
// "9" → "F"), "F" the other way. Any other character, or convention, is left.
QString RemplacerCpt09(const QString& Caractere, QChar ValCpt0);

// 1 when Texte starts with "*", else the 1-based position of its first "+", 0 without: a positive
// result means a label search.
int PosiCarIntitule(const QString& Texte);

// The roots sorted, blanks trimmed, and every root that an earlier root prefixes dropped.
QStringList NormaliserRacines(QStringList Racines);

// The characters an account may start with: the first character of each root (or "0" to "9"
// without roots) for general accounts, "C" for clients, "F" for suppliers.
QString PremiersCaracteresAutorises(const QStringList& Racines, const TCategorieComptes& Categories);

// Whether Touche typed after Texte keeps a general account within one of the roots.
bool RacineCompatible(const QStringList& Racines, const QString& Texte, QChar Touche);

// The state of an account-number edit when a character is typed.
struct TEtatSaisieRacine {
    QString Texte;
    int Curseur = 0;
    int LongueurSelection = 0;  // the selection starts at Curseur
    bool Gestion09 = true;
    QChar ValCpt0;
    bool RechercheParLib = false;
    int Taille = 12;  // the effective maximum length
    QStringList Racines;
    QString PremiersCaracteres;  // PremiersCaracteresAutorises of the edit
};

// The characters an account number may hold: blank, ".", digits, "A" to "Z" and "_".
bool CaractereCompteAutorise(QChar Caractere);

// The key filter of an account-number edit: label-search markers, upper case, the 0/9 convention
// at the start, then the length, first-character and root rules.
TResultatTouche FiltrerToucheRacine(QChar Caractere, const TEtatSaisieRacine& Etat);
