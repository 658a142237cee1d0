#include "U_ZUBMoteurFichier.h"

#include "JetErreur.h"
#include "JetReecriture.h"
#include "JetRequete.h"
#include "SysUtils.h"
#include "U_ZUBAdaptationSQL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"

#include <QMutexLocker>
#include <QScopeGuard>

#include <sqlite3.h>

#include <utility>

namespace {

// The savepoint of a write transaction inside a group's transaction.
const QString PointEcriture = QStringLiteral("melix_ecriture");

} // namespace

TZUBMoteurFichier::TZUBMoteurFichier()
{
    SetNbEnregLecture(50);
    FListeTablesModifie.SetCaseSensitive(false);
    FListeTablesModifie.SetSorted(true);
    FListeTablesModifie.SetDuplicates(dupIgnore);
}

TZUBMoteurFichier::~TZUBMoteurFichier() = default;

void TZUBMoteurFichier::SetSource(const QString& Valeur)
{
    if (FConnexion && Valeur != FSource)
        FermerConnexion();
    FSource = Valeur;
}

void TZUBMoteurFichier::Configurer(const TConfigurationMoteur& Configuration)
{
    TZUBDAL::Configurer(Configuration);
    // The password first: the path may reconnect.
    SetMotDePasse(Configuration.MotDePasse);
    SetSource(Configuration.Source);
}

namespace {

// What the file engines of one database share.
struct TPartageFichiers : TZUBPartageMoteurs {
    std::shared_ptr<JetConnexion::SchemasPartages> Schemas = JetConnexion::CreerSchemasPartages();
};

} // namespace

void TZUBMoteurFichier::Partager(std::shared_ptr<TZUBPartageMoteurs>& Partage)
{
    if (!Partage)
        Partage = std::make_shared<TPartageFichiers>();
    if (const auto* fichiers = dynamic_cast<const TPartageFichiers*>(Partage.get()))
        FSchemasPartages = fichiers->Schemas;
}

std::shared_ptr<JetConnexion> TZUBMoteurFichier::NouvelleConnexion() const
{
    auto connexion = std::make_shared<JetConnexion>();
    connexion->PartagerSchemas(FSchemasPartages);
    return connexion;
}

void TZUBMoteurFichier::Tracer(const QString& Operation, const QString& Texte) const
{
    ZUBLog::Ecrire(NomClasse(), Operation, Texte);
}

namespace {

const QString InstructionNonExecutee = QStringLiteral(" L'instruction n'a pas été exécutée.");

} // namespace

QString PerteStockageFichier(const QString& Chemin, const QString& Cause, bool TransactionOuverte)
{
    // A failure of the storage itself is not the statement's own error, even outside a
    // transaction: the statement was fine, the file could not take it.
    if (Cause.isEmpty())
        return QString();
    // A lock held by another program past the wait, with no transaction open, loses nothing.
    if (!TransactionOuverte && Cause == CauseStockageSQLite(SQLITE_BUSY))
        return QString();
    return QStringLiteral("Échec d'accès au fichier \"%1\" : %2.%3").arg(Chemin, Cause, InstructionNonExecutee);
}

QString SansInstructionNonExecutee(const QString& Message)
{
    QString texte = Message;
    texte.remove(InstructionNonExecutee);
    return texte;
}

void TZUBMoteurFichier::EchecConnexion(const QString& Contexte)
{
    const QString message = FConnexion ? FConnexion->DerniereErreur() : QString();
    EchecInstruction(Contexte.isEmpty() ? message : Contexte + QStringLiteral(" : ") + message);
}

