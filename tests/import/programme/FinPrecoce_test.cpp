// The reads of the entries file, of the configuration or of the log giving nothing from one of
// them on, before the size the file holds (a network share that stopped answering): never taken
// for the file's end. The entries file's lines past it would be in no dossier, the run ending with
// 0 and the file set aside; the configuration's settings would be blank, every dossier refused.

#include "CabinetPanne.h"
#include "ProcessusImport.h"
#include "arret/ArretEcritures.h"

#include <gtest/gtest.h>

namespace {

const QString FinAvantTaille = QStringLiteral("la lecture s'est arrêtée après");

// The run with the reads of the files whose path holds Fichier ending early from the Moment-th on,
// or only traced into Trace (Moment 0).
TExecution ImporterFinPrecoce(const TCabinetProcessus& Cabinet, const QString& Entrees, const QString& Fichier, long Moment,
                              const QString& Trace = QString())
{
    QList<QPair<QString, QString>> variables{{QStringLiteral("MELIX_PANNE_FICHIER"), Fichier},
                                             {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("l")},
                                             {QStringLiteral("MELIX_PANNE_GENRE"), QStringLiteral("fin")}};
    if (Moment > 0)
        variables << qMakePair(QStringLiteral("MELIX_PANNE_APPEL"), QString::number(Moment))
                  << qMakePair(QStringLiteral("MELIX_PANNE_DUREE"), QStringLiteral("0"));
    if (!Trace.isEmpty()) variables.append({QStringLiteral("MELIX_TRACE_PANNES"), Trace});
    return Cabinet.ImporterAvec(Entrees, AvecArretEcritures(variables));
}

QString LignesDossier(const TCabinetProcessus& Cabinet, const QString& Dossier)
{
    return Lignes(*Cabinet.BaseDossier(Dossier), QStringLiteral("SELECT COUNT(*) FROM LIGNE_ECRITURE")).value(0);
}

} // namespace

