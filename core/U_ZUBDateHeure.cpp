// Compact database texts, week days, months and periods.

#include "U_ZUBDateHeure.h"

#include "Exceptions.h"
#include "SysUtils.h"
#include "U_ZUBException.h"
#include "U_ZUBFormater.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Start of the origin given with each conversion error; the operation names appended to it begin
// with their own dot.
const QString Classe = QStringLiteral("ZUBDateHeure");

// Does not return, so the callers go on after their checks without an else branch.
[[noreturn]] void ErreurTexte(const QString& operation, const QString& details, const QString& texte)
{
    throw EZUBException(Classe + operation, details.arg(texte), 1);
}

// Reads `longueur` digits at `debut`; false when any is not a digit.
bool LireChiffres(const QString& texte, int debut, int longueur, int& valeur)
{
    // The indexes are not checked here: each caller tests the length of the text first. At most 8
    // digits are read at once, which an int holds.
    valeur = 0;
    for (int i = debut; i < debut + longueur; ++i) {
        const QChar c = texte[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        valeur = valeur * 10 + (c.unicode() - '0');
    }
    return true;
}

// Checks the shape dd/mm/yyyy only, not the calendar: "99/99/2024" passes. The size is tested
// first because the indexing after it relies on it.
bool EstChaineDate(const QString& texte)
{
    int valeur = 0;
    return texte.size() == 10 && texte[2] == QLatin1Char('/') && texte[5] == QLatin1Char('/')
        && LireChiffres(texte, 0, 2, valeur) && LireChiffres(texte, 3, 2, valeur)
        && LireChiffres(texte, 6, 4, valeur);
}

// The whole day of a date: Trunc, so that -1.25 (29/12/1899 06:00) is day -1.
double Jour(TDateTime date)
{
    return std::trunc(date.Valeur);
}

struct TAnMoisJour {
    int Annee = 0, Mois = 0, Jour = 0;
};

TAnMoisJour Decoder(TDateTime date)
{
    TAnMoisJour r;
    DecodeDate(date, r.Annee, r.Mois, r.Jour);
    return r;
}

// Depends on the year: 28/02/2023 is a month end, 28/02/2024 is not.
bool EstFinDeMois(const TAnMoisJour& d)
{
    return d.Jour == DaysInAMonth(d.Annee, d.Mois);
}

// Months on one continuous scale, so that adding or subtracting them crosses years without special
// cases. January of year 1 is 12, December 9999 is 119999.
qint64 NumeroMois(const TAnMoisJour& d)
{
    return qint64(d.Annee) * 12 + (d.Mois - 1);
}

// A month end stays a month end: 28/02/2023 plus 1 month gives 31/03/2023. Other days are kept or
// cut to the length of the target month: 30/01/2023 plus 1 gives 28/02/2023. Zero months returns
// the date untouched, before any decoding.
TDateTime PlusMois(TDateTime date, qint64 nbMois)
{
    if (nbMois == 0)
        return date;
    const TAnMoisJour d = Decoder(date);
    const qint64 cible = NumeroMois(d) + nbMois;
    // Keeps the target within years 1 to 9999, and so keeps the narrowing to int below within
    // range.
    if (cible < 12 || cible >= qint64(10000) * 12)
        throw EConvertError(QStringLiteral("Argument de codage de date incorrect"));
    const int annee = static_cast<int>(cible / 12);
    const int mois = static_cast<int>(cible % 12) + 1;
    const int longueur = DaysInAMonth(annee, mois);
    if (EstFinDeMois(d))
        return EncodeDate(annee, mois, longueur);
    const TDateTime jour = EncodeDate(annee, mois, std::min(d.Jour, longueur));
    // The time of day counts forward from the day, before 1899 as after.
    const double heure = std::fabs(date.Valeur - Jour(date));
    // Day -31 at 06:00 is -31.25; adding the quarter instead would give -30.75, which is day -30
    // at 18:00.
    return TDateTime(jour.Valeur < 0 ? jour.Valeur - heure : jour.Valeur + heure);
}

} // namespace

// ---- Compact database texts -------------------------------------------------

