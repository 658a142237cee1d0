#pragma once
// The client platform's library as the program calls it. Each platform class the program uses is
// reached through a wrapper made by the library; a wrapper tells the reason of its last failure
// by GetMessageErreurComplet. When the library is not installed, no wrapper can be made and
// InstancierDialogueUqaClient answers nullptr, which every caller handles as "platform
// unreachable".
//
// The process-wide library is the one the program installed by DefinirBibliothequeUqaClient at its
// start (a test program installs its stand-in there); without one, the library is absent.

#include "UqaDossier.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TBibliothequeUqaClient;
class TLiaisonZEQ;
class ZUBAvancement;
class ZUBBoxvane;
class ZUBGed;
class ZUBOutilsSql;
class ZUBPaie;
class UqaZUBPaie;
class ZUBProduction;

// Base of every wrapper of a platform class.
class TDialogueUqaClient {
public:
    TDialogueUqaClient() = default;
    virtual ~TDialogueUqaClient();
    TDialogueUqaClient(const TDialogueUqaClient&) = delete;
    TDialogueUqaClient& operator=(const TDialogueUqaClient&) = delete;

    // The full text of the last error, empty when none.
    virtual QString GetMessageErreurComplet() const = 0;
    // The short text of the last error; the full one unless a wrapper has a shorter form.
    virtual QString GetMessageErreur() const { return GetMessageErreurComplet(); }
    // Asks the library to trace this service's calls into Fichier, started afresh when
    // Reinitialiser; false when the library refuses. A service without trace accepts.
    virtual bool DefinirFichierTrace(const QString& Fichier, bool Reinitialiser);

    // Where the wrapper writes its report lines: the error report, given by the factory that made
    // it. A wrapper made without one drops them.
    void DefinirSignalement(std::function<void(const QString&)> Signalement) { FSignalement = std::move(Signalement); }

protected:
    void Signaler(const QString& Ligne) const
    {
        if (FSignalement) FSignalement(Ligne);
    }

private:
    std::function<void(const QString&)> FSignalement;
};

// How a wrapper is made: the name of its class, whether its construction assigns the library's
// trace file, and the library call that makes it (nullptr: the library cannot be reached; a
// std::exception: the construction failed).
struct TDemandeDialogueUqaClient {
    const char* Classe;
    bool TraceALaCreation;
    std::function<std::unique_ptr<TDialogueUqaClient>()> Creer;
};
// The maker of every wrapper. The default one gives nothing for a construction that fails; the
// platform bridge installs its own (its rules for a failed construction and the trace file).
using TCreationDialogueUqaClient = std::function<std::unique_ptr<TDialogueUqaClient>(const TDemandeDialogueUqaClient&)>;
void DefinirCreationDialogueUqaClient(TCreationDialogueUqaClient Creation);
std::unique_ptr<TDialogueUqaClient> CreerDialogueDemande(const TDemandeDialogueUqaClient& Demande);

// One environment of the suite as the platform exchanges it (an installation layout: folders, SQL
// servers, document-management settings, flags).
struct TZUBEnvironnement {
    QString Numero;
    QString Libelle;
    QString CodeCabCompta;
    QString CodeCabPaie;
    QString SrvSQLCommuns;
    QString SrvSQLDossiers;
    QString JsonConfig;
    QString WinProgramme;
    QString WinCommun;
    QString WinCompta;
    QString WinPaie;
    QString WinHolvane;
    QString WinEtats;
    QString WinImages;
    QString WinTransfert;
    QString WinTemporaire;
    QString WinLumvane;
    bool WinConfigMaj = false;
    bool WinRecupParamPerso = false;
    QString DOSProgramme;
    QString DOSCommun;
    QString DOSCompta;
    QString DOSPaie;
    QString DOSHolvane;
    QString DOSTemporaire;
    QString DOSQuivane;
    int ProgrammeGED = 0;
    QString NovaxelDossier;
    QString NovaxelUtilMdp;
    QString NovaxelRechercheDossier;
    QString NovaxelNovaPilote;
    QString NovaxelSQL;
    QString DocvaneServeur;
    QString DocvaneBase;
    bool DocvaneForcerCodeCabinet = false;
    QString ImageDeFond;
    bool VerifierMiseAJour = false;
    QString UqaPaieCheminEnv;
    bool EstDeployeDansUqaClient = false;
    QString SrvSQLCommunsPaie;
    QString SrvSQLDossiersPaie;
    QString SrvSQLVistane;
};