void TZUBMoteurFichier::EchecInstruction(const QString& Message)
{
    if (ConstaterPerte()) {
        Tracer(QStringLiteral("Instruction refusée"), Message);
        throw TZUBDALTransactionPerdue(FPerte);
    }
    const QString cause = FConnexion ? FConnexion->CausePanne() : QString();
    const QString perte = FConnexion ? PerteStockageFichier(FConnexion->Chemin(), cause, TransactionTenue()) : QString();
    if (perte.isEmpty())
        // A file held past the wait is told whole by the message itself (JetErreur).
        throw TZUBDALException(cause.isEmpty() || cause == CauseStockageSQLite(SQLITE_BUSY) ? Message
                                                                                          : QStringLiteral("%1 (%2)").arg(Message, cause));
    FDernierePerte = perte;
    ++FPertes;
    Tracer(QStringLiteral("Instruction refusée"), Message);
    throw TZUBDALTransactionPerdue(FDernierePerte);
}

bool TZUBMoteurFichier::TransactionTenue() const
{
    return FBlocTransactionnelActif || FTransactionEcriture || (FGroupe && FEcrituresGroupe > 0);
}

bool TZUBMoteurFichier::ConstaterPerte()
{
    if (!FPerte.isEmpty())
        return true;
    // sqlite3_get_autocommit tells it: the transaction the engine began is no longer there.
    if (!TransactionTenue() || !FConnexion || FConnexion->TransactionActive())
        return false;
    const QString cause = FConnexion->CausePanne();
    // A rollback the base asked for itself (a trigger's refusal) is the statement's own error,
    // handled where it is met; only a failure of the storage loses the transaction.
    if (cause.isEmpty())
        return false;
    FPerte = QStringLiteral("Échec d'accès au fichier \"%1\" : %2. La transaction en cours a été annulée par la base de "
                            "données : rien n'en a été écrit.")
                 .arg(FConnexion->Chemin(), cause);
    FDernierePerte = FPerte;
    ++FPertes;
    Tracer(QStringLiteral("Transaction perdue"), FPerte);
    return true;
}

void TZUBMoteurFichier::RefuserSiPerdue()
{
    if (ConstaterPerte())
        throw TZUBDALTransactionPerdue(FPerte);
}

void TZUBMoteurFichier::TerminerSiPerdue()
{
    if (!ConstaterPerte())
        return;
    const QString perte = std::exchange(FPerte, QString());
    throw TZUBDALTransactionPerdue(perte);
}

quint64 TZUBMoteurFichier::PertesStockage()
{
    QMutexLocker verrou(&FVerrou);
    ConstaterPerte();
    return FPertes;
}

JetConnexion& TZUBMoteurFichier::Connexion()
{
    QMutexLocker verrou(&FVerrou);
    if (!FConnexion)
        FConnexion = ObtenirConnexion();
    else
        RefuserSiPerdue();
    return *FConnexion;
}

void TZUBMoteurFichier::OuvrirConnexion()
{
    Connexion();
}

void TZUBMoteurFichier::LibererConnexion()
{
    FConnexion.reset();
}

void TZUBMoteurFichier::FermerConnexion()
{
    QMutexLocker verrou(&FVerrou);
    if (!FConnexion)
        return;
    // A block or a write transaction left open when the connection goes is not committed; the
    // whole write transactions a group holds are.
    if ((FBlocTransactionnelActif || FTransactionEcriture) && FConnexion->TransactionActive())
        FConnexion->Annuler();
    else if (FGroupe && FConnexion->TransactionActive() && !FConnexion->Valider()) {
        Tracer(QStringLiteral("FermerConnexion"), FConnexion->DerniereErreur());
        FConnexion->Annuler();
    }
    FGroupe = false;
    FEcrituresGroupe = 0;
    FBlocTransactionnelActif = false;
    FTransactionEcriture = false;
    OublierPerte();
    LibererConnexion();
}

void TZUBMoteurFichier::FermerSiDemande()
{
    if (!ConserverConnexion && !FBlocTransactionnelActif && !FTransactionEcriture && !FGroupe)
        FermerConnexion();
}

qint64 TZUBMoteurFichier::ExecuterRequete(const QString& Requete, bool Lot)
{
    QMutexLocker verrou(&FVerrou);
    // Refused while a transaction is lost: it would run on its own and stay written when the
    // transaction is abandoned.
    JetConnexion& connexion = Connexion();
    const qint64 lignes = Lot ? connexion.ExecuterLot(Requete) : connexion.Executer(Requete);
    if (lignes < 0)
        EchecConnexion(QString());
    return lignes;
}

