// Transaction and synchronisation blocks of a database, the engine's side of them, and the
// unit of work that ends a block by a roll back unless its write sequence is validated.
#include "U_ZUBDataBase_Blocs.h"

#include "SysUtils.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"
#include "TScopeExit.h"

#include <algorithm>

namespace {

// The file name of a path up to its first ".": "C:\BASES\C_COMMUN.MDB" gives "C_COMMUN".
QString NomJusquAuPoint(const QString& Chemin)
{
    const QString nom = Chemin.mid(std::max({Chemin.lastIndexOf(u'\\'), Chemin.lastIndexOf(u'/'), Chemin.lastIndexOf(u':')}) + 1);
    const qsizetype point = nom.indexOf(u'.');
    return point < 0 ? nom : nom.left(point);
}

// The local copy, declared and opened the way every database of the program is.
std::unique_ptr<TZUBDataBase> CreerCopie(const QString& CheminBase, const QString& MdpBase, const QString& CheminStruct,
                                         const QString& FichierStruct)
{
    const QString nom = NomJusquAuPoint(CheminBase);
    const QString alias = nom + QStringLiteral("_SYNCHRO");
    auto copie = std::make_unique<TZUBDataBase>(alias);
    copie->SetDatabaseName(alias);
    copie->SetRepertoireStructure(CheminStruct);
    copie->SetNomFichierStruct(FichierStruct.isEmpty() ? QStringLiteral("DB_") + nom : FichierStruct);
    copie->CreerMoteur(ObtenirTypeMoteur(CheminBase), CheminBase, MdpBase, alias);
    copie->Open();
    return copie;
}

} // namespace

// ---- the engine's side

void TZUBDAL::AnnulerBlocTransactionnel()
{
    FBlocTransactionnelActif = false;
}

void TZUBDAL::VerifierAutoIncHorsBloc(bool ValeurDemandee) const
{
    if (FBlocTransactionnelActif && (ValeurDemandee || !ChampAutoAIgnorer))
        throw TZUBDALException(
            QStringLiteral("Impossible d'obtenir un champ auto-incrémenté quand le bloc transactionnel est actif !"));
}

void TZUBDAL::ActiverBlocSynchronisation()
{
    if (TypeMoteurDe(*this) != TTypeMoteurZUB::MySQL)
        return;
    if (FBlocSynchronisationActif)
        throw TZUBDALException(QStringLiteral("Le bloc de synchronisation est déjà actif !"));
    if (!ZUBDatabaseSynchro)
        throw TZUBDALException(QStringLiteral("La base de synchronisation n'a pas été renseignée !"));
    // Active only once the copy's block is open: a copy that cannot start one mirrors nothing.
    ZUBDatabaseSynchro->DebutBlocTransactionnel(false);
    FBlocSynchronisationActif = true;
}

void TZUBDAL::DesactiverBlocSynchronisation()
{
    if (TypeMoteurDe(*this) != TTypeMoteurZUB::MySQL || !ZUBDatabaseSynchro)
        return;
    if (!FBlocSynchronisationActif)
        throw TZUBDALException(QStringLiteral("Le bloc de synchronisation n'est pas activé !"));
    FBlocSynchronisationActif = false;
    ZUBDatabaseSynchro->FinBlocTransactionnel();
}

void TZUBDAL::EnvoyerRequeteSynchronisation(const QString& Requete)
{
    if (!FBlocSynchronisationActif || !ZUBDatabaseSynchro)
        return;
    try {
        TZUBDAL* copie = ZUBDatabaseSynchro->Moteur();
        if (!copie)
            ZUBDatabaseSynchro->AucunMoteurRelie();
        copie->EnvoyerRequete(Requete);
    } catch (const Exception& e) {
        // The copy follows the server: its failure is reported, the server's write goes on.
        ZUBLog::Signaler(QStringLiteral("Erreur de synchronisation : ") + e.Message());
    }
}

// ---- transaction block

void TZUBDataBase::DebutBlocTransactionnel(bool IgnorerRecupChampAuto)
{
    if (!FMoteur)
        AucunMoteurRelie();
    if (!FConnected)
        SetConnected(true);
    // A refused second block leaves the first one's setting as it was.
    const bool precedent = FMoteur->ChampAutoAIgnorer;
    FMoteur->ChampAutoAIgnorer = IgnorerRecupChampAuto;
    try {
        FMoteur->DebutBlocTransactionnel();
    } catch (...) {
        FMoteur->ChampAutoAIgnorer = precedent;
        throw;
    }
}

void TZUBDataBase::FinBlocTransactionnel()
{
    TerminerBloc(&TZUBDAL::FinBlocTransactionnel);
}

void TZUBDataBase::AnnulerBlocTransactionnel()
{
    TerminerBloc(&TZUBDAL::AnnulerBlocTransactionnel);
}

void TZUBDataBase::DebutTransactionEcriture()
{
    if (!FMoteur)
        AucunMoteurRelie();
    if (!FConnected)
        SetConnected(true);
    FMoteur->DebutTransactionEcriture();
}

void TZUBDataBase::ValiderTransactionEcriture()
{
    if (!FMoteur)
        AucunMoteurRelie();
    FMoteur->ValiderTransactionEcriture();
}