QString ZUBDateHeure::ConvertirChaineDateEnChaineBase(const QString& Valeur)
{
    if (!EstChaineDate(Valeur))
        ErreurTexte(QStringLiteral(".ConvertirChaineDateEnChaineBase(Valeur)"),
                    QStringLiteral("Echec de conversion de la chaine (%1)"), Valeur);
    return Valeur.mid(6, 4) + Valeur.mid(3, 2) + Valeur.mid(0, 2);
}

// Reverses the conversion above, "20241225" giving "25/12/2024". Only the length and the digits
// are checked, not whether the day exists.
QString ZUBDateHeure::ConvertirChaineBaseEnChaineDate(const QString& Valeur)
{
    int chiffres = 0;
    if (Valeur.size() != 8 || !LireChiffres(Valeur, 0, 8, chiffres))
        ErreurTexte(QStringLiteral(".ConvertirChaineBaseEnChaineDate(Valeur)"),
                    QStringLiteral("Echec de conversion de la chaine (%1)"), Valeur);
    return Valeur.mid(6, 2) + QLatin1Char('/') + Valeur.mid(4, 2) + QLatin1Char('/') + Valeur.mid(0, 4);
}

QString ZUBDateHeure::ConvertirAnMoJoEnChaineBase(int Annee, int Mois, int Jour)
{
    return FormatDateTime(QStringLiteral("yyyymmdd"), EncodeDate(Annee, Mois, Jour));
}

QString ZUBDateHeure::ConvertirAnMoJoEnChaineBase(const QString& Annee, const QString& Mois, const QString& Jour)
{
    return ConvertirAnMoJoEnChaineBase(StrToInt(Annee), StrToInt(Mois), StrToInt(Jour));
}

// An empty text is an absent date and gives 0. Otherwise length, digits and ranges are tested in
// that order, each with its own message, so that no part is read before the length is known to
// fit.
TDateTime ZUBDateHeure::ConvertirChaineDateBaseEnDateTime(const QString& ChaineDate)
{
    if (ChaineDate.isEmpty())
        return TDateTime(0.0);
    const QString operation = QStringLiteral(".ConvertirChaineDateBaseEnDateTime(ChaineDate)");
    if (ChaineDate.size() != 8)
        ErreurTexte(operation, QStringLiteral("Le format donné est invalide (\"%1\")"), ChaineDate);
    int annee = 0, mois = 0, jour = 0;
    if (!LireChiffres(ChaineDate, 0, 4, annee) || !LireChiffres(ChaineDate, 4, 2, mois)
        || !LireChiffres(ChaineDate, 6, 2, jour))
        ErreurTexte(operation, QStringLiteral("La date donnée est invalide (\"%1\")"), ChaineDate);
    // A day of 31 passes here for every month; the real length of the month, as in "20240231", is
    // left to EncodeDate.
    if (mois < 1 || mois > 12 || jour < 1 || jour > 31)
        ErreurTexte(operation, QStringLiteral("La date donnée est incohérente (\"%1\")"), ChaineDate);
    return EncodeDate(annee, mois, jour);
}

TDateTime ZUBDateHeure::ConvertirChaineHeureBaseEnDateTime(const QString& ChaineHeure)
{
    if (ChaineHeure.isEmpty())
        return TDateTime(0.0);
    const QString operation = QStringLiteral(".ConvertirChaineHeureBaseEnDateTime(ChaineHeure)");
    if (ChaineHeure.size() != 6)
        ErreurTexte(operation, QStringLiteral("Le format donné est invalide (\"%1\")"), ChaineHeure);
    int heure = 0, minute = 0, seconde = 0;
    if (!LireChiffres(ChaineHeure, 0, 2, heure) || !LireChiffres(ChaineHeure, 2, 2, minute)
        || !LireChiffres(ChaineHeure, 4, 2, seconde))
        ErreurTexte(operation, QStringLiteral("La date donnée est invalide (\"%1\")"), ChaineHeure);
    // Upper bounds are enough: LireChiffres accepts digits only, so no part can be negative.
    if (heure > 23 || minute > 59 || seconde > 59)
        ErreurTexte(operation, QStringLiteral("La date donnée est incohérente (\"%1\")"), ChaineHeure);
    return EncodeTime(heure, minute, seconde, 0);
}

