#pragma once
// A firm made by the firm maker in a temporary folder, with a registry of its own, and the
// process state a firm opening leaves behind (commons, parameter line, settings, user interface)
// put back at the end of the test.

#include "D_BDDCommun.h"
#include "DossierTest.h"
#include "InterfaceScenario.h"
#include "U_EnvironnementZUB.h"
#include "U_FabriqueCabinet.h"
#include "U_FenetresEnvironnement.h"
#include "U_ModulesApplications.h"
#include "U_OuvertureDossier.h"
#include "U_PresenceDossier.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_MotsDePasse.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurWebService.h"
#include "U_ZUBParametre.h"
#include "UqaClient.h"
#include "UqaClientFactice.h"

#include <QFile>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The description of a test firm on files.
inline TDescriptionCabinet DescriptionTest(const QString& Repertoire)
{
    TDescriptionCabinet description = DescriptionParDefaut(Repertoire);
    description.Collaborateurs << TCollaborateurFabrique{QStringLiteral("JEAN"), QStringLiteral("DUPONT Jean"),
                                                         QStringLiteral("Mot \"de\" pa\\sse"), QStringLiteral("ADMI")};
    return description;
}

// A collaborator of the client platform's stand-in.
inline TCollaborateurFactice CollaborateurPlateforme(const QString& Code, const QString& Nom, const QString& Prenom,
                                                     const QString& MotDePasse)
{
    TCollaborateurFactice collaborateur;
    collaborateur.Collaborateur.Code = Code;
    collaborateur.Collaborateur.Nom = Nom;
    collaborateur.Collaborateur.Prenom = Prenom;
    collaborateur.MotDePasse = MotDePasse;
    return collaborateur;
}

class TCabinetTest {
public:
    TCabinetTest()
    {
        EnregistrerMoteursFichiers();
        EnregistrerMoteurMySQL();
        EnregistrerMoteurWebService();
        FAncienRegistre = qgetenv("MELIX_REGISTRE");
        qputenv("MELIX_REGISTRE", QFile::encodeName(FRegistre.path()));
        auto scenario = std::make_unique<TInterfaceScenario>();
        Scenario = scenario.get();
        FGarde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
    }
    ~TCabinetTest()
    {
        TPresenceDossier::Arreter();
        if (DossierOuvert()) FermerDossier(TAppli(), false);
        FermerCommun(AppliEnCours(), nullptr);
        LibererDataModuleBDDCommun();
        for (TListeAppli appli : {aCompta, aImmo, aPlaq, aORI, aPaie}) DefinirModuleApplication(appli, nullptr);
        DefinirFenetresEnvironnement(nullptr);
        DefinirBibliothequeUqaClient(nullptr);
        MotsDePasseDossierSaisis().Clear();
        ParametrageCommun().Vider();
        TEnvironnementZUB::LibererInstance();
        ZUBParametre::Finaliser();
        FGarde.reset();
        if (FAncienRegistre.isEmpty()) qunsetenv("MELIX_REGISTRE");
        else qputenv("MELIX_REGISTRE", FAncienRegistre);
    }

    // Makes the firm; the description's folder is set here.
    void Creer(TDescriptionCabinet Description)
    {
        Description.Repertoire = FDossier.filePath(QStringLiteral("cabinet"));
        Cabinet = CreerCabinet(Description);
    }
    // The parameter line of a start on the firm, with Autres after the maker's switches.
    void Parametres(const QStringList& Autres)
    {
        ZUBParametre::Initialiser(Cabinet.ParametresProgramme + Autres);
    }
    QString Chemin(const QString& Relatif) const { return FDossier.filePath(QStringLiteral("cabinet/") + Relatif); }
    // Runs statements on the firm's commons file before the firm opens.
    void ExecuterCommun(const QStringList& Requetes)
    {
        TZUBDataBase base(QStringLiteral("DB_TEST_COMMUN"));
        base.SetDatabaseName(QStringLiteral("DB_TEST_COMMUN"));
        base.SetRepertoireStructure(Chemin(QStringLiteral("Programme/Base")));
        base.SetNomFichierStruct(QStringLiteral("DB_C_COMMUN.STRUCT"));
        base.CreerMoteur(TTypeMoteurZUB::Jet, Chemin(QStringLiteral("Commun/C_COMMUN.MDB")));
        base.Open();
        for (const QString& requete : Requetes) ZUBBdd::ExecuterSQL(QStringLiteral("DB_TEST_COMMUN"), requete);
        base.Close();
    }
    // Adds a line to the firm's configuration file.
    void AjouterConfiguration(const QString& Ligne)
    {
        QFile fichier(Cabinet.FichierConfiguration);
        ASSERT_TRUE(fichier.open(QIODevice::Append | QIODevice::Text));
        fichier.write((Ligne + u'\n').toUtf8());
    }

    TCabinetFabrique Cabinet;
    TInterfaceScenario* Scenario = nullptr;

private:
    QTemporaryDir FDossier;
    QTemporaryDir FRegistre;
    QByteArray FAncienRegistre;
    std::unique_ptr<TGardeInterfaceUtilisateur> FGarde;
};
