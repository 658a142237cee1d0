#pragma once
// The exercise dates, revision situation, currencies and feature switches of the open dossier,
// read from the commons module's dossier record and the accounting module's PARAMETRE and
// CABINET_PARAMETRE rows (U_ModulesDonnees.h). A parameter read while the accounting dossier is
// closed raises EGestion; the letter flags are "O" yes, "N" no, "C" the firm's value.

#include "Currency.h"
#include "TDateTime.h"

#include <QChar>
#include <QString>

// The fixed franc to euro parity.
inline constexpr double PariteFrancEuro = 6.55957;

TDateTime DateDebutExercice();
TDateTime DateFinExercice();
// I = 0: N; 1 to 9: exercise N-I from PARAMETRE (0 when it does not exist); any other I: 0.
TDateTime DateDebutExerciceNMoins(int I);
TDateTime DateFinExerciceNMoins(int I);
TDateTime DateEditionDefinitive();
bool RevisionIntermediaire();
bool DateRevisionApresExercice();
bool DateBlocageAccesClient();
QString LibellePeriodeRevision();

bool GestionEcheances();
bool GestionQuantites();
bool GestionMultiHT();
// "C" 0, "J" 1, "M" 2, anything else 1.
int ModeRapprochementBancaire();
bool AfficherDateEdition();
bool ExisteBudget();
bool ASPOneParametreDossier();
QString CodeDossierCabinet();

// The amount converted into the target currency, "E" (÷ 6.55957) or "F" (× 6.55957), rounded to
// money; another letter raises EGestion "Monnaie "%s" non supportée !". The date is not used.
Currency ConvertirEuroFranc(QChar Monnaie, TDateTime DateConversion, Currency Montant);
Currency ConvertirEuroFrancDuJour(QChar Monnaie, Currency Montant);
// The parity of a currency: the exact date's or, when not exact, the latest on or before
// DateParite; divisor or multiplier by the dossier's PAR_MULTI_DEVISE_DIV.
double TauxParite(const QString& Monnaie, bool DateExacte, TDateTime DateParite);
Currency ConvertirMontant(QChar MonnaieCible, QChar MonnaieSource, TDateTime DateParite, Currency Montant,
                          double Taux);
