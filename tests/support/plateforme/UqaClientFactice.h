#pragma once
// A scriptable stand-in for the client platform's library: tests describe the SQL servers the
// platform knows, and a tests' driver program can load the same description from a scenario file
// (MELIX_UQACLIENT, PlateformeDuScenario.h). A maintenance login succeeds when the address names a known server (letter
// case ignored) and user and password match exactly; otherwise it fails with a French reason.
//
// Scenario file, JSON:
//   { "joignable": true,
//     "serveurs": [ { "adresse": "srv-sql", "utilisateur": "maint", "motDePasse": "secret",
//                     "mariadb": true } ] }
// "joignable" false (default true) makes the library unreachable: no wrapper can be made.
// "fenetreMaintenance": the server the maintenance window gives (empty: the person gives up).
// "compteSysteme": { "login": "...", "motDePasse": "..." } is the SQL system account the
// platform gives (none when absent).
//
// The collaborators' side (TPlateformeFactice): "mysqlAccessible" (default true), "collaborateurs":
// [ { "code", "nom", "prenom", "motDePasse", "codeSecuCompta", "motDePasseCrypte",
// "securites": [ "S1" ] } ] whose log-in succeeds with that password, "fenetre": the code the
// platform's own login window gives (empty: the person gives up), "societes": [ { "code", "nom",
// "numero", "cabCompta", "cabPaie", and any firm property: "codeTitre", "adresse1" … } ] the
// production companies and their environments.
// "listes": { "<call>": [ "code", ... ] } and "reponses": { "<call>": "text" } answer the
// connection's dossier lists, parameters, terminology and portal address, the call written as the
// journal writes it, e.g. "getNbDossiersPortefeuilleProduction(1, CAB1)" or "getUrlWebvane(-1, D1, true)";
// a call without an entry gives an empty answer ("CodesDossiersAutorises" without one: no list).
// A dossier is found by SIRET through its "siret" property.
// "basesNomades": [ "base" ]: a Connecter to one of them lands on a nomadic copy of the platform.
// "journal": a file the call journal is written to, one call a line, when the library is freed
// (at the end of the program that loaded it), so that a test can read what a process asked.
//
// The schema calls (MajNecessaire, MettreAJourBaseSQL, CreerBaseDeDonneesSQL) are done by the
// schema worker installed with DefinirSchemasFactices (SchemasMySQLFactices.h), on the server of the maintenance
// connection with its user and password; without a worker they fail.

#include "UqaAvancement.h"
#include "UqaBoxvane.h"
#include "UqaGed.h"
#include "UqaClient.h"
#include "UqaPaie.h"
#include "UqaProduction.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>

struct TServeurUqaFactice {
    QString Adresse;
    QString Utilisateur;
    QString MotDePasse;
    bool MariaDb = true;
};

// The schema work of the stand-in: the data layer installs one that applies the structure files
// named by a description file to a MySQL schema. Each answers false with its reason in Erreur.
class TSchemasFactices {
public:
    TSchemasFactices() = default;
    virtual ~TSchemasFactices();
    TSchemasFactices(const TSchemasFactices&) = delete;
    TSchemasFactices& operator=(const TSchemasFactices&) = delete;

    virtual bool MajNecessaire(const TServeurUqaFactice& Serveur, const QString& Schema,
                               const QString& FichierDescription, bool& Necessaire, QString& Erreur) = 0;
    virtual bool MettreAJour(const TServeurUqaFactice& Serveur, const QString& Schema,
                             const QString& FichierDescription, QString& Erreur) = 0;
    virtual bool Creer(const TServeurUqaFactice& Serveur, const QString& Schema, const QString& FichierDescription,
                       QString& Erreur) = 0;
    // Creates a database user on the server; without a worker that knows how, it fails.
    virtual bool CreerUtilisateur(const TServeurUqaFactice& Serveur, const QString& Utilisateur, const QString& MotDePasse,
                                  QString& Erreur);
};
void DefinirSchemasFactices(std::unique_ptr<TSchemasFactices> Schemas);
TSchemasFactices* SchemasFactices();

// A collaborator the stand-in platform knows, with his password in clear.
struct TCollaborateurFactice {
    TCollaborateurUqa Collaborateur;
    QString MotDePasse;
};

