// Semaphores of a dossier: taken by insert with bounded retries, released by their holder only,
// the purge of holders that are no longer connected, and two processes taking the balance
// semaphore of one dossier.
#include "AideProcessus.h"
#include "D_BDDCommun.h"
#include "DossierTest.h"
#include "PanneDisque.h"
#include "U_Semaphore.h"
#include "U_ZUBDALPerte.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurFichier.h"
#include "U_ZUBParametre.h"

#include <QFile>
#include <QScopeGuard>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

class Semaphore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZUBParametre::Initialiser(QStringList());
        Dossier.CreerJet(Repertoire.filePath(QStringLiteral("D_COMPTA.MDB")));
    }
    void TearDown() override
    {
        LibererDataModuleBDDCommun();
        ZUBParametre::Finaliser();
    }
    void Prendre(const QString& Nom, const QString& Detenteur)
    {
        ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("INSERT INTO SEMAPHORE (SE_CODE, SE_VAL) VALUES (%1, %2)")
                                                               .arg(ZUBValSQLJet::Texte(Nom), ZUBValSQLJet::Texte(Detenteur)));
    }
    int Nombre() { return Dossier.Compter(QStringLiteral("SELECT SE_CODE FROM SEMAPHORE")); }

    QTemporaryDir Repertoire;
    TDossierComptaTest Dossier;
    TSemaphore& Semaphores = TSemaphore::Instance();
};

} // namespace

TEST_F(Semaphore, PrendreModifierEtRelacher)
{
    EXPECT_EQ(&TSemaphore::Instance(), &Semaphores);
    EXPECT_TRUE(Semaphores.ActiverSemaphore(QStringLiteral("MAJBALANCE"), QStringLiteral("L'AMI"), 100, 20));
    EXPECT_EQ(Semaphores.ValeurSemaphore(QStringLiteral("MAJBALANCE")), QStringLiteral("L'AMI"));
    Semaphores.DesactiverSemaphore(QStringLiteral("MAJBALANCE"), QStringLiteral("AUTRE"));
    EXPECT_EQ(Nombre(), 1);
    Semaphores.ModifierSemaphore(QStringLiteral("MAJBALANCE"), QStringLiteral("PAUL"));
    EXPECT_EQ(Semaphores.ValeurSemaphore(QStringLiteral("MAJBALANCE")), QStringLiteral("PAUL"));
    Semaphores.DesactiverSemaphore(QStringLiteral("MAJBALANCE"), QStringLiteral("PAUL"));
    EXPECT_EQ(Semaphores.ValeurSemaphore(QStringLiteral("MAJBALANCE")), QString());
    EXPECT_FALSE(Semaphores.ActiverSemaphore(QStringLiteral("MAJBALANCE"), QStringLiteral("PAUL"), 0, 0));
}

TEST_F(Semaphore, UnSemaphorePrisEchoueAChaqueEssaiEtLeRapportLeDit)
{
    QTemporaryDir rapports;
    ASSERT_TRUE(ZUBLog::CreerFichierLog(rapports.path(), QStringLiteral("erreurs.rpt"), true));
    Prendre(QStringLiteral("MAJBALANCE"), QStringLiteral("PAUL"));
    EXPECT_FALSE(Semaphores.ActiverSemaphore(QStringLiteral("MAJBALANCE"), QStringLiteral("JEAN"), 1, 3));
    QFile rapport(rapports.filePath(QStringLiteral("erreurs.rpt")));
    ASSERT_TRUE(rapport.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(rapport.readAll()).count(QStringLiteral("le semaphore \"MAJBALANCE\" existe d")), 3);
    EXPECT_EQ(Semaphores.ValeurSemaphore(QStringLiteral("MAJBALANCE")), QStringLiteral("PAUL"));
    ZUBLog::Finaliser();
    ZUBLog::Initialiser();
}

