/*
 * Changes one element of a payroll variable, stored in VARIABLE by activity or establishment,
 * rubric and period, so that a label or amount equal to that of the level above is not stored.
 * MAJVariable drives the work: it checks the establishment, loads the level above into
 * RecordVarSup, reads the current row, has Appliquer change the element, then deletes and rewrites
 * the rows in one transaction block. LireVarSup must run before Appliquer, which compares with
 * RecordVarSup. Amounts travel as SQL text, and the lookups of the level above are cached in the
 * object.
 */
#include "U_GestionVariable.h"

#include "D_BDDPaie.h"
#include "EGestion.h"
#include "TexteNombre.h"
#include "U_InfosVariables.h"
#include "U_Paie.h"
#include "U_PaieSQL.h"
#include "U_UtilsDivers.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBValSQL.h"

#include <QStringList>

namespace {

// The word itself stands for "no amount of its own". It goes unquoted into the INSERT and stays
// distinct from a stored zero.
const QString LitteralNull = QStringLiteral("NULL");
// The separator of the cache keys.
const QString Separateur = QStringLiteral("£¤");

// Indice runs from 1 to 10. A zero becomes NULL only where ZeroNull marks that element; elsewhere
// it stays a real amount. For example, a zero at index 2 gives NULL when ZeroNull[2] is set, else
// the formatted zero.
QString MontantSQLVariable(const TInfosVariable& Infos, int Indice)
{
    if (Infos.ZeroNull[Indice] && Infos.Montants[Indice] == Currency()) return LitteralNull;
    return ZUBValSQL::Monnaie(Infos.Montants[Indice]);
}

// Uses the same formatter as MontantSQLVariable, so amounts read from a row and amounts of the
// level above can be compared as text.
QString MontantLigne(const TLignePaie& Ligne, const QString& Champ)
{
    return NulLigne(Ligne, Champ) ? LitteralNull : ZUBValSQL::Monnaie(Ligne.value(Champ).AsCurrency());
}

QString DateSerialDe(TDateTime Date)
{
    // A date of value 0 is written as DATESERIAL(1899, 12, 30), the day zero of TDateTime. Passing
    // year, month and day as numbers keeps the statement free of any regional date format.
    int annee = 1899, mois = 12, jour = 30;
    if (Date.Valeur != 0) DecodeDate(Date, annee, mois, jour);
    return QStringLiteral("DATESERIAL(%1, %2, %3)").arg(QString::number(annee), QString::number(mois), QString::number(jour));
}

QString BooleenJet(bool Valeur)
{
    return ZUBValSQLJet::Booleen(Valeur);
}

TDateTime DateLigne(const TLignePaie& Ligne, const char* Champ)
{
    const QString champ = QString::fromLatin1(Champ);
    return NulLigne(Ligne, champ) ? TDateTime() : Ligne.value(champ).AsDateTime();
}

int EntierLigne(const TLignePaie& Ligne, const char* Champ)
{
    const QString champ = QString::fromLatin1(Champ);
    return NulLigne(Ligne, champ) ? 0 : Ligne.value(champ).AsInteger();
}

} // namespace

// Year 0 means the payroll year in progress; LireVarSup looks it up when it has to compute a level
// above.
TGestionVariable::TGestionVariable()
    : TGestionVariable(AliasDPaie, 0)
{
}

TGestionVariable::TGestionVariable(const QString& BaseDossier, int Millesime)
    : FBase(BaseDossier)
    , FMillesime(Millesime)
{
    ModuleInfosVariables().Init();
}

// ---- the level above

QString TGestionVariable::CaisseRubrique(const QString& EtabCode, int RubCode)
{
    // ListeActEtab also holds the agreements of ConventionCollective. The separator marks the fund
    // entries: establishment 0001 and rubric 550 give "0001£¤550". An empty fund is stored too, so
    // the query is not repeated.
    const QString cle = EtabCode + Separateur + QString::number(RubCode);
    const auto it = ListeActEtab.constFind(cle);
    if (it != ListeActEtab.constEnd()) return *it;
    const QString caisse = CaisseRubriqueDossier(FBase, EtabCode, RubCode);
    ListeActEtab.insert(cle, caisse);
    return caisse;
}

