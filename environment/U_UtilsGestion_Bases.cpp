// Database locations and engines.
#include "U_UtilsGestion_Bases.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "TStringList.h"
#include "U_EnvironnementZUB.h"
#include "U_MaintenanceSchemasSQL.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBFichier.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurWebService.h"
#include "U_ZUBParametre.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Works out where a database lives by reducing its name to an upper-case file name, classing it by
// exact name or prefix, then consulting the engines and the common settings. The commons decide
// first: a dossier can be on MySQL only if they are, and when they run on the web service, dossier
// databases are looked up through it too. An engine already attached to the commons database
// outweighs the configured address. ExisteBase and TypeMoteurDossier build on these answers and
// fall back on files on disk, whose paths CheminLocalBase composes.
const QString DCompta = QStringLiteral("D_COMPTA.MDB");

// The file name of a database name, upper-cased, ".MDB" added when it has no extension.
QString NomFichierBase(const QString& NomBase)
{
    QString nom = NomBase;
    // The last separator of either kind ends the folder part; lastIndexOf gives -1 for a kind that
    // is absent.
    const qsizetype separateur = std::max(nom.lastIndexOf(u'\\'), nom.lastIndexOf(u'/'));
    if (separateur >= 0)
        nom = nom.mid(separateur + 1);
    nom = nom.toUpper();
    // The dot is sought after the folder has been cut off, so a dotted folder does not pass for an
    // extension: "C:\v1.2\d_compta" gives "D_COMPTA.MDB".
    if (!nom.contains(u'.'))
        nom += QStringLiteral(".MDB");
    return nom;
}

// Compares exact capitals with the extension, so the name must already have gone through
// NomFichierBase.
bool EstBaseDossierServeur(const QString& Nom)
{
    return Nom == DCompta || Nom == QLatin1String("D_IMMO.MDB") || Nom == QLatin1String("D_REVISION.MDB");
}

bool EstBaseReference(const QString& Nom)
{
    return Nom == QLatin1String("C_PAIEMT.MDB") || Nom == QLatin1String("C_GRMT.DB")
           || Nom == QLatin1String("C_PLAQMT.DB");
}

bool FichierLocalExiste(const QString& Chemin)
{
    const QString local = CheminWindows::VersLocal(Chemin);
    return !local.isEmpty() && QFileInfo(local).isFile();
}

TZUBDataBase* BaseCommun()
{
    return RechercherDataBase(QStringLiteral("DB_C_COMMUN"));
}

// The engine of the commons database, nullptr when it has none.
TZUBDAL* MoteurCommun()
{
    TZUBDataBase* base = BaseCommun();
    return base ? base->Moteur() : nullptr;
}

void HoteEtPort(const QString& Adresse, QString& Hote, QString& Port)
{
    // Cuts at the first colon: "srv:3307" gives "srv" and "3307". A port that is not a number is
    // dropped and leaves Port empty, as when there is no colon.
    const qsizetype deuxPoints = Adresse.indexOf(u':');
    Hote = deuxPoints < 0 ? Adresse : Adresse.left(deuxPoints);
    Port.clear();
    int port = 0;
    if (deuxPoints >= 0 && TryStrToInt(Adresse.mid(deuxPoints + 1), port))
        Port = QString::number(port);
}

} // namespace

bool ServeurDonneesAbsent()
{
    return Trim(ParametrageCommun().WinAdrSrvDonnees).isEmpty();
}

bool CommunsRepliques()
{
    // The folder is put in capitals so that the case of "Replicas" does not matter. A separator is
    // needed on both sides, so a path ending in "\REPLICAS" does not count.
    const QString commun = ParametrageCommun().RepCommun.toUpper();
    return ServeurDonneesAbsent()
           && (commun.contains(QLatin1String("\\REPLICAS\\")) || commun.contains(QLatin1String("/REPLICAS/")));
}

bool MoteurEstMySQL(TZUBDataBase& Base)
{
    TZUBDAL* moteur = Base.Moteur();
    if (!moteur)
        throw EGestion(QStringLiteral("Le moteur de la base de donnée sélectionné n'est pas initialisé !"));
    if (dynamic_cast<TZUBMoteurMySQL*>(moteur))
        return true;
    if (auto* ws = dynamic_cast<TZUBMoteurWebService*>(moteur))
        return Base.Connected() && ws->BaseMySQL();
    return false;
}