// A connection handed over by a sibling program, decoded.
struct TZUBChaineCnxAES128 {
    QString Login;
    QString MotDePasse;  // in clear
    QString Serveur;
    QString BDD;
    QString CodeDossier;
};

// The SQL system account of the servers.
struct TZUBConnexionSysteme {
    QString Login;
    QString Password;
};

// A firm of the platform as the program copies it (the production firms' records leave
// CodeProductionCompta empty; the authorised firms' hold Code, Nom and CodeProductionCompta).
struct TZUBSociete {
    QString Code;
    QString CodeTitre;
    QString Nom;
    QString Adresse1;
    QString Adresse2;
    QString Adresse3;
    QString CodePostal;
    QString Ville;
    QString Responsable;
    QString Telephone1;
    QString Telephone2;
    QString Fax;
    QString Email;
    QString Web;
    QString Memo;
    QString CodeNAF;
    QString CodeJuridique;
    QString Siret;
    QString NUMRC;
    QString NumeroTVA;
    QString CodeProductionCompta;
};

// The platform's connection: logins to the platform and to its SQL server.
class TIConnexionBase : public TDialogueUqaClient {
public:
    // Opens a maintenance connection to the platform's SQL server at Adresse; false on failure,
    // the reason then given by GetMessageErreurComplet.
    virtual bool ConnectMaintenance(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse) = 0;
    // Whether the SQL server of the current connection is MariaDB; false without a connection.
    virtual bool IsMariaDb() const = 0;

