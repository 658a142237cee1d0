// The payroll variables in force: the rows of each (millesime, period), the levels' merge.
#include "U_InfosVariables.h"

#include "D_BDDPaie.h"
#include "EGestion.h"
#include "U_Paie.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QScopedValueRollback>

namespace {

// The amount columns of a dossier row, by index 1..10.
const char* const ChampsMontants[] = {nullptr,      "VAR_BASE_SAL", "VAR_TX_SAL", "VAR_MT_SAL", "VAR_BASE_PAT", "VAR_TX_PAT",
                                      "VAR_MT_PAT", "VAR_ELT_7",    "VAR_ELT_8",  "VAR_ELT_9",  "VAR_ELT_10"};
// Same index order as ChampsMontants, so one i names an amount and its grid. Elements 7 to 10 have
// no grid column, which is why loops over this table stop at 6.
const char* const ChampsGrilles[] = {nullptr, "GRI_BASE_SAL", "GRI_TX_SAL", "GRI_MT_SAL", "GRI_BASE_PAT", "GRI_TX_PAT", "GRI_MT_PAT"};
// Only amounts 1 and 2 can come from a selection of rubrics. The unused entry 0 keeps these
// indexes equal to those of the amounts.
const char* const ChampsSelections[] = {nullptr, "VAR_BASE_SAL_RUB_SELECT", "VAR_TX_SAL_RUB_SELECT"};
// The six amounts of the commons' levels, without their prefix.
const char* const SuffixesMontants[] = {nullptr, "BASE_SAL", "TX_SAL", "MT_SAL", "BASE_PAT", "TX_PAT", "MT_PAT"};

QString L(const char* Texte)
{
    return QString::fromLatin1(Texte);
}

// The separator keeps composite keys apart: without it ("1", "23") and ("12", "3") would both give
// "123". Indexer and Chercher both build their keys here, so they stay comparable.
QString Cle(const QStringList& Parties)
{
    return Parties.join(QChar(0x1f));
}

// Keys compare as Jet compares texts: without regard to case.
QString CleVariable(const QString& Texte)
{
    return Texte.trimmed().toUpper();
}

// The order of the tests matters: the data module is asked for its database only once it is known
// to exist.
bool DossierPaieOuvert()
{
    return DossierOuvert() && DataModuleBDDPaieExiste() && DataModuleBDDPaie().DatabaseD_PAIE->Connected();
}

// Overlays one level on the amounts already in Infos. A NULL column leaves the amount below in
// place, while a stored zero counts as a value: over a rate of 5, NULL keeps 5 and 0 gives 0.
// Calling this level after level is what makes the merge.
void LireMontants(TInfosVariable& Infos, const TLignePaie& Ligne, const QString& Prefixe)
{
    for (int i = 1; i <= 6; ++i) {
        const QString champ = Prefixe + L(SuffixesMontants[i]);
        if (!NulLigne(Ligne, champ)) Infos.DefinirMontant(i, Ligne.value(champ).AsCurrency());
    }
}

// Follows the rule of LireMontants: NULL keeps the value of the level below. The column name comes
// from the caller because its prefix changes with the table.
void LireExcedent(TInfosVariable& Infos, const TLignePaie& Ligne, const QString& Champ)
{
    if (!NulLigne(Ligne, Champ)) Infos.VarExcedentRetPrev = Ligne.value(Champ).AsInteger();
}

// The order of Champs fixes the order of the key parts, and the lookup for that index must pass
// its parts in the same order. When two rows have the same key, the later one read replaces the
// earlier.
QHash<QString, TLignePaie> Indexer(const std::vector<TLignePaie>& Lignes, const QStringList& Champs)
{
    QHash<QString, TLignePaie> index;
    for (const TLignePaie& ligne : Lignes) {
        QStringList parties;
        for (const QString& champ : Champs) parties << CleVariable(TexteLigne(ligne, champ));
        index.insert(Cle(parties), ligne);
    }
    return index;
}

// The codes are normalised as in the row keys, so a test against the set must pass its code
// through CleVariable too.
QSet<QString> Codes(const QString& Base, const QString& Requete, const QString& Champ)
{
    QSet<QString> codes;
    for (const TLignePaie& ligne : LireLignesPaie(Base, Requete)) codes.insert(CleVariable(TexteLigne(ligne, Champ)));
    return codes;
}

// The latest row of each key whose (year, month) is not after (Annee, Mois).
QString RequeteEnVigueur(const QString& Table, const QString& Alias, const QString& Prefixe, const QStringList& Cles,
                         int Annee, int Mois)
{
    // Builds a correlated subquery. With rows of January, March and June for one key and April
    // asked for, MAX runs over January and March, and the outer query keeps the March row. A key
    // whose first row is later than the date gives no row at all.
    QStringList jointure;
    // The bare column belongs to the inner table, the aliased one to the outer row. Cles must name
    // every key column besides the date: with one left out, MAX would run over several keys, and a
    // key whose latest row is older than another's would vanish. SQL equality does not match NULL,
    // so a row with a NULL key column drops out as well.
    for (const QString& cle : Cles) jointure << QStringLiteral("(%1 = %2.%1)").arg(cle, Alias);
    const QString date = QStringLiteral("DATESERIAL(%1ANNEE, %1MOIS, 1)").arg(Prefixe);
    return QStringLiteral("SELECT * FROM %1 %2 WHERE (DATESERIAL(%2.%3ANNEE, %2.%3MOIS, 1) IN (SELECT MAX(%4) FROM %1 "
                          "WHERE %5 AND (%4 <= DATESERIAL(%6, %7, 1))))")
        .arg(Table, Alias, Prefixe, date, jointure.join(QStringLiteral(" AND ")), QString::number(Annee), QString::number(Mois));
}

// The one holder shared by the three functions at the end. It starts empty, so the module can be
// created on demand, tested for without being created, and released before the program ends.
std::unique_ptr<TModuleInfosVariables>& InstanceInfosVariables()
{
    static std::unique_ptr<TModuleInfosVariables> instance;
    return instance;
}

} // namespace

