// Evaluation of one expression statement: translation of the keywords into
// one-character operator codes, grouping by precedence, then evaluation of
// each group from left to right, innermost first, every group being rounded
// through its 6-decimal text.

#include "U_Evaluateur.h"

#include "Exceptions.h"
#include "SysUtils.h"
#include "U_ZUBFormater.h"
#include "U_ZUBLog.h"

#include <cmath>

// A part of an expression: an operator code, an operand text or a
// parenthesised group.
struct TElementExpression {
    enum TGenre { Operateur, Operande, Groupe };
    // Genre tells which of the other fields counts: Op for an operator, Texte for an operand,
    // Enfants for a group.
    TGenre Genre = Operande;
    QChar Op;
    QString Texte;
    std::vector<TElementExpression> Enfants;
};

// A part of a group once its inner groups are values.
struct TElementPlat {
    bool EstOperateur = false;
    QChar Op;
    QString Texte;
};

namespace {

const QString FinDeLigneExpression = QStringLiteral("\r\n");

// Operator codes standing for the keywords.
constexpr char16_t CodeXou = 1;
constexpr char16_t CodeNon = 2;
constexpr char16_t CodeSupEgal = 3;
constexpr char16_t CodeInfEgal = 4;
constexpr char16_t CodeDifferent = 5;
constexpr char16_t CodeLn = 6;
constexpr char16_t CodeMin = 7;
constexpr char16_t CodeMax = 8;
// The numbering skips 9 to 13, so tab, line feed and carriage return cannot be mistaken for an
// operator. EstFonction and EstOperateur test ranges of these values, so a new code must fall
// inside the right range or be added there.
constexpr char16_t CodeAbs = 14;
constexpr char16_t CodeArr = 15;
constexpr char16_t CodeTronq = 16;
constexpr char16_t CodeArm = 17;
constexpr char16_t CodeArt = 18;
constexpr char16_t CodeAre = 24;
// Parentheses inside double quotes, so that they do not group.
constexpr char16_t CodeParOuvrante = 20;
// Codes 20 and 21 lie outside the ranges of EstOperateur, so FinOperande lets them through as
// ordinary characters of a name.
constexpr char16_t CodeParFermante = 21;

struct TEnregConvert {
    const char16_t* Long;
    char16_t Court;
};

// Applied in this order: "@XOU" before "@OU", so the longer keyword wins.
constexpr TEnregConvert Conversions[] = {
    {u"@ET", u'&'},         {u"@XOU", CodeXou},     {u"@NON", CodeNon},   {u"@OU", u'|'},
    {u">=", CodeSupEgal},   {u"<=", CodeInfEgal},   {u"<>", CodeDifferent}, {u"@LN", CodeLn},
    {u"@MIN", CodeMin},     {u"@MAX", CodeMax},     {u"@ABS", CodeAbs},   {u"@ARR", CodeArr},
    {u"@TRONQ", CodeTronq}, {u"@ARM", CodeArm},     {u"@ART", CodeArt},   {u"@ARE", CodeAre},
};

// Functions take the one operand on their right; GrouperParPriorite uses this test to bind them to
// it.
bool EstFonction(QChar c)
{
    const char16_t u = c.unicode();
    return u == CodeNon || u == CodeLn || (u >= CodeAbs && u <= CodeArt) || u == CodeAre;
}

// Functions count as operators too, so that an operand ends where one begins: "2*@ABS(X)" splits
// into 2, *, the code of @ABS and the group.
bool EstOperateur(QChar c)
{
    const char16_t u = c.unicode();
    switch (u) {
    case u'+': case u'-': case u'*': case u'/': case u'<': case u'=': case u'>': case u'&': case u'|':
        return true;
    default:
        return (u >= CodeXou && u <= CodeMax) || EstFonction(c);
    }
}

bool EstPlusOuMoins(const TElementExpression& e)
{
    return e.Genre == TElementExpression::Operateur && (e.Op == u'+' || e.Op == u'-');
}

// Upper case and operator codes outside double quotes; inside them the
// parentheses and brackets are coded so that they neither group nor bound
// a name.
QString CoderTexte(const QString& Instruction)
{
    QString resultat;
    // The text outside quotes is gathered here and converted in one go, since a keyword can only
    // be recognised once all its characters are there.
    QString dehors;
    auto viderDehors = [&]() {
        QString t = UpperCase(dehors);
        for (const TEnregConvert& c : Conversions)
            t.replace(QString::fromUtf16(c.Long), QChar(c.Court));
        resultat += t;
        dehors.clear();
    };
    bool dansGuillemets = false;
    for (const QChar c : Instruction) {
        if (c == u'"') {
            if (!dansGuillemets)
                viderDehors();
            dansGuillemets = !dansGuillemets;
            resultat += c;
        } else if (!dansGuillemets) {
            dehors += c;
        } else if (c == u'(') {
            resultat += QChar(CodeParOuvrante);
        } else if (c == u')') {
            resultat += QChar(CodeParFermante);
        } else if (c == u'[') {
            resultat += QStringLiteral("#22");
        } else if (c == u']') {
            resultat += QStringLiteral("#23");
        } else {
            resultat += c;
        }
    }
    viderDehors();
    return resultat;
}

// The operand as the caller wrote it: coded parentheses and brackets back.
QString RestaurerTexte(const QString& Operande)
{
    QString texte = Operande;
    texte.replace(QChar(CodeParOuvrante), QLatin1Char('('));
    texte.replace(QChar(CodeParFermante), QLatin1Char(')'));
    texte.replace(QStringLiteral("#22"), QStringLiteral("["));
    texte.replace(QStringLiteral("#23"), QStringLiteral("]"));
    return texte;
}

// Drops spaces and tabs except between square brackets: "[TAUX A] * 2" becomes "[TAUX A]*2". A
// bracket that is never closed keeps the blanks up to the end of the text.
QString SansBlancsHorsCrochets(const QString& Texte)
{
    QString resultat;
    resultat.reserve(Texte.size());
    bool dansCrochets = false;
    for (const QChar c : Texte) {
        if (c == u'[')
            dansCrochets = true;
        else if (c == u']')
            dansCrochets = false;
        if (dansCrochets || (c != u' ' && c != u'\t'))
            resultat += c;
    }
    return resultat;
}

// Extends the last operand instead of adding a second one, so two operands never stand side by
// side in the list.
void AjouterOperande(std::vector<TElementExpression>& Elements, const QString& Texte)
{
    if (!Elements.empty() && Elements.back().Genre == TElementExpression::Operande)
        Elements.back().Texte += Texte;
    else
        Elements.push_back({TElementExpression::Operande, QChar(), Texte, {}});
}

void AjouterElement(std::vector<TElementExpression>& Elements, TElementExpression Element)
{
    if (Element.Genre == TElementExpression::Operande)
        AjouterOperande(Elements, Element.Texte);
    else
        Elements.push_back(std::move(Element));
}

// An operand runs to the next operator or parenthesis; square brackets and
// double quotes enclose characters of the name.
qsizetype FinOperande(const QString& Texte, qsizetype Debut)
{
    qsizetype i = Debut;
    while (i < Texte.size()) {
        const QChar c = Texte[i];
        if (c == u'[' || c == u'"') {
            // Operators and parentheses between the two delimiters belong to the name, as in
            // "[A+B]"; without the closing one the operand runs to the end of the text.
            const qsizetype fin = Texte.indexOf(c == u'[' ? QLatin1Char(']') : QLatin1Char('"'), i + 1);
            i = fin < 0 ? Texte.size() : fin + 1;
        } else if (c == u'(' || c == u')' || EstOperateur(c)) {
            break;
        } else {
            ++i;
        }
    }
    return i;
}

// The parts of the translated text, groups nested. A ")" without its "("
// raises ERangeError; a "(" never closed stays a character of an operand.
std::vector<TElementExpression> Decouper(const QString& Texte, const QString& LigneEnCours)
{
    // One list per open parenthesis, the outermost first: "(" opens a list, ")" turns the last one
    // into a group of the list before it.
    std::vector<std::vector<TElementExpression>> pile(1);
    qsizetype i = 0;
    while (i < Texte.size()) {
        const QChar c = Texte[i];
        if (c == u'(') {
            pile.emplace_back();
            ++i;
        } else if (c == u')') {
            if (pile.size() < 2)
                throw ERangeError(LigneEnCours + FinDeLigneExpression + QStringLiteral("Erreur de vérification d'étendue : "
                                                                             "parenthèse fermante sans ouvrante"));
            TElementExpression groupe{TElementExpression::Groupe, QChar(), QString(), std::move(pile.back())};
            pile.pop_back();
            pile.back().push_back(std::move(groupe));
            ++i;
        } else if (EstOperateur(c)) {
            pile.back().push_back({TElementExpression::Operateur, c, QString(), {}});
            ++i;
        } else {
            const qsizetype fin = FinOperande(Texte, i);
            AjouterOperande(pile.back(), Texte.mid(i, fin - i));
            i = fin;
        }
    }
    // What is still open at the end goes back into the enclosing list, innermost first: "A(B"
    // gives the lists A and B, which join as the single operand "A(B".
    while (pile.size() > 1) {
        std::vector<TElementExpression> nonFerme = std::move(pile.back());
        pile.pop_back();
        AjouterOperande(pile.back(), QStringLiteral("("));
        for (TElementExpression& e : nonFerme)
            AjouterElement(pile.back(), std::move(e));
    }
    return std::move(pile.front());
}

// Replaces the elements from Debut up to but not including Fin by one group that holds them. Later
// elements move down by Fin - Debut - 1 places, which the callers' indexes must allow for.
void Regrouper(std::vector<TElementExpression>& Elements, size_t Debut, size_t Fin)
{
    TElementExpression groupe{TElementExpression::Groupe, QChar(), QString(), {}};
    for (size_t i = Debut; i < Fin; ++i)
        groupe.Enfants.push_back(std::move(Elements[i]));
    Elements.erase(Elements.begin() + std::ptrdiff_t(Debut), Elements.begin() + std::ptrdiff_t(Fin));
    Elements.insert(Elements.begin() + std::ptrdiff_t(Debut), std::move(groupe));
}

// The parentheses that precedence adds, at every depth:
// a "-" after an operator is grouped with its operand; a function with its
// argument; then each run between "+" and "-" that holds another operator.
void GrouperParPriorite(std::vector<TElementExpression>& Elements)
{
    for (TElementExpression& e : Elements) {
        if (e.Genre == TElementExpression::Groupe)
            GrouperParPriorite(e.Enfants);
    }

    // In "A*-B" the "-" and B become a group, so the list is A, *, (-B). The group takes place i,
    // hence the next turn starts after it. The "-" of "A-B" follows an operand and stays as it is.
    for (size_t i = 1; i < Elements.size(); ++i) {
        const bool moinsApresOperateur = Elements[i].Genre == TElementExpression::Operateur
            && Elements[i].Op == u'-' && Elements[i - 1].Genre == TElementExpression::Operateur;
        if (!moinsApresOperateur)
            continue;
        size_t fin = i + 1;
        while (fin < Elements.size() && Elements[fin].Genre != TElementExpression::Operateur)
            ++fin;
        Regrouper(Elements, i, fin);
    }

    // From the right, so that a function applies to the one that follows it.
    for (size_t i = Elements.size(); i-- > 0;) {
        if (Elements[i].Genre != TElementExpression::Operateur || !EstFonction(Elements[i].Op))
            continue;
        // A function with no operand after it is grouped alone, and EvaluerPlat then raises the
        // syntax error.
        const bool avecArgument = i + 1 < Elements.size() && Elements[i + 1].Genre != TElementExpression::Operateur;
        Regrouper(Elements, i, avecArgument ? i + 2 : i + 1);
    }

    // In "1+2*3" the run 2*3 becomes a group, giving 1+(2*3) = 7. Inside a run there is no further
    // precedence: "2<3*4" is (2<3)*4 = 4. The groups made here are not visited again, so their
    // content stays flat.
    size_t debut = 0;
    while (debut <= Elements.size()) {
        size_t fin = debut;
        bool avecOperateur = false;
        while (fin < Elements.size() && !EstPlusOuMoins(Elements[fin])) {
            avecOperateur = avecOperateur || Elements[fin].Genre == TElementExpression::Operateur;
            ++fin;
        }
        if (avecOperateur) {
            Regrouper(Elements, debut, fin);
            // The run is now the single element at debut, so the "+" or "-" that ended it is at
            // debut + 1.
            fin = debut + 1;
        }
        debut = fin + 1;
    }
}

} // namespace

