#pragma once
// The due-date rules of the tax declarations that the progress dashboard follows. Pure date
// arithmetic over the dossier's exercise: no database, no platform, so each rule can be checked
// on its own. A day that does not exist in its month is lowered to the month's last day.

#include <QDate>
#include <QString>

#include <array>

namespace EcheancesDeclarations {

// The date, its day lowered to the month's last day when needed.
QDate DateBornee(int Annee, int Mois, int Jour);
// The month Mois (possibly above 12) of year Annee, moved to the next year when above 12.
QDate MoisSuivants(int Annee, int Mois, int Jour);
// The exercise's end one year later: the end of the window the declarations are sent for.
QDate FinFenetre(const QDate& FinExercice);
// The closing date of year Annee: day and month of the exercise's end.
QDate DateCloture(const QDate& FinExercice, int Annee);
bool EstTrenteEtUnDecembre(const QDate& Date);

// Tax return: 5 May after a 31 December closing, else three months and fifteen days later.
QDate EcheanceLiasse(const QDate& Cloture);

// VAT: the regimes followed, whether a month carries a return, and its due date.
bool RegimeTVASuivi(const QString& Regime);
bool RegimeTVASimplifie(const QString& Regime);  // "ST", "AST", "ADT": installments and an annual return
bool MoisTVADeclare(const QString& Regime, int Annee, int Mois);
int JourEcheanceTVA(const QString& Regime, const QString& Plan);
QDate EcheanceTVA(const QString& Regime, int Annee, int Mois, int Jour);
QString CodeTVA(const QString& Regime);
QString CodeTVAAnnuelle(const QString& Regime);
QDate EcheanceTVAAnnuelle(const QString& Regime, const QDate& FinExercice, int Annee);

// TVS: the former rule (30 November) applies while the exercise's start of the year falls before
// 1 October 2016.
bool TVSAncienneRegle(const QDate& DebutExercice, int Annee);
QDate EcheanceTVS(const QDate& DebutExercice, int Annee);

// Corporate tax: the installment number (1 to 4) of March, June, September and December.
std::array<int, 4> NumerosAcomptesIS(const QDate& FinExercice);
QDate EcheanceSoldeIS(const QDate& FinExercice, int Annee);

// DAS2: 30 April after a 31 December closing, else ninety days after the exercise's end.
QDate EcheanceDAS2(const QDate& FinExercice, int Annee);

} // namespace EcheancesDeclarations
