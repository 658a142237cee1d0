#pragma once
// How a text value is written into a statement for the dossier's web copy. The copy's connection
// never rewrites escapes (U_DossierWeb.h), so the literal must already be what the server reads:
// between double quotes, each backslash and each double quote doubled. Such a literal reads the
// same to the engine's Jet rewriting (a doubled quote is Jet's own escape, a backslash means
// nothing to Jet) and to the server, so the statement may be sent adapted or not; a quote, a
// backslash (trailing or not), "%1" or "€" arrive unchanged. Every copy statement of the suite
// writes its texts through it.

#include <QString>

QString TexteCopieWeb(const QString& Valeur);