// ---- one (millesime, period)

TDataModuleInfosVariables::TDataModuleInfosVariables(int An, int Mo, bool EnCache)
    : Annee(An), Mois(Mo)
{
    // The common rows are read here once for the (year, month), and lookups then run in memory. A
    // change made in the common bases is not seen by this object; Init drops it so that the next
    // request reads again.
    FGenerale = Indexer(LireLignesPaie(AliasCPaie, RequeteEnVigueur(QStringLiteral("VARIABLE"), QStringLiteral("VARGEN"),
                                                               QStringLiteral("VAR_"), {QStringLiteral("VAR_CODE")}, An, Mo)),
                        {QStringLiteral("VAR_CODE")});
    // The index key is fund then code, as VariableCaisse passes it. The order of the columns given
    // to the query has no bearing on it.
    FCaisse = Indexer(LireLignesPaie(AliasCPaie, RequeteEnVigueur(QStringLiteral("VAR_CAISSE"), QStringLiteral("VCAI"), QStringLiteral("VARC_"),
                                                             {QStringLiteral("VARC_CODE"), QStringLiteral("TB_CODE")}, An, Mo)),
                      {QStringLiteral("TB_CODE"), QStringLiteral("VARC_CODE")});
    const QString conv = RequeteEnVigueur(QStringLiteral("VARIABLE_CONVENTIONNELLE"), QStringLiteral("VCONV"), QStringLiteral("VC_"),
                                          {QStringLiteral("VC_CODE"), QStringLiteral("PC_CODE"), QStringLiteral("TB_CODE")}, An, Mo);
    const QStringList clesConv{QStringLiteral("PC_CODE"), QStringLiteral("TB_CODE"), QStringLiteral("VC_CODE")};
    // The same query runs on both bases. The results stay in two indexes because
    // InfosVariableConventionnelle may take the all-funds row from one and the fund's row from the
    // other.
    FConvCommun = Indexer(LireLignesPaie(AliasCPaieMT, conv), clesConv);
    FConvPerso = Indexer(LireLignesPaie(AliasCPaie, conv), clesConv);
    InfosActEnCache(EnCache);
}

// Starts by dropping what was held, so a call with true also serves as a refresh. Without an open
// dossier or a connected base for the year, the cache stays off and readers query the base
// instead.
void TDataModuleInfosVariables::InfosActEnCache(bool B)
{
    FDossier.clear();
    FDossierEnCache = false;
    if (!B || !DossierPaieOuvert()) return;
    TZUBDataBase& base = ObtenirBaseDossierAnnee(Annee, true);
    if (!base.Connected()) return;
    // Only the month is filtered: the year is already settled by the choice of the dossier base.
    FDossier = Indexer(LireLignesPaie(base.DatabaseName(), QStringLiteral("SELECT * FROM VARIABLE WHERE (VAR_PERIODE = %1)").arg(Mois)),
                       {QStringLiteral("ETA_CODE"), QStringLiteral("ACT_CODE"), QStringLiteral("VAR_CODE")});
    // Set last, so a read that throws leaves the cache marked off. The flag also tells a dossier
    // without overrides, where a missing key is a valid answer, from rows that were not loaded.
    FDossierEnCache = true;
}

namespace {

// Returns a pointer into the index, or null when no row has the key. The pointer holds only until
// that index is changed or its owner destroyed, so use it at once and do not store it.
const TLignePaie* Chercher(const QHash<QString, TLignePaie>& Index, const QStringList& Parties)
{
    QStringList cle;
    for (const QString& partie : Parties) cle << CleVariable(partie);
    const auto it = Index.constFind(Cle(cle));
    return it == Index.constEnd() ? nullptr : &*it;
}

} // namespace

const TLignePaie* TDataModuleInfosVariables::VariableGenerale(int CodeVar) const
{
    return Chercher(FGenerale, {QString::number(CodeVar)});
}

const TLignePaie* TDataModuleInfosVariables::VariableCaisse(const QString& TbCode, int CodeVar) const
{
    return Chercher(FCaisse, {TbCode, QString::number(CodeVar)});
}

