// The statement generation over periods: each grouping computed once for every period, from its
// extra-accounting values or its formula, and kept in RegroupCalc.
#include "U_GenPlaq.h"

#include "D_BDDCompta.h"
#include "D_BDDCompta_BalArc.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "TScopeExit.h"
#include "U_DataModuleBDDPlaq.h"
#include "U_Evaluateur.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBFormater.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"
#include "U_ZUBValSQL.h"

namespace {

// Whether the extra-accounting value may be converted between currencies: the layouts' grouping
// fed by it says so (personal layouts first); yes when none does.
bool ConversionAutorisee(const QString& RegStat)
{
    for (const char* alias : {"DB_C_PLAQPERS", "DB_C_PLAQMT"}) {
        TZUBDataBase* base = RechercherDataBase(QString::fromLatin1(alias));
        // A layouts base that is absent or closed is passed over without an error.
        if (!base || !base->Connected())
            continue;
        auto requete = ZUBBdd::CreerRequete(*base,
                                            QStringLiteral("SELECT REG_NON_CONVERT FROM REGROUPEMENT WHERE (REG_STAT = %1)")
                                                .arg(ZUBValSQLJet::Texte(RegStat)),
                                            true);
        // The first base holding a matching row decides, even when the other would answer
        // differently. The stored flag forbids conversion, hence the negation.
        if (!requete->IsEmpty())
            return !requete->FieldByName(QStringLiteral("REG_NON_CONVERT")).AsBoolean();
    }
    return true;
}

} // namespace

int MoisCleExtraComptable(TDateTime Fin)
{
    // With an exercise closing on 31 December, a period ending in December gets key 0 and one
    // ending on 30 June gets key 6.
    const int exercice = std::max(IndiceExerciceDate(Fin), 0);
    int annee, mois, jour, anneeEx, moisEx, jourEx;
    DecodeDate(Fin, annee, mois, jour);
    DecodeDate(DateFinExerciceNMoins(exercice), anneeEx, moisEx, jourEx);
    // The month only: a period before the known exercises is compared with N's closing month.
    return mois == moisEx ? 0 : mois;
}

TGenerationES::TGenerationES()
    : Attente(QStringLiteral("Attente")), Progression(QStringLiteral("Progression"))
{
    // The builder must exist before the settings below, because SetMonnaie writes straight into
    // it.
    FCreationTableBalArc = std::make_unique<TCreationTableBalArc>();
    TFourchettes fourchettes;
    FourchettesParDefaut(fourchettes);
    FCreationTableBalArc->SetFourchettes(fourchettes);
    FCreationTableBalArc->Cumul4041DC = true;
    FCreationTableBalArc->UtiliserRadicalAssimile = true;
    // Any other currency code leaves the builder's own setting in place.
    const QChar monnaie = MonnaieExercice();
    if (monnaie == u'E' || monnaie == u'F')
        SetMonnaie(monnaie);
    FListeRubStat.SetSorted(true);
    Millesime = MillesimeEtat(QStringLiteral("2050-1"));
    Progression.SetTitre(QStringLiteral("Chargement des regroupements en cours..."));
    // The windows do the work through these callbacks: the groupings are computed inside
    // Progression.Executer and the results written inside Attente.Executer.
    Progression.SurTraitement = [this](TAttente*) { TraiterRegroupements(); };
    Attente.SetTitre(QStringLiteral("Traitement en cours..."));
    Attente.SurTraitement = [this](TAttente*) { EcrireResultats(); };
}

TGenerationES::~TGenerationES() = default;

int TGenerationES::MaxPeriodes() const
{
    return FCreationTableBalArc->MaxPeriodes();
}

Currency TGenerationES::CalcFonction(const QString& FctCode)
{
    return CalculerFonction(FctCode, Millesime);
}

bool TGenerationES::AjouterListeRubStat(const QString& Code)
{
    if (FListeRubStat.IndexOf(Code) >= 0)
        return false;
    FListeRubStat.Add(Code);
    return true;
}

void TGenerationES::MAJRegroupCalc(const QString& RubCode, Currency Valeur, bool Statistique)
{
    const qsizetype separateur = RubCode.indexOf(u';');
    const QString prefixe = RubCode.left(separateur);
    // Accepts "N" for period 0 and "N-" followed by one digit; the test below then limits the
    // period to 4. "N-2;ABC" thus writes period 2 of grouping "ABC".
    const int periode = prefixe == u"N" ? 0 : (prefixe.size() == 3 && prefixe.startsWith(QStringLiteral("N-")) ? prefixe[2].digitValue() : -1);
    if (separateur < 0 || periode < 0 || periode > 4)
        throw EGestion(QStringLiteral("Code de rubrique incorrect \"%1\" !").arg(RubCode));
    // Once the row exists, ValeurRegroupement treats the grouping as computed and no longer
    // evaluates its formula, for any period.
    const int ligne = RegroupCalc().Ajouter(RubCode.mid(separateur + 1));
    RegroupCalc().Ecrire(ligne, periode, cdcDebit, Valeur);
    if (Statistique)
        AjouterListeRubStat(RubCode);
}

