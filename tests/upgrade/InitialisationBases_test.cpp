// The upgrade engine and its steps reach the database initialisation only through the interface
// the environment installs: a stand-in installed in its place receives their openings.
#include "CheminWindows.h"
#include "EGestion.h"
#include "U_EtapesMiseAJour.h"
#include "U_InitialisationBases.h"
#include "U_InitialisationBasesEnvironnement.h"
#include "U_MarqueursMiseAJour.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Records what it is asked; answers a fixed firm.
class TInitialisationTemoin : public TInitialisationBases {
public:
    QStringList& Appels;
    explicit TInitialisationTemoin(QStringList& A) : Appels(A) {}

    void InitBDD(TZUBDataBase& Base, const QString& Fichier, bool MiseAJour, const QString&, const QString&) override
    {
        Appels << QStringLiteral("InitBDD %1 %2 %3").arg(Base.DatabaseName(), Fichier, QString::number(MiseAJour));
    }
    bool InitBDDDossier(const QString& Cab, const QString& Dos, TZUBDataBase& Base, const QString&) override
    {
        Appels << QStringLiteral("InitBDDDossier %1 %2 %3").arg(Cab, Dos, Base.DatabaseName());
        return false;
    }
    int NumVersionBase(const QString&) override { return 0; }
    TTypeMoteurZUB TypeMoteurDossier(const QString&) override { return TTypeMoteurZUB::SQLite; }
    bool OuvrirBaseDossier(const QString&, const QString&, const QString&, bool, bool, TZUBDataBase&, const QString&) override
    {
        return false;
    }
    void InscrireRevisionDossier(const QString&, const QString&) override {}
    void AfficherConnexionsMiseAJour(const QString&) override {}
    QString RepertoireCommun() override { return QStringLiteral("/cabinet/Commun"); }
    QString RepertoireCompta() override { return QString(); }
    QString RepertoirePaie() override { return QString(); }
    QString RepertoireEtats() override { return QString(); }
    QString RepertoireBase() override { return QString(); }
    QString FichierScriptMiseAJour(const QString&) override { return QString(); }
    QString ServeurCommuns() override { return QString(); }
    QString ServeurDossiers() override { return QString(); }
    void CompleterServeurs(const QString&, const QString&) override {}
    void CreerRegroupementsManquants(const QString&) override {}
    bool TransfererMDPDossierDansBDD(const QString&, const QString&) override { return false; }
    void ProtegerFichierDossier(const QString&) override {}
    QString CodeCabinet() override { return QStringLiteral("A"); }
    QString CodeDossier() override { return QString(); }
    QString CodeCollaborateur() override { return QStringLiteral("TEMOIN"); }
    bool DossierOuvert() override { return false; }
};

// Puts the process's initialisation back as the test found it.
class InitialisationBasesTest : public ::testing::Test {
protected:
    std::unique_ptr<TInitialisationBases> Avant = DefinirInitialisationBases(nullptr);
    QStringList Appels;
    ~InitialisationBasesTest() override { DefinirInitialisationBases(std::move(Avant)); }
};

TEST_F(InitialisationBasesTest, SansInitialisationInstalleeLesEtapesSontRefusees)
{
    EXPECT_FALSE(InitialisationBasesInstallee());
    EXPECT_THROW(InitialisationBases(), TZUBDALException);
    EXPECT_THROW(ConnexionCommunEtape(QStringLiteral("DB_ETAPE"), QStringLiteral("C_COMMUN.MDB")), TZUBDALException);
}

TEST_F(InitialisationBasesTest, LesEtapesEtLesMarqueursPassentParLInitialisationInstallee)
{
    DefinirInitialisationBases(std::make_unique<TInitialisationTemoin>(Appels));
    // The environment's installation keeps the stand-in a test put in place.
    InstallerInitialisationBases();
    EXPECT_EQ(TMarqueursMiseAJour::NomDetenteur(), QStringLiteral("TEMOIN"));
    ConnexionCommunEtape(QStringLiteral("DB_ETAPE"), QStringLiteral("C_COMMUN.MDB"));
    EXPECT_THROW(ConnexionDossierEtape(QStringLiteral("DB_DOSSIER"), QStringLiteral("/cabinet/Donnees/A12/D_COMPTA.MDB")),
                 EGestion);
    EXPECT_EQ(Appels, (QStringList{
                          QStringLiteral("InitBDD DB_ETAPE %1 0")
                              .arg(CheminWindows::Joindre(QStringLiteral("/cabinet/Commun"), QStringLiteral("C_COMMUN.MDB"))),
                          QStringLiteral("InitBDDDossier A 12 DB_DOSSIER")}));
}

TEST_F(InitialisationBasesTest, LEnvironnementSInstalleQuandAucuneNeLEst)
{
    InstallerInitialisationBases();
    EXPECT_TRUE(InitialisationBasesInstallee());
    EXPECT_EQ(dynamic_cast<TInitialisationTemoin*>(&InitialisationBases()), nullptr);
}

} // namespace