bool CommunsSurMySQL()
{
    // True only when payroll is the sole application of the set; a set that also holds accounting
    // goes on to the tests below.
    if (AppliEnCours() == TAppli{aPaie})
        return false;
    // Both the database and its engine must be there, because MoteurEstMySQL raises an exception
    // without an engine. Until then the answer rests on the configured address, or on the
    // environment when there is none.
    if (TZUBDataBase* commun = BaseCommun(); commun && commun->Moteur())
        return MoteurEstMySQL(*commun);
    if (!ParametrageCommun().WinAdrSrvDonnees.isEmpty())
        return ObtenirTypeMoteur(ParametrageCommun().WinAdrSrvDonnees) == TTypeMoteurZUB::MySQL;
    return TEnvironnementZUB::ObtenirInstance().EnvironnementCommunsSQL();
}

bool DossierSurMySQL(const QString& CodeDossierDemande)
{
    if (!CommunsSurMySQL() || ParametrageCommun().WinAdrSrvDossiers.isEmpty())
        return false;
    // An empty code means the open dossier, whose accounting database already has an engine to
    // question, so no server lookup is needed.
    if (CodeDossierDemande.isEmpty()) {
        if (!DossierOuvert())
            throw EGestion(QStringLiteral("La récupération du moteur est impossible lorsque le dossier est fermé !"));
        TZUBDataBase* compta = RechercherDataBase(QStringLiteral("DB_D_COMPTA"));
        if (!compta)
            throw EGestion(QStringLiteral("Le moteur de la base de donnée sélectionné n'est pas initialisé !"));
        return MoteurEstMySQL(*compta);
    }
    // With commons on the web service, that service is asked whether the accounting base exists,
    // and no session is opened on the dossiers' server.
    if (auto* ws = dynamic_cast<TZUBMoteurWebService*>(MoteurCommun()))
        return ws->BaseDeDonneesExiste(NomBaseSurServeur(*ws, DCompta, CodeCabinet(), CodeDossierDemande));
    // Asked several times by each opening of a dossier: on the session the process keeps for the
    // dossiers' server rather than a login each time, and once the schema is found, not again in
    // the same opening.
    TParametresMySQL serveur;
    QString port;
    HoteEtPort(ParametrageCommun().WinAdrSrvDossiers, serveur.Host, port);
    serveur.Port = port.isEmpty() ? 0 : port.toInt();
    ModuleCommun().GetCompteSysteme(serveur.NomUtilisateur, serveur.MotDePasse);
    const QString schema = ZUBGestionBddSQL::ObtenirNomSchema(DCompta, CodeDossierDemande);
    // The key joins host, port, user and schema, so a result remembered for one server or account
    // cannot answer for another.
    const QString cle = serveur.Host + u':' + QString::number(serveur.Port) + u'/' + serveur.NomUtilisateur + u'/' + schema;
    // The lambda captures local variables by reference and is valid only during this call; it must
    // not be kept.
    return TSchemasVerifiesOuverture::SchemaExiste(
        cle, [&] { return TMaintenanceSchemasSQL::SchemaExisteSessionGardee(serveur, schema); });
}

bool BaseDossierSurMySQL(const QString& Fichier, const QString& CodeDossierDemande)
{
    // The name is tested first, so a commons or payroll database neither queries the server nor
    // raises the closed-dossier error of DossierSurMySQL.
    return EstBaseDossierServeur(NomFichierBase(Fichier)) && DossierSurMySQL(CodeDossierDemande);
}

