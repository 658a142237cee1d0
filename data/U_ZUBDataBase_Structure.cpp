// The structure file of a database and the questions answered from it.
#include "U_ZUBDataBase.h"

#include "CheminWindows.h"
#include "SysUtils.h"
#include "TIndexDef.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBFichier.h"
#include "U_ZUBFichierStruct.h"
#include "U_ZUBLog.h"

#include <QFileInfo>
#include <mutex>

namespace {

QString DossierProgramme()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

void AjouterUneFois(QStringList& Liste, const QString& Nom)
{
    for (const QString& present : Liste)
        if (SameFieldName(present, Nom))
            return;
    Liste.append(Nom);
}

} // namespace

// ---- the file

QString TZUBDataBase::CheminFichierStruct()
{
    const QString candidat = CheminWindows::Joindre(FRepertoireStructure, FNomFichierStruct);
    if (!FNomFichierStruct.isEmpty() && ZUBFichier::Existe(candidat))
        return candidat;
    const QString dossier = Trim(FRepertoireStructure).isEmpty() ? DossierProgramme() : FRepertoireStructure;
    QString nom = NomFichierStruct();
    if (nom.size() > 3 && UpperCase(nom.left(3)) != u"DB_") {
        nom = QStringLiteral("DB_") + nom;
        FNomFichierStruct = nom;
    }
    return CheminWindows::Joindre(dossier, nom);
}

void TZUBDataBase::ChargerStructure()
{
    std::lock_guard verrouIndex(SCIndex);
    std::lock_guard verrouStructure(SCStructure);
    const QString chemin = CheminFichierStruct();
    auto fichier = std::make_unique<TFichierStruct>();
    // A missing structure file is no error: the database opens with an empty structure. A file
    // that cannot be read leaves no structure behind, so the next question reads it again. The
    // same bytes are parsed once in the process.
    if (ZUBFichier::Existe(chemin))
        *fichier = *StructureAnalysee(chemin, ZUBFichierStruct::LireOctets(chemin));
    auto structure = std::make_unique<TZUBStructure>();
    *structure = std::move(fichier->Structure);
    FStructure = std::move(structure);
    ++FGenerationStructure;
    ListeTables = fichier->Tables;
    FNumVersionFichierStruct = fichier->Version;
}

void TZUBDataBase::ViderStructure()
{
    std::lock_guard verrouIndex(SCIndex);
    std::lock_guard verrouStructure(SCStructure);
    FStructure.reset();
    ++FGenerationStructure;
    ListeTables.clear();
}

// A database asked before it is opened loads its structure here. Only the main thread reaches a
// closed database, so the loading never competes with a query holding one lock.
TZUBStructure& TZUBDataBase::Structure()
{
    if (!FStructure)
        ChargerStructure();
    return *FStructure;
}

QString TZUBDataBase::TableDe(TZUBDataSet& ZUBDataSet, const QString& Table) const
{
    return UpperCase(Table.isEmpty() ? ZUBDataSet.NomTable(false) : Table);
}

// ---- types

TFieldType TZUBDataBase::ObtenirTypeChamp(const QString& TypeChampStr)
{
    static const struct {
        const char16_t* code;
        TFieldType type;
    } types[] = {
        {u"VARCHAR", ftString}, {u"MEMO", ftWideMemo}, {u"SMALLINT", ftSmallint}, {u"INTEGER", ftInteger},
        {u"BIGINT", ftLargeint}, {u"AUTOINC", ftAutoInc}, {u"BOOLEAN", ftBoolean}, {u"FLOAT", ftFloat},
        {u"DOUBLE", ftFloat}, {u"DECIMAL", ftFloat}, {u"TIMESTAMP", ftDateTime}, {u"DATETIME", ftDateTime},
        {u"DATE", ftDateTime}, {u"BLOB", ftBlob},
    };
    for (const auto& t : types)
        if (TypeChampStr == QStringView(t.code))
            return t.type;
    throw TZUBDALException(Format(QStringLiteral("%s: %s"), {TypeChampStr, QStringLiteral("Type de donnée non géré !")}));
}

