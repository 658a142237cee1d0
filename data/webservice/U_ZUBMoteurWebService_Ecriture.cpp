// Writes through the service: the queue drained by the sender thread, the inserts whose
// auto-increment value the caller waits for, the statements without result and the transaction
// blocks sent 300 writes at a time.
#include "U_ZUBMoteurWebService.h"

#include "CorpsJSON.h"
#include "FilPrincipal.h"
#include "SysUtils.h"
#include "TField.h"
#include "TScopeExit.h"
#include "U_WebPostService.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL_Adaptation.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <exception>

namespace {

enum { ordreLecture = 0, ordreInsert = 1, ordreUpdate = 2, ordreDelete = 3 };

} // namespace

// ---- statements

int TZUBMoteurWebService::TypeOrdre(const QString& Requete) const
{
    QString texte = TrimLeft(Requete);
    if (texte.startsWith(u'"'))
        texte.remove(0, 1);
    const QString ordre = ZUBBdd::ExtraireOrdre(texte);
    if (ordre == u"SELECT" || ordre == u"SHOW")
        return ordreLecture;
    if (ordre == u"INSERT")
        return ordreInsert;
    if (ordre == u"UPDATE")
        return ordreUpdate;
    if (ordre == u"DELETE")
        return ordreDelete;
    if (ordre == u"CREATE" || ordre == u"ALTER" || ordre == u"DROP")
        throw TZUBDALException(QStringLiteral("Moteur \"%1\" ne permet pas la modification de structure des tables !").arg(Name));
    throw TZUBDALException(QStringLiteral("%1: méthode non gérée !").arg(ordre));
}

QString TZUBMoteurWebService::ConstruireRequeteJSON(const QString& Requete, const QString& Table,
                                                    const QString& ChampAutoInc) const
{
    TCorpsJSON corps;
    corps.Texte("Rq", Chiffrer(Requete)).Texte("Db", NomBaseDeDonneesEncrypte).Texte("Tb", Chiffrer(Table)).Texte("Dbr", Dbr());
    if (!ChampAutoInc.isEmpty())
        corps.Texte("Cai", ChampAutoInc);
    return corps.Ecrire();
}

void TZUBMoteurWebService::ExecuterSQL(TZUBDataSet& ZUBDataSet, const QString& Requete, bool CreerChampsPersistants,
                                       bool ForcerAdapterRequete, bool ForcerSynchrone, bool ForcerEnvoi)
{
    Tracer(QStringLiteral("ZUBMoteurWebService.ExecuterSQL"), Requete);
    OuvrirSiDeconnecte();
    QString requete = Requete;
    if (EstRequeteNonLive(ZUBDataSet) || ForcerAdapterRequete) {
        AdapterRequete(requete);
        if (ZUBLog::EstActive() && Trim(requete) != Trim(Requete))
            Tracer(QStringLiteral("TZUBMoteurWebService.ExecuterSQL (adaptée au moteur)"), requete);
    }
    VolumeImportantActif = ZUBDataSet.VolumeImportant;
    if (ForcerEnvoi) {
        std::lock_guard verrou(SCPoster);
        DernierMessage.clear();
    }
    const int ordre = TypeOrdre(requete);
    if (ordre == ordreLecture) {
        ExecuterSelect(requete, ZUBDataSet.NomTable(true), CreerChampsPersistants);
        RemplirDataSetSansEvenements(ZUBDataSet, CreerChampsPersistants);
        return;
    }
    ExecuterEcriture(ZUBDataSet, requete, ordre, ForcerSynchrone);
}