QString NomBaseSurServeur(TZUBDAL& Moteur, const QString& NomBase, const QString& CodeCabinetDemande,
                          const QString& CodeDossierDemande)
{
    const TTypeMoteurZUB type = TypeMoteurDe(Moteur);
    if (type == TTypeMoteurZUB::Jet || type == TTypeMoteurZUB::SQLite)
        return NomBase;
    auto* ws = dynamic_cast<TZUBMoteurWebService*>(&Moteur);
    // A web service that is connected over a MySQL base uses the same schema names as MySQL
    // itself. Only a web service not connected, or over another kind of base, goes on to the names
    // built below.
    if (!ws || (ws->Connecte() && ws->BaseMySQL()))
        return ZUBGestionBddSQL::ObtenirNomSchema(NomBase, CodeDossierDemande);
    QString nom = NomBase.left(NomBase.indexOf(u'.') < 0 ? NomBase.size() : NomBase.indexOf(u'.'));
    if (!CodeDossierDemande.isEmpty() && nom.startsWith(u'D', Qt::CaseInsensitive)) {
        // Replaces the leading letter by a prefix carrying firm and dossier: "D_COMPTA.MDB" for
        // firm A and dossier 001 becomes "d_A_001_COMPTA".
        nom = QStringLiteral("d_") + CodeCabinetDemande + u'_' + CodeDossierDemande + nom.mid(1);
        // Side effect on the engine passed in: the flag is raised here, and this function does not
        // lower it again.
        ws->NomBaseRenomme = true;
    } else if (ParametrageCommun().WinAdrSrvDonnees.contains(QLatin1String(HoteServiceHeberge), Qt::CaseInsensitive)
               && ZUBParametre::Existe(QStringLiteral("/UUID="))) {
        nom += ZUBParametre::Lire(QStringLiteral("/UUID"));
    }
    return nom;
}

QString CheminLocalBase(const QString& NomBase, const QString& CodeCabinetDemande, const QString& CodeDossierDemande)
{
    const QString nom = NomFichierBase(NomBase);
    const QString dossier = CodeCabinetDossier(CodeCabinetDemande, CodeDossierDemande);
    const TParametrageCommun& p = ParametrageCommun();
    if (EstBaseDossierServeur(nom))
        return CheminWindows::Joindre(CheminWindows::Joindre(p.RepCompta, dossier), nom);
    // Must come before the "C_" test: these names begin the same way but live in the per-user
    // folder, not in the commons folder.
    if (EstBaseReference(nom))
        return CheminWindows::Joindre(RepertoireAppDataProduit(false), nom);
    if (nom.startsWith(QLatin1String("C_")))
        return CheminWindows::Joindre(p.RepCommun, nom);
    // The prefix covers payroll files with a suffix, such as "D_PAIE2024.MDB", which sit in the
    // dossier's folder under the payroll root.
    if (nom == QLatin1String("D_DSN.MDB") || nom.startsWith(QLatin1String("D_PAIE")))
        return CheminWindows::Joindre(CheminWindows::Joindre(p.RepPaie, dossier), nom);
    throw Exception(QStringLiteral("Impossible d'identifier le chemin de la base de données \"%1\" !").arg(NomBase));
}

bool ExisteBase(const QString& NomBase, const QString& CodeCabinetDemande, const QString& CodeDossierDemande)
{
    const QString nom = NomFichierBase(NomBase);
    // Reference databases are looked for on disk whatever the engine of the commons.
    if (EstBaseReference(nom))
        return FichierLocalExiste(CheminLocalBase(nom, CodeCabinetDemande, CodeDossierDemande));
    TZUBDAL* commun = MoteurCommun();
    const bool communWS = commun && TypeMoteurDe(*commun) == TTypeMoteurZUB::WebService;
    // Web service commons also answer for the dossier databases, so every remaining name takes
    // this branch then.
    if (nom.startsWith(QLatin1String("C_")) || communWS) {
        // Without an engine, or with Jet, the commons are files and the path is checked directly.
        if (!commun || TypeMoteurDe(*commun) == TTypeMoteurZUB::Jet)
            return FichierLocalExiste(CheminLocalBase(nom, CodeCabinetDemande, CodeDossierDemande));
        return commun->BaseDeDonneesExiste(NomBaseSurServeur(*commun, nom, CodeCabinetDemande, CodeDossierDemande));
    }
    // The server is asked before the disk; a negative answer is not final, since the dossier may
    // still be held in files.
    if (CommunsSurMySQL() && EstBaseDossierServeur(nom) && DossierSurMySQL(CodeDossierDemande))
        return true;
    return FichierLocalExiste(CheminLocalBase(nom, CodeCabinetDemande, CodeDossierDemande));
}

