// The preparation of every database: engine, structure file, local copy of a delivered reference
// database, connection settings, version check and upgrade, opening.
#include "U_UtilsGestion_InitBDD.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "MD5Api.h"
#include "SysUtils.h"
#include "U_DataModuleBDDGuideRev.h"
#include "U_DataModuleBDDPlaq.h"
#include "U_InitialisationBasesEnvironnement.h"
#include "U_MaintenanceSchemasSQL.h"
#include "U_MiseAJourBase.h"
#include "U_ModulesDonnees.h"
#include "U_ScriptMiseAJour.h"
#include "U_UtilsGestion.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurSQLite.h"
#include "U_ZUBMoteurWebService.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "U_ZUBSysteme.h"
#include "UqaClient.h"
#include "ZubMessageDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using ZUBBddJetFichiers::TVerrou;

struct TDrapeaux {
    bool AvertissementStructure = false;
    bool AvertissementMajAccesClient = false;
};

TDrapeaux& Drapeaux()
{
    static TDrapeaux drapeaux;
    return drapeaux;
}

const QString MethodeInitBDD = QStringLiteral("InitBDD()");

QString NomFichier(const QString& Chemin)
{
    return ZUBBddJetFichiers::NomFichier(Chemin);
}

QString SansExtension(const QString& Nom)
{
    const qsizetype point = Nom.lastIndexOf(u'.');
    return point < 0 ? Nom : Nom.left(point);
}

QString Dossier(const QString& Chemin)
{
    const QString nom = NomFichier(Chemin);
    QString dossier = Chemin.left(Chemin.size() - nom.size());
    while (dossier.endsWith(u'\\') || dossier.endsWith(u'/'))
        dossier.chop(1);
    return dossier;
}

// The path with its file name upper-cased: the suite names its files in upper case, and the
// path layer finds them whatever their case, while the folders keep theirs.
QString NomEnMajuscules(const QString& Chemin)
{
    const QString nom = NomFichier(Chemin);
    return Chemin.left(Chemin.size() - nom.size()) + nom.toUpper();
}

bool FichierExiste(const QString& Chemin)
{
    const QString local = CheminWindows::VersLocal(Chemin);
    return !local.isEmpty() && QFileInfo(local).isFile();
}

bool MajAutonome()
{
    return ZUBParametre::Existe(QStringLiteral("/MAJ_AUTONOME"));
}

// The server address of a base by the first letter of its name.
QString AdresseServeur(const QString& NomBase)
{
    const TParametrageCommun& p = ParametrageCommun();
    return NomBase.startsWith(u'D', Qt::CaseInsensitive) ? p.WinAdrSrvDossiers : p.WinAdrSrvDonnees;
}

// The host of the base's server ("host" or "host:port"); true with Port when a port is given.
bool HoteEtPortServeur(const QString& NomBase, QString& Hote, int& Port)
{
    const QString adresse = AdresseServeur(NomBase);
    const qsizetype deuxPoints = adresse.indexOf(u':');
    Hote = deuxPoints < 0 ? adresse : adresse.left(deuxPoints);
    return deuxPoints >= 0 && TryStrToInt(adresse.mid(deuxPoints + 1), Port);
}

// A dossier base whose MySQL engine was made to share the session of another base of the dossier
// (the fixed assets beside the accounting base: CreerMoteurReference) on the very server, account
// and schema this base lives in points at no other schema: it keeps that engine and the session,
// instead of a login of its own for each dossier. Its statements run in autocommit as before: the
// import's transactions are the accounting base's own and the fixed assets write nothing during them.
bool PartageLeSchemaDeLaBase(TZUBMoteurMySQL& Moteur, const QString& NomBase, const QString& CodeCab, const QString& CodeDos)
{
    if (Moteur.Createur() || !NomBase.startsWith(u'D', Qt::CaseInsensitive) || Moteur.NomBaseDeDonnees().isEmpty())
        return false;
    QString hote, login, motDePasse;
    int port = 0;
    const bool avecPort = HoteEtPortServeur(NomBase, hote, port);
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    const QString cabinet = CodeCab.isEmpty() ? CodeCabinet() : CodeCab;
    const QString dossier = CodeDos.isEmpty() ? CodeDossier() : CodeDos;
    return Moteur.Host() == hote && (!avecPort || Moteur.Port() == port) && Moteur.NomUtilisateur() == login
           && Moteur.MotDePasse() == motDePasse && Moteur.NomBaseDeDonnees() == NomBaseSurServeur(Moteur, NomBase, cabinet, dossier);
}

