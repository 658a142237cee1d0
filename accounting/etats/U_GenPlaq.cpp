// The statements' formula language: preparing a grouping's formula and resolving its terms.
#include "U_GenPlaq.h"

#include "D_BDDCompta.h"
#include "D_BDDCompta_BalArc.h"
#include "EGestion.h"
#include "U_DataModuleBDDPlaq.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"

namespace {

// Twelve lower-case "z" form an upper bound: the bounds are compared by character code, where "z"
// comes after digits and upper-case letters, so "60zzzzzzzzzzzz" takes in every account whose code
// is "60" followed by digits or capitals.
const QString Douze = QString(12, u'z');
const QChar Degre(0x00B0);
const QString LettresTermes = QStringLiteral("CDFR");

// A term's period digit.
int PeriodeTerme(const QString& Terme)
{
    return Terme[1].digitValue();
}

// The code of an R, D or C term: what lies between "X9[" and the closing "]".
QString CodeTerme(const QString& Terme)
{
    // Works by fixed positions: three characters dropped in front and one at the end, so "R0[ABC]"
    // gives "ABC". It needs the period digit that NormaliserFormule inserts after a bare letter.
    return Terme.mid(3, Terme.size() - 4);
}

quint8 TypeFourchetteDe(const QString& Suffixe, const QString& Terme)
{
    static const QStringList types{QStringLiteral("CC"), QStringLiteral("CD"), QStringLiteral("MC"),
                                   QStringLiteral("MD"), QStringLiteral("ND"), QStringLiteral("NC")};
    // The position in the list is cast to TTypeFourchette, so the order must stay that of the
    // enumeration: "CC" is 0 and "NC" is 5.
    const qsizetype type = types.indexOf(Suffixe);
    if (type < 0)
        throw EGestion(QStringLiteral("Erreur de syntaxe seul \"CD\", \"CC\", \"MD\", \"MC\", \"ND\", \"NC\" sont autorisés ! \"%1\" !")
                           .arg(Terme));
    return static_cast<quint8>(type);
}

} // namespace

TGeneration::TGeneration()
{
    // Codes are kept in sorted order, not in the order they were added, and a code added twice is
    // computed once.
    FListeRegroup.SetSorted(true);
    FListeRegroup.SetDuplicates(dupIgnore);
}

TGeneration::~TGeneration() = default;

TPeriodes TGeneration::Periodes() const
{
    return FCreationTableBalArc ? FCreationTableBalArc->Periodes() : TPeriodes{};
}

void TGeneration::SetPeriodes(const TPeriodes& Valeur)
{
    if (FCreationTableBalArc)
        FCreationTableBalArc->SetPeriodes(Valeur);
}

QChar TGeneration::Monnaie() const
{
    return FCreationTableBalArc->MonnaieBal;
}

void TGeneration::SetMonnaie(QChar Valeur)
{
    FCreationTableBalArc->MonnaieBal = Valeur;
}

void TGeneration::Executer()
{
    // Initialiser empties RegroupCalc, so an amount stored through MAJRegroupCalc before Executer
    // does not survive. Terminer is reached only when the two earlier steps return without an
    // exception.
    Initialiser();
    TrtExecuter();
    Terminer();
}

void TGeneration::Initialiser()
{
    // The extra-accounting values are looked up for every grouping and period: read them once.
    TZUBTable& extra = DataModuleBDDCompta().TableEXTRA_COMPTABLE();
    // A table already open in another loading mode is closed first, then reopened in the complete
    // mode. One that is already open and complete is left as it is.
    if (extra.ModeChargement() != mcComplet || !extra.Active()) {
        extra.Close();
        extra.SetModeChargement(mcComplet);
        extra.Open();
    }
    FRegroupCalc.ToutSupprimer();
    FListeErreurs.Clear();
}

TZUBTable& TGeneration::TrouverTableRegroupement(const QString& RegCode)
{
    TZUBTable* table = DataModuleBDDPlaq().TrouverTableRegroupement(RegCode);
    if (!table)
        throw EGestion(QStringLiteral("Regroupement \"%1\" non trouvé !").arg(RegCode));
    return *table;
}

