#pragma once
// The statements' formula language and the generation of statement lines over periods.
//
// A statement is a list of grouping codes; each grouping has a formula (the statements layouts,
// U_DataModuleBDDPlaq.h) evaluated by TEvaluateur, whose operands that are not numbers are terms
// resolved here:
//   @NAME                 a function of the dossier (CalculerFonction)
//   Rd[CODE]              the value of grouping CODE for period d (0 = first period of the run)
//   Dd[CODE] / Cd[CODE]   its debit part (value when >= 0, else 0) / credit part (value when <= 0)
//   Fd[-LOW:HIGH,TY]      the accounts from LOW to HIGH (prefixes, "..." = any following text),
//                         "-" negating each account, TY one of CC CD MC MD ND NC (none: balance)
// A letter without digit means period 0. Computing a grouping for period k shifts every digit by
// k, so R1[X] is always "the period before".
//
// TGeneration is the language and its term resolver; TGenerationES computes its groupings over up
// to five periods from the dossier's balances and extra-accounting values, caches each grouping
// once for all periods, and writes the results into a temporary table of DB_TEMP or an in-memory
// table. One object per run: create, configure, Executer, read, free. Main thread.

#include "Currency.h"
#include "TAttente.h"
#include "TMemDataSet.h"
#include "TStringList.h"
#include "U_TableMemBalArc.h"
#include "U_TypesGestion.h"

#include <QChar>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class TCreationTableBalArc;
class TZUBTable;

// Supplies a grouping's formula and extra-accounting code instead of the layouts; true when they
// are to be used.
using TSurDemandeFormuleEvnt = std::function<bool(const QString& RegCode, QString& RegFormule, QString& RegStat)>;

// The kind of amount an account contributes to an account-range term.
enum TTypeFourchette : quint8 {
    tfCC = 0,  // credit balance (negative), else 0
    tfCD = 1,  // debit balance, else 0
    tfMC = 2,  // credit total
    tfMD = 3,  // debit total
    tfND = 4,  // 1 for a debit balance
    tfNC = 5,  // 1 for a credit balance
    tfSolde = 6
};

// The value of a function term ("@IS", "@VALIDE[2019,2024]", ...) for the open dossier and a
// vintage; EGestion "Fonction "%s" non reconnue !" for any other.
Currency CalculerFonction(const QString& FctCode, int Millesime);

class TGeneration {
public:
    TGeneration();
    virtual ~TGeneration();
    TGeneration(const TGeneration&) = delete;
    TGeneration& operator=(const TGeneration&) = delete;

    bool IgnorerExtraComptable = false;
    // Extra-accounting values ignored for the listed groupings only, not for those they reference.
    bool IgnorerExtraComptable1Niveau = false;
    // The result table written in DB_TEMP; none when empty.
    QString NomTable;
    TSurDemandeFormuleEvnt SurDemandeFormule;
    // Vintage of the tax forms the formulas belong to.
    int Millesime = 0;

    TStringList& ListeErreurs() { return FListeErreurs; }
    // The grouping codes to compute.
    TStringList& ListeRegroup() { return FListeRegroup; }
    // One row per computed grouping: its amount of each period is the period's debit.
    TTableMemBalArc& RegroupCalc() { return FRegroupCalc; }

    // Pass through to the balance builder; nothing without one.
    TPeriodes Periodes() const;
    void SetPeriodes(const TPeriodes& Valeur);
    QChar Monnaie() const;
    void SetMonnaie(QChar Valeur);

    // The grouping's formula ready for evaluation, and its extra-accounting code.
    QString FormuleRegroupement(const QString& RegCode, QString& RegStat, bool RetirerValidite);
    void Executer();

