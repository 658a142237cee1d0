/*
 * Checks the version record of a program, its text formats and the MD5 of texts. The running
 * program's version is read from the application's version text, which is shared by the whole
 * process, so each test that sets it does so through a guard object that puts the old one back. A
 * file other than the program itself has no version and gives a fixed text instead.
 */
#include "U_ZUBVersionFichier.h"

#include "U_ZUBException.h"
#include "U_ZUBHachage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

// Sets the running program's version for one test.
class VersionProgramme {
public:
    // The old version is saved in the initializer list, before the body overwrites it.
    explicit VersionProgramme(const QString& version) : FAncienne(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(version);
    }
    // Runs even when an ASSERT leaves the test early, so later tests do not see this version.
    ~VersionProgramme() { QCoreApplication::setApplicationVersion(FAncienne); }

private:
    QString FAncienne;
};

} // namespace

TEST(ZUBVersionFichier, Formats)
{
    const TZUBEnregVersionFichier v{24, 0, 0, 36};
    // The shortest format leaves the minor number unpadded, "24.0"; the others pad it to two
    // digits.
    const struct {
        TZUBFormatVersionFichier format;
        const char* texte;
    } cas[] = {
        {zubfvfMajMin, "24.0"},
        {zubfvfMajMinSsVer, "24.00.00"},
        {zubfvfMajMinSsVerConstr, "24.00.00.36"},
        {zubfvfMajMinEtConstr, "24.00 Construction 36"},
        {zubfvfMajMinSsVerEtConstr, "24.00.00 Construction 36"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBVersionFichier::FormaterEnreg(v, c.format), c.texte);
    // Two digits is a minimum width: 123 and 65535 are not cut.
    EXPECT_EQ(ZUBVersionFichier::FormaterEnreg({3, 123, 7, 65535}, zubfvfMajMinSsVerConstr), "3.123.07.65535");
    try {
        ZUBVersionFichier::FormaterEnreg(v, TZUBFormatVersionFichier(5));
        FAIL();
    } catch (const EZUBException& e) {
        EXPECT_EQ(e.Fonction(), "ZUBVersionFichierFormaterEnreg()");
        EXPECT_EQ(e.Details(), QString::fromUtf8("Le formatage demandé est invalide"));
    }
}

TEST(ZUBVersionFichier, RunningProgramCarriesTheVersionItSets)
{
    // Starts with other numbers, so that a match can only come from the call.
    TZUBEnregVersionFichier v{1, 2, 3, 4};
    {
        VersionProgramme version("24.0.0.36");
        ASSERT_TRUE(ZUBVersionFichier::Obtenir(v));
        EXPECT_EQ(v, (TZUBEnregVersionFichier{24, 0, 0, 36}));
        EXPECT_EQ(ZUBVersionFichier::ObtenirChaine(zubfvfMajMinSsVerEtConstr), "24.00.00 Construction 36");
        EXPECT_FALSE(ZUBVersionFichier::EstVersionAlpha());
        // The program's own file, by any of its names.
        const QString programme = QFile::symLinkTarget("/proc/self/exe");
        EXPECT_EQ(ZUBVersionFichier::ObtenirChaineDepuisFichier(programme, zubfvfMajMin), "24.0");
        EXPECT_EQ(ZUBVersionFichier::ObtenirChaineDepuisFichier("/proc/self/exe", zubfvfMajMin), "24.0");
        QTemporaryFile autre;
        ASSERT_TRUE(autre.open());
        // Filled again so that the failed read visibly resets the record.
        v = {1, 2, 3, 4};
        EXPECT_FALSE(ZUBVersionFichier::ObtenirDepuisFichier(autre.fileName(), v));
        EXPECT_EQ(v, ZUBVersionFichier::ObtenirNouvEnreg());
        EXPECT_EQ(ZUBVersionFichier::ObtenirChaineDepuisFichier(autre.fileName(), zubfvfMajMin), "<Pas de version>");
    }
    const struct {
        const char* texte;
        bool presente;
        // A suffix after the number marks an alpha, and one number is enough. A leading letter, a
        // part as large as 70000 or a fifth part makes the whole version absent.
        bool alpha;
    } cas[] = {{"24.1-alpha", true, true}, {"24", true, false}, {"", false, false},
               {"v24", false, false},      {"70000.0", false, false}, {"1.2.3.4.5", false, false}};
    for (const auto& c : cas) {
        VersionProgramme version(c.texte);
        EXPECT_EQ(ZUBVersionFichier::Obtenir(v), c.presente) << c.texte;
        EXPECT_EQ(ZUBVersionFichier::EstVersionAlpha(), c.alpha) << c.texte;
        if (!c.presente) {
            EXPECT_EQ(ZUBVersionFichier::ObtenirChaine(zubfvfMajMin), "<Pas de version>");
        }
    }
}

TEST(ZUBHachage, Md5OfTexts)
{
    EXPECT_EQ(ZUBHachage::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ZUBHachage::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // MD5 works on bytes, and é has different bytes in ANSI and UTF-8, so this value pins the
    // encoding.
    EXPECT_EQ(ZUBHachage::MD5(QString::fromUtf8("é")), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
}
