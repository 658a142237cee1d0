#pragma once
// What the payroll upgrade steps share: their connections on the base being upgraded or on the
// year before, the payroll settings they read (shifted pay, pay periods), the literals they write
// and the recalculation queue TMP_RECALCUL of the temporary database.

#include "Currency.h"
#include "TDateTime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class TField;
class TZUBDataBase;
class TZUBQuery;

// The alias under which the payroll upgrade steps open the dossier base being upgraded.
inline const QString AliasDPaieMaj = QStringLiteral("DB_MAJ_D_PAIE");

// Fichier opened under Alias without version check nor dossier checks (the payroll commons, or a
// dossier base read as it stands); the opening's own error when it cannot be.
std::unique_ptr<TZUBDataBase> ConnexionFichierEtape(const QString& Alias, const QString& Fichier);
// The same path with the year of its file name lowered by one (D_PAIE2020.MDB: D_PAIE2019.MDB);
// empty when that file does not exist.
QString FichierAnneePrecedente(const QString& Param);

// Whether the table of the opened file has that column. A table's fields otherwise come from the
// structure file, which describes the current version, not the file being upgraded. A failure of
// the storage (TZUBDALTransactionPerdue) is raised, never answered.
bool ColonneExisteEtape(TZUBDataBase& Base, const QString& Table, const QString& Colonne);

// The name of the payroll parameter table of the base and its shifted-pay flag.
QString TableParametreEtape(TZUBDataBase& Base);
bool PaieDecaleeEtape(TZUBDataBase& Base);
// The pay period of a date in a year of shifted pay or not: its month, shifted by one when the
// pay year starts in December (December giving 1).
int PeriodePaieEtape(TDateTime Date, bool Decalee);
// The first day of the month of pay period Periode of year Annee.
TDateTime DebutPeriodeEtape(int Periode, int Annee, bool Decalee);

// The last closed month of an establishment's progress text ETA_AVANC ("F" or "V" from month 12
// down to month 1), 0 when none.
int DernierMoisClosEtape(const QString& Avancement);

// Literals of the statements: texts quoted with their quotes doubled, dates as DATESERIAL,
// amounts with "." as separator.
QString TexteEtape(const QString& Valeur);
QString DateEtape(TDateTime Valeur);
// A date field's value, or the zero date (30/12/1899) the base writes for "none" where it is empty.
TDateTime DateOuZero(TField& Champ);
QString MontantEtape(Currency Valeur);
QString BooleenEtape(bool Valeur);
void ExecuterEtape(TZUBDataBase& Base, const QString& Requete);
std::unique_ptr<TZUBQuery> RequeteEtape(TZUBDataBase& Base, const QString& Requete);

// Copies of the rows of Table that Condition selects (the table named Alias in it), appended to
// Table: every column of the file copied, except those Changes give an SQL expression for.
void CopierLignesEtape(TZUBDataBase& Base, const QString& Table, const QString& Alias, const QString& Condition,
                       const QList<std::pair<QString, QString>>& Changes);

// The recalculation queue of the temporary database "DB_TEMP": made when absent, added to
// otherwise, so that the payslips of every queuing step of a run are kept. Each row of Bulletins
// (BUL_CODE, BUL_PERIODE, BUL_DEB, BUL_FIN, BUL_DATE_REGL, ACT_CODE, ETA_CODE) becomes one record
// with the payroll year and the directives (lines joined by CR LF).
class TFileRecalcul {
public:
    TFileRecalcul();
    void Ajouter(TZUBQuery& Bulletins, int Millesime, const QString& Directives);
    // The directives chosen for each payslip.
    void Ajouter(TZUBQuery& Bulletins, int Millesime, const std::function<QString(TZUBQuery&)>& Directives);
    static QString Directives(const QStringList& Lignes);
    // "B<element>[<rubric>]:= B<element>[<rubric>]".
    static QString Directive(int Element, int Rubrique);
};
