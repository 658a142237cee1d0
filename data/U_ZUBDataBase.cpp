// Life of a database, its alias, its engine and the datasets opened on it.
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Liste.h"

#include "SysUtils.h"
#include "TMemDataSet.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBLog.h"

#include "U_ZUBFichierStruct.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace {

// The databases of the process. A worker thread may create and free a connection of its own
// while the main thread walks the list: every change and every walk holds the lock.
struct TRegistre {
    std::recursive_mutex Verrou;
    std::vector<TZUBDataBase*> Bases;
    std::atomic<TAvisAttenteListeZUBDataBase> AvisAttente{nullptr};
};

TRegistre& LeRegistre()
{
    static TRegistre registre;
    return registre;
}

std::vector<TZUBDataBase*>& Registre()
{
    return LeRegistre().Bases;
}

void PreparerListeTriee(TStringList& Liste)
{
    Liste.SetSorted(true);
    Liste.SetCaseSensitive(false);
    Liste.SetDuplicates(dupIgnore);
}

void CopierListe(TStringList& Cible, const QStringList& Source)
{
    Cible.Clear();
    Cible.AddStrings(Source);
}

// The file name of a path, without folder and extension.
QString NomSansExtension(const QString& Chemin)
{
    const QString nom = Chemin.mid(std::max(Chemin.lastIndexOf(u'\\'), Chemin.lastIndexOf(u'/')) + 1);
    const qsizetype point = nom.lastIndexOf(u'.');
    return point < 0 ? nom : nom.left(point);
}

bool AUneExtension(const QString& Chemin)
{
    const QString nom = Chemin.mid(std::max({Chemin.lastIndexOf(u'\\'), Chemin.lastIndexOf(u'/'), Chemin.lastIndexOf(u':')}) + 1);
    return nom.lastIndexOf(u'.') >= 0;
}

} // namespace

bool TZUBDataBase::TCompareTexte::operator()(const QString& a, const QString& b) const
{
    return CompareText(a, b) < 0;
}

std::shared_ptr<const TFichierStruct> TZUBDataBase::StructureAnalysee(const QString& Chemin, const QByteArray& Octets)
{
    return ZUBFichierStruct::Analysee(Chemin, Octets);
}

const std::vector<TZUBDataBase*>& ListeZUBDataBase()
{
    return Registre();
}

std::unique_lock<std::recursive_mutex> VerrouListeZUBDataBase()
{
    TRegistre& registre = LeRegistre();
    std::unique_lock verrou(registre.Verrou, std::try_to_lock);
    if (!verrou.owns_lock()) {
        if (const TAvisAttenteListeZUBDataBase avis = registre.AvisAttente.load())
            avis();
        verrou.lock();
    }
    return verrou;
}

void InstallerAvisAttenteListeZUBDataBase(TAvisAttenteListeZUBDataBase Avis)
{
    LeRegistre().AvisAttente.store(Avis);
}

TZUBDataBase* RechercherDataBase(const QString& Nom)
{
    const auto verrou = VerrouListeZUBDataBase();
    for (TZUBDataBase* base : Registre())
        if (SameText(base->DatabaseName(), Nom))
            return base;
    return nullptr;
}

TZUBDataBase::TZUBDataBase(const QString& Name) : Name(Name)
{
    {
        const auto verrou = VerrouListeZUBDataBase();
        Registre().push_back(this);
    }
    PreparerListeTriee(FTablesPasMettreEnCache);
    PreparerListeTriee(FTablesChargeesEnComplet);
    PreparerListeTriee(FTablesSansFastOpen);
    PreparerListeTriee(ListeInstanciationsInterdites);
}

TZUBDataBase::~TZUBDataBase()
{
    // Out of the list first: a walk of it on another thread, holding its lock, must never meet a
    // database whose connection and engine are being freed here.
    {
        const auto verrou = VerrouListeZUBDataBase();
        auto& liste = Registre();
        const auto it = std::find(liste.begin(), liste.end(), this);
        if (it == liste.end())
            ZUBLog::Signaler(Format(QStringLiteral("Problème de suppression d'index dans: \"%s\" !"), {QStringLiteral("ListeZUBDataBase")}));
        else
            liste.erase(it);
    }
    FDestructionEnCours = true;
    if (FConnected) {
        try {
            Close();
        } catch (const Exception& e) {
            // A destructor may not raise: the failure goes to the error report.
            ZUBLog::Signaler(Format(QStringLiteral("Fermeture de la base de données \"%s\" : %s"), {FDatabaseName, e.Message()}));
        }
    }
    for (TZUBDataSet* dataSet : FReferences)
        dataSet->FDataBase = nullptr;
    FReferences.clear();
    SetRelationsIntegrites(nullptr, nullptr);
    LibererBaseSynchronisation();
    LibererMoteur();
    LibererTablesEnCache();
}

