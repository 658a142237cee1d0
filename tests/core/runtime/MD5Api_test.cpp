/*
 * Checks the MD5 of a file, returned as lowercase hexadecimal text, against known digests, or
 * against Qt's own hash for a content too long to list. A file that cannot be read must raise
 * EInOutError, because an empty file has a valid digest of its own and the two must stay distinct.
 */
#include "Exceptions.h"
#include "MD5Api.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString ecrireDans(const QTemporaryDir& dossier, const QString& nom, const QByteArray& contenu)
{
    const QString chemin = dossier.filePath(nom);
    QFile f(chemin);
    // EXPECT is used because ASSERT needs a function returning void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is closed when f goes out of scope, which flushes the content before the caller
    // uses the path.
    f.write(contenu);
    return chemin;
}

} // namespace

TEST(MD5Api, DigestsOfKnownContents)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const struct {
        QByteArray contenu;
        const char* attendu;
    } cas[] = {
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {QByteArray(3 * 1024 * 1024 + 7, 'x'), nullptr}, // several read blocks
    };
    for (const auto& c : cas) {
        const QString chemin = ecrireDans(dossier, QStringLiteral("f.bin"), c.contenu);
        const QString attendu = c.attendu
            ? QString::fromLatin1(c.attendu)
            : QString::fromLatin1(QCryptographicHash::hash(c.contenu, QCryptographicHash::Md5).toHex());
        EXPECT_EQ(MD5FichierHexa(chemin), attendu) << c.contenu.size();
    }
}

TEST(MD5Api, UnreadableFileIsAnErrorNotAnEmptyDigest)
{
    QTemporaryDir dossier;
    EXPECT_THROW(MD5FichierHexa(dossier.filePath(QStringLiteral("absent.pdf"))), EInOutError);
    // A folder opens but cannot be read as a file.
    EXPECT_THROW(MD5FichierHexa(dossier.path()), EInOutError);
}
