/*
 * Holds the behaviour shared by the engines: time-out, transaction flag, structure refresh and the
 * guarded filling of a dataset. The concrete engine supplies the real work through virtual
 * operations such as AppliquerTimeOut, EnvoyerRequete and RemplirDataSet, and the code here sets
 * and restores the state around them. State changed for the length of one call is put back on the
 * failure path too.
 */
#include "U_ZUBDAL.h"

#include "SysUtils.h"
#include "TMemDataSet.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Liste.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBLog.h"
#include "U_ZUBStructure.h"

#include <QHash>

#include <algorithm>
#include <vector>

TZUBDALException::TZUBDALException(const QString& Msg) : Exception(Msg)
{
    if (!Trim(Msg).isEmpty())
        ZUBLog::Signaler(Msg);
}

int MillisecondesTimeOut(TTimeOut Valeur)
{
    switch (Valeur) {
    case tmCourt: return 10000;
    case tmNormal: return 30000;
    case tmLong: return 60000;
    case tmTresLong: return 90000;
    }
    return 10000;
}

TZUBDAL::TZUBDAL() = default;

TZUBDAL::~TZUBDAL()
{
    // Every database using this engine (the linked one and those sharing its alias) forgets it.
    const auto verrou = VerrouListeZUBDataBase();
    // The derived engine is already destroyed at this point, so a database may use the pointer to
    // recognise its engine but not to call the engine's operations.
    for (TZUBDataBase* base : ListeZUBDataBase())
        base->MoteurDetruit(this);
}

void TZUBDAL::SetTimeOut(TTimeOut Valeur)
{
    if (Valeur == FTimeOut)
        return;
    // The value is recorded only once applied: if the engine raises here, FTimeOut keeps the
    // former one and the same request is tried again next time.
    AppliquerTimeOut(MillisecondesTimeOut(Valeur));
    FTimeOut = Valeur;
}

void TZUBDAL::Configurer(const TConfigurationMoteur& Configuration)
{
    FConfiguration = Configuration;
}

void TZUBDAL::ActiverBlocTransactionnel()
{
    if (FBlocTransactionnelActif)
        throw TZUBDALException(QStringLiteral("Bloc transactionnel est déjà actif !"));
    FBlocTransactionnelActif = true;
}

void TZUBDAL::EnvoyerRequeteSansAdaptation(const QString& Requete)
{
    // The former value is kept, not assumed false, so a caller that had already set the flag finds
    // it still set afterwards.
    const bool avant = FRequeteDejaAdaptee;
    FRequeteDejaAdaptee = true;
    try {
        EnvoyerRequete(Requete);
    } catch (...) {
        FRequeteDejaAdaptee = avant;
        throw;
    }
    FRequeteDejaAdaptee = avant;
}

void TZUBDAL::ExigerChampsCle(TZUBDataSet& ZUBDataSet, const QString& ChampsClePrimaire) const
{
    const QStringList champs = ChampsClePrimaire.split(u';');
    // One non-blank name is enough: "CODE;" passes, while "" and " ; " are refused.
    if (std::all_of(champs.begin(), champs.end(), [](const QString& c) { return Trim(c).isEmpty(); }))
        throw TZUBDALException(
            Format(QStringLiteral("Pas de clé primaire trouvée dans la table: \"%s\" !"), {ZUBDataSet.NomTable(false)}));
}

