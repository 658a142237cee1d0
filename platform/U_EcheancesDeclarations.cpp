/*
 * Works out due dates from the exercise's dates and a VAT regime code, sharing nothing but two
 * constant lists of codes. MoisSuivants carries a month number past December into the next year,
 * and DateBornee then lowers the day to the length of the month. The VAT functions test the regime
 * codes separately, so a code added to one list or test has to be checked against the others.
 */
#include "U_EcheancesDeclarations.h"

#include <QStringList>

namespace EcheancesDeclarations {

namespace {

const QStringList RegimesMensuels = {QStringLiteral("EM"), QStringLiteral("RM"), QStringLiteral("EO"), QStringLiteral("ES"),
                                     QStringLiteral("RS"), QStringLiteral("AM")};
const QStringList RegimesTrimestriels = {QStringLiteral("ET"), QStringLiteral("RT"), QStringLiteral("AET")};

} // namespace

QDate DateBornee(int Annee, int Mois, int Jour)
{
    // The first of the month exists whatever Jour is, so its length can be asked for: 2023, 2, 31
    // gives 28 February 2023.
    const QDate premier(Annee, Mois, 1);
    return QDate(Annee, Mois, qMin(Jour, premier.daysInMonth()));
}

QDate MoisSuivants(int Annee, int Mois, int Jour)
{
    // One year at most is carried, so Mois must stay within 1 to 24; month 14 of 2023 is February
    // 2024.
    return Mois > 12 ? DateBornee(Annee + 1, Mois - 12, Jour) : DateBornee(Annee, Mois, Jour);
}

QDate FinFenetre(const QDate& FinExercice)
{
    return DateBornee(FinExercice.year() + 1, FinExercice.month(), FinExercice.day());
}

QDate DateCloture(const QDate& FinExercice, int Annee)
{
    return DateBornee(Annee, FinExercice.month(), FinExercice.day());
}

bool EstTrenteEtUnDecembre(const QDate& Date)
{
    return Date.month() == 12 && Date.day() == 31;
}

QDate EcheanceLiasse(const QDate& Cloture)
{
    if (EstTrenteEtUnDecembre(Cloture))
        return QDate(Cloture.year() + 1, 5, 5);
    int annee = Cloture.year();
    // The day is kept aside while the months are added, since the closing day may not exist in the
    // target month; the excess then runs into the next month instead of being lowered. A closing
    // on 30 November 2023 gives February 2024 and day 45, less 29, hence 16 March 2024.
    int mois = Cloture.month() + 3;
    if (mois > 12) {
        mois -= 12;
        ++annee;
    }
    int jour = Cloture.day() + 15;
    const int longueur = QDate(annee, mois, 1).daysInMonth();
    if (jour > longueur) {
        jour -= longueur;
        // This second year change serves September closings: 30 September 2023 gives December and
        // day 45, less 31, hence 14 January 2024.
        if (++mois > 12) {
            mois = 1;
            ++annee;
        }
    }
    return QDate(annee, mois, jour);
}

bool RegimeTVASimplifie(const QString& Regime)
{
    return Regime == u"ST" || Regime == u"AST" || Regime == u"ADT";
}

bool RegimeTVASuivi(const QString& Regime)
{
    return RegimesMensuels.contains(Regime) || RegimesTrimestriels.contains(Regime) || RegimeTVASimplifie(Regime);
}

bool MoisTVADeclare(const QString& Regime, int Annee, int Mois)
{
    if (RegimesMensuels.contains(Regime))
        return true;
    if (RegimesTrimestriels.contains(Regime) || Regime == u"AST" || Regime == u"ADT")
        return Mois % 3 == 0;
    if (Regime == u"ST")
        return Annee < 2015 ? (Mois == 3 || Mois == 6 || Mois == 9 || Mois == 11) : (Mois == 6 || Mois == 11);
    return false;
}

int JourEcheanceTVA(const QString& Regime, const QString& Plan)
{
    return Plan == u"AGR" || Regime == u"AST" || Regime == u"ADT" ? 5 : 15;
}

QDate EcheanceTVA(const QString& Regime, int Annee, int Mois, int Jour)
{
    // With "AST", December 2023 and day 5, the month becomes 14 and the date 5 February 2024.
    const int decalage = Regime == u"AST" || Regime == u"ADT" ? 2 : 1;
    return MoisSuivants(Annee, Mois + decalage, Jour);
}

QString CodeTVA(const QString& Regime)
{
    if (Regime == u"ST")
        return QStringLiteral("TVA (3514 Acompte)");
    if (Regime == u"AST" || Regime == u"ADT")
        return QStringLiteral("TVA (3525-bis Acompte)");
    // A regime that is not followed also ends here, so RegimeTVASuivi has to be asked beforehand.
    return QStringLiteral("TVA (3310-CA3)");
}

QString CodeTVAAnnuelle(const QString& Regime)
{
    return Regime == u"ST" ? QStringLiteral("TVA (3517-S)") : QStringLiteral("TVA (3517-B)");
}

QDate EcheanceTVAAnnuelle(const QString& Regime, const QDate& FinExercice, int Annee)
{
    if (Regime == u"ST" && EstTrenteEtUnDecembre(FinExercice))
        return QDate(Annee + 1, 4, 30);
    // An "AST" exercise ending on 31 October, with Annee 2023, reaches month 14 and is lowered to
    // 29 February 2024.
    const int decalage = Regime == u"ST" ? 3 : 4;
    return MoisSuivants(Annee, FinExercice.month() + decalage, FinExercice.day());
}

bool TVSAncienneRegle(const QDate& DebutExercice, int Annee)
{
    return DateBornee(Annee, DebutExercice.month(), DebutExercice.day()) < QDate(2016, 10, 1);
}

QDate EcheanceTVS(const QDate& DebutExercice, int Annee)
{
    if (TVSAncienneRegle(DebutExercice, Annee))
        return QDate(Annee, 11, 30);
    // Under the newer rule, years 2016 and 2017 both lead to 15 January 2018.
    return QDate(Annee == 2016 ? Annee + 2 : Annee + 1, 1, 15);
}

std::array<int, 4> NumerosAcomptesIS(const QDate& FinExercice)
{
    const int m = FinExercice.month();
    const int j = FinExercice.day();
    // The tests run in order and each relies on the earlier returns. A 30 June end fails the first
    // two and gives {3, 4, 1, 2}: installment 1 falls in September.
    if (m == 12 || (m == 11 && j >= 20) || m == 1 || (m == 2 && j <= 19))
        return {1, 2, 3, 4};
    if (m < 5 || (m == 5 && j <= 19))
        return {4, 1, 2, 3};
    if (m < 8 || (m == 8 && j <= 19))
        return {3, 4, 1, 2};
    return {2, 3, 4, 1};
}

QDate EcheanceSoldeIS(const QDate& FinExercice, int Annee)
{
    if (EstTrenteEtUnDecembre(FinExercice))
        return QDate(Annee + 1, 5, 15);
    return MoisSuivants(Annee, FinExercice.month() + 4, 15);
}

QDate EcheanceDAS2(const QDate& FinExercice, int Annee)
{
    if (EstTrenteEtUnDecembre(FinExercice))
        return QDate(Annee + 1, 4, 30);
    return FinExercice.addDays(90);
}

} // namespace EcheancesDeclarations
