// The DSN component's stand-in: the object made once and released, the failure of a system
// without the component, and the characters of the identity fields.
#include "CheminWindows.h"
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

// The counters live in the test rather than in the fakes, so they can still be read after
// TGestionDsn has released the object. EchecLecture lets a test make the next readings fail.
struct TJournal {
    int Installations = 0;
    int Creations = 0;
    int Fenetres = 0;
    int Lectures = 0;
    bool EchecLecture = false;
};

class TDsnFactice : public IDsnCOM {
public:
    explicit TDsnFactice(TJournal& J) : FJ(J) {}
    // The increment counts the call, and the comparison makes the answer true from the first call
    // on.
    bool DonnerFenetreApplication(quint32) override { return ++FJ.Fenetres > 0; }
    bool LireInformation(QString& Texte) override
    {
        // Counted before the result is chosen, so a failing read is counted too.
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
    void Installer(const QString&, const QString&) override { ++FJ.Installations; }
    std::unique_ptr<IDsnCOM> Creer() override
    {
        // Each call makes a new object that writes to the same journal, so the totals run on
        // across a release.
        ++FJ.Creations;
        return std::make_unique<TDsnFactice>(FJ);
    }

private:
    TJournal& FJ;
};

} // namespace

TEST(GestionDsn, ObjetCreeUneFoisPuisLibere)
{
    // The fakes hold a reference to this journal, so it must outlive the provider given to
    // TGestionDsn; the last line of the test removes that provider before the journal goes out of
    // scope.
    TJournal journal;
    TGestionDsn::DefinirFournisseur(std::make_unique<TFournisseurFactice>(journal));
    TGestionDsn::GetObjetComDsn();
    TGestionDsn::GetObjetComDsn();
    EXPECT_TRUE(TGestionDsn::ObjetComEstCree());
    // Two requests give one creation and one window call but two readings: the window is handed
    // over when the object is made, while the information is read on each request.
    EXPECT_EQ(journal.Creations, 1);
    EXPECT_EQ(journal.Fenetres, 1);
    EXPECT_EQ(journal.Lectures, 2);
    TGestionDsn::LibererObjetComDsn();
    // Releasing twice must do no harm; the second call finds no object.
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
    // The provider is static state shared by the tests, so its absence is set here rather than
    // assumed.
    TGestionDsn::DefinirFournisseur(nullptr);
    try {
        TGestionDsn::GetObjetComDsn();
        FAIL();
    } catch (const EGestion& e) {
        // Only the start of the message is compared, which leaves open whatever follows it.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erreur lors de l'ouverture du module DSN. Fichier \"COMDsn.dll\" "
                                                          "non référencé.")));
    }
    EXPECT_FALSE(TGestionDsn::ObjetComEstCree());
}

TEST(GestionDsn, CaracteresIdentite)
{
    // À and ÿ are the ends of the accented Latin-1 letters, and the backspace is accepted too. The
    // code is printed on failure because such a character may not be visible.
    for (const QChar c : QStringLiteral("é-' AzÀÿ\b")) EXPECT_TRUE(TGestionDsn::VerifierCaracterePourIdentite(c)) << static_cast<int>(c.unicode());
    // Æ, æ and ß lie between À and ÿ by code, so a plain range test would wrongly accept them; Ÿ
    // lies beyond that range.
    for (const QChar c : QStringLiteral("0@æÆŸß")) EXPECT_FALSE(TGestionDsn::VerifierCaracterePourIdentite(c)) << static_cast<int>(c.unicode());
}

