#pragma once
// A reading that server-only code writes in the server's own dialect, sent as it is on the
// session of a database of the MySQL engine and read from the server's result. The dataset road
// (ZUBBdd::CreerRequete) translates the text from Jet twice and makes a field per column: for a
// row of a few numbers that costs several times the round trip itself. Only for texts the Jet
// translation leaves as they are (no brackets, TOP, DATESERIAL, "= NULL", "= TRUE", quotes).

#include <QString>

#include <memory>

class TResultatMySQL;
class TZUBDataBase;

namespace LectureDirecteMySQL {

// The result of Requete on Base's session (connected first when it is not); null when Base is not
// on the MySQL engine (a web service's database, a file), whose readings take the dataset road.
// A failure raises as the dataset road's does.
std::unique_ptr<TResultatMySQL> Lire(TZUBDataBase& Base, const QString& Requete);

// A column of the current row as an integer; 0 for NULL. Raises on any other text.
qint64 Entier(const TResultatMySQL& Resultat, int Colonne);

} // namespace LectureDirecteMySQL