// An empty formula or "0" gives 0 directly; otherwise the text of the outermost group is read back
// as a number. Because each group passes through text, "(1/3)*3" computes 0.333333*3 and gives
// 0.999999, while "1/3*3" stays in one group and gives 1. A jump taken on the way is left in
// AllerA, which is not reset here.
double TEvaluateur::EvaluerExpression(const QString& Instruction, const QString& Variable)
{
    FormuleTraduite = Traduire(Instruction);
    if (FormuleTraduite.isEmpty() || FormuleTraduite == u"0")
        return 0;
    std::vector<TElementExpression> elements = Decouper(FormuleTraduite, LigneEnCours);
    GrouperParPriorite(elements);
    return StrToFloat(EvaluerGroupe(elements, Variable));
}

QString TEvaluateur::Traduire(const QString& Instruction) const
{
    QString texte = CoderTexte(Trim(Instruction));
    // Left in place, the "=" would be an operator applied to the initial 0: "=5" would compare 0
    // with 5 and give 0.
    if (texte.startsWith(QLatin1Char('=')))
        texte.remove(0, 1);
    texte.replace(QLatin1Char('\r'), QLatin1Char(' '));
    texte.replace(QLatin1Char('\n'), QLatin1Char(' '));
    texte.remove(QChar(0));
    if (texte.contains(QStringLiteral("@SI")) || texte.contains(QStringLiteral("@ALORS"))
        || texte.contains(QStringLiteral("@FSI")))
        TraduireConditions(texte);
    // Blanks go last, because TraduireConditions tells a bare "@FSI" by the character after it:
    // with the space gone, "@FSI 2" would look like level 2.
    return SansBlancsHorsCrochets(texte);
}