quint64 TZUBMoteurFichier::VersionTable(const QString& Table)
{
    QMutexLocker verrou(&FVerrou);
    return FConnexion ? FConnexion->VersionTable(Table) : 0;
}

std::unique_ptr<JetRequete> TZUBMoteurFichier::Preparer(const QString& Requete)
{
    QMutexLocker verrou(&FVerrou);
    std::unique_ptr<JetRequete> requete = Connexion().Preparer(Requete);
    if (!requete)
        EchecConnexion(QString());
    return requete;
}

// A commit refused: what cannot be committed is not left pending for the next transaction. A
// failure of the storage itself is the transaction's loss.
void TZUBMoteurFichier::EchecValidation(const QString& Contexte)
{
    const QString message = FConnexion->DerniereErreur();
    const QString cause = FConnexion->CausePanne();
    const QString chemin = FConnexion->Chemin();
    if (FConnexion->TransactionActive())
        FConnexion->Annuler();
    if (cause.isEmpty())
        throw TZUBDALException(Contexte + QStringLiteral(" : ") + message);
    FDernierePerte = QStringLiteral("Échec d'accès au fichier \"%1\" : %2. La transaction en cours n'a pas pu être "
                                    "validée : rien n'en a été écrit.")
                         .arg(chemin, cause);
    ++FPertes;
    Tracer(Contexte, message);
    throw TZUBDALTransactionPerdue(FDernierePerte);
}

void TZUBMoteurFichier::DebutBlocTransactionnel()
{
    QMutexLocker verrou(&FVerrou);
    // Taken (and a loss refused) before the block is active, which has no transaction yet.
    JetConnexion& connexion = Connexion();
    // A block of its own starts a transaction: what a group holds is committed first.
    if (FGroupe && !FTransactionEcriture)
        ValiderGroupe();
    ActiverBlocTransactionnel();
    if (FTransactionEcriture)
        return;
    if (!connexion.DebutTransaction()) {
        FBlocTransactionnelActif = false;
        EchecConnexion(QStringLiteral("Début du bloc transactionnel impossible"));
    }
}

void TZUBMoteurFichier::FinBlocTransactionnel()
{
    QMutexLocker verrou(&FVerrou);
    const bool perdue = ConstaterPerte();
    FBlocTransactionnelActif = false;
    // Inside a write transaction the block commits nothing: a loss stays for the transaction's
    // owner to end.
    if (FTransactionEcriture) {
        if (perdue)
            throw TZUBDALTransactionPerdue(FPerte);
        return;
    }
    if (perdue) {
        const QString perte = std::exchange(FPerte, QString());
        throw TZUBDALTransactionPerdue(perte);
    }
    if (!FConnexion || !FConnexion->TransactionActive())
        return;
    if (!FConnexion->Valider())
        EchecValidation(QStringLiteral("Validation du bloc transactionnel impossible"));
}

void TZUBMoteurFichier::AnnulerBlocTransactionnel()
{
    QMutexLocker verrou(&FVerrou);
    ConstaterPerte();
    FBlocTransactionnelActif = false;
    ChampAutoAIgnorer = false;
    // Inside a grouped write transaction, only that transaction is undone (the entries the group
    // holds before it stay); its validation then raises as it would alone.
    if (FGroupe && FTransactionEcriture && FConnexion && FConnexion->TransactionActive()) {
        FEcritureAnnulee = true;
        if (!FConnexion->RevenirAuPointDeReprise(PointEcriture) || !FConnexion->PoserPointDeReprise(PointEcriture))
            EchecConnexion(QStringLiteral("Annulation du bloc transactionnel impossible"));
        return;
    }
    // A lost transaction is over once the block that held it alone is abandoned.
    if (!FTransactionEcriture)
        OublierPerte();
    if (FConnexion && FConnexion->TransactionActive() && !FConnexion->Annuler())
        EchecConnexion(QStringLiteral("Annulation du bloc transactionnel impossible"));
}

