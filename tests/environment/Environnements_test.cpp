// The environments of a temporary registry root, the directory configurations and their text
// form, and the settings loaded from a configuration file, plain or encrypted.
#include "ContexteCabinet.h"

#include "CodePage.h"
#include "Registre.h"
#include "TStringList.h"
#include "U_ConfigRep.h"
#include "U_Cryptage.h"
#include "U_EnvironnementZUB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes environments into a temporary registry root or configurations into files, loads them
// through TEnvironnementZUB, TConfigRep or ChargerParametrageCommun, and checks the resulting
// settings. Both roads end in the global ParametrageCommun(), steered by the command-line switches
// given to ZUBParametre. The order matters: registry keys or file first, then the switches, then
// the loading. A test that loads several times empties the settings in between, and the fixture
// frees the environment list so that the next test starts from its own keys.
class Environnements : public ContexteCabinet {
protected:
    void TearDown() override
    {
        TEnvironnementZUB::LibererInstance();
        ContexteCabinet::TearDown();
    }

    // An ASSERT inside a helper leaves only the helper: if the key cannot be created, the test
    // goes on and its later checks fail.
    void Cle(const QString& Nom, const QList<std::pair<QString, QString>>& Valeurs)
    {
        RegCle cle;
        ASSERT_EQ(cle.Creer(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\Global\\") + Nom), ERROR_SUCCESS);
        for (const auto& [nom, valeur] : Valeurs)
            cle.EcrireChaine(nom, valeur);
    }

    // A missing key gives an empty text, which lets a test check that nothing was written.
    QString LireValeur(const QString& Nom, const QString& Valeur)
    {
        RegCle cle;
        QString texte;
        if (cle.Ouvrir(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\Global\\") + Nom) == ERROR_SUCCESS)
            cle.LireChaine(Valeur, texte);
        return texte;
    }
};

TEST_F(Environnements, LesNumerosManquantsOntUnEnvironnementNonDisponibleEtUneCleIllisibleEstIgnoree)
{
    // Numbers 0 and 3 exist, the second under a name in capitals. "RepertoiresX" has no number,
    // and the bare "Repertoires" is the current configuration, not an environment.
    Cle(QStringLiteral("Repertoires0"), {{QStringLiteral("Libelle"), QStringLiteral("Production")}});
    Cle(QStringLiteral("REPERTOIRES3"), {{QStringLiteral("Libelle"), QStringLiteral("Formation")}});
    Cle(QStringLiteral("RepertoiresX"), {{QStringLiteral("Libelle"), QStringLiteral("Cassé")}});
    Cle(QStringLiteral("Repertoires"), {{QStringLiteral("Libelle"), QStringLiteral("formation")}});
    TEnvironnementZUB& liste = TEnvironnementZUB::ObtenirInstance();
    const QList<TZUBEnvironnement>& environnements = liste.ListeEnvironnements();
    // The highest number sets the size: 0 to 3 make four entries, with 1 and 2 filled in, so that
    // an index equals its number.
    ASSERT_EQ(environnements.size(), 4);
    EXPECT_EQ(environnements[1].Libelle, QStringLiteral("ENVIRONNEMENT NON DISPONIBLE"));
    EXPECT_EQ(environnements[3].Libelle, QStringLiteral("Formation"));
    // A filler takes up a place in the list but does not count as an existing environment.
    EXPECT_FALSE(liste.Existe(QStringLiteral("1")));
    EXPECT_TRUE(liste.ExisteEnvNonDisponible());
    EXPECT_EQ(liste.IndexEnvironnement(QStringLiteral("3")), 3);
    // The current label "formation" is matched with "Formation" whatever the case, so no dialogue
    // is needed and no answer is queued.
    EXPECT_EQ(liste.ObtenirNumeroEnvParDefaut(true), 3);
    EXPECT_TRUE(Rapport().contains(QStringLiteral("RepertoiresX\" ignorée")));
}

TEST_F(Environnements, SansConfigurationCouranteLePremierEnvironnementEstPrisEtActive)
{
    Cle(QStringLiteral("Repertoires0"), {{QStringLiteral("Libelle"), QStringLiteral("Production")},
                                         {QStringLiteral("WinCommun"), QStringLiteral("C:\\Commun")}});
    Cle(QStringLiteral("Repertoires1"), {{QStringLiteral("Libelle"), QStringLiteral("Essai")}});
    // No bare "Repertoires" key names a current environment here, so the choice is announced in a
    // dialogue that needs its answer ready.
    Scenario->Repondre(mrOk);
    EXPECT_EQ(TEnvironnementZUB::ObtenirInstance().ObtenirNumeroEnvParDefaut(true), 0);
    EXPECT_EQ(Scenario->Dialogues()[0].Message,
              QStringLiteral("L'environnement par défaut n'a pas été identifié. L'environnement nommé \"Production\" a été pris par défaut."));
    // Activating means copying: the chosen environment's values now stand under the bare key, and
    // its number goes into the /CONFIG switch checked below.
    EXPECT_EQ(LireValeur(QStringLiteral("Repertoires"), QStringLiteral("Libelle")), QStringLiteral("Production"));
    EXPECT_EQ(LireValeur(QStringLiteral("Repertoires"), QStringLiteral("WinCommun")), QStringLiteral("C:\\Commun"));
    EXPECT_EQ(ZUBParametre::Lire(QStringLiteral("/CONFIG"), u':'), QStringLiteral("0"));
}

TEST_F(Environnements, UnEnvironnementEcritPerdSesSeparateursFinauxEtSesBooleensSontDesChiffres)
{
    TZUBEnvironnement e;
    e.Numero = QStringLiteral("2");
    // The label ends with a backslash on purpose: it is not a path, so it must keep it while the
    // folder and the server address lose theirs.
    e.Libelle = QStringLiteral("Test\\");
    e.WinProgramme = QStringLiteral("C:\\Programmes\\");
    e.SrvSQLCommuns = QStringLiteral("srv:3306\\");
    e.WinConfigMaj = true;
    TEnvironnementZUB::ObtenirInstance().AffecterEnvironnementBDR(e, true);
    EXPECT_EQ(LireValeur(QStringLiteral("Repertoires2"), QStringLiteral("WinProgramme")), QStringLiteral("C:\\Programmes"));
    // SrvSQLCommuns is stored under another name, WinAdrSrvDonnees.
    EXPECT_EQ(LireValeur(QStringLiteral("Repertoires2"), QStringLiteral("WinAdrSrvDonnees")), QStringLiteral("srv:3306"));
    EXPECT_EQ(LireValeur(QStringLiteral("Repertoires2"), QStringLiteral("Libelle")), QStringLiteral("Test\\"));
    EXPECT_EQ(LireValeur(QStringLiteral("Repertoires2"), QStringLiteral("WinConfigMaj")), QStringLiteral("1"));
    // The environment is found by its WinConfigMaj flag, written as "1" just before; its number 2
    // is returned.
    EXPECT_EQ(NumeroEnvironnementSourceMaj(), 2);
}

TEST_F(Environnements, LaFormeTexteDUneConfiguration)
{
    TConfigRep config;
    config.NumConfig = 4;
    config.WinCommun = QStringLiteral("C:\\Commun");
    config.Libelle = QStringLiteral("Quatre");
    config.WinConfigMaj = true;
    config.SetProgrammeGed(2);
    config.WinAdrSrvDossiers = QStringLiteral("dossiers");
    const QString texte = config.Texte();
    // The text form has 28 fields, empty ones included, so a value is known by its position.
    // Booleans are words here, TRUE at index 12, while the registry holds digits.
    EXPECT_EQ(texte.split(u';').size(), 28);
    EXPECT_EQ(texte.split(u';')[12], QStringLiteral("TRUE"));
    TConfigRep relue;
    relue.SetTexte(texte);
    EXPECT_EQ(relue.Texte(), texte);
    // The dossiers' address is not carried by the text form: "dossiers" was set on the source and
    // is lost on reading back.
    EXPECT_TRUE(relue.WinAdrSrvDossiers.isEmpty());
    // A line that cannot be read loses nothing of the configuration.
    Scenario->Repondre(mrOk);
    relue.SetTexte(QStringLiteral("abc;x"));
    EXPECT_EQ(relue.Texte(), texte);
    EXPECT_EQ(Scenario->Dialogues()[0].Message, QStringLiteral("Erreur lors de la lecture des données de l'environnement !"));
    // A field holding ";" is refused before anything is written.
    relue.Libelle = QStringLiteral("Un;deux");
    // One more ";" would make 29 fields out of 28 when the text is read back.
    EXPECT_THROW(relue.Texte(), EGestion);
    EXPECT_THROW(relue.Enregistrer(false, false), EGestion);
    // The number 4 came through the text form, so this is the key the refused save would have
    // written.
    EXPECT_TRUE(LireValeur(QStringLiteral("Repertoires4"), QStringLiteral("Libelle")).isEmpty());
}

// The connection switches only complete a data-server address: without one, the firm stays on
// files.
TEST_F(Environnements, SansServeurDeDonneesLesCommutateursNeFontPasUneAdresse)
{
    // No data-server address is set, although /CNX and /UUID are both given below.
    TConfigRep config;
    config.WinCommun = QStringLiteral("C:\\Commun");
    const QString clair = Racine.filePath(QStringLiteral("fichiers.cfg"));
    config.Exporter(clair);
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/FICHIERCONFIG=") + clair, QStringLiteral("/CNX=7"),
                                          QStringLiteral("/UUID=abc")});
    ChargerParametrageCommun();
    EXPECT_TRUE(ParametrageCommun().WinAdrSrvDonnees.isEmpty());
}

// The switches go into the data web service's address only: after a MySQL server's host and port
// they would make the port unreadable, on the file road as on the environment road.
TEST_F(Environnements, SeuleLAdresseDuServiceWebRecoitLesCommutateurs)
{
    // For the web address, /CNX=7 becomes cnx=7, /UUID=abc becomes UUID=abc and /TRACER becomes
    // LOG=1, joined after a "?". The host alone and the host with its port come back unchanged.
    const QList<std::pair<QString, QString>> cas = {
        {QStringLiteral("127.0.0.1:3307"), QStringLiteral("127.0.0.1:3307")},
        {QStringLiteral("srv-sql"), QStringLiteral("srv-sql")},
        {QStringLiteral("http://ws.exemple.fr/ws"), QStringLiteral("http://ws.exemple.fr/ws?cnx=7&UUID=abc&LOG=1")}};
    const QString fichier = Racine.filePath(QStringLiteral("serveur.cfg"));
    for (const auto& [adresse, attendue] : cas) {
        TConfigRep config;
        config.WinCommun = QStringLiteral("C:\\Commun");
        config.WinAdrSrvDonnees = adresse;
        config.Exporter(fichier);
        // Without this, an address left by the previous case could hide one that was not loaded.
        ParametrageCommun().Vider();
        ZUBParametre::Initialiser(QStringList{QStringLiteral("/FICHIERCONFIG=") + fichier, QStringLiteral("/CNX=7"),
                                              QStringLiteral("/UUID=abc"), QStringLiteral("/TRACER")});
        ChargerParametrageCommun();
        EXPECT_EQ(ParametrageCommun().WinAdrSrvDonnees, attendue) << adresse.toStdString();
        // The configuration gives no address for the dossiers, so they take the data server's,
        // switches included.
        EXPECT_EQ(ParametrageCommun().WinAdrSrvDossiers, attendue) << adresse.toStdString();
    }
    // The same check on the environment road, where the address comes from the registry and
    // /CONFIG:0 picks the key.
    for (const auto& [adresse, attendue] : {std::pair{QStringLiteral("127.0.0.1:3307"), QStringLiteral("127.0.0.1:3307")},
                                            std::pair{QStringLiteral("http://ws.exemple.fr/ws"), QStringLiteral("http://ws.exemple.fr/ws?cnx=7")}}) {
        Cle(QStringLiteral("Repertoires0"), {{QStringLiteral("Libelle"), QStringLiteral("Production")},
                                             {QStringLiteral("WinAdrSrvDonnees"), adresse}});
        // The key has just been rewritten; freeing the list makes the next loading read it again.
        TEnvironnementZUB::LibererInstance();
        ParametrageCommun().Vider();
        ZUBParametre::Initialiser(QStringList{QStringLiteral("/CONFIG:0"), QStringLiteral("/CNX=7")});
        ChargerParametrageCommun();
        EXPECT_EQ(ParametrageCommun().WinAdrSrvDonnees, attendue) << adresse.toStdString();
    }
}

// The configuration file is read by its mark: UTF-8 with its mark, as it is written now; without
// one, Windows-1252 as older files were, or UTF-8 as one written by hand is; a folder keeps its
// accents every way.
TEST_F(Environnements, LeFichierDeConfigurationEstLuSelonSaMarque)
{
    const QString fichier = Racine.filePath(QStringLiteral("accents.cfg"));
    const QString commun = QStringLiteral("C:\\Société é\\à");
    // The two unmarked forms can be told apart by their bytes: an é is the single byte E9 in
    // Windows-1252, which is not valid UTF-8 before a "t", and the pair C3 A9 in UTF-8.
    for (const QByteArray& octets : {TexteFichierConfiguration({QStringLiteral("RepCommun=") + commun}),
                                     QByteArray("RepCommun=C:\\Soci\xe9t\xe9 \xe9\\\xe0\r\n"),
                                     (QStringLiteral("RepCommun=") + commun + QStringLiteral("\r\n")).toUtf8()}) {
        QFile configuration(fichier);
        ASSERT_TRUE(configuration.open(QIODevice::WriteOnly | QIODevice::Truncate));
        configuration.write(octets);
        // Closed before the loading, so that the bytes are in the file and no longer in the
        // buffer.
        configuration.close();
        ParametrageCommun().Vider();
        ZUBParametre::Initialiser(QStringList{QStringLiteral("/FICHIERCONFIG=") + fichier});
        ChargerParametrageCommun();
        EXPECT_EQ(ParametrageCommun().RepCommun, commun) << octets.toHex().toStdString();
    }
    EXPECT_TRUE(TexteFichierConfiguration({QStringLiteral("A=é")}).startsWith("\xEF\xBB\xBF"));
}

// A run killed while writing the configuration (here by going past a file-size limit in a child
// process) leaves the file as it was: the workstation never loses its configuration to it.
TEST_F(Environnements, UnArretPendantLEcritureLaisseLeFichierDeConfigurationIntact)
{
    TConfigRep config;
    config.WinCommun = QStringLiteral("C:\\Commun");
    const QString fichier = Racine.filePath(QStringLiteral("poste.cfg"));
    // A first complete export gives the reference content that must survive.
    config.Exporter(fichier);
    QFile lecture(fichier);
    ASSERT_TRUE(lecture.open(QIODevice::ReadOnly));
    const QByteArray avant = lecture.readAll();
    lecture.close();

    // Different content, so that a write that went through or stopped halfway would show in the
    // comparison.
    config.WinCommun = QStringLiteral("D:\\Autre commun");
    // The limit is set in a child because the signal ends the whole process that receives it; the
    // tests go on in the parent.
    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        struct rlimit limite {};
        getrlimit(RLIMIT_FSIZE, &limite);
        // Sixteen bytes are fewer than the configuration needs. Writing past the soft limit raises
        // SIGXFSZ, whose default action kills the process.
        limite.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limite);
        try {
            config.Exporter(fichier);
        } catch (...) {
        }
        // Reached only if the export was not killed. _exit skips destructors and exit handlers, so
        // the child neither cleans up the parent's temporary folder nor carries on with the tests.
        _exit(0);
    }
    int etat = 0;
    ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
    // Proves that the child really died while writing; without it, an unchanged file could simply
    // mean that nothing was attempted.
    ASSERT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == SIGXFSZ) << etat;
    ASSERT_TRUE(lecture.open(QIODevice::ReadOnly));
    EXPECT_EQ(lecture.readAll(), avant);
}