    // Schemas on the server of the maintenance connection, described by a description file:
    // whether the schema needs an upgrade, the upgrade itself, and the creation of a schema (with
    // an optional SQL dump). Each answers false with its reason in GetMessageErreurComplet.
    virtual bool MajNecessaire(const QString& NomBaseDeDonnees, const QString& FichierDescription);
    virtual bool MettreAJourBaseSQL(const QString& NomBaseDeDonnees, const QString& FichierDescription,
                                    const QString& FichierDumpSQL);
    virtual bool CreerBaseDeDonneesSQL(const QString& NomBaseDeDonnees, const QString& FichierDescription,
                                       const QString& FichierDumpSQL);
    // The SQL system account; raises std::runtime_error with the platform's reason when it cannot
    // be given.
    virtual void GetCompteZUBSys(const QString& Cle, TZUBConnexionSysteme& Compte);
    // The collaborator's login to the platform base NomBase on the server Adresse.
    virtual bool Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                           const QString& NomBase);
    // The platform's own maintenance login window on a server; afterwards GetServeur gives the
    // server chosen, empty when the user gave up.
    virtual bool ConnectMaintenanceAvecIHM(const QString& Serveur, const QString& TitreFenetre);
    virtual QString GetServeur() const;
    // Creates a database user on the server of the maintenance connection.
    virtual bool CreerUtilisateur(const QString& Utilisateur, const QString& MotDePasse);
    // The platform's record of a dossier and its production environment; raise
    // std::runtime_error on a platform failure.
    virtual void GetDossier(const QString& CodeDossier, TypeIDossier& Enreg);
    virtual void RecupererEnvironnementParDossier(const QString& CodeDossier, TZUBEnvironnement& Environnement);
    // The platform dossier of a production dossier code for a product (1 accounting, 2 payroll);
    // nullptr when the platform does not return it, the reason (if any) in GetMessageErreur. A
    // product code outside 1 to 12 raises std::out_of_range "Code produit incorrect !".
    std::unique_ptr<Dossier> RecupererDossierProduction(const QString& CodeDossierProd, int CodeProduit);

    // The platform's MySQL server answers.
    virtual bool MySqlAccessible();
    // Connects with the credentials of the collaborator logged in to the platform in this session.
    virtual bool Connecter();
    // The platform's own login window; afterwards GetServeur, GetDatabase and GetCollab give what
    // the person chose. False when he gave up.
    virtual bool ConnectAvecIHM(const QString& Utilisateur, const QString& Serveur, const QString& Base,
                                const QString& TitreFenetre);
    virtual QString GetDatabase() const;
    // The connected collaborator; nullptr without a connection.
    virtual std::unique_ptr<TCollaborateurUqa> GetCollab();
    // The path of the connected collaborator's picture file.
    virtual QString RecupererPhotoCollaborateur();
    // The production environment of a company; raises std::runtime_error on a platform failure.
    virtual void RecupererEnvironnementParSociete(const QString& CodeSociete, TZUBEnvironnement& Environnement);
    // Loads the production companies of a product (1 accounting, 2 payroll; the code checked as
    // above) and gives their count; RecupererSocieteProduction reads one by position, every field
    // but CodeProductionCompta.
    int RecupererListeSocietesProduction(int CodeProduit);
    void RecupererSocieteProduction(int Position, TZUBSociete& Societe);
    // The firms the platform authorises for the connected collaborator; raises std::runtime_error
    // with the platform's reason when they cannot be read.
    virtual QList<TZUBSociete> ListeCabinetsAutorises();
    // Records on the platform the version of a product (1 accounting, 2 payroll; checked as above).
    void AjouterVersionProduit(int CodeProduit, const QString& Version);

    // ---- Dossiers, firms, parameters and collaborators (UqaConnexionDossiers.cpp). The operations
    // taking a product code raise std::out_of_range "Code produit incorrect !" outside 1 to 12
    // before asking the platform; a platform failure raises std::runtime_error with its full text.
    // The dossier's identity (Code, AdrId, Nom, CodePaie, CodeCompta, SocieteDossier), empty when
    // the platform does not know it; the SIRET road never fills SocieteDossier.
    TypeIDossier RecupererDossierParSIRET(const QString& CodeSiret);
    // The codes of the dossiers the collaborator may use; empty when the platform gives no list.
    QList<TypeIDossier> CodesDossiersAutorises();
    QList<TypeIDossier> CodesDossierAutorisesProduction(int CodeProduit, const QString& CodeSociete);
    bool CodeDossierAutorise(const QString& IAdrId);
    // Dossier lists read in the platform's order (NumeroCompte filled for the portfolios).
    QList<TypeIDossier> DossiersAutorises();
    QList<TypeIDossier> DossiersAutorisesProduction(int CodeProduit, const QString& CodeSociete);
    QList<TypeIDossier> PortefeuilleProduction(int CodeProduit, const QString& CodeSociete);
    QList<TypeIDossier> PortefeuilleProductionCollaborateur(const QString& CodeSocieteGI, const QString& CodeCollab,
                                                            int NiveauCollab);
    // Appends the collaborator's portfolio to ListeDossier: account numbers (and "<compte><firm
    // code>-<firm name>" to ListeCptCab when given) or production codes (the platform code when
    // empty). Neither list is emptied first.
    void RecupererListeDossierCollaborateurUqaClientSQL(int TypeCollaborateur, const QString& CodeCollaborateur,
                                                        const QString& Cabinet, QStringList& ListeDossier,
                                                        bool CompteComptable, QStringList* ListeCptCab);
    // Product versions and parameters.
    QString RecupererVersionProduit(int CodeProduit);
    QString RecupererParmetres(int CodeProduit, const QString& Entree);
    void ModifierParametres(int CodeProduit, const QString& Entree, const QString& Valeur);
    QString RecupererParamMemo(const QString& SectionParam, const QString& CleParam);
    void ModifierParamMemo(const QString& SectionParam, const QString& CleParam, const QString& MemoParam);
    // "Aucune sélection" then the firm's names of its four collaborator levels.
    void RecupererTerminologieCollaborateur(QStringList& ListeARemplir);
    // Appends "<code>-<nom>-<prénom>" of each collaborator of that level; nothing for a level <= 0.
    void RecupererCollaborateursParSocGIEtNiveau(int NiveauCollab, const QString& SocieteGI, QStringList& ListeARemplir);
    // "Tous les cabinets rattachés" then "<code>-<nom>" of each firm the collaborator is attached to.
    void RecupererCabinetsRattacherCollaborateur(const QString& CodeCollab, QStringList& ListeARemplir);
    void RecupererListeSocieteAutorisesCollab(const QString& CodeCollab, QStringList& ListeCodeEtNomARemplir,
                                              QStringList& ListeCodeARemplir);
    // The address of the dossier on the client portal, for the connected collaborator.
    QString RecupererURLWebvane(const QString& AdrCode);

    // The lists of dossiers the library can read.
    enum class TListeDossiersUqa { Autorises, AutorisesProduction, Portefeuille, PortefeuilleCollaborateur, JFE };

    // ---- Service login, trace, dossier and firm objects, accounting-automation dossiers and the
    // closing of the connections (UqaConnexionService.cpp). A platform failure raises
    // std::runtime_error with its full text, both texts then in GetMessageErreur/Complet.
    // The last Connecter landed on a nomadic copy of the platform's database; Connecter then
    // writes the report line "TIConnexionBaseBase:UqaClientNomade=OUI".
    bool BaseUqaClientNomade = false;
    // The connection with the platform's system account.
    bool ConnecterService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                          const QString& NomBase);
    // Starts a new trace file of the library.
    void ActiverLog(const QString& CheminFichier);
    // The platform's objects, owned by the caller; nullptr when the platform has none.
    std::unique_ptr<Dossier> RecupererDossierComplet(const QString& AdrCode);
    std::unique_ptr<Dossier> RecupererDossierCabinet(const QString& CodeSociete);
    std::unique_ptr<Societe> GetCabinetParCodeDossier(const QString& CodeDossier);
    bool DossierExiste(const QString& AdrCode);
    bool VerifierPresenceCabinet(const QString& CodeSociete);
    // The JFE dossiers, read as DossiersAutorises reads its list.
    QList<TypeIDossier> ListeDossiersJFE();
    // The dossiers under the platform's accounting automation.
    bool AvacActif(const QString& AdrCode);
    int NbDossiersAVAC();
    QStringList DossiersAVAC();
    void SupprimerAncienParamZUBAVAC();

