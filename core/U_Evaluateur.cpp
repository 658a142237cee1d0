#include "U_Evaluateur.h"

#include "Exceptions.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

const QString FinDeLigne = QStringLiteral("\r\n");
const QString Stop = QStringLiteral("@@STOP");

// Stands for a ";" inside square brackets while the formula is cut into
// statements (a name in brackets may hold ";"). A noncharacter, so that no
// formula holds it.
constexpr QChar PointVirguleCache = QChar(0xFDD0);
// Stand for "@@" and "@" in the texts the block rewriting inserts, so that
// the rewriting does not act on its own output.
constexpr QChar MarqueEtiquette = QChar(0xFDD1);
constexpr QChar MarqueArobase = QChar(0xFDD2);

QString CacherPointsVirgules(const QString& Formule)
{
    QString texte = Formule;
    bool dansCrochets = false;
    for (QChar& c : texte) {
        if (c == u'[')
            dansCrochets = true;
        else if (c == u']')
            dansCrochets = false;
        else if (c == u';' && dansCrochets)
            c = PointVirguleCache;
    }
    return texte;
}

QString RemettrePointsVirgules(QString Texte)
{
    return Texte.replace(PointVirguleCache, QLatin1Char(';'));
}

// Drops Reste up to and including the end of its first line, or all of it
// when no line break follows.
void SauterLigne(QString& Reste)
{
    const auto fin = std::find_if(Reste.cbegin(), Reste.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    if (fin == Reste.cend())
        Reste.clear();
    else
        Reste.remove(0, fin - Reste.cbegin() + 1);
}

// Drops a "{...}" comment and the one character that follows it.
void SauterAccolades(QString& Reste)
{
    const qsizetype fin = Reste.indexOf(QLatin1Char('}'));
    if (fin < 0)
        Reste.clear();
    else
        Reste.remove(0, std::min<qsizetype>(fin + 2, Reste.size()));
}

// The text before the next ";" (all of it without one), trimmed; Reste keeps
// what follows the ";".
QString ExtraireInstruction(QString& Reste)
{
    const qsizetype fin = Reste.indexOf(QLatin1Char(';'));
    QString instruction;
    if (fin < 0) {
        instruction = Reste;
        Reste.clear();
    } else {
        instruction = Reste.left(fin);
        Reste.remove(0, fin + 1);
    }
    return Trim(instruction);
}

// The keywords of a block without a level digit (followed by a blank, "(",
// a line break or the end) get the level 0.
QString NumeroterNiveauZero(const QString& Bloc)
{
    static const QString MotsCles[] = {QStringLiteral("@SINON"), QStringLiteral("@ALORS"), QStringLiteral("@FSI"),
                                       QStringLiteral("@SI")};
    QString texte;
    texte.reserve(Bloc.size() + 16);
    qsizetype i = 0;
    while (i < Bloc.size()) {
        const QString* motCle = nullptr;
        if (Bloc[i] == u'@') {
            for (const QString& m : MotsCles) {
                if (QStringView(Bloc).sliced(i).startsWith(m)) {
                    motCle = &m;
                    break;
                }
            }
        }
        if (motCle == nullptr) {
            texte += Bloc[i++];
            continue;
        }
        texte += *motCle;
        i += motCle->size();
        const bool finMotCle = i >= Bloc.size() || Bloc[i] == u' ' || Bloc[i] == u'(' || Bloc[i] == u'\r'
            || Bloc[i] == u'\n';
        if (finMotCle)
            texte += QLatin1Char('0');
    }
    return texte;
}

// The block as statements with generated labels: the condition jumps to
// @@_A<n> when true, the next statement to @@_S<n> (the "else" part) or to
// @@_F<n> (the end), and the "then" part ends with a jump to @@_F<n>.
QString RecrireBloc(const QString& Instruction)
{
    QString texte = NumeroterNiveauZero(Instruction);
    // Inside a block a bare label is a jump.
    if (texte.contains(QStringLiteral("@@")) && !texte.contains(QStringLiteral("@VAS")))
        texte.replace(QStringLiteral("@@"), QStringLiteral("@VAS @@"));

    const QString etiquette = QString(MarqueEtiquette);
    for (int niveau = 0; niveau <= 9; ++niveau) {
        const QString n = QString::number(niveau);
        const bool avecSinon = texte.contains(QStringLiteral("@SINON") + n);
        texte.replace(QStringLiteral("@FSI") + n, QStringLiteral(";\r\n") + etiquette + QStringLiteral("_F") + n);
        texte.replace(QStringLiteral("@SINON") + n,
                      QStringLiteral(";\r\n@VAS @@_F%1;\r\n@@_S%1\r\n").arg(n));
        texte.replace(QStringLiteral("@ALORS") + n,
                      QString(MarqueArobase)
                          + QStringLiteral("ALORS%1 @@_A%1 @FSI%1;\r\n@VAS @@_%2%1;\r\n@@_A%1\r\n")
                                .arg(n, avecSinon ? QStringLiteral("S") : QStringLiteral("F")));
    }
    texte.replace(MarqueEtiquette, QStringLiteral("@@"));
    texte.replace(MarqueArobase, QLatin1Char('@'));
    return texte;
}

} // namespace

TEvaluateur::TEvaluateur(QObject* AOwner)
    : QObject(AOwner)
    , FFormule(QStringLiteral("0"))
    , FVariables(std::make_unique<TStringList>())
    , FListeMessages(std::make_unique<TStringList>())
{
}

TEvaluateur::~TEvaluateur() = default;

