// The DSN component's stand-in: the object made once and released, the failure of a system
// without the component, and the characters of the identity fields.
#include "EGestion.h"
#include "InterfaceScenario.h"
#include "U_GestionDsn.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBParametre.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TJournal {
    bool Installe = true;
    int Installations = 0;
    int Creations = 0;
    int Fenetres = 0;
    int Lectures = 0;
    bool EchecLecture = false;
};

class TDsnFactice : public IDsnCOM {
public:
    explicit TDsnFactice(TJournal& J) : FJ(J) {}
    bool DonnerFenetreApplication(quint32) override { return ++FJ.Fenetres > 0; }
    bool LireInformation(QString& Texte) override
    {
        ++FJ.Lectures;
        Texte = QStringLiteral("DSN");
        return !FJ.EchecLecture;
    }

private:
    TJournal& FJ;
};

class TFournisseurFactice : public IFournisseurDsn {
public:
    explicit TFournisseurFactice(TJournal& J) : FJ(J) {}
    bool ComposantInstalle(const QString&) override { return FJ.Installe; }
    void Installer(const QString&) override { ++FJ.Installations; }
    std::unique_ptr<IDsnCOM> Creer() override
    {
        ++FJ.Creations;
        return std::make_unique<TDsnFactice>(FJ);
    }

private:
    TJournal& FJ;
};

} // namespace

TEST(GestionDsn, ObjetCreeUneFoisPuisLibere)
{
    TJournal journal;
    TGestionDsn::DefinirFournisseur(std::make_unique<TFournisseurFactice>(journal));
    TGestionDsn::GetObjetComDsn();
    TGestionDsn::GetObjetComDsn();
    EXPECT_TRUE(TGestionDsn::ObjetComEstCree());
    EXPECT_EQ(journal.Creations, 1);
    EXPECT_EQ(journal.Fenetres, 1);
    EXPECT_EQ(journal.Lectures, 2);
    TGestionDsn::LibererObjetComDsn();
    TGestionDsn::LibererObjetComDsn();
    EXPECT_FALSE(TGestionDsn::ObjetComEstCree());
    TGestionDsn::GetObjetComDsn();
    EXPECT_EQ(journal.Creations, 2);
    EXPECT_EQ(journal.Fenetres, 2);
    // A failing call keeps the object made, which the next request reuses.
    journal.EchecLecture = true;
    EXPECT_THROW(TGestionDsn::GetObjetComDsn(), EGestion);
    EXPECT_TRUE(TGestionDsn::ObjetComEstCree());
    TGestionDsn::DefinirFournisseur(nullptr);
}

TEST(GestionDsn, SansComposant)
{
    TGestionDsn::DefinirFournisseur(nullptr);
    try {
        TGestionDsn::GetObjetComDsn();
        FAIL();
    } catch (const EGestion& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erreur lors de l'ouverture du module DSN. Fichier \"COMDsn.dll\" "
                                                          "non référencé.")));
    }
    EXPECT_FALSE(TGestionDsn::ObjetComEstCree());
}

TEST(GestionDsn, CaracteresIdentite)
{
    for (const QChar c : QStringLiteral("é-' AzÀÿ\b")) EXPECT_TRUE(TGestionDsn::VerifierCaracterePourIdentite(c)) << static_cast<int>(c.unicode());
    for (const QChar c : QStringLiteral("0@æÆŸß")) EXPECT_FALSE(TGestionDsn::VerifierCaracterePourIdentite(c)) << static_cast<int>(c.unicode());
}

// The installer is run when the switch asks for it or when its version of the component is
// missing; without the installer an error box says so; a remote session never runs it.
TEST(GestionDsn, Installation)
{
    TJournal journal;
    TGestionDsn::DefinirFournisseur(std::make_unique<TFournisseurFactice>(journal));
    QTemporaryDir programme;
    const QString ancien = ParametrageCommun().RepProgramme;
    ParametrageCommun().RepProgramme = programme.path();
    auto scenario = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario& dialogues = *scenario;
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    const char* const variables[] = {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION"};
    QList<QByteArray> sessions;
    for (const char* variable : variables) {
        sessions << qgetenv(variable);
        qunsetenv(variable);
    }

    dialogues.Repondre(mrOk);
    EXPECT_FALSE(TGestionDsn::EnregistrerDllDsn());
    ASSERT_EQ(dialogues.Dialogues().size(), 1);
    EXPECT_TRUE(dialogues.Dialogues().constFirst().Message.startsWith(QStringLiteral("Impossible de trouver le fichier \"")));

    QFile installateur(QDir(programme.path()).filePath(QStringLiteral("ZubInstallDSN.exe")));
    ASSERT_TRUE(installateur.open(QIODevice::WriteOnly));
    installateur.close();
    ZUBParametre::Initialiser(QStringList{});
    EXPECT_TRUE(TGestionDsn::EnregistrerDllDsn());
    EXPECT_EQ(journal.Installations, 0);
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/forcerinstaldsn")});
    EXPECT_TRUE(TGestionDsn::EnregistrerDllDsn());
    EXPECT_EQ(journal.Installations, 1);
    ZUBParametre::Initialiser(QStringList{});
    journal.Installe = false;
    EXPECT_TRUE(TGestionDsn::EnregistrerDllDsn());
    EXPECT_EQ(journal.Installations, 2);
    qputenv("SSH_CONNECTION", "10.0.0.1 22 10.0.0.2 22");
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/FORCERINSTALDSN")});
    EXPECT_TRUE(TGestionDsn::EnregistrerDllDsn());
    EXPECT_EQ(journal.Installations, 2);

    for (int i = 0; i < 3; ++i) {
        if (sessions.at(i).isEmpty()) qunsetenv(variables[i]);
        else qputenv(variables[i], sessions.at(i));
    }
    ZUBParametre::Finaliser();
    ParametrageCommun().RepProgramme = ancien;
    TGestionDsn::DefinirFournisseur(nullptr);
}
