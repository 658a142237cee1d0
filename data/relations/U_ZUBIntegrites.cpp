// The registry of a database's relation trees.
#include "U_ZUBIntegrites.h"

#include "SysUtils.h"
#include "TIndexDef.h"
#include "U_Relations.h"
#include "U_ZUBDataBase.h"

TIntegritesBase::TIntegritesBase(TZUBDataBase& ZUBDataBase) : FDataBase(ZUBDataBase)
{
    // Raising in the base constructor stops a derived tree before its first Declarer, which reads
    // key fields and their types from the database's structure.
    FDataBase.VerifierConnectee();
}

// Defined here because the header only forward-declares TTableIntegrite, and destroying the map's
// unique_ptr nodes needs the complete type.
TIntegritesBase::~TIntegritesBase() = default;

TTableIntegrite* TIntegritesBase::Relation(const QString& NomRelation) const
{
    const auto it = FListeTablesIntegrite.find(NomRelation);
    return it == FListeTablesIntegrite.end() ? nullptr : it->second.get();
}

QStringList TIntegritesBase::ListeTablesIntegrite() const
{
    QStringList noms;
    for (const auto& [nom, noeud] : FListeTablesIntegrite)
        noms << nom;
    return noms;
}

TTableIntegrite* TIntegritesBase::R(const QString& NomRelation) const
{
    TTableIntegrite* noeud = Relation(NomRelation);
    if (!noeud)
        throw TZUBDALException(Format(QStringLiteral("Relation \"%s\" non déclarée avant ses tables mères !"), {NomRelation}));
    return noeud;
}

void TIntegritesBase::Declarer(const QString& NomRelation, const QStringList& Dependants, const QString& ChampRenommeDetail)
{
    QList<TTableIntegrite*> noeuds;
    for (const QString& nom : Dependants)
        noeuds << R(nom);
    AjouterRelation(NomRelation, noeuds, ChampRenommeDetail);
}

TTableIntegrite& TIntegritesBase::AjouterRelation(const QString& NomRelation, const QList<TTableIntegrite*>& Tables,
                                                  const QString& ChampRenommeDetail)
{
    if (Relation(NomRelation))
        throw TZUBDALException(Format(QStringLiteral("Relation \"%s\" déjà déclarée !"), {NomRelation}));
    // "ECRITURE__2" has its suffix at 8, so the structure is read for "ECRITURE" while the map
    // keeps the full name; without "__" the index is -1 and the name is the table.
    const qsizetype suffixe = NomRelation.indexOf(QStringLiteral("__"));
    const QString table = suffixe < 0 ? NomRelation : NomRelation.left(suffixe);
    const QString cle = FDataBase.ObtenirChampsClePrimaire(table);
    QList<TFieldType> types;
    for (const QString& champ : SplitFieldNames(cle))
        types << FDataBase.ObtenirTypeChamp(table, champ);
    // A table without key fields still gets one type, so the node never receives an empty list.
    if (types.isEmpty())
        types << ftUnknown;
    auto noeud = std::make_unique<TTableIntegrite>(FDataBase.DatabaseName(), table, cle, ChampRenommeDetail, types, Tables);
    // Taken before the move empties noeud; the reference stays valid because the map takes over
    // the same heap object.
    TTableIntegrite& resultat = *noeud;
    FListeTablesIntegrite.emplace(NomRelation, std::move(noeud));
    return resultat;
}

void AttacherIntegrites(TZUBDataBase& Base, std::shared_ptr<TIntegritesBase> Integrites)
{
    // The plain pointer must be read first: arguments are evaluated in no fixed order, so calling
    // get() beside std::move could yield nullptr.
    TIntegritesBase* arbres = Integrites.get();
    Base.SetRelationsIntegrites(std::move(Integrites), arbres);
}

bool AutoriserGestionRelations(TZUBDataBase& Base)
{
    Base.VerifierConnectee();
    return true;
}
