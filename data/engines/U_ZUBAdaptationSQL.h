#pragma once
// The rewriting of the Jet dialect, in which every statement of the system is
// written, into the dialect of the engine that runs it. Each rule rewrites the
// statement in place by a linear scan of its text, with no parser; what a rule
// does not recognise passes unchanged. Rules that rename or rewrite function
// calls only look at calls outside quoted strings, at word boundaries, and cut
// a call at its own closing parenthesis.
//
// Failures raise the plain Exception with the messages below; the statement
// is then left partly rewritten and the caller's operation fails.

#include <QString>

class ZUBAdaptationSQL {
public:
    ZUBAdaptationSQL() = delete;

    // The statement's first keyword, upper-cased, after any leading blanks
    // and opening parentheses: "SELECT" for "  ((select ...".
    static QString ExtraireOrdre(const QString& Requete);
    // The table a "DROP TABLE" statement names, without its quoting.
    static QString TableSupprimee(const QString& Requete);

    // TOP n becomes LIMIT n at the end of the statement; DISTINCT is kept.
    static void RemplacerTopEnLimit(QString& Requete);
    // CONCAT(a, b, ...) becomes (a& b& ...).
    static void RemplacerConcat(QString& Requete);
    // Runs of blanks reduced to one; after WHERE, "= NULL" and "<> NULL"
    // become IS NULL and IS NOT NULL. With EchappementActif a quote after a
    // backslash does not end a string, as in MySQL's literals; Jet and SQLite
    // literals have no such escape ('C:\' is a whole string), so their engines
    // pass false, or the blanks of the next literal would be reduced.
    static void RemplacerConditionNull(QString& Requete, bool EchappementActif = true);
    // In LIKE patterns "*" and "?" become "%" and "_"; for SQLite the
    // brackets of Jet's character classes are removed.
    static void RemplacerConditionLike(QString& Requete, bool MoteurSQLite);
};

class Jet2MySQL : public ZUBAdaptationSQL {
public:
    static void RemplacerTopEnLimit(QString& Requete);
    // The content of every quoted string escaped as MySQL reads it.
    static void GererCaractereEchappement(QString& Requete);
    // The whole Jet-to-MySQL rewriting.
    static void Transformer(QString& Requete);
    // DELETE * FROM becomes DELETE FROM; DELETE T.* FROM is kept.
    static void RetirerEtoileDelete(QString& Requete);
    // DATEVALUE, DATESERIAL and MAX(DATESERIAL as MySQL DATE expressions.
    static void RemplacerDateSerial(QString& Requete);
    // Square brackets removed outside quoted strings.
    static void RetirerCrochets(QString& Requete);
};

class Jet2SQLite : public ZUBAdaptationSQL {
public:
    static void RemplacerTopEnLimit(QString& Requete);

    // The rewrite steps of the SQLite engine.
    static void AdapterTypesColonnes(QString& Requete);
    static void RemplacerFonctionsDate(QString& Requete);
    static void RemplacerMid(QString& Requete);
    static void RemplacerConcatenation(QString& Requete);
    static void AdapterDropIndex(QString& Requete);
    static void RemplacerBooleens(QString& Requete);

    // The SQLite engine's sequences: for the callers' statements, and for
    // the statements the data layer builds (which also get TOP rewritten).
    static void AdapterRequete(QString& Requete);
    static void AdapterRequeteGeneree(QString& Requete);

private:
    static void AdapterRequeteCommune(QString& Requete);
};
