#include "U_MaintenanceSchemasSQL.h"

#include "U_SchemaStructureSQL.h"
#include "U_ZUBBdd_Outils.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBValSQL.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace {

// A schema found aligned with the structure files of its description: the digest of the schema's
// columns and indexes as read then, and the parses of the files it was compared with.
struct TSchemaAligne {
    QByteArray Empreinte;
    QList<std::shared_ptr<const TFichierStruct>> Structures;
};

// The schemas found aligned in this process, by server, schema and description file.
class TSchemasAlignes {
public:
    bool Connu(const QString& Cle, const TSchemaAligne& Schema)
    {
        std::lock_guard verrou(FVerrou);
        const auto connu = FSchemas.constFind(Cle);
        return connu != FSchemas.cend() && connu->Empreinte == Schema.Empreinte && connu->Structures == Schema.Structures;
    }

    void Retenir(const QString& Cle, const TSchemaAligne& Schema)
    {
        std::lock_guard verrou(FVerrou);
        FSchemas.insert(Cle, Schema);
    }

private:
    std::mutex FVerrou;
    QHash<QString, TSchemaAligne> FSchemas;
};

TSchemasAlignes& SchemasAlignes()
{
    static TSchemasAlignes schemas;
    return schemas;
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

bool TMaintenanceSchemasSQL::MajNecessaire(const QString& Schema, const QString& FichierDescription) const
{
    const QStringList fichiers = ZUBGestionBddSQL::FichiersStructureDescription(FichierDescription);
    TZUBConnexionMySQL serveur(Parametres(QString()));
    if (!SchemaExiste(serveur, Schema))
        return true;
    QList<std::shared_ptr<const TFichierStruct>> structures;
    for (const QString& fichier : fichiers)
        structures << ZUBStructureSQL::Lire(fichier);
    const TSchemaSQL schema = TSchemaSQL::Lire(serveur, Schema);
    const QString cle = FServeur.Host + u':' + QString::number(FServeur.Port) + u'/' + Schema + u'|' + FichierDescription;
    const TSchemaAligne lu{schema.Empreinte, structures};
    if (SchemasAlignes().Connu(cle, lu))
        return false;
    bool temporaires = false;
    for (qsizetype i = 0; i < fichiers.size(); ++i) {
        if (!ZUBGestionBddSQL::Ecarts(serveur, fichiers[i], *structures[i], schema).isEmpty())
            return true;
        temporaires = temporaires || !ZUBStructureSQL::ColonnesTemporaires(*structures[i], fichiers[i], schema).isEmpty();
    }
    // Temporary columns go once the version table moves, which the digest does not see: such a
    // schema is compared again next time.
    if (!temporaires)
        SchemasAlignes().Retenir(cle, lu);
    return false;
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
