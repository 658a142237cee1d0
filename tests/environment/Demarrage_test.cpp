// The process start of the management services, the translation dictionary and the client
// platform's program and dossier parameters.
#include "ContexteCabinet.h"

#include "Registre.h"
#include "TMemDataSet.h"
#include "U_UtilsGestion.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_ZUBLangue.h"

namespace {

// Runs the process start against replaceable probes, a registry and an in-memory translation table
// instead of a real workstation. A test puts lambdas into the shared SondesDemarrage() structure
// or values into the registry, queues the answers it expects to give, calls the routine, then
// reads back the format settings, the dialogues or the report. An answer has to be queued before
// the call that raises its dialogue. The probes and the translation loader are global: the fixture
// puts the probes back after a test, while the dictionary test removes its loader itself.
class Demarrage : public ContexteCabinet {
protected:
    void TearDown() override
    {
        SondesDemarrage() = Originales;
        ContexteCabinet::TearDown();
    }
    // Copied by value while the fixture is being built, so before the test body can replace a
    // probe.
    TSondesDemarrage Originales = SondesDemarrage();
};

TEST_F(Demarrage, LesVerificationsAvertissentSansArreterEtLesFormatsSontImposes)
{
    // A format with the year first costs one warning, while capitals or the month first cost none.
    // The width limit lies between 799, which warns, and 800, which does not.
    const QList<std::tuple<QString, int, int>> cas = {{QStringLiteral("DD/MM/YYYY"), 800, 0},
                                                      {QStringLiteral("M/d/yyyy"), 1024, 0},
                                                      {QStringLiteral("yyyy-mm-dd"), 800, 1},
                                                      {QStringLiteral("dd/mm/yyyy"), 799, 1}};
    for (const auto& [format, largeur, avertissements] : cas) {
        TInterfaceScenario& scenario = *Scenario;
        // The scenario keeps the dialogues of the earlier cases, so a case is judged on the
        // difference.
        const qsizetype avant = scenario.Dialogues().size();
        // The init-capture copies the format into the lambda, so the probe does not depend on the
        // loop's binding.
        SondesDemarrage().FormatDateRegional = [f = format] { return f; };
        SondesDemarrage().LargeurEcran = [l = largeur] { return l; };
        SondesDemarrage().Imprimantes = [] { return QStringList{QStringLiteral("Laser")}; };
        for (int i = 0; i < avertissements; ++i)
            scenario.Repondre(mrOk);
        InitialiserReglagesProcessus();
        EXPECT_EQ(scenario.Dialogues().size() - avant, avertissements) << format.toStdString();
        // The same formats are expected after a warning too: a workstation set to yyyy-mm-dd still
        // ends with dd/mm/yyyy.
        EXPECT_EQ(FormatSettings().ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
        EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
        EXPECT_EQ(FormatSettings().ThousandSeparator, u' ');
    }
    SondesDemarrage().LargeurEcran = [] { return 1024; };
    // No answer is queued for the missing printer: its message is looked for in the report.
    SondesDemarrage().Imprimantes = [] { return QStringList(); };
    InitialiserReglagesProcessus();
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Aucune imprimante installée !")));
    EXPECT_TRUE(AppliEnCours().EstVide());
}

TEST_F(Demarrage, DossiersDesLibrairies)
{
    // Number 3 is refused with an exception, whereas 1 and 2 below both read WinProgramme.
    EXPECT_THROW(RepertoireLibrairie(3), EGestion);
    RegCle cle;
    ASSERT_EQ(cle.Creer(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\Global\\Repertoires")), ERROR_SUCCESS);
    cle.EcrireChaine(QStringLiteral("WinProgramme"), QStringLiteral("C:\\Programmes"));
    EXPECT_EQ(RepertoireLibrairie(1), QStringLiteral("C:\\Programmes"));
    EXPECT_EQ(RepertoireLibrairie(2), QStringLiteral("C:\\Programmes"));
}

// The rows of a LANGUES table as the loader gives them.
class TChargementEssai : public TChargementLangages {
public:
    // The second row differs from the first only by case, a leading space and a line end, so it is
    // a duplicate key. The third has an empty translation.
    TChargementEssai()
    {
        Lignes.AddField(QStringLiteral("LAN_CONTEXTE"), ftString, 50);
        Lignes.AddField(QStringLiteral("LAN_LIB_FR"), ftString, 255);
        Lignes.AddField(QStringLiteral("LAN_LIB_L1"), ftString, 255);
        Lignes.Open();
        for (const auto& [source, traduction] : {std::pair{"Fichier", "File"}, std::pair{" fichier\r\n", "Doublon"},
                                                  std::pair{"Vide", ""}}) {
            Lignes.Append();
            Lignes.Fields(0).SetAsString(QStringLiteral("Menu"));
            Lignes.Fields(1).SetAsString(QString::fromUtf8(source));
            Lignes.Fields(2).SetAsString(QString::fromUtf8(traduction));
            Lignes.Post();
        }
    }
    // The rows belong to the loader, so the reference is good only while the dictionary holds it.
    TMemDataSet& DataSet() override { return Lignes; }
    TMemDataSet Lignes;
};

TEST_F(Demarrage, DictionnaireDeTraduction)
{
    ZUBLangue::DefinirChargement(nullptr);
    EXPECT_THROW(ZUBLangue::Traduire(QStringLiteral("Menu"), QStringLiteral("Fichier"), 1), Exception);
    // Language 0 gives the source text back and needs no loader, unlike language 1 just above.
    EXPECT_EQ(ZUBLangue::Traduire(QStringLiteral("Menu"), QStringLiteral("Fichier"), 0), QStringLiteral("Fichier"));
    ZUBLangue::DefinirChargement(std::make_unique<TChargementEssai>());
    // The search ignores case, outer spaces and line ends, and the first row wins: "File", not
    // "Doublon".
    EXPECT_EQ(ZUBLangue::Traduire(QStringLiteral("Menu"), QStringLiteral("  FICHIER\r\n"), 1), QStringLiteral("File"));
    // An empty translation, like an unknown context below, falls back to the source text.
    EXPECT_EQ(ZUBLangue::Traduire(QStringLiteral("Menu"), QStringLiteral("Vide"), 1), QStringLiteral("Vide"));
    EXPECT_EQ(ZUBLangue::Traduire(QStringLiteral("Autre"), QStringLiteral("Fichier"), 1), QStringLiteral("Fichier"));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("Erreur chargement dictionnaire (Menu)")));
    ZUBLangue::DefinirChargement(nullptr);
}

TEST_F(Demarrage, ProgrammeDeLaPlateformeEtChaineDeConnexion)
{
    QString repertoire;
    EXPECT_FALSE(RepertoireRuZivari(repertoire));
    QDir().mkpath(Racine.filePath(QStringLiteral("RuZivari")));
    QFile programme(Racine.filePath(QStringLiteral("RuZivari/RuZivari.exe")));
    ASSERT_TRUE(programme.open(QIODevice::WriteOnly));
    RegCle cle;
    ASSERT_EQ(cle.Creer(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Orvane\\RUZIVARISQL")), ERROR_SUCCESS);
    // The value is written with quotes and a final slash; the folder expected back has neither.
    cle.EcrireChaine(QStringLiteral("REPINST"), u'"' + Racine.filePath(QStringLiteral("RuZivari")) + QStringLiteral("/\""));
    EXPECT_TRUE(RepertoireRuZivari(repertoire));
    EXPECT_EQ(repertoire, Racine.filePath(QStringLiteral("RuZivari")));
    ZUBParametre::Initialiser(QStringList{QStringLiteral("-ZUBID=cle"), QStringLiteral("/SERVER=ancien")});
    // Taken before the call, to prove that these two parameters leave the whole string as it was.
    const QString ligne = ZUBParametre::ObtenirChaineComplete();
    TraiterParametreConnexion();
    EXPECT_EQ(ZUBParametre::ObtenirChaineComplete(), ligne);
}

} // namespace
