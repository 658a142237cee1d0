// The catalogue of the variables-in-force module: the delivered rubrics of the cache files merged
// with the firm's own, their lines, families and the pay plans in force; the family questions.
#include "U_InfosVariables.h"

#include "CheminWindows.h"
#include "D_BDDPaie.h"
#include "EGestion.h"
#include "U_CachesRubriques.h"
#include "U_Paie.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBDataBase.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The alias names the connection LireCache opens, and LireLignesPaie is given the same name to
// query it. Both cache files use it in turn, so one must be closed before the next is opened.
const QString AliasCache = QStringLiteral("DB_CACHE_RUBRIQUES");

// The columns listed here are the ones a firm's rubric can override. A column found in the
// delivered cache but not in this list keeps its delivered value after the merge.
const QString RequeteRubriquesPerso = QStringLiteral(
    "SELECT RUB_CODE, RUB_CONTEXTE, RUB_IMPRIMER, RUB_IMPRIMER_GRAS, RUB_LIB, RUB_MOTS_CLES, RUB_TYPE_CHARGE, RUB_FORMULE, "
    "RUB_SAI_TYPE, RUB_SAI_BASE_SAL, RUB_SAI_TAUX_SAL, RUB_SAI_MT_SAL, RUB_SAI_BASE_PAT, RUB_SAI_TAUX_PAT, RUB_SAI_MT_PAT "
    "FROM RUBRIQUE ORDER BY RUB_CODE");
// The placeholder takes a whole WHERE clause. The sort on LR_ORDRE matters: the firm's lines are
// stored as they arrive, without the sort the delivered lines get.
const QString RequeteLignesRubrique = QStringLiteral(
    "SELECT RUB_CODE, LR_ORDRE, LR_OPE, LR_F1, LR_R1, LR_E1, LR_F2, LR_R2, LR_E2, LR_F3, LR_R3, LR_E3, LR_NOTE "
    "FROM LIGNE_RUBRIQUE %1 ORDER BY RUB_CODE, LR_ORDRE");

// A null column counts as 0, so a line without LR_ORDRE sorts as order 0 and a row without a code
// would be filed under key 0.
int EntierDeLigne(const TLignePaie& Ligne, const QString& Champ)
{
    return NulLigne(Ligne, Champ) ? 0 : Ligne.value(Champ).AsInteger();
}

// The rows of the table of a cache file of the commons folder.
std::vector<TLignePaie> LireCache(const char* Fichier, const QString& Table)
{
    const QString chemin = CheminWindows::Joindre(ParametrageCommun().RepCommun, QLatin1String(Fichier));
    const QString local = CheminWindows::VersLocal(chemin);
    // The check comes before the open because SQLite may create an empty database for a missing
    // file, which would hide the real cause. The message quotes the Windows path, not the local
    // one.
    if (local.isEmpty() || !QFileInfo(local).isFile())
        throw EGestion(QStringLiteral("Le fichier contenant les rubriques \"%1\" est inexistant ou introuvable").arg(chemin));
    TZUBDataBase cache(AliasCache);
    cache.SetDatabaseName(AliasCache);
    cache.CreerMoteur(TTypeMoteurZUB::SQLite, local);
    cache.Open();
    auto lignes = LireLignesPaie(AliasCache, QStringLiteral("SELECT * FROM %1").arg(Table));
    cache.Close();
    return lignes;
}

// A family question's entries: "FAMILLE=VALEUR", one per family row of the rubric.
QStringList Entrees(const std::map<QString, QString>& Familles)
{
    // The map is ordered by family, so the entries come out in a stable order. Each holds an
    // equals sign, even when the value is empty.
    QStringList entrees;
    for (const auto& [famille, valeur] : Familles) entrees << QStringLiteral("%1=%2").arg(famille, valeur);
    return entrees;
}

// Families are named ("TYPCAISSE"); a base converted from integer codes holds their digits.
QString CodeFamille(const TLignePaie& Ligne)
{
    return TexteLigne(Ligne, QStringLiteral("FAM_CODE")).trimmed();
}

} // namespace

