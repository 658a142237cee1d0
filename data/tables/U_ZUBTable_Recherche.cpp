// What a table reads on demand: the fields of partially loaded records, completed by groups; the
// records of a search-mode table, one key search at a time; the records of a detail table, per
// master record. Also the key search, Locate and Lookup with their restrictions.
#include "U_ZUBTable.h"

#include "SysUtils.h"
#include "TDataSource.h"
#include "TIndexDef.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBTable_Outils.h"
#include "U_ZUBType.h"

#include <QMap>

#include <algorithm>

namespace {

QString TexteCle(const Variant& Valeur, TFieldType Type)
{
    if (Type == ftBoolean)
        return Valeur.IsNull() || Valeur.IsEmpty() ? QString() : (Valeur.AsBoolean() ? QStringLiteral("Vrai") : QStringLiteral("Faux"));
    return TrimRight(VarToStrDef(Valeur, QString()));
}

// The value of a field in any stored row, read straight from the rows: reading it through the
// field would complete the row first.
Variant ValeurLigne(const TRecordStore& Lignes, RowId Ligne, const TField& Champ)
{
    const int col = Champ.Index();
    if (Lignes.IsNull(Ligne, col))
        return Variant::Null();
    switch (Lignes.Kind(col)) {
    case TStorageKind::Text: return Variant(Lignes.Text(Ligne, col).toString());
    case TStorageKind::Boolean: return Variant(Lignes.Int(Ligne, col) != 0);
    case TStorageKind::Float: return Variant(Lignes.Float(Ligne, col));
    case TStorageKind::Currency: return Variant(Currency::FromRaw(Lignes.Int(Ligne, col)));
    case TStorageKind::DateTime: return Variant(TDateTime(Lignes.Float(Ligne, col)));
    case TStorageKind::Blob: return Variant(QString::fromLatin1(Lignes.Blob(Ligne, col)));
    case TStorageKind::Integer: break;
    }
    return Variant(static_cast<long long>(Lignes.Int(Ligne, col)));
}

} // namespace

QString ChaineClePrimaire(TMemDataSet& DataSet, const QString& ChampsClePrimaire)
{
    QString texte;
    for (const QString& nom : SplitFieldNames(ChampsClePrimaire)) {
        const TField& champ = DataSet.FieldByName(nom);
        texte += TexteCle(champ.Value(), champ.DataType()) + SeparateurCle;
    }
    return texte;
}

// ---- search-mode guard

void TZUBTable::VerifierModeRecherche()
{
    if (FModeChargement == mcRecherche && State() == dsBrowse && !EnAlimentation && !EnFindKeyMcRecherche
        && !RafraichissementEnCours && !AutoriserModif)
        throw TZUBDALException(QStringLiteral("Opération non autorisée avec le mode de chargement \"Recherche\" !"));
}

void TZUBTable::GarderSeulementCourant()
{
    if (FModeChargement == mcRecherche && !AutoriserModif && State() == dsBrowse && CurrentRow() != NoRow)
        DropRowsExcept(CurrentRow());
}

// ---- completion of partial records

void TZUBTable::LireCourant()
{
    if (Active() && State() == dsBrowse && CurrentRow() != NoRow && FieldCount() > 0)
        (void)TZUBDataSet::Fields(0).IsNull();
}

