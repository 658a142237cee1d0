// Cascade deletion and key change along a relation tree.
#include "U_Relations.h"

#include "SysUtils.h"
#include "TIndexDef.h"
#include "TField.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

const QString TTableIntegrite::SeparateurCle = QStringLiteral("£¤");

namespace {

// A condition with fewer values than fields would match more rows than designated.
[[noreturn]] void CleIncomplete(const QString& Table, const QString& Valeur)
{
    throw TZUBDALException(Format(QStringLiteral("Table \"%s\" : la valeur de clé \"%s\" ne renseigne pas tous les champs de la clé !"),
                                  {Table, Valeur}));
}

// A key value as the key texts hold it: Booleans "Vrai" or "Faux", texts without trailing blanks.
QString TexteCle(const TField& Champ)
{
    if (Champ.IsNull())
        return QString();
    if (Champ.DataType() == ftBoolean)
        return Champ.AsBoolean() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    return TrimRight(Champ.AsString());
}

} // namespace

TTableIntegrite::TTableIntegrite(const QString& NomBaseDeDonnees, const QString& NomTableTR, const QString& IndexTR,
                                 const QString& ChampRenommeDetailTR, const QList<TFieldType>& TypeChampsTR,
                                 const QList<TTableIntegrite*>& TablesTR)
    : FNomBase(NomBaseDeDonnees), FNomTable(NomTableTR), FIndexTable(IndexTR), FChampRenommeDetail(ChampRenommeDetailTR),
      FTypeChamps(TypeChampsTR), FListeTablesReliees(TablesTR)
{
}

// The key texts hold the parent's key when there is one, so the names follow it: own key fields
// without a parent, the parent's names under a parent, or FChampRenommeDetail when that is filled.
// With a parent keyed "A;B", a child renaming them "C;D" is matched on C and D, in that order.
QStringList TTableIntegrite::ChampsVus(const TTableIntegrite* Parent) const
{
    if (!Parent)
        return SplitFieldNames(FIndexTable);
    return SplitFieldNames(FChampRenommeDetail.isEmpty() ? Parent->FIndexTable : FChampRenommeDetail);
}

// Types go with the values, which are the parent's key values, even where the field names are the
// child's own.
const QList<TFieldType>& TTableIntegrite::TypesVus(const TTableIntegrite* Parent) const
{
    return Parent ? Parent->FTypeChamps : FTypeChamps;
}

// Texts are escaped for the engine that reads them: MySQL takes a backslash as an escape.
QString TTableIntegrite::Litteral(TFieldType Type, const QString& Valeur) const
{
    const bool texte = Type == ftString || Type == ftWideString || Type == ftMemo || Type == ftWideMemo;
    if (texte) {
        // If the database is not found or has no engine, the text takes the ValeurChamp path like
        // the other types.
        const TZUBDataBase* base = RechercherDataBase(FNomBase);
        if (base && base->Moteur() && TypeMoteurDe(*base->Moteur()) == TTypeMoteurZUB::MySQL)
            return ZUBValSQL::TexteMySQL(Valeur);
    }
    return ZUBValSQL::ValeurChamp(Type, Valeur);
}

// Key fields are matched by position. For fields A and B, the texts "1£¤x" and "2£¤y" give (A=1
// AND B=x) OR (A=2 AND B=y), each value being written by Litteral. Values beyond the last key
// field are ignored, and a field without a known type is treated as ftUnknown. An empty list gives
// an empty condition; Supprimer returns before that can happen.
QString TTableIntegrite::ClauseWhere(const QStringList& Valeurs, const TTableIntegrite* TableIntegriteParent) const
{
    const QStringList champs = ChampsVus(TableIntegriteParent);
    const QList<TFieldType>& types = TypesVus(TableIntegriteParent);
    if (champs.isEmpty())
        throw TZUBDALException(Format(QStringLiteral("Table \"%s\" : aucun champ de clé n'est décrit, la suppression en cascade est impossible !"),
                                      {FNomTable}));
    QStringList groupes;
    groupes.reserve(Valeurs.size());
    for (const QString& texte : Valeurs) {
        const QStringList valeurs = texte.split(SeparateurCle);
        if (valeurs.size() < champs.size())
            CleIncomplete(FNomTable, texte);
        QStringList paires;
        for (qsizetype i = 0; i < champs.size(); ++i)
            paires << champs[i] + u'=' + Litteral(i < types.size() ? types[i] : ftUnknown, valeurs[i]);
        groupes << u'(' + paires.join(QStringLiteral(" AND ")) + u')';
    }
    return groupes.join(QStringLiteral(" OR "));
}