// Builds the catalogue in layers, and the order matters: delivered rows first, then the firm's
// rubrics over them, then the firm's families, then the pay plans. The maps are emptied and
// refilled in place, so a pointer obtained from Rubrique must not be kept across a call.
void TModuleInfosVariables::ChargerRubriques()
{
    FRubriques.clear();
    FLignesRubrique.clear();
    FFamillesRubrique.clear();
    FListeRubriquePerso.clear();
    FListePlanDePaiePerso.clear();
    for (const TLignePaie& ligne : LireLignesPaie(AliasCPaie, QStringLiteral("SELECT PP_CODE FROM PLAN_PAIE")))
        FListePlanDePaiePerso.insert(TexteLigne(ligne, QStringLiteral("PP_CODE")).trimmed().toUpper());
    for (TLignePaie& ligne : LireCache(FichierCacheRubriques, QStringLiteral("RUBRIQUE")))
        FRubriques[EntierDeLigne(ligne, QStringLiteral("RUB_CODE"))] = std::move(ligne);
    for (TLignePaie& ligne : LireCache(FichierCacheLignesRubriques, QStringLiteral("LIGNE_RUBRIQUE")))
        FLignesRubrique[EntierDeLigne(ligne, QStringLiteral("RUB_CODE"))].push_back(std::move(ligne));
    // The cache is read without an ORDER BY, so the delivered lines are put in order here. The
    // sort is stable: lines sharing the same LR_ORDRE stay in the order they were read.
    for (auto& [code, lignes] : FLignesRubrique)
        std::stable_sort(lignes.begin(), lignes.end(), [](const TLignePaie& a, const TLignePaie& b) {
            return EntierDeLigne(a, QStringLiteral("LR_ORDRE")) < EntierDeLigne(b, QStringLiteral("LR_ORDRE"));
        });
    for (const TLignePaie& ligne : LireLignesPaie(AliasCPaieMT, QStringLiteral("SELECT RUB_CODE, FAM_CODE, FR_VALEUR FROM FAMILLE_RUBRIQUE")))
        FFamillesRubrique[EntierDeLigne(ligne, QStringLiteral("RUB_CODE"))][CodeFamille(ligne)] =
            TexteLigne(ligne, QStringLiteral("FR_VALEUR")).trimmed();
    // Must run between the two family reads. It erases the delivered families of the firm's
    // rubrics; run after the second read, it would erase the firm's families too.
    ChargerRubriquesPerso();
    // For a rubric the firm has not redefined, these rows merge by family with the delivered ones.
    // With delivered A=1 and B=2 and a firm's row B=3, the rubric ends with A=1 and B=3.
    for (const TLignePaie& ligne : LireLignesPaie(AliasCPaie, QStringLiteral("SELECT RUB_CODE, FAM_CODE, FR_VALEUR FROM FAMILLE_RUBRIQUE")))
        FFamillesRubrique[EntierDeLigne(ligne, QStringLiteral("RUB_CODE"))][CodeFamille(ligne)] =
            TexteLigne(ligne, QStringLiteral("FR_VALEUR")).trimmed();
    FFamilles.clear();
    for (const TLignePaie& ligne : LireLignesPaie(AliasCPaieMT, QStringLiteral("SELECT FAM_CODE, FAM_VALEUR FROM FAMILLE")))
        FFamilles[CodeFamille(ligne)] = TexteLigne(ligne, QStringLiteral("FAM_VALEUR"));
    ChargerPlansPaie();
}

// The firm's rubrics over the delivered ones: every column but the formula; the formula and the
// lines only when the firm's rubric has either, and then all the delivered lines give way. The
// delivered families of such a rubric give way to the firm's.
void TModuleInfosVariables::ChargerRubriquesPerso()
{
    for (const TLignePaie& perso : LireLignesPaie(AliasCPaie, RequeteRubriquesPerso)) {
        const int code = EntierDeLigne(perso, QStringLiteral("RUB_CODE"));
        FListeRubriquePerso.insert(code);
        // Creates an empty row when the code is not among the delivered rubrics, so a rubric known
        // only to the firm enters the catalogue the same way as an overridden one.
        TLignePaie& rubrique = FRubriques[code];
        for (auto it = perso.constBegin(); it != perso.constEnd(); ++it)
            if (it.key() != QLatin1String("RUB_FORMULE")) rubrique.insert(it.key(), it.value());
        auto lignes = LireLignesPaie(AliasCPaie, RequeteLignesRubrique.arg(QStringLiteral("WHERE (RUB_CODE = %1)").arg(code)));
        const bool formule = !SansNulFinal(TexteLigne(perso, QStringLiteral("RUB_FORMULE"))).isEmpty();
        // Formula and lines are replaced together, so a delivered formula is never mixed with the
        // firm's lines. A firm's rubric with a formula and no lines ends with no lines; one with
        // lines and an empty formula loses the delivered formula. With neither, both delivered
        // parts stay.
        if (!lignes.empty() || formule) {
            rubrique.insert(QStringLiteral("RUB_FORMULE"), perso.value(QStringLiteral("RUB_FORMULE")));
            FLignesRubrique[code] = std::move(lignes);
        }
        // Done for each of the firm's rubrics, whether or not its formula or lines were replaced
        // above.
        FFamillesRubrique.erase(code);
    }
}