// Step 2: a closed database whose engine points at another file or schema loses it.
void AbandonnerMoteurPerime(TZUBDataBase& Base, const QString& Fichier, const QString& NomBase, const QString& CodeCab,
                            const QString& CodeDos)
{
    TZUBDAL* moteur = Base.Moteur();
    if (Base.Connected() || !moteur)
        return;
    QString cible;
    if (auto* fichier = dynamic_cast<TZUBMoteurFichier*>(moteur))
        cible = fichier->Source();
    else if (auto* mysql = dynamic_cast<TZUBMoteurMySQL*>(moteur)) {
        if (PartageLeSchemaDeLaBase(*mysql, NomBase, CodeCab, CodeDos))
            return;
        cible = mysql->NomBaseDeDonnees();
    }
    if (!cible.isEmpty() && cible.toUpper() != Fichier.toUpper())
        Base.SetMoteur(nullptr);
}

// Step 3.
void CreerMoteurSiAbsent(TZUBDataBase& Base, const QString& Fichier, const QString& NomBase, const QString& CodeDossier)
{
    if (Base.Moteur())
        return;
    TTypeMoteurZUB type;
    if (NomBase == QLatin1String("C_PLAQMT") || NomBase == QLatin1String("C_GRMT"))
        type = TTypeMoteurZUB::SQLite;
    else if (NomBase == QLatin1String("C_PAIEMT"))
        type = TTypeMoteurZUB::Jet;
    else {
        const QString adresse = AdresseServeur(NomBase);
        if (Trim(adresse).isEmpty())
            type = Fichier.endsWith(QLatin1String(".DB")) ? TTypeMoteurZUB::SQLite : TTypeMoteurZUB::Jet;
        else
            type = ObtenirTypeMoteur(adresse);
        if (type == TTypeMoteurZUB::MySQL && NomBase.startsWith(u'D') && !BaseDossierSurMySQL(NomBase, CodeDossier))
            type = TTypeMoteurZUB::Jet;
    }
    Base.CreerMoteur(type);
}

// Step 6.2: the SQLite copy to write, taken alone: a copy another program has open keeps it, and
// the next free name "X_0.db", "X_0_0.db" ... is used instead.
QString PrendreCopieSQLite(const QString& Local, TVerrou& Verrou)
{
    QString cible = Local;
    for (;;) {
        const QString local = CheminWindows::VersLocalSansResolution(cible);
        if (Verrou.PrendreFichierVerrou(ZUBBddJetFichiers::ChangerExtension(local, QStringLiteral(".ldb")))) {
            if (!QFileInfo::exists(local))
                return cible;
            if (QFile::remove(local)) {
                ZUBLog::Ecrire(MethodeInitBDD, QStringLiteral("Suppression du fichier %1").arg(cible));
                return cible;
            }
            Verrou.SupprimerEtLiberer();
        }
        cible = SansExtension(cible) + QStringLiteral("_0.db");
    }
}

void CopierReference(const QString& Source, const QString& Cible)
{
    ZUBLog::Ecrire(MethodeInitBDD, QStringLiteral("Début de la copie du fichier %1 vers %2").arg(Source, Cible));
    const QString source = CheminWindows::VersLocal(Source);
    const QString cible = CheminWindows::VersLocalSansResolution(Cible);
    if (source.isEmpty() || cible.isEmpty() || !QFile::copy(source, cible)) {
        ZUBLog::Signaler(QStringLiteral("Erreur lors de la copie du fichier %1 vers %2").arg(Source, Cible));
        throw EGestion(QStringLiteral("Impossible de copier le fichier %1 vers %2").arg(Source, Cible));
    }
    ZUBLog::Ecrire(MethodeInitBDD, QStringLiteral("Copie réussi du fichier %1 vers %2").arg(Source, Cible));
}

