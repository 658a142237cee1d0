#include "U_MaintenanceSchemasSQL.h"

#include "U_SchemaStructureSQL.h"
#include "U_ZUBBdd_Outils.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBValSQL.h"

#include <QHash>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// A schema content found aligned with the structure files of a description: the digest of the
// schema's columns and indexes as read then, and the parses of the files it was compared with.
struct TSchemaAligne {
    QByteArray Empreinte;
    QList<std::shared_ptr<const TFichierStruct>> Structures;
};

// A server as the keys below name it: the host as written, the port (0 is 3306).
QString CleServeur(const TParametresMySQL& Serveur)
{
    return Serveur.Host.toLower() + u'\n' + QString::number(Serveur.Port == 0 ? 3306 : Serveur.Port);
}

// The schema contents found aligned in this process, by description file and digest. The digest
// leaves out the schema's name and the comparison reads nothing else, so every dossier schema
// holding the same columns and indexes as one found aligned is aligned too. Beside them: the
// content each schema was last found aligned with, and the columns' defaults read on a schema of
// such a content, by server, account, digest and table.
class TSchemasAlignes {
public:
    bool Connu(const QString& Description, const TSchemaAligne& Schema)
    {
        std::lock_guard verrou(FVerrou);
        const auto connu = FSchemas.constFind(Cle(Description, Schema));
        return connu != FSchemas.cend() && connu->Structures == Schema.Structures;
    }

    void Retenir(const QString& Description, const TSchemaAligne& Schema)
    {
        std::lock_guard verrou(FVerrou);
        FSchemas.insert(Cle(Description, Schema), Schema);
    }

    // Schema (server and name) was found aligned with the content of Empreinte, read while the
    // structure mark was Epoque; an empty Empreinte forgets what it was.
    void NoterContenu(const TParametresMySQL& Serveur, const QString& Schema, const QByteArray& Empreinte, quint64 Epoque)
    {
        std::lock_guard verrou(FVerrou);
        const QString cle = CleServeur(Serveur) + u'\n' + Schema;
        if (Empreinte.isEmpty())
            FContenus.remove(cle);
        else
            FContenus.insert(cle, TContenu{Empreinte, Epoque});
    }

    // The defaults of a content depend on it alone: once read, they hold for every schema found
    // holding it.
    std::optional<TDefautsColonnesMySQL::TDefautsTable> Defauts(const TParametresMySQL& Serveur, const QString& Table)
    {
        std::lock_guard verrou(FVerrou);
        const QString cle = CleDefauts(Serveur, Table);
        if (cle.isEmpty())
            return std::nullopt;
        const auto connus = FDefauts.find(cle);
        if (connus == FDefauts.end())
            return std::nullopt;
        return connus->second;
    }

    // Kept only when the schema's content was known and the mark did not move since (Epoque was
    // taken before the defaults were read).
    void RetenirDefauts(const TParametresMySQL& Serveur, const QString& Table, quint64 Epoque,
                        const TDefautsColonnesMySQL::TDefautsTable& Defauts)
    {
        std::lock_guard verrou(FVerrou);
        const QString cle = CleDefauts(Serveur, Table);
        if (!cle.isEmpty() && Epoque == TDefautsColonnesMySQL::Epoque())
            FDefauts[cle] = Defauts;
    }

private:
    struct TContenu {
        QByteArray Empreinte;
        quint64 Epoque = 0;
    };

    static QString Cle(const QString& Description, const TSchemaAligne& Schema)
    {
        return Description + u'|' + QString::fromLatin1(Schema.Empreinte.toHex());
    }

    // The key of a table's defaults on the connection's schema, through the content it was last
    // found aligned with; empty when none is known or the structure mark moved since (lock held).
    QString CleDefauts(const TParametresMySQL& Serveur, const QString& Table) const
    {
        const QString serveur = CleServeur(Serveur);
        const auto contenu = FContenus.constFind(serveur + u'\n' + Serveur.NomBaseDeDonnees);
        if (contenu == FContenus.cend() || contenu->Epoque != TDefautsColonnesMySQL::Epoque())
            return QString();
        return serveur + u'\n' + Serveur.NomUtilisateur + u'\n' + QString::fromLatin1(contenu->Empreinte.toHex()) + u'\n'
               + Table.toUpper();
    }

    std::mutex FVerrou;
    QHash<QString, TSchemaAligne> FSchemas;
    QHash<QString, TContenu> FContenus;
    std::map<QString, TDefautsColonnesMySQL::TDefautsTable> FDefauts;
};

