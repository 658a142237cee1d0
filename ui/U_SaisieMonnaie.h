#pragma once
// The rules of amount edits that need no window: which typed character an amount edit keeps,
// the tolerant reading of the text being typed, and the text an amount is shown with.

#include "Currency.h"
#include "U_DecisionTouche.h"

#include <QChar>
#include <QString>

#include <optional>

// What the key filter decides for one typed character.
struct TEtatSaisieMonnaie {
    QString Texte;
    int Curseur = 0;
    int LongueurSelection = 0;
    bool LectureSeule = false;
    bool AffCentimes = true;
    bool QuatreDecimales = false;
    bool ModeOp = false;  // calculator mode
};

// Decides the fate of Caractere typed into an amount edit in the state Etat; Separateur is the
// process decimal separator ("." typed becomes it).
TResultatTouche FiltrerToucheMonnaie(QChar Caractere, const TEtatSaisieMonnaie& Etat, QChar Separateur);

struct TMontantEnCours {
    Currency Montant;
    QString TexteNumerique;  // the text once cleaned, "." as decimal point
};

// Reads Texte as far as it is a number, then drops each character that stops the reading (the
// decimal separator Separateur becomes ".") until the whole text reads: "1 234,56" gives 1234.56.
TMontantEnCours MontantEnCoursSaisie(const QString& Texte, QChar Separateur);

// The amount Texte holds read whole, as a paste gives it: blanks and "€" aside, an optional
// leading "-", digits, and at most one decimal mark ("." or Separateur) followed by at most
// Decimales digits; an empty text or "-" reads 0. Nothing for any other text ("1.234,56",
// "12,345" with two decimals, "1x2").
std::optional<Currency> MontantColle(const QString& Texte, QChar Separateur, int Decimales);

// The empty-amount marker: the largest currency value.
constexpr Currency MontantVide() { return Currency::MaxValue(); }

struct TFormatMontant {
    bool GestionVide = false;
    bool VideAZero = false;  // 0 shown as an empty text
    bool AffCentimes = true;
    bool QuatreDecimales = false;
};

// The text an amount edit shows for Montant.
QString TexteMontant(Currency Montant, const TFormatMontant& Format);
// The plain number put in the edit while it is being typed: no thousands separator, the process
// decimal separator, empty for the empty marker.
QString TexteMontantEdition(Currency Montant);
