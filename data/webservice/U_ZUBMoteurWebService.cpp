// The engine's settings, keys, channels, and the opening and closing of its connection.
#include "U_ZUBMoteurWebService.h"

#include "SysUtils.h"
#include "TAttente.h"
#include "U_Cryptage.h"
#include "U_ThreadTransaction.h"
#include "U_WebPostService.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "FilPrincipal.h"
#include "ZubMessageDlg.h"
#include "CorpsJSON.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {

const QString CleFixeTexte = QStringLiteral("%Hk_Vbnzas_!5938");
// Both in milliseconds: the opening posts get 30 seconds, and the channels go down to 10 once the
// opening was answered.
constexpr int TimeOutOuverture = 30000;
constexpr int TimeOutConnecte = 10000;

} // namespace

TZUBMoteurWebService::TZUBMoteurWebService()
    : ArreterApplication([] { std::exit(1); })
    , AttenteEnvoiAuServeur(std::make_unique<TAttente>())
{
    SetNbEnregLecture(50);
    AttenteEnvoiAuServeur->SetTexte(QStringLiteral("Veuillez patienter..."));
    AttenteEnvoiAuServeur->SetTitre(QStringLiteral("Envoi au serveur"));
    SetService(QStringLiteral("ServiceZubProd.svc"));
    // The window belongs to an engine made on the main thread only: it is shown there alone.
    if (EstFilPrincipal())
        FFormErreurServeur = std::make_unique<TFormErreurServeur>();
    // Only the fixed key is ready after construction. The second one must come through
    // SetCleEncryptage before the opening, since Chiffrer refuses to work without it.
    InstallerCle(CleFixeTexte, true);
}

TZUBMoteurWebService::~TZUBMoteurWebService()
{
    // FermerConnexion raises when writes were lost. An exception leaving a destructor would end
    // the process, so it goes to the log instead.
    try {
        FermerConnexion();
    } catch (const Exception& e) {
        ZUBLog::Signaler(QStringLiteral("TZUBMoteurWebService détruit : ") + e.Message());
    }
    // Does nothing after a normal closing. If the closing stopped early, the thread must be joined
    // here: ThreadTransaction is declared before FSCResultat and FResultats, so the implicit
    // destruction would join it after they were gone.
    ThreadTransaction.reset();
}

void TZUBMoteurWebService::Tracer(const QString& Methode, const QString& Detail) const
{
    ZUBLog::Ecrire(Methode, Detail);
}

// ---- settings

void TZUBMoteurWebService::Configurer(const TConfigurationMoteur& Configuration)
{
    TZUBDAL::Configurer(Configuration);
    SetUrl(Configuration.Url);
    FNomBaseDeDonnees = Configuration.NomBaseDeDonnees;
    BaseDeReference = Configuration.BaseDeReference;
}

void TZUBMoteurWebService::SetService(const QString& Valeur)
{
    FService = Valeur;
    // An empty service stays empty, so that OuvrirConnexion can still see that it is missing.
    if (!FService.isEmpty() && !FService.endsWith(u'/'))
        FService += u'/';
}

void TZUBMoteurWebService::SetUrl(const QString& Valeur)
{
    if (Valeur.isEmpty()) {
        FUrl.clear();
        return;
    }
    // For example, srv/app?x=1 gives FUrl srv/app/ and FParamsUrl ?x=1.
    const qsizetype question = Valeur.indexOf(u'?');
    QString adresse = question < 0 ? Valeur : Valeur.left(question);
    if (question >= 0) {
        FParamsUrl = Valeur.mid(question + 1);
        if (!FParamsUrl.startsWith(u'?'))
            FParamsUrl.prepend(u'?');
    }
    if (!adresse.endsWith(u'/'))
        adresse += u'/';
    FUrl = adresse;
}

void TZUBMoteurWebService::SetCleEncryptage(const QString& Valeur)
{
    // Checked before anything is installed: a refused key leaves the previous one in force.
    if (Valeur.size() != 16)
        throw TZUBDALException(QStringLiteral("La clé de chiffrement ne correspond pas à une clé de 128 bits !"));
    InstallerCle(Valeur, false);
}