TTypeMoteurZUB TypeMoteurDossier(const QString& CodeDossierDemande, TAppli Appli)
{
    const TTypeMoteurZUB type = ObtenirTypeMoteur(ParametrageCommun().WinAdrSrvDossiers);
    const TAppli applis = Appli.EstVide() ? AppliEnCours() : Appli;
    // An engine other than MySQL is returned as configured, without looking at the dossier's
    // files.
    if (type != TTypeMoteurZUB::MySQL)
        return type;
    const QString dossier = CodeCabinetDossier(CodeCabinet(), CodeDossierDemande);
    QString fichier, nom;
    // Accounting takes precedence when the set holds both applications.
    if (applis.Contient(aCompta)) {
        fichier = CheminWindows::Joindre(CheminWindows::Joindre(ParametrageCommun().RepCompta, dossier), DCompta);
        nom = DCompta;
    } else if (applis.Contient(aPaie)) {
        TStringList liste;
        ZUBFichier::Chercher(CheminWindows::Joindre(ParametrageCommun().RepPaie, dossier), QStringLiteral("D_PAIE*.MDB"),
                             liste);
        liste.Sort();
        if (liste.Count() > 0) {
            // After the sort, the last name in text order is kept: of "D_PAIE2023.MDB" and
            // "D_PAIE2024.MDB", the second.
            fichier = liste.Strings(liste.Count() - 1);
            nom = QFileInfo(fichier).fileName();
        }
    } else
        throw EGestion(QStringLiteral("Impossible d'identifier le type de moteur à utiliser !"));
    // A dossier still held in files stays on Jet even though a MySQL server is configured:
    // D_COMPTA.MDB on disk without a schema gives Jet, and neither of them gives MySQL. Payroll
    // names are not server databases, so an existing payroll file also gives Jet.
    if (ExisteBase(nom, CodeCabinet(), CodeDossierDemande) && !BaseDossierSurMySQL(fichier, CodeDossierDemande))
        return TTypeMoteurZUB::Jet;
    return TTypeMoteurZUB::MySQL;
}

QString RepertoireAppDataProduit(bool Creer)
{
    QString produit;
    if (AppliEnCours().Contient(aCompta))
        produit = QStringLiteral("Ledvane");
    else if (AppliEnCours().Contient(aPaie))
        produit = QStringLiteral("Payvane");
    else
        throw EGestion(QStringLiteral("Stockage \"AppData\\Roaming\" non autorisé pour cette application !"));
    const QString dossier = CheminWindows::Joindre(CheminWindows::Joindre(RepertoireAppData(), QStringLiteral("ORVANE")),
                                                   produit);
    // Without Creer the path is only composed and may not exist. mkpath creates the missing
    // parents and also succeeds when the folder is already there.
    if (Creer) {
        const QString local = CheminWindows::VersLocal(dossier);
        if (local.isEmpty() || !QDir().mkpath(local))
            throw EGestion(QStringLiteral("Création du dossier \"%1\" impossible !").arg(dossier));
    }
    return dossier;
}

void ExecuterSQLCommunEtOrigine(const QString& NomBDD, const QString& Requete, bool OrigineSeulement)
{
    // The local copy is changed first; if that raises an exception, the shared database is left
    // untouched.
    if (!OrigineSeulement)
        ZUBBdd::ExecuterSQL(NomBDD, Requete);
    if (!CommunsRepliques())
        return;
    QString fichier;
    // Only these two aliases have a shared counterpart here; for another one the function ends
    // silently after the local execution.
    if (NomBDD.compare(QLatin1String("DB_C_COMMUN"), Qt::CaseInsensitive) == 0)
        fichier = QStringLiteral("C_COMMUN.MDB");
    else if (NomBDD.compare(QLatin1String("DB_C_COMPTA"), Qt::CaseInsensitive) == 0)
        fichier = QStringLiteral("C_COMPTA.MDB");
    else
        return;
    const QString commun = ParametrageCommun().RepCommun;
    // The shared folder is the replica path without its last 17 characters. The floor of 0 matters
    // because left returns the whole string for a negative length.
    const QString partage = commun.left(std::max<qsizetype>(0, commun.size() - 17));
    // A temporary database with its own alias, so the open commons database keeps its location; it
    // is destroyed on return. InitBDD must give it its file before the request runs.
    TZUBDataBase origine(QStringLiteral("DB_COMMUN_ORIGINE"));
    origine.SetDatabaseName(QStringLiteral("DB_COMMUN_ORIGINE"));
    InitBDD(&origine, CheminWindows::Joindre(partage, fichier), false);
    ZUBBdd::ExecuterSQL(origine, Requete);
}