// An empty TbCode looks for the agreement's all-funds row, not for a row of just any fund.
const TLignePaie* TDataModuleInfosVariables::VariableConventionnelle(bool Perso, const QString& PcCode,
                                                                     const QString& TbCode, int CodeVar) const
{
    return Chercher(Perso ? FConvPerso : FConvCommun, {PcCode, TbCode, QString::number(CodeVar)});
}

// Null can mean that the dossier has no such row or that the rows were not loaded; test
// DossierEnCache before reading it as "no override".
const TLignePaie* TDataModuleInfosVariables::VariableDossier(const QString& EtaCode, int ActCode, int CodeVar) const
{
    return Chercher(FDossier, {EtaCode, QString::number(ActCode), QString::number(CodeVar)});
}

// ---- the module

TModuleInfosVariables::TModuleInfosVariables()
{
    Init();
    ChargerRubriques();
    // Takes effect only if a dossier is already open. Otherwise the agreement caches stay off, and
    // this must be called again once one is open.
    ParamConvEnCache(true);
}

TModuleInfosVariables::~TModuleInfosVariables() = default;

void TModuleInfosVariables::Init()
{
    // Points into the list cleared next, so it is reset first; left as it was, DataModule would
    // test and return a destroyed object.
    FDataModuleEC = nullptr;
    FListeDataModules.clear();
    // These sets serve to validate codes and to tell the firm's agreements from the delivered
    // ones. They are read again only by Init, so a code added to the base meanwhile is still
    // refused as unknown.
    FParamConvPerso = Codes(AliasCPaie, QStringLiteral("SELECT PC_CODE FROM PARAMETRE_CONVENTIONNEL"), QStringLiteral("PC_CODE"));
    FParamConvCommun = Codes(AliasCPaieMT, QStringLiteral("SELECT PC_CODE FROM PARAMETRE_CONVENTIONNEL"), QStringLiteral("PC_CODE"));
    FTypesBordereau = Codes(AliasCPaie, QStringLiteral("SELECT TB_CODE FROM TYPE_BORDEREAU"), QStringLiteral("TB_CODE"));
}

TDataModuleInfosVariables& TModuleInfosVariables::DataModule(int Millesime, int Periode)
{
    // A calculation tends to ask for the same month many times in a row; this avoids building a
    // key for each request.
    if (FDataModuleEC && FDataModuleEC->Annee == Millesime && FDataModuleEC->Mois == Periode) return *FDataModuleEC;
    // Padding gives each part a fixed width: March 2024 becomes " 32024" and December 2024
    // "122024".
    const QString cle = QString::number(Periode).rightJustified(2) + QString::number(Millesime).rightJustified(4);
    auto it = FListeDataModules.find(cle);
    if (it == FListeDataModules.end())
        it = FListeDataModules
                 .emplace(cle, std::make_unique<TDataModuleInfosVariables>(Millesime, Periode, FVarDossierEnCache))
                 .first;
    // The list owns the modules through pointers, so this address and the returned reference stay
    // valid when other months are added. They end with the next Init.
    FDataModuleEC = it->second.get();
    return *FDataModuleEC;
}

void TModuleInfosVariables::InfosActEnCache(bool B)
{
    // The flag is kept for modules created later, which get it in their constructor; those already
    // in the list are reloaded or emptied by the loop.
    FVarDossierEnCache = B && DossierPaieOuvert();
    for (auto& [cle, module] : FListeDataModules) module->InfosActEnCache(FVarDossierEnCache);
}

void TModuleInfosVariables::ParamConvEnCache(bool B)
{
    // Emptied before the test, so turning the cache off also forgets the dossier's data.
    FListeInfosEta.clear();
    FListeInfosAct.clear();
    FParamConvEnCache = B && DossierPaieOuvert();
    if (!FParamConvEnCache) return;
    // Establishments without an agreement are left out: looking them up in the hash gives an empty
    // text, which means the same.
    for (const TLignePaie& ligne :
         LireLignesPaie(AliasDPaie, QStringLiteral("SELECT ETA_CODE, PC_CODE FROM ETABLISSEMENT WHERE (PC_CODE <> \"\")")))
        FListeInfosEta.insert(CleVariable(TexteLigne(ligne, QStringLiteral("ETA_CODE"))), TexteLigne(ligne, QStringLiteral("PC_CODE")));
    // All activities are read, even those without an agreement, because the entry also gives the
    // establishment whose values the activity inherits.
    for (const TLignePaie& ligne : LireLignesPaie(AliasDPaie, QStringLiteral("SELECT ACT_CODE, ETA_CODE, PC_CODE FROM ACTIVITE")))
        FListeInfosAct.insert(ligne.value(QStringLiteral("ACT_CODE")).AsInteger(),
                              {TexteLigne(ligne, QStringLiteral("ETA_CODE")), TexteLigne(ligne, QStringLiteral("PC_CODE"))});
}

// The cached keys do not name their dossier. Unless they are dropped on closing, the rows and
// agreements of this dossier would answer for the next one with the same codes.
void TModuleInfosVariables::FermerDossier()
{
    InfosActEnCache(false);
    ParamConvEnCache(false);
    FFormuleSalaireRetablit = FFormuleEltNonAffAbs = FFormuleBaseMinCot = QStringLiteral("0");
    ReinitialiserVariableFormule();
}