void TZUBMoteurWebService::InstallerCle(const QString& Texte, bool CleFixe)
{
    FCleEncryptage = Texte;
    if (CleFixe)
        CleCryptageAES = CryptageAES::CreerCle(Texte);
    else
        CleCryptageAESUuid = CryptageAES::CreerCle(Texte);
}

QString TZUBMoteurWebService::Chiffrer(const QString& Texte) const
{
    // Comes before the key check, so an empty BaseDeReference is sent as an empty text.
    if (Texte.isEmpty())
        return QString();
    // Without the second key nothing could be read by the service: refused rather than sent.
    if (!CleCryptageAESUuid)
        throw TZUBDALException(QStringLiteral("La clé de chiffrement du service n'a pas été renseignée !"));
    return CryptageAES::EncrypterDouble(*CleCryptageAES, *CleCryptageAESUuid, Texte);
}

QString TZUBMoteurWebService::Dbr() const
{
    // The bodies carry booleans as quoted text, hence words rather than a bool.
    return NomBaseRenomme ? QStringLiteral("true") : QStringLiteral("false");
}

bool TZUBMoteurWebService::Connecte() const
{
    std::lock_guard verrou(SCConnecte);
    return FConnecte;
}

void TZUBMoteurWebService::SetConnecte(bool Valeur)
{
    std::lock_guard verrou(SCConnecte);
    FConnecte = Valeur;
}

bool TZUBMoteurWebService::BaseMySQL() const
{
    if (!Connecte())
        throw TZUBDALException(QStringLiteral("La base de données n'est pas connectée !"));
    return FBaseMySQL;
}

QString TZUBMoteurWebService::ErreurAsynchrone() const
{
    std::lock_guard verrou(SCErreurAsynchrone);
    return FErreurAsynchrone;
}

void TZUBMoteurWebService::SetErreurAsynchrone(const QString& Valeur)
{
    std::lock_guard verrou(SCErreurAsynchrone);
    FErreurAsynchrone = Valeur;
}

bool TZUBMoteurWebService::TransactionsBloquees() const
{
    std::lock_guard verrou(SCTransactionsBloquees);
    return FTransactionsBloquees;
}

void TZUBMoteurWebService::SetTransactionsBloquees(bool Valeur)
{
    std::lock_guard verrou(SCTransactionsBloquees);
    FTransactionsBloquees = Valeur;
    if (Valeur) {
        // AbandonnerTransactions needs the queue's lock. It is taken here inside
        // SCTransactionsBloquees, so code that needs both must take them in this order to avoid a
        // deadlock.
        std::lock_guard file(FSCTransaction);
        AbandonnerTransactions();
    }
}

void TZUBMoteurWebService::AppliquerTimeOut(int Millisecondes)
{
    // SCPoster is recursive: PosterOuverture comes through here while OuvrirConnexion already
    // holds it.
    std::lock_guard verrou(SCPoster);
    if (FWebPostSynchrone)
        FWebPostSynchrone->SetTimeOut(Millisecondes);
    if (FWebPostAsynchrone)
        FWebPostAsynchrone->SetTimeOut(Millisecondes);
    // Kept even when no channel exists yet: ConfigurerCanal gives this value to the channels
    // created later.
    FTempsTimeOut = Millisecondes;
}

void TZUBMoteurWebService::Arreter()
{
    // Set first, since the default ArreterApplication does not return. A replaced one may, so
    // callers must still handle what follows.
    FermerAppli = true;
    ArreterApplication();
}

// ---- channels

void TZUBMoteurWebService::CreerCanaux()
{
    // A channel is configured here only when it is created; calling again leaves the existing
    // channels and their settings as they are.
    if (!FWebPostSynchrone) {
        FWebPostSynchrone = std::make_unique<TWebPostService>(nullptr, true);
        ConfigurerCanal(*FWebPostSynchrone, true);
    }
    if (!FWebPostAsynchrone) {
        FWebPostAsynchrone = std::make_unique<TWebPostService>(nullptr, true);
        ConfigurerCanal(*FWebPostAsynchrone, false);
    }
    if (!WebPost)
        WebPost = FWebPostSynchrone.get();
}

