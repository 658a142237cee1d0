// The electronic-signature client: its registry key, the password file it reads and the exit
// code that says the document was sealed, with a fake client that records what it was given.
#include "U_Inkvane.h"

#include "CodePage.h"
#include "Registre.h"
#include "U_Cryptage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class Inkvane : public ::testing::Test {
protected:
    void SetUp() override
    {
        AncienRegistre = qgetenv("MELIX_REGISTRE");
        qputenv("MELIX_REGISTRE", Registre.path().toLocal8Bit());
        QDir().mkpath(Installation.filePath(QStringLiteral("client")));
        QDir().mkpath(Documents.filePath(QStringLiteral("Docs")));
    }
    void TearDown() override { qputenv("MELIX_REGISTRE", AncienRegistre); }

    void Cle(const QString& Session)
    {
        RegCle cle;
        ASSERT_EQ(cle.Creer(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\ZUBSuite\\ZUBInkvane")), ERROR_SUCCESS);
        cle.EcrireChaine(QStringLiteral("RepInstall"), Installation.filePath(QStringLiteral("client")));
        cle.EcrireChaine(QStringLiteral("Session"), Session);
    }

    // The fake client: keeps its arguments, the password file and its rights, ends with Code.
    void Client(int Code)
    {
        const QString chemin = Installation.filePath(QStringLiteral("client/ZUBInkvaneClt.exe"));
        QFile script(chemin);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString trace = Installation.filePath(QStringLiteral("trace"));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.args'\n"
                                    "f=\"$(dirname \"${1#-CHEMIN_REP=}\")/MdpDoc.ini\"\ncp \"$f\" '%1.ini'\nstat -c %a \"$f\" > '%1.droits'\n"
                                    "exit %2\n")
                         .arg(trace, QString::number(Code))
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QByteArray Trace(const char* Suffixe)
    {
        QFile fichier(Installation.filePath(QStringLiteral("trace")) + QString::fromLatin1(Suffixe));
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }

    QTemporaryDir Registre, Installation, Documents;
    QByteArray AncienRegistre;
};

} // namespace

TEST_F(Inkvane, SansCleRienNEstInstalle)
{
    EXPECT_FALSE(ZUBInkvaneInstalle());
    EXPECT_EQ(NumeroSessionZUBInkvane(), 1);
    Cle(QStringLiteral("41"));
    EXPECT_TRUE(ZUBInkvaneInstalle());
    EXPECT_EQ(NumeroSessionZUBInkvane(), 42);
    Cle(QStringLiteral("abc"));
    EXPECT_EQ(NumeroSessionZUBInkvane(), 1);
}

TEST_F(Inkvane, CertificationReussiePuisRefusee)
{
    Cle(QStringLiteral("6"));
    ASSERT_TRUE(ZUBInkvaneInstalle());
    Client(2);
    const QString bilan = Documents.filePath(QStringLiteral("Docs/Bilan.pdf"));
    ASSERT_TRUE(CertifierFichierZUBInkvane(bilan, QString(), QStringLiteral("secours")));

    EXPECT_EQ(Trace(".args"), QStringLiteral("-CHEMIN_REP=%1\n-SESSION=7\n-FORCE_CERTIF=1\n").arg(bilan).toUtf8());
    const QByteArray attendu = CodePage::EncoderAnsi(QStringLiteral("[MDPDOC]\r\nDOC_Bilan.pdf=%1\r\n")
                                                         .arg(CrypterMotDePasse(QStringLiteral("secours"), CleMotDePasseZUBInkvane, false)));
    EXPECT_EQ(Trace(".ini"), attendu);
    EXPECT_EQ(Trace(".droits").trimmed(), "600") << "the scrambled password is readable by its owner only";
    EXPECT_FALSE(QFile::exists(Documents.filePath(QStringLiteral("Docs/MdpDoc.ini")))) << "removed once the client ended";

    Client(1);
    try {
        CertifierFichierZUBInkvane(bilan, QStringLiteral("mdp"), QString());
        FAIL() << "EGestionZUBInkvane attendue";
    } catch (const EGestionZUBInkvane& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ZUBInkvane : erreur lors de la procédure de certification du fichier \"Bilan.pdf\""));
    }
    EXPECT_TRUE(Trace(".ini").contains(CodePage::EncoderAnsi(CrypterMotDePasse(QStringLiteral("mdp"), CleMotDePasseZUBInkvane, false))));
    EXPECT_FALSE(QFile::exists(Documents.filePath(QStringLiteral("Docs/MdpDoc.ini"))));
}

// A path holding quotes and blanks reaches the client as one argument, as it stands.
TEST_F(Inkvane, CheminAvecGuillemetsPasseEntier)
{
    Cle(QStringLiteral("1"));
    ASSERT_TRUE(ZUBInkvaneInstalle());
    Client(2);
    const QString bilan = Documents.filePath(QStringLiteral("Docs/Bilan \" -SESSION=99 \"final.pdf"));
    ASSERT_TRUE(CertifierFichierZUBInkvane(bilan, QStringLiteral("mdp"), QString()));
    EXPECT_EQ(Trace(".args"), QStringLiteral("-CHEMIN_REP=%1\n-SESSION=2\n-FORCE_CERTIF=1\n").arg(bilan).toUtf8());
}
