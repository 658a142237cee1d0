// The table dataset: its properties, the opening steps, the trace lines and the anchored tables.
#include "U_ZUBTable.h"

#include "SysUtils.h"
#include "TDataSource.h"
#include "TIndexDef.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBTable_Outils.h"

#include <algorithm>

namespace {

std::vector<TZUBTable*>& TablesAncrees()
{
    static std::vector<TZUBTable*> liste;
    return liste;
}

// Tables whose version rows are always read whole (names compared exactly).
bool TableToujoursComplete(const QString& Table)
{
    return Table == u"VERSION" || Table == u"CONTROLESECU" || Table == u"VERSION_CAISSE" || Table == u"VERSION_SOCIALE";
}

[[noreturn]] void Refuser(const QString& Message)
{
    throw TZUBDALException(Message);
}

const QString MessageMaitreDetail = QStringLiteral("Mode de chargement non autorisé avec une liaison maître/détail !");

} // namespace

TZUBTable::TZUBTable(const QString& Name) : TZUBDataSet(Name) {}

TZUBTable::~TZUBTable()
{
    auto& liste = TablesAncrees();
    liste.erase(std::remove(liste.begin(), liste.end(), this), liste.end());
    if (Active()) {
        Events() = TDataSetEvents();
        Close();
    }
}

QString TZUBTable::NomTable(bool)
{
    return FTableName;
}

// ---- properties

void TZUBTable::SetTableName(const QString& Valeur)
{
    if (Valeur == FTableName)
        return;
    if (Active())
        Refuser(QStringLiteral("Impossible d'effectuer cette opération sur un ensemble de données ouvert !"));
    TZUBDataBase* base = DataBase();
    if (base && EstIDEEnExecutionMemorise() && base->InstanciationInterdite(Valeur))
        Refuser(Format(QStringLiteral("Instanciation de \"%s\" interdite ! Il faut utiliser celle du DataModule."), {Valeur}));
    FTableName = Valeur;
}

void TZUBTable::SetModeChargement(TZUBModeChargement Valeur)
{
    if (Active() && Valeur != FModeChargement && ZUBSysteme::EstIDEEnExecution(false))
        Refuser(QStringLiteral("Attention ! Le mode de chargement de la table ne peut être modifié lorsqu'elle est ouverte."));
    if (Valeur == mcRecherche) {
        if (MasterSource())
            Refuser(MessageMaitreDetail);
        FSauvEnCache = false;
    }
    FModeChargement = Valeur;
}

QString TZUBTable::ModeChargementAsString() const
{
    switch (FModeChargement) {
    case mcComplet: return QStringLiteral("Complet");
    case mcPartiel: return QStringLiteral("Partiel");
    case mcRecherche: break;
    }
    return QStringLiteral("Recherche");
}

void TZUBTable::SetSauvEnCache(bool Valeur)
{
    if (Valeur && FModeChargement == mcRecherche)
        Refuser(QStringLiteral("Cache non autorisé avec ce mode de chargement !"));
    if (Valeur && MasterSource())
        Refuser(QStringLiteral("Cache non autorisé avec l'utilisation d'un MasterSource !"));
    FSauvEnCache = Valeur;
}

void TZUBTable::SetMasterSource(TDataSource* Source)
{
    if (FModeChargement == mcRecherche)
        Refuser(MessageMaitreDetail);
    if (Source)
        FSauvEnCache = false;
    TZUBDataSet::SetMasterSource(Source);
}

void TZUBTable::SetMasterFields(const QString& Champs)
{
    if (FModeChargement == mcRecherche)
        Refuser(MessageMaitreDetail);
    if (!Champs.isEmpty())
        FSauvEnCache = false;
    TZUBDataSet::SetMasterFields(Champs);
}

void TZUBTable::SetDetailFields(const QString& Champs)
{
    if (FModeChargement == mcRecherche)
        Refuser(MessageMaitreDetail);
    TZUBDataSet::SetDetailFields(Champs);
}

void TZUBTable::SetFiltered(bool Valeur)
{
    if (Valeur && Active() && !FiltreeAvantOuverture && FModeChargement != mcComplet && !Filtered()) {
        Tracer(QStringLiteral("SetFiltered"), QStringLiteral("Changement du mode de chargement en mcComplet"));
        FModeChargement = mcComplet;
        Close();
        Open();
    }
    TZUBDataSet::SetFiltered(Valeur);
}

// ---- opening

void TZUBTable::FastOpen()
{
    TDrapeau rapide(FastOpenEnCours, MasterSource() == nullptr);
    Open();
}

