// The watcher of long statements: called from inside one statement, with every statement of the
// thread refused while it runs, and never a cause of the statement's failure.
#include "JetConnexion.h"
#include "JetVeille.h"

#include <Exceptions.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One statement of some hundred thousand SQLite steps: the size makes it long, not the clock.
const QString LongueInstruction = QStringLiteral(
    "INSERT INTO T (A) SELECT X FROM (WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N WHERE X < 20000) "
    "SELECT X FROM N)");

class JetVeille : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        ASSERT_TRUE(Base.Ouvrir(Dossier.filePath(QStringLiteral("D_COMPTA.MDB")), true)) << Base.DerniereErreur().toStdString();
        ASSERT_GE(Base.Executer(QStringLiteral("CREATE TABLE T (A INTEGER)")), 0) << Base.DerniereErreur().toStdString();
    }

    qint64 Lignes()
    {
        auto compte = Base.Preparer(QStringLiteral("SELECT COUNT(*) FROM T"));
        return compte && compte->Suivant() ? compte->Valeur(0).Entier : -1;
    }

    QTemporaryDir Dossier;
    JetConnexion Base;
};

TEST_F(JetVeille, AppeleePendantLInstructionQuiRefuseToutAppelALaBase)
{
    JetConnexion autre;
    ASSERT_TRUE(autre.Ouvrir(Dossier.filePath(QStringLiteral("D_AUTRE.MDB")), true)) << autre.DerniereErreur().toStdString();
    auto preparee = Base.Preparer(QStringLiteral("SELECT COUNT(*) FROM T"));
    ASSERT_TRUE(preparee);
    int appels = 0;
    QStringList refus;
    const TObservationInstructions observation([&] {
        if (++appels > 1) return;
        // The connection in the middle of its statement, a prepared statement of it, another
        // connection of the thread, a new one: all refused, nothing run.
        EXPECT_EQ(Base.Executer(QStringLiteral("DELETE FROM T")), -1);
        refus << Base.DerniereErreur();
        EXPECT_FALSE(Base.Preparer(QStringLiteral("SELECT A FROM T")));
        refus << Base.DerniereErreur();
        EXPECT_FALSE(Base.DebutTransaction());
        refus << Base.DerniereErreur();
        EXPECT_FALSE(preparee->Suivant());
        refus << preparee->DerniereErreur();
        EXPECT_EQ(autre.Executer(QStringLiteral("CREATE TABLE U (A INTEGER)")), -1);
        refus << autre.DerniereErreur();
        JetConnexion nouvelle;
        EXPECT_FALSE(nouvelle.Ouvrir(Dossier.filePath(QStringLiteral("D_NOUVELLE.MDB")), true));
        refus << nouvelle.DerniereErreur();
    });
    ASSERT_EQ(Base.Executer(LongueInstruction), 20000) << Base.DerniereErreur().toStdString();
    EXPECT_GT(appels, 1);
    ASSERT_EQ(refus.size(), 6);
    for (const QString& message : refus)
        EXPECT_TRUE(message.startsWith(QStringLiteral("Requête refusée"))) << message.toStdString();
    EXPECT_TRUE(refus[0].contains(Base.Chemin())) << refus[0].toStdString();
    EXPECT_FALSE(QFile::exists(Dossier.filePath(QStringLiteral("D_NOUVELLE.MDB"))));
    // The watcher gone, everything runs again; the refused statements did nothing.
    EXPECT_EQ(Lignes(), 20000);
    EXPECT_EQ(autre.Executer(QStringLiteral("CREATE TABLE U (A INTEGER)")), 0) << autre.DerniereErreur().toStdString();
}

// SQLite is in the middle of a statement while the watcher runs: no call resets, clears or binds
// it (refused, said in French), and a statement freed then, the running one included, is
// finalized only once its step is over; the statement ends whole.
TEST_F(JetVeille, AucunAppelNeToucheLInstructionEnCours)
{
    auto enCours = Base.Preparer(LongueInstruction);
    auto autre = Base.Preparer(QStringLiteral("SELECT A FROM T WHERE A = :A"));
    ASSERT_TRUE(enCours && autre) << Base.DerniereErreur().toStdString();
    int appels = 0;
    QStringList refus;
    const TObservationInstructions observation([&] {
        if (++appels > 1) return;
        EXPECT_FALSE(enCours->Reinitialiser());
        refus << enCours->DerniereErreur();
        EXPECT_FALSE(enCours->EffacerParametres());
        refus << enCours->DerniereErreur();
        EXPECT_FALSE(enCours->LierEntier(1, 5));
        refus << enCours->DerniereErreur();
        EXPECT_FALSE(autre->LierTexte(1, u"x"));
        refus << autre->DerniereErreur();
        autre.reset();
    });
    EXPECT_FALSE(enCours->Suivant());
    EXPECT_TRUE(enCours->DerniereErreur().isEmpty()) << enCours->DerniereErreur().toStdString();
    ASSERT_EQ(refus.size(), 4);
    for (const QString& message : refus)
        EXPECT_TRUE(message.startsWith(QStringLiteral("Requête refusée"))) << message.toStdString();
    EXPECT_EQ(Lignes(), 20000);
    // The running statement freed by the watcher: its step ends, nothing of it read after.
    int liberations = 0;
    const TObservationInstructions liberation([&] {
        if (enCours) {
            ++liberations;
            enCours.reset();
        }
    });
    auto courante = enCours.get();
    ASSERT_TRUE(courante->Reinitialiser());
    EXPECT_FALSE(courante->Suivant());
    EXPECT_EQ(liberations, 1);
    EXPECT_EQ(Lignes(), 40000);
}

