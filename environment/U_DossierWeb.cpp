/*
 * Sets up the connection to a dossier's web copy in three ways: on the main database, on the
 * accounting commons, and on a private database for another thread. The main path picks an engine,
 * names the database, passes the MySQL or web service settings, then opens and upgrades on
 * request. A failure there becomes a false answer, while the commons path turns it into an
 * EGestion. The private path works from a snapshot of an engine already set up, so the main path
 * must have run first; it reads no parameter again.
 */
#include "U_DossierWeb.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "U_MiseAJourBaseWeb.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurWebService.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

namespace {

const QString MethodeDossierWeb = QStringLiteral("InitBDDDossierWeb");

// The MySQL server of the web copies: its host, and its port when it is a number.
void PreparerMySQL(TZUBMoteurMySQL& Moteur, const QString& Nom)
{
    Moteur.SetNomBaseDeDonnees(Nom);
    const QString serveur = ParametrageCommun().SrvSQLVistane.trimmed();
    // A setting of "srv:3307" gives host "srv" and port 3307. With "srv" alone, or "srv:abc", the
    // port is not a number and the engine keeps the port it already had.
    const qsizetype deuxPoints = serveur.indexOf(u':');
    Moteur.SetHost((deuxPoints < 0 ? serveur : serveur.left(deuxPoints)).trimmed());
    bool nombre = false;
    const int port = deuxPoints < 0 ? 0 : serveur.mid(deuxPoints + 1).trimmed().toInt(&nombre);
    if (nombre) Moteur.SetPort(port);
    QString login, motDePasse;
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    Moteur.SetNomUtilisateur(login);
    Moteur.SetMotDePasse(motDePasse);
    // The log gives the server, port and base as the engine holds them, without the login or
    // password.
    ZUBLog::Ecrire(MethodeDossierWeb, QStringLiteral("Préparation de la connexion à la base de données MySQL: serveur=\"%1\" port=\"%2\" "
                                           "base=\"%3\"")
                                .arg(Moteur.Host(), QString::number(Moteur.Port()), Nom));
}

void PreparerWebService(TZUBMoteurWebService& Moteur, const QString& Nom)
{
    Moteur.SetUrl(ParametrageCommun().WinAdrSrvDonnees);
    Moteur.SetNomBaseDeDonnees(Nom);
    const QString uuid = ZUBParametre::Lire(QStringLiteral("/UUID"));
    // The key is the first 16 characters of the /UUID parameter. A value of 15 characters or fewer
    // is not used, and the engine's key is left as it was.
    if (uuid.size() > 15) Moteur.SetCleEncryptage(uuid.left(16));
}

// What may fail: the engine's settings, the opening and the upgrade.
void Preparer(TZUBDataBase& Base, const QString& Nom, bool Ouvrir, bool MettreAJour)
{
    // Each cast gives null for another engine type, so only the matching settings are applied. An
    // engine that is neither MySQL nor web service gets just the structure folder and file.
    auto* mysql = dynamic_cast<TZUBMoteurMySQL*>(Base.Moteur());
    if (mysql) PreparerMySQL(*mysql, Nom);
    if (auto* ws = dynamic_cast<TZUBMoteurWebService*>(Base.Moteur())) PreparerWebService(*ws, Nom);
    Base.SetRepertoireStructure(RepertoireBase());
    Base.SetNomFichierStruct(QStringLiteral("DB_D_NETVANE.STRUCT"));
    if (Ouvrir) {
        Base.Open();
        // The upgrade needs an open connection, so MettreAJour has no effect when Ouvrir is false.
        if (MettreAJour) MettreAJourBaseWebMySQL(Base, DataModuleBDDCommun().ModeAccesClient());
    }
    // Reached only if nothing above raised. OUVERTURE=FALSE therefore means that no opening was
    // asked for or that the base did not stay connected, not that an exception occurred.
    if (mysql)
        ZUBLog::Ecrire(MethodeDossierWeb, QStringLiteral("Fin de la préparation de la connexion à la base de données MySQL: serveur=\"%1\" "
                                               "port=\"%2\" base=\"%3\" OUVERTURE=%4")
                                    .arg(mysql->Host(), QString::number(mysql->Port()), Nom,
                                         Base.Connected() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
}

void AvertirFermeture()
{
    const QString produit = DataModuleBDDCommun().ModeAccesClient() ? QStringLiteral("Bizvane") : QStringLiteral("Ledvane");
    ZubMessageDlg::Afficher(QStringLiteral("ATTENTION !!!\r\n%1 ne peut plus se connecter au dossier sous Webvane,\r\nles données "
                                           "ne seront plus synchronisées.\r\nLe dossier va être fermé !")
                                .arg(produit),
                            mtWarning, {mbOK});
}

} // namespace

// The lower case applies to the whole name: dossier code "AB12" gives "d_ab12". The other
// functions must use this name to reach the same copy.
QString NomBaseDossierWeb() { return (QStringLiteral("d_") + CodeDossier()).toLower(); }

bool InitBDDDossierWeb(TZUBDataBase& Base, bool Ouvrir, bool MettreAJour, bool AfficherMessage)
{
    const TParametrageCommun& p = ParametrageCommun();
    const TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    // In client mode the server test is skipped and the copy is presumed reachable; a failure then
    // shows up in the try block.
    bool accessible = commun.ModeAccesClient() || commun.ServeurUqaAccessible();
    try {
        // A Jet data address cannot serve for the web copy, so MySQL replaces it. The engine must
        // exist before Base.Moteur() is used below, and it is created even when the copy is not
        // accessible.
        Base.CreerMoteur(ObtenirTypeMoteur(p.WinAdrSrvDonnees) == TTypeMoteurZUB::Jet ? TTypeMoteurZUB::MySQL
                                                                                      : ObtenirTypeMoteur(p.WinAdrSrvDossiers));
        if (accessible) {
            const QString nom = NomBaseDossierWeb();
            Base.Close();
            Base.SetDatabaseName(nom);
            // AccesCopieWeb reads this setting back from the engine, so private connections to the
            // copy follow it as well.
            Base.Moteur()->SetGestionCaractereEchappement(false);
            Preparer(Base, nom, Ouvrir, MettreAJour);
        }
    } catch (const Exception& e) {
        // The copy is out of reach: the caller closes the dossier on a false answer.
        ZUBLog::Signaler(MethodeDossierWeb + QStringLiteral(" : ") + e.Message());
        // This line turns the failure into a false answer and also triggers the closing warning
        // below, so with AfficherMessage the user sees the error first and the warning second.
        accessible = false;
        if (AfficherMessage)
            ZubMessageDlg::Afficher(QStringLiteral("Erreur lors de la connexion à la base de données du dossier accessible "
                                                   "sur le web !\r\nNous vous invitons à vérifier les noms du serveur et de "
                                                   "la base MySQL dans le menu \r\nConfiguration des applications / Onglet "
                                                   "UQAClient.\r\n\r\n(%1)")
                                        .arg(e.Message()),
                                    mtError, {mbOK});
    }
    if (AfficherMessage && !accessible) AvertirFermeture();
    return accessible;
}

void PreparerCommunWeb(TZUBDataBase& Base)
{
    const QString nom = QStringLiteral("C_COMPTA");
    const TTypeMoteurZUB type = ObtenirTypeMoteur(ParametrageCommun().WinAdrSrvDonnees);
    // This call stands outside the try block: an error raised while creating the engine reaches
    // the caller as it is, without the EGestion text below.
    Base.CreerMoteur(type == TTypeMoteurZUB::Jet ? TTypeMoteurZUB::MySQL : type);
    Base.Close();
    Base.SetDatabaseName(nom);
    try {
        auto* mysql = dynamic_cast<TZUBMoteurMySQL*>(Base.Moteur());
        // The server is asked for the database before any connection names it.
        if (mysql) PreparerMySQL(*mysql, QString());
        if (auto* ws = dynamic_cast<TZUBMoteurWebService*>(Base.Moteur())) PreparerWebService(*ws, nom);
        Base.SetRepertoireStructure(RepertoireBase());
        Base.SetNomFichierStruct(QStringLiteral("DB_C_NETVANE.STRUCT"));
        // A missing database is not an error. The function returns with Base configured but
        // closed, so the caller must check the connection before querying it.
        if (!Base.Moteur()->BaseDeDonneesExiste(nom)) return;
        // The MySQL engine was given an empty name above; it needs the real one before the
        // opening. The web service engine already has it.
        if (mysql) mysql->SetNomBaseDeDonnees(nom);
        Base.Open();
    } catch (const Exception& e) {
        throw EGestion(Format(QStringLiteral("Erreur lors de la connexion à la base de données de UQAClient !\r\n\r\nNous vous "
                                             "invitons à vérifier les noms du serveur et de la base MySQL dans le menu Configuration "
                                             "des applications / Onglet UQAClient ainsi que les mots de passe des administrateurs "
                                             "de UQAClient et de Orvane qui doivent être identiques.\r\n\r\n(%s)"),
                              {e.Message()}));
    }
}

int NbSynchroEnreg(const QString& FctCode)
{
    // The copy's tables are named in capitals on a server that compares names with letter case.
    auto requete = ZUBBdd::CreerRequete(NomBaseDossierWeb(),
                                        QStringLiteral("SELECT COUNT(*) AS NB FROM SYNCHRO_ENREG WHERE (SE_FONC_CODE = %1)")
                                            .arg(TexteCopieWeb(FctCode)),
                                        true);
    // A COUNT without grouping gives one row even when nothing matches, so the field is read
    // without testing for an empty result; no match gives 0.
    return requete->FieldByName(QStringLiteral("NB")).AsInteger();
}

TAccesCopieWeb AccesCopieWeb(const TZUBDataBase& Copie)
{
    const TZUBDAL* reference = Copie.Moteur();
    // The snapshot is read entirely from the engine, so a database without one is refused before
    // the first access.
    if (!reference) throw EGestion(QStringLiteral("La copie web \"%1\" n'a pas de moteur.").arg(Copie.DatabaseName()));
    TAccesCopieWeb acces;
    // The type goes with the settings because OuvrirCopieWebPrivee creates its engine from it.
    // Fields of the other engine kind keep their empty defaults.
    acces.Type = TypeMoteurDe(*reference);
    acces.Echappement = reference->GestionCaractereEchappement();
    if (const auto* source = dynamic_cast<const TZUBMoteurMySQL*>(reference)) {
        acces.Hote = source->Host();
        acces.Port = source->Port();
        acces.Utilisateur = source->NomUtilisateur();
        acces.MotDePasse = source->MotDePasse();
        acces.Base = source->NomBaseDeDonnees();
    } else if (const auto* source = dynamic_cast<const TZUBMoteurWebService*>(reference)) {
        // The address and its parameters are joined here because the snapshot has a single Url
        // field, which is later given to SetUrl as a whole.
        acces.Url = source->Url() + source->ParamsUrl();
        acces.Base = source->NomBaseDeDonnees();
        acces.Cle = source->CleEncryptage();
    }
    acces.RepertoireStructure = Copie.RepertoireStructure();
    acces.NomFichierStruct = Copie.NomFichierStruct();
    return acces;
}

std::unique_ptr<TZUBDataBase> OuvrirCopieWebPrivee(const TAccesCopieWeb& Acces, const QString& Nom)
{
    auto base = std::make_unique<TZUBDataBase>(Nom);
    base->SetDatabaseName(Nom);
    // The engine comes first, since all the settings below are made on it. If a later step raises,
    // the unique_ptr frees the half-prepared database and the error goes to the caller.
    base->CreerMoteur(Acces.Type);
    TZUBDAL* moteur = base->Moteur();
    // Marked before the opening, so that the engine already knows it is private when it connects.
    moteur->ConnexionPrivee = true;
    moteur->SetGestionCaractereEchappement(Acces.Echappement);
    if (auto* mysql = dynamic_cast<TZUBMoteurMySQL*>(moteur)) {
        mysql->SetHost(Acces.Hote);
        mysql->SetPort(Acces.Port);
        mysql->SetNomUtilisateur(Acces.Utilisateur);
        mysql->SetMotDePasse(Acces.MotDePasse);
        // Acces.Base is the real database on the server, while Nom is only the local alias; the
        // two may differ, which lets several connections reach one copy.
        mysql->SetNomBaseDeDonnees(Acces.Base);
    } else if (auto* ws = dynamic_cast<TZUBMoteurWebService*>(moteur)) {
        ws->SetUrl(Acces.Url);
        ws->SetNomBaseDeDonnees(Acces.Base);
        ws->SetCleEncryptage(Acces.Cle);
    }
    base->SetRepertoireStructure(Acces.RepertoireStructure);
    base->SetNomFichierStruct(Acces.NomFichierStruct);
    base->Open();
    return base;
}

std::unique_ptr<TZUBDataBase> OuvrirCopieWebPrivee(const TZUBDataBase& Copie, const QString& Nom)
{
    // Copie is read on the calling thread. For work on another thread, take the snapshot with
    // AccesCopieWeb first and pass that to the other overload.
    return OuvrirCopieWebPrivee(AccesCopieWeb(Copie), Nom);
}
