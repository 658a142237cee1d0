#pragma once
// What the database helper's files share: the check of names placed into statements, and the
// queries opened for a single answer.

#include <QString>

#include <memory>

class TZUBDataBase;
class TZUBQuery;

namespace ZUBBddOutils {

// The name as it is when it is a plain table or column name (letters, digits, "_", "$", ".");
// otherwise TZUBDALException naming it, so that no text can end the name and add SQL.
QString Nom(const QString& Nom);
// The database of the alias, or TZUBDALException "Base de données \"%s\" manquante !".
TZUBDataBase& BaseDeLAlias(const QString& Alias);
// Queries opened for an answer: on the alias with the parameter check, on the object.
std::unique_ptr<TZUBQuery> Ouvrir(const QString& BDD, const QString& Requete);
std::unique_ptr<TZUBQuery> Ouvrir(TZUBDataBase& Base, const QString& Requete);

} // namespace ZUBBddOutils
