#pragma once
// The payroll variables in force. A variable (the code of its rubric) carries bases, rates and
// amounts that change over time and that the rubric, the firm's general level, a fund, a
// collective agreement, an establishment and an activity of the dossier may each set; the
// answer for a level starts from the level below and overrides what that level holds. The rows
// in force are read once per (millesime, period) and kept in memory; the merged catalogue of
// rubrics (delivered and the firm's own), their lines, families and pay plans is built once.
//
// One module per process while the payroll commons are open (ModuleInfosVariables), freed when
// they close. Main thread.

#include "Currency.h"
#include "TDateTime.h"
#include "U_PaieSQL.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>


// What a variable holds at a level. Amounts and their marks are indexed 1..10 (index 0 unused):
// 1 BASE_SAL, 2 TX_SAL, 3 MT_SAL, 4 BASE_PAT, 5 TX_PAT, 6 MT_PAT, 7 ... 10 ELT_7 ... ELT_10.
struct TInfosVariable {
    int VarCode = 0;
    int VarExcedentRetPrev = 3;
    int BaseCotis = 0;
    int VarNbrJoursPss = 0;
    QString VarLib, VarLibMemo;
    QString VarCodePopulation, VarCodeOption, VarTypeBase, VarIdPas;
    QChar VarNat = u' ';
    std::array<Currency, 11> Montants{};
    // True when the amount has no value.
    std::array<bool, 11> ZeroNull{true, true, true, true, true, true, true, true, true, true, true};
    bool CRDS = false, TCPP = false, ForfaitSocial = false, ForfaitSocial16 = false;
    bool RegleDixieme = false, RegleMaintien = false;
    // Grid codes replacing amounts 1..6, rubric selections whose total replaces amounts 1..2.
    std::array<QString, 7> GriCode;
    std::array<QString, 3> RubsTot;
    TDateTime VarDateRatDeb, VarDateRatFin, VarDateVersOrigine;

    void DefinirMontant(int Indice, Currency Valeur)
    {
        Montants[Indice] = Valeur;
        ZeroNull[Indice] = false;
    }
    void ViderMontant(int Indice)
    {
        Montants[Indice] = Currency();
        ZeroNull[Indice] = true;
    }
};

// Which values of a rubric are entered on each pay statement.
struct TSAIVar {
    QString FixeTemp;
    bool BaseSal = false, TxSal = false, MtSal = false, BasePat = false, TxPat = false, MtPat = false;
};

// The commons' rows in force at one (millesime, period), by key; the dossier's variables of the
// period too while they are cached.
class TDataModuleInfosVariables {
public:
    // EnCache: the dossier's rows of the period are read too.
    TDataModuleInfosVariables(int An, int Mo, bool EnCache);

    const int Annee;
    const int Mois;

    const TLignePaie* VariableGenerale(int CodeVar) const;
    const TLignePaie* VariableCaisse(const QString& TbCode, int CodeVar) const;
    // Delivered (Commun) or the firm's (Perso) agreement rows.
    const TLignePaie* VariableConventionnelle(bool Perso, const QString& PcCode, const QString& TbCode, int CodeVar) const;
    // The dossier's row (EtaCode, ActCode, CodeVar) of the period; nullptr when not cached.
    const TLignePaie* VariableDossier(const QString& EtaCode, int ActCode, int CodeVar) const;
    bool DossierEnCache() const { return FDossierEnCache; }
    void InfosActEnCache(bool B);

private:
    bool FDossierEnCache = false;
    QHash<QString, TLignePaie> FGenerale, FCaisse, FConvCommun, FConvPerso, FDossier;
};

class TModuleInfosVariables {
public:
    // Builds the catalogue of rubrics and caches the agreements of the open dossier.
    TModuleInfosVariables();
    ~TModuleInfosVariables();
    TModuleInfosVariables(const TModuleInfosVariables&) = delete;
    TModuleInfosVariables& operator=(const TModuleInfosVariables&) = delete;

    // Forgets every period's rows.
    void Init();

    TInfosVariable InfosRubrique(int CodeVar) const;
    TInfosVariable InfosVariableGenerale(int CodeVar, int Millesime, int Periode);
    TInfosVariable InfosVariableCaisse(int CodeVar, int Millesime, int Periode, const QString& TbCode);
    TInfosVariable InfosVariableConventionnelle(int CodeVar, int Millesime, int Periode, const QString& ParamConv,
                                                const QString& TbCode);
    // VariablesNivEtab / VariablesNivAct: the codes whose dossier values apply (nullptr: all).
    TInfosVariable InfosVariableEtablissement(int CodeVar, int Millesime, int Periode, const QString& EtabCode,
                                              const QString& ParamConv, const QString& TbCode,
                                              const QStringList* VariablesNivEtab, bool NiveauSuperieur);
    TInfosVariable InfosVariableActivite(int CodeVar, int Millesime, int Periode, int Activite,
                                         const QStringList* VariablesNivEtab, const QStringList* VariablesNivAct,
                                         bool NiveauSuperieur);
    // The establishment level read from the dossier base of another connection (an upgrade step's,
    // open or not in the program), without the caches of the open dossier.
    TInfosVariable InfosVariableEtablissementSurBase(int CodeVar, int Millesime, int Periode, const QString& EtabCode,
                                                     const QString& ParamConv, const QString& Base);
    TInfosVariable InfosVariableActivite(int CodeVar, int Millesime, int Periode, int Activite, bool NiveauSuperieur)
    {
        return InfosVariableActivite(CodeVar, Millesime, Periode, Activite, nullptr, nullptr, NiveauSuperieur);
    }