QString TGestionVariable::ConventionCollective(int ActCode, const QString& EtabCode)
{
    // ActCode 0 means that the variable belongs to the establishment itself; any other value makes
    // the activity's own PC_CODE count, whatever the establishment's is.
    const QString cle = ActCode != 0 ? QString::number(ActCode) : EtabCode;
    const auto it = ListeActEtab.constFind(cle);
    if (it != ListeActEtab.constEnd()) return *it;
    const QString requete = ActCode != 0 ? QStringLiteral("SELECT PC_CODE FROM ACTIVITE WHERE (ACT_CODE = %1)").arg(ActCode)
                                         : QStringLiteral("SELECT PC_CODE FROM ETABLISSEMENT WHERE (ETA_CODE = %1)").arg(ZUBValSQLJet::Texte(EtabCode));
    const QString code = LireTextePaie(FBase, requete, QStringLiteral("PC_CODE"));
    // An empty code is kept as well, so later calls on this object do not query again and do not
    // see a change made to the record meanwhile.
    ListeActEtab.insert(cle, code);
    return code;
}

// An activity's level above is its establishment's; an establishment's is its fund's.
void TGestionVariable::LireVarSup(int ActCode, int RubCode, int Periode, const QString& EtabCode)
{
    const QString caisse = CaisseRubrique(EtabCode, RubCode);
    const QString convention = ConventionCollective(ActCode, EtabCode);
    // The establishment enters the key only for an activity. At establishment level the values
    // come from the fund, so two establishments with the same fund and agreement share one entry.
    // Rubric 550, period 3 and no activity give "550£¤3£¤£¤" followed by the fund, the separator
    // and the agreement; the empty third part keeps the positions fixed.
    const QString cle = QStringList{QString::number(RubCode), QString::number(Periode), ActCode != 0 ? EtabCode : QString(), caisse, convention}.join(Separateur);
    const auto it = ListeVarSup.constFind(cle);
    if (it != ListeVarSup.constEnd()) {
        RecordVarSup = *it;
        return;
    }
    TModuleInfosVariables& module = ModuleInfosVariables();
    const int annee = FMillesime != 0 ? FMillesime : MillesimePaieEnCours();
    TInfosVariable infos;
    // On a database other than the open dossier's, the establishment's values are read through the
    // variant that takes the database name, and the fund found above is not passed to it.
    if (ActCode == 0)
        infos = module.InfosVariableCaisse(RubCode, annee, Periode, caisse);
    else if (FBase == AliasDPaie)
        infos = module.InfosVariableEtablissement(RubCode, annee, Periode, EtabCode, convention, caisse, nullptr, false);
    else
        infos = module.InfosVariableEtablissementSurBase(RubCode, annee, Periode, EtabCode, convention, FBase);
    // Only what the level above supplies is filled. The dates, the population and option codes and
    // MemoVar keep the defaults of TRecordVar.
    TRecordVar var;
    var.LibVar = infos.VarLib;
    // Slot 0 is a null pointer so that the positions match the arrays of TInfosVariable, which are
    // read from 1; the loops must therefore not start at 0. Position 5, for instance, is TxPat in
    // both tables.
    QString* montants[] = {nullptr, &var.BaseSal, &var.TxSal, &var.MtSal, &var.BasePat, &var.TxPat, &var.MtPat,
                           &var.Elt7, &var.Elt8, &var.Elt9, &var.Elt10};
    for (int i = 1; i <= 10; ++i) *montants[i] = MontantSQLVariable(infos, i);
    QString* grilles[] = {nullptr, &var.GriBaseSal, &var.GriTxSal, &var.GriMtSal, &var.GriBasePat, &var.GriTxPat, &var.GriMtPat};
    for (int i = 1; i <= 6; ++i) *grilles[i] = infos.GriCode[i];
    // Only the employee base and the employee rate can be built from a list of rubrics, so no
    // other element has a list here.
    var.ListeBaseSal = infos.RubsTot[1];
    var.ListeTxSal = infos.RubsTot[2];
    var.TCPP = infos.TCPP;
    var.CRDS = infos.CRDS;
    var.ForfSoc = infos.ForfaitSocial;
    var.ForfSoc16 = infos.ForfaitSocial16;
    var.RegleMaintien = infos.RegleMaintien;
    var.RegleDixieme = infos.RegleDixieme;
    var.BaseCotis = infos.BaseCotis;
    ListeVarSup.insert(cle, var);
    RecordVarSup = var;
}

