// The import program under a memory limit (prlimit --as), given an entries file whose one line is
// longer than the memory it may take: the memory exhausted is told in French in its log, nothing
// is integrated, and it ends with 2.
#include "ProcessusImport.h"

#include <QStandardPaths>

namespace {

// The address space the program may take: room for its start, not for the line.
constexpr qint64 LimiteMemoire = 1536LL << 20;
constexpr qint64 TailleLigne = 2560LL << 20;

// Not run yet: under this address-space limit the run does not reach the exhausted allocation the
// test looks for; its limits are to be measured before it runs again.
TEST(MemoireInsuffisante, DISABLED_LeJournalLeDitEnFrancaisEtLeProgrammeFinitSurDeux)
{
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    if (prlimit.isEmpty()) GTEST_SKIP() << "prlimit (util-linux) absent";
    TCabinetProcessus cabinet({QStringLiteral("DUPONT")});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    {
        // A sparse file: its blanks take no room on the disk.
        QFile fichier(entrees);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("DUPONT;AC;01/01/2024;P1;606000;Achat;");
        ASSERT_TRUE(fichier.resize(TailleLigne));
    }
    const TExecution execution = cabinet.Lancer(
        prlimit, QStringList{QStringLiteral("--as=%1").arg(LimiteMemoire), QStringLiteral("--"), CheminConstruit("MELIX_PROGRAMME_IMPORT"),
                             QStringLiteral("/FICHIER=") + entrees, QStringLiteral("/AUTO"), QStringLiteral("/FICHIER_LOG=") + cabinet.Log()}
                     + cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    const QString journal = cabinet.LignesLog().join(u'\n');
    EXPECT_FALSE(execution.Tue) << execution.Erreurs.toStdString();
    EXPECT_EQ(execution.Code, 2) << execution.Erreurs.toStdString();
    EXPECT_TRUE(journal.contains(QStringLiteral("Mémoire insuffisante"))) << journal.toStdString() << execution.Erreurs.toStdString();
    EXPECT_FALSE(journal.contains(QStringLiteral("bad_alloc"))) << journal.toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
}

} // namespace