QString TZUBDataBase::TypeChampEnTexte(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftWideString: return QStringLiteral("VARCHAR");
    case ftSmallint:
    case ftWord: return QStringLiteral("SMALLINT");
    case ftInteger: return QStringLiteral("INTEGER");
    case ftBoolean: return QStringLiteral("BOOLEAN");
    case ftFloat: return QStringLiteral("FLOAT");
    case ftBCD: return QStringLiteral("DECIMAL");
    case ftDateTime: return QStringLiteral("TIMESTAMP");
    case ftAutoInc: return QStringLiteral("AUTOINC");
    case ftMemo:
    case ftWideMemo: return QStringLiteral("MEMO");
    case ftLargeint: return QStringLiteral("BIGINT");
    default: break;
    }
    throw TZUBDALException(Format(QStringLiteral("%s n'est pas un DataType connue !"), {FieldTypeName(Type).mid(2)}));
}

TFieldType TZUBDataBase::ObtenirTypeChamp(const QString& Table, const QString& Champ)
{
    std::lock_guard verrou(SCStructure);
    const TLigneStructure* ligne = Structure().Champ(Table, Champ);
    if (!ligne)
        throw TZUBDALException(Format(QStringLiteral("%s: type de champ non trouvé !"), {Champ}));
    return ObtenirTypeChamp(ligne->Type);
}

bool TZUBDataBase::RenseignerInfosChamp(const QString& Table, const QString& Champ, TFieldType& TypeChamp, int& TailleChamp)
{
    std::lock_guard verrou(SCStructure);
    const TLigneStructure* ligne = Structure().Champ(Table, Champ);
    if (!ligne)
        return false;
    TypeChamp = ObtenirTypeChamp(ligne->Type);
    TailleChamp = StrToIntDef(Trim(ligne->Taille), 0);
    return true;
}

// ---- fields

bool TZUBDataBase::ChaineVideAutorisee(const QString& Table, const QString& Champ)
{
    std::lock_guard verrou(SCStructure);
    const TLigneStructure* ligne = Structure().Champ(Table, Champ);
    return !ligne || ligne->VideAutorise == u"O";
}

bool TZUBDataBase::NullInterdit(const QString& Table, const QString& Champ)
{
    std::lock_guard verrou(SCStructure);
    const TLigneStructure* ligne = Structure().Champ(Table, Champ);
    return !ligne || ligne->NullInterdit == u"O";
}

bool TZUBDataBase::StructureTableExiste(const QString& Table)
{
    std::lock_guard verrou(SCStructure);
    return !Structure().ChampsTable(Table).isEmpty();
}

bool TZUBDataBase::StructureChampExiste(const QString& Champ, const QString& Table)
{
    std::lock_guard verrou(SCStructure);
    return Structure().Champ(Table, Champ) != nullptr;
}

QString TZUBDataBase::ObtenirChampAutoInc(const QString& Table)
{
    std::lock_guard verrou(SCStructure);
    for (const TLigneStructure* ligne : Structure().ChampsTable(Table))
        if (ligne->Type == u"AUTOINC")
            return ligne->Champ;
    return QString();
}

bool TZUBDataBase::ChampBoolean(const QString& NomChamp)
{
    std::lock_guard verrou(SCStructure);
    const QList<const TLigneStructure*> lignes = Structure().ChampsNommes(NomChamp);
    if (lignes.isEmpty())
        return false;
    bool booleen = true;
    const QString premierType = lignes.first()->Type;
    for (const TLigneStructure* ligne : lignes) {
        if (ligne->Type != premierType)
            ZUBLog::Signaler(Format(QStringLiteral("Champ \"%s\" peut être de plusieurs types !"), {NomChamp}));
        if (ligne->Type != u"BOOLEAN")
            booleen = false;
    }
    return booleen;
}

