// The README's example imported unattended into a firm whose DUPONT accounting base was set back
// to the oldest version the delivered script starts from: the program upgrades it on opening.
#include "CheminsConstruits.h"
#include "ProcessusImport.h"

#include "JetEnregistrement.h"
#include "U_StructureDAO.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QRegularExpression>

namespace {

const QStringList DossiersCabinet{QStringLiteral("DUPONT:SARL DUPONT"), QStringLiteral("MARTIN:MARTIN et fils"),
                                  QStringLiteral("DURAND:Boulangerie DURAND")};

// Runs one statement on a raw connection; a failure fails the test with its message.
void Executer(sqlite3* Base, const QString& Sql)
{
    char* erreur = nullptr;
    EXPECT_EQ(sqlite3_exec(Base, Sql.toUtf8().constData(), nullptr, nullptr, &erreur), SQLITE_OK) << Sql.toStdString() << " : "
                                                                                                 << (erreur ? erreur : "");
    sqlite3_free(erreur);
}

QStringList Colonne(sqlite3* Base, const QString& Sql)
{
    QStringList valeurs;
    sqlite3_stmt* instruction = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(Base, Sql.toUtf8().constData(), -1, &instruction, nullptr), SQLITE_OK) << Sql.toStdString();
    while (instruction && sqlite3_step(instruction) == SQLITE_ROW)
        valeurs << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(instruction, 0)));
    sqlite3_finalize(instruction);
    return valeurs;
}