// While a watcher is in force a deletion of every row runs row by row, so that the watcher gets its
// turns; nothing of it is skipped: every row goes, a trigger and a foreign key's cascade still run,
// and a table dropped meanwhile is dropped (SQLite's own table left to its one step).
TEST_F(JetVeille, UneSuppressionDeToutesLesLignesDonneSesToursSansRienSauter)
{
    Base.DefinirTraduction(false);
    ASSERT_GE(Base.ExecuterLot(QStringLiteral(
                  "CREATE TABLE P (K INTEGER PRIMARY KEY); CREATE TABLE F (K INTEGER REFERENCES P (K) ON DELETE CASCADE);"
                  "CREATE TABLE J (N INTEGER); CREATE TABLE D (A INTEGER);"
                  "CREATE TRIGGER D_J AFTER DELETE ON D BEGIN INSERT INTO J (N) VALUES (OLD.A); END;")),
              0)
        << Base.DerniereErreur().toStdString();
    ASSERT_EQ(Base.Executer(LongueInstruction), 20000) << Base.DerniereErreur().toStdString();
    ASSERT_GE(Base.ExecuterLot(QStringLiteral("INSERT INTO P (K) SELECT A FROM T WHERE A <= 100; INSERT INTO F (K) SELECT K FROM P;"
                                              "INSERT INTO D (A) SELECT A FROM T WHERE A <= 100;")),
              0)
        << Base.DerniereErreur().toStdString();
    int appels = 0;
    const TObservationInstructions observation([&] { ++appels; });
    EXPECT_EQ(Base.Executer(QStringLiteral("DELETE FROM T")), 20000) << Base.DerniereErreur().toStdString();
    EXPECT_GT(appels, 0);
    EXPECT_EQ(Lignes(), 0);
    // The rows a cascade or a trigger changes are counted too, as outside a wait.
    EXPECT_EQ(Base.Executer(QStringLiteral("DELETE FROM P")), 200) << Base.DerniereErreur().toStdString();
    EXPECT_EQ(Base.Executer(QStringLiteral("DELETE FROM D")), 200) << Base.DerniereErreur().toStdString();
    auto compte = Base.Preparer(QStringLiteral("SELECT (SELECT COUNT(*) FROM P), (SELECT COUNT(*) FROM F), "
                                               "(SELECT COUNT(*) FROM D), (SELECT COUNT(*) FROM J)"));
    ASSERT_TRUE(compte && compte->Suivant()) << Base.DerniereErreur().toStdString();
    EXPECT_EQ(compte->Valeur(0).Entier + compte->Valeur(1).Entier + compte->Valeur(2).Entier, 0);
    EXPECT_EQ(compte->Valeur(3).Entier, 100);
    compte.reset();
    // SQLite asks for a deletion from the table or view it drops: a drop still drops.
    ASSERT_GE(Base.ExecuterLot(QStringLiteral("CREATE VIEW V AS SELECT A FROM T; DROP VIEW V; DROP TABLE D;")), 0)
        << Base.DerniereErreur().toStdString();
    auto restes = Base.Preparer(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('D', 'V', 'D_J')"));
    ASSERT_TRUE(restes && restes->Suivant()) << Base.DerniereErreur().toStdString();
    EXPECT_EQ(restes->Valeur(0).Entier, 0);
}

// A statement freed while the watcher runs is finalized at the latest when the watcher leaves,
// even when no step of the thread follows: its connection, closed, leaves no file open.
TEST_F(JetVeille, UneInstructionLibereePendantLaVeilleNeSurvitPasALaVeille)
{
    ASSERT_EQ(Base.Executer(QStringLiteral("INSERT INTO T (A) VALUES (1), (2)")), 2) << Base.DerniereErreur().toStdString();
    const QString fichier = QFileInfo(Base.Chemin()).canonicalFilePath();
    const auto ouvert = [&] {
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
            if (fd.symLinkTarget() == fichier)
                return true;
        return false;
    };
    auto lecture = Base.Preparer(QStringLiteral("SELECT A FROM T"));
    ASSERT_TRUE(lecture && lecture->Suivant()) << Base.DerniereErreur().toStdString();
    {
        const TObservationInstructions observation([&] { lecture.reset(); });
        // As from inside a step that no other step of the thread follows.
        VeillerInstruction();
        ASSERT_FALSE(lecture);
    }
    Base.Fermer();
    EXPECT_FALSE(ouvert());
}

// A watcher that raises never stops the statement: SQLite would roll back the caller's whole
// transaction with it. It is called no more, and its message waits for its owner.
TEST_F(JetVeille, UneVeilleQuiEchoueNArreteNiLInstructionNiLaTransaction)
{
    ASSERT_TRUE(Base.DebutTransaction()) << Base.DerniereErreur().toStdString();
    ASSERT_EQ(Base.Executer(QStringLiteral("INSERT INTO T (A) VALUES (-1)")), 1);
    int appels = 0;
    const TObservationInstructions observation([&] {
        ++appels;
        throw EConvertError(QStringLiteral("peinture impossible"));
    });
    EXPECT_EQ(Base.Executer(LongueInstruction), 20000) << Base.DerniereErreur().toStdString();
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(observation.Echec(), QStringLiteral("Le rafraîchissement des fenêtres pendant une instruction a échoué : peinture impossible"));
    EXPECT_TRUE(Base.TransactionActive());
    ASSERT_TRUE(Base.Valider()) << Base.DerniereErreur().toStdString();
    EXPECT_EQ(Lignes(), 20001);
}

} // namespace