// A bad half is reported by the method that reads it, under that method's name and with that half
// alone in the message.
TDateTime ZUBDateHeure::ConvertirChaineDateHeureBaseEnDateTime(const QString& ChaineDateHeure)
{
    if (ChaineDateHeure.isEmpty())
        return TDateTime(0.0);
    // Any other length would read overlapping or missing parts.
    if (ChaineDateHeure.size() != 14)
        ErreurTexte(QStringLiteral(".ConvertirChaineDateHeureBaseEnDateTime(ChaineDateHeure)"),
                    QStringLiteral("Le format donné est invalide (\"%1\")"), ChaineDateHeure);
    return TDateTime(ConvertirChaineDateBaseEnDateTime(ChaineDateHeure.left(8)).Valeur
                     + ConvertirChaineHeureBaseEnDateTime(ChaineDateHeure.right(6)).Valeur);
}

// Counterpart of the empty texts read as 0 above: the value 0 is shown as an empty text.
QString ZUBDateHeure::ConvertirDateTimeEnChaine(TDateTime DateTime)
{
    return DateTime == 0.0 ? QString() : DateTimeToStr(DateTime);
}

bool ZUBDateHeure::VerifDate(const QString& D)
{
    TDateTime date;
    return TryStrToDate(D, date);
}

bool ZUBDateHeure::VerifDate(int A, int M, int J)
{
    TDateTime date;
    return TryEncodeDate(A, M, J, date);
}

// ---- Week days, months and periods --------------------------------------------

int ZUBDateHeure::ConvertirDayOfWeekVersNumJourSem(int pDayOfWeek)
{
    // DayOfWeek counts from Sunday (1) to Saturday (7); here Monday is 1 and Sunday 7, so 2
    // becomes 1 and 1 becomes 7.
    return pDayOfWeek == 1 ? 7 : pDayOfWeek - 1;
}

int ZUBDateHeure::ObtenirNumJourSemaine(TDateTime LaDate)
{
    return ConvertirDayOfWeekVersNumJourSem(DayOfWeek(LaDate));
}

TDateTime ZUBDateHeure::ObtenirDateDebutSemaine(TDateTime LaDate)
{
    // A Wednesday is day 3 and goes back 2 days; a Monday stays where it is.
    return TDateTime(LaDate.Valeur - (ObtenirNumJourSemaine(LaDate) - 1));
}

TDateTime ZUBDateHeure::ObtenirDateFinSemaine(TDateTime LaDate)
{
    return TDateTime(ObtenirDateDebutSemaine(LaDate).Valeur + 6);
}

QString ZUBDateHeure::ObtenirNomJourDepuisNum(int NumJour)
{
    // Keeps the index into the day names within 0 to 6.
    if (NumJour < 1 || NumJour > 7)
        return QString();
    // The names run from Sunday: Monday (1) is the second, Sunday (7) the first.
    return FormatSettings().LongDayNames[NumJour % 7];
}

bool ZUBDateHeure::EstJourOuvre(TDateTime DateTraitement)
{
    // Monday to Friday; public holidays are not looked at.
    return ObtenirNumJourSemaine(DateTraitement) <= 5;
}

// Both dates count by their whole day, so a time of day changes nothing.
int ZUBDateHeure::NombreJoursOuvres(TDateTime DateDeb, TDateTime DateFin)
{
    // The dates may come in either order, and both ends count: Friday to the next Monday gives 2.
    // The loop takes one step per day, and whole days in a double add up exactly.
    const double debut = std::min(Jour(DateDeb), Jour(DateFin));
    const double fin = std::max(Jour(DateDeb), Jour(DateFin));
    int nombre = 0;
    for (double jour = debut; jour <= fin; jour += 1.0)
        if (EstJourOuvre(TDateTime(jour)))
            ++nombre;
    return nombre;
}

int ZUBDateHeure::NbJoursMois(int Mois, int Annee)
{
    return DaysInAMonth(Annee, Mois);
}

int ZUBDateHeure::TestJour(int JourTest, int MoisTest, int AnneeTest)
{
    // Brings a day past the month end back to it: 31 in February 2023 gives 28. Values below 1 are
    // returned as they are.
    return std::min(JourTest, NbJoursMois(MoisTest, AnneeTest));
}