void TZUBMoteurWebService::ConfigurerCanal(TWebPostService& Canal, bool Synchrone)
{
    Canal.SetAgent(QStringLiteral("ZubDalWS"));
    Canal.SetHeader(QStringLiteral("Content-Type: application/json\r\nAccept-Encoding: gzip"));
    // With https in front, Srv:8443/App/ and the default service give server srv, port 8443 and
    // action prefix /app/ServiceZubProd.svc/. The server and the path are put in lower case, the
    // service name is not.
    QString adresse = FUrl.trimmed().toLower();
    if (adresse.contains(QLatin1String("https://"))) {
        Canal.SetModeHttps(true);
        adresse.remove(adresse.indexOf(QLatin1String("https://")), 8);
    } else if (adresse.contains(QLatin1String("http://"))) {
        adresse.remove(adresse.indexOf(QLatin1String("http://")), 7);
    }
    Canal.SetUrlParams(FParamsUrl);
    const qsizetype barre = adresse.indexOf(u'/');
    const QString serveur = barre < 0 ? adresse : adresse.left(barre);
    const QString chemin = barre < 0 ? QString() : adresse.mid(barre + 1);
    // FUrl ends with a slash, so the path brings its own separator before the service. Without a
    // path the prefix is the service alone, with no leading slash.
    FActionWebPost = chemin.isEmpty() ? FService : u'/' + chemin + FService;
    const qsizetype deuxPoints = serveur.indexOf(u':');
    Canal.SetServer(deuxPoints < 0 ? serveur : serveur.left(deuxPoints));
    // Stays 0 for an address that names no port and is not https.
    int port = 0;
    if (deuxPoints >= 0) {
        if (!TryStrToInt(serveur.mid(deuxPoints + 1), port))
            throw TZUBDALException(QStringLiteral("Le port de l'adresse du service \"%1\" est incorrect !").arg(FUrl));
    } else if (Canal.ModeHttps()) {
        port = 443;
    }
    Canal.SetPort(port);
    Canal.SetTimeOut(FTempsTimeOut);
    Canal.SetWaitResponse(Synchrone);
}

// ---- opening

void TZUBMoteurWebService::OuvrirConnexion()
{
    if (Connecte())
        return;
    // Without a sender, what remains in the queue belongs to an earlier connection. A re-opening
    // finds its sender still there and keeps the queued writes.
    if (!ThreadTransaction)
        ViderFile();
    // A re-opening by the sender thread holds the posting lock: the caller waits for its end
    // rather than opening a second time.
    std::lock_guard verrou(SCPoster);
    // Checked again, because another thread may have opened the connection while this one waited
    // for the lock.
    if (Connecte())
        return;
    // A re-opening skips the checks and reuses the channels and the encrypted database name of the
    // full opening.
    const bool reouverture = EnReinitialisation();
    PremiereConnexion = true;
    if (!reouverture) {
        if (Trim(FNomBaseDeDonnees).isEmpty())
            throw TZUBDALException(
                QStringLiteral("Nom de la base de données n'a pas été indiqué pour l'ZUBMoteurWebService !"));
        if (Trim(FService).isEmpty())
            throw TZUBDALException(QStringLiteral("Le service du WebServie n'a pas été renseigné !"));
        if (Trim(FUrl).isEmpty())
            throw TZUBDALException(QStringLiteral("L'url du service n'a pas été renseigné !"));
        NomBaseDeDonneesEncrypte = Chiffrer(FNomBaseDeDonnees);
        CreerCanaux();
    }
    // Raises on failure, so the connection is marked as open only after the service answered.
    PosterOuverture();
    SetConnecte(true);
    // Created once per full opening. A re-opening keeps the sender, and may even be running on it.
    if (!ThreadTransaction)
        ThreadTransaction = std::make_unique<TThreadTransaction>(*this);
}

void TZUBMoteurWebService::ViderFile()
{
    std::lock_guard verrou(FSCTransaction);
    FTransactions.clear();
    // A new sender must start idle with no pending wake-up. FTerminer is still true after an
    // earlier Terminer and would tell the new thread to end.
    FThreadSuspendu = true;
    FReveil = false;
    FTerminer = false;
    FEchecBloc.clear();
    // The results' lock is taken inside the queue's lock; the opposite order elsewhere could
    // deadlock.
    std::lock_guard resultats(FSCResultat);
    FResultats.clear();
}

