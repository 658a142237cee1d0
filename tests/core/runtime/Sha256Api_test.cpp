#include "Sha256Api.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

// The digest is SHA-256's own: the known digests of fixed texts, and the one Qt's hash gives for a
// content of several read blocks, as the fingerprints stored by earlier runs were made.
TEST(Sha256Api, DigestsOfKnownContents)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QByteArray long_(5 * 256 * 1024 + 13, Qt::Uninitialized);
    for (qsizetype i = 0; i < long_.size(); ++i)
        long_[i] = char(i * 7 + i / 251);
    const struct {
        QByteArray contenu;
        const char* attendu;
    } cas[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"1;CAB;D001;20240131;VT;411000;Facture 12;1234,56\r\n",
         "839856672379da6ca4e393639e118c3b3ac1dfd8fedd3bc290d2f3ff7001b177"},
        {long_, nullptr},
    };
    for (const auto& c : cas) {
        QFile fichier(dossier.filePath(QStringLiteral("f.bin")));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(c.contenu);
        fichier.close();
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        const std::optional<QByteArray> lue = Sha256Lecture(fichier);
        ASSERT_TRUE(lue.has_value());
        const QByteArray qt = QCryptographicHash::hash(c.contenu, QCryptographicHash::Sha256);
        EXPECT_EQ(lue->toHex(), c.attendu ? QByteArray(c.attendu) : qt.toHex()) << c.contenu.size();
        EXPECT_EQ(*lue, qt) << c.contenu.size();
    }
}

// Chunks added one after the other give the digest of the whole; a result starts the next digest
// from nothing.
TEST(Sha256Api, ChunksAndRestart)
{
    TSha256 empreinte;
    empreinte.Ajouter("a");
    empreinte.Ajouter("");
    empreinte.Ajouter("bc");
    EXPECT_EQ(empreinte.Resultat().toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(empreinte.Resultat().toHex(), QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

namespace {

// A source of ten bytes whose reading fails.
class TSourceIllisible : public QIODevice {
public:
    qint64 size() const override { return 10; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

} // namespace

TEST(Sha256Api, UnreadableSourceGivesNoDigest)
{
    TSourceIllisible source;
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_FALSE(Sha256Lecture(source).has_value());
}
