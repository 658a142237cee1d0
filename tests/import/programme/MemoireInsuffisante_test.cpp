// The import program under an address-space limit (prlimit --as), given an entries file whose one
// line is longer than the memory it may take: the memory exhausted is told in French in its log and
// in its message, nothing is integrated nor left in the firm's temporary folder, and it ends with 2.
#include "ProcessusImport.h"

#include <QStandardPaths>

namespace {

// The address spaces tried for a clean run, each half as large again as the one before: the
// program's start (its libraries, its threads' stacks and memory pools) takes more on a machine
// with more processors.
constexpr qint64 PremiereLimite = 128LL << 20;
constexpr qint64 DerniereLimite = 8LL << 30;

// An entries file of Taille bytes whose first line is the whole file: a start of real text (the
// reader takes a file whose start is mostly NUL bytes for UTF-16), then a hole that takes no room
// on the disk and reads as NUL bytes.
void EcrireLigneGeante(const QString& Chemin, qint64 Taille)
{
    QFile fichier(Chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("DUPONT;AC;02/01/2024;P1;606000;Achat;" + QByteArray(64 * 1024, 'x'));
    ASSERT_TRUE(fichier.resize(Taille));
}

class TImportLimite {
public:
    explicit TImportLimite(const QString& Prlimit) : FPrlimit(Prlimit) {}

    TExecution Importer(const QString& Entrees, qint64 Limite) const
    {
        QFile::remove(Cabinet.Log());
        return Cabinet.Lancer(FPrlimit, QStringList{QStringLiteral("--as=%1").arg(Limite), QStringLiteral("--"),
                                                    CheminConstruit("MELIX_PROGRAMME_IMPORT"), QStringLiteral("/FICHIER=") + Entrees,
                                                    QStringLiteral("/AUTO"), QStringLiteral("/FICHIER_LOG=") + Cabinet.Log()}
                                            + Cabinet.Parametres + QStringList{QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin")});
    }

    // The smallest address space tried under which a clean import of two entries ends with 0 on
    // this machine; 0 when none does.
    qint64 LimiteImportPropre()
    {
        const QString entrees = Cabinet.Chemin(QStringLiteral("propre.txt"));
        for (qint64 limite = PremiereLimite; limite <= DerniereLimite; limite += limite / 2) {
            if (!QFile::exists(entrees)) EcrireFichier(entrees, EntreesDossiers({QStringLiteral("DUPONT")}, 1, 2));
            if (Importer(entrees, limite).Code == 0) return limite;
        }
        return 0;
    }

    TCabinetProcessus Cabinet{{QStringLiteral("DUPONT")}};

private:
    QString FPrlimit;
};

TEST(MemoireInsuffisante, LeJournalLeDitEnFrancaisEtLeProgrammeFinitSurDeux)
{
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    if (prlimit.isEmpty()) GTEST_SKIP() << "prlimit (util-linux) absent";
    TImportLimite import(prlimit);
    const qint64 propre = import.LimiteImportPropre();
    ASSERT_GT(propre, 0) << import.Cabinet.LignesLog().join(u'\n').toStdString();
    // Room for the start with a margin; the line alone is larger than the whole space.
    const qint64 limite = propre + propre / 2;
    const QString entrees = import.Cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireLigneGeante(entrees, limite);
    const TEtatDossier avant = EtatDossier(*import.Cabinet.BaseDossier(QStringLiteral("DUPONT")));

    const TExecution execution = import.Importer(entrees, limite);
    const QString journal = import.Cabinet.LignesLog().join(u'\n');
    const QString sorties = execution.Sortie + execution.Erreurs;
    EXPECT_FALSE(execution.Tue) << sorties.toStdString();
    EXPECT_EQ(execution.Code, 2) << journal.toStdString() << sorties.toStdString();
    EXPECT_TRUE(journal.contains(QStringLiteral("*** Traitement interrompu : Mémoire insuffisante"))) << journal.toStdString();
    // The message the user is shown (answered by itself without a screen) is the log's.
    EXPECT_TRUE(sorties.contains(QStringLiteral("Erreur (sans affichage) : Mémoire insuffisante"))) << sorties.toStdString();
    EXPECT_FALSE((journal + sorties).contains(QStringLiteral("bad_alloc"))) << journal.toStdString() << sorties.toStdString();
    EXPECT_TRUE(QFile::exists(entrees));
    EXPECT_EQ(FichiersInterface(import.Cabinet, QStringLiteral("*IN")), QStringList());
    EXPECT_EQ(EtatDossier(*import.Cabinet.BaseDossier(QStringLiteral("DUPONT"))), avant);
}

} // namespace