void TZUBMoteurWebService::PosterOuverture()
{
    TWebPostService& canal = *FWebPostSynchrone;
    const QString corps = TCorpsJSON()
                              .Texte("Db", NomBaseDeDonneesEncrypte)
                              .Texte("Dbf", Chiffrer(BaseDeReference))
                              .Texte("Erc", EnregistrerRequetesEnCache ? QStringLiteral("true") : QStringLiteral("false"))
                              .Texte("Dbr", Dbr())
                              .Ecrire();
    AppliquerTimeOut(TimeOutOuverture);
    TReponsePost reponse = PosterDirect(canal, QStringLiteral("OuvrirConnexion"), corps);
    // One silent second try with the same body, under the same 30-second time-out.
    if (reponse.Erreur)
        reponse = PosterDirect(canal, QStringLiteral("OuvrirConnexion"), corps);
    // An empty answer without an error is not tried again, but counts as a failed opening.
    if (reponse.Erreur || reponse.Resultat.isEmpty()) {
        EchecOuverture(reponse.Resultat);
        return;
    }
    AppliquerTimeOut(TimeOutConnecte);
    LireReponseOuverture(reponse.Resultat);
}

void TZUBMoteurWebService::EchecOuverture(const QString& Reponse)
{
    ZubMessageDlg::Afficher(QStringLiteral("Impossible d'effectuer la connexion au serveur !") + QStringLiteral("\r\n") +
                                Reponse + QStringLiteral("\r\n\r\n") + QStringLiteral("L'application va se fermer !"),
                            mtError, {mbOK});
    Arreter();
    // Reached only when the stop was not the end of the process (tests).
    throw TZUBDALException(QStringLiteral("Impossible d'effectuer la connexion au serveur !"));
}

void TZUBMoteurWebService::LireReponseOuverture(const QString& Reponse)
{
    // An answer that is not a JSON object gives an empty one here: the database is then taken as
    // not MySQL, and no message is shown.
    const QJsonObject objet = QJsonDocument::fromJson(Reponse.toUtf8()).object();
    FBaseMySQL = objet.value(QStringLiteral("typeMoteurStr")).toString().toUpper() == u"MYSQL";
    const QString message = objet.value(QStringLiteral("Msg")).toString();
    // Only a message about an update reaches the user, and not during a re-opening, which may run
    // on the sender thread.
    if (!EnReinitialisation() && message.contains(QStringLiteral("mise à jour"), Qt::CaseInsensitive))
        ZubMessageDlg::Afficher(message, mtWarning, {mbOK});
}

void TZUBMoteurWebService::ReinitialiserConnexion()
{
    // The opening posts on the synchronous channel, perhaps the one holding the interrupted
    // request, and changes the time-out of both. The request's settings are therefore copied first
    // and put back at the end: one posted with 90 seconds gets them back instead of 10.
    const bool synchrone = WebPost == FWebPostSynchrone.get();
    TWebPostService& canal = *WebPost;
    const QString corps = canal.Body();
    const QString action = canal.Action();
    const TMethode methode = canal.Methode();
    const int timeOut = canal.TimeOut();
    // From here FermerConnexion and OuvrirConnexion take their short paths, for this thread alone;
    // other threads still see an ordinary connection.
    FilReinitialisation = std::this_thread::get_id();
    try {
        FermerConnexion();
        OuvrirConnexion();
    } catch (...) {
        // Left set, the mark would reduce this thread's next real closing to clearing the
        // connected flag.
        FilReinitialisation = std::thread::id();
        throw;
    }
    FilReinitialisation = std::thread::id();
    WebPost = synchrone ? FWebPostSynchrone.get() : FWebPostAsynchrone.get();
    WebPost->SetBody(corps);
    WebPost->SetAction(action);
    WebPost->SetMethode(methode);
    WebPost->SetTimeOut(timeOut);
}

// ---- closing

