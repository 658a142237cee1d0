#pragma once
// Small readings of the payroll databases by alias: the first row's value of a request.

#include <QString>

// The integer of the first row's column Champ; Defaut when the request gives no row or a null.
int LireEntierPaie(const QString& Base, const QString& Requete, const QString& Champ, int Defaut = 0);
// The text of the first row's column Champ; empty when the request gives no row.
QString LireTextePaie(const QString& Base, const QString& Requete, const QString& Champ);
// A Boolean stored as text ("True", "Vrai", "-1", "1" are true, anything else false): the payroll
// tables keep some flags in text columns.
bool BooleenPaie(const QString& Texte);
// The values of one column, row by row.
QStringList LireColonnePaie(const QString& Base, const QString& Requete, const QString& Champ);
