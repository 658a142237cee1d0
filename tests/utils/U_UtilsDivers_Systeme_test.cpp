#include <Exceptions.h>
#include <Registre.h>
#include <TStringList.h>
#include <U_UtilsDivers.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets an environment variable for one scope.
class VariableTemporaire {
public:
    VariableTemporaire(const char* Nom, const QByteArray& Valeur) : FNom(Nom), FAncienne(qgetenv(Nom)),
        FExistait(qEnvironmentVariableIsSet(Nom))
    {
        qputenv(Nom, Valeur);
    }
    ~VariableTemporaire()
    {
        if (FExistait) qputenv(FNom, FAncienne);
        else qunsetenv(FNom);
    }

private:
    const char* FNom;
    QByteArray FAncienne;
    bool FExistait;
};

void Ecrire(const QString& Chemin, const QByteArray& Contenu)
{
    QFile f(Chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Contenu);
}

TEST(Parametres, URLEtConstantes)
{
    EXPECT_EQ(LireParametreURL("p?a=1&B=2", "b"), "2");
    EXPECT_EQ(LireParametreURL("p?a=1&a=2", "A"), "1");
    EXPECT_EQ(LireParametreURL("p?a=x%20y=z", "a"), "x%20y=z");
    EXPECT_EQ(LireParametreURL("p?a&b=2", "a"), "");
    EXPECT_EQ(LireParametreURL("p?x=1?b=3", "b"), "");
    EXPECT_EQ(LireParametreURL("a=1", "a"), "");
    EXPECT_EQ(CleRegistreGlobal(), "Software\\MELIX-TUVEN\\Global");
    EXPECT_EQ(SeparateurListe(), ";");
}

TEST(Chemins, RepertoireParent)
{
    EXPECT_EQ(ExtraireRepertoireParent("C:\\a\\b\\"), "C:\\a");
    EXPECT_EQ(ExtraireRepertoireParent("C:\\a\\b"), "C:\\a");
    EXPECT_EQ(ExtraireRepertoireParent("C:\\"), "");
    EXPECT_EQ(ExtraireRepertoireParent("fichier"), "");
    EXPECT_EQ(ExtraireRepertoireParent("/tmp/x/"), "/tmp");
    EXPECT_EQ(ExtraireRepertoireParent(""), "");
}

TEST(Chemins, RepertoireExisteEtFichiers)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    EXPECT_TRUE(RepertoireExiste(temp.path(), false));
    EXPECT_FALSE(RepertoireExiste(temp.path() + "/absent", true));
    Ecrire(temp.path() + "/a.txt", "12345");
    Ecrire(temp.path() + "/b.txt", "");
    Ecrire(temp.path() + "/c.csv", "x");
    QDir(temp.path()).mkdir("d.txt");
    EXPECT_FALSE(RepertoireExiste(temp.path() + "/a.txt", true));

    // A relative path is refused unless accepted.
    const QString ancien = QDir::currentPath();
    QDir::setCurrent(temp.path());
    EXPECT_FALSE(RepertoireExiste(".\\d.txt", false));
    EXPECT_TRUE(RepertoireExiste(".\\d.txt", true));
    QDir::setCurrent(ancien);

    EXPECT_EQ(TailleFichier(temp.path() + "/a.txt"), 5);
    EXPECT_EQ(TailleFichier(temp.path() + "/b.txt"), 0);
    EXPECT_THROW(TailleFichier(temp.path() + "/absent.txt"), EInOutError);
    EXPECT_THROW(TailleFichier(temp.path() + "/d.txt"), EInOutError);

    // Folders are not counted.
    EXPECT_EQ(CompterFichiers(temp.path(), "*.txt"), 2);
    EXPECT_EQ(CompterFichiers(temp.path(), "*.doc"), 0);
    EXPECT_TRUE(ObtenirRepertoireTemp().endsWith(u'/'));
}

TEST(Environnement, Developpement)
{
    VariableTemporaire a("MELIX_TEST_VAR", "valeur");
    EXPECT_EQ(DevelopperVariablesEnvironnement("%MELIX_TEST_VAR%\\x"), "valeur\\x");
    EXPECT_EQ(DevelopperVariablesEnvironnement("%melix_test_var%"), "valeur");
    EXPECT_EQ(DevelopperVariablesEnvironnement("  a%MELIX_ABSENT%b  "), "a%MELIX_ABSENT%b");
    EXPECT_EQ(DevelopperVariablesEnvironnement("100%%MELIX_TEST_VAR%"), "100%valeur");
    EXPECT_EQ(DevelopperVariablesEnvironnement("50%"), "50%");

    VariableTemporaire long_("MELIX_TEST_LONG", QByteArray(1100, 'x'));
    EXPECT_EQ(DevelopperVariablesEnvironnement("%MELIX_TEST_LONG%"), "%MELIX_TEST_LONG%");

    VariableTemporaire appdata("APPDATA", "/srv/appdata");
    EXPECT_EQ(RepertoireAppData(), "/srv/appdata");
}

TEST(Registre, RepExe)
{
    QTemporaryDir registre;
    QTemporaryDir installation;
    ASSERT_TRUE(registre.isValid());
    VariableTemporaire dossier("MELIX_REGISTRE", registre.path().toLocal8Bit());
    EXPECT_EQ(ObtenirRepExe(), "");

    RegCle cle;
    ASSERT_EQ(cle.Creer(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Production"), ERROR_SUCCESS);
    const struct {
        QString valeur;
        QString attendu;
    } cas[] = {
        {'"' + installation.path() + '"', installation.path()},
        {installation.path() + "/absent", ""},
        {"relatif", ""},
    };
    for (const auto& c : cas) {
        ASSERT_EQ(cle.EcrireChaine("RepExe", c.valeur), ERROR_SUCCESS);
        EXPECT_EQ(ObtenirRepExe(), c.attendu) << c.valeur.toStdString();
    }
}

TEST(Versions, FichierSansVersion)
{
    QTemporaryDir temp;
    Ecrire(temp.path() + "/f.bin", "x");
    int majeure = 9, mineure = 9, release = 9, construction = 9;
    TDateTime date;
    LireVersionEtDateFichier(majeure, mineure, release, construction, date, temp.path() + "/f.bin");
    EXPECT_EQ(majeure + mineure + release + construction, 0);
    EXPECT_GT(double(date), 40000.0);
    TStringList liste;
    LireInfosVersion(temp.path() + "/f.bin", liste);
    EXPECT_EQ(liste.Count(), 0);
    EXPECT_EQ(ClesVersion().size(), 25);
    EXPECT_EQ(ClesVersion()[8], "DB_C_COMMUN");
    EXPECT_EQ(ClesVersion().last(), "DB_D_REVISION");
}

TEST(Versions, ProgrammeEnCours)
{
    const QString ancienne = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("24.1.2.36");
    int majeure = 0, mineure = 0, release = 0, construction = 0;
    TDateTime date;
    LireVersionEtDateFichier(majeure, mineure, release, construction, date, "");
    EXPECT_EQ(QList<int>({majeure, mineure, release, construction}), QList<int>({24, 1, 2, 36}));
    EXPECT_GT(double(date), 40000.0);
    TStringList liste;
    LireInfosVersion("/proc/self/exe", liste);
    QCoreApplication::setApplicationVersion(ancienne);
    EXPECT_EQ(liste.ToStringList(), (QStringList{"FileVersion=24.1.2.36", "ProductVersion=24.1.2.36"}));
}

} // namespace