// ---- the levels

TInfosVariable TModuleInfosVariables::InfosRubrique(int CodeVar) const
{
    TInfosVariable infos;
    // Lowest level of the merge. An unknown rubric is not an error here: the default values are
    // returned, and the levels above can still fill them.
    const TLignePaie* rubrique = Rubrique(CodeVar);
    if (!rubrique) return infos;
    const QString charge = TexteLigne(*rubrique, QStringLiteral("RUB_TYPE_CHARGE")).trimmed();
    // The charge type is compared as a whole text: "1" sets the tenth rule, "2" the maintenance
    // rule, "3" both, and anything else neither.
    infos.RegleDixieme = charge == u'1' || charge == u'3';
    infos.RegleMaintien = charge == u'2' || charge == u'3';
    // Element 8 gets this starting value as soon as one of the rules applies. LireMontants stops
    // at 6, so the common levels leave it alone and only a dossier row's VAR_ELT_8 replaces it.
    if (infos.RegleDixieme || infos.RegleMaintien) infos.DefinirMontant(8, Currency(100LL));
    const QString saisie = TexteLigne(*rubrique, QStringLiteral("RUB_SAI_TYPE")).trimmed();
    if (!saisie.isEmpty()) infos.VarNat = saisie.at(0);
    infos.VarLib = TexteLigne(*rubrique, QStringLiteral("RUB_LIB")).trimmed();
    return infos;
}

void TModuleInfosVariables::AppliquerGenerale(TInfosVariable& Infos, int CodeVar, int Millesime, int Periode)
{
    // Overwrites the whole of Infos. This call must therefore come before any other level is
    // applied, or that level would be lost.
    Infos = InfosRubrique(CodeVar);
    if (const TLignePaie* ligne = DataModule(Millesime, Periode).VariableGenerale(CodeVar)) {
        LireExcedent(Infos, *ligne, QStringLiteral("VAR_EXCEDENT_RETPREV"));
        const QString lib = TexteLigne(*ligne, QStringLiteral("VAR_LIB")).trimmed();
        if (!lib.isEmpty()) Infos.VarLib = lib;
        const QString nature = TexteLigne(*ligne, QStringLiteral("VAR_NAT")).trimmed();
        if (!nature.isEmpty()) Infos.VarNat = nature.at(0);
        // Flags have no "not given" state here: the row's value replaces the rubric's even when
        // false, whereas empty texts and NULL amounts leave the earlier ones.
        Infos.CRDS = BooleenLigne(*ligne, QStringLiteral("VAR_CRDS"));
        Infos.TCPP = BooleenLigne(*ligne, QStringLiteral("VAR_TCPP"));
        Infos.ForfaitSocial = BooleenLigne(*ligne, QStringLiteral("VAR_FORF_SOC"));
        Infos.ForfaitSocial16 = BooleenLigne(*ligne, QStringLiteral("VAR_FORF_SOC_16"));
        LireMontants(Infos, *ligne, QStringLiteral("VAR_"));
    }
    bool trouve = false;
    // The label is settled by the last non-empty source: the rubric's, then the variable row's,
    // then this one. It is looked up even when the variable has no row for the date.
    const QString lib = LibelleDossierPaie(AliasCPaie, u'B', CodeVar, trouve).trimmed();
    if (!lib.isEmpty()) Infos.VarLib = lib;
    Infos.VarCode = CodeVar;
}

TInfosVariable TModuleInfosVariables::InfosVariableGenerale(int CodeVar, int Millesime, int Periode)
{
    TInfosVariable infos;
    AppliquerGenerale(infos, CodeVar, Millesime, Periode);
    return infos;
}

// An empty code means "no fund" and passes.
void TModuleInfosVariables::VerifierCaisse(const QString& TbCode) const
{
    if (!TbCode.isEmpty() && !FTypesBordereau.contains(CleVariable(TbCode)))
        throw EGestion(QStringLiteral("La caisse \"%1\" n'existe pas !").arg(TbCode));
}

void TModuleInfosVariables::AppliquerCaisse(TInfosVariable& Infos, int CodeVar, int Millesime, int Periode, const QString& TbCode)
{
    // Checked before anything is merged, so an unknown fund throws with Infos still untouched.
    VerifierCaisse(TbCode);
    AppliquerGenerale(Infos, CodeVar, Millesime, Periode);
    if (const TLignePaie* ligne = DataModule(Millesime, Periode).VariableCaisse(TbCode, CodeVar)) {
        // Without a fund row the general values stand. ForfaitSocial16 is not read at this level
        // and keeps the general value.
        Infos.CRDS = BooleenLigne(*ligne, QStringLiteral("VARC_CRDS"));
        Infos.TCPP = BooleenLigne(*ligne, QStringLiteral("VARC_TCPP"));
        Infos.ForfaitSocial = BooleenLigne(*ligne, QStringLiteral("VARC_FORF_SOC"));
        LireExcedent(Infos, *ligne, QStringLiteral("VARC_EXCEDENT_RETPREV"));
        LireMontants(Infos, *ligne, QStringLiteral("VARC_"));
    }
    // Queried at each call, whatever the period, and independently of the fund row: a fund can
    // rename a rubric without giving it values of its own.
    const QString lib = LireTextePaie(AliasCPaie,
                                      QStringLiteral("SELECT PODC_LIB FROM LIGNE_CAISSE WHERE %1 AND (RUB_CODE = %2)")
                                          .arg(EgalTextePaie(QStringLiteral("TB_CODE"), TbCode), QString::number(CodeVar)),
                                      QStringLiteral("PODC_LIB")).trimmed();
    if (!lib.isEmpty()) Infos.VarLib = lib;
}

