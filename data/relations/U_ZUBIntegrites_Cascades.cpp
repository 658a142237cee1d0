// The cascade entry points through which the table dataset writes its deletions and its posts.
#include "U_ZUBIntegrites.h"

#include "SysUtils.h"
#include "TField.h"
#include "TIndexDef.h"
#include "U_ZUBCascades.h"
#include "U_Relations.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBTable.h"

#include <optional>

namespace {

// The first registration of the table in the database's trees, nullptr when none.
TTableIntegrite* PremiereRelation(TZUBDataBase& Base, const QString& Table)
{
    const TIntegritesBase* arbres = Base.RelationsIntegrites();
    return arbres ? arbres->Relation(Table) : nullptr;
}

// The registration after number Numero (1 being the table's own name), nullptr when none.
TTableIntegrite* RelationSuivante(TZUBDataBase& Base, const QString& Table, int Numero)
{
    return Base.RelationsIntegrites()->Relation(Table + QStringLiteral("__") + QString::number(Numero + 1));
}

// A value as the key texts hold it: Booleans "Vrai" or "Faux", texts without trailing blanks.
QString TexteCleCascade(const Variant& Valeur, TFieldType Type)
{
    if (Valeur.IsNull() || Valeur.IsEmpty())
        return QString();
    if (Type == ftBoolean)
        return Valeur.AsBoolean() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    return TrimRight(Valeur.AsString());
}

// The new value of a field: the one given for its position, else the field's own.
QString NouvelleValeur(TZUBDataSet& Table, const QString& Champ, const TValeursChamps& ValeurChamps)
{
    const TField& champ = Table.FieldByName(Champ);
    const int position = champ.Index();
    const bool donnee = position < ValeurChamps.size() && !ValeurChamps[position].IsEmpty();
    return TexteCleCascade(donnee ? ValeurChamps[position] : champ.Value(), champ.DataType());
}

// Takes the former value of a changed key field out of the list.
QString PrendreAncienneValeur(TStringList& ChampsClePrimaireModifies, const QString& Champ)
{
    for (int i = 0; i < ChampsClePrimaireModifies.Count(); ++i) {
        if (ChampsClePrimaireModifies.Names(i).compare(Champ, Qt::CaseInsensitive) != 0)
            continue;
        const QString valeur = ChampsClePrimaireModifies.ValueFromIndex(i);
        ChampsClePrimaireModifies.Delete(i);
        return valeur;
    }
    throw TZUBDALException(QStringLiteral("Valeur de la clé primaire introuvable !"));
}

int IndexChamp(const TStringList& Liste, const QString& Champ)
{
    for (int i = 0; i < Liste.Count(); ++i)
        if (Liste[i].compare(Champ, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void SuppressionCascade(TZUBDataBase& Base, TZUBDataSet& Table)
{
    const QString nom = UpperCase(Table.NomTable(false));
    TTableIntegrite* noeud = PremiereRelation(Base, nom);
    if (!noeud) {
        SupprimerParMoteur(Base, Table);
        return;
    }
    TZUBBlocTransactionnel bloc(Base);
    for (int numero = 1; noeud; noeud = RelationSuivante(Base, nom, numero++)) {
        QString cle = ChaineClePrimaire(Table, noeud->IndexTable());
        cle.chop(TTableIntegrite::SeparateurCle.size());
        noeud->Supprimer({cle});
    }
    bloc.Valider();
}

// The engine writes the fields other than the changed key after the trees renamed the key, so
// that its statement, addressed by the new key, finds the row on every engine.
void ModificationCascade(TZUBDataBase& Base, TZUBDataSet& Table, TStringList& ChampsModifies,
                         TStringList& ChampsClePrimaireModifies, const TValeursChamps& ValeurChamps)
{
    const QString nom = UpperCase(Table.NomTable(false));
    TTableIntegrite* noeud = PremiereRelation(Base, nom);
    if (!noeud) {
        ModifierParMoteur(Base, Table, ChampsModifies, ChampsClePrimaireModifies, ValeurChamps);
        return;
    }
    QStringList anciennes;
    QStringList nouvelles;
    bool cleModifiee = false;
    std::optional<TZUBBlocTransactionnel> bloc;
    for (int numero = 1; noeud; noeud = RelationSuivante(Base, nom, numero++)) {
        for (const QString& champ : SplitFieldNames(noeud->IndexTable())) {
            const QString nouvelle = NouvelleValeur(Table, champ, ValeurChamps);
            const int position = IndexChamp(ChampsModifies, champ);
            if (position < 0) {
                anciennes << nouvelle;
                nouvelles << nouvelle;
                continue;
            }
            cleModifiee = true;
            anciennes << PrendreAncienneValeur(ChampsClePrimaireModifies, champ);
            nouvelles << nouvelle;
            ChampsModifies.Delete(position);
        }
        if (!cleModifiee)
            continue;
        if (!bloc)
            bloc.emplace(Base);
        noeud->Modifier(anciennes.join(TTableIntegrite::SeparateurCle), nouvelles.join(TTableIntegrite::SeparateurCle));
    }
    if (!ChampsModifies.IsEmpty())
        ModifierParMoteur(Base, Table, ChampsModifies, ChampsClePrimaireModifies, ValeurChamps);
    if (bloc)
        bloc->Valider();
}

void TIntegritesBase::SuppressionCascade(TZUBDataSet& Table)
{
    ::SuppressionCascade(FDataBase, Table);
}

void TIntegritesBase::ModificationCascade(TZUBDataSet& Table, TStringList& ChampsModifies,
                                          TStringList& ChampsClePrimaireModifies, const TValeursChamps& ValeurChamps)
{
    ::ModificationCascade(FDataBase, Table, ChampsModifies, ChampsClePrimaireModifies, ValeurChamps);
}
