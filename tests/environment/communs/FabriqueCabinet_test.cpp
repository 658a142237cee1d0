// The firm maker's command: a firm made on files and on the MariaDB server from one command, then
// opened by the firm opening from the configuration file it wrote.
#include "CabinetTest.h"
#include "CheminsConstruits.h"
#include "ParametresImprimes.h"
#include "U_FabriqueCabinet.h"
#include "U_OuvrirCabinet.h"
#include "U_UtilsGestion_Acces.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TResultatCommande {
    int Code = -1;
    QString Sortie;
    QString Erreurs;
};

TResultatCommande Creer(const QStringList& Arguments, const QString& RepertoireTravail = QString())
{
    QProcess commande;
    commande.setWorkingDirectory(RepertoireTravail);
    commande.start(CheminConstruit("MELIX_CREER_CABINET"), Arguments);
    commande.waitForFinished(300000);
    return {commande.exitCode(), QString::fromUtf8(commande.readAllStandardOutput()),
            QString::fromUtf8(commande.readAllStandardError())};
}

bool OuvrirAvec(const QStringList& Parametres)
{
    ZUBParametre::Initialiser(Parametres);
    TOuvrirCabinet ouverture;
    ouverture.Appli = {aSecurite};
    return ouverture.Executer();
}

} // namespace

TEST(FabriqueCabinet, CommandeSurFichiers)
{
    QTemporaryDir dossier;
    const QString repertoire = dossier.filePath(QStringLiteral("cabinet"));
    const TResultatCommande resultat =
        Creer({QStringLiteral("--collaborateur"), QStringLiteral("JEAN:secret:ADMI"), QStringLiteral("--dossier"),
               QStringLiteral("dup:SARL DUPONT"), repertoire});
    ASSERT_EQ(resultat.Code, 0) << resultat.Erreurs.toStdString();
    EXPECT_TRUE(QFile::exists(repertoire + QStringLiteral("/Commun/C_COMMUN.MDB")));
    EXPECT_TRUE(QFile::exists(repertoire + QStringLiteral("/Donnees/1DUP/D_COMPTA.MDB")));
    EXPECT_TRUE(QFile::exists(repertoire + QStringLiteral("/Programme/Base/TEMP.DB")));

    TCabinetTest t;
    EXPECT_TRUE(OuvrirAvec(ParametresImprimes(resultat.Sortie) + QStringList{"/UTIL=JEAN", "/MDPC=secret"}));
    EXPECT_EQ(CodeCabinet(), QStringLiteral("1"));

    // A folder that is not empty is refused.
    const TResultatCommande refus = Creer({repertoire});
    EXPECT_EQ(refus.Code, 1);
    EXPECT_TRUE(refus.Erreurs.contains(QStringLiteral("n'est pas vide"))) << refus.Erreurs.toStdString();

    // A failure once the folder is made says what it leaves.
    const QString vide = dossier.filePath(QStringLiteral("vide"));
    ASSERT_TRUE(QDir().mkpath(vide));
    const TResultatCommande incomplet = Creer({QStringLiteral("--base"), vide, dossier.filePath(QStringLiteral("incomplet"))});
    EXPECT_EQ(incomplet.Code, 1);
    EXPECT_TRUE(incomplet.Erreurs.contains(QStringLiteral("DB_TEMP.STRUCT")) && incomplet.Erreurs.contains(QStringLiteral("reste incomplet")))
        << incomplet.Erreurs.toStdString();

    // A misspelt option is named and nothing is made; the help says the exit codes.
    const QString autre = dossier.filePath(QStringLiteral("autre"));
    const TResultatCommande malEcrite = Creer({QStringLiteral("--dosier"), QStringLiteral("DUP"), autre});
    EXPECT_EQ(malEcrite.Code, 2);
    EXPECT_TRUE(malEcrite.Erreurs.contains(QStringLiteral("Paramètre inconnu : --dosier"))) << malEcrite.Erreurs.toStdString();
    EXPECT_FALSE(QFileInfo::exists(autre));
    const TResultatCommande aide = Creer({QStringLiteral("--help")});
    EXPECT_EQ(aide.Code, 0);
    EXPECT_TRUE(aide.Sortie.contains(QStringLiteral("  2  ligne de commande refusée"))) << aide.Sortie.toStdString();
}