// A dossier the stand-in platform holds: its properties (written ones included) and the products
// whose synchronisation is pending.
struct TDossierPlateformeFactice {
    QJsonObject Proprietes;
    QList<int> SynchroNecessaire;
};

// The two texts of a scripted failure.
struct TEchecFactice {
    QString Court;
    QString Complet;
};

// A basket type of the stand-in and its family ("achat", "vente" or empty).
struct TTypeBoxvaneFactice {
    ZUBTypeBoxvane Type;
    QString Famille;
};

// A document of the stand-in's document store: what the library answers of it, and its file.
struct TDocumentGedFactice {
    ZUBDocument Document;
    QString Fichier;
};

// The stand-in's document store ("ged" in the scenario, UqaGedFactice.cpp): the dossiers it knows,
// its exercises (year -> code), tree labels and classification plan, the documents filed and the
// last document number given (the basket's transfers number from it too).
struct TDonneesGedFactice {
    QStringList Dossiers;
    QHash<QString, QString> Exercices;
    QHash<QString, QString> Libelles;
    QList<qint64> Plan;
    QList<TDocumentGedFactice> Documents;
    int Numero = 0;
};

// The stand-in's accounting-exchange service ("zeq": { "configures": [dossiers], "dossiers":
// [dossiers known], "dateExport", "dateDernierExport" }).
struct TZeqFactice {
    QStringList Configures;
    QStringList Dossiers;
    QString DateExport;
    QString DateDernierExport;
};

// The stand-in's SQL tools ("outilsSql": { "bases": [names] }) and the backups made (file -> base).
struct TOutilsSqlFactice {
    QStringList Bases;
    QHash<QString, QString> Sauvegardes;
};

// The stand-in's document basket: the dossiers that have one, their types and documents, and
// the local file each document downloads to (by identifier).
struct TPaniereFactice {
    QStringList Dossiers;
    QList<TTypeBoxvaneFactice> Types;
    QList<ZUBInfoDocBoxvane> Documents;
    QHash<QString, QString> Fichiers;
    QHash<QString, QString> Ocr;  // the text read from a document, by identifier
};

// The stand-in's payroll services ("paie": { "dossiers": [codes the payroll knows], "utilisateursWeb":
// ["<dossier>/<employee>"], "parametres": { "<firm>": { "adresseServeurDossiers",
// "adresseServeurCommuns", "adresseServiceCalcul" } }, "arboged": { "<member>": "<folder>" },
// "documents": [identifiers] (absent: no array), "jetons": [valid tokens], "telechargements":
// { "<establishment>/<plan>": "text" }, "modeles": { "<level>/<dossier or firm>/<model>[/<contract>]":
// "<file>" } }). The payroll databases created ("<dossier>(<period>)") and the models saved are kept.
struct TPaieFactice {
    QStringList Dossiers;
    QStringList UtilisateursWeb;
    QHash<QString, QStringList> Parametres;
    QHash<QString, QString> Arboged;
    bool AvecDocuments = false;
    QStringList Documents;
    QStringList Jetons;
    QHash<QString, QString> Telechargements;
    QHash<QString, QString> Modeles;
    QStringList BasesPaie;
};

// The stand-in's production environments ("production": { "nomade": false, "environnements":
// [ { "code", "libelle", "srvCommun", "srvData", "srvCommunZUBPaie", "srvDataZUBPaie", "jsnSup" } ] }),
// as the platform stores them.
struct TProductionFactice {
    bool Nomade = false;
    QList<ZUBEnvironnement> Environnements;
};