QString TGeneration::FormuleRegroupement(const QString& RegCode, QString& RegStat, bool RetirerValidite)
{
    QString formule;
    // When the callback returns true, both its formula and its RegStat are used and the layouts
    // and rank handling are skipped. When it returns false, whatever it wrote is overwritten. The
    // extra-accounting flags and the normalisation below apply in both cases.
    if (!(SurDemandeFormule && SurDemandeFormule(RegCode, formule, RegStat))) {
        int rang = 0;
        // At most three characters after "°" are read, so "ABC°012" has rank 12. Text that is not
        // a number gives 0 and the formula is then left without rank substitution.
        if (const qsizetype degre = RegCode.indexOf(Degre); degre >= 0)
            rang = RegCode.mid(degre + 1, 3).toInt();
        TZUBTable& table = TrouverTableRegroupement(RegCode);
        RegStat = table.FieldByName(QStringLiteral("REG_STAT")).AsString();
        formule = ZUBMemo::Formater(table.FieldByName(QStringLiteral("REG_FORMULE")).AsString());
        if (rang > 0)
            PreparerRang(rang, formule, RegStat);
        // An "X" in the label of this code's month 0 row forces the formula to "1"; otherwise the
        // layout's formula stands.
        if (RegCode == u"CVAE_COCHE") {
            TZUBTable& extra = DataModuleBDDCompta().TableEXTRA_COMPTABLE();
            if (extra.Locate(QStringLiteral("EC_CODE;EC_MOIS"), {Variant(RegCode), Variant(0)})
                && extra.FieldByName(QStringLiteral("EC_LIB")).AsString() == u"X")
                formule = QStringLiteral("1");
        }
    }
    // An empty RegStat on return tells the caller to look up no extra-accounting value. That is
    // why a layout without a code of its own falls back on the grouping code here instead of
    // staying empty.
    if (IgnorerExtraComptable || (IgnorerExtraComptable1Niveau && FListeRegroup.IndexOf(RegCode) >= 0))
        RegStat.clear();
    else if (RegStat.isEmpty())
        RegStat = RegCode;
    formule = NormaliserFormule(formule);
    if (RetirerValidite)
        ExtraireValidite(formule);
    return formule;
}

// A ranked line (base code, "°", three-digit rank) shares its formula with the other ranks: "#"
// stands for the rank in the forms the formula needs.
void TGeneration::PreparerRang(int Rang, QString& Formule, QString& RegStat)
{
    // The substitutions go from the longest form to the shortest, because the final replacement of
    // a single "#" would otherwise consume the others. For rank 7, "[#]" becomes "7", "##" becomes
    // "°07" and "#" becomes "°007"; for rank 123, both "##" and "#" become "°123".
    const QString rang = Degre + QStringLiteral("%1").arg(Rang, 3, 10, QLatin1Char('0'));
    Formule.replace(QStringLiteral("[#]"), QString::number(Rang));
    RegStat.replace(u'#', rang);
    const QString terme = QStringLiteral("R[72CA1#RANG]");
    if (Formule.contains(terme)) {
        TZUBTable& extra = DataModuleBDDCompta().TableEXTRA_COMPTABLE();
        if (extra.Locate(QStringLiteral("EC_CODE"), {Variant(QStringLiteral("72CA1%1RANG").arg(rang))}))
            Formule.replace(terme, extra.FieldByName(QStringLiteral("EC_LIB")).AsString());
        // Without a matching extra-accounting row the term is still present and turns into "##",
        // which the next replacement resolves to the rank itself. This must therefore come before
        // it.
        Formule.replace(terme, QStringLiteral("##"));
    }
    Formule.replace(QStringLiteral("##"), Rang >= 100 ? rang : Degre + rang.right(2));
    Formule.replace(u'#', rang);
}