void TZUBTable::VerifierOuverture()
{
    TZUBDataBase* base = DataBase();
    if (!base && Trim(DatabaseName()).isEmpty())
        Refuser(QStringLiteral("Connexion manquante !"));
    AjouterDansCache = false;
    if (Trim(FTableName).isEmpty())
        Refuser(QStringLiteral("La propriété \"TableName\" n'a pas été renseignée !"));
    if (!base)
        Refuser(Format(QStringLiteral("Base de données \"%s\" inconnue !"), {DatabaseName()}));
    if (!base->Moteur())
        Refuser(Format(QStringLiteral("Aucun moteur est relié à la base de données \"%s\" !"), {base->Name}));
}

void TZUBTable::InscrireTableAncree()
{
    if (DatabaseName() != u"DB_TEMP" || !ProprietaireFenetreAncree)
        return;
    auto& liste = TablesAncrees();
    if (std::find(liste.begin(), liste.end(), this) == liste.end())
        liste.push_back(this);
}

void TZUBTable::CreerChamps(TZUBDataBase& Base)
{
    if (FieldCount() > 0) {
        if (VerifierTailleChamp)
            Base.AttribuerTailleChamps(*this);
        if (AjouterIndexInvisible)
            Base.AjouterChampsIndexInvisible(*this, QString());
        return;
    }
    SetChampsPersistantsExiste(false);
    if (FChampsPersistants.isEmpty()) {
        Base.CreerChampsPersistantsTable(*this);
        return;
    }
    TStringList liste;
    liste.AddStrings(FChampsPersistants);
    Base.CreerChampsPersistantsTable(*this, liste);
}

void TZUBTable::DoBeforeOpen()
{
    DebutOperationInterne();
    FiltreeAvantOuverture = Filtered();
    const bool champsAvant = FieldCount() > 0;
    bool lectureSeuleLevee = false;
    try {
        VerifierOuverture();
        TZUBDataBase& base = *DataBase();
        if (ZUBLog::EstActive()) {
            Tracer(QStringLiteral("OuvrirTable"));
            DebutTrace();
        }
        InscrireTableAncree();
        if (base.DatabaseName() == u"DB_TEMP")
            FSauvEnCache = false;
        if (base.RafraichirBaseDeDonnees())
            base.Moteur()->Rafraichir();
        if (base.TablesChargeesEnComplet().IndexOf(FTableName) >= 0 || TableToujoursComplete(FTableName))
            FModeChargement = mcComplet;
        if (MasterSource())
            OuvrirDataSetMaitre();
        LectureSeule = ReadOnly;
        ReadOnly = false;
        lectureSeuleLevee = true;
        EnAlimentation = true;
        base.SetConnected(true);
        CreerChamps(base);
        base.AjouterValeursParDefaut(*this);
        base.AjouterZUBDataSetRelie(*this);
        TZUBDataSet::DoBeforeOpen();
    } catch (...) {
        // A refused opening leaves the table as it was before it.
        EnAlimentation = false;
        if (lectureSeuleLevee)
            ReadOnly = LectureSeule;
        if (TZUBDataBase* base = DataBase())
            base->RetirerZUBDataSet(*this);
        if (!champsAvant && FieldCount() > 0) {
            while (!IndexDefs().empty())
                DeleteIndex(IndexDefs().front().Name);
            RemoveFields();
            SetChampsPersistantsExiste(true);
        }
        FinOperationInterne();
        throw;
    }
}

void TZUBTable::DoAfterOpen()
{
    const bool sansLecture = FastOpenEnCours && !Events().AfterOpen;
    try {
        if (!FTableChargee && !sansLecture) {
            TControlesDesactives controles(*this);
            ChargerEnregistrements();
        }
        DataBase()->AjouterIndex(*this, QString(), false);
        AjouterIndexChampsIndex();
        {
            TEvenementsSuspendus evenements(*this);
            if (!RafraichissementEnCours) {
                Events().AfterOpen = evenements.Sauves().AfterOpen;
                Events().AfterScroll = evenements.Sauves().AfterScroll;
            }
            TZUBDataSet::DoAfterOpen();
        }
    } catch (...) {
        // An opening that could not read its records leaves the table closed.
        EnAlimentation = false;
        FinOperationInterne();
        FermerApresEchec();
        throw;
    }
    EnAlimentation = false;
    try {
        if (!MiseAJourIndex && MasterSource() && MasterSource()->DataSet())
            MasterChanged();
        if (AjouterDansCache)
            RemplirCache();
        if (sansLecture)
            EnableIndexes(false);
        if (ZUBLog::EstActive())
            FinTrace(QStringLiteral("OuvrirTable"));
        if (!sansLecture && FModeChargement != mcRecherche)
            PremierEnregistrement();
        if (AutoIncMax() < 0)
            SetAutoIncMax(0);
    } catch (...) {
        FinOperationInterne();
        throw;
    }
    FinOperationInterne();
}

