#pragma once
// The trial balance of the open dossier over up to five periods (or any number of dynamic
// periods): for each account, the debit and credit of each period, taken for each period from the
// cheapest source that gives the right totals — the stored BALANCE totals for the whole exercise
// N, the monthly archives for parts of earlier exercises, the entry lines of the exercise, the
// history lines of closed exercises, the budget, or their analytic counterparts. Accounts may be
// folded into their collective, restricted to ranges, a list, a grouping code or analytic
// sections; the result may be converted between francs and euros, the opening of N+1 simulated
// with the result of N. The totals land in an in-memory balance and, when NomTable is given, in a
// temporary table of the database "DB_TEMP" for reports.
//
// Create, set the properties, Executer, read TableMemBalArc (or the temporary table), free.
// Main thread; Executer runs in its own wait window unless GestionSansAttente.

#include "Currency.h"
#include "TAttente.h"
#include "TStringList.h"
#include "U_TableMemBalArc.h"
#include "U_TypesGestion.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TZUBQuery;

using TPeriodesDyn = std::vector<TPeriode>;

class TCreationTableBalArc {
public:
    TCreationTableBalArc();
    ~TCreationTableBalArc();
    TCreationTableBalArc(const TCreationTableBalArc&) = delete;
    TCreationTableBalArc& operator=(const TCreationTableBalArc&) = delete;

    // ---- periods: a period whose start is 0 ends the list
    const TPeriodes& Periodes() const { return FPeriodes; }
    // The five standard periods (the in-memory balance keeps its shape).
    void SetPeriodes(const TPeriodes& Valeur);
    const TPeriodesDyn& PeriodesDyn() const { return FPeriodesDyn; }
    // Any number of periods; the in-memory balance is made again with that many periods.
    void SetPeriodesDyn(const TPeriodesDyn& Valeur);
    // The leading periods with a start date.
    int MaxPeriodes() const;

    // ---- which accounts
    const TFourchettes& Fourchettes() const { return FFourchettes; }
    void SetFourchettes(const TFourchettes& Valeur);
    // When not empty, only these accounts are kept.
    TStringList& ListeComptes() { return FListeComptes; }
    // Up to three section values separated by ";" (blanks ignored), one per analytic level; a
    // value may hold wildcards.
    const QString& NiveauAnalytique() const { return FNiveauAnalytique; }
    void SetNiveauAnalytique(const QString& Valeur);
    bool Analytique() const { return !FNiveauAnalytique.isEmpty(); }
    // Only the accounts of this grouping code; three blanks: the accounts without one.
    QString Regroupement;

    // ---- how the accounts are presented
    bool CollectifsG = true;
    bool DetailCollectifsG = false;
    bool CollectifsCF = true;
    bool DetailCollectifsCF = false;
    bool DetailCF = false;
    bool Cumul4041DC = false;
    // "N" no conversion, "E" euros, "F" francs.
    QChar MonnaieBal = u'N';
    bool Equilibrer = false;
    QString CptEcartDeb;
    QString CptEcartCre;
    bool Budgetaire = false;
    bool SimulANouveauNp1 = true;
    bool CreerCptBenefice = true;
    bool IgnorerBalanceArchiveeSurN = false;
    bool UtiliserRadicalAssimile = false;
    bool ExclureJnxODS = false;
    bool PrimaryKeyAvecRegroupEC = false;
    bool ForcerCalculBalance = false;
    // When every period is read from the lines of the exercise, they are read by one statement
    // for all periods instead of one per period (the dossier's lines then go through the database
    // once); the totals are the same. The rebuild of the dossier's balance asks it.
    bool UneLectureDesLignes = false;
    // Restricts the exercise's lines to those of the entries this condition on ECRITURE selects
    // (clauses each beginning with "AND"); the history is read whole. Empty: every line.
    QString ConditionEcritures;
    bool GestionSansAttente = false;
    QString Contexte;
    int Langue = 0;

    // ---- the result
    TTableMemBalArc& TableMemBalArc() { return *FTableMemBalArc; }
    // The temporary table to make in "DB_TEMP" (its name begins "TMP_"); none when empty.
    QString NomTable;

    void Executer();

private:
    // The source of one period's totals.
    // LignesNp1 are the lines with the simulation entries (periods after N).
    enum class TSource { Aucune, Budget, Lignes, LignesNp1, BalanceN, Histo, Archive, ArchiveMois, SimulationNp1,
                         BalanceNp1, LignesAna, ArchiveAna };

    void Calculer();
    std::vector<TPeriode> ListePeriodes() const;
    void RestreindreFourchettesAnalytiques();

    // D_BDDCompta_BalArcSources.cpp
    void CalculerPeriode(int i, const TPeriode& Periode);
    TSource ChoisirSourcePartieN(const TPeriode& Periode, const TPeriode& PremierePeriode);
    bool OuvrirSource(TSource Source, const TPeriode& Periode, bool Histo = false);
    QString Requete(TSource Source, const TPeriode& Periode, bool Histo) const;
    QString ClauseRegroupement() const;
    QString ClauseJournaux() const;
    // ClauseJournaux with ConditionEcritures: the filter of the exercise's lines.
    QString ClauseLignes() const;
    QString ConditionAnalytique(const QString& Prefixe) const;
    bool SansClauses() const;
    // Every period read from the lines by one statement; false, nothing done, when a period needs
    // another source.
    bool CalculerEnUneLecture(const std::vector<TPeriode>& Periodes);
    TSource SourceDesLignes(const TPeriode& Periode, const TPeriode& PremierePeriode) const;
    QStringList DrapeauxUneLecture(const std::vector<TPeriode>& Periodes, const std::vector<TSource>& Sources) const;
    QString RequeteUneLecture(const QStringList& Drapeaux) const;

    // D_BDDCompta_BalArcCumul.cpp
    void RemplirTableMemoire(int i, const TPeriode& Periode, TSource Source, quint8 Type);
    void Cumuler(int i, const TPeriode& Periode, const QString& Code, const QString& Collectif,
                 const QString& Racine, Currency Debit, Currency Credit);
    void AjouterLigne(int i, const TPeriode& Periode, const QString& Code, const QString& Racine, Currency Debit,
                      Currency Credit);
    bool CompteRetenu(const QString& Code) const;
    void AjouterResultatN(int i, const TPeriode& Periode);
    void EquilibrerBalance(int i, const TPeriode& Periode);
    void CreerTableTemporaire();
    void RemplirTableTemporaire();
    void LibelleCompteBalance(const QString& Cle, QString& Libelle, QString& Regroupement) const;

    TPeriodes FPeriodes{};
    TPeriodesDyn FPeriodesDyn;
    bool FDyn = false;
    TFourchettes FFourchettes;
    bool FFourchettesRenseignees = false;
    TStringList FListeComptes;
    QString FNiveauAnalytique;
    TAttente FAttente;
    std::unique_ptr<TZUBQuery> QueryBalance;
    std::unique_ptr<TTableMemBalArc> FTableMemBalArc;
};

// The builder of the dossier's balance rebuild, set up and not yet run: the totals of N, of the 24
// months after N, and the same cut at the revision date, read from the entries (never the stored
// totals, which are being rebuilt), all periods in one reading of the lines.
std::unique_ptr<TCreationTableBalArc> PreparerReconstructionBalance();
