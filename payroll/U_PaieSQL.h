#pragma once
// Small readings of the payroll databases by alias: the first row's value of a request.

#include "Variant.h"

#include <QHash>
#include <QString>

#include <vector>

// The integer of the first row's column Champ; Defaut when the request gives no row or a null.
int LireEntierPaie(const QString& Base, const QString& Requete, const QString& Champ, int Defaut = 0);
// The text of the first row's column Champ; empty when the request gives no row.
QString LireTextePaie(const QString& Base, const QString& Requete, const QString& Champ);
// A Boolean stored as text ("True", "Vrai", "-1", "1" are true, anything else false): the payroll
// tables keep some flags in text columns.
bool BooleenPaie(const QString& Texte);
// The values of one column, row by row.
QStringList LireColonnePaie(const QString& Base, const QString& Requete, const QString& Champ);

// One row read from a database: its columns by upper-case name.
using TLignePaie = QHash<QString, Variant>;
// The rows of a request on a database alias.
std::vector<TLignePaie> LireLignesPaie(const QString& Base, const QString& Requete);
// The column is absent or null.
bool NulLigne(const TLignePaie& Ligne, const QString& Champ);
// The column's text, empty for null or absent; its Boolean, false for null or absent.
QString TexteLigne(const TLignePaie& Ligne, const QString& Champ);
bool BooleenLigne(const TLignePaie& Ligne, const QString& Champ);
// A memo's text without its trailing NUL characters, trimmed.
QString SansNulFinal(QString Texte);
// The condition "Champ = Valeur" of a text column; an empty Valeur also matches a null.
QString EgalTextePaie(const QString& Champ, const QString& Valeur);
