#pragma once
// The relation trees of one database: every table taking part in a cascade is registered here by
// name with its node (TTableIntegrite). A table may be registered more than once: the first time
// under its own name, then under its name followed by "__2", "__3" ... (one node per other set of
// dependents or other referring fields). Names are compared without regard to case.
//
// A database's trees are built right after it is connected, by the code that opens it:
//
//     if (AutoriserGestionRelations(Base))
//         CreerIntegrites<TIntegritesD_COMPTA>(Base);
//
// and belong to the database from then on; closing the database frees them.
//
// The table dataset sends its deletions and its posts through SuppressionCascade and
// ModificationCascade: a table without registration is written by the engine alone; a registered
// one carries the deletion or the key change to its dependents, inside one transaction block
// (the caller's, or one opened and ended here: a failure rolls every table back).

#include "TStringList.h"
#include "U_ZUBCascades.h"
#include "U_ZUBDAL.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class TTableIntegrite;
class TZUBDataBase;
class TZUBDataSet;

class TIntegritesBase : public TCascadesBase {
public:
    // Raises "La base de données n'est pas connectée !" on a closed database.
    explicit TIntegritesBase(TZUBDataBase& ZUBDataBase);
    virtual ~TIntegritesBase();
    TIntegritesBase(const TIntegritesBase&) = delete;
    TIntegritesBase& operator=(const TIntegritesBase&) = delete;

    TZUBDataBase& DataBase() const { return FDataBase; }

    // The node registered under that name (any case); nullptr when none.
    TTableIntegrite* Relation(const QString& NomRelation) const;
    // The registration names in sorted order.
    QStringList ListeTablesIntegrite() const;

    // The table dataset's writes, carried through the trees (SuppressionCascade and
    // ModificationCascade below, on this database).
    void SuppressionCascade(TZUBDataSet& Table) override;
    void ModificationCascade(TZUBDataSet& Table, TStringList& ChampsModifies, TStringList& ChampsClePrimaireModifies,
                             const TValeursChamps& ValeurChamps) override;
    int Count() const { return static_cast<int>(FListeTablesIntegrite.size()); }

    // Builds and registers the node of NomRelation's table (the part before "__"), its key fields
    // and their types taken from the database's structure; Tables are its dependents, already
    // registered. A name registered twice is refused.
    TTableIntegrite& AjouterRelation(const QString& NomRelation, const QList<TTableIntegrite*>& Tables,
                                     const QString& ChampRenommeDetail = QString());

protected:
    // The node of a registration made earlier in the constructor; raises when there is none, so
    // that a tree declared out of order fails when it is built rather than when it is used.
    TTableIntegrite* R(const QString& NomRelation) const;
    // AjouterRelation with the dependents given by their registration names.
    void Declarer(const QString& NomRelation, const QStringList& Dependants = {}, const QString& ChampRenommeDetail = {});

private:
    struct TCompareSansCasse {
        bool operator()(const QString& a, const QString& b) const
        {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }
    };

    TZUBDataBase& FDataBase;
    std::map<QString, std::unique_ptr<TTableIntegrite>, TCompareSansCasse> FListeTablesIntegrite;
};

// Builds the trees of class TArbre on the database and hands them to it, replacing any former
// ones. A tree that fails to build leaves the database's trees as they were.
template <class TArbre>
TArbre& CreerIntegrites(TZUBDataBase& Base);

// ---- entry points of the database's cascades

// True when the database is connected; otherwise raises "La base de données n'est pas
// connectée !".
bool AutoriserGestionRelations(TZUBDataBase& Base);

// Deletes the current record of the table dataset and the rows depending on it. Each registration
// of the table (its name, then its name followed by "__2", "__3" ...) runs in turn.
void SuppressionCascade(TZUBDataBase& Base, TZUBDataSet& Table);

// Writes the changed fields of the current record of the table dataset and carries its key
// changes to the dependents. ChampsModifies: names of the changed fields; ChampsClePrimaireModifies:
// "FIELD=former value" for each changed key field; ValeurChamps: the new values by field
// position. The entries handled by the trees are taken out of both lists.
void ModificationCascade(TZUBDataBase& Base, TZUBDataSet& Table, TStringList& ChampsModifies,
                         TStringList& ChampsClePrimaireModifies, const TValeursChamps& ValeurChamps);

// ---- template body

void AttacherIntegrites(TZUBDataBase& Base, std::shared_ptr<TIntegritesBase> Integrites);

template <class TArbre>
TArbre& CreerIntegrites(TZUBDataBase& Base)
{
    auto arbre = std::make_shared<TArbre>(Base);
    TArbre& resultat = *arbre;
    AttacherIntegrites(Base, std::move(arbre));
    return resultat;
}