// "@SI<n> cond @ALORS<n> x @FSI<n>" becomes "(cond)*(x)", levels 9 down to 0;
// at level 0 a bare "@FSI" counts as "@FSI0".
void TEvaluateur::TraduireConditions(QString& Texte) const
{
    // The product makes the choice: with A = 3, "@SI1 A>2 @ALORS1 10 @FSI1" becomes "(A>2)*(10)",
    // 1*10 = 10, and with A = 1 it gives 0. Both parts are evaluated in either case, so an error
    // in the second is raised even when the condition is false.
    for (int niveau = 9; niveau >= 0; --niveau) {
        const QString n = QString::number(niveau);
        const QString si = QStringLiteral("@SI") + n;
        const QString alors = QStringLiteral("@ALORS") + n;
        const QString fsi = QStringLiteral("@FSI") + n;
        // After the higher levels, any "@FSI" left without its digit is bare.
        auto fsiNu = [&]() {
            if (niveau != 0)
                return false;
            for (qsizetype p = Texte.indexOf(QStringLiteral("@FSI")); p >= 0; p = Texte.indexOf(QStringLiteral("@FSI"), p + 1)) {
                if (p + 4 >= Texte.size() || Texte[p + 4] < u'0' || Texte[p + 4] > u'9')
                    return true;
            }
            return false;
        };
        const bool aSi = Texte.contains(si);
        const bool aAlors = Texte.contains(alors);
        const bool aFsi = Texte.contains(fsi) || fsiNu();
        if (!aSi && !aAlors && !aFsi)
            continue;
        if (!(aSi && aAlors && aFsi))
            throw EInvalidOp(Erreur(QStringLiteral("Structure @SI%1 @ALORS%1 @FSI%1 incorrecte !").arg(niveau)));
        Texte.replace(si, QStringLiteral("("));
        Texte.replace(alors, QStringLiteral(")*("));
        Texte.replace(fsi, QStringLiteral(")"));
        // Levels 9 to 1 are already replaced and "@FSI0" has just been, so each "@FSI" still
        // present is a bare one.
        if (niveau == 0)
            Texte.replace(QStringLiteral("@FSI"), QStringLiteral(")"));
    }
}

