#pragma once
// Dates of Jet databases. A date is stored as the text "yyyy-mm-dd hh:mm:ss"
// (the form the SQLite engine's DATETIME() literals store too), which sorts
// and compares as the dates do; a time alone is on day 0 of the date scale,
// 30/12/1899; the empty date (day 0 at midnight) is the integer 0, the
// literal every engine writes for it. A serial is Jet's and the program's
// date value: days since 30/12/1899, the time as the fraction.

#include <QString>

namespace JetDates {

double Serie(int Annee, int Mois, int Jour, int Heure = 0, int Minute = 0, int Seconde = 0);
// False for a date out of the range years 100 to 9999.
bool Decoder(double Serie, int& Annee, int& Mois, int& Jour, int& Heure, int& Minute, int& Seconde);

// The stored text of a serial (to the second); empty for the empty date.
QString Texte(double Serie);
// The same text written into Tampon (19 ASCII characters, no terminator); returns its length,
// 0 for the empty date. For the binding of a value, which needs no QString.
int Ecrire(double Serie, char (&Tampon)[19]);

// Reads the stored form and the forms literals and users write:
// "yyyy-mm-dd[ hh:mm[:ss]]", "dd/mm/yyyy[ hh:mm[:ss]]", "dd-mm-yyyy[ hh:mm[:ss]]",
// "hh:mm[:ss]", Jet's #m/d/yyyy# form when MoisEnPremier is set.
bool Lire(const QString& Texte, double& Serie, bool MoisEnPremier = false);

// A serial of a date part overflowing its range as Jet allows it:
// month 13 is January of the next year, day 0 the last day of the month before.
// NaN for parts far outside any date.
double SerieNormalisee(qint64 Annee, qint64 Mois, qint64 Jour);

} // namespace JetDates