void TZUBMoteurFichier::DebutTransactionEcriture()
{
    QMutexLocker verrou(&FVerrou);
    if (FBlocTransactionnelActif || FTransactionEcriture)
        throw TZUBDALException(QStringLiteral("Une transaction d'écriture ne peut commencer dans un bloc ou une autre "
                                              "transaction !"));
    if (FGroupe) {
        DebutEcritureGroupee();
        return;
    }
    if (!Connexion().DebutTransaction())
        EchecConnexion(QStringLiteral("Début de la transaction d'écriture impossible"));
    FTransactionEcriture = true;
}

// One write transaction of the group: a savepoint of the group's transaction, which it opens. A
// group whose transaction the database undid refuses it (Connexion) until the group is closed.
void TZUBMoteurFichier::DebutEcritureGroupee()
{
    JetConnexion& connexion = Connexion();
    if (!connexion.TransactionActive() && !connexion.DebutTransaction())
        EchecConnexion(QStringLiteral("Début de la transaction d'écriture impossible"));
    if (!connexion.PoserPointDeReprise(PointEcriture))
        EchecConnexion(QStringLiteral("Début de la transaction d'écriture impossible"));
    FTransactionEcriture = true;
    FEcritureAnnulee = false;
}

void TZUBMoteurFichier::OuvrirGroupeEcritures()
{
    QMutexLocker verrou(&FVerrou);
    FGroupe = true;
}

void TZUBMoteurFichier::FermerGroupeEcritures()
{
    QMutexLocker verrou(&FVerrou);
    if (!FGroupe)
        return;
    if (FTransactionEcriture || FBlocTransactionnelActif)
        throw TZUBDALException(QStringLiteral("Le groupe d'écritures ne peut être fermé pendant une transaction d'écriture "
                                              "ou un bloc !"));
    // The group is closed whatever its commit gives.
    const auto fermer = qScopeGuard([this] { FGroupe = false; });
    ValiderGroupe();
}

// The group's owner ends its transaction: committed, or its loss raised and over.
void TZUBMoteurFichier::ValiderGroupe()
{
    const auto vider = qScopeGuard([this] { FEcrituresGroupe = 0; });
    TerminerSiPerdue();
    if (!FConnexion || !FConnexion->TransactionActive())
        return;
    if (!FConnexion->Valider())
        EchecValidation(QStringLiteral("Validation de la transaction d'écriture impossible"));
}

void TZUBMoteurFichier::ValiderTransactionEcriture()
{
    QMutexLocker verrou(&FVerrou);
    const bool perdue = ConstaterPerte();
    FTransactionEcriture = false;
    if (FGroupe) {
        ValiderEcritureGroupee(perdue);
        return;
    }
    if (perdue) {
        const QString perte = std::exchange(FPerte, QString());
        throw TZUBDALTransactionPerdue(perte);
    }
    if (!FConnexion || !FConnexion->TransactionActive())
        throw TZUBDALException(QStringLiteral("La transaction d'écriture a été annulée, rien n'a été écrit !"));
    if (!FConnexion->Valider())
        EchecValidation(QStringLiteral("Validation de la transaction d'écriture impossible"));
}

// The write transaction is kept in the group's transaction, committed when the group is. Lost, it
// takes the group's earlier ones with it: the loss stays until the group is closed.
void TZUBMoteurFichier::ValiderEcritureGroupee(bool Perdue)
{
    if (Perdue)
        throw TZUBDALTransactionPerdue(FPerte);
    if (!FConnexion)
        throw TZUBDALException(QStringLiteral("La transaction d'écriture a été annulée, rien n'a été écrit !"));
    if (std::exchange(FEcritureAnnulee, false)) {
        if (!FConnexion->RevenirAuPointDeReprise(PointEcriture))
            EchecConnexion(QStringLiteral("Annulation de la transaction d'écriture impossible"));
        throw TZUBDALException(QStringLiteral("La transaction d'écriture a été annulée, rien n'a été écrit !"));
    }
    if (!FConnexion->LibererPointDeReprise(PointEcriture))
        EchecConnexion(QStringLiteral("Validation de la transaction d'écriture impossible"));
    ++FEcrituresGroupe;
}