double TEvaluateur::Calculer(const QString& VariableAffect)
{
    FTraitementStopper = false;
    AllerA.clear();
    FRetourAllerA.clear();
    FListeMessages->Clear();

    QString reste = CacherPointsVirgules(TrimLeft(FFormule));
    double resultat = 0;
    while (!reste.isEmpty()) {
        reste = TrimLeft(reste);
        if (reste.startsWith(QStringLiteral("//")) || (reste.startsWith(QStringLiteral("@@")) && !reste.startsWith(Stop))) {
            SauterLigne(reste);
            continue;
        }
        if (reste.startsWith(QLatin1Char('{'))) {
            SauterAccolades(reste);
            continue;
        }
        QString instruction = ExtraireInstruction(reste);
        if (instruction.isEmpty())
            continue;
        if (instruction.left(6) == Stop) {
            Stopper();
            break;
        }

        instruction = RemettrePointsVirgules(instruction);
        LigneEnCours = instruction;
        QString variable;
        const qsizetype affectation = instruction.indexOf(QStringLiteral(":="));
        if (affectation >= 0) {
            variable = UpperCase(Trim(instruction.left(affectation)));
            instruction = Trim(instruction.mid(affectation + 2));
        }
        const QString pour = variable.isEmpty() ? VariableAffect : variable;
        const bool trace = FDebug && !FAppelDepuisCondition;
        if (trace)
            FListeMessages->Add(FinDeLigne + QStringLiteral("* ") + LigneEnCours);

        double valeur = resultat;
        const bool bloc = !FAppelDepuisCondition && instruction.startsWith(QStringLiteral("@SI"));
        if (bloc) {
            valeur = ExecuterBloc(instruction, pour);
            if (trace) {
                if (!AllerA.isEmpty())
                    FListeMessages->Add(QStringLiteral("Résultat : Déplacement vers l'étiquette \"%1\"").arg(AllerA));
                else if (valeur != 0)
                    FListeMessages->Add(QStringLiteral("Résultat : La condition est vérifiée"));
                else
                    FListeMessages->Add(QStringLiteral("Résultat : La condition n'est pas vérifiée"));
            }
        } else if (instruction.startsWith(QStringLiteral("@VAS"))) {
            const qsizetype blanc = instruction.indexOf(QLatin1Char(' '));
            AllerA = blanc < 0 ? QString() : Trim(instruction.mid(blanc + 1));
        } else {
            valeur = EvaluerExpression(instruction, pour);
        }
        resultat = valeur;

        if (!AllerA.isEmpty()) {
            if (!SauterVersEtiquette(reste, variable))
                break;
            continue;
        }
        if (!variable.isEmpty())
            Affecter(variable, valeur);
        if (trace && !bloc)
            FListeMessages->Add(QStringLiteral("Résultat : %1 := %2").arg(pour, FloatToStr(valeur)));
    }
    return resultat;
}

void TEvaluateur::Stopper()
{
    FTraitementStopper = true;
    if (FAppelDepuisCondition)
        FRetourAllerA = Stop;
}

// Moves Reste past the pending label; false when the run must end there.
bool TEvaluateur::SauterVersEtiquette(QString& Reste, const QString& Variable)
{
    if (AllerA == Stop) {
        Stopper();
        return false;
    }
    if (!Variable.isEmpty())
        throw EInvalidOp(Erreur(QStringLiteral("Impossible d'assigner une variable (\"%1\") lorsqu'il y a une "
                                               "utilisation d'étiquette !")
                                    .arg(Variable)));
    // Only forward jumps: the first line that begins with the label.
    qsizetype position = -1;
    for (const QChar saut : {QChar(u'\n'), QChar(u'\r')}) {
        const qsizetype p = Reste.indexOf(saut + AllerA);
        if (p >= 0 && (position < 0 || p < position))
            position = p;
    }
    if (position >= 0) {
        Reste.remove(0, position + 1 + AllerA.size());
        if (!FAppelDepuisCondition)
            FListeMessages->Add(QStringLiteral("Reprise sur l'étiquette \"%1\"").arg(AllerA));
        AllerA.clear();
        return true;
    }
    if (FAppelDepuisCondition) {
        // The label lies after the block: the caller goes on from there.
        FRetourAllerA = AllerA;
        return false;
    }
    throw EInvalidOp(Erreur(QStringLiteral("Etiquette \"%1\" non trouvée !").arg(AllerA)));
}

double TEvaluateur::ExecuterBloc(const QString& Instruction, const QString& Variable)
{
    TEvaluateur imbrique;
    imbrique.FFormule = RecrireBloc(Instruction);
    imbrique.FVariables->Assign(*FVariables);
    imbrique.FSurErreurConversion = FSurErreurConversion;
    imbrique.FSurErreurConversionEval = FSurErreurConversionEval;
    imbrique.FSurErreurConversionEvalAffectation = FSurErreurConversionEvalAffectation;
    imbrique.FSurAffectationVariable = FSurAffectationVariable;
    imbrique.FDebug = FDebug;
    // A division by zero inside a block follows the caller's choice too.
    imbrique.FIgnorerDivParZero = FIgnorerDivParZero;
    imbrique.FAppelDepuisCondition = true;

    const double valeur = imbrique.Calculer(Variable);
    AllerA = imbrique.FRetourAllerA;
    if (FDebug)
        FListeMessages->Add(imbrique.FListeMessages->Text());
    return valeur;
}

void TEvaluateur::Affecter(const QString& Variable, double Valeur)
{
    if (FSurAffectationVariable)
        FSurAffectationVariable(Variable, Valeur);
    FVariables->SetValues(Variable, FloatToStrF(Valeur, ffFixed, 15, 15));
}

QString TEvaluateur::Erreur(const QString& Texte) const
{
    return LigneEnCours + FinDeLigne + Texte;
}