void TZUBMoteurWebService::ExecuterEcriture(TZUBDataSet& ZUBDataSet, const QString& Requete, int Ordre, bool ForcerSynchrone)
{
    const QString table = ZUBDataSet.NomTable(true);
    if (Ordre == ordreUpdate || Ordre == ordreDelete) {
        AjouterTransaction(Ordre == ordreUpdate ? QStringLiteral("Update") : QStringLiteral("Delete"),
                           ConstruireRequeteJSON(Requete, table, QString()), false, ForcerSynchrone);
        return;
    }
    TField* champAuto = ZUBDataSet.ChampAutoInc.isEmpty() ? nullptr : ZUBDataSet.FindField(ZUBDataSet.ChampAutoInc);
    if (!champAuto || ZUBDataSet.ChampAutoIncForce || ChampAutoAIgnorer) {
        AjouterTransaction(QStringLiteral("Insert"), ConstruireRequeteJSON(Requete, table, QString()), false, ForcerSynchrone);
        return;
    }
    VerifierAutoIncHorsBloc(true);
    const int code = AjouterTransaction(QStringLiteral("Insert"), ConstruireRequeteJSON(Requete, table, champAuto->FieldName()),
                                        true, ForcerSynchrone);
    QString message;
    int valeur = -1;
    {
        std::unique_lock verrou(FSCResultat);
        ResultatPret.wait(verrou, [this, code] { return FResultats.count(code) > 0; });
    }
    valeur = LireResultat(code, message);
    if (valeur == -2) {
        if (ZUBDataSet.State() == dsInsert || ZUBDataSet.State() == dsEdit)
            ZUBDataSet.Cancel();
        throw TZUBDALException(ErreurServeur(message));
    }
    // The value is the layer's own, not a change of the caller.
    if (ZUBDataSet.State() == dsInsert || ZUBDataSet.State() == dsEdit) {
        const bool enAlimentation = ZUBDataSet.EnAlimentation;
        ZUBDataSet.EnAlimentation = true;
        champAuto->SetAsLargeInt(valeur);
        ZUBDataSet.EnAlimentation = enAlimentation;
    }
}

void TZUBMoteurWebService::Ajouter(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps)
{
    Tracer(QStringLiteral("ZUBMoteurWebService.Ajouter"));
    QString requete;
    RequeteInsert(ZUBDataSet, ValeurChamps, requete);
    ExecuterSQL(ZUBDataSet, requete, false, false, ZUBDataSet.ForcerOrdreSynchrone, false);
}

void TZUBMoteurWebService::Modifier(TZUBDataSet& ZUBDataSet, const QString& ChampsModifies,
                                    const QStringList& ChampsClePrimaireModifies, const TValeursChamps& ModifiesValeurChamps)
{
    Tracer(QStringLiteral("ZUBMoteurWebService.Modifier"));
    QString requete;
    RequeteUpdate(ZUBDataSet, ChampsModifies, requete, ModifiesValeurChamps, ChampsClePrimaireModifies);
    ExecuterSQL(ZUBDataSet, requete, false, false, ZUBDataSet.ForcerOrdreSynchrone, false);
}

void TZUBMoteurWebService::Supprimer(TZUBDataSet& ZUBDataSet)
{
    Tracer(QStringLiteral("ZUBMoteurWebService.Supprimer"));
    QString requete;
    RequeteDelete(ZUBDataSet, requete);
    ExecuterSQL(ZUBDataSet, requete, false, false, ZUBDataSet.ForcerOrdreSynchrone, false);
}

int TZUBMoteurWebService::ExecuterSQLInsert(TZUBDataSet& ZUBDataSet, const QString& Requete, bool RenvoyerAutoInc)
{
    Tracer(QStringLiteral("ZUBMoteurWebService.ExecuterSQLInsert"), Requete);
    if (!RenvoyerAutoInc) {
        ExecuterSQL(ZUBDataSet, Requete, false, false, false, false);
        return -1;
    }
    VerifierAutoIncHorsBloc(true);
    OuvrirSiDeconnecte();
    QString requete = Requete;
    AdapterRequete(requete);
    if (ZUBLog::EstActive() && Trim(requete) != Trim(Requete))
        Tracer(QStringLiteral("TZUBMoteurWebService.ExecuterSQLInsert (adaptée au moteur)"), requete);
    const QString table = ZUBDataSet.NomTable(true);
    const QString champ = ZUBDataBaseReliee ? ZUBDataBaseReliee->ObtenirChampAutoInc(table) : ZUBDataSet.ChampAutoInc;
    // Posted at once, after every queued write.
    AttendreEnvoiTermine();
    const TReponsePost reponse =
        Poster(TMethode::Post, QStringLiteral("Insert"), true, ConstruireRequeteJSON(requete, table, champ));
    if (reponse.Erreur)
        throw TZUBDALException(ErreurServeur(reponse.Resultat));
    return StrToInt(Trim(reponse.Resultat));
}

