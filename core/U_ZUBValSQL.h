#pragma once
// SQL literals of the values written into statements. Statements are written
// in the Jet dialect and rewritten by the data layer for each engine, so the
// literals here are Jet ones (ZUBValSQLJet) plus the standard-quoted field
// values of ValeurChamp. Numbers and amounts always use "." as decimal
// separator; every text has its quotes doubled, so no value can end a literal.
// No state: callable from any thread.

#include "Currency.h"
#include "TDateTime.h"
// The dataset field types are the data layer's; core only needs the enumeration.
#include "TFieldType.h"

#include <QString>

// Literals that do not depend on the dialect.
class ZUBValSQL {
public:
    ZUBValSQL() = delete;

    // "VRAI" or "FAUX": the French words stored as text, not a SQL boolean.
    static QString BooleenFrancais(bool Valeur);
    // The amount exactly, shortest form, "." as separator: 1234.5, -0.01, 0.
    static QString Monnaie(Currency Valeur);
    // The number in the general format (15 significant digits), "." as separator.
    static QString Double(double Valeur);
    // The literal of a field value in standard SQL quoting (single quotes):
    // texts quoted, integers and reals checked and written bare ("NULL" when
    // blank), Booleans TRUE or FALSE, dates as DATESERIAL, TIMESERIAL, a quoted
    // "dd-mm-yyyy hh:mm:ss" or 0 for no date. A value that is not of its
    // field's type raises EConvertError.
    static QString ValeurChamp(TFieldType TypeChamp, const QString& Valeur);
    // A text between single quotes with the escapes MySQL reads inside them:
    // a backslash before ', " and \, and \t \n \r \0 for tab, line feed,
    // carriage return and the character 0.
    static QString TexteMySQL(const QString& Valeur);
    // The same literal appended to Sortie.
    static void AjouterTexteMySQL(QString& Sortie, QStringView Valeur);
    // The same after the character Avant (none when null), written in place: a row's separator.
    static void AjouterTexteMySQL(QString& Sortie, QChar Avant, QStringView Valeur);
    // The same written at Sortie, which has room for 2 * Valeur.size() + 3 characters; the end
    // of what was written.
    static QChar* EcrireTexteMySQL(QChar* Sortie, QChar Avant, QStringView Valeur);
    // The text a literal quoted by ' or " stands for under MySQL's escapes (a doubled quote
    // included): the reverse of TexteMySQL. False when the literal does not end exactly at the
    // end of Litteral.
    static bool TexteMySQLLu(QStringView Litteral, QString& Texte);
};

// The Jet forms, and the readers of texts that lead to them.
class ZUBValSQLJet : public ZUBValSQL {
public:
    ZUBValSQLJet() = delete;

    // "TRUE" or "FALSE".
    static QString Booleen(bool Valeur);
    // FALSE for an empty text, exactly "0" or exactly "Faux"; TRUE otherwise.
    static QString Booleen(const QString& Valeur);
    // A C string would otherwise silently pick the bool overload.
    static QString Booleen(const char* Valeur) { return Booleen(QString::fromUtf8(Valeur)); }
    // Between double quotes, each double quote inside doubled.
    static QString Texte(const QString& Valeur);
    // The number in the general format, "." as separator.
    static QString Reel(double Valeur);
    // The text read as a number in the process formats.
    static QString Reel(const QString& Valeur);
    // "DATESERIAL(y, m, d)".
    static QString LaDate(TDateTime Valeur);
    // "TIMESERIAL(h, n, s)", milliseconds dropped.
    static QString Heure(TDateTime Valeur);
    // "DATESERIAL(y, m, d) + TIMESERIAL(h, n, s)".
    static QString DateHeure(TDateTime Valeur);
    // The text read as a date, a time or both in the process formats, then
    // the form above of that value.
    static QString LaDate(const QString& Valeur);
    static QString Heure(const QString& Valeur);
    static QString DateHeure(const QString& Valeur);
    // The literal of a text for a field type: texts quoted, Booleans, reals,
    // dates and times read from the text, integers checked.
    static QString Valeur(const QString& Valeur, TFieldType TypeValeur);
};