// Step 6: the local copy of a delivered reference database; returns the path to open.
QString CopieLocaleReference(const QString& Fichier, bool SQLite)
{
    const QString repCommunMT = ZUBParametre::Lire(QStringLiteral("/REPCOMMUNMT"));
    if (!repCommunMT.isEmpty())
        return CheminWindows::Joindre(repCommunMT, NomFichier(Fichier));
    const QString profil = qEnvironmentVariable("USERPROFILE");
    if (ZUBParametre::Existe(QStringLiteral("/BASEMTLOCALE-"))
        || (!profil.isEmpty() && ParametrageCommun().RepCommun.contains(profil, Qt::CaseInsensitive)))
        return Fichier;
    QString local = CheminWindows::Joindre(RepertoireAppDataProduit(true), NomFichier(Fichier));
    auto verrouCopie = std::make_unique<TVerrou>();
    TVerrou& verrou = *verrouCopie;
    if (SQLite)
        local = PrendreCopieSQLite(local, verrou);
    else {
        // A copy in use by another program keeps its lock file: it is neither compared nor replaced.
        const QString ldb = ZUBBddJetFichiers::ChangerExtension(CheminWindows::VersLocalSansResolution(local),
                                                                QStringLiteral(".ldb"));
        if (!verrou.PrendreFichierVerrou(ldb)) {
            if (FichierExiste(local) && MD5FichierHexa(CheminWindows::VersLocal(Fichier))
                                            == MD5FichierHexa(CheminWindows::VersLocal(local)))
                return local;
            throw EGestion(QStringLiteral("Impossible de copier le fichier %1 vers %2").arg(Fichier, local));
        }
    }
    const QString localDisque = CheminWindows::VersLocalSansResolution(local);
    const bool identique = !SQLite && QFileInfo(localDisque).isFile()
                           && MD5FichierHexa(CheminWindows::VersLocal(Fichier)) == MD5FichierHexa(localDisque);
    if (!identique) {
        if (QFileInfo(localDisque).isFile() && !QFile::remove(localDisque))
            throw EGestion(QStringLiteral("Impossible de copier le fichier %1 vers %2").arg(Fichier, local));
        CopierReference(Fichier, local);
    }
    // The working copies of the delivered bases stay locked while this program has them: another
    // program starting at the same moment would otherwise replace the file under it.
    if (Fichier.contains(QLatin1String("C_PLAQMT")))
        DataModuleBDDPlaq().SetCheminBasePlaqMT(local, SQLite ? std::move(verrouCopie) : nullptr);
    else if (Fichier.contains(QLatin1String("C_GRMT")))
        DataModuleBDDGuideRev().SetCheminBaseGRMT(local, SQLite ? std::move(verrouCopie) : nullptr);
    if (verrouCopie)
        verrouCopie->SupprimerEtLiberer();
    const QString autre = ZUBBddJetFichiers::ChangerExtension(localDisque, SQLite ? QStringLiteral(".MDB") : QStringLiteral(".DB"));
    if (QFileInfo(autre).isFile())
        QFile::remove(autre);
    return local;
}

QString AvecExtension(const QString& Fichier, const QString& Extension)
{
    return NomFichier(Fichier).contains(u'.') ? Fichier : Fichier + Extension;
}

// The client access to the web service asks the log-in first; a log-in refused ends the program.
void ConnexionAccesClient(TZUBMoteurWebService& Moteur)
{
    if (!ModuleCommun().ModeAccesClient() || ZUBParametre::Existe(QStringLiteral("/UUID=")))
        return;
    if (!ModuleCommun().ConnexionAccesClient())
        throw EArretApplication(1);
    Moteur.SetUrl(ParametrageCommun().WinAdrSrvDonnees);
}

// Step 7, server engines.
void ConfigurerServeur(TZUBDataBase& Base, const QString& NomBase, const QString& CodeCab, const QString& CodeDos)
{
    const QString cabinet = CodeCab.isEmpty() ? CodeCabinet() : CodeCab;
    const QString dossier = CodeDos.isEmpty() ? CodeDossier() : CodeDos;
    if (Trim(ParametrageCommun().WinAdrSrvDonnees).isEmpty())
        throw EGestion(QStringLiteral("Adresse du serveur de données n'a pas été renseignée !"));
    if (auto* ws = dynamic_cast<TZUBMoteurWebService*>(Base.Moteur())) {
        ws->SetUrl(ParametrageCommun().WinAdrSrvDonnees);
        ws->SetNomBaseDeDonnees(NomBaseSurServeur(*ws, NomBase, cabinet, dossier));
        ConnexionAccesClient(*ws);
        const QString uuid = ZUBParametre::Lire(QStringLiteral("/UUID"));
        if (uuid.size() > 15)
            ws->SetCleEncryptage(uuid.left(16));
        return;
    }
    auto* mysql = dynamic_cast<TZUBMoteurMySQL*>(Base.Moteur());
    if (!mysql)
        throw EGestion(QStringLiteral("Moteur de base de données non supporté !"));
    QString hote;
    int port = 0;
    const bool avecPort = HoteEtPortServeur(NomBase, hote, port);
    mysql->SetHost(hote);
    if (avecPort)
        mysql->SetPort(port);
    mysql->SetNomBaseDeDonnees(NomBaseSurServeur(*mysql, NomBase, cabinet, dossier));
    QString login, motDePasse;
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    mysql->SetNomUtilisateur(login);
    mysql->SetMotDePasse(motDePasse);
}

