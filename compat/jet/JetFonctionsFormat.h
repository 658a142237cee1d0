#pragma once
// Date and number layouts of Jet's FORMAT, and the date intervals of
// DATEADD and DATEDIFF ("yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s").

#include <QString>

namespace JetFonctionsFormat {

// A layout holding date or time letters (d, m, y, h, n, s) and no "0" or "#".
bool EstFormatDate(const QString& Format);
// Parties: year, month, day, hours, minutes, seconds. Tokens d dd ddd dddd,
// m mm mmm mmmm (minutes after h), yy yyyy, h hh, n nn, s ss; text between
// double quotes and any other character are copied.
QString FormaterDate(const QString& Format, const int (&Parties)[6]);
// "0" and "#" digit places, "." decimal point (written ","), "," thousands
// (written as a blank); the named layouts "Fixed", "Standard", "Percent".
QString FormaterNombre(const QString& Format, double Valeur);

bool AjouterIntervalle(const QString& Intervalle, qint64 Nombre, double Serie, double& Resultat);
// Boundaries crossed from Debut to Fin, as Jet counts them.
bool Ecart(const QString& Intervalle, double Debut, double Fin, qint64& Resultat);

} // namespace JetFonctionsFormat
