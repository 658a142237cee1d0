#include <CodePage.h>
#include <CouleurForcee.h>
#include <Exceptions.h>
#include <InterfaceScenario.h>
#include <ScriptMacro.h>
#include <U_UtilsDivers.h>
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>
#include <U_ZUBRegistre.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The run's report: in the user's own folder of the temporary folder, named per process.
QString FichierRapport(const QString& Temporaire)
{
    return Temporaire
           + QStringLiteral("/melix-utilisateur-%1/erreurs_tests_utils-%2.rpt").arg(QString::number(getuid()), QString::number(getpid()));
}

QString Rapport(const QString& Temporaire)
{
    QFile f(FichierRapport(Temporaire));
    return f.open(QIODevice::ReadOnly) ? CodePage::DecoderAnsi(f.readAll()) : QString();
}

// Start-up in a temporary folder with a registry of its own and a scripted
// user interface.
class DemarrageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        ASSERT_TRUE(Registre.isValid());
        AncienTemp = qgetenv("TMPDIR");
        AncienRegistre = qgetenv("MELIX_REGISTRE");
        qputenv("TMPDIR", Temp.path().toLocal8Bit());
        qputenv("MELIX_REGISTRE", Registre.path().toLocal8Bit());
        ZUBLog::Initialiser();
        auto scenario = std::make_unique<TInterfaceScenario>();
        scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        Scenario = scenario.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
    }
    void TearDown() override
    {
        Garde.reset();
        ZUBParametre::Finaliser();
        ZUBLog::Initialiser();
        LibererMacro();
        DefinirCouleurForcee(0);
        qputenv("TMPDIR", AncienTemp);
        qputenv("MELIX_REGISTRE", AncienRegistre);
    }

    void Demarrer(const QStringList& Arguments)
    {
        ZUBParametre::Initialiser(Arguments);
        InitialiserUtilsDivers();
    }
    void EcrireTracer(const QString& Valeur)
    {
        ZUBRegistre::Ecrire(HKEY_CURRENT_USER, "Software\\MELIX-TUVEN\\Global", "Tracer", Valeur);
    }

    QTemporaryDir Temp;
    QTemporaryDir Registre;
    QByteArray AncienTemp;
    QByteArray AncienRegistre;
    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
};

TEST_F(DemarrageTest, RapportCreeEtIdentifie)
{
    Demarrer({});
    EXPECT_EQ(ZUBLog::ObtenirNomFichierErreurEnCours(), FichierRapport(Temp.path()));
    // Read by its user alone.
    EXPECT_EQ(QFileInfo(QFileInfo(FichierRapport(Temp.path())).path()).permissions().toInt() & 0x0077, 0);
    const QString rapport = Rapport(Temp.path());
    EXPECT_TRUE(rapport.contains("Rapport d'erreurs ("));
    EXPECT_TRUE(rapport.contains("Version du logiciel : "));
    EXPECT_TRUE(rapport.contains("Nom du répertoire : "));
    EXPECT_TRUE(rapport.contains("tests_utils"));
    EXPECT_TRUE(rapport.contains("Date de l'exécutable : "));
    EXPECT_TRUE(rapport.contains("Compilé avec les directives suivantes : DAL\r\n"));
    EXPECT_FALSE(ZUBLog::EstActive());
    EXPECT_TRUE(Scenario->Dialogues().isEmpty());
    EXPECT_TRUE(Scenario->StylesVisuelsCharges());
    EXPECT_EQ(CouleurForcee(), 0);
}

