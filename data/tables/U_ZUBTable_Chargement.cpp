// Loading the records of a table: the three load modes, the copy from the database's record cache,
// the filling of that cache and the deferred loading of a fast-opened table.
#include "U_ZUBTable.h"

#include "SysUtils.h"
#include "TIndexDef.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBTable_Outils.h"

#include <QElapsedTimer>

#include <algorithm>

void TZUBTable::ChargerEnregistrements()
{
    if (!DataBase() && Trim(DatabaseName()).isEmpty())
        return;
    try {
        PreparerEtLire();
    } catch (...) {
        // A table asked read-only stays so, whether its records could be read or not.
        if (LectureSeule)
            ReadOnly = true;
        throw;
    }
    if (LectureSeule)
        ReadOnly = true;
    FTableChargee = true;
}

void TZUBTable::PreparerEtLire()
{
    TZUBDataBase* base = DataBase();
    if (!base)
        TZUBDataBase::LeverNonConnectee();
    base->VerifierConnectee();
    if (FTableChargee)
        throw TZUBDALException(Format(QStringLiteral("Table \"%s\" est déjà chargée !"), {Name}));
    const bool filtre = (Filtered() && !Trim(Filter()).isEmpty()) || static_cast<bool>(Events().OnFilterRecord);
    if (filtre && FModeChargement == mcPartiel) {
        Tracer(QStringLiteral("ChargerEnregistrements"), QStringLiteral("Changement du mode de chargement en mcComplet"));
        FModeChargement = mcComplet;
    }
    ChampsClePrimaire = base->ObtenirChampsClePrimaire(FTableName);
    const bool avecCle = !SplitFieldNames(ChampsClePrimaire).isEmpty();
    if (!avecCle && FModeChargement == mcPartiel)
        throw TZUBDALException(Format(QStringLiteral("Pas de clé primaire trouvée dans la table: \"%s\" !"), {FTableName}));
    ListeValeursClePrimaire.Clear();
    ListeChampsCharges = base->ObtenirListeChampsIndex(*this);
    // The reader finds rows by key values: a table without a key has no use for one.
    if (avecCle) {
        DataSetReference = base->Moteur()->ObtenirDataSetReference(*this, ChampsClePrimaire);
        if (!DataSetReference)
            throw TZUBDALException(QStringLiteral("Chargement partiel n'est pas supporté par ce moteur !"));
    }
    MappageActif = false;
    LireSelonLeMode(*base);
}

void TZUBTable::LireSelonLeMode(TZUBDataBase& Base)
{
    if (!MasterSource() || FModeChargement == mcComplet) {
        int idx = -1;
        switch (FModeChargement) {
        case mcComplet:
            Base.Moteur()->OuvrirTable(*this);
            if (!Base.TableIndexEnCache(FTableName, idx))
                AjouterDansCache = CacheAutorise();
            break;
        case mcPartiel:
            ChargerPartiel(Base);
            break;
        case mcRecherche:
            break;
        }
    }
}

void TZUBTable::ChargerPartiel(TZUBDataBase& Base)
{
    int idx = -1;
    if (Base.TableIndexEnCache(FTableName, idx)) {
        CopierDepuisCache(Base.ObtenirTableIndexEnCache(idx));
    } else {
        Base.Moteur()->RemplirChamps(*this, ListeChampsCharges.join(u','));
        AjouterDansCache = CacheAutorise();
    }
    ChampsCharges.assign(static_cast<std::size_t>(FieldCount()), false);
    ExisteChampsNonCharge = false;
    for (int i = 0; i < FieldCount(); ++i) {
        const QString& nom = TZUBDataSet::Fields(i).FieldName();
        ChampsCharges[static_cast<std::size_t>(i)] =
            std::any_of(ListeChampsCharges.begin(), ListeChampsCharges.end(), [&](const QString& c) { return SameFieldName(c, nom); });
        if (!ChampsCharges[static_cast<std::size_t>(i)])
            ExisteChampsNonCharge = true;
    }
    SetCompleteOnRead(ExisteChampsNonCharge);
}

void TZUBTable::CopierDepuisCache(TMemDataSet& Cache)
{
    TEvenementsSuspendus evenements(*this);
    try {
        // Rows are copied by field name, without default values; the indexes are rebuilt once.
        LoadFromDataSet(Cache);
    } catch (const TZUBDALException&) {
        throw;
    } catch (const Exception& e) {
        throw TZUBDALException(e.Message());
    }
}

bool TZUBTable::CacheAutorise()
{
    TZUBDataBase* base = DataBase();
    return !Filtered() && !MasterSource() && FSauvEnCache && base && base->AutoriserCache(FTableName);
}

void TZUBTable::RemplirCache()
{
    TDrapeau remplissage(RemplissageCache, true);
    TEvenementsSuspendus evenements(*this);
    TDrapeau alimentation(EnAlimentation, true);
    try {
        DataBase()->AjouterTableIndexEnCache(*this, ListeChampsCharges, ChampsClePrimaire);
    } catch (...) {
        AjouterDansCache = false;
        throw;
    }
    AjouterDansCache = false;
}

void TZUBTable::ChargerTable()
{
    if (!Active() || EnAlimentation || FTableChargee)
        return;
    Tracer(QStringLiteral("ChargerTable"));
    QElapsedTimer chrono;
    chrono.start();
    {
        TDrapeau alimentation(EnAlimentation, true);
        TControlesDesactives controles(*this);
        try {
            ChargerEnregistrements();
        } catch (const TZUBDALException&) {
            throw;
        } catch (const Exception& e) {
            throw TZUBDALException(e.Message());
        }
    }
    EnableIndexes(true);
    if (AjouterDansCache)
        RemplirCache();
    if (FModeChargement != mcRecherche) {
        TDrapeau recherche(EnFindKey, false);
        TZUBDataSet::First();
    }
    if (ZUBLog::EstActive()) {
        const qint64 ms = chrono.elapsed();
        ZUBLog::Ecrire(Format(QStringLiteral("%s.ChargerTable (tps chargement)"), {Name.isEmpty() ? ClassName() : Name}),
                       Format(QStringLiteral("%.2d s %.3d ms"), {static_cast<int>((ms / 1000) % 60), static_cast<int>(ms % 1000)}));
    }
}

void TZUBTable::Refresh()
{
    if (Active() && !FTableChargee && !EnAlimentation) {
        if (TZUBDataBase* base = DataBase())
            base->SupprimerTableIndexEnCache(FTableName);
        return;
    }
    TZUBDataSet::Refresh();
}
