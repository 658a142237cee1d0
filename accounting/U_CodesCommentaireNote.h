#pragma once
// The bracketed codes a note holds, answered when the note is printed: a dynamic field of the
// open dossier ("[NOM_DOSSIER]", ValeurChampDynamique) or a table of balance accounts ("[BALANCE;401:409]").

#include <QString>
#include <QStringList>

// Code is a "BALANCE;low:high" code.
bool EstCodeBalance(const QString& Code);
// The query of the balance accounts of a "BALANCE;low:high" code: from low to high padded with
// "Z" to 12 characters ("401" to "409ZZZZZZZZZ"), their N and N+1 debits and credits. Empty when
// a bound is missing or holds a character that cannot stand in an account code (a quote, a
// bracket): the code then prints "#REF".
QString RequeteBalanceCommentaire(const QString& Code);
// The headings of that query's columns.
QStringList EnTetesBalanceCommentaire();
