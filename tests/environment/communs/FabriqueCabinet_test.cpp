// The firm maker's command: a firm made on files and on the MariaDB server from one command, then
// opened by the firm opening from the configuration file it wrote.
#include "CabinetTest.h"
#include "CheminsConstruits.h"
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

TResultatCommande Creer(const QStringList& Arguments)
{
    QProcess commande;
    commande.start(CheminConstruit("MELIX_CREER_CABINET"), Arguments);
    commande.waitForFinished(300000);
    return {commande.exitCode(), QString::fromUtf8(commande.readAllStandardOutput()),
            QString::fromUtf8(commande.readAllStandardError())};
}

// The switches the command printed for the program.
QStringList ParametresImprimes(const QString& Sortie)
{
    for (const QString& ligne : Sortie.split(u'\n'))
        if (ligne.startsWith(QStringLiteral("Paramètres du programme : ")))
            return ligne.mid(QStringLiteral("Paramètres du programme : ").size()).split(u' ', Qt::SkipEmptyParts);
    return {};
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
