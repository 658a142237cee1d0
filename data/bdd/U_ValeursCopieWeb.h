#pragma once
// How a text value is written into a statement for the dossier's web copy. The copy's connection
// never rewrites escapes (U_DossierWeb.h), so the literal must already be what the server reads:
// between double quotes, each backslash and each double quote doubled. Such a literal reads the
// same to the engine's Jet rewriting (a doubled quote is Jet's own escape, a backslash means
// nothing to Jet) and to the server, so the statement may be sent adapted or not; a quote, a
// backslash (trailing or not), "%1" or "€" arrive unchanged. Every copy statement of the suite
// writes its texts through it and its dates through DateCopieWeb: scripts/verifier-copie-web
// (run by ctest) fails on one written otherwise.

#include "TDateTime.h"

#include <QList>
#include <QString>

#include <utility>

QString TexteCopieWeb(const QString& Valeur);
// The text of a field longer than one character as the dossier gives it back (its trailing
// blanks dropped, a single blank kept), written as TexteCopieWeb writes it: the copy then holds
// what the dossier holds.
QString TexteChampCopieWeb(const QString& Valeur);
// The same two written at the end of Cible, for a statement built in place.
void AjouterTexteCopieWeb(QString& Cible, QStringView Valeur);
void AjouterTexteChampCopieWeb(QString& Cible, QStringView Valeur);
// A function writing a text as a literal: ZUBValSQLJet::Texte for the dossier's statements,
// TexteCopieWeb for the copy's, where one statement is built for both.
using TTexteSQL = QString (*)(const QString&);
// A date of a copy statement: "DATE('y-m-d')".
QString DateCopieWeb(TDateTime Valeur);

// The parts of a copy statement outside its literals (the double-quoted ones of TexteCopieWeb, the
// single-quoted ones of DateCopieWeb), as [start, end) positions in order. What the program
// writes into a statement to be filled in later is looked for there only: no value can forge it.
QList<std::pair<qsizetype, qsizetype>> HorsLitterauxCopieWeb(const QString& Texte);

// Columns and their values of a copy statement, in order.
using TValeursCopieWeb = QList<std::pair<QString, QString>>;
// "a, b", "x, y" and "a = x, b = y" of the pairs.
QString ColonnesCopieWeb(const TValeursCopieWeb& Valeurs);
QString LitterauxCopieWeb(const TValeursCopieWeb& Valeurs);
QString AffectationsCopieWeb(const TValeursCopieWeb& Valeurs);
