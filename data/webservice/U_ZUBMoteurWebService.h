#pragma once
// The engine that reaches a database through the suite's data web service. Every operation is an
// HTTP POST of a small JSON body to an action of the service; SQL texts, database and table names
// travel encrypted twice with AES (a fixed key and the key given to CleEncryptage); answers come
// back as JSON text. The opening answer says whether the service's database is MySQL or Jet, and
// the engine adapts the callers' Jet-dialect SQL accordingly.
//
// Reads and server-side statements are posted synchronously on one channel. Writes are queued and
// drained, one request at a time, by a sender thread on a second channel; a read waits until the
// queue is empty, so it never overtakes a queued write. Inside a transaction block the writes stay
// queued and go in requests of at most 300. A failed read is retried after the connection-problem
// window, or ends the application. A write is never posted again blindly: its answer lost, it may
// have been applied (see EnvoyerRequeteVerifiee).
//
// Every JSON body is written by a JSON writer, keys in the protocol's order.

#include "F_ErreurServeur.h"
#include "U_ZUBDAL.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class TAttente;
class TCleAES;
class TStringList;
class TThreadTransaction;
class TWebPostService;
enum class TMethode;

struct TTempsTransmission {
    int TpsClientVersServeur = 0;  // measured by the client around the post, in milliseconds
    int TpsServeurVersService = 0; // reported by the server, in milliseconds
};

// One write waiting in the queue.
struct TEntreeTransaction {
    int Code = 0;
    QString Ordre;    // "Insert", "Update", "Delete", or "Requete" inside a block
    QString Requete;  // the JSON body of the write
    bool AutoInc = false;
};

// "Le serveur à renvoyé une erreur: " and the service's text in double quotes.
QString ErreurServeur(const QString& Texte);

class TZUBMoteurWebService : public TZUBDAL {
public:
    static constexpr int TailleBloc = 300;
    // The time a long posting (a batch of writes, a file) may take, in milliseconds.
    static constexpr int TimeOutLong = 90000;

    TZUBMoteurWebService();
    ~TZUBMoteurWebService() override;

    // ---- settings
    QString NomBaseDeDonnees() const { return FNomBaseDeDonnees; }
    void SetNomBaseDeDonnees(const QString& Valeur) { FNomBaseDeDonnees = Valeur; }
    QString Service() const { return FService; }
    // A non-empty value gets a final "/".
    void SetService(const QString& Valeur);
    QString Url() const { return FUrl; }
    QString ParamsUrl() const { return FParamsUrl; }
    // Cut at the first "?": the parameters go to ParamsUrl (with a leading "?"), the address gets
    // a final "/". An empty value empties the address only.
    void SetUrl(const QString& Valeur);
    QString CleEncryptage() const { return FCleEncryptage; }
    // Exactly 16 characters, else "La clé de chiffrement ne correspond pas à une clé de 128 bits !".
    void SetCleEncryptage(const QString& Valeur);
    bool NomBaseRenomme = false;
    QString BaseDeReference;
    bool EnregistrerRequetesEnCache = false;
    // The path prefix of every action, known once the channels are configured.
    QString ActionWebPost() const { return FActionWebPost; }

    bool Connecte() const;
    void SetConnecte(bool Valeur);
    // The service's database is MySQL; refused while disconnected.
    bool BaseMySQL() const;
    QString ErreurAsynchrone() const;
    void SetErreurAsynchrone(const QString& Valeur);
    bool TransactionsBloquees() const;
    // True also empties the queue.
    void SetTransactionsBloquees(bool Valeur);
    int NbTransactionsEnAttente() const;
    // The two channels, once the connection was opened (for their settings).
    TWebPostService* WebPostSynchrone() const { return FWebPostSynchrone.get(); }
    TWebPostService* WebPostAsynchrone() const { return FWebPostAsynchrone.get(); }
    TFormErreurServeur* FormErreurServeur() const { return FFormErreurServeur.get(); }
    int TempsTimeOut() const { return FTempsTimeOut; }

    // Called where the application must end (after the fatal dialogs); the default ends the
    // process with exit code 1.
    std::function<void()> ArreterApplication;

