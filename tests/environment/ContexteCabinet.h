/*
 * Builds a working environment in a temporary folder before a test and takes it down afterwards.
 * Much of what it prepares is process-wide: parameters, common settings, current applications,
 * commons module, user interface and log. SetUp therefore clears what an earlier test may have
 * left before filling it, and TearDown releases it again, so a derived fixture that overrides
 * either must call the base version. The module and the scripted interface are handed over to
 * their owners, while the fixture keeps plain pointers through which a test changes their answers.
 */
#pragma once
// A firm folder made by the tests: its commons copied from the generated Base folder, a dossiers
// folder, a registry and an application-data folder of its own, the scripted user interface, and
// the open firm and dossier the commons module would give.

#include "ImpressionQString.h"
#include "CheminsConstruits.h"
#include "EGestion.h"
#include "InterfaceScenario.h"
#include "U_Appli.h"
#include "U_Cryptage.h"
#include "U_EnvironnementZUB.h"
#include "U_InitialisationBasesEnvironnement.h"
#include "U_ZUBBdd.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_MotsDePasse.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBParametre.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// The open firm and dossier as the commons module gives them.
class TModuleCommunTest : public TModuleCommun {
public:
    // Fields are looked up by name, and one that the test did not fill reads as a Null variant,
    // not as an error.
    QHash<QString, Variant> Dossier;
    QHash<QString, Variant> Cabinet;
    QString Collaborateur;
    QString Login;
    QString MotDePasse;
    bool AccesClient = false;

    Variant ChampDossier(const QString& Champ) const override { return Dossier.value(Champ, Variant::Null()); }
    Variant ChampCabinet(const QString& Champ) const override { return Cabinet.value(Champ, Variant::Null()); }
    QString CodeCollaborateur() const override { return Collaborateur; }
    bool ModeAccesClient() const override { return AccesClient; }
    // Gives back the two strings as the test set them, empty by default, without consulting the
    // parameters or the platform.
    void GetCompteSysteme(QString& L, QString& M) const override
    {
        L = Login;
        M = MotDePasse;
    }
};