void TGenerationES::TrtExecuter()
{
    FAnnuler = false;
    FNbCalculs = 0;
    // The balance comes first because account-range terms read the builder's table. With
    // CalculBalance off, they read that table as it stands.
    if (CalculBalance) {
        FCreationTableBalArc->GestionSansAttente = SansProgression;
        FCreationTableBalArc->Executer();
    }
    FListeRubStat.Clear();
    if (SansProgression) {
        ExecuterSansProgression();
        return;
    }
    if (ListeRegroup().Count() > 0) {
        Progression.SetValeurMax(ListeRegroup().Count());
        Progression.SetPosition(0);
        Progression.Executer();
    }
    // The results step runs even when there was no grouping to compute, but not after a
    // cancellation.
    if (!FAnnuler)
        Attente.Executer();
}

// One grouping per step; a grouping that fails is reported and the next one computed.
void TGenerationES::TraiterRegroupements()
{
    for (int i = 0; i < ListeRegroup().Count() && !FAnnuler; ++i) {
        const QString code = ListeRegroup()[i];
        Progression.SetPosition(i + 1);
        ZUBLog::Ecrire(QStringLiteral("TGenerationES.SurIncrementationValeurNumRegroup"), code);
        try {
            // Only the side effect matters: asking for period 0 computes and stores every period.
            ValeurRegroupement(0, code);
        } catch (const Exception& e) {
            // A grouping that failed has no row in RegroupCalc, so another one that references it
            // computes it again and normally reports the same error under its own code.
            ListeErreurs().Add(e.Message() + QStringLiteral(" [") + code.toLower() + u']');
        }
    }
}

void TGenerationES::ExecuterSansProgression()
{
    // Nothing is caught here, so an exception leaves before the in-memory table is filled.
    for (int i = 0; i < ListeRegroup().Count(); ++i)
        ValeurRegroupement(0, ListeRegroup()[i]);
    RemplirTableMemoire();
}

Currency TGenerationES::ValeurRegroupement(int Periode, const QString& RegCode)
{
    // Shifted terms can point past the last period: in a five-period run, "R1[X]" computed for
    // period 4 asks for period 5 and gets 0.
    if (Periode >= MaxPeriodes())
        return Currency();
    const int ligne = RegroupCalc().IndexOf(RegCode);
    if (ligne >= 0)
        return RegroupCalc().LireSolde(ligne, Periode);
    // A grouping met again while it is being computed references itself: its value would never
    // be known.
    const QString cle = RegCode.toUpper();
    // The upper-case key makes the test independent of the case in which a formula writes the
    // code.
    if (FEnCours.contains(cle))
        throw EGestion(QStringLiteral("Le regroupement \"%1\" fait référence à lui-même !").arg(RegCode));
    FEnCours.insert(cle);
    // The key is removed on an exception too; otherwise a later reference to a grouping that
    // failed would be reported as a self-reference.
    TScopeExit sortie([&] { FEnCours.remove(cle); });
    std::array<Currency, 5> montants{};
    CalculerRegroupement(RegCode, montants);
    // The row is added only after the computation succeeds, and its index is taken after the
    // referenced groupings have added their own rows.
    const int nouvelle = RegroupCalc().Ajouter(RegCode);
    for (int k = 0; k < 5; ++k)
        RegroupCalc().Ecrire(nouvelle, k, cdcDebit, montants[k]);
    return montants[Periode];
}

void TGenerationES::CalculerRegroupement(const QString& RegCode, std::array<Currency, 5>& Montants)
{
    QString regStat;
    // The clause is kept at this point because it is tested for each period against that period's
    // vintage, not once for the whole formula.
    QString formule = FormuleRegroupement(RegCode, regStat, false);
    const QString validite = ExtraireValidite(formule);
    ++FNbCalculs;
    for (int k = 0; k < MaxPeriodes(); ++k) {
        // With vintage 2024 and "@VALIDE[2023,2024]", periods 0 and 1 are computed and period 2,
        // tested as 2022, stays at 0. An invalid period does not take an extra-accounting value
        // either.
        if (!validite.isEmpty() && CalculerFonction(validite, Millesime - k) == Currency())
            continue;
        // A stored value takes precedence over the formula. The call may empty regStat, which
        // spares the remaining periods the lookup.
        if (!regStat.isEmpty() && ValeurExtraComptable(RegCode, k, regStat, Montants[k]))
            continue;
        // Overflow and division by zero cost only this period, which stays at 0 while the loop
        // goes on. Any other exception abandons the whole grouping.
        try {
            Montants[k] = Evaluer(DecalerPeriodes(formule, k));
        } catch (const EOverflow& e) {
            ZUBLog::Signaler(QStringLiteral("Regroupement %1, période %2 : %3, montant 0")
                                 .arg(RegCode, QString::number(k), e.Message()));
        } catch (const EZeroDivide& e) {
            ZUBLog::Signaler(QStringLiteral("Regroupement %1, période %2 : %3, montant 0")
                                 .arg(RegCode, QString::number(k), e.Message()));
        }
    }
}