// ---- life

void TZUBDataBase::Open()
{
    if (FConnected && FStructure)
        return;
    if (!FEnChargement && !FMoteur)
        throw TZUBDALException(Format(QStringLiteral("Aucun moteur d'attribué pour %s !"), {Name}));
    FConnected = true;
    try {
        ChargerStructure();
    } catch (...) {
        // A structure that cannot be read leaves the database closed, not half open.
        FConnected = false;
        ViderStructure();
        throw;
    }
    if (FEnChargement)
        return;
    try {
        FMoteur->OuvrirConnexion();
    } catch (const Exception& e) {
        ZUBLog::Ecrire(e.Message());
        FConnected = false;
        throw;
    }
}

// The database is closed whatever the engine reports on closing (writes it could not send);
// that report then reaches the caller.
void TZUBDataBase::Close()
{
    std::exception_ptr erreur;
    if (FMoteur && FMoteur->DataBaseReliee()) {
        try {
            FMoteur->FermerConnexion();
        } catch (const Exception&) {
            erreur = std::current_exception();
        }
    }
    SupprimerZUBDataSetRelie();
    LibererTablesEnCache();
    FConnected = false;
    ViderStructure();
    SetRelationsIntegrites(nullptr, nullptr);
    if (erreur)
        std::rethrow_exception(erreur);
}

void TZUBDataBase::VerifierConnectee() const
{
    if (!FConnected)
        LeverNonConnectee();
}

void TZUBDataBase::LeverNonConnectee()
{
    throw TZUBDALException(QStringLiteral("La base de données n'est pas connectée !"));
}

void TZUBDataBase::SetConnected(bool Valeur)
{
    if (FEnChargement) {
        FConnexionDemandee = Valeur;
        return;
    }
    if (Valeur && !FConnected)
        Open();
    else if (!Valeur && FConnected)
        Close();
}

void TZUBDataBase::Loaded()
{
    FEnChargement = false;
    if (!FConnexionDemandee)
        return;
    FConnexionDemandee = false;
    if (!FStructure)
        Open();
    else if (!FMoteur)
        throw TZUBDALException(Format(QStringLiteral("Aucun moteur d'attribué pour %s !"), {Name}));
    else
        FMoteur->OuvrirConnexion();
}

void TZUBDataBase::SetDatabaseName(const QString& Valeur)
{
    if (FConnected && Valeur != FDatabaseName)
        throw TZUBDALException(QStringLiteral("Impossible de modifier le nom de la base de données si celle-ci est ouverte !"));
    // Walks of the list read the name under its lock, perhaps on another thread.
    const auto verrou = VerrouListeZUBDataBase();
    FDatabaseName = Valeur;
}

void TZUBDataBase::SetRepertoireStructure(const QString& Valeur)
{
    QString dossier = Valeur;
    while (dossier.size() > 1 && (dossier.endsWith(u'\\') || dossier.endsWith(u'/')))
        dossier.chop(1);
    FRepertoireStructure = dossier;
}

QString TZUBDataBase::NomFichierStruct() const
{
    QString nom = FNomFichierStruct;
    if (nom.isEmpty()) {
        nom = FDatabaseName;
        if (AUneExtension(nom))
            nom = QStringLiteral("DB_") + NomSansExtension(nom);
    }
    if (!AUneExtension(nom))
        nom += QStringLiteral(".STRUCT");
    return nom;
}

void TZUBDataBase::SetNomFichierStruct(const QString& Valeur)
{
    FNomFichierStruct = Trim(Valeur);
}

void TZUBDataBase::SetTablesPasMettreEnCache(const QStringList& Valeur)
{
    CopierListe(FTablesPasMettreEnCache, Valeur);
}

void TZUBDataBase::SetTablesChargeesEnComplet(const QStringList& Valeur)
{
    CopierListe(FTablesChargeesEnComplet, Valeur);
}

void TZUBDataBase::SetTablesSansFastOpen(const QStringList& Valeur)
{
    CopierListe(FTablesSansFastOpen, Valeur);
}

// ---- engine