void TZUBMoteurFichier::AnnulerTransactionEcriture()
{
    QMutexLocker verrou(&FVerrou);
    ConstaterPerte();
    FTransactionEcriture = false;
    if (FGroupe) {
        FEcritureAnnulee = false;
        if (FConnexion && FConnexion->TransactionActive() && !FConnexion->RevenirAuPointDeReprise(PointEcriture))
            EchecConnexion(QStringLiteral("Annulation de la transaction d'écriture impossible"));
        return;
    }
    OublierPerte();
    if (FConnexion && FConnexion->TransactionActive() && !FConnexion->Annuler())
        EchecConnexion(QStringLiteral("Annulation de la transaction d'écriture impossible"));
}

void TZUBMoteurFichier::MarquerTableModifiee(TZUBDataSet& ZUBDataSet)
{
    const QString table = ZUBDataSet.NomTable(false);
    if (FListeTablesModifie.IndexOf(table) >= 0)
        return;
    if (ZUBDataBaseReliee)
        ZUBDataBaseReliee->SetRafraichirBaseDeDonnees(true);
    FListeTablesModifie.Add(table);
}

qint64 TZUBMoteurFichier::LireAutoInc(const QString& Champ, const QString& Table)
{
    QMutexLocker verrou(&FVerrou);
    // The row this connection inserted, whatever other writers did since.
    const qint64 ligne = Connexion().DernierIdentifiant();
    // A counter declared INTEGER PRIMARY KEY AUTOINCREMENT is the rowid itself: nothing to read.
    if (Connexion().EstCompteurRowid(Table, Champ))
        return ligne;
    std::unique_ptr<JetRequete> lecture =
        Preparer(QStringLiteral("SELECT [%1] AS ID FROM [%2] WHERE rowid = %3").arg(Champ, Table, QString::number(ligne)));
    if (!lecture->Suivant()) {
        if (!lecture->DerniereErreur().isEmpty())
            throw TZUBDALException(lecture->DerniereErreur());
        throw TZUBDALException(Format(QStringLiteral("La valeur du champ auto-incrémenté \"%s\" de la table \"%s\" est introuvable !"),
                                      {Champ, Table}));
    }
    return lecture->Valeur(0).Entier;
}

bool TZUBMoteurFichier::CompteurEstRowid(const QString& Champ, const QString& Table)
{
    QMutexLocker verrou(&FVerrou);
    return Connexion().EstCompteurRowid(Table, Champ);
}

qint64 TZUBMoteurFichier::DerniereLigneInseree()
{
    QMutexLocker verrou(&FVerrou);
    return Connexion().DernierIdentifiant();
}

void TZUBMoteurFichier::EnvoyerRequete(const QString& Requete)
{
    ExecuterRequete(Requete);
}

void TZUBMoteurFichier::ViderTable(const QString& Table)
{
    ExecuterRequete(InstructionViderTable(Table));
    if (ZUBDataBaseReliee)
        ZUBDataBaseReliee->SupprimerTableIndexEnCache(Table);
}

void TZUBMoteurFichier::OuvrirTable(TZUBDataSet& ZUBDataSet)
{
    Tracer(QStringLiteral("OuvrirTable"));
    QString requete;
    RequeteSelect(ZUBDataSet, QString(), requete, true);
    ExecuterSQL(ZUBDataSet, requete, false, false, false, false);
}

void TZUBMoteurFichier::Modifier(TZUBDataSet& ZUBDataSet, const QString& ChampsModifies,
                                 const QStringList& ChampsClePrimaireModifies, const TValeursChamps& ModifiesValeurChamps)
{
    Tracer(QStringLiteral("Modifier"));
    QString requete;
    RequeteUpdate(ZUBDataSet, ChampsModifies, requete, ModifiesValeurChamps, ChampsClePrimaireModifies);
    ExecuterSQL(ZUBDataSet, requete, false, false, false, false);
}

