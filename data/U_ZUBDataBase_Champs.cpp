// The fields, default values and indexes a dataset takes from its database's structure.
#include "U_ZUBDataBase.h"

#include "SysUtils.h"
#include "TIndexDef.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataSet.h"

#include <mutex>

namespace {

struct TClasseChamp {
    TFieldType Type;
    bool AvecTaille;
    TZUBClasseChamp ClasseSQLite;
};

TClasseChamp ClasseDe(TFieldType Type, int Taille)
{
    switch (Type) {
    case ftString:
    case ftWideString:
        return Taille < 256 ? TClasseChamp{Type, true, TZUBClasseChamp::Standard}
                            : TClasseChamp{ftWideMemo, true, TZUBClasseChamp::Standard};
    case ftSmallint:
    case ftWord:
    case ftBoolean:
    case ftCurrency:
    case ftAutoInc:
    case ftBlob:
    case ftLargeint:
        return {Type, false, TZUBClasseChamp::Standard};
    case ftInteger: return {ftInteger, false, TZUBClasseChamp::IntegerSQLite};
    case ftFloat:
    case ftBCD: return {ftFloat, false, TZUBClasseChamp::Standard};
    case ftDate:
    case ftDateTime: return {ftDateTime, false, TZUBClasseChamp::Standard};
    case ftWideMemo: return {ftWideMemo, true, TZUBClasseChamp::WideMemoSQLite};
    default: break;
    }
    throw TZUBDALException(QStringLiteral("Type de donnée non géré !"));
}

QString NomPourMessage(const TZUBDataSet& ZUBDataSet, const QString& Table)
{
    return ZUBDataSet.Name.isEmpty() ? Table : ZUBDataSet.Name;
}

// The default expression of a field from the structure's DEFAUT; "NULL" says the default is null.
QString ExpressionParDefaut(TFieldType Type, const QString& Defaut)
{
    if (Type == ftBoolean)
        return UpperCase(Defaut) == u"VRAI" ? QStringLiteral("True") : QStringLiteral("False");
    if (Defaut.isEmpty() || UpperCase(Defaut) == u"NULL")
        return QStringLiteral("NULL");
    if (Defaut == u"\"\"")
        return QString();
    // The file writes decimals with "." as SQL does, while a new record reads its default as a
    // text in the process format: "15.5" becomes "15,5".
    if (Type == ftFloat || Type == ftCurrency) {
        TFormatSettings point = FormatSettings();
        point.DecimalSeparator = u'.';
        double valeur = 0;
        if (TryStrToFloat(Defaut, valeur, point))
            return FloatToStr(valeur);
    }
    return Defaut;
}

} // namespace

TField& TZUBDataBase::CreerChamp(TMemDataSet& _DataSet, TFieldType TypeChamp, const QString& Libelle,
                                 const QString& Nom, int Taille, bool ChampVisible, bool Requis)
{
    const TClasseChamp classe = ClasseDe(TypeChamp, Taille);
    TField& champ = _DataSet.AddField(Nom, classe.Type, classe.AvecTaille ? Taille : 0, Requis);
    champ.DisplayLabel = Libelle;
    champ.Visible = ChampVisible;
    const bool sqlite = FMoteur && TypeMoteurDe(*FMoteur) == TTypeMoteurZUB::SQLite;
    if (auto* zub = dynamic_cast<TZUBDataSet*>(&_DataSet))
        zub->DefinirClasseChamp(Nom, sqlite ? classe.ClasseSQLite : TZUBClasseChamp::Standard);
    return champ;
}

void TZUBDataBase::CreerChampDecrit(TZUBDataSet& ZUBDataSet, const TLigneStructure& Ligne, bool Visible)
{
    CreerChamp(ZUBDataSet, ObtenirTypeChamp(Ligne.Type), Ligne.Champ, Ligne.Champ, StrToIntDef(Trim(Ligne.Taille), 0),
               Visible, false);
}

void TZUBDataBase::CreerChampsPersistantsTable(TZUBDataSet& ZUBDataSet)
{
    const QString table = TableDe(ZUBDataSet);
    std::lock_guard verrou(SCStructure);
    const QList<const TLigneStructure*> lignes = Structure().ChampsTable(table);
    if (lignes.isEmpty())
        throw TZUBDALException(Format(QStringLiteral("Table \"%s\" inexistante dans la base de données !"), {table}));
    for (const TLigneStructure* ligne : lignes)
        CreerChampDecrit(ZUBDataSet, *ligne, true);
}

void TZUBDataBase::CreerChampsPersistantsTable(TZUBDataSet& ZUBDataSet, const QStringList& Champs)
{
    const QString table = TableDe(ZUBDataSet);
    std::lock_guard verrou(SCStructure);
    for (const QString& nom : Champs) {
        const TLigneStructure* ligne = Structure().Champ(table, UpperCase(nom));
        if (!ligne)
            throw TZUBDALException(Format(QStringLiteral("%s: Champ '%s' non trouvé."), {NomPourMessage(ZUBDataSet, table), nom}));
        CreerChampDecrit(ZUBDataSet, *ligne, true);
    }
}

void TZUBDataBase::CreerChampsPersistantsTable(TZUBDataSet& ZUBDataSet, const TStringList& ListeChamps)
{
    const QString table = TableDe(ZUBDataSet);
    // Items may themselves hold several names separated by ";" or ",".
    const QStringList noms = SplitFieldNames(UpperCase(ListeChamps.ToStringList().join(u',')));
    std::lock_guard verrou(SCStructure);
    for (const QString& nom : noms)
        if (const TLigneStructure* ligne = Structure().Champ(table, nom))
            CreerChampDecrit(ZUBDataSet, *ligne, true);
}