    // Reads the address, the database name and the reference database.
    void Configurer(const TConfigurationMoteur& Configuration) override;

    // ---- public operations of this engine
    void FermerConnexionService();
    // Adapted only when not flagged as already adapted, and then without the Jet rewriting.
    void EnvoyerRequeteSansAdaptation(const QString& Requete) override;
    // EnvoyerRequete of a write that carries its own mark: Verification is a SELECT whose first
    // value counts the rows the write leaves (> 0: applied). A post that failed before any of it
    // left (the connection refused or not made) is posted again once the connection-problem window
    // lets it. A post that left and lost its answer (the connection dropped, a time-out, a
    // gateway's error) is never posted again, since the server may still be running it: its
    // Verification, read once the connection is back, found > 0 makes it done; found 0, unreadable,
    // or absent (EnvoyerRequete), the write is reported as uncertain. Inside a block, the write
    // joins the block, posted once.
    void EnvoyerRequeteVerifiee(const QString& Requete, const QString& Verification) override;
    // The service's database as the opening answer said (MySQL until then); never raises.
    bool BaseDistanteMySQL() const override { return FBaseMySQL; }
    static QString RepertoireDossier(const QString& Rep);
    TTempsTransmission RecupererTempsTransmission(const QString& Requete);
    // SLHash and SLTaille hold path=value lines; the result and FichNonTrouves list names, each
    // followed by ";".
    QString ObtenirFichiersModifies(const QString& Rep, const TStringList& SLHash, const TStringList& SLTaille,
                                    const QStringList& ExtensionsARecuperer, QString& FichNonTrouves);
    // A file's content; none when the server could not give it (the user was warned): an empty
    // content is a file of the server, never the sign of a failure.
    std::optional<QString> RecevoirFichier(const QString& Fichier);
    void EnvoyerFichiers(const QString& Rep, const QString& FichiersASupprimer, const QString& NomFichier,
                         const QByteArray& ContenuFichier);

    // ---- the engine interface
    QString NomMoteur() const override { return QStringLiteral("WS"); }
    void Rafraichir() override {}
    void OuvrirConnexion() override;
    void FermerConnexion() override;
    void CreerTable(bool AjouterIndex, TZUBDataSet& ZUBDataSetSource, TZUBDataSet& ZUBDataSetDest) override;
    void DetruireTable(TZUBDataSet& ZUBDataSet) override;
    void OuvrirTable(TZUBDataSet& ZUBDataSet) override;
    void ViderTable(const QString& Table) override;
    void Ajouter(TZUBDataSet& ZUBDataSet, const TValeursChamps& ValeurChamps) override;
    void Modifier(TZUBDataSet& ZUBDataSet, const QString& ChampsModifies, const QStringList& ChampsClePrimaireModifies,
                  const TValeursChamps& ModifiesValeurChamps) override;
    void Supprimer(TZUBDataSet& ZUBDataSet) override;
    void EnvoyerRequete(const QString& Requete) override;
    void EnvoyerRequeteParametree(const TZUBQueryInfos& QueryInfos) override;
    void ExecuterSQL(TZUBDataSet& ZUBDataSet, const QString& Requete, bool CreerChampsPersistants,
                     bool ForcerAdapterRequete, bool ForcerSynchrone, bool ForcerEnvoi) override;
    int ExecuterSQLInsert(TZUBDataSet& ZUBDataSet, const QString& Requete, bool RenvoyerAutoInc) override;
    std::unique_ptr<TMemDataSet> ObtenirDataSetReference(TZUBDataSet& ZUBDataSet, const QString& ChampsClePrimaire) override;
    bool BaseDeDonneesExiste(const QString& NomBase) override;
    void ObtenirListeTables(TStringList& Liste) override;
    void RenseignerTableDetail(TZUBDataSet& ZUBDataSet, const QString& ChampsCle, const QList<Variant>& ValeursCle) override;
    void RecupererEnregistrements(TZUBDataSet& ZUBDataSet, TMemDataSet& DataSetReference, const QString& ChampsClePrimaire,
                                  const QStringList& ValeurClesPrimaires) override;
    bool ChargerEnregistrement(TZUBDataSet& ZUBDataSet, const QString& ChampsIndex, const QList<Variant>& KeyValues) override;
    Variant ObtenirValeurChamp(TZUBDataSet& ZUBDataSet, TMemDataSet& DataSetReference, int NoZUBDataSetChamp,
                               int NoDataSetChamp) override;
    int NbEnregFindKey(TZUBDataSet& Table) override;
    // The rule of NbEnregFindKey for a record count.
    static int NbEnregFindKeyPour(int NbEnregistrements);