protected:
    // The library's members behind the block above; the library without them refuses or gives
    // nothing.
    virtual bool Connect(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                         const QString& NomBase);
    virtual bool isConnexionNomade() const;
    virtual bool ConnectService(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                const QString& NomBase);
    virtual std::unique_ptr<Dossier> getDossier(const QString& AdrCode);
    virtual std::unique_ptr<Dossier> LireDossierCabinet(const QString& CodeSociete);
    virtual std::unique_ptr<Societe> getCabinetParCodeDossier(const QString& CodeDossier);
    virtual bool isDossierExiste(const QString& AdrCode);
    virtual bool LirePresenceCabinet(const QString& CodeSociete);
    virtual bool IsAvac(const QString& AdrCode);
    virtual int getNbDossiersAVAC();
    virtual QStringList RecupererCodesDossiersAVAC();
    virtual void SupprimerParamAVAC();
    virtual void Deconnect();
    virtual void SupprimerConnexionsEnAttente();
    virtual void SupprimerConnexionUqaEnAttente();
    virtual void DeconnectMaintenance();
    virtual void SupprimerConnexionSystemeEnAttente();
    // Closes every kind of connection, in the library's order. The library's own class calls it
    // from its destructor, while its object is still whole.
    void FermerConnexions();

protected:
    // The library's members behind the operations above; the library without them gives empty
    // answers.
    virtual std::unique_ptr<Dossier> getDossierProduction(const QString& CodeDossierProd, int CodeProduit);
    virtual int LireListeSocietesProduction(int CodeProduit);
    virtual std::unique_ptr<Societe> LireSocieteProduction(int Position);
    virtual void setVersionProduit(int CodeProduit, const QString& Version);
    virtual std::unique_ptr<Dossier> getDossierParSIRET(const QString& CodeSiret);
    // No value: the platform gives no list.
    virtual std::optional<QStringList> LireCodesDossiers(int CodeProduit, const QString& CodeSociete);
    virtual bool isDossierAutorise(const QString& IAdrId);
    virtual std::vector<std::unique_ptr<Dossier>> LireDossiers(TListeDossiersUqa Liste, int CodeProduit,
                                                               const QString& CodeSociete, const QString& CodeCollab,
                                                               int NiveauCollab);
    virtual QString getVersionProduit(int CodeProduit);
    virtual QString getValeurParametre(int CodeProduit, const QString& Entree);
    virtual void setParametre(int CodeProduit, const QString& Entree, const QString& Valeur);
    virtual QString LireParamMemo(const QString& SectionParam, const QString& CleParam);
    virtual void setParamMemo(const QString& SectionParam, const QString& CleParam, const QString& MemoParam);
    virtual QString RecupererTerminologie(const QString& Code, bool Pluriel);
    virtual QList<TCollaborateurUqa> LireCollaborateursNiveau(int NiveauCollab, const QString& SocieteGI);
    virtual QList<TZUBSociete> LireSocietesAutoriseesCollab(const QString& CodeCollab);
    virtual QString getUrlWebvane(int Option, const QString& AdrCode, bool ConnexionCollaborateur);