// The first dossier's lines, a megabyte of empty rows (as a spreadsheet exports them), the second
// dossier's: the split reads the file in two slices. Each read ending early in turn: the run
// imports both dossiers whole, or ends with 2 and an error of the reading (the split says the
// early end; other readings an input/output error), the file kept under its name, and the rerun
// imports both whole.
TEST(FinPrecoce, LeDecoupageNePrendPasUneLectureVidePourLaFinDuFichier)
{
    const QString dupont = QStringLiteral("DUPONT"), martin = QStringLiteral("MARTIN");
    TCabinetProcessus cabinet({dupont, martin});
    cabinet.FigerModele();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    QByteArray texte = EntreesDossiers({dupont}, 1, 3);
    for (int i = 0; i < 100000; ++i) texte += ";;;;;;;;;;\r\n";
    texte += EntreesDossiers({martin}, 1, 3);
    EcrireFichier(entrees, texte);
    const QString trace = cabinet.Chemin(QStringLiteral("appels"));
    ASSERT_EQ(ImporterFinPrecoce(cabinet, entrees, QStringLiteral("entrees.txt"), 0, trace).Code, 0)
        << cabinet.LignesLog().join(u'\n').toStdString();
    const qsizetype lectures = OperationsTracees(trace).size();
    ASSERT_GT(lectures, 3);
    int decoupage = 0;
    // The first reads and the last ones each, those between (alike, one slice's blocks) one in seven:
    // each run reads the whole megabyte.
    for (long moment = 1; moment <= lectures; moment += moment < 4 || moment > lectures - 4 ? 1 : 7) {
        SCOPED_TRACE(moment);
        cabinet.RevenirAuModele();
        QFile::remove(cabinet.Log());
        EcrireFichier(entrees, texte);
        const TExecution execution = ImporterFinPrecoce(cabinet, entrees, QStringLiteral("entrees.txt"), moment);
        const QString rapport = cabinet.LignesLog().join(u'\n');
        if (execution.Code == 0) {
            EXPECT_EQ(LignesDossier(cabinet, dupont), QStringLiteral("9")) << rapport.toStdString();
            EXPECT_EQ(LignesDossier(cabinet, martin), QStringLiteral("9")) << rapport.toStdString();
            continue;
        }
        EXPECT_EQ(execution.Code, 2) << rapport.toStdString();
        decoupage += rapport.contains(FinAvantTaille);
        EXPECT_TRUE(rapport.contains(FinAvantTaille) || rapport.contains(QStringLiteral("erreur d'entrée-sortie")))
            << rapport.toStdString();
        EXPECT_TRUE(QFile::exists(entrees));
        QFile::remove(cabinet.Log());
        ASSERT_EQ(cabinet.Importer(entrees).Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
        EXPECT_EQ(LignesDossier(cabinet, dupont), QStringLiteral("9"));
        EXPECT_EQ(LignesDossier(cabinet, martin), QStringLiteral("9"));
    }
    // The split's slices are among the reads: their early end is told as what it is.
    EXPECT_GT(decoupage, 0);
}

// The configuration's reads ending early in turn: the run goes on with the whole configuration, or
// stops before opening the firm with 1, the file and the cause told, no dossier touched.
TEST(FinPrecoce, LaConfigurationLueEnPartieArreteLeProgrammeAvecSaCause)
{
    const QString dupont = QStringLiteral("DUPONT");
    TCabinetProcessus cabinet({dupont});
    cabinet.FigerModele();
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    const QString trace = cabinet.Chemin(QStringLiteral("appels"));
    EcrireFichier(entrees, EntreesDossiers({dupont}, 1, 3));
    ASSERT_EQ(ImporterFinPrecoce(cabinet, entrees, QStringLiteral("melix.cfg"), 0, trace).Code, 0)
        << cabinet.LignesLog().join(u'\n').toStdString();
    const qsizetype lectures = OperationsTracees(trace).size();
    ASSERT_GT(lectures, 0);
    int arrets = 0;
    for (long moment = 1; moment <= lectures; ++moment) {
        SCOPED_TRACE(moment);
        cabinet.RevenirAuModele();
        QFile::remove(cabinet.Log());
        EcrireFichier(entrees, EntreesDossiers({dupont}, 1, 3));
        const TExecution execution = ImporterFinPrecoce(cabinet, entrees, QStringLiteral("melix.cfg"), moment);
        const QString rapport = cabinet.LignesLog().join(u'\n');
        if (execution.Code == 0) {
            EXPECT_EQ(LignesDossier(cabinet, dupont), QStringLiteral("9")) << rapport.toStdString();
            continue;
        }
        ++arrets;
        EXPECT_EQ(execution.Code, 1) << rapport.toStdString();
        EXPECT_TRUE(rapport.contains(QStringLiteral("Impossible de lire le fichier")) && rapport.contains(FinAvantTaille))
            << rapport.toStdString();
        EXPECT_TRUE(QFile::exists(entrees));
        EXPECT_EQ(LignesDossier(cabinet, dupont), QStringLiteral("0")) << rapport.toStdString();
    }
    EXPECT_GT(arrets, 0);
}

// The log of an earlier run read back to look at it (is it a database? from which day?), each read
// at a position giving nothing though the log holds lines: the log is refused as one that cannot be
// checked, with the cause, left as it was and the run stopped with 2 before any dossier; taken for
// an empty log, it would be written to without its look.
TEST(FinPrecoce, LeLogReluEnPartieEstRefuseAvecSaCause)
{
    const QString dupont = QStringLiteral("DUPONT");
    TCabinetProcessus cabinet({dupont});
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers({dupont}, 1, 1));
    ASSERT_EQ(cabinet.Importer(entrees).Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    QFile log(cabinet.Log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray avant = log.readAll();
    log.close();
    ASSERT_FALSE(avant.isEmpty());
    const QString lignes = LignesDossier(cabinet, dupont);
    EcrireFichier(entrees, EntreesDossiers({dupont}, 2, 2));
    const TExecution execution = cabinet.ImporterAvec(
        entrees, AvecArretEcritures({{QStringLiteral("MELIX_PANNE_FICHIER"), QFileInfo(cabinet.Log()).fileName()},
                                     {QStringLiteral("MELIX_PANNE_APPELS"), QStringLiteral("p")},
                                     {QStringLiteral("MELIX_PANNE_GENRE"), QStringLiteral("fin")},
                                     {QStringLiteral("MELIX_PANNE_APPEL"), QStringLiteral("1")},
                                     {QStringLiteral("MELIX_PANNE_DUREE"), QStringLiteral("0")}}));
    EXPECT_EQ(execution.Code, 2) << execution.Erreurs.toStdString();
    EXPECT_TRUE(execution.Erreurs.contains(QStringLiteral("Le fichier log \"%1\" ne peut pas être vérifié (%2 0 octets")
                                               .arg(cabinet.Log(), FinAvantTaille)))
        << execution.Erreurs.toStdString();
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll() == avant);
    EXPECT_TRUE(QFile::exists(entrees));
    EXPECT_EQ(LignesDossier(cabinet, dupont), lignes);
}
