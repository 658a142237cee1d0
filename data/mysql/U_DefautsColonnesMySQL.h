#pragma once
// An INSERT of held rows sent without the columns whose literal, in every row, is the column's
// default on the server: the server then stores that very default, and parses less. Each table's
// defaults are read from INFORMATION_SCHEMA once per session and kept until any connection of the
// process sends a statement that could change a table's columns.
//
// A column is left out only when its default and its literals are fully understood: a quoted
// default of a text or date column against a quoted literal of the same decoded text; a plain
// number default of a numeric column against a plain number (or TRUE/FALSE) of the same exact
// value; a NULL default of a nullable column against NULL. Any other default (none, an expression,
// an auto-increment or generated column), any other literal, or a statement of another shape keeps
// the column, or the whole statement as it was.
//
// A table's defaults are not read again on a schema that this process found holding the same
// columns as one they were read on (TMaintenanceSchemasSQL::DefautsConnus): they are taken from
// that reading.

#include <QString>
#include <QStringView>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class TZUBConnexionMySQL;

class TDefautsColonnesMySQL {
public:
    // The default of a column as far as a literal can be compared with it.
    struct TDefaut {
        enum class TGenre { Aucun, Texte, Nombre, Null };
        TGenre Genre = TGenre::Aucun;
        QString Valeur;  // the decoded text, or the canonical number
    };
    // A table's columns' defaults, by upper-cased column name.
    using TDefautsTable = std::unordered_map<QString, TDefaut>;
    // What INFORMATION_SCHEMA.COLUMNS tells of a column (Defaut null: SQL NULL).
    static TDefaut DefautLu(const QString& Defaut, bool DefautNull, const QString& Nullable, const QString& Extra,
                            const QString& Type);

    // The INSERT without the columns every row gives their default; the statement itself when
    // none can go. Reads the table's defaults on the connection (its lock held) when not known.
    QString Alleger(TZUBConnexionMySQL& Connexion, const QString& Instruction);

    // Where the literals of a row "(a,b,…)" its maker wrote start, counted back from the row's end:
    // a caller may since have put another plain literal (a number, a truth, a key expression, none
    // with a comma) in place of one of the first Simples, which moves what comes before the later
    // ones but not what comes after. Those first ones are found again by their commas.
    struct TBornes {
        std::vector<qsizetype> DepuisFin;
        int Simples = 0;
    };
    // A held row, with the places of its literals when its maker gave them.
    struct TLigne {
        QStringView Texte;
        const TBornes* Bornes = nullptr;
    };
    // What Alleger makes of Entete followed by the rows joined by ", ", without reading the rows
    // again where their places are given and agree with the text (a row without them, or whose
    // places do not fall on its commas, is read as Alleger reads it).
    QString Alleger(TZUBConnexionMySQL& Connexion, const QString& Entete, const std::vector<TLigne>& Lignes);

    // Every text a connection sends passes here: one that is not only plain readings, writes,
    // savepoints and transaction ends makes every connection's defaults be read again (true).
    static bool NoterEnvoi(QStringView Requete);
    // A mark that moves whenever NoterEnvoi says true: what was read of a table's columns while it
    // kept its value still holds.
    static quint64 Epoque();

private:
    struct TEntete {
        QString Texte;                          // "INSERT INTO `T` (`a`,`b`) VALUES "
        std::vector<std::pair<qsizetype, qsizetype>> Noms;  // each name's place in Texte
        qsizetype FinTable = 0;                 // Texte up to the list of names
        std::vector<TDefaut> Defauts;           // by name, in the head's order
        // The last literal judged in each column and whether it was the default: a held row's
        // literals taken from its model are the same from row to row, judged once.
        std::vector<QString> Derniers;
        std::vector<signed char> DerniersDefaut;  // -1: none judged yet
    };
    TEntete* Entete(TZUBConnexionMySQL& Connexion, QStringView Instruction);
    // The head of the statement, its defaults known, or null when nothing of it can go.
    TEntete* EnteteAllegeable(TZUBConnexionMySQL& Connexion, QStringView Instruction);
    // The statement from the head and its rows' literals (Colonnes a row), read from rows of
    // TailleLignes characters in all, the columns every row gives its default left out; empty
    // when none can go.
    QString SansDefauts(TEntete& Entete, const std::vector<QStringView>& Litteraux, qsizetype TailleLignes);
    bool EstLeDefaut(TEntete& Entete, std::size_t Colonne, QStringView Litteral);
    const std::unordered_map<QString, TDefaut>& Table(TZUBConnexionMySQL& Connexion, const QString& Nom);
    void Valider(const TZUBConnexionMySQL& Connexion);

    const TZUBConnexionMySQL* FConnexion = nullptr;
    quint64 FGeneration = 0;
    quint64 FEpoque = 0;
    // By upper-cased table name: each column's default, by upper-cased name.
    std::map<QString, std::unordered_map<QString, TDefaut>> FTables;
    // The heads met, with their columns' defaults: a statement starting with a head's text has
    // that head.
    std::vector<std::unique_ptr<TEntete>> FEntetes;
};
