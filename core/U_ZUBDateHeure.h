#pragma once
// Date and time conversions and arithmetic: the compact texts stored in
// databases and files ("yyyymmdd", "hhnnss"), hour texts and durations
// ("hh:mm", "hh:mm:ss", decimal hours), week days, month arithmetic that
// keeps month ends, and the 30-day-month period counts of accounting.
// Week days are numbered 1 (Monday) to 7 (Sunday). No state: any thread.

#include "Currency.h"
#include "TDateTime.h"

#include <QString>
#include <QtGlobal>

// A duration or a time of day. Hours may exceed 23 for durations.
struct TZUBHrsMinSec {
    qint32 Heures = 0;
    quint16 Minutes = 0;
    quint16 Secondes = 0;

    friend bool operator==(const TZUBHrsMinSec&, const TZUBHrsMinSec&) = default;
};

class ZUBDateHeure {
public:
    ZUBDateHeure() = delete;

    // ---- Compact database texts ----
    // "dd/mm/yyyy" to "yyyymmdd"; any other form raises EZUBException.
    static QString ConvertirChaineDateEnChaineBase(const QString& Valeur);
    // "yyyymmdd" to "dd/mm/yyyy"; any other form raises EZUBException.
    static QString ConvertirChaineBaseEnChaineDate(const QString& Valeur);
    // "yyyymmdd" of the date; an invalid date raises EConvertError.
    static QString ConvertirAnMoJoEnChaineBase(int Annee, int Mois, int Jour);
    static QString ConvertirAnMoJoEnChaineBase(const QString& Annee, const QString& Mois, const QString& Jour);
    // "yyyymmdd", "hhnnss" and the two joined; an empty text gives 0. A bad
    // length, a part that is not a number or out of its range raises
    // EZUBException; 31 April raises the date-encoding EConvertError.
    static TDateTime ConvertirChaineDateBaseEnDateTime(const QString& ChaineDate);
    static TDateTime ConvertirChaineHeureBaseEnDateTime(const QString& ChaineHeure);
    static TDateTime ConvertirChaineDateHeureBaseEnDateTime(const QString& ChaineDateHeure);
    // The date-time text of the process formats; empty for 0.
    static QString ConvertirDateTimeEnChaine(TDateTime DateTime);
    static bool VerifDate(const QString& D);
    static bool VerifDate(int A, int M, int J);

    // ---- Hours and durations ----
    // "h:mm" (or "h:mm:ss" with AvecSecondes), hours without upper bound; on
    // failure MsgErr says why.
    static bool ValiderChaineHeures(const QString& ChaineHeures, bool AvecSecondes, QString& MsgErr);
    // The same for a time of day: "hh:mm" or "hh:mm:ss", hours below 24.
    static bool ValiderChaineHeure(const QString& ChaineHeures, bool AvecSecondes, QString& MsgErr);
    // A valid duration text, or a decimal number of hours.
    static bool EstUneDureeEnHeures(const QString& Valeur);
    // Hours, minutes and seconds read from "h:m[:s]"; a bad part raises EConvertError.
    static TZUBHrsMinSec ConvertirChaineHeuresEnHrsMinSec(const QString& ChaineHeures);
    // A duration text or decimal hours; false with MsgErr when neither.
    static bool ConvertirChaineEnHrsMinSec(const QString& Chaine, TZUBHrsMinSec& HrsMinSec, QString& MsgErr);
    static bool ConvertirChaineEnHeuresDec(const QString& Chaine, Currency& HeuresDecimales, QString& MsgErr);
    // The same, raising EZUBException on failure.
    static Currency ConvertirChaineEnHeuresDec(const QString& Chaine);
    static TDateTime ConvertirChaineHeuresEnDateTime(const QString& ChaineHeures);
    // "hh:mm" or "hh:mm:ss", each part on at least two digits.
    static QString ConvertirHrsMinSecEnChaineHeures(const TZUBHrsMinSec& HrsMinSec, bool AvecSecondes);
    // Hours beyond 23 become whole days.
    static TDateTime ConvertirHrsMinSecEnDateTime(const TZUBHrsMinSec& HrsMinSec);
    // Heures + Minutes / 60 + Secondes / 6000 to four decimals: the seconds
    // of decimal hours are hundredths of a minute, both ways.
    static Currency ConvertirHrsMinSecEnHeuresDec(const TZUBHrsMinSec& HrsMinSec);
    // The third field can reach 99. A negative fraction raises ERangeError.
    static TZUBHrsMinSec ConvertirHeuresDecEnHrsMinSec(Currency HeuresDec);
    static TDateTime ConvertirHeuresDecEnDateTime(Currency HeuresDec);
    // Whole days count 24 hours; milliseconds dropped.
    static TZUBHrsMinSec ConvertirDateTimeEnHrsMinSec(TDateTime DateTime);
    static QString ConvertirDateTimeEnChaineHeures(TDateTime DateTime, bool AvecSecondes);
    static Currency ConvertirDateTimeEnHeuresDec(TDateTime DateTime);
    // Hours and minutes from HeureDeb to HeureFin (seconds ignored); 0 unless
    // HeureDeb is before HeureFin.
    static Currency ConvertirPlageHoraireEnNbHeuresDec(TDateTime HeureDeb, TDateTime HeureFin);
    // Blanks removed, a leading zero and the missing parts added: "930" gives
    // "09:30", or "09:30:00" with AvecSecondes.
    static QString NettoyerChaineHeure(const QString& ChaineHeure, bool AvecSecondes);