void TZUBDataBase::SetMoteur(TZUBDAL* Valeur)
{
    // An engine shared by two databases of one alias keeps its link to the one it was linked to.
    if (!Valeur) {
        if (FMoteur && FMoteur->ZUBDataBaseReliee == this)
            FMoteur->ZUBDataBaseReliee = nullptr;
        FMoteur = nullptr;
        return;
    }
    if (!Valeur->ZUBDataBaseReliee) {
        if (FMoteur && FMoteur != Valeur && FMoteur->ZUBDataBaseReliee == this)
            FMoteur->ZUBDataBaseReliee = nullptr;
        Valeur->ZUBDataBaseReliee = this;
        FMoteur = Valeur;
        return;
    }
    if (Valeur->ZUBDataBaseReliee->DatabaseName() != FDatabaseName)
        throw TZUBDALException(Format(QStringLiteral("Le moteur \"%s\" a déjà une base de données reliée !"), {Valeur->Name}));
    FMoteur = Valeur;
}

void TZUBDataBase::MoteurDetruit(TZUBDAL* Moteur)
{
    if (FMoteur == Moteur)
        FMoteur = nullptr;
}

void TZUBDataBase::LibererMoteur()
{
    if (FMoteur && FMoteur->ZUBDataBaseReliee == this)
        FMoteur->ZUBDataBaseReliee = nullptr;
    if (FMoteurPossede && FMoteurPossede.get() == FMoteur)
        FMoteur = nullptr;
    FMoteurPossede.reset();
}

void TZUBDataBase::CreerMoteur(TTypeMoteurZUB TypeMoteurZUB, const QString& CheminBase, const QString& Mdp,
                               const QString& NomBase, const QString& BaseReference, const QString& User)
{
    const TTypeMoteurZUB type = TypeMoteurZUB == TTypeMoteurZUB::Aucun ? TypeMoteurParDefaut() : TypeMoteurZUB;
    // Only an engine this database made is freed: a linked one belongs to its creator.
    SetMoteur(nullptr);
    FMoteurPossede.reset();
    const QString motDePasse = Mdp.isEmpty() && !FPassword.isEmpty() ? FPassword : Mdp;
    std::unique_ptr<TZUBDAL> moteur = TZUBFabriqueMoteurs::Creer(type);
    TConfigurationMoteur configuration;
    configuration.MotDePasse = motDePasse;
    switch (type) {
    case TTypeMoteurZUB::Jet:
        configuration.Source = CheminBase;
        break;
    case TTypeMoteurZUB::MySQL: {
        const qsizetype deuxPoints = CheminBase.indexOf(u':');
        configuration.Host = deuxPoints < 0 ? CheminBase : CheminBase.left(deuxPoints);
        int port = 0;
        if (deuxPoints >= 0 && TryStrToInt(CheminBase.mid(deuxPoints + 1), port))
            configuration.Port = port;
        configuration.NomBaseDeDonnees = NomSansExtension(NomBase);
        configuration.NomUtilisateur = User;
        break;
    }
    case TTypeMoteurZUB::SQLite:
        configuration.Source = CheminBase;
        if (!NomBase.isEmpty())
            configuration.NomBaseDeDonnees = NomSansExtension(NomBase);
        break;
    case TTypeMoteurZUB::WebService:
    case TTypeMoteurZUB::Aucun:
        configuration.MotDePasse.clear();
        configuration.Url = CheminBase;
        configuration.NomBaseDeDonnees = NomSansExtension(NomBase);
        configuration.BaseDeReference = BaseReference;
        break;
    }
    moteur->Partager(FPartageMoteurs);
    SetMoteur(moteur.get());
    moteur->Configurer(configuration);
    FMoteurPossede = std::move(moteur);
}

void TZUBDataBase::CreerMoteurReference(TTypeMoteurZUB TypeMoteurZUB, TZUBDataBase& ZUBDataBaseReference,
                                        bool UtiliserMemeConnexion)
{
    if (!ZUBDataBaseReference.Connected()) {
        CreerMoteur(TypeMoteurZUB);
        return;
    }
    TZUBDAL* reference = ZUBDataBaseReference.Moteur();
    if (!reference)
        ZUBDataBaseReference.AucunMoteurAssigne();
    if (TypeMoteurDe(*reference) == TTypeMoteurZUB::WebService) {
        CreerMoteur(TypeMoteurZUB, QString(), QString(), QString(), reference->Configuration().NomBaseDeDonnees);
        return;
    }
    CreerMoteur(TypeMoteurZUB);
    if (UtiliserMemeConnexion && TypeMoteurDe(*reference) == TTypeMoteurZUB::MySQL
        && TypeMoteurDe(*FMoteur) == TTypeMoteurZUB::MySQL) {
        TConfigurationMoteur configuration = FMoteur->Configuration();
        configuration.ConnexionPartagee = reference;
        FMoteur->Configurer(configuration);
    }
}

