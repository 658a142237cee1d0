#pragma once
// The payroll procedures the rest of the program shares: the payroll years of a dossier and the
// database of a year, the month in progress of an establishment, shifted pay periods, the copy
// of the dossier's identity into its establishments, and the imports of the grid files (".gri")
// and fund files (".cai") that the payroll parameter update names. Main thread.

#include "U_PeriodesDePaie.h"

#include <QString>
#include <QStringList>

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