// ---- the row written

TRecordVar TGestionVariable::LireLigneCourante(int ActCode, int RubCode, int Periode, const QString& EtabCode) const
{
    // The same choice of owner must be made here and in the DELETE of MAJVariable, or the row read
    // would not be the one replaced.
    const QString ou = ActCode != 0 ? QStringLiteral("(ACT_CODE = %1)").arg(ActCode) : QStringLiteral("(ETA_CODE = %1)").arg(ZUBValSQLJet::Texte(EtabCode));
    const auto lignes = LireLignesPaie(FBase, QStringLiteral("SELECT * FROM VARIABLE WHERE (%1 AND (VAR_CODE = %2) AND (VAR_PERIODE = %3))")
                                                  .arg(ou, QString::number(RubCode), QString::number(Periode)));
    TRecordVar var;
    // With no row yet, the record starts from the rubric's definition, the firm's table being
    // asked before the delivered one. If neither knows the rubric, the record keeps the defaults
    // of TRecordVar.
    if (lignes.empty()) {
        const QString requete = QStringLiteral("SELECT RUB_TYPE_CHARGE FROM RUBRIQUE WHERE (RUB_CODE = %1)").arg(RubCode);
        auto rubriques = LireLignesPaie(QStringLiteral("DB_C_PAIE"), requete);
        if (rubriques.empty()) rubriques = LireLignesPaie(QStringLiteral("DB_C_PAIEMT"), requete);
        if (!rubriques.empty()) {
            const QString charge = TexteLigne(rubriques.front(), QStringLiteral("RUB_TYPE_CHARGE")).trimmed();
            // Type 1 sets the tenth rule, 2 the maintenance rule and 3 both; any other text, the
            // empty one included, sets neither.
            var.RegleDixieme = charge == u'1' || charge == u'3';
            var.RegleMaintien = charge == u'2' || charge == u'3';
            var.Elt8 = QStringLiteral("100");
        }
        return var;
    }
    const TLignePaie& ligne = lignes.front();
    var.LibVar = TexteLigne(ligne, QStringLiteral("VAR_LIB"));
    var.TCPP = BooleenLigne(ligne, QStringLiteral("VAR_TCPP"));
    var.ForfSoc = BooleenLigne(ligne, QStringLiteral("VAR_FORF_SOC"));
    var.CRDS = BooleenLigne(ligne, QStringLiteral("VAR_CRDS"));
    var.RegleMaintien = BooleenLigne(ligne, QStringLiteral("VAR_REGLE_MAINTIEN"));
    var.RegleDixieme = BooleenLigne(ligne, QStringLiteral("VAR_REGLE_DIXIEME"));
    var.BaseCotis = EntierLigne(ligne, "VAR_BASE_COTIS");
    var.DateRatDeb = DateLigne(ligne, "VAR_DATE_RAT_DEB");
    var.DateRatFin = DateLigne(ligne, "VAR_DATE_RAT_FIN");
    var.DateVersOrigine = DateLigne(ligne, "VAR_DATE_VERS_ORIGINE");
    var.CodePopulation = TexteLigne(ligne, QStringLiteral("VAR_CODE_POPULATION"));
    var.CodeOption = TexteLigne(ligne, QStringLiteral("VAR_CODE_OPTION"));
    var.TypeBase = TexteLigne(ligne, QStringLiteral("VAR_TYPE_BASE"));
    var.NbrJoursPss = EntierLigne(ligne, "VAR_NBR_JOURS_PSS");
    // A list, else a grid, else an amount.
    var.ListeBaseSal = TexteLigne(ligne, QStringLiteral("VAR_BASE_SAL_RUB_SELECT"));
    // Each source is read only when the stronger one is empty. A grid or amount stored beside a
    // list is therefore not loaded, and it is gone once the row is rewritten.
    if (var.ListeBaseSal.isEmpty()) var.GriBaseSal = TexteLigne(ligne, QStringLiteral("GRI_BASE_SAL"));
    if (var.ListeBaseSal.isEmpty() && var.GriBaseSal.isEmpty()) var.BaseSal = MontantLigne(ligne, QStringLiteral("VAR_BASE_SAL"));
    var.ListeTxSal = TexteLigne(ligne, QStringLiteral("VAR_TX_SAL_RUB_SELECT"));
    if (var.ListeTxSal.isEmpty()) var.GriTxSal = TexteLigne(ligne, QStringLiteral("GRI_TX_SAL"));
    if (var.ListeTxSal.isEmpty() && var.GriTxSal.isEmpty()) var.TxSal = MontantLigne(ligne, QStringLiteral("VAR_TX_SAL"));
    // These four elements have no list, so the grid alone decides whether the amount is read. Each
    // entry ties the two columns to the two fields they fill.
    const struct {
        const char* Grille;
        const char* Champ;
        QString* GrilleVar;
        QString* MontantVar;
    } autres[] = {{"GRI_MT_SAL", "VAR_MT_SAL", &var.GriMtSal, &var.MtSal},
                  {"GRI_BASE_PAT", "VAR_BASE_PAT", &var.GriBasePat, &var.BasePat},
                  {"GRI_TX_PAT", "VAR_TX_PAT", &var.GriTxPat, &var.TxPat},
                  {"GRI_MT_PAT", "VAR_MT_PAT", &var.GriMtPat, &var.MtPat}};
    for (const auto& autre : autres) {
        *autre.GrilleVar = TexteLigne(ligne, QString::fromLatin1(autre.Grille));
        if (autre.GrilleVar->isEmpty()) *autre.MontantVar = MontantLigne(ligne, QString::fromLatin1(autre.Champ));
    }
    // These four elements have neither grid nor list, so their amounts are read without condition;
    // a null column gives the word NULL.
    var.Elt7 = MontantLigne(ligne, QStringLiteral("VAR_ELT_7"));
    var.Elt8 = MontantLigne(ligne, QStringLiteral("VAR_ELT_8"));
    var.Elt9 = MontantLigne(ligne, QStringLiteral("VAR_ELT_9"));
    var.Elt10 = MontantLigne(ligne, QStringLiteral("VAR_ELT_10"));
    var.MemoVar = TexteLigne(ligne, QStringLiteral("VAR_LIB_MEMO"));
    return var;
}

