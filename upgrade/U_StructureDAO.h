#pragma once
// The structure of a Jet file as the upgrade changes it, the way DAO offers it: table
// definitions with their fields and indexes, the relations of the base, and the changes the
// scripts and steps make (new text field, new index, renamed field or table, a field's default
// value, required and zero-length properties, relations with cascades). A Jet file being a SQLite
// file here, a change SQLite has no statement for rebuilds the table: every change is made
// whole in one transaction or not at all, and the rows, indexes and other tables' links are kept.
//
// A Jet text field whose zero length is not allowed carries the check "<field> <> ''"; a relation
// is a named foreign key of its foreign table with cascading update and delete. Every failure
// raises EDatabaseError with a French message, but a failure of the file's storage (a full disk,
// an input/output error: TZUBDALTransactionPerdue), which is not the change's own. One object per
// open file; main thread.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class JetConnexion;

class TStructureDAO {
public:
    struct TRelation {
        QString Nom;
        QString Table;           // the table whose key is referenced
        QString TableEtrangere;  // the table holding the foreign key
        QList<std::pair<QString, QString>> Champs;  // (field of Table, field of TableEtrangere)
    };

    // Opens the file; EDatabaseError when it is missing or cannot be opened.
    explicit TStructureDAO(const QString& Fichier);
    ~TStructureDAO();
    TStructureDAO(const TStructureDAO&) = delete;
    TStructureDAO& operator=(const TStructureDAO&) = delete;

    const QString& Fichier() const { return FFichier; }
    void Close();

    // ---- collections (names compared without case; -1 when absent)
    QStringList TableDefs();
    int IndiceTable(const QString& Table);
    QStringList Champs(const QString& Table);
    int IndiceChamp(const QString& Table, const QString& Champ);
    QStringList Index(const QString& Table);
    int IndiceIndex(const QString& Table, const QString& Index);
    QList<TRelation> Relations();
    int IndiceRelation(const QString& Nom);
    // The field's properties as they stand (for checks and tests).
    struct TProprietesChamp {
        QString Type;        // declared type, "VARCHAR(20) COLLATE JET" ...
        QString Defaut;      // the default clause's value as written, empty when none
        bool Requis = false;
        bool VideAutorise = true;
    };
    TProprietesChamp Proprietes(const QString& Table, const QString& Champ);

    // The version the file's VERSION table holds; 0 when it holds none.
    int VersionStockee();

    // ---- statements and changes
    // Runs a Jet-dialect statement.
    void Execute(const QString& RequeteJet);
    // Runs Jet-dialect statements in one transaction: all of them or none.
    void ExecuteBloc(const QStringList& RequetesJet);
    void RenommerChamp(const QString& Table, const QString& Champ, const QString& NouveauNom);
    void RenommerTable(const QString& Table, const QString& NouveauNom);
    // DefaultValue is a DAO default expression: a number, "Vrai"/"Faux" (or True/False, Oui/Non,
    // Yes/No), a text between double quotes, or empty for none.
    void ModifierChamp(const QString& Table, const QString& Champ, const QString& DefaultValue, bool Requis,
                       bool VideAutorise);
    // Adds a text field of that size when absent; "PAS_DE_VALEUR_PAR_DEFAUT" sets no default.
    void AjouterChampTexte(const QString& Table, const QString& Champ, int Taille, const QString& DefaultValue,
                           bool VideAutorise, bool Requis);
    void CreerIndex(const QString& Table, const QString& Nom, bool Primaire, const QStringList& Champs);
    void SupprimerIndex(const QString& Table, const QString& Nom);
    // A relation with cascading update and delete: Table's fields referenced by TableEtrangere's.
    void CreerRelation(const TRelation& Relation);
    void SupprimerRelation(const QString& Nom);

private:
    JetConnexion& Connexion();
    QString Requete1(const QString& Sql);
    void ExecuterSQLite(const QString& Sql);
    QString NomExact(const QString& Table);
    // Rebuilds a table whose column and constraint definitions Modifier changes, in one
    // transaction with foreign keys checked at the end.
    void Reconstruire(const QString& Table, const std::function<void(QStringList& Elements)>& Modifier);

    QString FFichier;
    std::unique_ptr<JetConnexion> FConnexion;
};