QString TGeneration::NormaliserFormule(const QString& Formule)
{
    QString formule = Formule;
    formule.remove(QStringLiteral("\r\n"));
    formule = formule.trimmed();
    if (formule.isEmpty())
        formule = QStringLiteral("0");
    // Only a letter directly followed by "[" is changed: "R[A]-R1[A]" becomes "R0[A]-R1[A]".
    // Normalising twice gives the same text, and the term readers can count on the digit being at
    // index 1.
    for (const QChar lettre : LettresTermes)
        formule.replace(lettre + QStringLiteral("["), lettre + QStringLiteral("0["));
    formule.replace(QStringLiteral("..."), Douze);
    return formule;
}

QString TGeneration::ExtraireValidite(QString& Formule)
{
    const qsizetype debut = Formule.indexOf(QStringLiteral("@VALIDE"));
    if (debut < 0)
        return QString();
    const qsizetype fin = Formule.indexOf(u']', debut);
    // Without a closing bracket the clause runs to the end of the formula.
    const QString clause = fin < 0 ? Formule.mid(debut) : Formule.mid(debut, fin - debut + 1);
    Formule.remove(clause);
    return clause;
}

QString TGeneration::DecalerPeriodes(const QString& Formule, int k)
{
    // With k from 0 to 4 the highest digit becomes 4 + 4 = 8, still one character as PeriodeTerme
    // requires. For k = 1, "R0[A]-R1[A]" becomes "R1[A]-R2[A]".
    QString formule = Formule;
    if (k == 0)
        return formule;
    // From the highest digit down, so that a shifted digit is never shifted again.
    for (int i = 4; i >= 0; --i)
        for (const QChar lettre : LettresTermes)
            formule.replace(QStringLiteral("%1%2[").arg(lettre, QString::number(i)), QStringLiteral("%1%2[")
                                                                            .arg(lettre, QString::number(i + k)));
    return formule;
}

QString TGeneration::FormuleAffichage(const QString& Formule)
{
    if (Formule.contains(QStringLiteral("F[")))
        return QString();
    QString texte = Formule;
    texte.replace(QStringLiteral("R["), QStringLiteral("R0["));
    // Finished terms are written with braces so that the search for the next "[" does not find
    // them again; the braces become brackets after the loop. "R[A]-R1[A]" passes through
    // "{N;A}-{N-1;A}" and ends as "[N;A]-[N-1;A]".
    for (qsizetype ouvrant = texte.indexOf(u'['); ouvrant >= 0; ouvrant = texte.indexOf(u'[')) {
        const qsizetype fermant = texte.indexOf(u']');
        if (fermant < 0 || fermant < ouvrant)
            throw EGestion(QStringLiteral("Formule incorrecte \"%1\"").arg(Formule));
        const QString contenu = texte.mid(ouvrant + 1, fermant - ouvrant - 1);
        // A bracket with no digit before it counts as period N and keeps the text in front of it:
        // "D[A]" is shown as "D[N;A]".
        const int periode = ouvrant > 0 ? texte[ouvrant - 1].digitValue() : -1;
        // The letter and digit before the bracket give way to the period's name.
        const qsizetype debut = periode >= 0 && ouvrant >= 2 ? ouvrant - 2 : ouvrant;
        const QString remplacement = periode <= 0 ? QStringLiteral("{N;%1}").arg(contenu)
                                                  : QStringLiteral("{N-%1;%2}").arg(QString::number(periode), contenu);
        texte.replace(debut, fermant - debut + 1, remplacement);
    }
    texte.replace(u'{', u'[');
    texte.replace(u'}', u']');
    return texte;
}

bool TGeneration::TermeValide(const QString& Terme)
{
    if (Terme.startsWith(u'@'))
        return true;
    // Five characters is the shortest complete term, such as "R0[A]".
    return !Terme.isEmpty() && LettresTermes.contains(Terme[0]) && Terme.size() >= 5 && Terme[1].isDigit()
           && Terme.contains(u'[') && Terme.contains(u']');
}