void TZUBMoteurWebService::EnvoyerRequete(const QString& Requete)
{
    OuvrirSiDeconnecte();
    Tracer(QStringLiteral("TZUBMoteurWebService.EnvoyerRequete"), Trim(Requete));
    QString requete = Requete;
    AdapterRequete(requete);
    if (ZUBLog::EstActive() && Trim(requete) != Trim(Requete))
        Tracer(QStringLiteral("TZUBMoteurWebService.EnvoyerRequete (adaptée au moteur)"), requete);
    EnvoyerRequeteAdaptee(requete);
}

void TZUBMoteurWebService::EnvoyerRequeteSansAdaptation(const QString& Requete)
{
    OuvrirSiDeconnecte();
    Tracer(QStringLiteral("TZUBMoteurWebService.EnvoyerRequete"), Trim(Requete));
    QString requete = Requete;
    if (!RequeteDejaAdaptee()) {
        if (FBaseMySQL)
            AdapterRequeteMySQL(*this, requete, false);
        else
            AdapterRequeteJet(requete);
    }
    EnvoyerRequeteAdaptee(requete);
}

void TZUBMoteurWebService::EnvoyerRequeteVerifiee(const QString& Requete, const QString& Verification)
{
    OuvrirSiDeconnecte();
    Tracer(QStringLiteral("TZUBMoteurWebService.EnvoyerRequeteVerifiee"), Trim(Requete));
    QString requete = Requete;
    AdapterRequete(requete);
    QString verification = Verification;
    AdapterRequete(verification);
    EnvoyerRequeteAdaptee(requete, verification);
}

namespace {

QString EcritureIncertaine(const QString& Requete, const QString& Cause)
{
    return QStringLiteral("Écriture incertaine sur le serveur : la réponse à la requête \"%1\" a été perdue et rien ne dit si "
                          "elle a été appliquée. Elle n'est pas renvoyée : la prochaine intégration vérifiera si elle l'a "
                          "été.\r\n%2")
        .arg(Requete, Cause);
}

} // namespace

void TZUBMoteurWebService::EnvoyerRequeteAdaptee(const QString& Requete, const QString& Verification)
{
    if (BlocTransactionnelActif()) {
        AjouterTransaction(QStringLiteral("Requete"), ConstruireRequeteJSON(Requete, QString(), QString()), false, false);
        return;
    }
    // Posted at once by the calling thread, after every queued write.
    AttendreEnvoiTermine();
    const QString corps = TCorpsJSON()
                              .Texte("Rq", Chiffrer(Requete))
                              .Texte("Db", NomBaseDeDonneesEncrypte)
                              .Texte("Dbr", Dbr())
                              .Texte("Tb", QString())
                              .Ecrire();
    // A post that never left is posted again once the connection-problem window lets it: no
    // server saw it. One that left and lost its answer is never posted again: after a time-out or
    // a dropped connection the server may still be running it, so a mark read back as not applied
    // may only be not applied yet. Its mark read as applied, it is done; otherwise it is uncertain.
    for (;;) {
        const TReponsePost reponse = PosterRequeteUneFois(corps);
        if (!reponse.Erreur)
            return;
        if (!reponse.NonEmise) {
            VerifierEcritureIncertaine(Requete, Verification, reponse.Resultat);
            return;
        }
        if (!AttendreReprise(reponse.Resultat))
            throw TZUBDALException(ErreurServeur(reponse.Resultat));
    }
}