// The installer is run when the switch asks for it or when the component is missing from its
// version's folder, and the installation counts only when the component is there afterwards;
// without the installer an error box says so; a remote session never runs it. The installer here
// is a script that notes each run and puts the component in place unless told to fail.
TEST(GestionDsn, Installation)
{
    TGestionDsn::DefinirFournisseur(nullptr);
    // One folder holds the installer and its run log; the other takes the place of ProgramFiles
    // and receives the component.
    QTemporaryDir programme, programmes;
    const QString ancien = ParametrageCommun().RepProgramme;
    ParametrageCommun().RepProgramme = programme.path();
    const QByteArray anciensProgrammes = qgetenv("ProgramFiles");
    // The installer script inherits this variable, so it writes under the same folder in which the
    // component is sought.
    qputenv("ProgramFiles", QFile::encodeName(programmes.path()));
    auto scenario = std::make_unique<TInterfaceScenario>();
    // The reference is taken before the pointer is moved; the guard then owns the object, whose
    // address does not change.
    TInterfaceScenario& dialogues = *scenario;
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    // These are cleared so that the installer also runs when the tests themselves are started from
    // a remote session. The old values are kept in the same order for the restoring loop.
    const char* const variables[] = {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION"};
    QList<QByteArray> sessions;
    for (const char* variable : variables) {
        sessions << qgetenv(variable);
        qunsetenv(variable);
    }
    const QDir dossier(programme.path());
    const QString composant = QDir(programmes.path()).filePath(QStringLiteral("ZUBSuite/DSN/0.0.0.0/COMDsn.dll"));
    // Gives one entry per run, holding the arguments received. Before the first run there is no
    // file and the list is empty.
    const auto lancements = [&dossier] {
        QFile f(dossier.filePath(QStringLiteral("lancements")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    };

    // The answer is queued before the call that opens the box. The program folder has no installer
    // yet, so the call fails with a single dialog.
    dialogues.Repondre(mrOk);
    EXPECT_FALSE(TGestionDsn::EnregistrerDllDsn());
    ASSERT_EQ(dialogues.Dialogues().size(), 1);
    EXPECT_TRUE(dialogues.Dialogues().constFirst().Message.startsWith(QStringLiteral("Impossible de trouver le fichier \"")));

    QFile installateur(dossier.filePath(QStringLiteral("ZubInstallDSN.exe")));
    ASSERT_TRUE(installateur.open(QIODevice::WriteOnly));
    // The run is logged before the "echec" marker is tested, so a failed run is counted as well.
    installateur.write("#!/bin/sh\n"
                       "d=$(dirname \"$0\")\n"
                       "echo \"$*\" >> \"$d/lancements\"\n"
                       "[ -e \"$d/echec\" ] && exit 1\n"
                       "mkdir -p \"$ProgramFiles/ZUBSuite/DSN/0.0.0.0\" && : > \"$ProgramFiles/ZUBSuite/DSN/0.0.0.0/COMDsn.dll\"\n");
    // The script must be closed before it is run: its text has to be flushed, and Linux refuses to
    // execute a file still open for writing.
    installateur.close();
    ASSERT_TRUE(installateur.setPermissions(installateur.permissions() | QFileDevice::ExeOwner));
    EXPECT_EQ(QDir::fromNativeSeparators(CheminWindows::VersLocal(TGestionDsn::EmplacementComposant(TGestionDsn::FichierInstallateur()))), composant);

    ZUBParametre::Initialiser(QStringList{});
    EXPECT_TRUE(TGestionDsn::EnregistrerDllDsn());
    EXPECT_TRUE(QFile::exists(composant));
    EXPECT_EQ(lancements(), QStringList{QStringLiteral("/s /V/qb!")});
    EXPECT_TRUE(TGestionDsn::EnregistrerDllDsn());
    EXPECT_EQ(lancements().size(), 1) << "installed: not run again";
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/forcerinstaldsn")});
    EXPECT_TRUE(TGestionDsn::EnregistrerDllDsn());
    EXPECT_EQ(lancements().size(), 2);
    // An installer that leaves no component is no installation.
    ZUBParametre::Initialiser(QStringList{});
    // Without this removal, the component left by the earlier runs would make the failed
    // installation look successful.
    ASSERT_TRUE(QFile::remove(composant));
    // The temporary QFile closes at the end of the statement and leaves an empty marker, which
    // makes the script exit with 1.
    QFile(dossier.filePath(QStringLiteral("echec"))).open(QIODevice::WriteOnly);
    EXPECT_FALSE(TGestionDsn::EnregistrerDllDsn());
    EXPECT_EQ(lancements().size(), 3);
    qputenv("SSH_CONNECTION", "10.0.0.1 22 10.0.0.2 22");
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/FORCERINSTALDSN")});
    // The component is still missing and the switch is given, yet the remote session wins: the
    // call returns true and the count stays at 3.
    EXPECT_TRUE(TGestionDsn::EnregistrerDllDsn());
    EXPECT_EQ(lancements().size(), 3);

    // The environment outlives the test, so it is put back; an empty saved value is treated as
    // unset.
    for (int i = 0; i < 3; ++i) {
        if (sessions.at(i).isEmpty()) qunsetenv(variables[i]);
        else qputenv(variables[i], sessions.at(i));
    }
    if (anciensProgrammes.isEmpty()) qunsetenv("ProgramFiles");
    else qputenv("ProgramFiles", anciensProgrammes);
    ZUBParametre::Finaliser();
    ParametrageCommun().RepProgramme = ancien;
}