// The base made by the firm maker replaced by the oldest supported structure holding the same rows
// (the columns both have), at the oldest version.
void MettreALaVersionLaPlusAncienne(const QString& Fichier)
{
    const QString ancienne = Fichier + QStringLiteral(".ancienne");
    ASSERT_TRUE(QFile::copy(CheminConstruit("MELIX_REPBASE", "/anciennes/D_COMPTA.MDB"), ancienne));
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ancienne.toUtf8().constData(), &base, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_TRUE(JetEnregistrement::Enregistrer(base));
    Executer(base, QStringLiteral("ATTACH DATABASE '%1' AS dossier").arg(Fichier));
    Executer(base, QStringLiteral("BEGIN"));
    for (const QString& table : Colonne(base, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
        const QStringList source = Colonne(base, QStringLiteral("SELECT name FROM pragma_table_info('%1', 'dossier')").arg(table));
        QStringList communes;
        for (const QString& colonne : Colonne(base, QStringLiteral("SELECT name FROM pragma_table_info('%1', 'main')").arg(table)))
            if (source.contains(colonne, Qt::CaseInsensitive))
                communes << u'"' + colonne + u'"';
        if (communes.isEmpty())
            continue;
        Executer(base, QStringLiteral("DELETE FROM main.\"%1\"").arg(table));
        Executer(base, QStringLiteral("INSERT INTO main.\"%1\" (%2) SELECT %2 FROM dossier.\"%1\"").arg(table, communes.join(u',')));
    }
    Executer(base, QStringLiteral("DELETE FROM VERSION"));
    Executer(base, QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (445)"));
    Executer(base, QStringLiteral("COMMIT"));
    Executer(base, QStringLiteral("DETACH DATABASE dossier"));
    sqlite3_close(base);
    ASSERT_TRUE(QFile::remove(Fichier));
    ASSERT_TRUE(QFile::rename(ancienne, Fichier));
}

// The README's example written into the firm with its dates moved into the dossiers' current
// exercise (as scripts/importer-exemple does). Returns the entry file.
QString EcrireExemple(const TCabinetProcessus& Cabinet)
{
    QFile exemple(CheminConstruit("MELIX_EXEMPLES", "/ecritures-multi-dossiers.txt"));
    EXPECT_TRUE(exemple.open(QIODevice::ReadOnly));
    QByteArray contenu = exemple.readAll();
    contenu.replace("/2026;", QStringLiteral("/%1;").arg(QDate::currentDate().year()).toLatin1());
    const QString entrees = Cabinet.Chemin(QStringLiteral("ecritures-multi-dossiers.txt"));
    QFile copie(entrees);
    EXPECT_TRUE(copie.open(QIODevice::WriteOnly));
    copie.write(contenu);
    return entrees;
}

// DUPONT's accounting base set back to the oldest version, and the README's example written.
QString PreparerCabinetAncien(const TCabinetProcessus& Cabinet)
{
    MettreALaVersionLaPlusAncienne(Cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB")));
    return EcrireExemple(Cabinet);
}

TEST(BaseAncienne, LExempleSImporteDansUneBaseALaVersionLaPlusAncienne)
{
    TCabinetProcessus cabinet(DossiersCabinet);
    const QString fichier = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB"));
    const QString entrees = PreparerCabinetAncien(cabinet);

    const TExecution execution = cabinet.Importer(entrees);
    EXPECT_EQ(execution.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_FALSE(cabinet.LignesLog().join(u'\n').contains(QStringLiteral("commande(s) en erreur")))
        << cabinet.LignesLog().join(u'\n').toStdString();
    auto base = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT VER_NUM FROM VERSION")), QStringList{QStringLiteral("458")});
    EXPECT_FALSE(Lignes(*base, QStringLiteral("SELECT ECR_CODE FROM ECRITURE")).isEmpty());
    base->Close();
    TStructureDAO courante(fichier);
    EXPECT_NE(courante.IndiceTable(QStringLiteral("NOTES_COMPTE")), -1);
    EXPECT_NE(courante.IndiceChamp(QStringLiteral("UTILISATEUR"), QStringLiteral("UTI_COL_CODE")), -1);
    // The report's lookup of earlier entries by journal, date and reference reads through it.
    EXPECT_NE(courante.IndiceIndex(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_PIECE_JOUR")), -1);
    // The opening's search for a partially lettered line reads through it.
    EXPECT_NE(courante.IndiceIndex(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("LE_LET_PARTIEL")), -1);
}

// The upgrade killed (SIGKILL, nothing rolled back) at a write inside its first section, then the
// same import again: the section is put back and run once, the base ends at the current version
// with the rows of a run that was never killed.
TEST(BaseAncienne, UneMiseAJourTueeDansUneSectionEstRepriseUneSeuleFois)
{
    TCabinetProcessus propre(DossiersCabinet);
    const QString entreesPropres = PreparerCabinetAncien(propre);
    const TExecution complete = propre.ImporterAvec(
        entreesPropres, AvecArretEcritures({{QStringLiteral("MELIX_TRACE_ECRITURES"), propre.Chemin(QStringLiteral("trace"))}}));
    ASSERT_EQ(complete.Code, 0) << complete.Erreurs.toStdString();
    const QList<long> ecritures = TTraceEcritures(propre.Chemin(QStringLiteral("trace"))).Ecritures(QStringLiteral("1DUPONT/D_COMPTA"));
    ASSERT_GE(ecritures.size(), 2);

    TCabinetProcessus cabinet(DossiersCabinet);
    const QString entrees = PreparerCabinetAncien(cabinet);
    const QString dossier = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT"));
    const TExecution tuee = cabinet.ImporterAvec(
        entrees, AvecArretEcritures({{QStringLiteral("MELIX_ARRET_ECRITURE"), QString::number(ecritures[1])}}));
    ASSERT_TRUE(tuee.Tue) << "code " << tuee.Code;
    // Killed inside the first section: its copy is still there and its version not written.
    const QStringList copies = QDir(dossier).entryList({QStringLiteral("D_COMPTA.savsection*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
    EXPECT_GT(copies[0].mid(QStringLiteral("D_COMPTA.savsection").size()).toInt(), 445) << copies[0].toStdString();

    QFile::remove(cabinet.Log());
    const TExecution reprise = cabinet.Importer(entrees);
    EXPECT_EQ(reprise.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    EXPECT_TRUE(QDir(dossier).entryList({QStringLiteral("D_COMPTA.savsection*")}, QDir::Files).isEmpty());
    auto base = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    auto attendue = propre.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(Lignes(*base, QStringLiteral("SELECT VER_NUM FROM VERSION")), QStringList{QStringLiteral("458")});
    for (const char* requete : {"SELECT COUNT(*) FROM NOTES_COMPTE", "SELECT COUNT(*) FROM NOTES_CAL_COMPTE",
                                "SELECT COUNT(*) FROM ECRITURE", "SELECT COUNT(*) FROM UTILISATEUR"})
        EXPECT_EQ(Lignes(*base, QString::fromLatin1(requete)), Lignes(*attendue, QString::fromLatin1(requete))) << requete;
}

// Nobody reads the error report of an unattended run: the closing line of an upgrade whose
// commands failed is in the program's log, under the report of the dossier whose opening ran it.
// The version is set back over the current structure, so the sections' tables and column are
// there already and their statements fail.
TEST(BaseAncienne, LesCommandesEnErreurDeLaMiseAJourSontDansLeLogDuProgramme)
{
    TCabinetProcessus cabinet(DossiersCabinet);
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open_v2(cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/D_COMPTA.MDB")).toUtf8().constData(), &base,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    Executer(base, QStringLiteral("UPDATE VERSION SET VER_NUM = 451"));
    sqlite3_close(base);

    const TExecution execution = cabinet.Importer(EcrireExemple(cabinet));
    const QStringList log = cabinet.LignesLog();
    EXPECT_EQ(execution.Code, 0) << log.join(u'\n').toStdString();
    const QRegularExpression bilan(QStringLiteral("^Mise à jour \\(d_compta\\) : [1-9]\\d* commande\\(s\\) en erreur$"));
    const QStringList bilans = log.filter(bilan);
    ASSERT_EQ(bilans.size(), 1) << log.join(u'\n').toStdString();
    const qsizetype rapport = log.indexOf(QStringLiteral("Rapport intégration dans le dossier \"DUPONT\" : "));
    ASSERT_GE(rapport, 0) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.value(rapport + 1), bilans[0]);
    auto compta = cabinet.BaseDossier(QStringLiteral("DUPONT"));
    EXPECT_EQ(Lignes(*compta, QStringLiteral("SELECT VER_NUM FROM VERSION")), QStringList{QStringLiteral("458")});
}

// A dossier's accounting base replaced by its fixed-asset base (another base's file under its name):
// the upgrade stops on a version the script lacks, told by its wait window (an error box nobody
// sees in an unattended run). The dossier's line of the log gives that cause, where it said only
// that the dossier could not be opened.
TEST(BaseAncienne, UneMiseAJourArreteeDonneSaCauseDansLeLog)
{
    TCabinetProcessus cabinet(DossiersCabinet);
    const QString dossier = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1DUPONT/"));
    ASSERT_TRUE(QFile::remove(dossier + QStringLiteral("D_COMPTA.MDB")));
    ASSERT_TRUE(QFile::copy(dossier + QStringLiteral("D_IMMO.MDB"), dossier + QStringLiteral("D_COMPTA.MDB")));

    const TExecution execution = cabinet.Importer(EcrireExemple(cabinet));
    const QStringList log = cabinet.LignesLog();
    EXPECT_EQ(execution.Code, 2) << log.join(u'\n').toStdString();
    const QRegularExpression cause(QStringLiteral("^\\*\\*\\* L'intégration du dossier \"DUPONT\" a échoué : Impossible d'ouvrir le "
                                                  "dossier \"DUPONT\" : La version \"\\d+\" de la section \"D_COMPTA\" est "
                                                  "introuvable ! \\*\\*\\*$"));
    EXPECT_EQ(log.filter(cause).size(), 1) << log.join(u'\n').toStdString();
}

} // namespace
