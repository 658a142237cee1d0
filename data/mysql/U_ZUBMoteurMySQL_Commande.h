#pragma once
// The prepared statement of the MySQL engine's parametrised writes. The statement names its
// parameters ":NAME"; each is bound, by name, to the value of the same name, so no value ever
// enters the statement text. A statement run again with the same text (case ignored) on the same
// session reuses its preparation.

#include "U_ZUBDAL.h"

#include <QString>

#include <vector>

struct st_mysql_stmt;
class TZUBConnexionMySQL;

class TCommandeMySQL {
public:
    TCommandeMySQL() = default;
    ~TCommandeMySQL();
    TCommandeMySQL(const TCommandeMySQL&) = delete;
    TCommandeMySQL& operator=(const TCommandeMySQL&) = delete;

    // Prepares the statement when its text or the session changed, binds the values and runs it.
    void Executer(TZUBConnexionMySQL& Connexion, const TZUBQueryInfos& QueryInfos);

    // The text with every ":NAME" outside quoted strings replaced by "?", and the names in order.
    static QString TexteAvecMarques(const QString& Requete, QStringList& Noms);
    // Rows the last run wrote, and the counter value it stored (0: none).
    qint64 LignesEcrites() const;
    quint64 IdentifiantInsere() const;

private:
    void Preparer(TZUBConnexionMySQL& Connexion, const TZUBQueryInfos& QueryInfos);
    void Liberer();

    st_mysql_stmt* FCommande = nullptr;
    QString FTexte;
    quint64 FGeneration = 0;
    // For each parameter of the statement, the position of its value in the caller's list.
    std::vector<int> MappageCommand;
};

// A parametrised write of the engine's callers: the text adapted to MySQL once, and its
// prepared statement.
struct TCommandeParametree {
    QString Texte;
    TCommandeMySQL Commande;
};