void TZUBTable::CompleteRecord(RowId Row)
{
    if (RemplissageCache || EnAlimentation || FModeChargement != mcPartiel || !ExisteChampsNonCharge)
        return;
    // The database may not hold the posted values yet, so nothing is read while a post runs; a
    // row read meanwhile keeps its tag and is completed at its next read (the posted record itself
    // is marked whole by the after-post step).
    if (PostEnCours)
        return;
    if (!Store().IsAlive(Row))
        throw TZUBDALException(QStringLiteral("Aucun enregistrement présent !"));
    TZUBDAL& moteur = *DataBase()->Moteur();
    const int nombre = std::max(1, EnFindKey ? moteur.NbEnregFindKey(*this) : moteur.NbEnregLecture());
    std::vector<RowId> lignes = VisibleRowsFrom(Row, static_cast<std::size_t>(nombre), LectureArriere);
    if (std::find(lignes.begin(), lignes.end(), Row) == lignes.end())
        lignes.insert(lignes.begin(), Row);
    const QStringList cles = SplitFieldNames(ChampsClePrimaire);
    QMap<QString, RowId> aCompleter;
    for (RowId ligne : lignes) {
        if (Store().Tag(ligne) != 0)
            continue;
        QString texte;
        for (const QString& nom : cles) {
            const TField& champ = TZUBDataSet::FieldByName(nom);
            texte += TexteCle(ValeurLigne(Store(), ligne, champ), champ.DataType()) + SeparateurCle;
        }
        aCompleter.insert(texte, ligne);
    }
    TMemDataSet& lecteur = *DataSetReference;
    moteur.RecupererEnregistrements(*this, lecteur, ChampsClePrimaire, aCompleter.keys());
    ConstruireMappage();
    for (lecteur.First(); !lecteur.Eof(); lecteur.Next()) {
        const auto it = aCompleter.find(ChaineClePrimaire(lecteur, ChampsClePrimaire));
        if (it == aCompleter.end())
            throw TZUBDALException(QStringLiteral("Données incorrectes renvoyées par le moteur  !"));
        CompleterEnregistrement(it.value(), lecteur);
        aCompleter.erase(it);
    }
    // Rows the database no longer holds keep their tag and are asked for again at their next read.
    lecteur.Close();
}

void TZUBTable::ConstruireMappage()
{
    if (MappageActif)
        return;
    TMemDataSet& lecteur = *DataSetReference;
    Mappage.assign(static_cast<std::size_t>(FieldCount()), -1);
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& champ = TZUBDataSet::Fields(i);
        const bool charge = static_cast<std::size_t>(i) < ChampsCharges.size() && ChampsCharges[static_cast<std::size_t>(i)];
        if (charge || EstChampCalcule(champ))
            continue;
        if (const TField* source = lecteur.FindField(champ.FieldName()))
            Mappage[static_cast<std::size_t>(i)] = source->Index();
    }
    MappageActif = true;
}

void TZUBTable::CompleterEnregistrement(RowId Row, TMemDataSet& Lecteur)
{
    TZUBDAL& moteur = *DataBase()->Moteur();
    for (int i = 0; i < FieldCount(); ++i) {
        const int source = Mappage[static_cast<std::size_t>(i)];
        if (source < 0)
            continue;
        if (IsBlobType(TZUBDataSet::Fields(i).DataType())) {
            const TField& champ = Lecteur.Fields(source);
            if (!champ.AsBytes().isEmpty())
                StoreRowValue(Row, i, champ.Value());
            else if (!moteur.ObtenirValeurChamp(*this, Lecteur, i, source).IsNull())
                StoreRowValue(Row, i, Variant(QString()));
            continue;
        }
        StoreRowValue(Row, i, moteur.ObtenirValeurChamp(*this, Lecteur, i, source));
    }
    SetRowTag(Row, 1);
}

// ---- key search

bool TZUBTable::CleCouranteEgale(const QList<Variant>& KeyValues, const QStringList& Champs)
{
    if (CurrentRow() == NoRow)
        return false;
    const TIndexDef* index = IndexName().isEmpty() ? nullptr : FindIndexDef(IndexName());
    const bool uniqueSensible = index && (index->Options & (ixUnique | ixPrimary)) && !(index->Options & ixCaseInsensitive)
        && (index->CaseInsFields.isEmpty() || Trim(index->CaseInsFields).isEmpty());
    if (!uniqueSensible)
        return false;
    // Read from the stored row: comparing keys must not complete a partial record.
    for (int i = 0; i < KeyValues.size(); ++i) {
        const TField& champ = TZUBDataSet::FieldByName(Champs[i]);
        // A text searched in a text column is compared with the stored text as it stands.
        if (KeyValues[i].Type() == varUString && Store().Kind(champ.Index()) == TStorageKind::Text) {
            const bool nul = Store().IsNull(CurrentRow(), champ.Index());
            if ((nul ? QStringView() : Store().Text(CurrentRow(), champ.Index())) != KeyValues[i].AsString())
                return false;
            continue;
        }
        const Variant valeur = ValeurLigne(Store(), CurrentRow(), champ);
        if (VarToStrDef(valeur, QString()) != ZUBVariant::ConvertirEnChaine(KeyValues[i]))
            return false;
    }
    return true;
}