// Step 7.
QString ConfigurerMoteur(TZUBDataBase& Base, const QString& Fichier, const QString& NomBase, const QString& MotDePasse,
                         const QString& CodeCab, const QString& CodeDos)
{
    Base.Close();
    Base.SetRepertoireStructure(RepertoireBase());
    QString fichier = Fichier;
    if (auto* sqlite = dynamic_cast<TZUBMoteurSQLite*>(Base.Moteur())) {
        fichier = AvecExtension(fichier, QStringLiteral(".DB"));
        sqlite->SetSource(fichier);
        sqlite->SetMotDePasse(MotDePasse);
        sqlite->SetNomBaseDeDonnees(QStringLiteral("DB_") + NomBase);
    } else if (auto* jet = dynamic_cast<TZUBMoteurJet*>(Base.Moteur())) {
        fichier = AvecExtension(fichier, QStringLiteral(".MDB"));
        jet->SetSource(fichier);
        jet->SetMotDePasse(MotDePasse);
    } else {
        ConfigurerServeur(Base, NomBase, CodeCab, CodeDos);
        return fichier;
    }
    if (!FichierExiste(fichier))
        throw EGestion(QStringLiteral("Fichier \"%1\" absent !").arg(fichier));
    return fichier;
}

bool SurMySQL(TZUBDataBase& Base)
{
    TZUBDAL* moteur = Base.Moteur();
    if (dynamic_cast<TZUBMoteurMySQL*>(moteur))
        return true;
    auto* ws = dynamic_cast<TZUBMoteurWebService*>(moteur);
    return ws && ws->BaseDistanteMySQL();
}

// A file base whose version could not be read because it holds no version table (an empty file,
// another kind of file under the base's name): said so, rather than by the engine's English words
// for the missing table. Empty when that is not the cause (a damaged file keeps its own).
QString CauseSansTableVersion(TZUBDataBase& Base, const QString& Fichier)
{
    const QString table = Base.NomTableVersion().isEmpty() ? QStringLiteral("VERSION") : Base.NomTableVersion();
    const QFileInfo fichier(CheminWindows::VersLocal(Fichier));
    if (fichier.isFile() && fichier.size() == 0)
        return QStringLiteral("La base \"%1\" est un fichier vide (0 octet) : restaurez-la depuis une sauvegarde.").arg(Fichier);
    if (!Base.Moteur())
        return QString();
    TStringList tables;
    Base.Moteur()->ObtenirListeTables(tables);
    // No table listed: the file's list of tables itself could not be read (a damaged file).
    if (tables.Count() == 0 || ZUBBdd::ExisteTable(Base, table))
        return QString();
    return QStringLiteral("La base \"%1\" n'a pas de table %2 : ce n'est pas une base de ce type (un autre fichier porte son "
                          "nom) ; restaurez-la depuis une sauvegarde.")
        .arg(Fichier, table);
}

// Step 8.1.
int LireVersionStockee(TZUBDataBase& Base, const QString& Fichier)
{
    try {
        return NumVersionBase(Base.DatabaseName(), Base.NomTableVersion());
    } catch (const Exception& e) {
        if (!SurMySQL(Base)) {
            if (const QString cause = CauseSansTableVersion(Base, Fichier); !cause.isEmpty())
                throw Exception(cause);
            throw Exception(e.Message());
        }
    }
    Base.SetNomTableVersion(ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(NomFichier(Fichier)));
    return NumVersionBase(Base.DatabaseName(), Base.NomTableVersion());
}

