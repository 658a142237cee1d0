#pragma once
// The payroll procedures the rest of the program shares: the rubric-family questions
// (TParamPaie), the payroll years of a dossier and the database of a year, the month in progress
// of an establishment, shifted pay periods, the label of a rubric for an establishment, the
// conversion of payslip amounts between francs and euros, the copy of the dossier's identity
// into its establishments, and the imports of the grid files (".gri") and fund files (".cai")
// that the payroll parameter update names. Main thread.

#include "Currency.h"
#include "U_PeriodesDePaie.h"

#include <QString>
#include <QStringList>

#include <array>

class TZUBDataBase;
class TZUBTable;

// The year of the open payroll dossier (0: none).
int MillesimePaieEnCours();
// The highest year of the "D_PAIE<year>.MDB" files of the dossier's payroll folder (the firm-
// dossier folder name Dossier); 0 when there is none.
int DernierMillesimeDossierPaie(const QString& Dossier);
// The dossier database of a year: the open one, one of the four before it, or the next one when
// allowed; EGestion "Millésime "%d" non géré !" otherwise.
TZUBDataBase& ObtenirBaseDossierAnnee(int Annee, bool AutoriserAnneeSuivante);

// The last closed month ("F" or "V" in ETA_AVANC) of an establishment, 0 when none; EGestion when
// the establishment is unknown. The month in progress follows it (0 past December).
int DernierMoisClosEtablissement(const QString& EtaCode);
int MoisEnCoursEtablissement(const QString& EtaCode);

// With shifted pay (PAR_PAIE_DECAL of the open dossier), the month before (December of the year
// before for January); otherwise unchanged.
void DecalerPeriode(int Mois, int Annee, int& AnneeDecalee, int& MoisDecale);
TPeriode BornesPeriode(int Periode, int Annee);
TPeriode BornesPeriodePaie(int Periode);

// The open dossier's code for "#DOS", else EtaCode.
QString CodeDossierEtablissement(const QString& EtaCode);
// The dossier's identity (SIREN, address, bank ...) copied into each establishment of the open
// payroll dossier whose commons dossier has the same SIREN. A read-only Table given does nothing.
void CopierDossierDansEtablissements(TZUBTable* Table);

// The grid file Fichier imported into the payroll commons (the delivered parameters in the
// parameter program); report lines added to Liste; false when the file is missing.
bool ImporterFichierGrilles(const QString& Fichier, QStringList& Liste, bool Confirmation);
// The fund file Fichier imported into the database of alias Base.
bool ImporterFichierCaisses(const QString& Fichier, QStringList& Liste, const QString& Base);
// The running program is the payroll parameter program (not started with /HISTO).
bool EstProgrammeParametrage();

// The rubric-family questions, answered by the variables-in-force module.
class TParamPaie {
public:
    // The rubric's families, "FAMILLE=VALEUR" in quotes joined by ",".
    QString FamillesRubrique(int RubCode) const;
    // The rubric belongs to every family of Familles ("F=V" or "F=DEBUT*" joined by ",").
    bool TypeRubrique(int RubCode, const QString& Familles) const;
    // The rubrics of those families, joined by ";".
    QString ListeRubriques(const QString& Familles) const;
};
TParamPaie& ParamPaie();

// The label of a variable (TypeLib "B": a rubric's) for an establishment: the dossier's own
// label, the fund line's of the rubric for the establishment, the firm's, the rubric's. Without
// the dossier when SansDossier.
QString LibelleVariable(int CodeVar, QChar TypeLib, const QString& EtaCode, bool SansDossier);
// The label (LIB_LIB) of a variable in the commons' label table (Base); Trouve false when there
// is none.
QString LibelleDossierPaie(const QString& Base, QChar TypeLib, int CodeVar, bool& Trouve);
// The label of a dossier base (LIBELLE with establishments): the establishment's row, else the
// row of every establishment (empty code).
QString LibelleEtablissementPaie(const QString& Base, const QString& EtaCode, QChar TypeLib, int CodeVar, bool& Trouve);
// The fund type the dossier assigns the rubric: the establishment's line, else every
// establishment's; empty when none.
QString CaisseRubriqueDossier(const QString& Base, const QString& EtaCode, int RubCode);

// The ten amounts of a payslip line of the rubric converted into the currency Monnaie ("E" or
// "F"): those that the rubric's CFE line marks as currency amounts; none without that line.
void ConvertirMontantsRubrique(int RubCode, std::array<Currency, 10>& Montants, QChar Monnaie);