// The lines of the pay plans valid in the current year: the firm's, then the delivered lines of
// the plans the firm's lines do not hold. The validity bounds are date serial numbers.
void TModuleInfosVariables::ChargerPlansPaie()
{
    FLignesPlanPaie.clear();
    const int annee = MillesimePaieEnCours();
    // A line is kept when its validity overlaps the year: it starts by 31 December and ends no
    // earlier than 1 January, 0 meaning no bound. A line valid from July to September is kept; one
    // that ended on 31 December of the previous year is not. When the year is not positive, 1900
    // stands in so that the dates can be encoded.
    const QString requete =
        QStringLiteral("SELECT L.PP_CODE, RUB_CODE FROM LIGNE_PLAN_PAIE L INNER JOIN PLAN_PAIE P ON L.PP_CODE = P.PP_CODE "
                       "WHERE ((PP_MIL_VAL >= \"%1\") OR (PP_MIL_VAL IS NULL) OR (PP_MIL_VAL = \"\")) AND "
                       "((LPP_PER_DEB_VAL <= %2) OR (LPP_PER_DEB_VAL = 0)) AND ((LPP_PER_FIN_VAL >= %3) OR (LPP_PER_FIN_VAL = 0))")
            .arg(QString::number(annee), QString::number(static_cast<qint64>(EncodeDate(annee > 0 ? annee : 1900, 12, 31).Valeur)),
                 QString::number(static_cast<qint64>(EncodeDate(annee > 0 ? annee : 1900, 1, 1).Valeur)));
    QSet<QString> plansPerso;
    for (const TLignePaie& ligne : LireLignesPaie(AliasCPaie, requete)) {
        const QString plan = TexteLigne(ligne, QStringLiteral("PP_CODE")).trimmed().toUpper();
        // Only a plan with at least one line kept by the query hides the delivered plan of the
        // same code. If the firm's lines are all out of their validity, the delivered lines apply.
        plansPerso.insert(plan);
        FLignesPlanPaie.insert({plan, EntierDeLigne(ligne, QStringLiteral("RUB_CODE"))});
    }
    for (const TLignePaie& ligne : LireLignesPaie(AliasCPaieMT, requete)) {
        const QString plan = TexteLigne(ligne, QStringLiteral("PP_CODE")).trimmed().toUpper();
        if (!plansPerso.contains(plan)) FLignesPlanPaie.insert({plan, EntierDeLigne(ligne, QStringLiteral("RUB_CODE"))});
    }
}

bool TModuleInfosVariables::PlanPaieContient(const QString& PpCode, int RubCode) const
{
    // The code is trimmed and put in upper case exactly as at loading; the two must change
    // together or lookups would miss.
    return FLignesPlanPaie.count({PpCode.trimmed().toUpper(), RubCode}) > 0;
}

bool TModuleInfosVariables::TrouverRubrique(int RubCode) const
{
    return FRubriques.count(RubCode) > 0;
}

const TLignePaie* TModuleInfosVariables::Rubrique(int RubCode) const
{
    const auto it = FRubriques.find(RubCode);
    // The pointer aims into the map and stays valid until the catalogue is reloaded. Callers must
    // test for nullptr.
    return it == FRubriques.end() ? nullptr : &it->second;
}

std::vector<TLignePaie> TModuleInfosVariables::LignesRubrique(int RubCode) const
{
    const auto it = FLignesRubrique.find(RubCode);
    return it == FLignesRubrique.end() ? std::vector<TLignePaie>() : it->second;
}

QString TModuleInfosVariables::FormuleRubrique(int RubCode) const
{
    const TLignePaie* rubrique = Rubrique(RubCode);
    return rubrique ? SansNulFinal(TexteLigne(*rubrique, QStringLiteral("RUB_FORMULE"))) : QString();
}