// ---- indexes

const TLigneIndex* TZUBDataBase::IndexClePrimaire(const QString& Table)
{
    for (const TLigneIndex* index : Structure().IndexTable(Table))
        if (index->Prop == u"P")
            return index;
    return nullptr;
}

QString TZUBDataBase::ObtenirIndexClePrimaire(const QString& Table)
{
    std::lock_guard verrou(SCIndex);
    const TLigneIndex* index = IndexClePrimaire(Table);
    return index ? index->Index : QString();
}

QString TZUBDataBase::ObtenirChampsClePrimaire(const QString& Table)
{
    std::lock_guard verrou(SCIndex);
    const TLigneIndex* index = IndexClePrimaire(Table);
    return index ? index->Champs : QString();
}

bool TZUBDataBase::ChampClePrimaire(const QString& Table, const QString& Champ)
{
    // Whole names: CODE is not a field of the key DOS_CODE.
    return IsKeyField(Champ, ObtenirChampsClePrimaire(Table));
}

bool TZUBDataBase::ExisteIndexUnique(const QString& Table)
{
    std::lock_guard verrou(SCIndex);
    for (const TLigneIndex* index : Structure().IndexTable(Table))
        if (index->Prop == u"U")
            return true;
    return false;
}

QStringList TZUBDataBase::ObtenirListeCleUnique(TZUBDataSet& ZUBDataSet)
{
    std::lock_guard verrou(SCIndex);
    QStringList champs;
    for (const TLigneIndex* index : Structure().IndexTable(TableDe(ZUBDataSet))) {
        if (index->Prop != u"P" && index->Prop != u"U")
            continue;
        for (const QString& champ : SplitFieldNames(index->Champs))
            if (ZUBDataSet.FindField(champ))
                AjouterUneFois(champs, champ);
    }
    return champs;
}

QStringList TZUBDataBase::ObtenirListeChampsIndex(TZUBDataSet& ZUBDataSet)
{
    std::lock_guard verrou(SCIndex);
    QStringList champs;
    for (const TLigneIndex* index : Structure().IndexTable(TableDe(ZUBDataSet)))
        for (const QString& champ : SplitFieldNames(index->Champs))
            if (ZUBDataSet.FindField(champ))
                AjouterUneFois(champs, champ);
    return champs;
}

// ---- rows added by the engines when they create a table at run time

void TZUBDataBase::AjouterStructureTable(const QString& Table, const QString& Champ, int Taille, TFieldType DataType,
                                         bool VideAutorise, bool NullInterdit)
{
    TLigneStructure ligne;
    ligne.Table = UpperCase(Table);
    ligne.Champ = Champ;
    ligne.Type = TypeChampEnTexte(DataType);
    ligne.Taille = QString::number(Taille);
    ligne.VideAutorise = VideAutorise ? QStringLiteral("O") : QStringLiteral("N");
    ligne.NullInterdit = NullInterdit ? QStringLiteral("O") : QStringLiteral("N");
    std::lock_guard verrou(SCStructure);
    Structure().AjouterChamp(std::move(ligne));
    ++FGenerationStructure;
}

void TZUBDataBase::AjouterStructureIndex(const QString& Table, const QString& NomIndex, const QString& Prop,
                                         const QString& Tri, const QString& Champs)
{
    std::lock_guard verrou(SCIndex);
    Structure().AjouterIndex({UpperCase(Table), NomIndex, Prop, Tri, Champs});
    ++FGenerationStructure;
}

void TZUBDataBase::SupprimerStructureTable(const QString& Table)
{
    std::lock_guard verrou(SCStructure);
    Structure().SupprimerChamps(Table);
    ++FGenerationStructure;
}

void TZUBDataBase::SupprimerStructureIndex(const QString& Table)
{
    std::lock_guard verrou(SCIndex);
    Structure().SupprimerIndex(Table);
    ++FGenerationStructure;
}