TEST_F(DemarrageTest, ModeTraceParSwitchOuRegistre)
{
    struct Cas {
        QStringList arguments;
        QString registre;   // empty: no value
        bool trace;
    };
    const Cas cas[] = {
        {{"/TRACER"}, "", true},
        {{"/tracer"}, "0", true},
        {{}, "1", true},
        {{}, "true", false},
        {{}, " 1", false},
        {{}, "", false},
    };
    for (const Cas& c : cas) {
        if (!c.registre.isEmpty()) EcrireTracer(c.registre);
        else EcrireTracer("0");
        if (c.trace) Scenario->Repondre(mrOk);
        const int dialogues = Scenario->Dialogues().size();
        Demarrer(c.arguments);
        const std::string trace = (c.arguments.join(u' ') + " / " + c.registre).toStdString();
        EXPECT_EQ(ZUBLog::EstActive(), c.trace) << trace;
        ASSERT_EQ(Scenario->Dialogues().size(), dialogues + (c.trace ? 1 : 0)) << trace;
        if (c.trace) {
            const TDemandeDialogue& d = Scenario->Dialogues().last();
            EXPECT_EQ(d.Message, "Mode trace : l'application peut subir quelques ralentissements !");
            EXPECT_EQ(d.Type, mtWarning);
            EXPECT_EQ(d.Boutons, (TMsgDlgButtons{mbOK}));
            // The parameter line, traced before the report existed, is not in it;
            // trace lines written afterwards are.
            ZUBLog::Ecrire("Apres");
            EXPECT_TRUE(Rapport(Temp.path()).contains("|Apres\r\n")) << trace;
        }
    }
}

TEST_F(DemarrageTest, CouleurStylesEtMacro)
{
    const QString script = Temp.path() + "/script.mac";
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; commentaire\r\n#FormPrincipale\r\n  cliquer BoutonOk \r\n\r\nmessage Texte Gard\xe9\r\nDebut Lot\r\n");
    f.close();
    QFile lps(Temp.path() + "/MACRO.LPS");
    ASSERT_TRUE(lps.open(QIODevice::WriteOnly));
    lps.write("PAUSE");
    lps.close();

    Demarrer({"/COULEUR=12345", "/THEME-", "/MACRO=" + script, "/NOMS"});
    EXPECT_EQ(CouleurForcee(), 12345);
    EXPECT_FALSE(Scenario->StylesVisuelsCharges());
    EXPECT_FALSE(QFileInfo::exists(Temp.path() + "/MACRO.LPS"));
    EXPECT_TRUE(EtatMacro().ModeNoms);
    EXPECT_TRUE(MacroEnCours());
    EXPECT_EQ(EtatMacro().Script,
              (QStringList{"#FORMPRINCIPALE", "CLIQUER BOUTONOK", "MESSAGE Texte Gardé", "DEBUT Lot"}));
}

TEST_F(DemarrageTest, CouleurNonEntiereArreteLeDemarrage)
{
    EXPECT_THROW(Demarrer({"/COULEUR=rouge"}), EConvertError);
}

TEST_F(DemarrageTest, MacroAbsenteNeChargeRien)
{
    Demarrer({"/MACRO=" + Temp.path() + "/absent.mac"});
    EXPECT_FALSE(MacroEnCours());
    EXPECT_FALSE(EtatMacro().ModeNoms);
}

} // namespace

namespace {

TEST_F(DemarrageTest, ModeApplicatifUniqueEtRemisAZeroAuDemarrage)
{
    Demarrer({});
    EXPECT_EQ(ModeApplicatif(), 0);
    DefinirModeApplicatif(2);
    EXPECT_EQ(ModeApplicatif(), 2);
    try {
        DefinirModeApplicatif(1);
        FAIL() << "second mode accepted";
    } catch (const EModeApplicatif& e) {
        EXPECT_EQ(e.Message(), "Impossible de définir plusieurs modes applicatifs simultanément "
                               "(Application win32/Serveur Web/Client Web) !");
    }
    EXPECT_EQ(ModeApplicatif(), 2);
    Demarrer({});
    EXPECT_EQ(ModeApplicatif(), 0);
    DefinirModeApplicatif(1);
    EXPECT_EQ(ModeApplicatif(), 1);
    Demarrer({});
}

} // namespace