// Step 8.3.
void AvertirAccesClient(TZUBDataBase& Base, int VersionStockee)
{
    const int structure = Base.NumVersionFichierStruct();
    if (!ModuleCommun().ModeAccesClient() || structure == -1 || Drapeaux().AvertissementMajAccesClient)
        return;
    if (Base.DatabaseName().compare(QLatin1String("DB_C_COMMUN"), Qt::CaseInsensitive) == 0 && structure > 239
        && VersionStockee < 240) {
        ZubMessageDlg::Afficher(
            QStringLiteral("Le logiciel a effectué un changement ponctuel de structure de base de données. Une mise à "
                           "jour de Ledvane doit obligatoirement être installée !\r\nVeuillez contacter votre cabinet "
                           "comptable.\r\n\r\nL'application va se fermer !"),
            mtError, {mbOK});
        throw EArretApplication(1);
    }
    if (VersionStockee < structure) {
        Drapeaux().AvertissementMajAccesClient = true;
        ZubMessageDlg::Afficher(QStringLiteral("Le logiciel a détecté qu'une mise à jour de Ledvane est nécessaire afin "
                                               "d'éviter d'éventuels messages d'erreurs !\r\nVeuillez contacter votre "
                                               "cabinet comptable."),
                                mtWarning, {mbOK});
    }
}

// Reports a platform failure: an error report line under /MAJ_AUTONOME, else EGestion.
void EchecPlateforme(const QString& Message)
{
    if (MajAutonome())
        ZUBLog::Signaler(Message);
    else
        throw EGestion(Message);
}