TSchemasAlignes& SchemasAlignes()
{
    static TSchemasAlignes schemas;
    return schemas;
}

// The sessions the process keeps for its existence questions, by server and account.
class TSessionsGardees {
public:
    // The session of these settings, made (not yet connected) the first time; Fonction runs with
    // the sessions' lock held, so that two threads never share a session at once.
    template <typename F>
    auto Avec(const TParametresMySQL& Serveur, F Fonction)
    {
        std::lock_guard verrou(FVerrou);
        const QString cle = Serveur.Host + u'\n' + QString::number(Serveur.Port) + u'\n' + Serveur.NomUtilisateur + u'\n'
                            + Serveur.MotDePasse;
        std::unique_ptr<TZUBConnexionMySQL>& session = FSessions[cle];
        if (!session) {
            TParametresMySQL parametres = Serveur;
            parametres.NomBaseDeDonnees.clear();
            session = std::make_unique<TZUBConnexionMySQL>(parametres);
        }
        return Fonction(*session);
    }

private:
    std::mutex FVerrou;
    std::map<QString, std::unique_ptr<TZUBConnexionMySQL>> FSessions;
};

TSessionsGardees& SessionsGardees()
{
    static TSessionsGardees sessions;
    return sessions;
}

// Lecture, which only reads, run on the kept session of Serveur; when the server had ended that
// session (its idle time-out, a restart, a kill), the failed statement let it go and Lecture runs
// once more on a new one. Any other failure, or a second one, raises.
template <typename F>
auto SurSessionGardee(const TParametresMySQL& Serveur, F Lecture)
{
    return SessionsGardees().Avec(Serveur, [&](TZUBConnexionMySQL& Session) {
        try {
            return Lecture(Session);
        } catch (const TZUBDALException&) {
            if (Session.Connecte())
                throw;
        }
        return Lecture(Session);
    });
}

// The parses of a description's structure files, each made once per process.
QList<std::shared_ptr<const TFichierStruct>> Structures(const QStringList& Fichiers)
{
    QList<std::shared_ptr<const TFichierStruct>> structures;
    for (const QString& fichier : Fichiers)
        structures << ZUBStructureSQL::Lire(fichier);
    return structures;
}

} // namespace

TMaintenanceSchemasSQL::TMaintenanceSchemasSQL(const QString& Adresse, const QString& Utilisateur,
                                               const QString& MotDePasse)
{
    const qsizetype deuxPoints = Adresse.indexOf(u':');
    FServeur.Host = deuxPoints < 0 ? Adresse.trimmed() : Adresse.left(deuxPoints).trimmed();
    FServeur.Port = deuxPoints < 0 ? 0 : Adresse.mid(deuxPoints + 1).trimmed().toInt();
    FServeur.NomUtilisateur = Utilisateur;
    FServeur.MotDePasse = MotDePasse;
}

TParametresMySQL TMaintenanceSchemasSQL::Parametres(const QString& Schema) const
{
    TParametresMySQL parametres = FServeur;
    parametres.NomBaseDeDonnees = Schema;
    return parametres;
}

bool TMaintenanceSchemasSQL::EstMariaDB() const
{
    TZUBConnexionMySQL serveur(Parametres(QString()));
    auto version = serveur.Interroger(QStringLiteral("SELECT VERSION()"));
    return version && version->Suivant() && version->Texte(0).contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
}

bool TMaintenanceSchemasSQL::SchemaExiste(const QString& Schema) const
{
    TZUBConnexionMySQL serveur(Parametres(QString()));
    return SchemaExiste(serveur, Schema);
}

bool TMaintenanceSchemasSQL::SchemaExiste(TZUBConnexionMySQL& Serveur, const QString& Schema)
{
    auto resultat = Serveur.Interroger(QStringLiteral("SELECT SCHEMA_NAME FROM INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME = %1")
                                           .arg(ZUBValSQL::TexteMySQL(Schema)));
    return resultat && resultat->Suivant();
}

bool TMaintenanceSchemasSQL::SchemaExisteSessionGardee(const TParametresMySQL& Serveur, const QString& Schema)
{
    return SurSessionGardee(Serveur, [&](TZUBConnexionMySQL& Session) { return SchemaExiste(Session, Schema); });
}