void TZUBMoteurFichier::Supprimer(TZUBDataSet& ZUBDataSet)
{
    Tracer(QStringLiteral("Supprimer"));
    QString requete;
    RequeteDelete(ZUBDataSet, requete);
    ExecuterSQL(ZUBDataSet, requete, false, false, false, false);
}

bool TZUBMoteurFichier::PreparerInstructionTable(QString&, bool&)
{
    return true;
}

void TZUBMoteurFichier::ExecuterSQL(TZUBDataSet& ZUBDataSet, const QString& Requete, bool CreerChampsPersistants,
                                    bool ForcerAdapterRequete, bool, bool)
{
    QMutexLocker verrou(&FVerrou);
    Tracer(QStringLiteral("ExecuterSQL"), Requete);
    // One statement per call, whatever its order: the rest of a text would otherwise be lost or
    // run unseen.
    if (!JetReecriture::UneSeuleInstruction(Requete))
        throw TZUBDALException(QStringLiteral("Une requête ne peut contenir qu'une instruction : %1").arg(Requete));
    const QString ordre = ZUBAdaptationSQL::ExtraireOrdre(Requete);
    QString requete = Requete;
    if (EstRequeteNonLive(ZUBDataSet) || ForcerAdapterRequete)
        AdapterRequete(requete);
    if (Trim(requete) != Trim(Requete))
        Tracer(QStringLiteral("ExecuterSQL (adaptée au moteur)"), TrimRight(requete));
    FRequete = requete;
    try {
        if (ordre == u"SELECT") {
            RemplirDataSetSansEvenements(ZUBDataSet, CreerChampsPersistants);
        } else if (ordre == u"UPDATE" || ordre == u"DELETE") {
            ExecuterRequete(requete);
        } else if (ordre == u"CREATE" || ordre == u"DROP" || ordre == u"ALTER") {
            if (ordre == u"DROP" && requete.contains(QStringLiteral(" TABLE "), Qt::CaseInsensitive))
                DetruireTableNommee(ZUBAdaptationSQL::TableSupprimee(requete));
            else if (bool lot = false; PreparerInstructionTable(requete, lot)) {
                ExecuterRequete(requete, lot);
                MarquerTableModifiee(ZUBDataSet);
            }
        } else if (ordre == u"INSERT") {
            // An insert that added no row has no counter value: the connection's last one
            // belongs to an earlier row.
            FLignesInserees = ExecuterRequete(requete);
            if (FLignesInserees > 0)
                RelireAutoInc(ZUBDataSet);
        } else {
            throw TZUBDALException(QStringLiteral("Ordre SQL non reconnu !"));
        }
    } catch (...) {
        FermerSiDemande();
        throw;
    }
    FermerSiDemande();
}

void TZUBMoteurFichier::RelireAutoInc(TZUBDataSet& ZUBDataSet)
{
    if (ZUBDataSet.ChampAutoInc.isEmpty() || !ZUBDataSet.Active() || ZUBDataSet.ChampAutoIncForce)
        return;
    TField* champ = ZUBDataSet.FindField(ZUBDataSet.ChampAutoInc);
    if (!champ)
        return;
    EcrireAutoInc(ZUBDataSet, *champ, LireAutoInc(champ->FieldName(), ZUBDataSet.NomTable(false)));
}

void TZUBMoteurFichier::EcrireAutoInc(TZUBDataSet& ZUBDataSet, TField& Champ, qint64 Valeur)
{
    // The value goes into the record being written back; a dataset at rest is not put in edit.
    // Written as the layer's own value: not a change of the caller, not a forced value.
    if (ZUBDataSet.State() == dsInsert || ZUBDataSet.State() == dsEdit) {
        const bool enAlimentation = ZUBDataSet.EnAlimentation;
        ZUBDataSet.EnAlimentation = true;
        Champ.SetAsLargeInt(Valeur);
        ZUBDataSet.EnAlimentation = enAlimentation;
    }
}