// What a failed schema upgrade names: the commons or the dossier.
QString ObjetMiseAJour(const QString& Schema)
{
    return Schema.compare(QLatin1String("PROD_COMMUN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("des communs")
                                                                                   : QStringLiteral("du dossier");
}

// Without the client platform, the program keeps the schema up to date itself, logged in with the
// firm's SQL system account: a failure is reported as the platform's would be. The base is closed
// before anything changes its schema; false when the schema was found aligned.
bool MettreAJourSchemaSansPlateforme(TZUBDataBase& Base, const QString& Schema, const QString& Description,
                                     const QString& NomBase)
{
    QString login, motDePasse;
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    try {
        const TMaintenanceSchemasSQL maintenance(AdresseServeur(NomBase), login, motDePasse);
        if (!maintenance.MajNecessaire(Schema, Description))
            return false;
        Base.Close();
        maintenance.MettreAJour(Schema, Description, false);
    } catch (const std::exception& e) {
        Base.Close();
        EchecPlateforme(QStringLiteral("Erreur lors de la mise à jour %1 !").arg(ObjetMiseAJour(Schema))
                        + QStringLiteral("\r\n\r\n") + MessageException(e));
    }
    return true;
}

// The client platform's check and update; false when the schema was found aligned. The base is
// closed on every other way out, as before any change of its schema.
bool MettreAJourSchemaParPlateforme(TZUBDataBase& Base, TIConnexion& Connexion, const QString& Schema,
                                    const QString& Description, const QString& NomBase)
{
    QString login, motDePasse;
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    bool connecte = false;
    try {
        connecte = Connexion.ConnectMaintenance(login, motDePasse, AdresseServeur(NomBase));
        if (connecte && !Connexion.MajNecessaire(Schema, Description))
            return false;
    } catch (...) {
        Base.Close();
        throw;
    }
    Base.Close();
    if (!connecte) {
        if (MajAutonome())
            ZUBLog::Signaler(Connexion.GetMessageErreur());
        else
            ZubMessageDlg::Afficher(Connexion.GetMessageErreur(), mtWarning, {mbOK});
        ZUBLog::Ecrire(MethodeInitBDD, QStringLiteral("Erreur connexion Uqa : ") + Connexion.GetMessageErreurComplet());
        return true;
    }
    if (!Connexion.MettreAJourBaseSQL(Schema, Description, QString()))
        EchecPlateforme(QStringLiteral("Erreur lors de la mise à jour %1 !").arg(ObjetMiseAJour(Schema))
                        + QStringLiteral("\r\n\r\n") + Connexion.GetMessageErreurComplet());
    return true;
}

// The schemas found aligned by the dossier opening under way (TSchemasVerifiesOuverture), by
// server, schema and description file; none outside an opening.
QSet<QString>* SchemasVerifiesOuverture = nullptr;
// The schemas found on the server by the same opening.
QSet<QString>* SchemasExistantsOuverture = nullptr;

// Step 9.1: the MySQL schema brought up to date by the client platform, or by the program itself
// where no platform library can be reached. A base whose schema is found aligned stays open (its
// session serves the opening) and false is returned; any other way closes it first, as the upgrade
// expects.
bool MettreAJourSchemaMySQL(TZUBDataBase& Base, const QString& NomBase)
{
    auto* mysql = dynamic_cast<TZUBMoteurMySQL*>(Base.Moteur());
    if (!mysql) {
        Base.Close();
        return true;
    }
    const QString schema = mysql->NomBaseDeDonnees();
    const QString description = CheminWindows::Joindre(RepertoireBase(), ZUBGestionBdd::NomFichierDescription(schema));
    const QString cle = AdresseServeur(NomBase) + u'/' + schema + u'|' + description;
    if (SchemasVerifiesOuverture && SchemasVerifiesOuverture->contains(cle))
        return false;
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    const bool change = connexion ? MettreAJourSchemaParPlateforme(Base, *connexion, schema, description, NomBase)
                                  : MettreAJourSchemaSansPlateforme(Base, schema, description, NomBase);
    if (!change && SchemasVerifiesOuverture)
        SchemasVerifiesOuverture->insert(cle);
    return change;
}

// Step 9.2: the upgrade script, when it and the data file are delivered. The base is closed
// before the script runs, which opens the file on its own; a file base that the script leaves
// as it is keeps the connection its version was read on, since a new one would parse the file's
// whole schema again.
// True when the script ran.
bool MettreAJourParScript(TZUBDataBase& Base, const QString& Fichier, const QString& MotDePasse, int VersionStockee)
{
    QString nom = NomFichier(Fichier);
    const qsizetype mdb = nom.indexOf(QLatin1String(".MDB"));
    if (mdb >= 0)
        nom.truncate(mdb);
    const QString script = FichierScriptMiseAJour(nom);
    const QString donnees = CheminWindows::Joindre(RepertoireBase(), QStringLiteral("donnees.ver"));
    if (!FichierExiste(script) || !FichierExiste(donnees)) {
        ZUBLog::Signaler(QStringLiteral("InitBDD : (%1/%2) non trouvé !").arg(script, donnees));
        return false;
    }
    TMiseAJourBase miseAJour;
    miseAJour.SetBase(nom);
    miseAJour.Donnees = donnees;
    miseAJour.CurrVer = VersionStockee;
    miseAJour.RepBase = Dossier(Fichier);
    miseAJour.Mdp = MotDePasse;
    if (dynamic_cast<TZUBMoteurMySQL*>(Base.Moteur())) {
        miseAJour.ServeurSQLCommuns = ParametrageCommun().WinAdrSrvDonnees;
        miseAJour.ServeurSQLDossiers = ParametrageCommun().WinAdrSrvDossiers;
    }
    bool aFaire = false;
    try {
        aFaire = miseAJour.MiseAJourAFaire();
    } catch (...) {
        // A refused opening leaves the base closed, as it was before its checks.
        Base.Close();
        throw;
    }
    if (!aFaire)
        return false;
    Base.Close();
    miseAJour.MettreAJour();
    return true;
}

// Steps 8 and 9.
void VerifierEtMettreAJour(TZUBDataBase& Base, const QString& Fichier, const QString& NomBase,
                           const QString& MotDePasse, const QString& CodeDos)
{
    if (NomBase == QLatin1String("C_COMMUN"))
        ZUBLog::Signaler(QStringLiteral("La base %1 est de type %2").arg(NomBase, Base.Moteur()->NomMoteur()));
    else if (NomBase == QLatin1String("D_COMPTA"))
        ZUBLog::Signaler(QStringLiteral("La base %1 du dossier %2 est de type %3").arg(NomBase, CodeDos, Base.Moteur()->NomMoteur()));
    const int version = LireVersionStockee(Base, Fichier);
    if (version == 0)
        return;
    AvertirAccesClient(Base, version);
    if (TypeMoteurDe(*Base.Moteur()) == TTypeMoteurZUB::WebService) {
        Base.Close();
        return;
    }
    if (!SurMySQL(Base)) {
        MettreAJourParScript(Base, Fichier, MotDePasse, version);
        return;
    }
    const bool schemaChange = MettreAJourSchemaMySQL(Base, NomBase);
    const bool scriptPasse = MettreAJourParScript(Base, Fichier, MotDePasse, version);
    // A script's steps may change any schema of the server: what this opening found aligned
    // before it is checked again.
    if (scriptPasse && SchemasVerifiesOuverture)
        SchemasVerifiesOuverture->clear();
    // On the server, a script that ran leaves the former values of the columns it converted: the
    // schema is brought to its structure again, which lets them go. When the schema was found
    // aligned and no script ran, nothing here moved the version: it is not read again.
    if ((schemaChange || scriptPasse) && dynamic_cast<TZUBMoteurMySQL*>(Base.Moteur())
        && LireVersionStockee(Base, Fichier) != version) {
        Base.Close();
        MettreAJourSchemaMySQL(Base, NomBase);
    }
}

void PreparerEtOuvrir(TZUBDataBase& Base, const QString& FichierDemande, bool MiseAJour, const QString& MotDePasse,
                      const QString& CodeCab, const QString& CodeDos)
{
    QString fichier = NomEnMajuscules(FichierDemande);
    const QString nomBase = SansExtension(NomFichier(fichier));
    AbandonnerMoteurPerime(Base, fichier, nomBase, CodeCab, CodeDos);
    CreerMoteurSiAbsent(Base, fichier, nomBase, CodeDos);
    if (TypeMoteurDe(*Base.Moteur()) == TTypeMoteurZUB::Jet && !ConnexionJetEffectuee()) {
        ConnexionJet(ZUBSysteme::EstExecutionMSIX());
        try {
            InitBDD(&Base, FichierDemande, MiseAJour, MotDePasse);
        } catch (const EAbort&) {
            throw;
        } catch (const EArretApplication&) {
            throw;
        } catch (const std::exception& e) {
            throw EGestion(MessageException(e));
        }
        return;
    }
    const QString structure = CheminWindows::Joindre(RepertoireBase(), Base.NomFichierStruct());
    if (!FichierExiste(structure))
        Base.SetNomFichierStruct(nomBase.contains(QLatin1String("D_PAIE"), Qt::CaseInsensitive)
                                     ? QStringLiteral("DB_D_PAIE")
                                     : QStringLiteral("DB_") + nomBase);
    const QString chemin = fichier.toUpper();
    if (chemin.contains(QLatin1String("MT.MDB")) || chemin.contains(QLatin1String("MT.DB")))
        fichier = CopieLocaleReference(fichier, TypeMoteurDe(*Base.Moteur()) == TTypeMoteurZUB::SQLite);
    fichier = ConfigurerMoteur(Base, fichier, nomBase, MotDePasse, CodeCab, CodeDos);
    if (MiseAJour)
        VerifierEtMettreAJour(Base, fichier, nomBase, MotDePasse, CodeDos);
    Base.Open();
    VerifierVersionStructure(Base);
}

} // namespace

TSchemasVerifiesOuverture::TSchemasVerifiesOuverture()
{
    if (SchemasVerifiesOuverture)
        return;
    SchemasVerifiesOuverture = &FSchemas;
    SchemasExistantsOuverture = &FExistants;
    FActif = true;
}

TSchemasVerifiesOuverture::~TSchemasVerifiesOuverture()
{
    if (!FActif)
        return;
    SchemasVerifiesOuverture = nullptr;
    SchemasExistantsOuverture = nullptr;
}

bool TSchemasVerifiesOuverture::SchemaExiste(const QString& Cle, const std::function<bool()>& Question)
{
    if (SchemasExistantsOuverture && SchemasExistantsOuverture->contains(Cle))
        return true;
    const bool existe = Question();
    if (existe && SchemasExistantsOuverture)
        SchemasExistantsOuverture->insert(Cle);
    return existe;
}

void InitBDD(TZUBDataBase* Base, const QString& Fichier, bool MiseAJour, const QString& MotDePasse,
             const QString& CodeCabinetDemande, const QString& CodeDossierDemande, bool DepuisInitBDDDossier)
{
    Q_UNUSED(DepuisInitBDDDossier);
    if (!Base)
        throw EGestion(QStringLiteral("Base de données n'est pas assignée !"));
    // The upgrade engine and the report modules this opening may run open their own bases
    // through the initialisation installed.
    InstallerInitialisationBases();
    ZUBLog::Ecrire(MethodeInitBDD, QStringLiteral("Début de l'initialisation de la connexion à la base de donnée %1")
                                       .arg(Base->DatabaseName()));
    PreparerEtOuvrir(*Base, Fichier, MiseAJour, MotDePasse, CodeCabinetDemande, CodeDossierDemande);
    ZUBLog::Ecrire(MethodeInitBDD, QStringLiteral("Fin de l'initialisation de la connexion à la base de donnée %1")
                                       .arg(Base->DatabaseName()));
}

void InitBDDAvecMiseAJour(TZUBDataBase* Base, const QString& Fichier)
{
    InitBDD(Base, Fichier, true);
}

void InitBDDOuArreter(TZUBDataBase* Base, const QString& Fichier, bool MiseAJour)
{
    if (!Base)
        return;
    try {
        InitBDD(Base, Fichier, MiseAJour);
    } catch (const EArretApplication&) {
        throw;
    } catch (const std::exception& e) {
        const QString message = MessageException(e);
        ZUBLog::Signaler(message);
        AfficherMessage(QStringLiteral("Erreur lors de la connexion à la base de données !\r\nFichier : \"%1\"").arg(Fichier),
                        mtError, {mbOK});
        AfficherMessage(message, mtError, {mbOK});
        throw EArretApplication(1, message);
    }
}

int NumVersionBase(const QString& NomBDD, const QString& Table)
{
    if (NomBDD.compare(QLatin1String("DB_TEMP"), Qt::CaseInsensitive) == 0)
        return 0;
    const QString table = Table.isEmpty() ? QStringLiteral("VERSION") : Table;
    auto requete = ZUBBdd::CreerRequete(NomBDD, QStringLiteral("SELECT MAX(VER_NUM) AS V FROM ") + table, true);
    const TField& champ = requete->FieldByName(QStringLiteral("V"));
    const int version = champ.IsNull() ? 0 : champ.AsInteger();
    if (version == 0)
        ZubMessageDlg::Afficher(
            QStringLiteral("Numéro de version de base de données erroné. Impossible de mettre à jour (%1)").arg(NomBDD),
            mtError, {mbOK});
    return version;
}

QString RepertoireBase()
{
    const QString repBase = ZUBParametre::Lire(QStringLiteral("/REPBASE"));
    if (!repBase.isEmpty())
        return repBase;
    const QString sousProgramme = CheminWindows::Joindre(ParametrageCommun().RepProgramme, QStringLiteral("Base"));
    const QString local = CheminWindows::VersLocal(sousProgramme);
    if (!ParametrageCommun().RepProgramme.isEmpty() && !local.isEmpty() && QDir(local).exists())
        return sousProgramme;
    return CheminWindows::Joindre(ParametrageCommun().RepCommun, QStringLiteral("Base"));
}

QString FichierScriptMiseAJour(const QString& NomBase)
{
    return CheminWindows::Joindre(RepertoireBase(), QStringLiteral("DB_") + NomSectionScript(NomBase) + QStringLiteral(".ver"));
}

QString ParametreRepertoireBase()
{
    if (!ZUBParametre::Existe(QStringLiteral("/REPBASE")))
        return QString();
    return QStringLiteral(" /REPBASE=\"%1\"").arg(ZUBParametre::Lire(QStringLiteral("/REPBASE")));
}

void VerifierVersionStructure(TZUBDataBase& Base)
{
    if ((!ZUBSysteme::EstProgramme(QStringLiteral("zididorez")) && !ZUBSysteme::EstProgramme(QStringLiteral("zodavad")))
        || Drapeaux().AvertissementStructure)
        return;
    const QString alias = Base.DatabaseName();
    const QString attendue = Trim(ListeInfosVersion().Values(alias));
    int index = -1;
    if (attendue.isEmpty() || ListeBasesControlees().Find(alias, index))
        return;
    int version = 0;
    if (TryStrToInt(attendue, version) && Base.NumVersionFichierStruct() < version) {
        Drapeaux().AvertissementStructure = true;
        ZubMessageDlg::Afficher(
            QStringLiteral("Attention ! Les structures de bases de données stockées dans votre répertoire \"Base\" ne "
                           "correspondent pas à ceux attendu par l'exécutable.\r\nVeuillez repasser la mise à jour afin "
                           "que ce répertoire soit en concordance avec vos exécutables.\r\nSi le problème persiste, merci "
                           "de contacter le service technique."),
            mtWarning, {mbOK});
    }
    ListeBasesControlees().Add(alias);
}

void ReinitialiserDrapeauxInitBDD()
{
    Drapeaux() = TDrapeaux();
}