    void InfosActEnCache(bool B);
    void ParamConvEnCache(bool B);
    bool VarDossierEnCache() const { return FVarDossierEnCache; }

    void ChargerRubriques();
    bool TrouverRubrique(int RubCode) const;
    // The rubric's row of the catalogue; nullptr when absent.
    const TLignePaie* Rubrique(int RubCode) const;
    // The rubric's lines in their order.
    std::vector<TLignePaie> LignesRubrique(int RubCode) const;
    QString FormuleRubrique(int RubCode) const;
    QString FamillesRubrique(int RubCode) const;
    bool RubriqueEstDansFamilles(int RubCode, const QString& Familles) const;
    QString ListeRubriquesFamilles(const QString& Familles) const;
    QString ValeursFamille(const QString& Famille) const;
    TSAIVar SAIRubrique(int RubCode) const;
    // The rubrics of a pay plan in force for the catalogue's year.
    bool PlanPaieContient(const QString& PpCode, int RubCode) const;

    QString GetNumMemoire(const QString& NomMemoire);
    void RazMemoires()
    {
        FListeMemoires.clear();
        FMemoiresLues = false;
    }

    bool EstRubriquePerso(int RubCode) const;
    QString TrouverBDDRubrique(int RubCode) const;
    bool EstPlanPaiePerso(const QString& PpCode) const;
    QString TrouverBDDPlanPaie(const QString& PpCode) const;

    QString RetournerFormuleSalaireRetablit(const QString& EtaCode);
    QString RetournerFormuleEltNonAffAbs(const QString& EtaCode);
    QString RetournerFormuleBaseMinCot(const QString& EtaCode);
    void ReinitialiserVariableFormule() { FEtabCodeEnCours.clear(); FEtabFormulesLu = false; }

    void FermerDossier();

private:
    TDataModuleInfosVariables& DataModule(int Millesime, int Periode);
    void VerifierCaisse(const QString& TbCode) const;
    void AppliquerGenerale(TInfosVariable& Infos, int CodeVar, int Millesime, int Periode);
    void AppliquerCaisse(TInfosVariable& Infos, int CodeVar, int Millesime, int Periode, const QString& TbCode);
    TInfosVariable Etablissement(int CodeVar, int Millesime, int Periode, const QString& EtabCode,
                                 QString ParamConv, const QString& Base, const QStringList* VariablesNivEtab,
                                 bool NiveauSuperieur, bool GarderConvVide);
    void AppliquerLigneDossier(TInfosVariable& Infos, const TLignePaie& Ligne) const;
    void AppliquerValeurDossier(TInfosVariable& Infos, const QString& Base, int Millesime, int Periode,
                                const QString& EtaCode, int ActCode, int CodeVar);
    QString BaseDossierConnectee(int Millesime) const;
    void ChargerFormules(const QString& EtaCode);
    void ChargerRubriquesPerso();
    void ChargerPlansPaie();

    std::map<QString, std::unique_ptr<TDataModuleInfosVariables>> FListeDataModules;
    TDataModuleInfosVariables* FDataModuleEC = nullptr;
    QSet<QString> FParamConvPerso, FParamConvCommun, FTypesBordereau;

    std::map<int, TLignePaie> FRubriques;
    std::map<int, std::vector<TLignePaie>> FLignesRubrique;
    // Per rubric, its (family, value) rows in family order.
    std::map<int, std::map<QString, QString>> FFamillesRubrique;
    std::map<QString, QString> FFamilles;
    std::set<std::pair<QString, int>> FLignesPlanPaie;
    QSet<int> FListeRubriquePerso;
    QSet<QString> FListePlanDePaiePerso;
    // Establishment -> agreement; activity -> (establishment, agreement).
    QHash<QString, QString> FListeInfosEta;
    QHash<int, std::pair<QString, QString>> FListeInfosAct;
    QHash<QString, int> FListeMemoires;
    bool FMemoiresLues = false;
    bool FVarDossierEnCache = false;
    bool FParamConvEnCache = false;
    // Set while a lookup reads a base other than the open dossier's.
    bool FSansCaches = false;
    QString FEtabCodeEnCours;
    bool FEtabFormulesLu = false;
    QString FFormuleSalaireRetablit = QStringLiteral("0");
    QString FFormuleEltNonAffAbs = QStringLiteral("0");
    QString FFormuleBaseMinCot = QStringLiteral("0");
};

// The module of the process, created on first use.
TModuleInfosVariables& ModuleInfosVariables();
bool ModuleInfosVariablesExiste();
void LibererModuleInfosVariables();
