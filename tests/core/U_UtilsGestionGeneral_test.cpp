/*
 * Checks accounting helpers: error messages, account classification, document references, password
 * parameters, the choice of a client library and the RIB key. Most are plain functions tested from
 * tables. The library choice also depends on the program's parameters, held globally by
 * ZUBParametre, and on files present on disk, so its fixture builds a temporary folder and resets
 * the parameters after each test.
 */
#include <Exceptions.h>
#include <U_Cryptage.h>
#include <U_UtilsGestionGeneral.h>
#include <U_ZUBParametre.h>
#include <U_ZUBSysteme.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ErreurEcriture, Messages)
{
    EXPECT_EQ(MessageErreurEcriture(eeOk), "");
    EXPECT_EQ(MessageErreurEcriture(eeFichier), "Erreur lors de l'écriture sur disque !");
    EXPECT_EQ(MessageErreurEcriture(eeJnlACptC), "Compte client dans un journal d'achat ! ");
    EXPECT_EQ(MessageErreurEcriture(eeSupN), "Passage d'écriture en N+1 !");
    EXPECT_EQ(MessageErreurEcriture(eeCptSurpervise), "Compte supervisé mais collaborateur non superviseur!");
    EXPECT_EQ(MessageErreurEcriture(eeCptInterdit), "Creation de compte interdit avec le profil de sécurité !");
    // Pins the last code, so that 25 below is the first value past the end; values outside the
    // list give an empty message.
    EXPECT_EQ(eeCptInterdit, 24);
    EXPECT_EQ(MessageErreurEcriture(static_cast<TErreurEcriture>(25)), "");
    EXPECT_EQ(MessageErreurEcriture(static_cast<TErreurEcriture>(-1)), "");
}

TEST(Comptes, Types)
{
    // The checks are independent: "C" is a third-party type but too short to be valid, and "6"
    // counts as HT without being valid. The C and F prefixes must be upper case, so "c1" is type
    // G.
    const struct {
        const char* compte;
        char type;
        bool valide, immo, ht;
    } cas[] = {
        {"", 'G', false, false, false},       {"C", 'C', false, false, false},
        {"CDUPONT", 'C', true, false, false}, {"F001", 'F', true, false, false},
        {"401000", 'G', true, false, false},  {"2154", 'G', true, true, true},
        {"28", 'G', true, false, false},      {"44566", 'G', true, false, false},
        {"48870", 'G', true, false, true},    {"706", 'G', true, false, true},
        {"6", 'G', false, false, true},       {"c1", 'G', false, false, false},
        {"X1", 'G', false, false, false},
    };
    for (const auto& c : cas) {
        const QString compte = QString::fromUtf8(c.compte);
        EXPECT_EQ(TypeCompte(compte), QChar(c.type)) << c.compte;
        EXPECT_EQ(EstCompteTiers(compte), c.type != 'G') << c.compte;
        EXPECT_EQ(EstNumeroCompteValide(compte), c.valide) << c.compte;
        EXPECT_EQ(EstCompteImmobilisation(compte), c.immo) << c.compte;
        EXPECT_EQ(EstCompteHT(compte), c.ht) << c.compte;
    }
    EXPECT_TRUE(EstCompte4886Ou4887("4886"));
    EXPECT_FALSE(EstCompte4886Ou4887("488"));
    // The prefix comes first: an empty one matches any text, and case counts.
    EXPECT_TRUE(CommencePar("", "x"));
    EXPECT_FALSE(CommencePar("a", "Abc"));
}

TEST(Comptes, Analytique)
{
    // Level 0 is never analytic. Otherwise the first digit picks the flag: the first flag for 6,
    // the third for 7, the second for the other accounts tried below, and none for 9, 0 or an
    // empty account.
    EXPECT_FALSE(EstCompteAnalytique("601", 0, true, true, true));
    EXPECT_FALSE(EstCompteAnalytique("", 1, true, true, true));
    EXPECT_TRUE(EstCompteAnalytique("601", 1, true, false, false));
    EXPECT_FALSE(EstCompteAnalytique("601", 1, false, true, true));
    EXPECT_TRUE(EstCompteAnalytique("706", 2, false, false, true));
    for (const char* autre : {"1", "512", "8", "C1", "F1"})
        EXPECT_TRUE(EstCompteAnalytique(autre, 1, false, true, false)) << autre;
    EXPECT_FALSE(EstCompteAnalytique("9", 1, true, true, true));
    EXPECT_FALSE(EstCompteAnalytique("0", 1, true, true, true));
    EXPECT_FALSE(EstNiveauAnalytiqueActif(-1));
}