    // ---- Week days, months and periods ----
    // From 1 = Sunday ... 7 = Saturday to 1 = Monday ... 7 = Sunday.
    static int ConvertirDayOfWeekVersNumJourSem(int pDayOfWeek);
    static int ObtenirNumJourSemaine(TDateTime LaDate);
    // The Monday of the week (time of day kept), and that Monday plus 6 days.
    static TDateTime ObtenirDateDebutSemaine(TDateTime LaDate);
    static TDateTime ObtenirDateFinSemaine(TDateTime LaDate);
    // The long day name (1: Monday); empty outside 1 to 7.
    static QString ObtenirNomJourDepuisNum(int NumJour);
    // Monday to Friday; public holidays are not looked at.
    static bool EstJourOuvre(TDateTime DateTraitement);
    // Days Monday to Friday between the two days, both included, either order.
    static int NombreJoursOuvres(TDateTime DateDeb, TDateTime DateFin);
    // A month outside 1 to 12 raises ERangeError.
    static int NbJoursMois(int Mois, int Annee);
    static int TestJour(int JourTest, int MoisTest, int AnneeTest);
    // The day of LaDate plus the days, time of day dropped.
    static TDateTime DatePlusNJour(TDateTime LaDate, int NbJourEnPlus);
    // The day clamped to the target month, time kept; a month end stays a
    // month end (time dropped).
    static TDateTime DatePlusNMois(TDateTime LaDate, int NbMoisEnPlus);
    static TDateTime DatePlusNAnnee(TDateTime LaDate, int NbAnneeEnPlus);
    // One year later, minus one day when JourInclu.
    static TDateTime DatePlusUnAn(TDateTime D, bool JourInclu);
    // One year earlier, plus one day when JourInclu.
    static TDateTime DateMoinsUnAn(TDateTime D, bool JourInclu);
    // Months between the two dates on years and months only; never negative.
    static int DifferenceMois(TDateTime D1, TDateTime D2);
    // 0 for equal dates, else days + months x 30 + years x 360, both days included.
    static int TaillePeriode(TDateTime D1, TDateTime D2);
    static int NbMoisPeriode(TDateTime D1, TDateTime D2);
    // 30-day-month count from Deb to Fin, a month end counting as day 30.
    static int NbJours(TDateTime Deb, TDateTime Fin);
    // Milliseconds from 01/01/1970 00:00 to DateFin (now by default); 0 before.
    static qint64 CompterNbMillisecondesDepuis1Janvier1970();
    static qint64 CompterNbMillisecondesDepuis1Janvier1970(TDateTime DateFin);
};
