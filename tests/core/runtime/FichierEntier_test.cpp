#include "FichierEntier.h"

#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Lire(const QString& Chemin)
{
    QFile fichier(Chemin);
    EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << Chemin.toStdString();
    return fichier.readAll();
}

// The file beside the target that a writer stopped before its renaming left (longer than the new
// content) is taken over by the next write: the target holds the new content alone, and nothing is
// left beside it.
TEST(FichierEntier, LeFichierLaisseParUnArretEstRepris)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString cible = dossier.filePath(QStringLiteral("liste.txt"));
    {
        QFile laisse(cible + QStringLiteral(".tmp"));
        ASSERT_TRUE(laisse.open(QIODevice::WriteOnly));
        laisse.write(QByteArray(4096, 'x'));
    }
    EcrireFichierEntier(cible, "ancienne");
    EcrireFichierEntier(cible, "nouvelle");
    EXPECT_EQ(Lire(cible), QByteArray("nouvelle"));
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("liste.txt")});
}

// A link under the name of the file beside the target (planted, or left by anything but a writer)
// is never followed: the file it points to keeps its content, the target is not made, and the
// refusal names the link.
TEST(FichierEntier, UnLienALaPlaceDuFichierProvisoireNEstPasSuivi)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString autre = dossier.filePath(QStringLiteral("autre.txt"));
    {
        QFile fichier(autre);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("garde");
    }
    const QString cible = dossier.filePath(QStringLiteral("liste.txt"));
    ASSERT_TRUE(QFile::link(autre, cible + QStringLiteral(".tmp")));
    try {
        EcrireFichierEntier(cible, "nouvelle");
        ADD_FAILURE() << "le lien a été suivi";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(cible + QStringLiteral(".tmp"))) << e.Message().toStdString();
    }
    EXPECT_EQ(Lire(autre), QByteArray("garde"));
    EXPECT_FALSE(QFile::exists(cible));
}

} // namespace

// A content given in chunks, small ones gathered and one larger than what is gathered at once,
// comes out whole and in order; a chunk writer that raises half-way leaves the file as it was,
// with nothing beside it, and its exception goes on up.
TEST(FichierEntier, ContenuParMorceaux)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString cible = dossier.filePath(QStringLiteral("D000.txt"));
    const QList<QByteArray> morceaux{QByteArray(700000, 'a'), QByteArray(500000, 'b'), QByteArray(3 << 20, 'c'), "fin"};
    EcrireFichierEntier(cible, [&](const std::function<void(QByteArrayView)>& Morceau) {
        for (const QByteArray& morceau : morceaux) Morceau(morceau);
    });
    EXPECT_EQ(Lire(cible), morceaux.join());

    EXPECT_THROW(EcrireFichierEntier(cible,
                                     [](const std::function<void(QByteArrayView)>& Morceau) {
                                         Morceau(QByteArray(2 << 20, 'x'));
                                         throw EInOutError(QStringLiteral("relecture refusée"));
                                     }),
                 EInOutError);
    EXPECT_EQ(Lire(cible), morceaux.join());
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("D000.txt")});
}