// What the stand-in platform knows of its collaborators and production, and what it recorded;
// shared by the library and every wrapper it made.
struct TPlateformeFactice {
    bool MySqlAccessible = true;
    QList<TCollaborateurFactice> Collaborateurs;
    // The collaborator the platform's own login window gives; empty: the person gives up.
    QString CollaborateurFenetre;
    // The server the platform's maintenance window gives (one of the known servers logs in with
    // its own account); empty: the person gives up.
    QString ServeurFenetreMaintenance;
    QList<TZUBSociete> Societes;
    // The same companies with every property the scenario gives them (the platform's firm objects).
    QList<QJsonObject> SocietesProduction;
    // The firms authorised for the connected collaborator ("cabinetsAutorises": [ { "code", "nom",
    // "codeProductionCompta" } ]).
    QList<TZUBSociete> CabinetsAutorises;
    QHash<QString, TZUBEnvironnement> EnvironnementsSocietes;  // by company code
    // The collaborator logged in during this session, and the product versions published
    // ("<product>=<version>").
    QString CollaborateurConnecte;
    QStringList VersionsPubliees;
    // The dossiers, and the calls the program made on the platform's objects.
    QList<std::shared_ptr<TDossierPlateformeFactice>> Dossiers;
    QStringList Journal;
    QHash<QString, TEchecFactice> Echecs;  // by member name
    QStringList ReponsesDepot;
    TDonneesGedFactice Ged;
    // The dashboard: the dossiers it knows ("avancement": { "dossiers": [...] }); what Applique
    // stored, one line per call in order, the data objects as the properties written
    // ("AjouteValeur(CodeProd=NBECR; AAAAMM=202403; …; Montant=2)").
    QStringList DossiersAvancement;
    QStringList TableauAvancement;
    bool ReceptionRefusee = false;
    TPaniereFactice Boxvane;
    // The connection's answers by call as journaled ("getValeurParametre(1, ENTREE)"): "listes"
    // gives the codes a list call returns (dossiers, collaborators or authorised firms by code),
    // "reponses" the text a call returns; a parameter written is read back.
    QHash<QString, QStringList> Listes;
    QHash<QString, QString> Reponses;
    TZeqFactice Zeq;
    TOutilsSqlFactice OutilsSql;
    // The databases that are nomadic copies of the platform's ("basesNomades": [names]), and the
    // server and base of this session's login, where the session's own Connecter() goes.
    QStringList BasesNomades;
    QString ServeurSession;
    QString BaseSession;
    TPaieFactice Paie;
    TProductionFactice Production;
    // Where the journal goes when the library is freed ("journal"); empty: nowhere.
    QString FichierJournal;

    // The dossier whose property Propriete is Valeur; nullptr when none.
    std::shared_ptr<TDossierPlateformeFactice> ChercherDossier(const QString& Propriete, const QString& Valeur) const;
    // The scripted failure of a member; nullptr when it succeeds.
    const TEchecFactice* Echec(const QString& Membre) const;
};

// A platform dossier object over a stand-in dossier (UqaDossierFactice.cpp).
std::unique_ptr<Dossier> CreerDossierFactice(std::shared_ptr<TPlateformeFactice> Plateforme,
                                             std::shared_ptr<TDossierPlateformeFactice> Donnees);
// The dossier service of the stand-in.
std::unique_ptr<TDossierClient> CreerDossierClientFactice(std::shared_ptr<TPlateformeFactice> Plateforme);
// A trace assignment of a stand-in service: journaled, refused when "setLog" is scripted to fail.
bool DefinirTraceFactice(TPlateformeFactice& Plateforme, const char* Classe, const QString& Fichier, bool Reinitialiser);
// The document store of the stand-in, and the scenario's "ged" key.
std::unique_ptr<ZUBGed> CreerGedFactice(std::shared_ptr<TPlateformeFactice> Plateforme);
void LireGedFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme);
// The progress dashboard of the stand-in.
std::unique_ptr<ZUBAvancement> CreerAvancementFactice(std::shared_ptr<TPlateformeFactice> Plateforme);
// The deposit service of the stand-in.
std::unique_ptr<TZUBWSASPOne> CreerWSASPOneFactice(std::shared_ptr<TPlateformeFactice> Plateforme);
// The document basket of the stand-in, and the scenario's "boxvane" key.
std::unique_ptr<ZUBBoxvane> CreerBoxvaneFactice(std::shared_ptr<TPlateformeFactice> Plateforme);
void LireBoxvaneFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme);
// The accounting-exchange service of the stand-in, and the scenario's "zeq" key.
std::unique_ptr<TLiaisonZEQ> CreerLiaisonZEQFactice(std::shared_ptr<TPlateformeFactice> Plateforme);
void LireZeqFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme);
// The SQL tools of the stand-in, and the scenario's "outilsSql" key.
std::unique_ptr<ZUBOutilsSql> CreerOutilsSqlFactice(std::shared_ptr<TPlateformeFactice> Plateforme);
void LireOutilsSqlFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme);
// A firm the platform authorises, as it lists them: code, name, accounting production code.
TZUBSociete CabinetAutoriseFactice(const QString& Code, const QString& Nom, const QString& CodeProductionCompta);
// A platform firm object over a scenario's JSON object; nullptr for anything else.
std::unique_ptr<Societe> CreerSocieteFactice(const QJsonValue& Proprietes);
// The payroll services and the production environments of the stand-in, and the scenario's "paie"
// and "production" keys.
std::unique_ptr<ZUBPaie> CreerPaieFactice(std::shared_ptr<TPlateformeFactice> Plateforme);
std::unique_ptr<UqaZUBPaie> CreerUqaZUBPaieFactice(std::shared_ptr<TPlateformeFactice> Plateforme);
void LirePaieFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme);
std::unique_ptr<ZUBProduction> CreerProductionFactice(std::shared_ptr<TPlateformeFactice> Plateforme);
void LireProductionFactice(const QJsonObject& Racine, TPlateformeFactice& Plateforme);
// Reads the dossiers' side of a scenario.
void LireDossiersFactices(const QJsonObject& Racine, TPlateformeFactice& Plateforme);