// Recursive with AplatirGroupe, which calls back here for each inner group; the operators of a
// list are applied only once its groups are values.
QString TEvaluateur::EvaluerGroupe(const std::vector<TElementExpression>& Elements, const QString& Variable)
{
    std::vector<TElementPlat> plat;
    AplatirGroupe(Elements, Variable, plat);
    return EvaluerPlat(plat, Variable);
}

// Inner groups become their values, innermost and leftmost first; a group
// that begins with "@@" is a jump target and only loses its parentheses. A
// negative value brings its "-" as an operator, as its text would.
void TEvaluateur::AplatirGroupe(const std::vector<TElementExpression>& Elements, const QString& Variable,
                                std::vector<TElementPlat>& Plat)
{
    // Joins a text to the operand before it, so that no two operands follow each other in Plat;
    // EvaluerPlat would read the second as an addition.
    auto ajouterOperande = [&Plat](const QString& texte) {
        if (!Plat.empty() && !Plat.back().EstOperateur)
            Plat.back().Texte += texte;
        else
            Plat.push_back({false, QChar(), texte});
    };
    for (const TElementExpression& e : Elements) {
        switch (e.Genre) {
        case TElementExpression::Operateur:
            Plat.push_back({true, e.Op, QString()});
            break;
        case TElementExpression::Operande:
            ajouterOperande(e.Texte);
            break;
        case TElementExpression::Groupe: {
            // A true condition gives "1.000000*@@X": the label must reach EvaluerPlat as text next
            // to its "*", since evaluating it as a group of its own would raise an error there.
            const bool etiquette = !e.Enfants.empty() && e.Enfants.front().Genre == TElementExpression::Operande
                && e.Enfants.front().Texte.startsWith(QStringLiteral("@@"));
            if (etiquette) {
                AplatirGroupe(e.Enfants, Variable, Plat);
                break;
            }
            const QString valeur = EvaluerGroupe(e.Enfants, Variable);
            // For A*(2-5) Plat receives A, *, - and 3.000000; EvaluerPlat takes that "-" as the
            // sign of the operand.
            if (valeur.startsWith(QLatin1Char('-'))) {
                Plat.push_back({true, QLatin1Char('-'), QString()});
                ajouterOperande(valeur.mid(1));
            } else {
                ajouterOperande(valeur);
            }
            break;
        }
        }
    }
}