void TZUBMoteurWebService::VerifierEcritureIncertaine(const QString& Requete, const QString& Verification,
                                                      const QString& Cause)
{
    if (Verification.isEmpty())
        throw TZUBDALException(EcritureIncertaine(Requete, Cause));
    bool appliquee = false;
    try {
        appliquee = LireCompte(Verification) > 0;
    } catch (const Exception& e) {
        throw TZUBDALException(EcritureIncertaine(Requete, Cause + QStringLiteral("\r\n") + e.Message()));
    }
    Tracer(QStringLiteral("TZUBMoteurWebService.EnvoyerRequete (réponse perdue)"),
           appliquee ? QStringLiteral("appliquée") : QStringLiteral("non appliquée ou pas encore"));
    if (!appliquee)
        throw TZUBDALException(EcritureIncertaine(Requete, Cause));
}

bool TZUBMoteurWebService::AttendreReprise(const QString& Message)
{
    // Without the window (another thread, no window made) nobody can say the connection is back.
    if (!EstFilPrincipal() || !FFormErreurServeur)
        return false;
    std::lock_guard verrou(SCPoster);
    GererErreurServeur(*FWebPostAsynchrone, Message);
    if (FermerAppli)
        Arreter();
    return ReponseDlg == 6;
}

TZUBMoteurWebService::TReponsePost TZUBMoteurWebService::PosterRequeteUneFois(const QString& Corps)
{
    std::lock_guard verrou(SCPoster);
    DernierMessage.clear();
    const int timeOut = FWebPostAsynchrone->TimeOut();
    FWebPostAsynchrone->SetTimeOut(TimeOutLong);
    const TScopeExit remettre([this, timeOut] { FWebPostAsynchrone->SetTimeOut(timeOut); });
    // A statement the service refused raises here: it is not reported as done.
    return Poster(TMethode::Post, QStringLiteral("Requete"), false, Corps, false, true);
}

void TZUBMoteurWebService::EnvoyerRequeteParametree(const TZUBQueryInfos&)
{
    NonGere(QStringLiteral("EnvoyerRequeteParametree"), QStringLiteral("TZUBMoteurWebService"));
}

// ---- queue

int TZUBMoteurWebService::NbTransactionsEnAttente() const
{
    std::lock_guard verrou(FSCTransaction);
    return static_cast<int>(FTransactions.size());
}

void TZUBMoteurWebService::ReveillerEnvoi()
{
    if (!FThreadSuspendu)
        return;
    FThreadSuspendu = false;
    FReveil = true;
    EtatEnvoi.notify_all();
}

// A synchronisation point: a write that failed in the queue is raised here even when no post
// follows.
void TZUBMoteurWebService::AttendreEnvoiTermine()
{
    {
        std::unique_lock verrou(FSCTransaction);
        if (ThreadTransaction)
            EtatEnvoi.wait(verrou, [this] { return FThreadSuspendu; });
    }
    LeverErreurAsynchrone();
}

int TZUBMoteurWebService::AjouterTransaction(const QString& Ordre, const QString& Requete, bool AutoInc, bool Synchrone)
{
    if (!Synchrone || AutoInc) {
        std::lock_guard verrou(FSCTransaction);
        // A block the service refused takes no more writes: they would be sent without the
        // ones it lost.
        if (BlocTransactionnelActif() && !FEchecBloc.isEmpty())
            throw TZUBDALException(ErreurServeur(FEchecBloc));
        TEntreeTransaction entree{++FDernierCode, Ordre, Requete, AutoInc};
        FTransactions.push_back(entree);
        Tracer(QStringLiteral("ZUBMoteurWebService.AjouterTransaction - %1").arg(entree.Code));
        if (BlocTransactionnelActif()) {
            if (static_cast<int>(FTransactions.size()) >= TailleBloc)
                EnvoyerBloc();
        } else {
            ReveillerEnvoi();
        }
        return entree.Code;
    }
    // A synchronous write follows every queued one and is posted at once, even inside a block.
    AttendreEnvoiTermine();
    QString requete = Requete;
    ExecuterTransaction(Ordre, requete, -1, true);
    return 0;
}