bool TMaintenanceSchemasSQL::MajNecessaire(const QString& Schema, const QString& FichierDescription) const
{
    const QStringList fichiers = ZUBGestionBddSQL::FichiersStructureDescription(FichierDescription);
    // The check only reads: asked again whole when the kept session was lost.
    return SurSessionGardee(FServeur, [&](TZUBConnexionMySQL& Serveur) {
        return MajNecessaire(Serveur, Schema, FichierDescription, fichiers);
    });
}

bool TMaintenanceSchemasSQL::MajNecessaire(TZUBConnexionMySQL& Serveur, const QString& Schema, const QString& FichierDescription,
                                           const QStringList& Fichiers) const
{
    // What the schema holds is noted against the structure mark taken before it is read: a
    // column changed by the process meanwhile makes the note worthless.
    const quint64 epoque = TDefautsColonnesMySQL::Epoque();
    TSchemasAlignes& alignes = SchemasAlignes();
    const TParametresMySQL serveur = Parametres(Schema);
    // The server's digest of the schema, one row back, spares reading it whole when that content
    // was found aligned already.
    const QByteArray empreinte = TSchemaSQL::EmpreinteServeur(Serveur, Schema);
    if (!empreinte.isEmpty() && alignes.Connu(FichierDescription, TSchemaAligne{empreinte, Structures(Fichiers)})) {
        alignes.NoterContenu(serveur, Schema, empreinte, epoque);
        return false;
    }
    alignes.NoterContenu(serveur, Schema, QByteArray(), epoque);
    // A schema with tables exists: whether it does is asked only of one without any.
    const TSchemaSQL schema = TSchemaSQL::Lire(Serveur, Schema);
    if (schema.Colonnes.isEmpty() && !SchemaExiste(Serveur, Schema))
        return true;
    const QList<std::shared_ptr<const TFichierStruct>> structures = Structures(Fichiers);
    const TSchemaAligne lu{schema.Empreinte, structures};
    if (alignes.Connu(FichierDescription, lu)) {
        alignes.NoterContenu(serveur, Schema, schema.Empreinte, epoque);
        return false;
    }
    bool temporaires = false;
    for (qsizetype i = 0; i < Fichiers.size(); ++i) {
        if (!ZUBGestionBddSQL::Ecarts(Serveur, Fichiers[i], *structures[i], schema).isEmpty())
            return true;
        temporaires = temporaires || !ZUBStructureSQL::ColonnesTemporaires(*structures[i], Fichiers[i], schema).isEmpty();
    }
    // Temporary columns go once the version table moves, which the digest does not see: such a
    // schema is compared again next time.
    if (!temporaires)
        alignes.Retenir(FichierDescription, lu);
    alignes.NoterContenu(serveur, Schema, schema.Empreinte, epoque);
    return false;
}

std::optional<TDefautsColonnesMySQL::TDefautsTable> TMaintenanceSchemasSQL::DefautsConnus(const TParametresMySQL& Serveur,
                                                                                         const QString& Table)
{
    return SchemasAlignes().Defauts(Serveur, Table);
}

void TMaintenanceSchemasSQL::RetenirDefauts(const TParametresMySQL& Serveur, const QString& Table, quint64 Epoque,
                                            const TDefautsColonnesMySQL::TDefautsTable& Defauts)
{
    SchemasAlignes().RetenirDefauts(Serveur, Table, Epoque, Defauts);
}

void TMaintenanceSchemasSQL::MettreAJour(const QString& Schema, const QString& FichierDescription,
                                         bool EcrireVersion) const
{
    const QStringList structures = ZUBGestionBddSQL::FichiersStructureDescription(FichierDescription);
    {
        TZUBConnexionMySQL serveur(Parametres(QString()));
        serveur.Executer(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`").arg(ZUBBddOutils::Nom(Schema)));
    }
    TZUBConnexionMySQL connexion(Parametres(Schema));
    for (const QString& structure : structures)
        ZUBGestionBddSQL::AppliquerStructure(connexion, structure, EcrireVersion);
}

void TMaintenanceSchemasSQL::CreerUtilisateur(const QString& Utilisateur, const QString& MotDePasse) const
{
    TZUBConnexionMySQL serveur(Parametres(QString()));
    const QString compte = ZUBValSQL::TexteMySQL(Utilisateur) + QStringLiteral("@'%'");
    serveur.Executer(QStringLiteral("CREATE USER IF NOT EXISTS %1 IDENTIFIED BY %2").arg(compte, ZUBValSQL::TexteMySQL(MotDePasse)));
    serveur.Executer(QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO %1").arg(compte));
}