private:
    QList<TypeIDossier> LireListe(TListeDossiersUqa Liste, int CodeProduit, const QString& CodeSociete,
                                  const QString& CodeCollab, int NiveauCollab);
};

// The decoder of the connection strings that sibling programs hand over.
class TZUBERPBase : public TDialogueUqaClient {
public:
    // False when the string cannot be decoded, the reason in GetMessageErreurComplet.
    virtual bool DecrypterChaineConnexion(const QString& Chaine, const QString& Cle, TZUBChaineCnxAES128& Resultat) = 0;
    virtual bool DecrypterChaineConnexionSansCle(const QString& Chaine, TZUBChaineCnxAES128& Resultat) = 0;
    // The string a sibling program is handed (the password in clear); empty when the library
    // refuses, the reason in GetMessageErreurComplet. The library without an encoder refuses.
    virtual QString CrypterChaineConnexion(const QString& Login, const QString& MotDePasse, const QString& Serveur,
                                           const QString& BDD, const QString& CodeDossier);
    static std::unique_ptr<TZUBERPBase> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TZUBERP";
    static constexpr bool TraceALaCreation = true;
};

// The platform's production environments.
class TZUBProduction : public TDialogueUqaClient {
public:
    virtual bool Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                           const QString& NomBase) = 0;
    virtual QList<TZUBEnvironnement> RecupererEnvironnements() = 0;
    // The empty record when the platform has none of that number (and for "-1").
    virtual TZUBEnvironnement getEnvironnement(const QString& Numero) = 0;
    virtual bool setEnvironnement(const TZUBEnvironnement& Environnement, bool EnvADeployer) = 0;
    virtual void SupprimerEnvironnement(const QString& Numero) = 0;
    virtual bool DesactiverDeploiementEnvironnement(const TZUBEnvironnement& Environnement) = 0;
    static std::unique_ptr<TZUBProduction> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TZUBProduction";
    static constexpr bool TraceALaCreation = false;
};

// The connection class the program asks the library for.
class TIConnexion : public TIConnexionBase {
public:
    static std::unique_ptr<TIConnexion> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TIConnexion";
    static constexpr bool TraceALaCreation = true;
};

// The platform's dossier service: creates or modifies a client dossier on the platform.
class TDossierClient : public TDialogueUqaClient {
public:
    // Connects with the credentials of the collaborator logged in to the platform in this session.
    virtual bool Connecter() = 0;
    // True when the platform accepted the dossier (created or modified).
    virtual bool CreerModificationDossier(Dossier& DossierModifie) = 0;
    static std::unique_ptr<TDossierClient> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TDossierClient";
    static constexpr bool TraceALaCreation = false;
};

// Kinds of tele-declaration, in the platform's order.
enum class TTeleProcedureWSAspOne {
    DADS_U, TDFC, TVA, DUCS, DUE, PAIEMENT, AED, DSI, DSN, REQUETE, IR, DRP, DPAE, OGA, PART,
    WEB_TDFC, WEB_TVA, WEB_PAIEMENT, WEB_REQUETE, WEB_PART
};

// The recipient of a tele-declaration.
struct TWSASPOneIdentDest {
    QString Infent;
    QString Destinataire;
};