void TZUBDAL::RemplacerStructureTable(const QString& Table, const QList<TChampRelu>& Champs)
{
    if (!ZUBDataBaseReliee)
        return;
    // The lock is held from the reading of the defaults to the last added row, so a thread that
    // takes the same lock never sees the table without its fields.
    std::lock_guard verrou(ZUBDataBaseReliee->SCStructure);
    TZUBStructure& structure = ZUBDataBaseReliee->Structure();
    // The defaults are copied out before SupprimerChamps removes the rows they come from. Keys are
    // in upper case, so "Code" read back finds the default of "CODE"; a field not known before
    // gets an empty one.
    QHash<QString, QString> defauts;
    for (const TLigneStructure* ligne : structure.ChampsTable(Table))
        defauts.insert(UpperCase(ligne->Champ), ligne->Defaut);
    structure.SupprimerChamps(Table);
    for (const TChampRelu& champ : Champs) {
        TLigneStructure ligne;
        ligne.Table = UpperCase(Table);
        ligne.Champ = champ.Nom;
        ligne.Type = TZUBDataBase::TypeChampEnTexte(champ.Type);
        ligne.Taille = QString::number(champ.Taille);
        ligne.VideAutorise = QStringLiteral("O");
        ligne.NullInterdit = QStringLiteral("N");
        ligne.Defaut = defauts.value(UpperCase(champ.Nom));
        structure.AjouterChamp(std::move(ligne));
    }
}

void TZUBDAL::NonGere(const QString& Operation, const QString& NomClasse) const
{
    throw TZUBDALException(Format(QStringLiteral("\"%s\" - n'est pas géré par le moteur \"%s\" !"), {Operation, NomClasse}));
}

namespace {

// Everything RemplirDataSetSansEvenements changes on the dataset, given back by Restaurer, also
// when the fill fails.
class TEtatRemplissage {
public:
    // The initialisers record the former state before the body changes it. Members are initialised
    // in the order of their declaration, so the handlers are suspended before the rest is touched.
    explicit TEtatRemplissage(TMemDataSet& DataSet)
        : FDataSet(DataSet), FEvenements(DataSet.SuspendEvents(feAll)), FMaitre(DataSet.MasterSource()),
          FIndexActifs(DataSet.IndexesEnabled()), FLectureSeule(DataSet.ReadOnly)
    {
        // A master read row by row would have each of its details read again for every row.
        FDataSet.DisableDetails();
        FDataSet.SetMasterSource(nullptr);
        // With maintenance off, an index does not have to place each row as it arrives; a stale
        // one is rebuilt whole when it is next read.
        FDataSet.EnableIndexes(false);
        FDataSet.ReadOnly = false;
        for (int i = 0; i < FDataSet.FieldCount(); ++i) {
            FChampsLectureSeule.push_back(FDataSet.Fields(i).ReadOnly);
            FDataSet.Fields(i).ReadOnly = false;
        }
    }

    // No destructor does this, so every way out of the fill must call it. The handlers come back
    // last, so that neither the relinking of the master nor the move to the first row reaches
    // them.
    void Restaurer()
    {
        // The fields may have been made by the fill: only those known before get their flag back.
        const int n = std::min<int>(FDataSet.FieldCount(), static_cast<int>(FChampsLectureSeule.size()));
        // With 3 fields before the fill and 5 after, n is 3 and the two new fields keep the flag
        // the fill gave them.
        for (int i = 0; i < n; ++i)
            FDataSet.Fields(i).ReadOnly = FChampsLectureSeule[i];
        FDataSet.ReadOnly = FLectureSeule;
        FDataSet.SetMasterSource(FMaitre);
        FDataSet.EnableIndexes(FIndexActifs);
        FDataSet.EnableDetails();
        // The dataset may be closed here, for instance when it was closed before a fill that
        // failed.
        if (FDataSet.Active())
            FDataSet.First();
        FDataSet.RestoreEvents(FEvenements);
    }

    TEtatRemplissage(const TEtatRemplissage&) = delete;
    TEtatRemplissage& operator=(const TEtatRemplissage&) = delete;

private:
    TMemDataSet& FDataSet;
    TSavedEvents FEvenements;
    TDataSource* FMaitre;
    bool FIndexActifs;
    bool FLectureSeule;
    std::vector<bool> FChampsLectureSeule;
};

} // namespace

void TZUBDAL::RemplirDataSetSansEvenements(TMemDataSet& DataSet, bool CreerChampsPersistants)
{
    TEtatRemplissage etat(DataSet);
    try {
        RemplirDataSet(DataSet, CreerChampsPersistants);
    } catch (...) {
        etat.Restaurer();
        throw;
    }
    etat.Restaurer();
}
