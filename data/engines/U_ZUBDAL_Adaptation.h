#pragma once
// The three dialect adaptations the engines apply to the callers' Jet-dialect statements.

#include <QString>

class TZUBDAL;

// LIKE patterns, CONCAT calls and null conditions: the Jet engine, and the web service on a Jet
// base.
void AdapterRequeteJet(QString& Requete);
// LIKE patterns (character classes removed) and null conditions; the SQLite engine then applies
// its own rewrite steps.
void AdapterRequeteSQLite(QString& Requete);
// The whole Jet-to-MySQL rewrite when Transformer is set, the escapes inside quoted strings when
// the engine asks for them, then aliases for the columns of a SELECT that share a name
// (A.CODE, B.CODE become A.CODE AS 'A.CODE', B.CODE AS 'B.CODE').
void AdapterRequeteMySQL(const TZUBDAL& Moteur, QString& Requete, bool Transformer);