int TZUBMoteurFichier::ExecuterSQLInsert(TZUBDataSet& ZUBDataSet, const QString& Requete, bool RenvoyerAutoInc)
{
    QMutexLocker verrou(&FVerrou);
    Tracer(QStringLiteral("ExecuterSQLInsert"), Requete);
    QString requete = Requete;
    AdapterRequete(requete);
    VerifierRenvoiAutoInc(RenvoyerAutoInc);
    FLignesInserees = -1;
    ExecuterSQL(ZUBDataSet, requete, false, false, false, false);
    if (!RenvoyerAutoInc)
        return -1;
    const QString table = ZUBDataSet.NomTable(true);
    if (FLignesInserees == 0)
        throw TZUBDALException(Format(QStringLiteral("Aucun enregistrement n'a été ajouté à la table \"%s\" : "
                                                     "pas de valeur auto-incrémentée à renvoyer !"),
                                      {table}));
    const QString champ = ZUBDataBaseReliee ? ZUBDataBaseReliee->ObtenirChampAutoInc(table) : ZUBDataSet.ChampAutoInc;
    return static_cast<int>(LireAutoInc(champ, table));
}

void TZUBMoteurFichier::VerifierRenvoiAutoInc(bool)
{
}

bool TZUBMoteurFichier::BaseDeDonneesExiste(const QString& NomBase)
{
    return ZUBFichier::Existe(NomBase);
}

void TZUBMoteurFichier::ObtenirListeTables(TStringList& Liste)
{
    QMutexLocker verrou(&FVerrou);
    Liste.Clear();
    Liste.AddStrings(Connexion().ListeTables());
}

bool TZUBMoteurFichier::TableExiste(const QString& Table)
{
    QMutexLocker verrou(&FVerrou);
    return Connexion().ListeTables().contains(Table, Qt::CaseInsensitive);
}

// The rows of a bulk writer bind tens of values each: no value object, nor a copy of its text, made
// for each.
bool TZUBMoteurFichier::LierValeur(JetRequete& Requete, int Parametre, const Variant& Valeur, TFieldType Type) const
{
    if (Valeur.IsNull() || Valeur.IsEmpty())
        return Requete.LierNull(Parametre);
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return Requete.LierEntier(Parametre, Valeur.AsInt64());
    case ftBoolean:
        return Requete.LierEntier(Parametre, ValeurBooleen(Valeur.AsBoolean()).Entier);
    case ftFloat:
        return Requete.LierReel(Parametre, Valeur.AsDouble());
    case ftCurrency:
    case ftBCD:
        return Requete.LierMonnaie(Parametre, Valeur.AsCurrency().Raw());
    case ftDate:
    case ftTime:
    case ftDateTime:
        return Requete.LierDate(Parametre, Valeur.AsDateTime().Valeur);
    case ftBlob:
    case ftBytes:
        return Requete.Lier(Parametre, JetValeur{JetType::Binaire, 0, 0, {}, Valeur.AsString().toLatin1()});
    default:
        return Requete.LierTexte(Parametre, Valeur.AsString());
    }
}

JetValeur TZUBMoteurFichier::ValeurALier(const Variant& Valeur) const
{
    switch (Valeur.Type()) {
    case varEmpty:
    case varNull: return JetValeur::Null();
    case varBoolean: return ValeurBooleen(Valeur.AsBoolean());
    case varInteger:
    case varInt64: return JetValeur::DeEntier(Valeur.AsInt64());
    case varDouble: return JetValeur::DeReel(Valeur.AsDouble());
    case varCurrency: return JetValeur::DeMonnaie(Valeur.AsCurrency().Raw());
    case varDate: return JetValeur::DeDate(Valeur.AsDateTime().Valeur);
    default: return JetValeur::DeTexte(Valeur.AsString());
    }
}
