#pragma once
// The formula evaluator of report lines, computed fields and the calculator
// mode of amount edits.
//
// A formula is a series of statements separated by ";": "NAME := expression"
// assignments and plain expressions, "//" comment lines, "{...}" comments,
// "@@LABEL" lines with forward jumps "@VAS @@LABEL", "@@STOP", and conditional
// blocks "@SI cond @ALORS ... [@SINON ...] @FSI" (levels 0 to 9 written right
// after the keywords to nest them; these keywords must be upper case).
// Expressions hold numbers in the process format, variables, names that the
// caller resolves through the conversion events, "+ - * /", the comparisons
// "= < > >= <= <>", "@ET @OU @XOU @NON", "@MIN" (the larger of two values)
// and "@MAX" (the smaller), and the functions "@LN @ABS @ARR @TRONQ @ARM @ART
// @ARE". Every value is a double; a condition is 1 or 0.
//
// Grouping: "*", "/", the comparisons, the logical operators, "@MIN" and
// "@MAX" bind tighter than "+" and "-" and group from left to right among
// themselves, so A+B=C means A+(B=C). Every parenthesised group, including
// the ones that grouping adds, is rounded to 6 decimals (15 significant
// digits). Blanks are dropped except inside square brackets, where names may
// hold any character; parts between double quotes keep their case and their
// parentheses and brackets, and reach the events that way.
//
// Errors are exceptions whose message begins with the statement being
// evaluated and a line break.

#include "TStringList.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>
#include <memory>

class TEvaluateur;
// The parts of an expression while it is evaluated (defined with the evaluator).
struct TElementExpression;
struct TElementPlat;

using TSurErreurConversionEvnt = std::function<double(const QString& Valeur)>;
using TSurErreurConversionEvntEval = std::function<double(TEvaluateur* Sender, const QString& Valeur)>;
using TSurErreurConversionEvntEvalAffectation =
    std::function<double(TEvaluateur* Sender, const QString& Valeur, const QString& Variable)>;
// May change the value about to be stored; its result is not used.
using TSurAffectationVariableEvnt = std::function<bool(const QString& Variable, double& Valeur)>;

class TEvaluateur : public QObject {
public:
    explicit TEvaluateur(QObject* AOwner = nullptr);
    ~TEvaluateur() override;

    // Runs Formule and returns the value of the last statement evaluated (0
    // when none). VariableAffect names the variable a statement without its
    // own assignment is computed for (handed to SurErreurConversionEvalAffectation).
    double Calculer(const QString& VariableAffect = QString());

    const QString& Formule() const { return FFormule; }
    void SetFormule(const QString& Valeur) { FFormule = Valeur; }
    // A division by zero gives 0 instead of raising EZeroDivide.
    bool IgnorerDivParZero() const { return FIgnorerDivParZero; }
    void SetIgnorerDivParZero(bool Valeur) { FIgnorerDivParZero = Valeur; }
    // Trace lines of each statement, its names and its result in ListeMessages.
    bool Debug() const { return FDebug; }
    void SetDebug(bool Valeur) { FDebug = Valeur; }
    // "@@STOP" ended the last run.
    bool TraitementStopper() const { return FTraitementStopper; }

    // NAME=value lines: filled by the caller, assignments added by Calculer
    // (values in fixed notation with 15 decimals). They persist between runs.
    TStringList& Variables() { return *FVariables; }
    const TStringList& ListeMessages() const { return *FListeMessages; }

    // Resolvers of a name that is neither a number nor a variable, called in
    // this order, each one assigned, the last value being used.
    void SetSurErreurConversion(TSurErreurConversionEvnt Evenement) { FSurErreurConversion = std::move(Evenement); }
    void SetSurErreurConversionEval(TSurErreurConversionEvntEval Evenement)
    {
        FSurErreurConversionEval = std::move(Evenement);
    }
    void SetSurErreurConversionEvalAffectation(TSurErreurConversionEvntEvalAffectation Evenement)
    {
        FSurErreurConversionEvalAffectation = std::move(Evenement);
    }
    void SetSurAffectationVariable(TSurAffectationVariableEvnt Evenement)
    {
        FSurAffectationVariable = std::move(Evenement);
    }

private:
    // Statements.
    void Stopper();
    bool SauterVersEtiquette(QString& Reste, const QString& Variable);
    double ExecuterBloc(const QString& Instruction, const QString& Variable);
    void Affecter(const QString& Variable, double Valeur);
    QString Erreur(const QString& Texte) const;

    // Expressions.
    double EvaluerExpression(const QString& Instruction, const QString& Variable);
    QString Traduire(const QString& Instruction) const;
    void TraduireConditions(QString& Texte) const;
    QString EvaluerGroupe(const std::vector<TElementExpression>& Elements, const QString& Variable);
    void AplatirGroupe(const std::vector<TElementExpression>& Elements, const QString& Variable,
                       std::vector<TElementPlat>& Plat);
    QString EvaluerPlat(const std::vector<TElementPlat>& Plat, const QString& Variable);
    double ValeurOperande(const QString& Operande, const QString& Variable);
    double ValeurParEvenements(const QString& Nom, const QString& Variable);
    double Appliquer(QChar Operateur, double Accumulateur, double Valeur) const;
    [[noreturn]] void ErreurSyntaxe(const QString& Element) const;

    QString LigneEnCours;
    QString FFormule;
    QString FormuleTraduite;
    QString AllerA;
    QString FRetourAllerA;
    bool FTraitementStopper = false;
    bool FIgnorerDivParZero = false;
    bool FDebug = false;
    bool FAppelDepuisCondition = false;
    TSurErreurConversionEvnt FSurErreurConversion;
    TSurErreurConversionEvntEval FSurErreurConversionEval;
    TSurErreurConversionEvntEvalAffectation FSurErreurConversionEvalAffectation;
    TSurAffectationVariableEvnt FSurAffectationVariable;
    std::unique_ptr<TStringList> FVariables;
    std::unique_ptr<TStringList> FListeMessages;
};