TEST_F(Environnements, LesReglagesViennentDUnFichierDeConfigurationClairOuChiffre)
{
    TConfigRep config;
    config.WinProgramme = QStringLiteral("./Programme");
    config.WinCommun = QStringLiteral("C:\\Commun");
    config.WinCompta = QStringLiteral("..\\Donnees");
    config.WinAdrSrvDonnees = QStringLiteral("http://ws.exemple.fr/ws?cnx=42");
    config.WinTemporaire = QStringLiteral("C:\\Temp");
    const QString clair = Racine.filePath(QStringLiteral("connexion.cfg"));
    config.Exporter(clair);
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/FICHIERCONFIG=") + clair, QStringLiteral("/UUID=abc")});
    ChargerParametrageCommun();
    const TParametrageCommun& p = ParametrageCommun();
    EXPECT_EQ(p.RepProgramme, RepertoireExecutable() + QStringLiteral("/Programme"));
    // The ".." is resolved from the program's folder, and the rest of the path keeps its
    // backslash.
    EXPECT_EQ(p.RepCompta, ResoudreCheminRelatif(QStringLiteral("..")) + QStringLiteral("\\Donnees"));
    EXPECT_EQ(p.RepCommun, QStringLiteral("C:\\Commun"));
    // The address already has a "?", so the UUID is added with "&". Its cnx=42 also goes the other
    // way and fills the /CNX switch.
    EXPECT_EQ(p.WinAdrSrvDonnees, QStringLiteral("http://ws.exemple.fr/ws?cnx=42&UUID=abc"));
    EXPECT_EQ(p.WinAdrSrvDossiers, p.WinAdrSrvDonnees);
    EXPECT_EQ(ZUBParametre::Lire(QStringLiteral("/CNX")), QStringLiteral("42"));
    // Never set on this configuration: 2 is what an untouched one gives.
    EXPECT_EQ(p.ProgrammeGed, 2);

    // The same lines, each encrypted with the fixed key, in a file named "autoconfig.zub".
    TStringList lignes;
    lignes.LoadFromFile(clair);
    const QString chiffre = Racine.filePath(QStringLiteral("autoconfig.zub"));
    QFile fichier(chiffre);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    // Lines are encrypted one by one and the line ends stay in clear, so the file can be split
    // before anything is decrypted.
    for (int i = 0; i < lignes.Count(); ++i)
        fichier.write((CryptageAES::Encrypter(QString::fromLatin1(CleAutoConfig), lignes.Strings(i)) + QStringLiteral("\r\n")).toLatin1());
    fichier.close();
    // Emptied so that the values checked below can only come from the encrypted file.
    ParametrageCommun().Vider();
    ZUBParametre::Initialiser(QStringList{QStringLiteral("/FICHIERCONFIG=") + chiffre});
    ChargerParametrageCommun();
    EXPECT_EQ(ParametrageCommun().RepCommun, QStringLiteral("C:\\Commun"));
    EXPECT_EQ(ParametrageCommun().RepTemporaire, QStringLiteral("C:\\Temp"));
}

TEST_F(Environnements, CheminsRelatifsAuProgramme)
{
    const QString programme = RepertoireExecutable() + u'/';
    const QString parent = QFileInfo(RepertoireExecutable()).path();
    // A lone "." gives the folder with its final slash, and ".." the parent without one. So
    // ".\Base" becomes the folder, the slash and "Base", while "..\Commun" keeps its own
    // backslash. Empty and absolute paths are returned as they are.
    const QList<std::pair<QString, QString>> cas = {
        {QString(), QString()}, {QStringLiteral("."), programme}, {QStringLiteral(".\\Base"), programme + QStringLiteral("Base")},
        {QStringLiteral(".."), parent}, {QStringLiteral("..\\Commun"), parent + QStringLiteral("\\Commun")},
        {QStringLiteral("C:\\Absolu"), QStringLiteral("C:\\Absolu")}};
    for (const auto& [chemin, attendu] : cas)
        EXPECT_EQ(ResoudreCheminRelatif(chemin), attendu) << chemin.toStdString();
}

} // namespace