TInfosVariable TModuleInfosVariables::InfosVariableCaisse(int CodeVar, int Millesime, int Periode, const QString& TbCode)
{
    TInfosVariable infos;
    AppliquerCaisse(infos, CodeVar, Millesime, Periode, TbCode);
    return infos;
}

TInfosVariable TModuleInfosVariables::InfosVariableConventionnelle(int CodeVar, int Millesime, int Periode,
                                                                   const QString& ParamConv, const QString& TbCode)
{
    // The firm's codes are tested first, so a code present in both bases is treated as the firm's.
    // Callers deal with an empty agreement themselves, before coming here.
    const bool perso = FParamConvPerso.contains(CleVariable(ParamConv));
    if (!perso && !FParamConvCommun.contains(CleVariable(ParamConv)))
        throw EGestion(QStringLiteral("Le paramètre conventionnel \"%1\" n'existe pas !").arg(ParamConv));
    // A delivered agreement: its all-funds rows are the delivered ones, its rows of a fund the
    // firm's, except for the delivered funds ("#...").
    const bool caissePerso = perso || !TbCode.startsWith(u'#');
    TInfosVariable infos;
    // The general and fund values form the ground on which the agreement's rows are laid, so
    // amounts the agreement leaves NULL still come from them.
    if (TbCode.isEmpty())
        AppliquerGenerale(infos, CodeVar, Millesime, Periode);
    else
        AppliquerCaisse(infos, CodeVar, Millesime, Periode, TbCode);
    const TDataModuleInfosVariables& module = DataModule(Millesime, Periode);
    const auto appliquer = [&infos](const TLignePaie* Ligne) {
        if (!Ligne) return;
        infos.CRDS = BooleenLigne(*Ligne, QStringLiteral("VC_CRDS"));
        LireMontants(infos, *Ligne, QStringLiteral("VC_"));
    };
    // The all-funds row goes first so that the fund's own row wins. With a fund rate of 2, an
    // all-funds rate of 3 and a rate of 4 for this fund, the result is 4; if that last one is
    // NULL, it is 3.
    appliquer(module.VariableConventionnelle(perso, ParamConv, QString(), CodeVar));
    if (!TbCode.isEmpty()) appliquer(module.VariableConventionnelle(caissePerso, ParamConv, TbCode, CodeVar));
    return infos;
}

// The alias of the dossier database of the year when it is connected; empty otherwise.
QString TModuleInfosVariables::BaseDossierConnectee(int Millesime) const
{
    TZUBDataBase& base = ObtenirBaseDossierAnnee(Millesime, true);
    return base.Connected() ? base.DatabaseName() : QString();
}