void TZUBDataBase::AnnulerTransactionEcriture()
{
    if (!FMoteur)
        AucunMoteurRelie();
    FMoteur->AnnulerTransactionEcriture();
}

void TZUBDataBase::OuvrirGroupeEcritures()
{
    if (!FMoteur)
        AucunMoteurRelie();
    FMoteur->OuvrirGroupeEcritures();
}

void TZUBDataBase::FermerGroupeEcritures()
{
    if (FMoteur)
        FMoteur->FermerGroupeEcritures();
}

// Ends the block by the engine's operation; the block's setting is cleared also when it fails.
void TZUBDataBase::TerminerBloc(void (TZUBDAL::*Terminer)())
{
    if (!FMoteur)
        AucunMoteurRelie();
    TZUBDAL& moteur = *FMoteur;
    const TScopeExit effacer([&moteur] { moteur.ChampAutoAIgnorer = false; });
    (moteur.*Terminer)();
}

void TZUBDataBase::AucunMoteurRelie() const
{
    throw TZUBDALException(Format(QStringLiteral("Aucun moteur est relié à la base de données \"%s\" !"), {FDatabaseName}));
}

// ---- synchronisation block

void TZUBDataBase::DebutBlocSynchronisation(const QString& CheminBase, const QString& MdpBase,
                                            const QString& CheminStruct, const QString& FichierStruct)
{
    if (!ZUBFichier::Existe(CheminBase))
        return;
    if (!FMoteur)
        AucunMoteurRelie();
    // Refused before anything is created, so that the copy in use keeps receiving the writes.
    if (FMoteur->BlocSynchronisationActif())
        throw TZUBDALException(QStringLiteral("Le bloc de synchronisation est déjà actif !"));
    LibererBaseSynchronisation();
    try {
        FBaseSynchronisation = CreerCopie(CheminBase, MdpBase, CheminStruct, FichierStruct);
    } catch (const Exception& e) {
        ZUBLog::Signaler(e.Message());
        throw TZUBDALException(QStringLiteral("Impossible de créer la base de synchronisation !"));
    }
    FMoteur->ZUBDatabaseSynchro = FBaseSynchronisation.get();
    try {
        FMoteur->ActiverBlocSynchronisation();
    } catch (...) {
        LibererBaseSynchronisation();
        throw;
    }
}

void TZUBDataBase::FinBlocSynchronisation()
{
    try {
        if (FMoteur)
            FMoteur->DesactiverBlocSynchronisation();
    } catch (...) {
        LibererBaseSynchronisation();
        throw;
    }
    LibererBaseSynchronisation();
}

void TZUBDataBase::LibererBaseSynchronisation()
{
    if (!FBaseSynchronisation)
        return;
    if (FMoteur && FMoteur->ZUBDatabaseSynchro == FBaseSynchronisation.get()) {
        FMoteur->ZUBDatabaseSynchro = nullptr;
        FMoteur->FBlocSynchronisationActif = false;
    }
    FBaseSynchronisation.reset();
}

// ---- unit of work

TZUBBlocTransactionnel::TZUBBlocTransactionnel(TZUBDataBase& Base, bool IgnorerRecupChampAuto) : FBase(Base)
{
    if (FBase.Moteur() && FBase.Moteur()->BlocTransactionnelActif())
        return;
    FBase.DebutBlocTransactionnel(IgnorerRecupChampAuto);
    FOuvert = true;
}

TZUBBlocTransactionnel::~TZUBBlocTransactionnel()
{
    if (!FOuvert || FTermine || !FBase.Moteur() || !FBase.Moteur()->BlocTransactionnelActif())
        return;
    try {
        FBase.AnnulerBlocTransactionnel();
    } catch (const Exception& e) {
        ZUBLog::Signaler(Format(QStringLiteral("Annulation du bloc transactionnel de la base de données \"%s\" : %s"),
                                {FBase.DatabaseName(), e.Message()}));
    }
}

void TZUBBlocTransactionnel::Valider()
{
    if (FOuvert && !FTermine && FBase.Moteur() && FBase.Moteur()->BlocTransactionnelActif())
        FBase.FinBlocTransactionnel();
    FTermine = true;
}

TZUBTransactionEcriture::TZUBTransactionEcriture(TZUBDataBase& Base) : FBase(Base)
{
    if (!FBase.Connected())
        FBase.SetConnected(true);
    TZUBDAL* moteur = FBase.Moteur();
    if (!moteur || !moteur->TransactionEcritureGeree() || moteur->BlocTransactionnelActif()
        || moteur->TransactionEcritureActive())
        return;
    FBase.DebutTransactionEcriture();
    FOuverte = true;
}

TZUBTransactionEcriture::~TZUBTransactionEcriture()
{
    if (!FOuverte || FTerminee || !FBase.Moteur())
        return;
    try {
        FBase.AnnulerTransactionEcriture();
    } catch (const Exception& e) {
        ZUBLog::Signaler(Format(QStringLiteral("Annulation de la transaction d'écriture de la base de données \"%s\" : %s"),
                                {FBase.DatabaseName(), e.Message()}));
    }
}

void TZUBTransactionEcriture::Valider()
{
    if (FTerminee)
        return;
    FTerminee = true;
    if (FOuverte && FBase.Moteur())
        FBase.ValiderTransactionEcriture();
}