// A firm made in a folder named relative to the current one writes absolute folders: it opens
// from any other current folder.
TEST(FabriqueCabinet, RepertoireRelatifEcritDesCheminsAbsolus)
{
    QTemporaryDir dossier;
    const TResultatCommande resultat = Creer({QStringLiteral("cabinet")}, dossier.path());
    ASSERT_EQ(resultat.Code, 0) << resultat.Erreurs.toStdString();
    QFile configuration(dossier.filePath(QStringLiteral("cabinet/melix.cfg")));
    ASSERT_TRUE(configuration.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QString& ligne : QString::fromUtf8(configuration.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString valeur = ligne.section(u'=', 1);
        if (ligne.startsWith(QStringLiteral("Rep"))) EXPECT_TRUE(QDir::isAbsolutePath(valeur)) << ligne.toStdString();
    }
    const QStringList parametres = ParametresImprimes(resultat.Sortie);
    ASSERT_FALSE(parametres.isEmpty()) << resultat.Sortie.toStdString();
    EXPECT_EQ(parametres.constFirst(), QStringLiteral("/FICHIERCONFIG=") + QDir(dossier.path()).canonicalPath()
                                           + QStringLiteral("/cabinet/melix.cfg"));
    ASSERT_NE(QDir::currentPath(), dossier.path());
    TCabinetTest t;
    EXPECT_TRUE(OuvrirAvec(parametres + QStringList{"/UTIL=ADMIN", "/MDPC=admin"}));
}

// A database of the Base folder someone has open leaves its lock file there: the firm's copy of the
// folder leaves it out, and the firm is made.
TEST(FabriqueCabinet, BaseOuverteParUnAutre)
{
    QTemporaryDir dossier;
    const QString base = dossier.filePath(QStringLiteral("Base"));
    ASSERT_TRUE(QDir().mkpath(base));
    for (const QFileInfo& fichier : QDir(RepertoireBaseConstruit()).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fichier.filePath(), QDir(base).filePath(fichier.fileName())));
    QFile verrou(QDir(base).filePath(QStringLiteral("D_PAIE.ldb")));
    ASSERT_TRUE(verrou.open(QIODevice::WriteOnly));
    verrou.close();

    TDescriptionCabinet description = DescriptionParDefaut(dossier.filePath(QStringLiteral("cabinet")));
    description.RepertoireBase = base;
    CreerCabinet(description);
    EXPECT_TRUE(QFile::exists(dossier.filePath(QStringLiteral("cabinet/Programme/Base/D_PAIE.MDB"))));
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("cabinet/Programme/Base/D_PAIE.ldb"))));
}

// A dossier code must come through the entries file's character filter unchanged: an empty code, or
// one the filter alters, is refused before anything is made.
TEST(FabriqueCabinet, CodeDossierRefuse)
{
    const struct {
        const char* Dossier;
        const char* Message;
    } cas[] = {
        {":SARL SANS CODE", "Le code dossier est vide !"},
        {"   :SARL BLANCS", "Le code dossier est vide !"},
        {"DU/PONT", "\"DU/PONT\" contient \"/\""},
        {"DU.PONT!", "ne garde pas : \".!\""},
        {"café", "\"CAFÉ\" contient des caractères que l'import des écritures ne garde pas : \"É\""},
    };
    for (const auto& c : cas) {
        QTemporaryDir dossier;
        const QString repertoire = dossier.filePath(QStringLiteral("cabinet"));
        const TResultatCommande refus = Creer({QStringLiteral("--dossier"), QString::fromUtf8(c.Dossier), repertoire});
        EXPECT_EQ(refus.Code, 1) << c.Dossier;
        EXPECT_TRUE(refus.Erreurs.contains(QString::fromUtf8(c.Message))) << c.Dossier << ": " << refus.Erreurs.toStdString();
        EXPECT_FALSE(QFileInfo::exists(repertoire)) << c.Dossier;
    }
}

TEST(FabriqueCabinet, CommandeSurMariaDB)
{
    EXIGER_SERVEUR_MARIADB();
    const QString serveur = VariableTest("MELIX_TEST_MYSQL_HOST") + u':' + VariableTest("MELIX_TEST_MYSQL_PORT");
    const QString code = QStringLiteral("F%1").arg(getpid());
    QTemporaryDir dossier;
    const TResultatCommande resultat =
        Creer({QStringLiteral("--mariadb"), serveur, QStringLiteral("--utilisateur-sql"), VariableTest("MELIX_TEST_MYSQL_USER"),
               QStringLiteral("--mot-de-passe-sql"), VariableTest("MELIX_TEST_MYSQL_PASSWORD"), QStringLiteral("--dossier"),
               code, dossier.filePath(QStringLiteral("cabinet"))});
    ASSERT_EQ(resultat.Code, 0) << resultat.Erreurs.toStdString();
    {
        TCabinetTest t;
        auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
        plateforme->AjouterServeur(
            {serveur, VariableTest("MELIX_TEST_MYSQL_USER"), VariableTest("MELIX_TEST_MYSQL_PASSWORD"), true});
        DefinirBibliothequeUqaClient(std::move(plateforme));
        EXPECT_TRUE(OuvrirAvec(ParametresImprimes(resultat.Sortie) + QStringList{"/UTIL=ADMIN", "/MDPC=admin"}));
        EXPECT_EQ(DataModuleBDDCommun().DatabaseC_COMMUN.Moteur()->NomMoteur(), QStringLiteral("MySQL"));
        EXPECT_EQ(ZUBBdd::CompterNbEnregTable(QStringLiteral("DB_C_COMMUN"), QStringLiteral("DOSSIER")), 1);
    }
    auto connexion = ZUBBdd::CreerConnexionMariaDB(QString(), VariableTest("MELIX_TEST_MYSQL_HOST"),
                                                   VariableTest("MELIX_TEST_MYSQL_PORT"), VariableTest("MELIX_TEST_MYSQL_USER"),
                                                   VariableTest("MELIX_TEST_MYSQL_PASSWORD"), QString(), QString(), true);
    connexion->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE prod_commun"));
    connexion->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE compta_") + code);
}