bool TZUBTable::FindKeyMemoire(const QList<Variant>& KeyValues, const QStringList& Champs)
{
    if (!CleCouranteEgale(KeyValues, Champs))
        return TZUBDataSet::FindKey(KeyValues);
    // Already on the record: the table does not move, but its followers are told as after a move.
    CheckBrowseMode();
    TControlesDesactives controles(*this);
    DoAfterScroll();
    return true;
}

bool TZUBTable::FindKey(const QList<Variant>& KeyValues)
{
    ChargerTable();
    if (!Active())
        throw TZUBDALException(QStringLiteral("Impossible d'effectuer une recherche sur un ensemble de données fermé !"));
    TDrapeau enRecherche(EnFindKeyMcRecherche, EnFindKeyMcRecherche || FModeChargement == mcRecherche);
    bool trouve = false;
    {
        TDrapeau enFindKey(EnFindKey, true);
        if (IndexName().isEmpty() && IndexFieldNames().isEmpty())
            TZUBDataSet::SetIndexName(DataBase()->ObtenirIndexClePrimaire(FTableName));
        // The split of the index's fields is kept while they stay the same.
        const QString nomsChamps = IndexFieldNames();
        if (nomsChamps != FChampsIndexTexte) {
            FChampsIndex = SplitFieldNames(nomsChamps);
            FChampsIndexTexte = nomsChamps;
        }
        const QStringList champs = FChampsIndex;
        if (champs.isEmpty())
            throw TZUBDALException(Format(QStringLiteral("Aucun index de définit pour la table \"%s\""), {FTableName}));
        const int k = static_cast<int>(KeyValues.size());
        if (champs.size() == k) {
            trouve = FindKeyMemoire(KeyValues, champs);
        } else if (champs.size() < k) {
            throw TZUBDALException(QStringLiteral("La recherche d'enregistrement contient trop de champs !"));
        } else {
            QList<Variant> textes;
            for (const Variant& valeur : KeyValues)
                textes.append(Variant(ZUBVariant::ConvertirEnChaine(valeur)));
            trouve = Locate(champs.mid(0, k).join(u';'), textes, 0);
        }
    }
    if (!trouve && FModeChargement == mcRecherche) {
        bool charge = false;
        {
            TDrapeau alimentation(EnAlimentation, true);
            TEvenementsSuspendus evenements(*this);
            charge = DataBase()->Moteur()->ChargerEnregistrement(*this, IndexFieldNames(), KeyValues);
        }
        if (charge)
            trouve = TZUBDataSet::FindKey(KeyValues);
    }
    if (trouve) {
        GarderSeulementCourant();
        TDrapeau enFindKey(EnFindKey, true);
        LireCourant();
    }
    return trouve;
}

bool TZUBTable::FindKey(const QList<Variant>& KeyValues, bool ForcerRafraichissement)
{
    if (FindKey(KeyValues))
        return true;
    if (!ForcerRafraichissement)
        return false;
    Refresh();
    return FindKey(KeyValues);
}