void TZUBTable::FermerApresEchec()
{
    try {
        Close();
    } catch (const Exception& e) {
        // The failure of the opening is the one the caller must see.
        ZUBLog::Signaler(e.Message());
    }
}

// Moves to the first record with every handler suspended but the calculation, the filter and the
// field handlers.
void TZUBTable::PremierEnregistrement()
{
    TEvenementsSuspendus evenements(*this, 0);
    Events().OnCalcFields = evenements.Sauves().OnCalcFields;
    Events().OnFilterRecord = evenements.Sauves().OnFilterRecord;
    TZUBDataSet::First();
}

void TZUBTable::AjouterIndexChampsIndex()
{
    const QString champs = IndexFieldNames();
    if (champs.isEmpty())
        return;
    for (const TIndexDef& def : IndexDefs())
        if (def.Fields == champs)
            return;
    QString nom = QStringLiteral("INDEX_ZUB");
    for (int n = 1; FindIndexDef(nom); ++n)
        nom = QStringLiteral("INDEX_ZUB_") + QString::number(n);
    AddIndex(nom, champs);
}

void TZUBTable::DoAfterClose()
{
    TZUBDataSet::DoAfterClose();
    ListeChampsCharges.clear();
    DataSetReference.reset();
    Mappage.clear();
    ChampsCharges.clear();
    MappageActif = false;
    ExisteChampsNonCharge = false;
    SetCompleteOnRead(false);
    FTableChargee = false;
}

void TZUBTable::Tracer(const QString& Operation, const QString& Detail)
{
    if (!ZUBLog::EstActive())
        return;
    QString methode = Format(QStringLiteral("%s.%s|Chargement=%s|FastOpen=%s"),
                             {Name.isEmpty() ? ClassName() : Name, Operation, ModeChargementAsString(),
                              FastOpenEnCours ? QStringLiteral("OUI") : QStringLiteral("NON")});
    QString texte = FTableName;
    if (TZUBDataBase* base = DataBase()) {
        if (!Detail.isEmpty())
            methode += QStringLiteral(" - ") + Detail;
        if (base->Moteur())
            methode += Format(QStringLiteral(" (moteur : %s)"), {base->Moteur()->NomMoteur()});
        if (!base->Name.isEmpty())
            texte = base->Name + u'|' + texte;
    }
    ZUBLog::Ecrire(methode, texte);
}

// ---- anchored tables

void TZUBTable::OuvrirTablesAncrees()
{
    // A table may leave the list while another opens: the list is walked on a copy.
    const std::vector<TZUBTable*> tables = TablesAncrees();
    for (TZUBTable* table : tables)
        table->Open();
}

void TZUBTable::ViderTableTMPSurFenetreAncree()
{
    TablesAncrees().clear();
}

const std::vector<TZUBTable*>& TZUBTable::ListeTablesAncrees()
{
    return TablesAncrees();
}

// ---- data access: a fast-opened table is read first

void TZUBTable::First()
{
    ChargerTable();
    VerifierModeRecherche();
    TDrapeau sens(LectureArriere, false);
    TZUBDataSet::First();
    LireCourant();
}

void TZUBTable::Last()
{
    ChargerTable();
    VerifierModeRecherche();
    TDrapeau sens(LectureArriere, true);
    TZUBDataSet::Last();
    LireCourant();
}

void TZUBTable::Next()
{
    ChargerTable();
    VerifierModeRecherche();
    TDrapeau sens(LectureArriere, false);
    TZUBDataSet::Next();
    LireCourant();
}

void TZUBTable::Prior()
{
    ChargerTable();
    VerifierModeRecherche();
    TDrapeau sens(LectureArriere, true);
    TZUBDataSet::Prior();
    LireCourant();
}

bool TZUBTable::Eof()
{
    ChargerTable();
    return TZUBDataSet::Eof();
}

bool TZUBTable::Bof()
{
    ChargerTable();
    return TZUBDataSet::Bof();
}

bool TZUBTable::IsEmpty()
{
    ChargerTable();
    return TZUBDataSet::IsEmpty();
}

TField& TZUBTable::FieldByName(const QString& Nom)
{
    ChargerTable();
    return TZUBDataSet::FieldByName(Nom);
}

TField* TZUBTable::FindField(const QString& Nom)
{
    ChargerTable();
    return TZUBDataSet::FindField(Nom);
}

TField& TZUBTable::Fields(int Index)
{
    ChargerTable();
    return TZUBDataSet::Fields(Index);
}

int TZUBTable::GetRecordCount()
{
    ChargerTable();
    return TZUBDataSet::GetRecordCount();
}
