#include "U_MaintenanceSchemasSQL.h"

#include "U_ZUBBdd_Outils.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBValSQL.h"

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
    auto resultat = serveur.Interroger(QStringLiteral("SELECT SCHEMA_NAME FROM INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME = %1")
                                           .arg(ZUBValSQL::TexteMySQL(Schema)));
    return resultat && resultat->Suivant();
}

bool TMaintenanceSchemasSQL::MajNecessaire(const QString& Schema, const QString& FichierDescription) const
{
    const QStringList structures = ZUBGestionBddSQL::FichiersStructureDescription(FichierDescription);
    if (!SchemaExiste(Schema))
        return true;
    TZUBConnexionMySQL connexion(Parametres(Schema));
    for (const QString& structure : structures)
        if (!ZUBGestionBddSQL::Ecarts(connexion, structure).isEmpty())
            return true;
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
