#pragma once
// The bulk writer of a synchronisation: rows of one table added in a transaction block as fast as
// the engine allows. On the file engines each row goes through one prepared statement, bound; on
// the server the rows are sent as multi-row INSERT statements. Also the SQL literal of a value,
// for the statements written as text.

#include "Variant.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

class TZUBDataBase;
class TZUBDataSet;

using TColonnes = QList<std::pair<const char*, Variant>>;

// A value as a literal of the Jet dialect, which every engine adapts.
QString LitteralSQL(const Variant& Valeur);

class TInsertionEnMasse {
public:
    TInsertionEnMasse(TZUBDataBase& Base, const QString& Table);
    ~TInsertionEnMasse();
    TInsertionEnMasse(const TInsertionEnMasse&) = delete;
    TInsertionEnMasse& operator=(const TInsertionEnMasse&) = delete;

    // Every row of one writer has the same columns, in the same order.
    void Ajouter(const TColonnes& Colonnes);
    // Sends what is still waiting; call before the block ends.
    void Terminer();

    static constexpr int LignesParInstruction = 500;

private:
    void PreparerJeuDeDonnees(const TColonnes& Colonnes);

    TZUBDataBase& FBase;
    QString FTable;
    bool FPreparee;
    std::unique_ptr<TZUBDataSet> FJeu;
    // The values of the row being added, kept from row to row for their storage.
    QList<Variant> FValeurs;
    // On the server: the statement being filled and its number of rows.
    QString FInstruction;
    int FNbLignes = 0;
};