// The dossier's disk full at the insertion, inside a write transaction (as a balance moves in an
// entry's): the loss is raised at once to the transaction's owner, not retried against a
// transaction that refuses everything, nor reported as a semaphore held by another. Once that
// transaction has ended and the disk has room, the name is taken.
TEST_F(Semaphore, UnDisquePleinNEstPasUnSemaphorePris)
{
    setenv("MELIX_PANNE_BASE", Repertoire.path().toUtf8().constData(), 1);
    const auto retablir = qScopeGuard([] {
        unsetenv("MELIX_PANNE_ECRITURE");
        unsetenv("MELIX_PANNE_BASE");
    });
    MelixInstallerPanneDisque();
    dynamic_cast<TZUBMoteurFichier&>(*Dossier.Base.Moteur()).FermerConnexion();
    {
        TZUBTransactionEcriture transaction(Dossier.Base);
        setenv("MELIX_PANNE_ECRITURE", std::to_string(MelixPannesComptees() + 1).c_str(), 1);
        EXPECT_THROW(Semaphores.ActiverSemaphore(QStringLiteral("MAJBALANCE"), QStringLiteral("JEAN"), 0, 3),
                     TZUBDALTransactionPerdue);
        unsetenv("MELIX_PANNE_ECRITURE");
    }
    EXPECT_EQ(Nombre(), 0);
    EXPECT_TRUE(Semaphores.ActiverSemaphore(QStringLiteral("MAJBALANCE"), QStringLiteral("JEAN"), 0, 1));
}

TEST_F(Semaphore, LaPurgeGardeLesCollaborateursConnectes)
{
    DataModuleBDDCommun().SetCollaborateur(QStringLiteral("JEAN"));
    // Paul works now on a workstation whose Windows user is not his code.
    Dossier.AjouterUtilisateur(QStringLiteral("POSTE7@p.durand"), QStringLiteral("PAUL"), IlYA(20));
    Dossier.AjouterUtilisateur(QStringLiteral("POSTE8@m.martin"), QStringLiteral("MARC"), IlYA(600));
    Prendre(QStringLiteral("MAJBALANCE"), QStringLiteral("PAUL"));
    Prendre(QStringLiteral("LETTRAGE"), QStringLiteral("MARC"));
    Prendre(QStringLiteral("CYCLES"), QStringLiteral("LUC"));
    Prendre(QStringLiteral("EDITION"), QStringLiteral("JEAN"));
    Semaphores.SupprimerSemaphoreCollaborateur();
    EXPECT_EQ(Semaphores.ValeurSemaphore(QStringLiteral("EDITION")), QString());
    Semaphores.SupprimerSemaphoreCollDeconnecter();
    EXPECT_EQ(Semaphores.ValeurSemaphore(QStringLiteral("MAJBALANCE")), QStringLiteral("PAUL"));
    EXPECT_EQ(Nombre(), 1);
}

TEST_F(Semaphore, RienNEstPurgeQuandLesPresentsNeSontPasConnus)
{
    Prendre(QStringLiteral("MAJBALANCE"), QStringLiteral("PAUL"));
    // A present row written without its collaborator: whose semaphores are live cannot be told.
    Dossier.AjouterUtilisateur(QStringLiteral("POSTE7@p.durand"), QString(), IlYA(20));
    Semaphores.SupprimerSemaphoreCollDeconnecter();
    EXPECT_EQ(Nombre(), 1);
    ZUBBdd::ExecuterSQL(QStringLiteral("DB_D_COMPTA"), QStringLiteral("DROP TABLE UTILISATEUR"));
    Semaphores.SupprimerSemaphoreCollDeconnecter();
    EXPECT_EQ(Nombre(), 1);
}

TEST_F(Semaphore, DeuxProcessusSurLeSemaphoreDeLaBalance)
{
    Dossier.Base.Close();
    TProcessusAide autre({QStringLiteral("semaphore"), Repertoire.filePath(QStringLiteral("D_COMPTA.MDB")),
                          QStringLiteral("COLA")});
    ASSERT_EQ(autre.LireLigne(), QStringLiteral("PRIS"));
    Dossier.Base.Open();
    // This program opens the dossier meanwhile: the other's hold survives the purge, and this one
    // waits.
    Semaphores.SupprimerSemaphoreCollDeconnecter();
    EXPECT_EQ(Semaphores.ValeurSemaphore(QStringLiteral("MAJBALANCE")), QStringLiteral("COLA"));
    EXPECT_FALSE(Semaphores.ActiverSemaphore(QStringLiteral("MAJBALANCE"), QStringLiteral("COLB"), 10, 3));
    EXPECT_EQ(Semaphores.ValeurSemaphore(QStringLiteral("MAJBALANCE")), QStringLiteral("COLA"));

    autre.EcrireLigne(QStringLiteral("FIN"));
    EXPECT_EQ(autre.LireLigne(), QStringLiteral("LIBERE"));
    EXPECT_TRUE(Semaphores.ActiverSemaphore(QStringLiteral("MAJBALANCE"), QStringLiteral("COLB"), 10, 3));
    EXPECT_EQ(autre.Terminer(), 0);
}