bool TZUBMoteurWebService::ExecuterTransaction(const QString& Ordre, QString& Requete, int Numero, bool Synchrone)
{
    const QString numero = Numero == -1 ? QString() : QStringLiteral(" - %1").arg(Numero);
    Tracer(QStringLiteral("ZUBMoteurWebService.ExecuterTransaction (demande%1)").arg(numero), Requete);
    const QString ordre = Ordre.toUpper();
    if (ordre != u"INSERT" && ordre != u"UPDATE" && ordre != u"DELETE")
        throw TZUBDALException(QStringLiteral("Ordre de transaction inconnu ou non autorisé pour ce type de moteur !"));
    bool erreur = false;
    try {
        const TReponsePost reponse = Poster(TMethode::Post, Ordre, Synchrone, Requete);
        Requete = reponse.Resultat;
        erreur = reponse.Erreur;
    } catch (const Exception& e) {
        TWebPostService& canal = Synchrone ? *FWebPostSynchrone : *FWebPostAsynchrone;
        Requete = canal.PostErreur() ? canal.PostResult() : e.Message();
        if (Synchrone)
            throw TZUBDALException(Requete);
        erreur = true;
    }
    Tracer(QStringLiteral("ZUBMoteurWebService.ExecuterTransaction (retour serveur%1)").arg(numero), Requete);
    // A synchronous write the service refused is not reported as done.
    if (erreur && Synchrone)
        throw TZUBDALException(ErreurServeur(Requete));
    return erreur;
}

int TZUBMoteurWebService::LireResultat(int Code, QString& Message)
{
    std::lock_guard verrou(FSCResultat);
    const auto it = FResultats.find(Code);
    if (it == FResultats.end())
        return -1;
    const int resultat = it->second.Resultat;
    Message = it->second.Message;
    FResultats.erase(it);
    return resultat;
}

void TZUBMoteurWebService::EcrireResultat(int Code, int Resultat, const QString& Message)
{
    {
        std::lock_guard verrou(FSCResultat);
        FResultats[Code] = {Resultat, Message.left(1000)};
    }
    ResultatPret.notify_all();
}

bool TZUBMoteurWebService::TraiterTransactionSuivante()
{
    std::unique_lock verrou(FSCTransaction);
    // 1. Idle when there is nothing to send or nobody woke the thread (writes of a block wait).
    if (FTransactions.empty() || !FReveil) {
        FThreadSuspendu = true;
        FReveil = false;
        EtatEnvoi.notify_all();
        EtatEnvoi.wait(verrou, [this] { return FReveil || FTerminer; });
        if (!FReveil)
            return false;
        if (FTransactions.empty())
            return true;
    }
    FThreadSuspendu = false;
    // 2. The first entry.
    TEntreeTransaction entree = FTransactions.front();
    // A write queued behind one that failed is held back until the caller has been told: it is
    // written to the trace as not sent rather than dropped unseen.
    if (!entree.AutoInc && !ErreurAsynchrone().isEmpty()) {
        TracerNonEnvoyee(entree);
        FTransactions.pop_front();
        return true;
    }
    // 3. An auto-increment insert is posted with the queue held, so nothing is queued meanwhile.
    if (!entree.AutoInc)
        verrou.unlock();
    // 4. The post.
    QString requete = entree.Requete;
    bool echec = true;
    try {
        echec = ExecuterTransaction(entree.Ordre, requete, entree.Code, entree.AutoInc);
    } catch (const Exception& e) {
        requete = e.Message();
    } catch (const std::exception& e) {
        // Anything else would end the process from this thread: it is the entry's failure too.
        requete = QString::fromUtf8(e.what());
    }
    // 5. The outcome. An answer that is no number fails the insert with that answer as its reason.
    if (entree.AutoInc) {
        int valeur = -2;
        const bool nombre = !echec && TryStrToInt(Trim(requete), valeur);
        EcrireResultat(entree.Code, nombre ? valeur : -2, nombre ? QString() : requete);
    } else if (echec)
        SetErreurAsynchrone(requete);
    // 6. The entry leaves the queue: posted once, whatever the outcome.
    if (!verrou.owns_lock())
        verrou.lock();
    if (!FTransactions.empty() && FTransactions.front().Code == entree.Code)
        FTransactions.pop_front();
    return true;
}

