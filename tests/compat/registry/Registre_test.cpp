#include "Registre.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every test gets its own registry folder.
class Registre : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDossier.isValid());
        setenv("MELIX_REGISTRE", FDossier.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override { unsetenv("MELIX_REGISTRE"); }

    RegCle Creer(const QString& chemin, HKEY racine = HKEY_CURRENT_USER)
    {
        RegCle cle;
        EXPECT_EQ(cle.Creer(racine, chemin), ERROR_SUCCESS);
        return cle;
    }

    QTemporaryDir FDossier;
};

// Runs `corps` in a child process and returns its exit code.
template <class F>
int dansUnProcessus(F corps)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(corps());
    int statut = 0;
    waitpid(pid, &statut, 0);
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

} // namespace

TEST_F(Registre, TypedValuesSurviveReopeningAndAnotherProcess)
{
    const QList<QPair<QString, RegValeur>> valeurs = {
        {"Texte", RegValeur::Chaine(QString::fromUtf8("Dossier été €"))},
        {"Etendu", RegValeur::Chaine("%TEMP%\\x", REG_EXPAND_SZ)},
        {"Entier", RegValeur::Dword(0xFFFFFFFFu)},
        {"Grand", RegValeur::Qword(0x8000000000000001ull)},
        {"Octets", RegValeur::Binaire(QByteArray("\x00\x01\xFF", 3))},
        {"Vide", RegValeur::Binaire(QByteArray())},
        {"Liste", RegValeur::MultiChaine({"un", "", "trois"})},
        {"", RegValeur::Chaine("valeur par défaut")},
    };
    // Written by another process, read back here through a fresh key.
    const int code = dansUnProcessus([&] {
        RegCle cle;
        if (cle.Creer(HKEY_CURRENT_USER, "Software\\MELIX-TUVEN\\Global") != ERROR_SUCCESS)
            return 1;
        for (const auto& [nom, valeur] : valeurs)
            if (cle.Ecrire(nom, valeur) != ERROR_SUCCESS)
                return 2;
        return 0;
    });
    ASSERT_EQ(code, 0);
    RegCle cle;
    ASSERT_EQ(cle.Ouvrir(HKEY_CURRENT_USER, "Software\\MELIX-TUVEN\\Global"), ERROR_SUCCESS);
    for (const auto& [nom, attendue] : valeurs) {
        RegValeur lue;
        ASSERT_EQ(cle.Lire(nom, lue), ERROR_SUCCESS) << nom.toStdString();
        EXPECT_EQ(lue, attendue) << nom.toStdString();
    }
}

TEST_F(Registre, KeysAndValueNamesIgnoreLetterCaseAndKeepTheirFirstSpelling)
{
    RegCle cle = Creer("Software\\MELIX-TUVEN\\Global");
    ASSERT_EQ(cle.EcrireChaine("Tracer", "1"), ERROR_SUCCESS);
    ASSERT_EQ(cle.EcrireChaine("TRACER", "0"), ERROR_SUCCESS);

    RegCle autre;
    ASSERT_EQ(autre.Ouvrir(HKEY_CURRENT_USER, "\\software\\melix-tuven\\GLOBAL\\"), ERROR_SUCCESS);
    EXPECT_EQ(autre.Chemin(), "Software\\MELIX-TUVEN\\Global");
    QString valeur;
    EXPECT_EQ(autre.LireChaine("tracer", valeur), ERROR_SUCCESS);
    EXPECT_EQ(valeur, "0");
    QStringList noms;
    ASSERT_EQ(autre.ListerValeurs(noms), ERROR_SUCCESS);
    EXPECT_EQ(noms, QStringList{"Tracer"});

    // Accented letters fold too, as on Windows.
    Creer(QString::fromUtf8("Software\\Éditions"));
    EXPECT_EQ(autre.Ouvrir(HKEY_CURRENT_USER, QString::fromUtf8("SOFTWARE\\éditions")), ERROR_SUCCESS);
}