void TZUBDataBase::AucunMoteurAssigne() const
{
    throw TZUBDALException(Format(QStringLiteral("Aucun moteur d'assigné pour la base de données \"%s\" !"), {FDatabaseName}));
}

// ---- datasets

void TZUBDataBase::AjouterZUBDataSetRelie(TZUBDataSet& ZUBDataSet)
{
    auto& liste = FZUBDataSetsRelies;
    liste.erase(std::remove(liste.begin(), liste.end(), &ZUBDataSet), liste.end());
    liste.push_back(&ZUBDataSet);
}

void TZUBDataBase::RetirerZUBDataSet(TZUBDataSet& ZUBDataSet)
{
    if (FDestructionEnCours && FZUBDataSetsRelies.empty()) {
        ZUBLog::Signaler(Format(QStringLiteral("\"%s\" n'a pas été trouvé dans la liste !"), {ZUBDataSet.Name}));
        return;
    }
    auto& liste = FZUBDataSetsRelies;
    liste.erase(std::remove(liste.begin(), liste.end(), &ZUBDataSet), liste.end());
}

void TZUBDataBase::SupprimerZUBDataSetRelie()
{
    while (!FZUBDataSetsRelies.empty()) {
        TZUBDataSet* dataSet = FZUBDataSetsRelies.front();
        if (dataSet->Active())
            dataSet->Close();
        // Closing removes it; a dataset already closed, or one whose close left it listed, goes now.
        if (!FZUBDataSetsRelies.empty() && FZUBDataSetsRelies.front() == dataSet)
            FZUBDataSetsRelies.erase(FZUBDataSetsRelies.begin());
    }
}

void TZUBDataBase::InscrireReference(TZUBDataSet* ZUBDataSet)
{
    if (std::find(FReferences.begin(), FReferences.end(), ZUBDataSet) == FReferences.end())
        FReferences.push_back(ZUBDataSet);
}

void TZUBDataBase::DesinscrireReference(TZUBDataSet* ZUBDataSet)
{
    FReferences.erase(std::remove(FReferences.begin(), FReferences.end(), ZUBDataSet), FReferences.end());
    FZUBDataSetsRelies.erase(std::remove(FZUBDataSetsRelies.begin(), FZUBDataSetsRelies.end(), ZUBDataSet),
                             FZUBDataSetsRelies.end());
}

// ---- banned tables

void TZUBDataBase::InterdireInstanciationTable(const QString& Table)
{
    const QString nom = UpperCase(Table);
    if (ListeInstanciationsInterdites.IndexOf(nom) < 0)
        ListeInstanciationsInterdites.Add(nom);
}

void TZUBDataBase::RetirerInterdireInstanciationTable(const QString& Table)
{
    const int i = ListeInstanciationsInterdites.IndexOf(UpperCase(Table));
    if (i >= 0)
        ListeInstanciationsInterdites.Delete(i);
}

bool TZUBDataBase::InstanciationInterdite(const QString& Table) const
{
    return ListeInstanciationsInterdites.IndexOf(UpperCase(Table)) >= 0;
}

// ---- engine forwarders

void TZUBDataBase::GetTableNames(TStringList& Liste, bool LireFichierStruct)
{
    if (LireFichierStruct) {
        Liste.Clear();
        Liste.AddStrings(ListeTables);
        return;
    }
    if (!FMoteur)
        AucunMoteurAssigne();
    FMoteur->ObtenirListeTables(Liste);
}

int TZUBDataBase::Executer(const QString& Requete)
{
    if (!FMoteur)
        AucunMoteurAssigne();
    return FMoteur->Executer(Requete);
}

int TZUBDataBase::Executer(const QString& Requete, TStringList& Liste)
{
    if (!FMoteur)
        AucunMoteurAssigne();
    return FMoteur->Executer(Requete, Liste);
}

// ---- cached tables

void TZUBDataBase::SupprimerTableIndexEnCache(const QString& Tables)
{
    // Called for each row written: nothing cached, nothing to split; one name, no list.
    if (FTablesEnCache.empty())
        return;
    if (!Tables.isEmpty() && !Tables.contains(u',')) {
        FTablesEnCache.erase(Trim(Tables));
        return;
    }
    for (const QString& table : Tables.split(u',', Qt::SkipEmptyParts))
        FTablesEnCache.erase(Trim(table));
}

void TZUBDataBase::LibererTablesEnCache()
{
    FTablesEnCache.clear();
}
