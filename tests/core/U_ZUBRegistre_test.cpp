/*
 * Covers registry access at two levels, with the keys kept in a temporary folder named by
 * MELIX_REGISTRE. ZUBRegistre reads or writes one string directly, while TRegistre holds a list of
 * typed TValReg values that Charger fills from a key and Enregistrer writes back. RegCle prepares
 * keys, including value types that the upper levels refuse or skip. The conversions between text,
 * integer and Boolean need no registry, so they are tested without the fixture.
 */
#include "U_ZUBRegistre.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ZUBRegistreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDossier.isValid());
        // Must come before a key is opened. A new folder per test means that no value carries over
        // from one test to the next.
        setenv("MELIX_REGISTRE", FDossier.path().toLocal8Bit().constData(), 1);
    }
    // The folder disappears with the fixture, so the variable must not go on pointing at it.
    void TearDown() override { unsetenv("MELIX_REGISTRE"); }

    // Opens the key, creating it if needed; an empty path stands for the root itself. It reports a
    // failure with EXPECT because it returns a value, which the ASSERT macros don't allow.
    static RegCle Cle(const QString& chemin, HKEY racine = HKEY_CURRENT_USER)
    {
        RegCle cle;
        EXPECT_EQ(cle.Creer(racine, chemin), ERROR_SUCCESS);
        return cle;
    }

    QTemporaryDir FDossier;
};

const QString Global = QStringLiteral("Software\\MELIX-TUVEN\\Global");

} // namespace

TEST_F(ZUBRegistreTest, ReadsAndWritesOneStringValue)
{
    // An absent key, like an absent value in an existing key, reads as an empty text without an
    // exception.
    EXPECT_EQ(ZUBRegistre::Lire(HKEY_CURRENT_USER, "Software\\Absente", "Tracer"), "");
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, Global, "Tracer", "1");
    // Key and value names are found whatever their case. The two roots stay apart: the value
    // written for the user is not seen under the machine root.
    EXPECT_EQ(ZUBRegistre::Lire(HKEY_CURRENT_USER, "SOFTWARE\\melix-tuven\\global", "TRACER"), "1");
    EXPECT_EQ(ZUBRegistre::Lire(HKEY_CURRENT_USER, Global, "Autre"), "");
    EXPECT_EQ(ZUBRegistre::Lire(HKEY_LOCAL_MACHINE, Global, "Tracer"), "");
}

TEST_F(ZUBRegistreTest, AbsentKeyReadsTheValueUnderTheRoot)
{
    // Written directly under the root, where Lire looks when the key asked for does not exist.
    Cle("").EcrireChaine("Tracer", "racine");
    EXPECT_EQ(ZUBRegistre::Lire(HKEY_CURRENT_USER, "Software\\Absente", "Tracer"), "racine");
    // The key, once it exists, hides the root's value.
    Cle("Software\\Absente");
    EXPECT_EQ(ZUBRegistre::Lire(HKEY_CURRENT_USER, "Software\\Absente", "Tracer"), "");
}

TEST_F(ZUBRegistreTest, ReadingAValueOfAnotherTypeFails)
{
    Cle(Global).EcrireDword("Tracer", 1);
    try {
        ZUBRegistre::Lire(HKEY_CURRENT_USER, Global, "Tracer");
        // Reached when Lire returns normally. FAIL leaves the test by a return and not by an
        // exception, so the catch below can't mistake it for the expected error.
        FAIL();
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Type de données incorrect pour 'Tracer'");
    }
}