TEST_F(Registre, EnumeratesValuesInCreationOrderAndSubkeysByName)
{
    RegCle cle = Creer("Software\\Test");
    for (const char* nom : {"Zeta", "alpha", "Milieu"})
        ASSERT_EQ(cle.EcrireDword(nom, 1), ERROR_SUCCESS);
    // Rewriting with another type keeps the place.
    ASSERT_EQ(cle.EcrireChaine("zeta", "texte"), ERROR_SUCCESS);
    for (const char* nom : {"b", "C", "a"})
        Creer(QString("Software\\Test\\") + nom);
    Creer("Software\\Test\\b\\petit-enfant");

    QStringList valeurs, sousCles;
    ASSERT_EQ(cle.ListerValeurs(valeurs), ERROR_SUCCESS);
    ASSERT_EQ(cle.ListerSousCles(sousCles), ERROR_SUCCESS);
    EXPECT_EQ(valeurs, (QStringList{"Zeta", "alpha", "Milieu"}));
    EXPECT_EQ(sousCles, (QStringList{"a", "b", "C"}));
    RegType type = REG_NONE;
    EXPECT_EQ(cle.Type("ZETA", type), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
}

TEST_F(Registre, DeletesValuesKeysAndTrees)
{
    RegCle racine = Creer("A");
    RegCle b = Creer("A\\B");
    Creer("A\\B\\C\\D");
    RegCle voisine = Creer("A\\BC");
    ASSERT_EQ(b.EcrireDword("v", 1), ERROR_SUCCESS);
    ASSERT_EQ(voisine.EcrireDword("v", 2), ERROR_SUCCESS);

    EXPECT_EQ(b.SupprimerValeur("V"), ERROR_SUCCESS);
    EXPECT_EQ(b.SupprimerValeur("V"), ERROR_FILE_NOT_FOUND);
    // A key with subkeys is not deleted on its own.
    EXPECT_EQ(racine.SupprimerSousCle("B"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(racine.SupprimerSousCle("B\\C\\D"), ERROR_SUCCESS);
    EXPECT_EQ(racine.SupprimerArbre("b"), ERROR_SUCCESS);
    EXPECT_EQ(racine.SupprimerArbre("b"), ERROR_FILE_NOT_FOUND);

    // The handle on the deleted key says so; the key whose name only begins
    // like it is untouched.
    EXPECT_EQ(b.EcrireDword("v", 1), ERROR_KEY_DELETED);
    RegCle cle;
    EXPECT_EQ(cle.Ouvrir(HKEY_CURRENT_USER, "A\\B\\C"), ERROR_FILE_NOT_FOUND);
    std::uint32_t n = 0;
    EXPECT_EQ(voisine.LireDword("v", n), ERROR_SUCCESS);
    EXPECT_EQ(n, 2u);

    // An empty subpath empties the key and keeps it.
    ASSERT_EQ(racine.EcrireDword("w", 3), ERROR_SUCCESS);
    EXPECT_EQ(racine.SupprimerArbre(""), ERROR_SUCCESS);
    QStringList noms;
    EXPECT_EQ(racine.ListerSousCles(noms), ERROR_SUCCESS);
    EXPECT_TRUE(noms.isEmpty());
    EXPECT_EQ(racine.ListerValeurs(noms), ERROR_SUCCESS);
    EXPECT_TRUE(noms.isEmpty());
}

TEST_F(Registre, ReturnCodes)
{
    RegCle ecriture = Creer("K");
    ASSERT_EQ(ecriture.EcrireDword("n", 5), ERROR_SUCCESS);
    RegCle lecture;
    ASSERT_EQ(lecture.Ouvrir(HKEY_CURRENT_USER, "K", RegAcces::Lecture), ERROR_SUCCESS);
    RegCle fermee;
    RegCle cle;
    QString texte;
    QByteArray octets;
    std::uint64_t q = 0;

    struct Cas {
        const char* quoi;
        LSTATUS obtenu;
        LSTATUS attendu;
    };
    const Cas cas[] = {
        {"missing key", cle.Ouvrir(HKEY_CURRENT_USER, "Absente"), ERROR_FILE_NOT_FOUND},
        {"empty component", cle.Creer(HKEY_CURRENT_USER, "a\\\\b"), ERROR_INVALID_PARAMETER},
        {"component too long", cle.Creer(HKEY_CURRENT_USER, QString(256, 'x')), ERROR_INVALID_PARAMETER},
        {"write through read-only key", lecture.EcrireDword("n", 1), ERROR_ACCESS_DENIED},
        {"delete through read-only key", lecture.SupprimerValeur("n"), ERROR_ACCESS_DENIED},
        {"missing value", lecture.LireChaine("absente", texte), ERROR_FILE_NOT_FOUND},
        {"text read of an integer", lecture.LireChaine("n", texte), ERROR_UNSUPPORTED_TYPE},
        {"binary read of an integer", lecture.LireBinaire("n", octets), ERROR_UNSUPPORTED_TYPE},
        {"qword read of a dword", lecture.LireQword("n", q), ERROR_UNSUPPORTED_TYPE},
        {"closed key", fermee.EcrireDword("n", 1), ERROR_INVALID_HANDLE},
        {"root itself", cle.Ouvrir(HKEY_CURRENT_USER, ""), ERROR_SUCCESS},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(c.obtenu, c.attendu) << c.quoi;
}

TEST_F(Registre, RootsAreSeparateFilesInTheConfiguredFolder)
{
    Creer("Commun", HKEY_LOCAL_MACHINE).EcrireChaine("MSIX", "OUI");
    RegCle cle;
    EXPECT_EQ(cle.Ouvrir(HKEY_CURRENT_USER, "Commun"), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(QFile::exists(FDossier.filePath("HKEY_LOCAL_MACHINE.db")));
    EXPECT_EQ(RegFichier(HKEY_CURRENT_USER), FDossier.filePath("HKEY_CURRENT_USER.db"));
}

TEST_F(Registre, FolderThatCannotBeCreatedIsReported)
{
    QFile fichier(FDossier.filePath("fichier"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    setenv("MELIX_REGISTRE", FDossier.filePath("fichier/sous").toLocal8Bit().constData(), 1);
    RegCle cle;
    EXPECT_EQ(cle.Creer(HKEY_CURRENT_USER, "K"), ERROR_CANTOPEN);
    EXPECT_FALSE(cle.EstOuverte());
}

TEST_F(Registre, DamagedFileIsReported)
{
    QFile fichier(RegFichier(HKEY_CURRENT_USER));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(QByteArray(4096, 'x'));
    fichier.close();
    RegCle cle;
    EXPECT_EQ(cle.Creer(HKEY_CURRENT_USER, "K"), ERROR_BADDB);
    EXPECT_EQ(cle.Ouvrir(HKEY_CURRENT_USER, "K"), ERROR_BADDB);
    // The other root is a file of its own.
    EXPECT_EQ(cle.Creer(HKEY_LOCAL_MACHINE, "K"), ERROR_SUCCESS);
}

TEST_F(Registre, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int Valeurs = 150;
    auto ecrivain = [](const char* prefixe) {
        return [prefixe] {
            for (int i = 0; i < Valeurs; ++i) {
                // Each write through its own opening, as the helpers do, and
                // keys created by both writers at once.
                RegCle cle;
                if (cle.Creer(HKEY_CURRENT_USER, QString("Partage\\Sous%1").arg(i % 5)) != ERROR_SUCCESS)
                    return 1;
                if (cle.EcrireDword(QString("%1%2").arg(prefixe, QString::number(i)), std::uint32_t(i)) != ERROR_SUCCESS)
                    return 2;
            }
            return 0;
        };
    };
    const pid_t premier = fork();
    if (premier == 0)
        _exit(ecrivain("a")());
    const int second = ecrivain("b")();
    int statut = 0;
    waitpid(premier, &statut, 0);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0);
    EXPECT_EQ(second, 0);

    int total = 0;
    for (int k = 0; k < 5; ++k) {
        RegCle cle;
        ASSERT_EQ(cle.Ouvrir(HKEY_CURRENT_USER, QString("Partage\\Sous%1").arg(k)), ERROR_SUCCESS);
        QStringList noms;
        ASSERT_EQ(cle.ListerValeurs(noms), ERROR_SUCCESS);
        total += int(noms.size());
    }
    EXPECT_EQ(total, 2 * Valeurs);
    RegCle partage;
    ASSERT_EQ(partage.Ouvrir(HKEY_CURRENT_USER, "Partage"), ERROR_SUCCESS);
    QStringList sousCles;
    ASSERT_EQ(partage.ListerSousCles(sousCles), ERROR_SUCCESS);
    EXPECT_EQ(sousCles.size(), 5);
}