class TBibliothequeUqaClientFactice : public TBibliothequeUqaClient {
public:
    // The stand-in described by a scenario file; std::runtime_error naming the file and the
    // fault when it cannot be read or is not a valid scenario.
    static std::unique_ptr<TBibliothequeUqaClientFactice> ChargerScenario(const QString& Fichier);

    void AjouterServeur(const TServeurUqaFactice& Serveur) { FServeurs << Serveur; }
    void SetJoignable(bool Valeur) { FJoignable = Valeur; }
    // A connection string the decoder knows, with what it decodes to; besides those, the decoder
    // reads the strings its own encoder made, and refuses any other with "Chaîne de connexion
    // invalide".
    void AjouterChaineConnexion(const QString& Chaine, const TZUBChaineCnxAES128& Resultat)
    {
        FChaines.append({Chaine, Resultat});
    }
    void SetCompteSysteme(const QString& Login, const QString& MotDePasse)
    {
        FCompteSysteme = {Login, MotDePasse};
        FAvecCompteSysteme = true;
    }
    TPlateformeFactice& Plateforme() { return *FPlateforme; }
    TBibliothequeUqaClientFactice() = default;
    ~TBibliothequeUqaClientFactice() override;
    TBibliothequeUqaClientFactice(const TBibliothequeUqaClientFactice&) = delete;
    TBibliothequeUqaClientFactice& operator=(const TBibliothequeUqaClientFactice&) = delete;

    // Raises the scripted construction failure of a wrapper class, if any.
    void VerifierConstruction(const char* Classe) const;
    std::shared_ptr<TPlateformeFactice> PlateformePartagee() const { return FPlateforme; }
    // Wrappers made so far (still alive or not).
    int NbConnexionsCreees() const { return FNbConnexionsCreees; }

    std::unique_ptr<TIConnexion> CreerConnexion() override;
    std::unique_ptr<TZUBERPBase> CreerERP() override;
    std::unique_ptr<TDossierClient> CreerDossierClient() override;
    std::unique_ptr<TZUBWSASPOne> CreerWSASPOne() override;
    std::unique_ptr<ZUBGed> CreerGed() override;
    std::unique_ptr<ZUBAvancement> CreerAvancement() override;
    std::unique_ptr<ZUBBoxvane> CreerBoxvane() override;
    std::unique_ptr<TLiaisonZEQ> CreerLiaisonZEQ() override;
    std::unique_ptr<ZUBOutilsSql> CreerOutilsSql() override;
    std::unique_ptr<ZUBPaie> CreerPaie() override;
    std::unique_ptr<UqaZUBPaie> CreerUqaZUBPaie() override;
    std::unique_ptr<ZUBProduction> CreerServiceProduction() override;

private:
    QList<TServeurUqaFactice> FServeurs;
    bool FJoignable = true;
    bool FAvecCompteSysteme = false;
    TZUBConnexionSysteme FCompteSysteme;
    QList<std::pair<QString, TZUBChaineCnxAES128>> FChaines;
    int FNbConnexionsCreees = 0;
    std::shared_ptr<TPlateformeFactice> FPlateforme = std::make_shared<TPlateformeFactice>();
};