// ---- blocks

void TZUBMoteurWebService::EnvoyerBloc()
{
    Tracer(QStringLiteral("ZUBMoteurWebService.EnvoyerBloc"));
    std::lock_guard verrou(FSCTransaction);
    const int n = std::min<int>(static_cast<int>(FTransactions.size()), TailleBloc);
    QJsonArray bloc;
    for (int i = 0; i < n; ++i) {
        const TEntreeTransaction entree = FTransactions.front();
        FTransactions.pop_front();
        bloc.append(QJsonObject{{QStringLiteral("Od"), entree.Ordre}, {QStringLiteral("Rq"), entree.Requete}});
    }
    EtatEnvoi.notify_all();
    // Once a request of the block failed, the block sends nothing more (see AjouterTransaction).
    const auto echouer = [this](const QString& Texte) {
        FEchecBloc = Trim(Texte).isEmpty() ? QStringLiteral("Bloc refusé") : Texte;
        AbandonnerTransactions();
        return TZUBDALException(ErreurServeur(FEchecBloc));
    };
    TReponsePost reponse;
    try {
        reponse = Poster(TMethode::Post, QStringLiteral("BlocTransactionnel"), true,
                         QString::fromUtf8(QJsonDocument(bloc).toJson(QJsonDocument::Compact)));
    } catch (const Exception& e) {
        throw echouer(e.Message());
    }
    if (reponse.Erreur || !Trim(reponse.Resultat).isEmpty())
        throw echouer(reponse.Resultat);
}

void TZUBMoteurWebService::DebutBlocTransactionnel()
{
    Tracer(QStringLiteral("ZUBMoteurWebService.DebutBlocTransactionnel"));
    // A second block is refused before the queue is drained: the queue then holds the writes of
    // the active block, which must leave together at its end, never one by one.
    if (BlocTransactionnelActif())
        ActiverBlocTransactionnel();
    if (ThreadTransaction) {
        std::unique_lock verrou(FSCTransaction);
        if (!FTransactions.empty())
            ReveillerEnvoi();
        EtatEnvoi.wait(verrou, [this] { return FThreadSuspendu && FTransactions.empty(); });
    }
    // A write of the drained queue that failed is told before the block starts.
    LeverErreurAsynchrone();
    ActiverBlocTransactionnel();
}

void TZUBMoteurWebService::FinBlocTransactionnel()
{
    Tracer(QStringLiteral("ZUBMoteurWebService.FinBlocTransactionnel"));
    if (!BlocTransactionnelActif())
        throw TZUBDALException(QStringLiteral("Bloc transactionnel n'est pas activé !"));
    if (!FEchecBloc.isEmpty()) {
        const QString echec = FEchecBloc;
        AnnulerBlocTransactionnel();
        throw TZUBDALException(ErreurServeur(echec));
    }
    try {
        while (NbTransactionsEnAttente() > 0)
            EnvoyerBloc();
        LeverErreurAsynchrone();
    } catch (...) {
        // After a refused request the rest of the block is never sent: it is dropped, traced.
        AnnulerBlocTransactionnel();
        throw;
    }
    FBlocTransactionnelActif = false;
}

void TZUBMoteurWebService::AnnulerBlocTransactionnel()
{
    Tracer(QStringLiteral("ZUBMoteurWebService.AnnulerBlocTransactionnel"));
    std::lock_guard verrou(FSCTransaction);
    if (FBlocTransactionnelActif)
        AbandonnerTransactions();
    FEchecBloc.clear();
    FBlocTransactionnelActif = false;
}