void TZUBDataBase::AjouterChampsIndexInvisible(TZUBDataSet& ZUBDataSet, const QString& Table)
{
    const QString table = TableDe(ZUBDataSet, Table);
    std::lock_guard verrouIndex(SCIndex);
    std::lock_guard verrouStructure(SCStructure);
    for (const TLigneIndex* index : Structure().IndexTable(table))
        for (const QString& nom : SplitFieldNames(index->Champs)) {
            if (ZUBDataSet.FindField(nom))
                continue;
            if (const TLigneStructure* ligne = Structure().Champ(table, nom))
                CreerChampDecrit(ZUBDataSet, *ligne, false);
        }
}

void TZUBDataBase::AjouterChampsClePrimaireInvisible(TZUBDataSet& ZUBDataSet, const QString& Table)
{
    const QString table = TableDe(ZUBDataSet, Table);
    std::lock_guard verrouIndex(SCIndex);
    std::lock_guard verrouStructure(SCStructure);
    const TLigneIndex* index = IndexClePrimaire(table);
    if (!index)
        throw TZUBDALException(Format(QStringLiteral("Pas de clé primaire trouvée dans la table: \"%s\" !"), {table}));
    for (const QString& nom : SplitFieldNames(index->Champs)) {
        if (ZUBDataSet.FindField(nom))
            continue;
        const TLigneStructure* ligne = Structure().Champ(table, nom);
        if (!ligne)
            throw TZUBDALException(Format(QStringLiteral("Le champ \"%s\" de la table \"%s\" n'existe pas dans la structure !"),
                                          {nom, table}));
        CreerChampDecrit(ZUBDataSet, *ligne, false);
    }
}

void TZUBDataBase::AjouterIndex(TZUBDataSet& ZUBDataSet, const QString& Table, bool DeclarerPropUnique)
{
    const QString table = TableDe(ZUBDataSet, Table);
    std::lock_guard verrouIndex(SCIndex);
    std::lock_guard verrouStructure(SCStructure);
    for (const TLigneIndex* index : Structure().IndexTable(table)) {
        if (const TIndexDef* declare = ZUBDataSet.FindIndexDef(index->Index))
            if (!SameFieldList(declare->Fields, index->Champs))
                ZUBDataSet.DeleteIndex(declare->Name);
        if (ZUBDataSet.FindIndexDef(index->Index))
            continue;
        const QStringList champs = SplitFieldNames(index->Champs);
        const QStringList tris = index->Tri.split(u';');
        bool complet = true;
        QStringList descendants;
        for (qsizetype i = 0; i < champs.size(); ++i) {
            const TField* champ = ZUBDataSet.FindField(champs[i]);
            if (!champ) {
                complet = false;
                break;
            }
            // A Boolean field is never sorted in descending order.
            if (tris.value(i) == u"D" && champ->DataType() != ftBoolean)
                descendants.append(champs[i]);
        }
        if (!complet)
            continue;
        TIndexOptions options = descendants.isEmpty() ? 0 : ixDescending;
        if (index->Prop == u"P")
            options |= ixPrimary;
        if (DeclarerPropUnique && (index->Prop == u"P" || index->Prop == u"U"))
            options |= ixUnique;
        ZUBDataSet.AddIndex(index->Index, index->Champs, options, descendants.join(u';'));
    }
}

void TZUBDataBase::AjouterValeursParDefaut(TZUBDataSet& ZUBDataSet)
{
    const QString table = TableDe(ZUBDataSet);
    std::lock_guard verrou(SCStructure);
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i) {
        TField& champ = ZUBDataSet.Fields(i);
        if (const TLigneStructure* ligne = Structure().Champ(table, champ.FieldName()))
            champ.DefaultExpression = ExpressionParDefaut(champ.DataType(), ligne->Defaut);
    }
}

void TZUBDataBase::AttribuerTailleChamps(TZUBDataSet& ZUBDataSet)
{
    const QString table = TableDe(ZUBDataSet);
    std::lock_guard verrou(SCStructure);
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i) {
        const TField& champ = ZUBDataSet.Fields(i);
        if (ZUBDataSet.EstChampCalcule(champ))
            continue;
        const TLigneStructure* ligne = Structure().Champ(table, champ.FieldName());
        if (!ligne)
            throw TZUBDALException(Format(QStringLiteral("%s: Champ '%s' non trouvé."),
                                          {NomPourMessage(ZUBDataSet, table), champ.FieldName()}));
        const int taille = StrToIntDef(Trim(ligne->Taille), 0);
        if (champ.Size() == taille)
            continue;
        if (!ZUBDataSet.AutoTailleChamp())
            throw TZUBDALException(Format(QStringLiteral("Champ persistant \"%s\" a une taille incorrecte !"), {champ.FieldName()}));
        // Re-creating the field ends the life of `champ`: its name and type are copied first.
        const QString nom = champ.FieldName();
        const TFieldType type = champ.DataType();
        ZUBDataSet.RemplacerChamp(nom, type, taille);
    }
}

void TZUBDataBase::VerifierNomChampsCalcule(TZUBDataSet& ZUBDataSet)
{
    const QString table = TableDe(ZUBDataSet);
    std::lock_guard verrou(SCStructure);
    for (int i = 0; i < ZUBDataSet.FieldCount(); ++i) {
        const TField& champ = ZUBDataSet.Fields(i);
        if (champ.FieldKind == fkCalculated && Structure().Champ(table, champ.FieldName()))
            throw TZUBDALException(Format(QStringLiteral("Champ calculé \"%s\" a le même nom que un champ de la table \"%s\" !"),
                                          {champ.FieldName(), table}));
    }
}