void TModuleInfosVariables::AppliquerLigneDossier(TInfosVariable& Infos, const TLignePaie& Ligne) const
{
    const QString nature = TexteLigne(Ligne, QStringLiteral("VAR_NAT")).trimmed();
    if (!nature.isEmpty()) Infos.VarNat = nature.at(0);
    const QString lib = TexteLigne(Ligne, QStringLiteral("VAR_LIB"));
    // A single blank is a label on purpose: it hides the label of the level above.
    if (!lib.trimmed().isEmpty() || lib == QLatin1String(" ")) Infos.VarLib = lib;
    const QString memo = SansNulFinal(TexteLigne(Ligne, QStringLiteral("VAR_LIB_MEMO")));
    if (!memo.isEmpty()) Infos.VarLibMemo = memo;
    // From here to the rules, a dossier row replaces every flag, false included. Once an override
    // exists, a flag changed at a level above no longer reaches this variable.
    Infos.CRDS = BooleenLigne(Ligne, QStringLiteral("VAR_CRDS"));
    Infos.TCPP = BooleenLigne(Ligne, QStringLiteral("VAR_TCPP"));
    Infos.ForfaitSocial = BooleenLigne(Ligne, QStringLiteral("VAR_FORF_SOC"));
    Infos.ForfaitSocial16 = BooleenLigne(Ligne, QStringLiteral("VAR_FORF_SOC_16"));
    LireExcedent(Infos, Ligne, QStringLiteral("VAR_EXCEDENT_RETPREV"));
    Infos.RegleDixieme = BooleenLigne(Ligne, QStringLiteral("VAR_REGLE_DIXIEME"));
    Infos.RegleMaintien = BooleenLigne(Ligne, QStringLiteral("VAR_REGLE_MAINTIEN"));
    // A NULL date becomes an empty one instead of keeping the earlier value. The texts and counts
    // that follow work the same way: they belong to the row and are not inherited.
    const auto date = [&Ligne](const char* Champ) {
        return NulLigne(Ligne, L(Champ)) ? TDateTime() : Ligne.value(L(Champ)).AsDateTime();
    };
    Infos.VarDateRatDeb = date("VAR_DATE_RAT_DEB");
    Infos.VarDateRatFin = date("VAR_DATE_RAT_FIN");
    Infos.VarDateVersOrigine = date("VAR_DATE_VERS_ORIGINE");
    Infos.VarCodePopulation = TexteLigne(Ligne, QStringLiteral("VAR_CODE_POPULATION"));
    Infos.VarCodeOption = TexteLigne(Ligne, QStringLiteral("VAR_CODE_OPTION"));
    Infos.VarTypeBase = TexteLigne(Ligne, QStringLiteral("VAR_TYPE_BASE"));
    Infos.BaseCotis = NulLigne(Ligne, QStringLiteral("VAR_BASE_COTIS")) ? 0 : Ligne.value(QStringLiteral("VAR_BASE_COTIS")).AsInteger();
    Infos.VarNbrJoursPss =
        NulLigne(Ligne, QStringLiteral("VAR_NBR_JOURS_PSS")) ? 0 : Ligne.value(QStringLiteral("VAR_NBR_JOURS_PSS")).AsInteger();
    Infos.VarIdPas = TexteLigne(Ligne, QStringLiteral("VAR_ID_PAS"));
    // Later sources win: a selection, then a grid, then a fixed value.
    for (int k = 1; k <= 2; ++k) {
        const QString selection = TexteLigne(Ligne, L(ChampsSelections[k]));
        if (selection.isEmpty()) continue;
        // Selection, grid and fixed amount exclude one another, so setting one clears the other
        // two, including those inherited from the level above.
        Infos.RubsTot[k] = selection;
        Infos.ViderMontant(k);
        Infos.GriCode[k].clear();
    }
    for (int i = 1; i <= 6; ++i) {
        const QString grille = TexteLigne(Ligne, L(ChampsGrilles[i]));
        if (grille.isEmpty()) continue;
        Infos.GriCode[i] = grille;
        Infos.ViderMontant(i);
        // Only the first two amounts have a selection to clear.
        if (i <= 2) Infos.RubsTot[i].clear();
    }
    for (int j = 1; j <= 10; ++j) {
        // NULL does not clear anything, so an inherited amount, grid or selection survives. A
        // stored zero is a fixed value: a row with both a grid and 0 in VAR_TX_SAL ends with the
        // amount 0 and no grid.
        if (NulLigne(Ligne, L(ChampsMontants[j]))) continue;
        Infos.DefinirMontant(j, Ligne.value(L(ChampsMontants[j])).AsCurrency());
        if (j <= 2) Infos.RubsTot[j].clear();
        if (j <= 6) Infos.GriCode[j].clear();
    }
}

// The dossier's own value of the period (establishment row: ActCode 0; activity row: EtaCode
// empty), from the cache when it holds the dossier's rows.
void TModuleInfosVariables::AppliquerValeurDossier(TInfosVariable& Infos, const QString& Base, int Millesime, int Periode,
                                                   const QString& EtaCode, int ActCode, int CodeVar)
{
    const TDataModuleInfosVariables& module = DataModule(Millesime, Periode);
    // When the month's rows are loaded, a missing key means there is no override, and no query
    // follows. FSansCaches forces the query because Base may then be another database than the one
    // the cache was filled from.
    if (module.DossierEnCache() && !FSansCaches) {
        if (const TLignePaie* ligne = module.VariableDossier(EtaCode, ActCode, CodeVar)) AppliquerLigneDossier(Infos, *ligne);
        return;
    }
    const auto lignes = LireLignesPaie(Base, QStringLiteral("SELECT * FROM VARIABLE WHERE %1 AND (ACT_CODE = %2) AND "
                                                            "(VAR_CODE = %3) AND (VAR_PERIODE = %4)")
                                                 .arg(EgalTextePaie(QStringLiteral("ETA_CODE"), EtaCode), QString::number(ActCode), QString::number(CodeVar), QString::number(Periode)));
    if (!lignes.empty()) AppliquerLigneDossier(Infos, lignes.front());
}

namespace {

// A null list means that every variable is accepted, an empty list that none is. Codes are
// compared as plain decimal text, so an entry such as "010" does not match 10.
bool Liste(const QStringList* Variables, int CodeVar)
{
    return !Variables || Variables->contains(QString::number(CodeVar));
}

} // namespace