TSAIVar TModuleInfosVariables::SAIRubrique(int RubCode) const
{
    TSAIVar sai;
    const TLignePaie* rubrique = Rubrique(RubCode);
    // An unknown rubric gives the defaults: an empty type and no value marked as entered.
    if (!rubrique) return sai;
    sai.FixeTemp = TexteLigne(*rubrique, QStringLiteral("RUB_SAI_TYPE"));
    sai.BaseSal = BooleenLigne(*rubrique, QStringLiteral("RUB_SAI_BASE_SAL"));
    sai.TxSal = BooleenLigne(*rubrique, QStringLiteral("RUB_SAI_TAUX_SAL"));
    sai.MtSal = BooleenLigne(*rubrique, QStringLiteral("RUB_SAI_MT_SAL"));
    sai.BasePat = BooleenLigne(*rubrique, QStringLiteral("RUB_SAI_BASE_PAT"));
    sai.TxPat = BooleenLigne(*rubrique, QStringLiteral("RUB_SAI_TAUX_PAT"));
    sai.MtPat = BooleenLigne(*rubrique, QStringLiteral("RUB_SAI_MT_PAT"));
    return sai;
}

// ---- families

QString TModuleInfosVariables::FamillesRubrique(int RubCode) const
{
    const auto it = FFamillesRubrique.find(RubCode);
    if (it == FFamillesRubrique.end()) return QString();
    QStringList entrees;
    // Each entry is quoted, giving for example "A=1","B=2". This is not the form
    // RubriqueEstDansFamilles accepts, since it would treat the quotes as part of the element.
    for (const QString& entree : Entrees(it->second)) entrees << QStringLiteral("\"%1\"").arg(entree);
    return entrees.join(u',');
}

// Every element of Familles ("FAMILLE=VALEUR", or "FAMILLE=DEBUT*" for a value beginning so) must
// match one of the rubric's family rows; an element uses up the rows it matched.
bool TModuleInfosVariables::RubriqueEstDansFamilles(int RubCode, const QString& Familles) const
{
    QString demande = Familles;
    demande.remove(u' ');
    // An empty request sets no condition and accepts any code, even one absent from the catalogue.
    if (demande.isEmpty()) return true;
    const auto it = FFamillesRubrique.find(RubCode);
    QStringList entrees = it == FFamillesRubrique.end() ? QStringList() : Entrees(it->second);
    for (const QString& element : demande.split(u',')) {
        // A lone star leaves an empty prefix, which matches every entry, so it asks for at least
        // one remaining family row.
        const bool prefixe = element.endsWith(u'*');
        const QString motif = prefixe ? element.chopped(1) : element;
        const auto correspond = [&](const QString& Entree) { return prefixe ? Entree.startsWith(motif) : Entree == motif; };
        if (std::none_of(entrees.cbegin(), entrees.cend(), correspond)) return false;
        // Matched entries are removed, so the order and repetition of elements count. For a rubric
        // holding only A=1, the request A=1 succeeds, but A=1,A=* fails because nothing is left
        // for the second element.
        entrees.removeIf(correspond);
    }
    return true;
}

QString TModuleInfosVariables::ListeRubriquesFamilles(const QString& Familles) const
{
    QStringList codes;
    // Walks the catalogue in ascending code order, so the list is sorted by number. An empty
    // request returns every rubric.
    for (const auto& [code, rubrique] : FRubriques)
        if (RubriqueEstDansFamilles(code, Familles)) codes << QString::number(code);
    return codes.join(u';');
}

QString TModuleInfosVariables::ValeursFamille(const QString& Famille) const
{
    // The name is trimmed like the loaded keys, but case is kept and must match. The values come
    // from the delivered base alone.
    const auto it = FFamilles.find(Famille.trimmed());
    return it == FFamilles.end() ? QString() : SansNulFinal(it->second);
}

// ---- the firm's own rubrics and plans

bool TModuleInfosVariables::EstRubriquePerso(int RubCode) const
{
    return FListeRubriquePerso.contains(RubCode);
}

QString TModuleInfosVariables::TrouverBDDRubrique(int RubCode) const
{
    // One row for the code in the firm's RUBRIQUE table is enough to name the firm's base, even
    // when the formula and lines in the catalogue are still the delivered ones.
    return EstRubriquePerso(RubCode) ? AliasCPaie : AliasCPaieMT;
}

bool TModuleInfosVariables::EstPlanPaiePerso(const QString& PpCode) const
{
    // Tests the firm's whole PLAN_PAIE table, whatever the validity, whereas PlanPaieContient
    // looks only at lines in force for the year.
    return FListePlanDePaiePerso.contains(PpCode.trimmed().toUpper());
}

QString TModuleInfosVariables::TrouverBDDPlanPaie(const QString& PpCode) const
{
    return EstPlanPaiePerso(PpCode) ? AliasCPaie : AliasCPaieMT;
}