    // ---- the language's text rules
    // CR LF removed, trimmed, "0" when empty, a digit after every bare term letter, "..." as
    // twelve "z".
    static QString NormaliserFormule(const QString& Formule);
    // Removes the validity clause ("@VALIDE[a,b]") from Formule and returns it (empty: none).
    static QString ExtraireValidite(QString& Formule);
    // The formula of period k: every term's period digit increased by k.
    static QString DecalerPeriodes(const QString& Formule, int k);
    // The formula as a statement shows it ("[N;CODE]", "[N-1;CODE]"); empty for account ranges.
    static QString FormuleAffichage(const QString& Formule);
    static bool TermeValide(const QString& Terme);
    // The amount one account brings to a range of the type, negated or not.
    static Currency MontantCompte(quint8 TypeFourchette, bool Negatif, Currency Debit, Currency Credit);

protected:
    virtual Currency CalcFonction(const QString& FctCode) = 0;
    virtual Currency ValeurFourchette(int Periode, const QString& Debut, quint8 TypeFourchette, bool Negatif,
                                      const QString& Fin) = 0;
    virtual Currency ValeurRegroupement(int Periode, const QString& RegCode) = 0;
    virtual void Initialiser();
    virtual void TrtExecuter() = 0;
    virtual void Terminer() {}

    // The layouts' table positioned on the grouping; EGestion when absent.
    TZUBTable& TrouverTableRegroupement(const QString& RegCode);
    double ResoudreTerme(const QString& Terme);

    std::unique_ptr<TCreationTableBalArc> FCreationTableBalArc;

private:
    Currency ValeurRegroupementSigne(const QString& Terme);
    Currency ValeurTermeCompte(const QString& Terme);
    void PreparerRang(int Rang, QString& Formule, QString& RegStat);

    TStringList FListeErreurs;
    TStringList FListeRegroup;
    TTableMemBalArc FRegroupCalc;
};

class TGenerationES : public TGeneration {
public:
    TGenerationES();
    ~TGenerationES() override;

    // Markers of the values taken from extra-accounting data: "N;CODE", "N-k;CODE", "TEXTE;CODE".
    TStringList& ListeRubStat() { return FListeRubStat; }
    // Given by callers; not used by the generation.
    QString NomDataBase;
    // The balance builder is run before the computation.
    bool CalculBalance = true;
    // The result table receives the budget columns.
    bool Budgetaire = false;
    // No window at all, results in the in-memory table, the first error ends the run.
    bool SansProgression = false;
    // The in-memory result table of a run without progress (made anew by each such run).
    TMemDataSet* KbmMemTableTemp() const { return FKbmMemTableTemp.get(); }
    // The progress was cancelled (the wait window offers no cancel: always false).
    bool Annuler() const { return FAnnuler; }
    TCreationTableBalArc& CreationTableBalArc() { return *FCreationTableBalArc; }

    void ExecuterSansProgression();
    bool AjouterListeRubStat(const QString& Code);
    // Stores a value by hand: RubCode is "N;CODE" or "N-k;CODE".
    void MAJRegroupCalc(const QString& RubCode, Currency Valeur, bool Statistique);
    int MaxPeriodes() const;
    // Groupings evaluated from their formula in this run, once each (never a cache hit).
    int NbCalculs() const { return FNbCalculs; }

    TAttente Attente;
    TAttente Progression;

protected:
    Currency CalcFonction(const QString& FctCode) override;
    Currency ValeurFourchette(int Periode, const QString& Debut, quint8 TypeFourchette, bool Negatif,
                              const QString& Fin) override;
    Currency ValeurRegroupement(int Periode, const QString& RegCode) override;
    void TrtExecuter() override;

private:
    void CalculerRegroupement(const QString& RegCode, std::array<Currency, 5>& Montants);
    bool ValeurExtraComptable(const QString& RegCode, int k, QString& RegStat, Currency& Montant);
    Currency Evaluer(const QString& Formule);
    void TraiterRegroupements();
    void EcrireResultats();
    void EcrireTableResultat();
    void EcrireLignesResultat(TZUBTable& Table);
    void RemplirTableMemoire();
    void CalculerBudget();
    // Fills the current row of a result table with grouping Ligne of RegroupCalc.
    void RemplirLigne(TMemDataSet& Table, int Ligne);

    TStringList FListeRubStat;
    std::unique_ptr<TMemDataSet> FKbmMemTableTemp;
    // The groupings being computed, to stop a grouping that references itself.
    QSet<QString> FEnCours;
    bool FAnnuler = false;
    int FNbCalculs = 0;
};

// The month key of the extra-accounting values of a period ending at Fin: 0 when it ends in the
// month its exercise ends, else its month number.
int MoisCleExtraComptable(TDateTime Fin);