bool TZUBTable::Locate(const QString& KeyFields, const QList<Variant>& KeyValues, TLocateOptions Options)
{
    ChargerTable();
    VerifierModeRecherche();
    if (TZUBDataSet::Locate(KeyFields, KeyValues, Options))
        return true;
    if (FModeChargement == mcPartiel)
        for (const QString& champ : SplitFieldNames(KeyFields))
            if (!std::any_of(ListeChampsCharges.begin(), ListeChampsCharges.end(),
                             [&](const QString& c) { return SameFieldName(c, champ); })) {
                QString message = QStringLiteral("Recherche effectuée sur un champ qui n'est pas un index !");
                if (ZUBSysteme::EstIDEEnExecution(false))
                    message += QStringLiteral("\r\nCommentaire dev. : vous devez charger la table en complet.");
                throw TZUBDALException(message);
            }
    return false;
}

Variant TZUBTable::Lookup(const QString& KeyFields, const QList<Variant>& KeyValues, const QString& ResultField)
{
    ChargerTable();
    VerifierModeRecherche();
    const bool charge = std::any_of(ListeChampsCharges.begin(), ListeChampsCharges.end(),
                                    [&](const QString& c) { return SameFieldName(c, ResultField); });
    if (FModeChargement != mcPartiel || !ExisteChampsNonCharge || charge || State() != dsBrowse)
        return TZUBDataSet::Lookup(KeyFields, KeyValues, ResultField);
    // A field not loaded at opening is read from the completed record; the table stays where it
    // was and its handlers do not see the visit.
    TEvenementsSuspendus evenements(*this, 0);
    TControlesDesactives controles(*this);
    const TBookmark position = GetBookmark();
    Variant resultat = Variant::Null();
    if (TZUBDataSet::Locate(KeyFields, KeyValues, 0))
        resultat = TZUBDataSet::FieldByName(ResultField).Value();
    if (!position.IsNull() && BookmarkValid(position))
        GotoBookmark(position);
    return resultat;
}

// ---- master/detail

void TZUBTable::MasterChanged()
{
    if (!Active())
        return;
    TDataSource* source = MasterSource();
    TMemDataSet* maitre = source ? source->DataSet() : nullptr;
    if (!maitre || SplitFieldNames(MasterFields()).isEmpty() || maitre->State() == dsInsert) {
        TZUBDataSet::MasterChanged();
        return;
    }
    if (auto* table = dynamic_cast<TZUBTable*>(maitre); table && table->DesactiverChargementDetail) {
        TZUBDataSet::MasterChanged();
        return;
    }
    if (!maitre->Active() || EnAlimentation)
        return;
    if (maitre->IsEmpty()) {
        TZUBDataSet::MasterChanged();
        return;
    }
    TDrapeau miseAJour(MiseAJourIndex, true);
    if (TZUBDataSet::IsEmpty()) {
        TZUBDataSet::MasterChanged();
        ChargerDetail();
        TZUBDataSet::First();
        return;
    }
    QList<Variant> cle;
    const QStringList champsCle = SplitFieldNames(ChampsClePrimaire);
    for (const QString& nom : champsCle)
        cle.append(TZUBDataSet::FieldByName(nom).Value());
    TZUBDataSet::MasterChanged();
    ChargerDetail();
    if (champsCle.isEmpty() || !TZUBDataSet::Locate(ChampsClePrimaire, cle, 0))
        TZUBDataSet::First();
}

void TZUBTable::ChargerDetail()
{
    if (!TZUBDataSet::IsEmpty() || FModeChargement == mcComplet || DesactiverChargementDetail)
        return;
    const QStringList maitres = SplitFieldNames(MasterFields());
    if (maitres.isEmpty())
        throw TZUBDALException(Format(QStringLiteral("La propriété \"MasterFields\" n'a pas été indiqué pour la table %s !"),
                                      {Name.isEmpty() ? FTableName : Name}));
    TMemDataSet& maitre = *MasterSource()->DataSet();
    QList<Variant> valeurs;
    for (const QString& nom : maitres)
        valeurs.append(maitre.FieldByName(nom).Value());
    const QString champs = SplitFieldNames(IndexFieldNames()).mid(0, maitres.size()).join(u';');
    TDrapeau alimentation(EnAlimentation, true);
    TEvenementsSuspendus evenements(*this);
    DataBase()->Moteur()->RenseignerTableDetail(*this, champs, valeurs);
}
