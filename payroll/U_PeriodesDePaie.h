#pragma once
// Pay periods of a payroll dossier, one dossier database per pay year ("millesime"), twelve
// periods a year. With shifted pay the pay of a month is made the following month: period 1 of
// year M is December of M-1 and period 12 is November of M. Shifted pay may hold for social and
// fiscal matters, for fiscal matters only, or be abandoned in a year, which then lasts 13 months.
//
// Every answer reads the payroll parameters (PAR_PAIE_DECAL, PAR_PAIE_DECAL_FISCAL,
// PAR_DECALAGE_PAIE) of the years concerned through the payroll data module; a year whose
// database is missing, closed or failing reads as not shifted. A millesime of 0 or less means the
// current one. Main thread.

#include "TDateTime.h"
#include "U_TypesGestion.h"

#include <QString>

enum TTypePaieDecalee {
    tpdAucun,          // no shifted pay
    tpdTout,           // shifted for social and fiscal matters
    tpdAbandonTous,    // shifted pay of the year before abandoned this year
    tpdAbandonSocial,  // abandoned on the social side only, fiscal shift kept
    tpdFiscal,         // fiscal shift only
    tpdAbandonFiscal   // fiscal-only shift of the year before abandoned
};

// How the parameters of a year are read; the payroll data module gives the default one.
class TParametresAnneePaie {
public:
    virtual ~TParametresAnneePaie() = default;
    // The current millesime; 0 when the payroll is not in use.
    virtual int MillesimeEnCours() const = 0;
    // A column of the parameter row of that year; Connectee tells whether that year's database
    // was connected (false: the value is empty).
    virtual QString LireParametre(int Millesime, const QString& Champ, bool& Connectee) const = 0;
};

class TPeriodesDePaie {
public:
    // A class of services only: an instance cannot be made.
    TPeriodesDePaie();

    static int MillesimeEnCours();
    static bool PaieDecalee(int Millesime = 0);
    static bool PaieDecaleeFiscale(int Millesime = 0);
    static TTypePaieDecalee TypePaieDecalee(int Millesime = 0);
    static void PeriodeMillesimeToMoisAnnee(int Periode, int Millesime, int& Mois, int& Annee);
    static void PeriodeToMoisAnnee(int Periode, int& Mois, int& Annee);
    static TPeriode PeriodeToBornes(int Periode, int Millesime);
    static TPeriode AnneeSociale(int Periode, int Millesime);
    static TPeriode AnneeFiscale(int Periode, int Millesime);
    static int DateToPeriode(TDateTime D);
    static int DateToMillesime(TDateTime D);

    // The reader in force (tests install their own); nullptr gives back the data module's.
    static void DefinirParametres(const TParametresAnneePaie* Parametres);
    static const TParametresAnneePaie& Parametres();
};

// The first and last day of a calendar month.
TPeriode BornesMois(int Mois, int Annee);