// Left to right from 0: each element is an operator and its operand ("+"
// when the first one has none); "--" counts as "+", and a "-" right after
// another operator makes the operand negative.
QString TEvaluateur::EvaluerPlat(const std::vector<TElementPlat>& Plat, const QString& Variable)
{
    double accumulateur = 0;
    size_t i = 0;
    while (i < Plat.size()) {
        QChar op = u'+';
        QString element;
        bool negatif = false;
        if (Plat[i].EstOperateur) {
            op = Plat[i].Op;
            element = op;
            ++i;
            if (i < Plat.size() && Plat[i].EstOperateur && Plat[i].Op == u'-') {
                element += QLatin1Char('-');
                if (op == u'-')
                    op = u'+';
                else
                    negatif = true;
                ++i;
            }
            if (i >= Plat.size() || Plat[i].EstOperateur)
                ErreurSyntaxe(element);
        }
        const QString& operande = Plat[i++].Texte;
        element += operande;

        if (operande.startsWith(QStringLiteral("@@"))) {
            // A jump is accepted only as condition times label, so any other operator before the
            // label is refused.
            if (op != u'*' || negatif)
                throw EConvertError(Erreur(QStringLiteral("Erreur de syntaxe (%1) !").arg(element)));
            // The jump is taken when the accumulator is exactly 1, the value of a true condition.
            // The label leaves the accumulator unchanged, and a later jump taken in the same
            // expression replaces an earlier one.
            if (accumulateur == 1)
                AllerA = operande;
            continue;
        }
        double valeur = ValeurOperande(operande, Variable);
        if (negatif)
            valeur = -valeur;
        accumulateur = Appliquer(op, accumulateur, valeur);
    }

    // Infinity and NaN are detected in the text of the group, so they do not reach the enclosing
    // one: @LN of 0 gives minus infinity and raises EOverflow, @LN of -1 gives NaN and raises
    // EInvalidOp.
    const QString texte = FloatToStrF(accumulateur, ffFixed, 15, 6);
    if (texte.contains(QStringLiteral("INF")))
        throw EOverflow(Erreur(QStringLiteral("Opération entrainant un calcul d'infini !")));
    if (texte.contains(QStringLiteral("NAN")))
        throw EInvalidOp(Erreur(QStringLiteral("Opération en virgule flottante incorrecte !")));
    return texte;
}