TInfosVariable TModuleInfosVariables::Etablissement(int CodeVar, int Millesime, int Periode, const QString& EtabCode,
                                                    QString ParamConv, const QString& Base,
                                                    const QStringList* VariablesNivEtab, bool NiveauSuperieur,
                                                    bool GarderConvVide)
{
    // An empty agreement is normally looked up from the establishment. GarderConvVide stops this
    // for activities, where empty means that the activity has no agreement.
    if (ParamConv.isEmpty() && !GarderConvVide) {
        if (FParamConvEnCache && !FSansCaches)
            ParamConv = FListeInfosEta.value(CleVariable(EtabCode));
        else
            ParamConv = LireTextePaie(Base, QStringLiteral("SELECT PC_CODE FROM ETABLISSEMENT WHERE (ETA_CODE = %1)").arg(ZUBValSQLJet::Texte(EtabCode)),
                                      QStringLiteral("PC_CODE"));
    }
    // The fund is the dossier's assignment of the rubric, the establishment's before everyone's.
    const QString caisse = CaisseRubriqueDossier(Base, EtabCode, CodeVar);
    TInfosVariable infos;
    // Only one branch runs, since each builds its own lower levels: the agreement already includes
    // the fund, and the fund the general values.
    if (!ParamConv.isEmpty())
        infos = InfosVariableConventionnelle(CodeVar, Millesime, Periode, ParamConv, caisse);
    else if (!caisse.isEmpty())
        AppliquerCaisse(infos, CodeVar, Millesime, Periode, caisse);
    else
        AppliquerGenerale(infos, CodeVar, Millesime, Periode);
    // Stops before the dossier's own row and label, which gives the value an establishment
    // override is to be compared with.
    if (NiveauSuperieur) return infos;
    if (Liste(VariablesNivEtab, CodeVar)) AppliquerValeurDossier(infos, Base, Millesime, Periode, EtabCode, 0, CodeVar);
    // Applied last, so a non-empty establishment label wins even over the one stored in the
    // dossier row.
    bool trouve = false;
    const QString lib = LibelleEtablissementPaie(Base, EtabCode, u'B', CodeVar, trouve).trimmed();
    if (!lib.isEmpty()) infos.VarLib = lib;
    return infos;
}

TInfosVariable TModuleInfosVariables::InfosVariableEtablissement(int CodeVar, int Millesime, int Periode,
                                                                 const QString& EtabCode, const QString& ParamConv,
                                                                 const QString& TbCode, const QStringList* VariablesNivEtab,
                                                                 bool NiveauSuperieur)
{
    Q_UNUSED(TbCode) // the dossier's assignment of the rubric decides the fund
    if (!DossierPaieOuvert()) throw EGestion(QStringLiteral("Variables d'établissement indisponibles sans dossier ouvert !"));
    const QString base = BaseDossierConnectee(Millesime);
    // Without a base for that year there is nothing to merge: the caller gets the code and label
    // only, with no error, and must not take the default amounts for values in force.
    if (base.isEmpty()) {
        TInfosVariable infos;
        infos.VarCode = CodeVar;
        infos.VarLib = LibelleVariable(CodeVar, u'B', EtabCode, false);
        return infos;
    }
    return Etablissement(CodeVar, Millesime, Periode, EtabCode, ParamConv, base, VariablesNivEtab, NiveauSuperieur, false);
}

TInfosVariable TModuleInfosVariables::InfosVariableEtablissementSurBase(int CodeVar, int Millesime, int Periode,
                                                                       const QString& EtabCode, const QString& ParamConv,
                                                                       const QString& Base)
{
    // The caches describe the open dossier, not Base, so they are bypassed during this call. The
    // rollback restores the earlier setting even if a read throws. No open dossier is required
    // here.
    const QScopedValueRollback<bool> sansCaches(FSansCaches, true);
    return Etablissement(CodeVar, Millesime, Periode, EtabCode, ParamConv, Base, nullptr, false, false);
}

TInfosVariable TModuleInfosVariables::InfosVariableActivite(int CodeVar, int Millesime, int Periode, int Activite,
                                                            const QStringList* VariablesNivEtab,
                                                            const QStringList* VariablesNivAct, bool NiveauSuperieur)
{
    if (!DossierPaieOuvert()) throw EGestion(QStringLiteral("Variables d'activités indisponibles sans dossier ouvert !"));
    const QString base = BaseDossierConnectee(Millesime);
    if (base.isEmpty()) {
        TInfosVariable infos;
        infos.VarCode = CodeVar;
        infos.VarLib = LibelleVariable(CodeVar, u'B', QString(), false);
        return infos;
    }
    std::pair<QString, QString> activite;
    if (FParamConvEnCache) {
        // An unknown activity gives an empty pair, so the merge goes on without an establishment
        // or an agreement.
        activite = FListeInfosAct.value(Activite);
    } else {
        const auto lignes = LireLignesPaie(base, QStringLiteral("SELECT ETA_CODE, PC_CODE FROM ACTIVITE WHERE (ACT_CODE = %1)").arg(Activite));
        if (!lignes.empty())
            activite = {TexteLigne(lignes.front(), QStringLiteral("ETA_CODE")), TexteLigne(lignes.front(), QStringLiteral("PC_CODE"))};
    }
    // The level above an activity is the establishment's complete value, its own override
    // included, so false is passed even when NiveauSuperieur is asked for. The final true keeps an
    // empty agreement empty.
    TInfosVariable infos = Etablissement(CodeVar, Millesime, Periode, activite.first, activite.second, base, VariablesNivEtab, false, true);
    // Applied after the establishment's label, so a label in the activity's row wins over it.
    if (!NiveauSuperieur && Liste(VariablesNivAct, CodeVar))
        AppliquerValeurDossier(infos, base, Millesime, Periode, QString(), Activite, CodeVar);
    return infos;
}