    void DebutBlocTransactionnel() override;
    void FinBlocTransactionnel() override;
    // Drops the writes still queued unsent (each written to the trace) and ends the block. Once the
    // service refused a request of a block, the block takes no more writes and its end raises.
    void AnnulerBlocTransactionnel() override;

    int Executer(const QString& Requete) override;
    int Executer(const QString& Requete, TStringList& Liste) override;
    void AdapterRequete(QString& Requete) override;
    void AdapterRequeteGeneree(QString& Requete) override;
    QString FormaterDateSQL(double DateHeure, quint16 Annee, quint16 Mois, quint16 Jour) override;
    void AppliquerTimeOut(int Millisecondes) override;
    void RemplirDataSet(TMemDataSet& DataSet, bool CreerChampsPersistants) override;

    // enc(x): x encrypted with the fixed key, then with the second key, in Base64.
    QString Chiffrer(const QString& Texte) const;

private:
    friend class TThreadTransaction;

    // What a post gave back.
    struct TReponsePost {
        QString Resultat;
        bool Erreur = false;
        bool NonEmise = false; // the failure came before the request left: no server saw it
    };

    // ---- connection (U_ZUBMoteurWebService.cpp)
    void InstallerCle(const QString& Texte, bool CleFixe);
    void CreerCanaux();
    void ConfigurerCanal(TWebPostService& Canal, bool Synchrone);
    void PosterOuverture();
    void EchecOuverture(const QString& Reponse);
    void LireReponseOuverture(const QString& Reponse);
    void ReinitialiserConnexion();
    // Empties the queue and the results before a full opening (no sender thread yet).
    void ViderFile();
    void Arreter();
    QString Dbr() const;
    void Tracer(const QString& Methode, const QString& Detail = QString()) const;

    // ---- posting (U_ZUBMoteurWebService_Poster.cpp)
    // Lecture: the post only reads, whatever its action (an "Executer" of a SELECT), so that its first
    // failure after an opening may be retried silently as a "Select" or an "Existe" is.
    // SansReprise: a write posted once, whatever its failure; a failure other than the service's
    // refusal (raised) comes back as an answer in error, for the caller to check.
    TReponsePost Poster(TMethode Methode, const QString& Action, bool Synchrone, const QString& Corps,
                        bool Lecture = false, bool SansReprise = false);
    void EssayerPost(TWebPostService& Canal, const QString& Corps, bool PremierEssai, bool Synchrone);
    void GererErreurServeur(TWebPostService& Canal, const QString& Message);
    void AfficherErreurFatale(const QString& Message);
    TReponsePost PosterDirect(TWebPostService& Canal, const QString& Action, const QString& Corps);

    // ---- reads (U_ZUBMoteurWebService_Lecture.cpp)
    void ExecuterSelect(const QString& Requete, const QString& Table, bool Ric);
    // The first value of the first row the SELECT Requete gives, as an integer; raises when there
    // is none.
    int LireCompte(const QString& Requete);
    void OuvrirSiDeconnecte();