TDateTime ZUBDateHeure::DatePlusNJour(TDateTime LaDate, int NbJourEnPlus)
{
    // The time of day is dropped: the result is a whole day.
    return TDateTime(Jour(LaDate) + NbJourEnPlus);
}

TDateTime ZUBDateHeure::DatePlusNMois(TDateTime LaDate, int NbMoisEnPlus)
{
    return PlusMois(LaDate, NbMoisEnPlus);
}

TDateTime ZUBDateHeure::DatePlusNAnnee(TDateTime LaDate, int NbAnneeEnPlus)
{
    // Widened before the multiplication, so that a large count of years reaches the range check of
    // PlusMois instead of overflowing an int.
    return PlusMois(LaDate, qint64(NbAnneeEnPlus) * 12);
}

TDateTime ZUBDateHeure::DatePlusUnAn(TDateTime D, bool JourInclu)
{
    // With JourInclu the result is the last day of a year that counts its first day: 01/01/2024
    // gives 31/12/2024. DateMoinsUnAn mirrors it, 31/12/2024 giving 01/01/2024.
    return TDateTime(DatePlusNAnnee(D, 1).Valeur - (JourInclu ? 1 : 0));
}

TDateTime ZUBDateHeure::DateMoinsUnAn(TDateTime D, bool JourInclu)
{
    return TDateTime(DatePlusNAnnee(D, -1).Valeur + (JourInclu ? 1 : 0));
}

int ZUBDateHeure::DifferenceMois(TDateTime D1, TDateTime D2)
{
    // Days are ignored: 31/01 to 01/02 of one year is 1 month. The order of the dates does not
    // matter.
    return static_cast<int>(std::llabs(NumeroMois(Decoder(D2)) - NumeroMois(Decoder(D1))));
}

// Length with both ends counted, on months of 30 days and years of 360: 15/01 to 14/02 gives 0 +
// 30 = 30. Days are taken as they are, so 01/01 to 31/12 gives 31 + 330 = 361. Identical values
// give 0, not 1.
int ZUBDateHeure::TaillePeriode(TDateTime D1, TDateTime D2)
{
    if (D1 == D2)
        return 0;
    const TAnMoisJour a = Decoder(D1);
    const TAnMoisJour b = Decoder(D2);
    return (b.Jour - a.Jour + 1) + (b.Mois - a.Mois) * 30 + (b.Annee - a.Annee) * 360;
}

int ZUBDateHeure::NbMoisPeriode(TDateTime D1, TDateTime D2)
{
    // Divided as a double so that the rounding sees the fraction: 361 days give 12.03, hence 12
    // months.
    return static_cast<int>(ZUBFormater::Arrondi(TaillePeriode(D1, D2) / 30.0));
}

// Reversed dates are counted by the same formula and give a count below 1.
int ZUBDateHeure::NbJours(TDateTime Deb, TDateTime Fin)
{
    const TAnMoisJour a = Decoder(Deb);
    const TAnMoisJour b = Decoder(Fin);
    // Any month end counts as day 30, February's included, so whole months weigh the same: 01/01
    // to 31/12 gives 330 + 30 - 1 + 1 = 360, where TaillePeriode gives 361. The same day twice
    // gives 1.
    const int jourDebut = EstFinDeMois(a) ? 30 : a.Jour;
    const int jourFin = EstFinDeMois(b) ? 30 : b.Jour;
    const int nbMois = static_cast<int>(NumeroMois(b) - NumeroMois(a));
    return 30 * nbMois + jourFin - jourDebut + 1;
}

qint64 ZUBDateHeure::CompterNbMillisecondesDepuis1Janvier1970()
{
    return CompterNbMillisecondesDepuis1Janvier1970(Now());
}

qint64 ZUBDateHeure::CompterNbMillisecondesDepuis1Janvier1970(TDateTime DateFin)
{
    // Days from day 0, 30/12/1899, to 01/01/1970. Earlier dates give 0, so the count is never
    // negative.
    constexpr double Janvier1970 = 25569.0;
    if (DateFin.Valeur < Janvier1970)
        return 0;
    // Rounded because a time held as a fraction of a day can fall just short of its millisecond.
    // Noon on 01/01/1970, 25569.5, gives 43200000.
    return std::llround((DateFin.Valeur - Janvier1970) * MSecsPerDay);
}
