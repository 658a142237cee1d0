// The sqlite3 shell reads a dossier's file once the Jet extension is loaded: its text columns
// compare, sort and group by the JET collation (case ignored, accents beside their letter), and the
// Jet functions answer as they do on the provider's connections.
#include "CheminsConstruits.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TExecution {
    int Code = -1;
    QString Sortie;
    QString Erreurs;
};

TExecution Lancer(const QString& Programme, const QStringList& Arguments, const QString& Entree = QString())
{
    QProcess processus;
    processus.start(Programme, Arguments);
    if (!processus.waitForStarted()) return {-1, QString(), Programme + QStringLiteral(" : ") + processus.errorString()};
    processus.write(Entree.toUtf8());
    processus.closeWriteChannel();
    processus.waitForFinished(300000);
    return {processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1,
            QString::fromUtf8(processus.readAllStandardOutput()), QString::fromUtf8(processus.readAllStandardError())};
}

// The shell on File, reading Script from its input; stops at the first error.
TExecution Sqlite3(const QString& Fichier, const QString& Script)
{
    return Lancer(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), QStringLiteral("-batch"), Fichier}, Script);
}

class ExtensionJet : public testing::Test {
protected:
    void SetUp() override
    {
        const TExecution creation = Lancer(CheminConstruit("MELIX_CREER_CABINET"), {FRacine.filePath(QStringLiteral("cabinet"))});
        ASSERT_EQ(creation.Code, 0) << creation.Erreurs.toStdString();
        Dossier = FRacine.filePath(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB"));
        ASSERT_TRUE(QFile::exists(Dossier));
    }

    QTemporaryDir FRacine;
    QString Dossier;
};

const QString Chargement = QStringLiteral(".load %1\n").arg(CheminConstruit("MELIX_EXTENSION_JET"));

} // namespace

TEST_F(ExtensionJet, TriEtRegroupementSurLesTextes)
{
    // Without the extension the shell cannot even sort a text column.
    const TExecution sans = Sqlite3(Dossier, QStringLiteral("SELECT CPT_CODE FROM COMPTE ORDER BY CPT_LIB;\n"));
    EXPECT_NE(sans.Code, 0);
    EXPECT_TRUE(sans.Erreurs.contains(QStringLiteral("no such collation sequence: JET"))) << sans.Erreurs.toStdString();

    const TExecution avec = Sqlite3(
        Dossier,
        Chargement
            + QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('512', 'banque'), ('601', 'Achats'), "
                             "('411E', 'élan'), ('530', 'Caisse'), ('411F', 'Ecole'), ('512B', 'BANQUE');\n"
                             "SELECT CPT_CODE FROM COMPTE ORDER BY CPT_LIB, CPT_CODE;\n"
                             "SELECT '--';\n"
                             "SELECT UCASE(MIN(CPT_LIB)), COUNT(*) FROM COMPTE GROUP BY CPT_LIB ORDER BY CPT_LIB;\n"
                             "SELECT '--';\n"
                             "SELECT COUNT(*), NZ(NULL, 'vide'), LEN(MAX(CPT_LIB)) FROM COMPTE WHERE CPT_LIB = 'Banque';\n"));
    ASSERT_EQ(avec.Code, 0) << avec.Erreurs.toStdString();
    EXPECT_EQ(avec.Sortie, QStringLiteral("601\n512\n512B\n530\n411F\n411E\n--\n"
                                          "ACHATS|1\nBANQUE|2\nCAISSE|1\nECOLE|1\nÉLAN|1\n--\n"
                                          "2|vide|6\n"));
}