class ContexteCabinet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body but TearDown still runs, so teardown must
        // cope with a partly built environment.
        ASSERT_TRUE(Racine.isValid());
        // Both variables are set before any registry or application-data access, so that the test
        // works in its own folder and not in the user's.
        qputenv("MELIX_REGISTRE", Racine.filePath(QStringLiteral("registre")).toUtf8());
        qputenv("APPDATA", Racine.filePath(QStringLiteral("appdata")).toUtf8());
        QDir().mkpath(Racine.filePath(QStringLiteral("registre")));
        EnregistrerMoteursFichiers();
        EnregistrerMoteurMySQL();
        InstallerInitialisationBases();
        // A test that calls Initialiser again loses this /REPBASE; the RepBase() helper does not
        // depend on it.
        ZUBParametre::Initialiser(QStringList{QStringLiteral("/REPBASE=") + RepBase()});
        Commun = Racine.filePath(QStringLiteral("Commun"));
        Donnees = Racine.filePath(QStringLiteral("Donnees"));
        QDir().mkpath(Commun);
        QDir().mkpath(Donnees);
        for (const char* base : {"C_COMMUN.MDB", "C_COMPTA.MDB", "C_REVISION.MDB", "C_GRPERS.MDB", "C_PLAQPERS.MDB", "C_PAIE.MDB"})
            ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QString::fromLatin1(base)),
                                    QDir(Commun).filePath(QString::fromLatin1(base))));
        TParametrageCommun& p = ParametrageCommun();
        p.Vider();
        p.RepCommun = Commun;
        p.RepCompta = Donnees;
        // The Paie and Etats folders are only named here, not created, unlike Commun and Donnees.
        p.RepPaie = Racine.filePath(QStringLiteral("Paie"));
        p.RepEtat = Racine.filePath(QStringLiteral("Etats"));
        DefinirAppliEnCours(TAppli{aCompta, aPlaq, aORI});
        auto module = std::make_unique<TModuleCommunTest>();
        // The pointer is taken before the move, which leaves the local unique_ptr empty. It is
        // valid only while this module stays installed.
        Module = module.get();
        DefinirModuleCommun(std::move(module));
        auto scenario = std::make_unique<TInterfaceScenario>();
        // A failure noticed by the scenario is recorded against the running test without stopping
        // it.
        scenario->SurEchec = [](const QString& Message) { ADD_FAILURE() << Message.toStdString(); };
        Scenario = scenario.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
        // The initialisation flags, the environment instance and the dossier passwords already
        // entered outlive a test, so they are reset here.
        ReinitialiserDrapeauxInitBDD();
        TEnvironnementZUB::LibererInstance();
        MotsDePasseDossierSaisis().Clear();
        ZUBLog::Initialiser();
        ASSERT_TRUE(ZUBLog::CreerFichierLog(Racine.path(), QStringLiteral("rapport.rpt"), true));
    }

    void TearDown() override
    {
        // Databases go first, while the modules, settings and log they may rely on are still in
        // place.
        Bases.clear();
        TEnvironnementZUB::LibererInstance();
        // The guard owns the scenario, so Scenario must not be used after this.
        Garde.reset();
        DefinirModuleCommun(nullptr);
        DefinirAppliEnCours(TAppli());
        ParametrageCommun().Vider();
        ZUBParametre::Finaliser();
        ZUBLog::Finaliser();
    }

    static QString RepBase() { return CheminConstruit("MELIX_REPBASE"); }

    // A database object of that alias, kept until the end of the test.
    TZUBDataBase& Base(const QString& Alias)
    {
        // Each call makes a new object, even for an alias already used. Holding them by pointer
        // keeps earlier references valid when the vector grows.
        Bases.push_back(std::make_unique<TZUBDataBase>(Alias));
        Bases.back()->SetDatabaseName(Alias);
        return *Bases.back();
    }

    // The lines written to the error report so far.
    QString Rapport() const
    {
        QFile fichier(Racine.filePath(QStringLiteral("rapport.rpt")));
        // A report that cannot be opened gives an empty string, the same result as an empty
        // report.
        return fichier.open(QIODevice::ReadOnly) ? QString::fromLatin1(fichier.readAll()) : QString();
    }

    // A dossier of the firm in the commons' DOSSIER table, its files copied from the templates.
    void CreerDossier(TZUBDataBase& CommunOuvert, const QString& CodeCab, const QString& CodeDos, const QString& MotDePasseClair)
    {
        // An empty password is stored as an empty string, not encrypted. The three values are
        // substituted in one pass, so a "%1" inside the encrypted text would not be replaced.
        ZUBBddExecuter(CommunOuvert, QStringLiteral("INSERT INTO DOSSIER (CAB_CODE, DOS_CODE, DOS_MDP) VALUES (\"%1\", \"%2\", \"%3\")")
                                         .arg(CodeCab, CodeDos,
                                              MotDePasseClair.isEmpty() ? QString()
                                                                        : CrypterMotDePasse(MotDePasseClair, CleCryptageMotDePasse, false)));
        // A one-character firm code is joined directly to the dossier code, a longer one with a
        // space: A and DOS7 give "ADOS7", C1 and DOS7 give "C1 DOS7".
        const QString dossier = QDir(Donnees).filePath(CodeCab.size() == 1 ? CodeCab + CodeDos : CodeCab + u' ' + CodeDos);
        QDir().mkpath(dossier);
        // QFile::copy does not overwrite, so creating the same dossier twice keeps the files
        // already there.
        for (const char* base : {"D_COMPTA.MDB", "D_IMMO.MDB", "D_REVISION.MDB"})
            QFile::copy(QDir(RepBase()).filePath(QString::fromLatin1(base)), QDir(dossier).filePath(QString::fromLatin1(base)));
    }

    static void ZUBBddExecuter(TZUBDataBase& Base, const QString& Requete);

    // Declared first and so destroyed last: the folder is removed only after the other members are
    // gone, including any database still open on its files.
    QTemporaryDir Racine;
    QString Commun;
    QString Donnees;
    TModuleCommunTest* Module = nullptr;
    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
    std::vector<std::unique_ptr<TZUBDataBase>> Bases;
};

// Defined in a header outside the class, so inline is required for several test sources to include
// it without duplicate definitions.
inline void ContexteCabinet::ZUBBddExecuter(TZUBDataBase& Base, const QString& Requete)
{
    ZUBBdd::ExecuterSQL(Base, Requete);
}