Currency TGeneration::MontantCompte(quint8 TypeFourchette, bool Negatif, Currency Debit, Currency Credit)
{
    // Amounts are debit minus credit, so a credit balance is negative. With debit 100 and credit
    // 250, CC gives -150, CD 0, MC 250, MD 100, ND 0, NC 1 and the balance -150. Equal totals give
    // 0 for CC, CD, ND and NC.
    Currency montant;
    switch (TypeFourchette) {
    case tfCC: montant = Credit > Debit ? Debit - Credit : Currency(); break;
    case tfCD: montant = Debit > Credit ? Debit - Credit : Currency(); break;
    case tfMC: montant = Credit; break;
    case tfMD: montant = Debit; break;
    case tfND: montant = Debit > Credit ? Currency(1) : Currency(); break;
    case tfNC: montant = Credit > Debit ? Currency(1) : Currency(); break;
    case tfSolde: montant = Debit - Credit; break;
    default: throw EGestion(QStringLiteral("Type de fourchette non gérée !"));
    }
    return Negatif ? -montant : montant;
}

double TGeneration::ResoudreTerme(const QString& Terme)
{
    // The check comes first because the code below reads the first two characters and cuts the
    // code out by position. The evaluator calls this for each operand it cannot read as a number,
    // and an R, D or C term may start the evaluation of another grouping.
    if (!TermeValide(Terme))
        throw EGestion(QStringLiteral("Erreur de syntaxe \"%1\" !").arg(Terme));
    switch (Terme[0].unicode()) {
    case u'@': return CalcFonction(Terme).ToDouble();
    case u'R': return ValeurRegroupement(PeriodeTerme(Terme), CodeTerme(Terme)).ToDouble();
    case u'D':
    case u'C': return ValeurRegroupementSigne(Terme).ToDouble();
    case u'F': return ValeurTermeCompte(Terme).ToDouble();
    default: return 0;
    }
}

Currency TGeneration::ValeurRegroupementSigne(const QString& Terme)
{
    // The credit part keeps its negative sign, so the two parts add up to the value: for -50, D
    // gives 0 and C gives -50.
    const Currency valeur = ValeurRegroupement(PeriodeTerme(Terme), CodeTerme(Terme));
    if (Terme[0] == u'D')
        return valeur >= Currency() ? valeur : Currency();
    return valeur <= Currency() ? valeur : Currency();
}

Currency TGeneration::ValeurTermeCompte(const QString& Terme)
{
    QString terme = Terme;
    // The evaluator may have upper-cased the "..." of a prefix.
    terme.replace(QString(12, u'Z'), Douze);
    // PreparerRang puts a "°" in front of the rank, which has no place in an account code: for
    // rank 7, "F0[411##]" arrives as "F0[411°07]" and is read as account 41107.
    terme.remove(Degre);
    const bool negatif = terme.size() > 3 && terme[3] == u'-';
    const qsizetype debut = negatif ? 4 : 3;
    // A term without ":" is rewritten as a range so that one path handles both: "F0[401]" becomes
    // "F0[401:401]", and a prefix "60" followed by the twelve "z" gets "60" as its lower bound.
    if (!terme.contains(u':')) {
        const qsizetype z = terme.indexOf(Douze, debut);
        const qsizetype finPrefixe = z >= 0 ? z : terme.indexOf(u']', debut);
        terme.insert(debut, terme.mid(debut, finPrefixe - debut) + u':');
    }
    const qsizetype virgule = terme.indexOf(u',');
    const quint8 type = virgule < 0 ? quint8(tfSolde) : TypeFourchetteDe(terme.mid(virgule + 1, 2), Terme);
    const qsizetype deuxPoints = terme.indexOf(u':');
    qsizetype finHaute = terme.indexOf(u',', deuxPoints);
    if (finHaute < 0)
        finHaute = terme.indexOf(u']', deuxPoints);
    const QString haute = terme.mid(deuxPoints + 1, finHaute - deuxPoints - 1);
    const QString basse = terme.mid(debut, deuxPoints - debut);
    // For "F1[-60:61,MD]" this asks for period 1, accounts from "60" to "61", debit totals, each
    // negated.
    return ValeurFourchette(PeriodeTerme(terme), basse, type, negatif, haute);
}