void TTableIntegrite::Supprimer(const QStringList& ValeursASupp, const TTableIntegrite* TableIntegriteParent)
{
    if (ValeursASupp.isEmpty())
        return;
    // Built before this call deletes anything, so that an incomplete key text raises while this
    // table's dependents are still intact.
    const QString clause = ClauseWhere(ValeursASupp, TableIntegriteParent);
    if (!FListeTablesReliees.isEmpty()) {
        // Without a parent the texts already are this table's key and go down as they are; under a
        // parent, this table's own keys have to be read from its rows. That is also why its rows
        // are deleted last.
        if (!TableIntegriteParent)
            SupprimerDependants(ValeursASupp);
        else
            SupprimerDependantsParLots(clause);
    }
    ZUBBdd::Executer(FNomBase, Format(QStringLiteral("DELETE * FROM %s WHERE %s"), {FNomTable, clause}));
}

void TTableIntegrite::SupprimerDependants(const QStringList& Valeurs)
{
    for (TTableIntegrite* dependant : FListeTablesReliees)
        dependant->Supprimer(Valeurs, this);
}

// The dependents refer to this table's own key, which the parent's values do not give: the keys
// of the rows about to go are read first, a batch at a time.
void TTableIntegrite::SupprimerDependantsParLots(const QString& Clause)
{
    // The SELECT names the key fields in key order, so the values joined below form key texts that
    // ClauseWhere can split again.
    const QStringList champs = SplitFieldNames(FIndexTable);
    const QString requete = Format(QStringLiteral("SELECT %s FROM %s WHERE %s"), {champs.join(u','), FNomTable, Clause});
    std::unique_ptr<TZUBQuery> selection = ZUBBdd::CreerRequete(FNomBase, requete, true);
    QStringList lot;
    for (selection->First(); !selection->Eof(); selection->Next()) {
        QStringList valeurs;
        for (int i = 0; i < selection->FieldCount(); ++i)
            valeurs << TexteCle(selection->Fields(i));
        lot << valeurs.join(SeparateurCle);
        // With 450 rows, two batches of 200 are deleted during the reading and the last 50 after
        // the loop.
        if (lot.size() == TailleLot) {
            SupprimerDependants(lot);
            lot.clear();
        }
    }
    selection.reset();
    // The remainder is empty after exactly 200 or 400 rows, or when no row matched; Supprimer then
    // returns at once.
    SupprimerDependants(lot);
}

void TTableIntegrite::Modifier(const QString& ValeurOrigine, const QString& NouvelleValeur,
                               const TTableIntegrite* TableIntegriteParent)
{
    if (ValeurOrigine == NouvelleValeur)
        return;
    // Only the old text is checked against the number of key fields further down; equal separator
    // counts make nouvelles[i] a valid index as well.
    if (ValeurOrigine.count(SeparateurCle) != NouvelleValeur.count(SeparateurCle))
        throw TZUBDALException(QStringLiteral("Modification impossible : le nombre de données diffèrent"));
    const QStringList champs = ChampsVus(TableIntegriteParent);
    const QList<TFieldType>& types = TypesVus(TableIntegriteParent);
    const QStringList anciennes = ValeurOrigine.split(SeparateurCle);
    const QStringList nouvelles = NouvelleValeur.split(SeparateurCle);
    if (champs.isEmpty())
        throw TZUBDALException(Format(QStringLiteral("Table \"%s\" : aucun champ de clé n'est décrit, la modification en cascade est impossible !"),
                                      {FNomTable}));
    if (anciennes.size() < champs.size())
        CleIncomplete(FNomTable, ValeurOrigine);
    // For fields A and B, going from "1£¤x" to "1£¤z" sets A=1, B=z where (A=1 AND B=x): each key
    // field is written, changed or not.
    QStringList ensemble;
    QStringList condition;
    for (qsizetype i = 0; i < champs.size(); ++i) {
        const TFieldType type = i < types.size() ? types[i] : ftUnknown;
        ensemble << champs[i] + u'=' + Litteral(type, nouvelles[i]);
        condition << champs[i] + u'=' + Litteral(type, anciennes[i]);
    }
    ZUBBdd::Executer(FNomBase, Format(QStringLiteral("UPDATE %s SET %s WHERE %s"),
                                                  {FNomTable, ensemble.join(QStringLiteral(", ")),
                                                   u'(' + condition.join(QStringLiteral(" AND ")) + u')'}));
    // Called with a parent, this node has just updated its referring fields, and the change stops
    // here; its own dependents are left alone.
    if (TableIntegriteParent)
        return;
    for (TTableIntegrite* dependant : FListeTablesReliees)
        dependant->Modifier(ValeurOrigine, NouvelleValeur, this);
}