// The tele-declaration portal's deposit service.
class TZUBWSASPOne : public TDialogueUqaClient {
public:
    // The partner account, then the firm's (or dossier's) account.
    virtual void ParametrerIdentifiants(const QString& UtilisateurMarqueBlanche, const QString& MotDePasseMarqueBlanche,
                                        const QString& UtilisateurCabinet, const QString& MotDePasseCabinet) = 0;
    // The folder where the portal's answers are written; false when refused.
    virtual bool ParametrerCheminReception(const QString& CheminReception) = 0;
    // Deposits a file; the portal's deposit identifier (raises std::runtime_error when the service
    // fails).
    virtual QString DeposerDocument(const QString& NomEnvoi, TTeleProcedureWSAspOne TeleProcedure,
                                    const QString& CheminFichier, bool EnvoiReel) = 0;
    // Fetches the reports of a declaration into the reception folder; their file names, without
    // the folders the library gives.
    QStringList RecupererCR(const QString& DeclarationId, bool RecupACS, bool EnvoiReel);
    // The firm's account only (UqaWSASPOne.cpp holds the members below).
    virtual void ParametrerIdentifiants(const QString& UtilisateurCabinet, const QString& MotDePasseCabinet) = 0;
    // The identifiers of the declarations of a deposit.
    virtual QStringList RecupererDeclarationsID(const QString& DepotId, bool EnvoiReel) = 0;
    // The recipient and the infent of a declaration; empty texts for those the library omits.
    TWSASPOneIdentDest RecupererIdentifiantDestinataire(const QString& DeclarationId);
    static std::unique_ptr<TZUBWSASPOne> Instancier(TBibliothequeUqaClient& Bibliotheque);
    static constexpr const char* NomClasse = "TZUBWSASPOne";
    static constexpr bool TraceALaCreation = true;

protected:
    // The library's answers: the reports' paths, and the two texts of a recipient.
    virtual QStringList LireCR(const QString& DeclarationId, bool RecupACS, bool EnvoiReel) = 0;
    virtual QStringList LireIdentifiantDestinataire(const QString& DeclarationId) = 0;
};

// The platform's library: the maker of the wrappers.
class TBibliothequeUqaClient {
public:
    TBibliothequeUqaClient() = default;
    virtual ~TBibliothequeUqaClient();
    TBibliothequeUqaClient(const TBibliothequeUqaClient&) = delete;
    TBibliothequeUqaClient& operator=(const TBibliothequeUqaClient&) = delete;

    // A new connection wrapper, owned by the caller; nullptr when the library cannot be reached.
    virtual std::unique_ptr<TIConnexion> CreerConnexion() = 0;
    // The production-environments wrapper; the default library offers none.
    virtual std::unique_ptr<TZUBProduction> CreerProduction();
    // The connection-string decoder; the default library offers none.
    virtual std::unique_ptr<TZUBERPBase> CreerERP();
    // The document store (UqaGed.h); the default library offers none.
    virtual std::unique_ptr<ZUBGed> CreerGed();
    // The tele-declaration deposit service; the default library offers none.
    virtual std::unique_ptr<TZUBWSASPOne> CreerWSASPOne();
    // The dossier service; the default library offers none.
    virtual std::unique_ptr<TDossierClient> CreerDossierClient();
    // The progress dashboard (UqaAvancement.h); the default library offers none.
    virtual std::unique_ptr<ZUBAvancement> CreerAvancement();
    // The document basket; the default library offers none.
    virtual std::unique_ptr<ZUBBoxvane> CreerBoxvane();
    // The accounting-exchange service (UqaZeq.h); the default library offers none.
    virtual std::unique_ptr<TLiaisonZEQ> CreerLiaisonZEQ();
    // The SQL tools (UqaOutilsSql.h); the default library offers none.
    virtual std::unique_ptr<ZUBOutilsSql> CreerOutilsSql();
    // The payroll services and the production-environments service (UqaPaie.h, UqaProduction.h);
    // the default library offers none.
    virtual std::unique_ptr<ZUBPaie> CreerPaie();
    virtual std::unique_ptr<UqaZUBPaie> CreerUqaZUBPaie();
    virtual std::unique_ptr<ZUBProduction> CreerServiceProduction();
};

// The process-wide library (see the top of this file).
TBibliothequeUqaClient& BibliothequeUqaClient();
// Installs the library (a program's start, tests); nullptr makes it absent again.
void DefinirBibliothequeUqaClient(std::unique_ptr<TBibliothequeUqaClient> Bibliotheque);

// A new wrapper of the platform class T, owned by the caller, made by the installed maker; nullptr
// when the platform library cannot be reached or the construction failed.
template <class T>
std::unique_ptr<T> InstancierDialogueUqaClient()
{
    std::unique_ptr<TDialogueUqaClient> dialogue = CreerDialogueDemande(
        {T::NomClasse, T::TraceALaCreation, []() -> std::unique_ptr<TDialogueUqaClient> { return T::Instancier(BibliothequeUqaClient()); }});
    return std::unique_ptr<T>(static_cast<T*>(dialogue.release()));
}
