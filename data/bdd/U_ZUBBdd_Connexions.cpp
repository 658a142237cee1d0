// The database helper: database objects built with their engine. The engines are made by the
// engine factory they register with, so this layer names no engine class.
#include "U_ZUBBdd.h"

#include "SysUtils.h"
#include "U_ZUBBdd_Outils.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBType.h"

namespace {

// "DB_" and the path's file name up to its first ".": "D_COMPTA.MDB" gives "DB_D_COMPTA".
QString FichierStructDuChemin(const QString& Chemin)
{
    // Both separators are accepted and the later one wins. When neither is present lastIndexOf
    // gives -1 twice, so the cut starts at 0 and the whole text is the name. "C:\X/Y.Z.MDB" gives
    // "DB_Y".
    const QString nom = Chemin.mid(std::max(Chemin.lastIndexOf(u'\\'), Chemin.lastIndexOf(u'/')) + 1);
    return QStringLiteral("DB_") + nom.section(u'.', 0, 0);
}

QString FichierStructDeLaConnexion(const QString& NomFicStruct, const QString& NomConnexion)
{
    // The default carries the ".STRUCT" ending, unlike the name made from a path; a name given by
    // the caller is used as it is.
    return NomFicStruct.isEmpty() ? Format(QStringLiteral("DB_%s.STRUCT"), {NomConnexion}) : NomFicStruct;
}

} // namespace

std::unique_ptr<TZUBDataBase> ZUBBdd::CreerConnexion(const QString& DataBase, const QString& Nom, bool Ouvrir,
                                                    const QString& Mdp, const QString& RepFichStruct,
                                                    const QString& FichStruct, const QString& Utilisateur)
{
    auto base = std::make_unique<TZUBDataBase>();
    base->SetDatabaseName(Nom);
    base->SetRepertoireStructure(RepFichStruct);
    base->SetNomFichierStruct(FichStruct.isEmpty() ? FichierStructDuChemin(DataBase) : FichStruct);
    // The kind of engine is worked out from DataBase itself. Nom is used twice, as the alias set
    // above and as an argument for the engine.
    base->CreerMoteur(ObtenirTypeMoteur(DataBase), DataBase, Mdp, Nom, QString(), Utilisateur);
    ZUBLog::Ecrire(QStringLiteral("CreerDataBase"), QStringLiteral("\r\n") + DataBase);
    if (Ouvrir) {
        // If opening raises, the unique_ptr frees the object and its caller receives nothing.
        base->Open();
        ZUBLog::Ecrire(QStringLiteral("CreerDataBase"), QStringLiteral("Base ouverte"));
    }
    return base;
}

std::unique_ptr<TZUBDataBase> ZUBBdd::CreerConnexionMariaDB(const QString& NomConnexion, const QString& HostConnexion,
                                                           const QString& PortConnexion, const QString& UtilConnexion,
                                                           const QString& MdpConnexion, const QString& RepBase,
                                                           const QString& NomFicStruct, bool Connecter)
{
    // The port is converted first, so that a wrong one raises before any object is built.
    const int port = ZUBChaine::ConvertirEnEntier(PortConnexion, true);
    auto base = std::make_unique<TZUBDataBase>();
    base->SetRepertoireStructure(RepBase);
    base->CreerMoteur(TTypeMoteurZUB::MySQL);
    // This is a copy of the engine's settings: the changes below have no effect until Configurer
    // hands them back, and the fields not set here keep the values the engine gave.
    TConfigurationMoteur configuration = base->Moteur()->Configuration();
    configuration.NomBaseDeDonnees = NomConnexion;
    configuration.Host = HostConnexion;
    configuration.Port = port;
    configuration.NomUtilisateur = UtilConnexion;
    configuration.MotDePasse = MdpConnexion;
    base->Moteur()->Configurer(configuration);
    base->SetNomFichierStruct(FichierStructDeLaConnexion(NomFicStruct, NomConnexion));
    if (Connecter)
        base->Open();
    return base;
}

std::unique_ptr<TZUBDataBase> ZUBBdd::CreerConnexionWebService(const QString& UrlConnexion, const QString& NomConnexion,
                                                              const QString& RepBase, const QString& NomFicStruct,
                                                              bool Connecter)
{
    auto base = std::make_unique<TZUBDataBase>();
    base->SetRepertoireStructure(RepBase);
    base->CreerMoteur(TTypeMoteurZUB::WebService);
    TConfigurationMoteur configuration = base->Moteur()->Configuration();
    configuration.Url = UrlConnexion;
    configuration.NomBaseDeDonnees = NomConnexion;
    base->Moteur()->Configurer(configuration);
    // The time-out is set apart from the configuration, and before Open so that it is already in
    // place for the opening.
    base->Moteur()->SetTimeOut(tmLong);
    // NomConnexion goes to the engine's settings and to this default file name; the object's
    // DatabaseName is not set here.
    base->SetNomFichierStruct(FichierStructDeLaConnexion(NomFicStruct, NomConnexion));
    if (Connecter)
        base->Open();
    return base;
}

TZUBDataBase& ZUBBdd::ObtenirDataBase(const QString& Base)
{
    TZUBDataBase& base = ZUBBddOutils::BaseDeLAlias(Base);
    // The engine must be tested before its type, because TypeMoteurDe is given the dereferenced
    // pointer. The reference returned is to the object found for the alias, so the caller must not
    // free it.
    if (!base.Moteur())
        throw TZUBDALException(Format(QStringLiteral("Aucun moteur d'attribué pour %s !"), {base.Name}));
    if (TypeMoteurDe(*base.Moteur()) != TTypeMoteurZUB::Jet)
        throw TZUBDALException(QStringLiteral("Moteur ne correspond pas à un moteur Jet !"));
    return base;
}