TEST(References, GEDEtPaniere)
{
    EXPECT_EQ(ObtenirIdGED("GED;42"), 42);
    EXPECT_EQ(ObtenirIdGED("GED;abc"), -1);
    EXPECT_EQ(ObtenirIdGED("GED;"), -1);
    EXPECT_EQ(ObtenirIdGED("PANIERE;5"), -1);
    EXPECT_EQ(ObtenirIdGED("ged;5"), -1);
    EXPECT_EQ(ObtenirIdPaniere("PANIERE;7"), 7);
    // The number does not fit a 32-bit int, which gives -1 like any unreadable reference.
    EXPECT_EQ(ObtenirIdPaniere("PANIERE;99999999999"), -1);
    EXPECT_EQ(ObtenirIdPaniere("GED;7"), -1);
    // The first argument decides whether the GED reference counts: when true it wins over the
    // other one, when false it is ignored, even if valid.
    EXPECT_EQ(TypeReferenceDocument(true, "GED;1", "PANIERE;2"), 1);
    EXPECT_EQ(TypeReferenceDocument(false, "GED;1", "PANIERE;2"), 2);
    EXPECT_EQ(TypeReferenceDocument(false, "GED;1", "x"), 0);
}

TEST(MotDePasse, Parametre)
{
    QString resultat;
    // The stored form is passed on as it is; with false, the password is decoded first and put in
    // lower case.
    ParametreMotDePasse("#abc", true, resultat);
    EXPECT_EQ(resultat, "-PASSCRYPTE=\"#abc\"");
    ParametreMotDePasse(CrypterMotDePasse("SeCreT", CleCryptageMotDePasse, false), false, resultat);
    EXPECT_EQ(resultat, "-PASS=\"secret\"");
    ParametreMotDePasse("Clair", false, resultat);
    EXPECT_EQ(resultat, "-PASS=\"clair\"");
}

class ChoixBibliotheque : public ::testing::Test {
protected:
    void TearDown() override { ZUBParametre::Finaliser(); }
    // An empty file is enough, since the choice only looks for its presence.
    void Creer(const QString& SousDossier)
    {
        const QString dossier = Temp.path() + "/UqaClientCOM" + SousDossier;
        ASSERT_TRUE(QDir().mkpath(dossier));
        QFile f(dossier + "/ZUBUqaClientCOM.dll");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString Attendu(const QString& SousDossier) const
    {
        // The result is compared as text, so the part added to the folder must use backslashes.
        return Temp.path() + "\\UqaClientCOM" + SousDossier + "\\ZUBUqaClientCOM.dll";
    }
    QTemporaryDir Temp;
};

TEST_F(ChoixBibliotheque, ForceeOuSelonLeProgramme)
{
    // This program is neither the accounting nor the payroll program.
    ZUBParametre::Initialiser(QStringList{});
    // The order of these steps matters: each file added takes precedence over the earlier ones,
    // from the root to Payvane to Ledvane.
    EXPECT_EQ(ChoisirUqaClientCOM(Temp.path()), "");
    Creer("");
    EXPECT_EQ(ChoisirUqaClientCOM(Temp.path()), Attendu(""));
    Creer("/Payvane");
    EXPECT_EQ(ChoisirUqaClientCOM(Temp.path()), Attendu("\\Payvane"));
    Creer("/Ledvane");
    EXPECT_EQ(ChoisirUqaClientCOM(Temp.path()), Attendu("\\Ledvane"));

    // A forced module overrides that precedence, although all three files now exist.
    ZUBParametre::Initialiser(QStringList{"/FORCE_CHOIX_MODULE=D"});
    EXPECT_EQ(ChoisirUqaClientCOM(Temp.path()), Attendu(""));
    ZUBParametre::Initialiser(QStringList{"/FORCE_CHOIX_MODULE=P"});
    EXPECT_EQ(ChoisirUqaClientCOM(Temp.path()), Attendu("\\Payvane"));
}

TEST_F(ChoixBibliotheque, ForceeAbsenteRetombeSurLeNomDuProgramme)
{
    Creer("");
    Creer("/Ledvane");
    ZUBParametre::Initialiser(QStringList{"/FORCE_CHOIX_MODULE=P"});
    // Payvane is forced but has no file, so the usual choice applies.
    EXPECT_EQ(ChoisirUqaClientCOM(Temp.path()), Attendu("\\Ledvane"));

    QStringList enregistres;
    TEnregistrerAssembly ancien =
        DefinirEnregistrementAssembly([&enregistres](const QString& f) { enregistres << f; });
    ChargerUqaClientCOM(Temp.path());
    // No library is found in this folder, so nothing is registered and the list keeps one entry.
    ChargerUqaClientCOM(Temp.path() + "/absent");
    // The previous function must be put back: the lambda refers to a local list that ends with
    // this test.
    DefinirEnregistrementAssembly(ancien);
    EXPECT_EQ(enregistres, QStringList{Attendu("\\Ledvane")});
}

TEST(CleRIB, RenduDansCle)
{
    QString cle = "xx";
    // This overload overwrites the caller's text, hence the starting "xx", and must agree with the
    // one that returns the key.
    CalculerCleRIB("30003", "01234", "00012345678", cle);
    EXPECT_EQ(cle, CalculerCleRIB("30003", "01234", "00012345678"));
    EXPECT_EQ(cle.size(), 2);
    EXPECT_THROW(CalculerCleRIB("3000!", "01234", "1", cle), Exception);
}

} // namespace