// ---- memories

QString TModuleInfosVariables::GetNumMemoire(const QString& NomMemoire)
{
    // Read at the first request only. A separate flag, set after the loop, avoids reading an empty
    // table again and lets a failed read be retried.
    if (!FMemoiresLues) {
        for (const TLignePaie& ligne : LireLignesPaie(AliasCPaieMT, QStringLiteral("SELECT MEM_CODE, MEM_NUM FROM MEMOIRE")))
            FListeMemoires.insert(CleVariable(TexteLigne(ligne, QStringLiteral("MEM_CODE"))),
                                  ligne.value(QStringLiteral("MEM_NUM")).AsInteger());
        FMemoiresLues = true;
    }
    const auto it = FListeMemoires.constFind(CleVariable(NomMemoire));
    // An unknown name gives an empty text, which stays distinct from a memory numbered 0.
    return it == FListeMemoires.constEnd() ? QString() : QString::number(*it);
}

// ---- establishment formulas

void TModuleInfosVariables::ChargerFormules(const QString& EtaCode)
{
    // Only one establishment is remembered, so alternating between two reads the table each time.
    // The flag is needed because an empty code would otherwise look already loaded at the start.
    if (FEtabFormulesLu && EtaCode == FEtabCodeEnCours) return;
    FEtabCodeEnCours = EtaCode;
    FEtabFormulesLu = true;
    FFormuleSalaireRetablit = FFormuleEltNonAffAbs = FFormuleBaseMinCot = QStringLiteral("0");
    // Starting from "0" keeps the formula a valid sum with no rubric at all: rubrics 10 and 25
    // give "0 + F3[10] + F3[25]".
    const auto ajouter = [](QString& Formule, int RubCode) { Formule = QStringLiteral("%1 + F3[%2]").arg(Formule, QString::number(RubCode)); };
    for (const TLignePaie& ligne :
         LireLignesPaie(AliasDPaie, QStringLiteral("SELECT RUB_CODE, VBE_SAL_RET, VBE_ELEM_NON_AFFECT, VBE_BASE_MIN_COT FROM "
                                              "VARIABLE_BRUT_ETAB WHERE (ETA_CODE = %1) AND ((VBE_SAL_RET = TRUE) OR "
                                              "(VBE_ELEM_NON_AFFECT = TRUE) OR (VBE_BASE_MIN_COT = TRUE))")
                                   .arg(ZUBValSQLJet::Texte(EtaCode)))) {
        const int rubrique = ligne.value(QStringLiteral("RUB_CODE")).AsInteger();
        // The first two uses exclude each other: a rubric flagged for both counts only in the
        // first formula. The third flag is tested apart, so the same rubric can also enter
        // FFormuleBaseMinCot.
        if (BooleenLigne(ligne, QStringLiteral("VBE_SAL_RET")))
            ajouter(FFormuleSalaireRetablit, rubrique);
        else if (BooleenLigne(ligne, QStringLiteral("VBE_ELEM_NON_AFFECT")))
            ajouter(FFormuleEltNonAffAbs, rubrique);
        if (BooleenLigne(ligne, QStringLiteral("VBE_BASE_MIN_COT"))) ajouter(FFormuleBaseMinCot, rubrique);
    }
}

QString TModuleInfosVariables::RetournerFormuleSalaireRetablit(const QString& EtaCode)
{
    // The three formulas are loaded together, so asking for the other two for the same
    // establishment costs no further read.
    ChargerFormules(EtaCode);
    return FFormuleSalaireRetablit;
}

QString TModuleInfosVariables::RetournerFormuleEltNonAffAbs(const QString& EtaCode)
{
    ChargerFormules(EtaCode);
    return FFormuleEltNonAffAbs;
}

QString TModuleInfosVariables::RetournerFormuleBaseMinCot(const QString& EtaCode)
{
    ChargerFormules(EtaCode);
    return FFormuleBaseMinCot;
}

// ---- the instance

TModuleInfosVariables& ModuleInfosVariables()
{
    // The first call runs the constructor and its queries. After a release, the next call builds a
    // new module, so do not keep the returned reference across LibererModuleInfosVariables.
    if (!InstanceInfosVariables()) InstanceInfosVariables() = std::make_unique<TModuleInfosVariables>();
    return *InstanceInfosVariables();
}

// Lets a caller act on the module only if it exists, without triggering its creation and its
// reads.
bool ModuleInfosVariablesExiste()
{
    return InstanceInfosVariables() != nullptr;
}

// Destroys the cached months as well, so row pointers obtained from them end here. Calling it with
// no module does nothing.
void LibererModuleInfosVariables()
{
    InstanceInfosVariables().reset();
}