// A fresh evaluator each time: evaluating one formula evaluates the groupings it references.
Currency TGenerationES::Evaluer(const QString& Formule)
{
    TEvaluateur evaluateur;
    evaluateur.SetSurErreurConversion([this](const QString& Terme) { return ResoudreTerme(Terme); });
    evaluateur.SetFormule(Formule);
    // Rounding happens before the amount is stored, so groupings that reference this one add up
    // rounded amounts.
    return ZUBFormater::ArrondiMonnetaire(evaluateur.Calculer());
}

// The stored value of the grouping for period k, when there is one. A grouping without an
// extra-accounting row for the period's month is never looked up again (RegStat emptied).
bool TGenerationES::ValeurExtraComptable(const QString& RegCode, int k, QString& RegStat, Currency& Montant)
{
    const TPeriode periode = Periodes()[k];
    TZUBTable& extra = DataModuleBDDCompta().TableEXTRA_COMPTABLE();
    if (!extra.Locate(QStringLiteral("EC_CODE;EC_MOIS"), {Variant(RegStat), Variant(MoisCleExtraComptable(periode.Fin))})) {
        RegStat.clear();
        return false;
    }
    const int exercice = IndiceExerciceDate(periode.Fin);
    // The column follows the exercise the period ends in: index 2 reads EC_V2. A period before the
    // known exercises uses its own rank k, and one ending after the current exercise's closing
    // reads EC_V10.
    int colonne = exercice;
    if (exercice < 0)
        colonne = k;
    else if (exercice == 0 && periode.Fin > DateFinExercice())
        colonne = 10;
    const TField& valeur = extra.FieldByName(QStringLiteral("EC_V%1").arg(colonne));
    // An empty cell sends only this period back to the formula; RegStat is kept, so the next
    // period is still looked up.
    if (valeur.IsNull() || valeur.AsString().isEmpty())
        return false;
    AjouterListeRubStat(k == 0 ? QStringLiteral("N;") + RegCode : QStringLiteral("N-%1;%2").arg(QString::number(k), RegCode));
    Montant = valeur.AsCurrency();
    const QChar monnaie = Monnaie();
    // The permission test stands last because it queries the layouts, which is needed only when
    // the currencies really differ.
    if ((monnaie == u'E' || monnaie == u'F') && MonnaieExerciceDate(periode.Deb) != monnaie && ConversionAutorisee(RegStat))
        Montant = ConvertirEuroFrancDuJour(monnaie, Montant);
    return true;
}

Currency TGenerationES::ValeurFourchette(int Periode, const QString& Debut, quint8 TypeFourchette, bool Negatif,
                                         const QString& Fin)
{
    if (!ZUBChaine::EstAlphaNumerique(Debut, true) || !ZUBChaine::EstAlphaNumerique(Fin, true))
        throw EGestion(QStringLiteral("Erreur de syntaxe : les valeurs doivent être alpha-numérique (\"%1\"/\"%2\")").arg(Debut, Fin));
    if (Periode >= MaxPeriodes())
        return Currency();
    TTableMemBalArc& comptes = FCreationTableBalArc->TableMemBalArc();
    const auto code = [&](int Ligne) { return QString(comptes[Ligne]).replace(u'_', u' '); };
    int ligne = 0;
    // Both loops rely on the accounts being in ascending order of code: the first skips those
    // below Debut, the second stops at the first one above Fin.
    while (ligne < comptes.Count() && QString::compare(code(ligne), Debut) < 0)
        ++ligne;
    Currency total;
    // The type applies to each account, not to the total: with balances of 100 and -30, CD adds up
    // to 100 and not 70.
    for (; ligne < comptes.Count() && QString::compare(code(ligne), Fin) <= 0; ++ligne)
        total += MontantCompte(TypeFourchette, Negatif, comptes.Lire(ligne, Periode, cdcDebit), comptes.Lire(ligne, Periode, cdcCredit));
    return total;
}