// Nothing is lost without a word: a queued write that failed with no post after it, and the
// entries still queued (a block never ended), are raised to the closer once the connection is
// closed, and so written to the error report.
void TZUBMoteurWebService::FermerConnexion()
{
    // The sender and the queue stay in place: this may be the sender thread itself, which cannot
    // join itself.
    if (EnReinitialisation()) {
        SetConnecte(false);
        return;
    }
    int nonEnvoyees = 0;
    if (ThreadTransaction) {
        // The sender finishes what it is posting; entries still queued (a block never ended)
        // are written to the trace below, never sent.
        {
            std::unique_lock verrou(FSCTransaction);
            // The wait releases only one level of this recursive mutex. A caller already holding
            // it would keep the sender from ever becoming idle.
            EtatEnvoi.wait(verrou, [this] { return FThreadSuspendu; });
            // Done under the same lock as the idle check, so the sender cannot take an entry in
            // between.
            nonEnvoyees += AbandonnerTransactions();
        }
        // Called after the lock is released, because the sender needs it to finish.
        ThreadTransaction->Terminer();
        ThreadTransaction.reset();
    }
    SetConnecte(false);
    {
        std::lock_guard verrou(FSCTransaction);
        // Catches what was queued since the first pass, or with no sender at all. Each pass
        // empties the queue, so no entry is counted twice.
        nonEnvoyees += AbandonnerTransactions();
    }
    QString erreur;
    {
        std::lock_guard verrou(SCErreurAsynchrone);
        // Taking the error also clears it, so it is reported once.
        erreur.swap(FErreurAsynchrone);
    }
    QStringList messages;
    if (!erreur.isEmpty())
        messages << ErreurServeur(erreur);
    if (nonEnvoyees > 0)
        messages << QStringLiteral("%1 - %2 transaction(s) non envoyée(s) à la fermeture")
                        .arg(AliasTrace(), QString::number(nonEnvoyees));
    if (!messages.isEmpty())
        throw TZUBDALException(messages.join(QStringLiteral("\r\n")));
}

QString TZUBMoteurWebService::AliasTrace() const
{
    return ZUBDataBaseReliee ? ZUBDataBaseReliee->DatabaseName() : Name;
}

void TZUBMoteurWebService::TracerNonEnvoyee(const TEntreeTransaction& Entree) const
{
    Tracer(QStringLiteral("%1 - Transaction non envoyée").arg(AliasTrace()), Entree.Requete);
}

int TZUBMoteurWebService::AbandonnerTransactions()
{
    const int nombre = static_cast<int>(FTransactions.size());
    for (const TEntreeTransaction& entree : FTransactions) {
        TracerNonEnvoyee(entree);
        // A caller waiting for the value of an insert learns that it was never sent.
        if (entree.AutoInc)
            EcrireResultat(entree.Code, -2, QStringLiteral("Transaction non envoyée"));
    }
    FTransactions.clear();
    // Wakes the threads waiting on the queue, so that they check their condition again now that it
    // is empty.
    EtatEnvoi.notify_all();
    return nombre;
}

void TZUBMoteurWebService::FermerConnexionService()
{
    // Waits before taking SCPoster: a sender that needs this lock, to re-open for instance, could
    // not finish if it were held here. An error left by a queued write is raised at this point,
    // before the service is told anything.
    AttendreEnvoiTermine();
    std::lock_guard verrou(SCPoster);
    DernierMessage.clear();
    // Lets this work even when no connection was opened before.
    CreerCanaux();
    // Posted once, with no second try as the opening has. Success leaves the connected flag and
    // the sender as they were; FermerConnexion deals with those.
    const TReponsePost reponse = PosterDirect(*FWebPostSynchrone, QStringLiteral("FermerConnexion"), QString());
    if (!reponse.Erreur)
        return;
    ZubMessageDlg::Afficher(QStringLiteral("Impossible d'effectuer la connexion au serveur !"), mtError, {mbOK});
    Arreter();
    // Reached only when ArreterApplication returned.
    throw TZUBDALException(QStringLiteral("Impossible d'effectuer la connexion au serveur !"));
}

// ---- the engine factory

void EnregistrerMoteurWebService()
{
    // The engine is built on the thread that runs this function, which decides whether it gets a
    // connection-problem window.
    TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::WebService,
                                     [] { return std::make_unique<TZUBMoteurWebService>(); });
}