    // ---- writes and queue (U_ZUBMoteurWebService_Ecriture.cpp)
    int TypeOrdre(const QString& Requete) const;
    QString ConstruireRequeteJSON(const QString& Requete, const QString& Table, const QString& ChampAutoInc) const;
    int AjouterTransaction(const QString& Ordre, const QString& Requete, bool AutoInc, bool Synchrone);
    bool ExecuterTransaction(const QString& Ordre, QString& Requete, int Numero, bool Synchrone);
    int LireResultat(int Code, QString& Message);
    void EcrireResultat(int Code, int Resultat, const QString& Message);
    void EnvoyerBloc();
    void ExecuterEcriture(TZUBDataSet& ZUBDataSet, const QString& Requete, int Ordre, bool ForcerSynchrone);
    // Verification as EnvoyerRequeteVerifiee takes it, adapted; empty: the write carries no mark.
    void EnvoyerRequeteAdaptee(const QString& Requete, const QString& Verification = QString());
    // One post of the statement Corps, never repeated; an answer in error is a lost one.
    TReponsePost PosterRequeteUneFois(const QString& Corps);
    // Returns when the mark Verification reads the write Requete, whose answer was lost for Cause,
    // as applied; raises it as uncertain otherwise.
    void VerifierEcritureIncertaine(const QString& Requete, const QString& Verification, const QString& Cause);
    // The connection-problem window after a post that never left: true when it is to be posted
    // again, false when no window can be shown; closing the application there ends it, and so does
    // the window's last try passed, its count kept across the posts of the write.
    bool AttendreReprise(const QString& Message);
    // Waits until the sender thread is idle (the queue is empty outside a block), then raises the
    // error of a queued write that failed meanwhile.
    void AttendreEnvoiTermine();
    // Raises, once, the error the sender thread left (written to the error report).
    void LeverErreurAsynchrone();
    void ReveillerEnvoi();
    // Writes each queued entry to the trace as not sent and forgets it; FSCTransaction held.
    // Returns how many there were.
    int AbandonnerTransactions();
    void TracerNonEnvoyee(const TEntreeTransaction& Entree) const;
    // The alias of the database, else the engine's name, as the trace names the engine.
    QString AliasTrace() const;
    // The sender thread's turn: false when it must end.
    bool TraiterTransactionSuivante();

    QString FNomBaseDeDonnees;
    QString FService;
    QString FUrl;
    QString FParamsUrl;
    QString FActionWebPost;
    QString FCleEncryptage;
    QString NomBaseDeDonneesEncrypte;
    std::unique_ptr<TCleAES> CleCryptageAES;
    std::unique_ptr<TCleAES> CleCryptageAESUuid;

    std::unique_ptr<TAttente> AttenteEnvoiAuServeur;
    std::unique_ptr<TFormErreurServeur> FFormErreurServeur;
    std::unique_ptr<TWebPostService> FWebPostSynchrone;
    std::unique_ptr<TWebPostService> FWebPostAsynchrone;
    TWebPostService* WebPost = nullptr;

    int FTempsTimeOut = 0;
    int ReponseDlg = 7;
    bool PremiereConnexion = false;
    std::atomic<bool> VolumeImportantActif{false};
    bool BaseExiste = true;
    bool FermerAppli = false;
    // The thread re-opening the connection after a cache error; the re-opening concerns it alone.
    std::atomic<std::thread::id> FilReinitialisation{};
    bool EnReinitialisation() const { return FilReinitialisation.load() == std::this_thread::get_id(); }
    std::atomic<bool> FBaseMySQL{true};
    QString JSON;
    QString DernierMessage;
    QString DernierResultat;

    mutable std::mutex SCConnecte;
    bool FConnecte = false;
    mutable std::mutex SCErreurAsynchrone;
    QString FErreurAsynchrone;
    mutable std::mutex SCTransactionsBloquees;
    bool FTransactionsBloquees = false;
    std::recursive_mutex SCPoster;

    // The queue and its sender. FSCTransaction guards the queue, the sender's idle flag and its
    // wake-up; EtatEnvoi tells the waiters and the sender of each change.
    mutable std::recursive_mutex FSCTransaction;
    std::condition_variable_any EtatEnvoi;
    std::deque<TEntreeTransaction> FTransactions;
    int FDernierCode = 0;
    bool FThreadSuspendu = true;
    bool FReveil = false;
    bool FTerminer = false;
    // The service refused a request of the current block: its answer, until the block ends.
    QString FEchecBloc;
    std::unique_ptr<TThreadTransaction> ThreadTransaction;

    // Results of auto-increment inserts, by queue code, until their caller takes them.
    std::mutex FSCResultat;
    std::condition_variable ResultatPret;
    struct TResultat {
        int Resultat = 0;
        QString Message;
    };
    std::map<int, TResultat> FResultats;
};

// Makes the web-service engine known to the engine factory; called once at start.
void EnregistrerMoteurWebService();