TEST_F(ZUBRegistreTest, WriteFailureIsReported)
{
    // A plain file takes the place of a folder, so "f/sous" can't be created below it and any key
    // access fails.
    QFile fichier(FDossier.filePath("f"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    setenv("MELIX_REGISTRE", FDossier.filePath("f/sous").toLocal8Bit().constData(), 1);
    EXPECT_THROW(ZUBRegistre::Ecrire(HKEY_CURRENT_USER, Global, "Tracer", "1"), ERegistryException);
    // No SetChemin here: the message shows the path that a new TRegistre starts with. Charger
    // reports the failure as EGestionRegistre, where ZUBRegistre throws ERegistryException.
    TRegistre registre;
    try {
        registre.Charger();
        FAIL();
    } catch (const EGestionRegistre& e) {
        EXPECT_EQ(e.Message(), "Imposible d'ouvrir le registre \"Software\\MELIX-TUVEN\" !");
    }
}

TEST(TValReg, TextToBooleanAndInteger)
{
    // True is "1", or "vrai" and "true" in whatever case. The text is neither trimmed nor read as
    // a number, so " 1" and "01" are false.
    const struct {
        const char* texte;
        bool booleen;
    } booleens[] = {{"vrai", true}, {"Vrai", true}, {"TRUE", true}, {"true", true}, {"1", true},
                    {"oui", false}, {" 1", false}, {"01", false}, {"", false}, {"FALSE", false}};
    for (const auto& c : booleens) {
        TValRegString valeur("V", c.texte);
        EXPECT_EQ(valeur.AsBoolean(), c.booleen) << c.texte;
        // Starts from the opposite of the expected result, so a SetAsString that did nothing would
        // fail.
        TValRegBoolean booleen("B", !c.booleen);
        booleen.SetAsString(c.texte);
        EXPECT_EQ(booleen.AsBoolean(), c.booleen) << c.texte;
    }

    // Integers may be written in hexadecimal, with "$" or "0x": "$10" gives 16. A leading blank is
    // accepted here, unlike in the Boolean texts.
    const struct {
        const char* texte;
        int entier;
    } entiers[] = {{"42", 42}, {"-7", -7}, {"$10", 16}, {"0x1F", 31}, {" 5", 5}};
    for (const auto& c : entiers) {
        EXPECT_EQ(TValRegString("V", c.texte).AsInteger(), c.entier) << c.texte;
        TValRegInteger entier("I", 99);
        entier.SetAsString(c.texte);
        EXPECT_EQ(entier.AsInteger(), c.entier) << c.texte;
    }

    try {
        TValRegString("Copies", "abc").AsInteger();
        FAIL();
    } catch (const EGestionRegistre& e) {
        EXPECT_EQ(e.Message(), "La clé de registre \"Copies\" n'est pas une valeur entière correcte !");
    }
    // Reading a bad text as an integer throws, but assigning one to an integer value is silently
    // ignored and the former 3 stays.
    TValRegInteger entier("I", 3);
    entier.SetAsString("abc");
    EXPECT_EQ(entier.AsInteger(), 3);
}

TEST(TValReg, IntegerAndBooleanConversions)
{
    // The result follows the low byte of the integer: 256 is 0x100, whose low byte is 0, hence
    // false, while 257 ends in 1 and is true. -256 ends in a zero byte too.
    const struct {
        int entier;
        bool booleen;
    } cas[] = {{0, false}, {1, true}, {2, true}, {255, true}, {256, false}, {257, true}, {-256, false}};
    for (const auto& c : cas) {
        EXPECT_EQ(TValRegInteger("I", c.entier).AsBoolean(), c.booleen) << c.entier;
        TValRegBoolean booleen("B", !c.booleen);
        booleen.SetAsInteger(c.entier);
        EXPECT_EQ(booleen.AsBoolean(), c.booleen) << c.entier;
    }
    TValRegString texte("S", "");
    texte.SetAsBoolean(true);
    EXPECT_EQ(texte.AsString(), "TRUE");
    texte.SetAsInteger(-12);
    EXPECT_EQ(texte.AsString(), "-12");
    TValRegBoolean booleen("B", true);
    EXPECT_EQ(booleen.AsString(), "TRUE");
    EXPECT_EQ(booleen.AsInteger(), 1);
}

TEST_F(ZUBRegistreTest, ChampCreatesOnceWhateverTheDefault)
{
    TRegistre registre;
    // The type of the default decides the type of the value created. Later calls with the same
    // name return that same object, whatever default they bring, so its type and content don't
    // change.
    TValReg* copies = registre.Champ("Copies", 1);
    ASSERT_NE(dynamic_cast<TValRegInteger*>(copies), nullptr);
    EXPECT_EQ(copies->AsInteger(), 1);
    EXPECT_EQ(registre.Champ("Copies", "texte"), copies);
    EXPECT_EQ(registre.Champ("Copies", true), copies);
    EXPECT_NE(dynamic_cast<TValRegString*>(registre.Champ("Imprimante", "PDF")), nullptr);
    EXPECT_NE(dynamic_cast<TValRegBoolean*>(registre.Champ("Apercu", false)), nullptr);
    EXPECT_TRUE(registre.Existe("Copies"));
    // Names in the list are case-sensitive, unlike the names that ZUBRegistre looks up.
    EXPECT_FALSE(registre.Existe("copies"));
    EXPECT_EQ(registre.Count(), 3);
}

TEST_F(ZUBRegistreTest, SavedValuesComeBackTypedAndOthersStay)
{
    // Values that the saving TRegistre does not know. Enregistrer must leave them in the key, and
    // the later load shows which types it can take.
    RegCle cle = Cle("Software\\MELIX-TUVEN\\Impression");
    cle.EcrireChaine("Conservee", "oui");
    cle.EcrireChaine("Chemin", "%TEMP%", REG_EXPAND_SZ);
    cle.EcrireQword("Grand", 5);

    TRegistre registre;
    registre.SetChemin("Software\\MELIX-TUVEN\\Impression");
    registre.Champ("Copies", 1)->SetAsInteger(3);
    registre.Champ("Imprimante", "PDF");
    registre.Champ("Apercu", false)->SetAsBoolean(true);
    registre.Enregistrer();

    TRegistre relu;
    relu.SetChemin("Software\\MELIX-TUVEN\\Impression");
    // Present before the load and absent from the key; Charger empties the list first, so it must
    // be gone. The four values left are Conservee, Copies, Imprimante and Apercu.
    relu.Champ("Ancienne", "x");
    relu.Charger();
    // Expandable and 64-bit values are skipped; the Boolean is an integer now.
    ASSERT_EQ(relu.Count(), 4);
    EXPECT_FALSE(relu.Existe("Ancienne"));
    EXPECT_EQ(relu.Valeur(0)->Nom(), "Conservee");
    EXPECT_NE(dynamic_cast<TValRegString*>(relu.Valeur(0)), nullptr);
    // The default 0 is not used, as the loaded value 3 already exists under that name.
    EXPECT_EQ(relu.Champ("Copies", 0)->AsInteger(), 3);
    EXPECT_NE(dynamic_cast<TValRegInteger*>(relu.Champ("Copies", 0)), nullptr);
    EXPECT_EQ(relu.Champ("Imprimante", "")->AsString(), "PDF");
    TValReg* apercu = relu.Champ("Apercu", false);
    EXPECT_NE(dynamic_cast<TValRegInteger*>(apercu), nullptr);
    EXPECT_TRUE(apercu->AsBoolean());
}

TEST_F(ZUBRegistreTest, BinaryValueStopsTheLoad)
{
    // Values load in the order they were written here. Octets throws, so Premier is already in the
    // list and Dernier is not reached; nothing is rolled back. The ERegistryException passes
    // through Charger as it is, unlike the failure to open a key.
    RegCle cle = Cle("Software\\MELIX-TUVEN");
    cle.EcrireChaine("Premier", "a");
    cle.EcrireBinaire("Octets", QByteArray(4, '\0'));
    cle.EcrireChaine("Dernier", "b");
    TRegistre registre;
    EXPECT_THROW(registre.Charger(), ERegistryException);
    EXPECT_TRUE(registre.Existe("Premier"));
    EXPECT_FALSE(registre.Existe("Dernier"));
}
