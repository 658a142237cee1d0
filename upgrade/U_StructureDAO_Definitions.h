#pragma once
// Reading and editing the SQLite text of a table definition ("CREATE TABLE t (...)"), for the
// structure changes SQLite makes by rebuilding the table. Quoted names and texts, bracketed names
// and nested parentheses are kept whole.

#include <QList>
#include <QString>
#include <QStringList>

namespace DefinitionsSQL {

struct TJeton {
    enum TGenre { Mot, Nom, Chaine, Groupe, Autre };
    TGenre Genre = Autre;
    QString Texte;
    bool Est(const char* MotCle) const { return Genre == Mot && Texte.compare(QLatin1String(MotCle), Qt::CaseInsensitive) == 0; }
};

QList<TJeton> Jetons(const QString& Texte);
QString Assembler(const QList<TJeton>& Jetons);
// A name unquoted ("x", [x], `x` give x).
QString SansGuillemets(const QString& Nom);
QString Citer(const QString& Nom);

// The column and constraint definitions between the outer parentheses; false when the text has
// none.
bool Elements(const QString& Creation, QStringList& Resultat);
QString NomElement(const QString& Element);
bool EstContrainteTable(const QString& Element);

// A column definition cut into its name, its type and its constraint clauses.
struct TColonne {
    QString Nom;
    QString Type;
    QStringList Clauses;  // each whole, "CONSTRAINT x CHECK (...)" included
};
TColonne LireColonne(const QString& Element);
QString EcrireColonne(const TColonne& Colonne);

// The clause's first keyword after an optional "CONSTRAINT name" (upper-cased).
QString GenreClause(const QString& Clause);
QString NomContrainte(const QString& Clause);

// The DAO default-value expression as an SQLite default literal; false when it is none of the
// forms the suite writes.
bool LitteralDefaut(const QString& DefaultValue, QString& Litteral, bool& Aucun);

// A foreign-key constraint of a table: its name (empty when unnamed), its columns, the
// referenced table and its columns; false for any other element.
bool LireCleEtrangere(const QString& Element, QString& Nom, QStringList& Colonnes, QString& Reference,
                      QStringList& ColonnesReference);

} // namespace DefinitionsSQL