void TGestionVariable::Appliquer(TRecordVar& Var, int Element, const QString& Valeur, const QString& Grille,
                                 const QString& Liste) const
{
    // Given as the grid, this marker keeps the grid the row already has. It is not empty, so the
    // amount still becomes NULL.
    const QString origine = QStringLiteral("@ORIGINE");
    const TRecordVar& sup = RecordVarSup;
    switch (Element) {
    // A label that is empty or equal to the one above is stored empty, so the variable goes on
    // following the level above.
    case 0: Var.LibVar = !Valeur.isEmpty() && Valeur != sup.LibVar ? Valeur : QString(); break;
    case 1:
    case 2: {
        QString& montant = Element == 1 ? Var.BaseSal : Var.TxSal;
        QString& liste = Element == 1 ? Var.ListeBaseSal : Var.ListeTxSal;
        QString& grille = Element == 1 ? Var.GriBaseSal : Var.GriTxSal;
        // The amount starts as NULL and is replaced only when there is neither grid nor list, so
        // an old amount cannot survive beside a newly chosen source.
        montant = LitteralNull;
        liste = Liste;
        // A list excludes a grid, in the same order of strength as in LireLigneCourante.
        if (!Liste.isEmpty())
            grille.clear();
        else if (Grille != origine && (Element == 2 || Grille != sup.GriBaseSal))
            grille = Grille;
        const QString& auDessus = Element == 1 ? sup.BaseSal : sup.TxSal;
        // The comparison is between texts. It works because MAJVariable has already put the value
        // through the formatter used for the level above; "5" typed as is could differ from the
        // same amount formatted.
        if (Grille.isEmpty() && Liste.isEmpty() && !Valeur.isEmpty() && Valeur != auDessus) montant = Valeur;
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6: {
        QString* montants[] = {&Var.MtSal, &Var.BasePat, &Var.TxPat, &Var.MtPat};
        QString* grilles[] = {&Var.GriMtSal, &Var.GriBasePat, &Var.GriTxPat, &Var.GriMtPat};
        const QString* auDessus[] = {&sup.MtSal, &sup.BasePat, &sup.TxPat, &sup.MtPat};
        // Turns elements 3 to 6 into indexes 0 to 3: element 5 gives 2, hence TxPat, GriTxPat and
        // the TxPat of the level above.
        const int i = Element - 3;
        *montants[i] = LitteralNull;
        // An empty grid is copied too, which removes the row's former grid and lets the amount
        // take over.
        if (Grille != origine) *grilles[i] = Grille;
        if (Grille.isEmpty() && !Valeur.isEmpty() && Valeur != *auDessus[i]) *montants[i] = Valeur;
        break;
    }
    // Upper or lower case is accepted; any text other than "true", the empty one included, clears
    // the rule.
    case 11: Var.RegleDixieme = Valeur.toUpper() == QLatin1String("TRUE"); break;
    case 12: Var.RegleMaintien = Valeur.toUpper() == QLatin1String("TRUE"); break;
    case 13: Var.MemoVar = !Valeur.isEmpty() && Valeur != sup.MemoVar ? Valeur : QString(); break;
    default: break;
    }
}

bool TGestionVariable::DiffereDuNiveauSuperieur(const TRecordVar& Var, int RubCode) const
{
    // Answers whether the row must be stored at all; on false MAJVariable leaves it deleted. The
    // rule flags, the dates and Elt7 to Elt10 are not looked at.
    if (!Var.LibVar.isEmpty()) return true;
    // For rubric 550 a base of exactly "0" counts as no value of its own; for another rubric a
    // zero base is enough to keep the row.
    if (Var.BaseSal != LitteralNull && !(RubCode == 550 && Var.BaseSal == QLatin1String("0"))) return true;
    for (const QString* montant : {&Var.TxSal, &Var.MtSal, &Var.BasePat, &Var.TxPat, &Var.MtPat})
        if (*montant != LitteralNull) return true;
    for (const QString* texte : {&Var.GriBaseSal, &Var.GriTxSal, &Var.GriMtSal, &Var.GriBasePat, &Var.GriTxPat, &Var.GriMtPat,
                                 &Var.ListeBaseSal, &Var.ListeTxSal, &Var.MemoVar})
        if (!texte->isEmpty()) return true;
    // Rubrics 100 to 119 keep their row even when nothing differs, except when FSaisieRapide is
    // set.
    return RubCode >= 100 && RubCode <= 119 && !FSaisieRapide;
}

void TGestionVariable::Ecrire(const TRecordVar& Var, int ActCode, int RubCode, int Periode, int DernierePeriode,
                              const QString& EtabCode, const QString& Nature, QChar Origine) const
{
    // A row has one owner: an activity's row carries an empty ETA_CODE, an establishment's row
    // carries ACT_CODE 0.
    const QString etablissement = ActCode != 0 ? QString() : EtabCode;
    // Both bounds are included, so periods 3 to 12 give ten identical rows that differ only by
    // VAR_PERIODE.
    for (int periode = Periode; periode <= DernierePeriode; ++periode) {
        // The values must follow the order of the column list below, so a new column needs its
        // value at the same rank. Amounts go in as they are, being SQL text already; the other
        // texts are passed through Texte.
        const QStringList valeurs{
            QString::number(RubCode), ZUBValSQLJet::Texte(Nature), ZUBValSQLJet::Texte(Var.LibVar), BooleenJet(Var.TCPP), BooleenJet(Var.ForfSoc), BooleenJet(Var.CRDS), Var.BaseSal,
            Var.TxSal, Var.MtSal, Var.BasePat, Var.TxPat, Var.MtPat, Var.Elt7, Var.Elt8, Var.Elt9, Var.Elt10, ZUBValSQLJet::Texte(Var.GriBaseSal),
            ZUBValSQLJet::Texte(Var.GriTxSal), ZUBValSQLJet::Texte(Var.GriMtSal), ZUBValSQLJet::Texte(Var.GriBasePat), ZUBValSQLJet::Texte(Var.GriTxPat), ZUBValSQLJet::Texte(Var.GriMtPat), QString::number(ActCode), ZUBValSQLJet::Texte(etablissement),
            QString::number(periode), ZUBValSQLJet::Texte(QString(Origine)), BooleenJet(Var.RegleDixieme), BooleenJet(Var.RegleMaintien), ZUBValSQLJet::Texte(Var.ListeBaseSal),
            ZUBValSQLJet::Texte(Var.ListeTxSal), DateSerialDe(Var.DateRatDeb), DateSerialDe(Var.DateRatFin), DateSerialDe(Var.DateVersOrigine),
            ZUBValSQLJet::Texte(Var.CodePopulation), ZUBValSQLJet::Texte(Var.CodeOption), ZUBValSQLJet::Texte(Var.TypeBase), QString::number(Var.BaseCotis), QString::number(Var.NbrJoursPss), ZUBValSQLJet::Texte(Var.MemoVar)};
        ZUBBdd::ExecuterSQL(
            FBase, QStringLiteral("INSERT INTO VARIABLE (VAR_CODE, VAR_NAT, VAR_LIB, VAR_TCPP, VAR_FORF_SOC, VAR_CRDS, VAR_BASE_SAL, "
                                  "VAR_TX_SAL, VAR_MT_SAL, VAR_BASE_PAT, VAR_TX_PAT, VAR_MT_PAT, VAR_ELT_7, VAR_ELT_8, VAR_ELT_9, "
                                  "VAR_ELT_10, GRI_BASE_SAL, GRI_TX_SAL, GRI_MT_SAL, GRI_BASE_PAT, GRI_TX_PAT, GRI_MT_PAT, ACT_CODE, "
                                  "ETA_CODE, VAR_PERIODE, VAR_ORIGINE, VAR_REGLE_DIXIEME, VAR_REGLE_MAINTIEN, VAR_BASE_SAL_RUB_SELECT, "
                                  "VAR_TX_SAL_RUB_SELECT, VAR_DATE_RAT_DEB, VAR_DATE_RAT_FIN, VAR_DATE_VERS_ORIGINE, "
                                  "VAR_CODE_POPULATION, VAR_CODE_OPTION, VAR_TYPE_BASE, VAR_BASE_COTIS, VAR_NBR_JOURS_PSS, "
                                  "VAR_LIB_MEMO) VALUES (%1)")
                      .arg(valeurs.join(QStringLiteral(", "))));
    }
}

// ---- one element

bool TGestionVariable::MAJVariable(int ActCode, int RubCode, int Periode, int Element, const QString& EtabCode,
                                   const QString& Nature, const QString& GrilleEntree, const QString& ValeurEntree,
                                   bool IgnorerErreur, QChar Origine, const QString& ListeEntree)
{
    const auto etablissements =
        LireLignesPaie(FBase, QStringLiteral("SELECT ETA_AVANC FROM ETABLISSEMENT WHERE (ETA_CODE = %1)").arg(ZUBValSQLJet::Texte(EtabCode)));
    if (etablissements.empty()) throw EGestion(QStringLiteral("L'établissement \"%1\" n'existe pas !").arg(EtabCode));
    const QString avancement = TexteLigne(etablissements.front(), QStringLiteral("ETA_AVANC"));
    // ETA_AVANC holds one character per period, the first for period 1. With "VV", periods 1 and 2
    // are refused and period 3 passes, since it lies beyond the text.
    if (Periode >= 1 && Periode <= avancement.size() && avancement.at(Periode - 1) == u'V') {
        // IgnorerErreur softens this refusal only: nothing is written and the caller gets false.
        // The other failures still raise.
        if (IgnorerErreur) return false;
        throw EGestion(QStringLiteral("L'établissement \"%1\" est validé pour la période %2 !").arg(EtabCode, QString::number(Periode)));
    }
    // An amount is checked only when it will be used, that is without grid or list. The check
    // comes before StrToCurr, so that bad input gets this message.
    if (Element >= 1 && Element <= 6 && !ValeurEntree.isEmpty() && GrilleEntree.isEmpty() && ListeEntree.isEmpty()
        && !EstNumerique(ValeurEntree, false))
        throw EGestion(QStringLiteral("Valeur numérique attendu \"%1\"").arg(ValeurEntree));
    LireVarSup(ActCode, RubCode, Periode, EtabCode);
    TRecordVar var = LireLigneCourante(ActCode, RubCode, Periode, EtabCode);
    // Nature "T" limits the change to the given period; any other nature carries it to the end of
    // the year. For period 3 that means period 3 alone, or periods 3 to 12.
    const int dernierePeriode = Nature == QLatin1String("T") ? Periode : 12;
    QString valeur = ValeurEntree;
    // The label, the two rules and the memo (0 and 11 to 13) keep their text. An empty value stays
    // empty, which Appliquer takes as no amount.
    if (Element != 0 && Element < 11 && !valeur.isEmpty()) valeur = ZUBValSQL::Monnaie(StrToCurr(valeur));
    Appliquer(var, Element, valeur, GrilleEntree, ListeEntree);
    TZUBDataBase* base = RechercherDataBase(FBase);
    if (!base) throw EGestion(QStringLiteral("Base de données \"%1\" introuvable !").arg(FBase));
    // The deletion and the insertions belong to one block, validated only after both, because the
    // old rows are removed before the new ones exist.
    TZUBBlocTransactionnel bloc(*base);
    const QString ou = ActCode != 0 ? QStringLiteral("(ACT_CODE = %1)").arg(ActCode) : QStringLiteral("(ETA_CODE = %1)").arg(ZUBValSQLJet::Texte(EtabCode));
    // Rows of the given period and of the later ones go, so the rows inserted next meet no earlier
    // copy of the same variable.
    ZUBBdd::ExecuterSQL(FBase, QStringLiteral("DELETE * FROM VARIABLE WHERE (%1 AND (VAR_PERIODE >= %2) AND (VAR_CODE = %3))")
                                   .arg(ou, QString::number(Periode), QString::number(RubCode)));
    // When nothing differs, the deletion is the whole change: without a row of its own, the
    // variable takes its values from the level above.
    if (DiffereDuNiveauSuperieur(var, RubCode)) Ecrire(var, ActCode, RubCode, Periode, dernierePeriode, EtabCode, Nature, Origine);
    bloc.Valider();
    return true;
}