void TEvaluateur::ErreurSyntaxe(const QString& Element) const
{
    ZUBLog::Signaler(QStringLiteral("TEvaluateur.RetirerEltStx : ") + FinDeLigneExpression
                     + QStringLiteral("Elément \"%1\", formule traduite \"%2\", ligne \"%3\"")
                           .arg(Element, FormuleTraduite, LigneEnCours));
    throw EArgumentException(LigneEnCours + QLatin1Char(' ') + FinDeLigneExpression
                             + QStringLiteral("Erreur de syntaxe \"%1\" !").arg(Element));
}

// A number in the process format, else a variable, else the caller's events.
double TEvaluateur::ValeurOperande(const QString& Operande, const QString& Variable)
{
    double valeur = 0;
    // Numbers come first, so a variable whose name reads as a number is never looked up.
    if (TryStrToFloat(Operande, valeur))
        return valeur;
    const int index = FVariables->IndexOfName(Operande);
    if (index >= 0) {
        valeur = StrToFloat(FVariables->ValueFromIndex(index));
        if (FDebug)
            FListeMessages->Add(Operande + QStringLiteral(" = ") + FloatToStr(valeur));
        return valeur;
    }
    // The variable lookup above uses the coded text, while the events receive the name with its
    // parentheses and brackets restored.
    return ValeurParEvenements(RestaurerTexte(Operande), Variable);
}

double TEvaluateur::ValeurParEvenements(const QString& Nom, const QString& Variable)
{
    const QString impossible = Erreur(QStringLiteral("Evaluation de \"%1\" impossible").arg(Nom));
    if (!FSurErreurConversion && !FSurErreurConversionEval && !FSurErreurConversionEvalAffectation)
        throw EConvertError(impossible);
    double valeur = 0;
    try {
        // The events that are set are called in this order and each overwrites valeur, so the last
        // one decides.
        if (FSurErreurConversion)
            valeur = FSurErreurConversion(Nom);
        if (FSurErreurConversionEval)
            valeur = FSurErreurConversionEval(this, Nom);
        if (FSurErreurConversionEvalAffectation)
            valeur = FSurErreurConversionEvalAffectation(this, Nom, Variable);
    } catch (Exception& e) {
        // The message is changed on the object caught by reference and "throw;" passes on that
        // same object, so its type is kept for the handlers above.
        e.SetMessage(e.Message() + FinDeLigneExpression + impossible);
        throw;
    }
    if (FDebug)
        FListeMessages->Add(Nom + QStringLiteral(" = ") + FloatToStr(valeur));
    return valeur;
}

