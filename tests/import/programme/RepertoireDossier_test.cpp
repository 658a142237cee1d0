// A dossier the import cannot find is never made up: its folder moved away (a share not mounted, a
// folder renamed), the dossier is refused for good with the folder named, nothing is made in its
// place and the other dossiers are integrated (exit 3); the folder back, the same file brings its
// lines. Its entries base missing is the same case; another base missing from a folder that is
// there is made from the model, and the report says so.
#include "ProcessusImport.h"

namespace {

const QStringList DeuxDossiers = {QStringLiteral("DUPONT"), QStringLiteral("MARTIN")};

int LignesDe(const TCabinetProcessus& Cabinet, const QString& Dossier)
{
    return int(EtatDossier(*Cabinet.BaseDossier(Dossier)).Lignes.size());
}

void RepertoireDeplaceRefuseSansRienCreer(bool SurMariaDB)
{
    TCabinetProcessus cabinet(DeuxDossiers, SurMariaDB);
    const QString repertoire = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1MARTIN"));
    const QString ailleurs = cabinet.Chemin(QStringLiteral("cabinet/Donnees/1MARTIN.ancien"));
    ASSERT_TRUE(QDir().rename(repertoire, ailleurs));
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers(DeuxDossiers, 1, 1));
    const TExecution execution = cabinet.Importer(entrees);
    const QStringList log = cabinet.LignesLog();
    const QString texte = log.join(u'\n');
    EXPECT_EQ(execution.Code, 3) << texte.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("*** Le dossier \"MARTIN\" n'a pas été importé : le répertoire du dossier \"%1\" "
                                            "n'existe pas : rien n'a été créé. Vérifiez que le partage qui porte les données du "
                                            "cabinet est monté et que ce répertoire n'a été ni renommé ni déplacé. ***")
                                 .arg(repertoire)))
        << texte.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Lignes du fichier entrees.txt non importées : 4 à 6"))) << texte.toStdString();
    // How to give the folder back is said once.
    EXPECT_EQ(texte.count(QStringLiteral("monté")), 1) << texte.toStdString();
    EXPECT_TRUE(log.last().contains(QStringLiteral("1 dossier(s) intégré(s), 0 laissé(s) pour une reprise, 1 refusé(s) ; "
                                                   "3 ligne(s) importée(s), 3 refusée(s)")))
        << log.last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(repertoire));
    EXPECT_EQ(LignesDe(cabinet, QStringLiteral("DUPONT")), 3);
    // The folder back, the same file brings MARTIN's lines, and DUPONT's are not imported twice.
    ASSERT_TRUE(QDir().rename(ailleurs, repertoire));
    ASSERT_TRUE(QFile::rename(cabinet.Chemin(QStringLiteral("entrees.SAV")), entrees));
    QFile::remove(cabinet.Log());
    const TExecution reprise = cabinet.Importer(entrees);
    EXPECT_EQ(reprise.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    for (const QString& dossier : DeuxDossiers) EXPECT_EQ(LignesDe(cabinet, dossier), 3) << dossier.toStdString();
}

TEST(RepertoireDossier, DeplaceLeDossierEstRefuseSansRienCreerSurFichiers)
{
    RepertoireDeplaceRefuseSansRienCreer(false);
}

TEST(RepertoireDossier, DeplaceLeDossierEstRefuseSansRienCreerSurMariaDB)
{
    if (!MariaDBDisponible()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    RepertoireDeplaceRefuseSansRienCreer(true);
}

// The folder is there without its entries base (moved away by a backup, a restore half done): the
// dossier is refused for good as when its folder is missing, nothing made, the other dossiers
// integrated (exit 3); the base back, the same file brings its lines.
TEST(RepertoireDossier, SansSaBaseDesEcrituresLeDossierEstRefuseSansRienCreer)
{
    TCabinetProcessus cabinet(DeuxDossiers);
    const QDir repertoire(cabinet.Chemin(QStringLiteral("cabinet/Donnees/1MARTIN")));
    const QString base = repertoire.filePath(QStringLiteral("D_COMPTA.MDB"));
    const QString ailleurs = cabinet.Chemin(QStringLiteral("D_COMPTA.sauvegarde"));
    ASSERT_TRUE(QFile::rename(base, ailleurs));
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers(DeuxDossiers, 1, 1));
    const TExecution execution = cabinet.Importer(entrees);
    const QStringList log = cabinet.LignesLog();
    const QString texte = log.join(u'\n');
    EXPECT_EQ(execution.Code, 3) << texte.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("*** Le dossier \"MARTIN\" n'a pas été importé : la base des écritures du dossier \"%1\" "
                                            "n'existe pas : rien n'a été créé. Vérifiez qu'elle n'a été ni renommée, ni déplacée, "
                                            "ni laissée ailleurs par une sauvegarde ou une restauration inachevée, et remettez-la "
                                            "à sa place. ***")
                                 .arg(base)))
        << texte.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Lignes du fichier entrees.txt non importées : 4 à 6"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("manquait"))) << texte.toStdString();
    EXPECT_FALSE(QFileInfo::exists(base));
    EXPECT_EQ(repertoire.entryList({QStringLiteral("D_COMPTA*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_EQ(LignesDe(cabinet, QStringLiteral("DUPONT")), 3);
    // The base back, the same file brings MARTIN's lines, and DUPONT's are not imported twice.
    ASSERT_TRUE(QFile::rename(ailleurs, base));
    ASSERT_TRUE(QFile::rename(cabinet.Chemin(QStringLiteral("entrees.SAV")), entrees));
    QFile::remove(cabinet.Log());
    const TExecution reprise = cabinet.Importer(entrees);
    EXPECT_EQ(reprise.Code, 0) << cabinet.LignesLog().join(u'\n').toStdString();
    for (const QString& dossier : DeuxDossiers) EXPECT_EQ(LignesDe(cabinet, dossier), 3) << dossier.toStdString();
}

// The folder is there without another base: the opening makes it from the model, the dossier is
// imported, and its report names the base made.
TEST(RepertoireDossier, UneAutreBaseManquanteEstCreeeEtLeRapportLeDit)
{
    TCabinetProcessus cabinet(DeuxDossiers);
    const QDir repertoire(cabinet.Chemin(QStringLiteral("cabinet/Donnees/1MARTIN")));
    ASSERT_TRUE(QFile::remove(repertoire.filePath(QStringLiteral("D_IMMO.MDB"))));
    const QString entrees = cabinet.Chemin(QStringLiteral("entrees.txt"));
    EcrireFichier(entrees, EntreesDossiers(DeuxDossiers, 1, 1));
    const TExecution execution = cabinet.Importer(entrees);
    const QString texte = cabinet.LignesLog().join(u'\n');
    EXPECT_EQ(execution.Code, 0) << texte.toStdString();
    EXPECT_EQ(texte.count(QRegularExpression(QStringLiteral("La base \"[^\"]*1MARTIN[/\\\\]D_IMMO\\.MDB\" du dossier manquait"))), 1)
        << texte.toStdString();
    EXPECT_EQ(texte.count(QStringLiteral("manquait")), 1) << texte.toStdString();
    EXPECT_EQ(LignesDe(cabinet, QStringLiteral("MARTIN")), 3);
}

} // namespace