// Accumulateur is the left operand and Valeur the right one. Functions ignore Accumulateur, which
// is still 0 when they run, as GrouperParPriorite puts each in a group of its own with its
// argument.
double TEvaluateur::Appliquer(QChar Operateur, double Accumulateur, double Valeur) const
{
    // The logical operators work on 64-bit integers: an operand outside them (or NaN) has no
    // integer value.
    auto entier = [this](double v) {
        constexpr double limite = 9223372036854775808.0; // 2^63
        const double t = std::trunc(v);
        // 2^63 is exact as a double but 2^63 - 1 is not, hence the strict upper bound. The negated
        // test also catches NaN, for which both comparisons are false; converting such a value to
        // qint64 would be undefined behaviour.
        if (!(t >= -limite && t < limite))
            throw EOverflow(Erreur(QStringLiteral("Valeur hors des entiers pour une opération logique !")));
        return static_cast<qint64>(t);
    };
    auto booleen = [](bool b) { return b ? 1.0 : 0.0; };
    switch (Operateur.unicode()) {
    case u'+': return Accumulateur + Valeur;
    case u'-': return Accumulateur - Valeur;
    case u'*': return Accumulateur * Valeur;
    case u'/':
        // With FIgnorerDivParZero the quotient is 0 and the evaluation goes on: "5/0+2" gives 2.
        if (Valeur == 0) {
            if (FIgnorerDivParZero)
                return 0;
            throw EZeroDivide(Erreur(QStringLiteral("Division par zéro !")));
        }
        return Accumulateur / Valeur;
    case u'=': return booleen(Accumulateur == Valeur);
    case u'<': return booleen(Accumulateur < Valeur);
    case u'>': return booleen(Accumulateur > Valeur);
    case CodeSupEgal: return booleen(Accumulateur >= Valeur);
    case CodeInfEgal: return booleen(Accumulateur <= Valeur);
    case CodeDifferent: return booleen(Accumulateur != Valeur);
    // True only when the whole integer result is 1: "3&1" gives 1, true, and "2&2" gives 2, false.
    // Decimals are cut first, so 1.9 counts as 1.
    case u'&': return booleen((entier(Accumulateur) & entier(Valeur)) == 1);
    case u'|': return booleen((entier(Accumulateur) | entier(Valeur)) == 1);
    case CodeXou: return booleen((entier(Accumulateur) ^ entier(Valeur)) == 1);
    case CodeMin: return std::max(Accumulateur, Valeur);
    case CodeMax: return std::min(Accumulateur, Valeur);
    // Only 1 counts as true, so @NON of 0 and @NON of 2 both give 1.
    case CodeNon: return booleen(Valeur != 1);
    case CodeLn: return std::log(Valeur);
    case CodeAbs: return std::fabs(Valeur);
    case CodeArr: return static_cast<double>(ZUBFormater::Arrondi(Valeur));
    case CodeTronq: return std::trunc(Valeur);
    case CodeArm: return ZUBFormater::ArrondiMonnetaire(Valeur).ToDouble();
    case CodeArt: return ZUBFormater::ArrondiDecimal(Valeur, 4);
    case CodeAre: return static_cast<double>(ZUBFormater::ArrondiSuperieur(Valeur));
    }
    // Each code accepted by EstOperateur has a case above; a new one without its case would leave
    // the accumulator unchanged, with no error.
    return Accumulateur;
}
